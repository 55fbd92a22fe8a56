/*
 * Reads and edits the text of report cells: one string holds the parts of a cell, divided by
 * kPartSeparator, with format codes that begin with kEsc between the visible characters. Positions
 * count visible GBK bytes, and VisibleToRawIndex turns them into string indexes for the caret,
 * range and font functions. The format at a point comes from running the codes before it over a
 * base format; EncodeCellFormat writes the codes that lead from one format to another. With these
 * two, cuts and font changes leave the look of the text behind them as it was. The grid functions
 * take a part out, change it and write it back; no state is kept between calls.
 */
#include "report/CellText.h"

#include "core/CFileTool.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/GbkText.h"
#include "report/CLxbbData.h"
#include "report/GridSelection.h"

#include <algorithm>
#include <climits>

namespace CellText {

using GridSelection::OrderPair;

namespace {

// A visible character at a raw index: how many QChars it takes and how many
// GBK bytes it counts.
struct CharStep {
    int units;
    int bytes;
};

// The two measures run side by side: units move the raw index and bytes move the visible position.
// A Chinese character of one QChar counts two bytes, so the two must not be mixed.
CharStep StepAt(QStringView text, qsizetype i)
{
    return {int(GbkCharUnits(text, i)), GbkCharBytes(text, i)};
}

// The text walks add this length to their index, so they rely on it being at least 1; a zero would
// keep them on the same code for ever.
qsizetype CodeLength(QStringView text, qsizetype i)
{
    return CFileTool::FormatCodeLength(text, i);
}

// The raw index after the codes that stand at i.
qsizetype SkipCodes(QStringView text, qsizetype i)
{
    // Several codes may stand in a row, so this goes on until a visible character or the end; the
    // result can equal text.size().
    while (i < text.size() && text[i] == QChar(kEsc)) {
        i += CodeLength(text, i);
    }
    return i;
}

// Reads a leading integer as "%d" does; 0 when there is none.
long long LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The cap at 2^40 keeps a long digit string from overflowing, yet stays above the int
        // range, so the clamp on the font height still sees the number as too large.
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), 1LL << 40);
    }
    return negative ? -value : value;
}

// The effect of one code on a running format.
void ApplyCode(QStringView code, LOGFONT& font, COLORREF& colour)
{
    // An ESC without a letter leaves the format as it is.
    if (code.size() < 2) {
        return;
    }
    switch (code[1].unicode()) {
    case u'A': font.lfItalic = 1; break;
    case u'B': font.lfItalic = 0; break;
    case u'C': font.lfUnderline = 1; break;
    case u'D': font.lfUnderline = 0; break;
    case u'E': font.lfStrikeOut = 1; break;
    case u'F': font.lfStrikeOut = 0; break;
    case u'G': font.lfWeight = 700; break;
    case u'H': font.lfWeight = 400; break;
    case u'O':
    case u'P':
    case u'Q': {
        // These three letters carry an argument that a closing FS must end; without it the format
        // stays unchanged.
        if (code.size() < 3 || code.back() != QChar(kFs)) {
            return;
        }
        // The 3 taken off are ESC, the letter and FS: ESC P -16 FS has six characters, and the
        // three from index 2 are "-16".
        const QStringView argument = code.mid(2, code.size() - 3);
        // A code without a value keeps the running name, height or colour instead of setting it to
        // empty or 0.
        if (argument.isEmpty()) {
            return;
        }
        if (code[1] == u'O') {
            font.lfFaceName = argument.toString();
        } else if (code[1] == u'P') {
            font.lfHeight = qint32(std::clamp<long long>(LeadingNumber(argument), INT_MIN, INT_MAX));
        } else {
            // EncodeCellFormat writes the colour as a signed number, so it is read back through
            // qint32 to get the same 32 bits: 0xFFFFFFFF is written as -1 and returns as
            // 0xFFFFFFFF.
            colour = COLORREF(qint32(LeadingNumber(argument)));
        }
        break;
    }
    default:
        break;
    }
}

// A null pointer selects the default for that value. The edit functions pass neither, so the
// formats they compare start from the same base.
void BaseFormat(LOGFONT& font, COLORREF& colour, const LOGFONT* baseFont = nullptr, const COLORREF* baseColour = nullptr)
{
    if (baseFont) {
        font = *baseFont;
    } else {
        CFileTool::DefaultFont(font);
    }
    colour = baseColour ? *baseColour : DefaultTextColour();
}

// Applies every code of text[from, to) to the format.
void ApplyCodesIn(QStringView text, qsizetype from, qsizetype to, LOGFONT& font, COLORREF& colour)
{
    // The range must lie inside the text and begin on a character or a code, not within one. A
    // code that starts before the end is applied whole.
    qsizetype i = from;
    while (i < to) {
        if (text[i] == QChar(kEsc)) {
            const qsizetype n = CodeLength(text, i);
            ApplyCode(text.mid(i, n), font, colour);
            i += n;
        } else {
            ++i;
        }
    }
}

// The views point into the text, which must outlive them and stay unchanged meanwhile. An empty
// text still gives one empty part, so the first part can be read without a check.
QList<QStringView> SplitParts(QStringView text)
{
    return text.split(QChar(kPartSeparator));
}

// A negative number or one past the last part gives an empty view, just as a part that is there
// but empty does. PartCount tells the two apart.
QStringView PartOf(QStringView text, int n)
{
    if (n < 0) {
        return QStringView();
    }
    qsizetype start = 0;
    for (int k = 0; k < n; ++k) {
        const qsizetype sep = text.indexOf(QChar(kPartSeparator), start);
        if (sep < 0) {
            return QStringView();
        }
        start = sep + 1;
    }
    const qsizetype end = text.indexOf(QChar(kPartSeparator), start);
    return text.mid(start, end < 0 ? text.size() - start : end - start);
}

// An empty text counts as one part, in step with SplitParts.
int PartCount(QStringView text)
{
    return int(text.count(QChar(kPartSeparator))) + 1;
}

QStringView OpeningCodes(QStringView text)
{
    return text.left(SkipCodes(text, 0));
}

// The raw index of the visible character that holds byte pos - 1, with the
// visible position of its start; -1 when pos is 0 or beyond the text.
qsizetype CharBefore(QStringView text, int pos, int& start)
{
    qsizetype i = SkipCodes(text, 0);
    int v = 0;
    while (i < text.size()) {
        const CharStep step = StepAt(text, i);
        // A position inside a two-byte character finds that character too: in "a中" both 2 and 3
        // give the second character, with start 1.
        if (pos > v && pos <= v + step.bytes) {
            start = v;
            return i;
        }
        v += step.bytes;
        i = SkipCodes(text, i + step.units);
    }
    return -1;
}

// The two-byte heads (ESC and letter) of the codes of a text.
QString CodeHeads(QStringView text)
{
    QString heads;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QChar(kEsc)) {
            const qsizetype n = CodeLength(text, i);
            // Length 1 means that no complete code stands here, so there is no head to collect.
            if (n >= 2) {
                AppendDistinctCodes(heads, text.mid(i, 2));
            }
            i += n;
        } else {
            ++i;
        }
    }
    return heads;
}

QString CellPartText(const CLxbbData& grid, int editState, int col, int row)
{
    return grid.IsCell(col, row) ? GetCellPart(grid, col, row, editState) : QString();
}

} // namespace

void ApplyFormatCode(QStringView code, LOGFONT& font, COLORREF& colour)
{
    ApplyCode(code, font, colour);
}

COLORREF DefaultTextColour()
{
    return RGB(0, 0, 0);
}

// At least one digit is asked for besides IsNumber, so an empty text or a lone sign is not taken
// for a number here whatever IsNumber answers.
bool IsCellNumber(QStringView text)
{
    if (!IsNumber(text, -1, -1)) {
        return false;
    }
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// ---- Parts ----------------------------------------------------------------

QString GetCellPart(const CLxbbData& grid, int col, int row, int n)
{
    if (!grid.IsCell(col, row)) {
        return QString();
    }
    const QString& text = grid.arrCellText[grid.CellIndex(col, row)];
    const QStringView part0 = PartOf(text, 0);
    if (n == 0) {
        return part0.toString();
    }
    // ReplaceCellPart stores parts 1 to 3 without codes, so the opening codes of part 0 are put in
    // front to give them the cell's format. For an absent part the result is these codes alone.
    return OpeningCodes(part0).toString() + PartOf(text, n).toString();
}

// An empty or absent part n falls back to part 0, which GetCellPart does not do. With keepCodes
// part n gets the opening codes of part 0; without it part n is returned as stored and only part 0
// has its codes taken out.
QString ExtractCellPart(const QString& text, int n, bool keepCodes)
{
    const QStringView part0 = PartOf(text, 0);
    const QStringView partN = PartOf(text, n);
    if (keepCodes) {
        if (n == 0 || partN.isEmpty()) {
            return part0.toString();
        }
        return OpeningCodes(part0).toString() + partN.toString();
    }
    if (n != 0 && !partN.isEmpty()) {
        return partN.toString();
    }
    return GetVisibleText(part0);
}

QString GetCellDisplayText(const CLxbbData& grid, int editState, int col, int row, bool keepCodes,
                           bool formatNumbers)
{
    if (!grid.IsCell(col, row)) {
        return QString();
    }
    const int index = grid.CellIndex(col, row);
    QString text = ExtractCellPart(grid.arrCellText[index], editState, keepCodes);
    // A cell without an entry uses the pair 2, 2. A negative first value switches number
    // formatting off for the cell.
    const IntPair format = grid.arrNumFormat.value(index, IntPair{2, 2});
    if (!formatNumbers || format.first < 0) {
        return text;
    }
    // The opening codes are set aside because the number test and the conversion need the bare
    // value; they go back in front of the formatted number.
    const qsizetype codes = SkipCodes(text, 0);
    const QStringView value = QStringView(text).mid(codes);
    if (!IsCellNumber(value)) {
        return text;
    }
    return text.left(codes) + FormatNumber(TextToDouble(value), 0, format.first, format.second, true);
}

// Only codes are dropped. Part separators stay, so a whole cell text has to be cut into parts
// first.
QString GetVisibleText(QStringView text)
{
    QString visible;
    visible.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QChar(kEsc)) {
            i += CodeLength(text, i);
        } else {
            visible += text[i];
            ++i;
        }
    }
    return visible;
}

// Just the codes before the first visible character survive; codes further inside go away with the
// old text, so the new text has one format throughout.
QString ReplaceVisibleText(const QString& text, const QString& newText)
{
    return OpeningCodes(text).toString() + newText;
}

QString GetPartVisibleText(const QString& text, int n)
{
    if (n < 0 || n >= PartCount(text)) {
        return QString();
    }
    return GetVisibleText(PartOf(text, n));
}

QString ReplaceCellPart(const QString& text, const QString& newPart, int n)
{
    if (n < 0) {
        return text;
    }
    QList<QStringView> parts = SplitParts(text);
    // Parts 1 to 3 are stored as plain text; part 0 keeps the codes it is given.
    QString part = n >= 1 && n <= 3 ? GetVisibleText(newPart) : newPart;
    if (n == 0 || n == 3) {
        const QString shown = RemoveChars(GetVisibleText(parts.front()), u",");
        if (!shown.isEmpty()) {
            // Part 3 can hold text only while part 0 shows nothing but commas. With "1,200" in
            // part 0 the test sees "1200", and the new part 3 is stored empty.
            if (n == 3) {
                part.clear();
            } else if (parts.size() > 3) {
                parts.removeLast();
            }
        }
    }
    QString result;
    // Missing parts before n are filled with bare separators so that the new part gets its number:
    // writing "x" as part 2 of "a" gives "a", two separators and "x".
    for (int k = 0; k < n; ++k) {
        if (k < parts.size()) {
            result += parts[k];
        }
        result += QChar(kPartSeparator);
    }
    result += part;
    for (qsizetype k = n + 1; k < parts.size(); ++k) {
        result += QChar(kPartSeparator);
        result += parts[k];
    }
    return result;
}

// The edit state serves as the part number. The cell is changed in place, and a position outside
// the grid is ignored.
void SetCellPart(CLxbbData& grid, int editState, int col, int row, const QString& newText)
{
    if (!grid.IsCell(col, row)) {
        return;
    }
    QString& cell = grid.arrCellText[grid.CellIndex(col, row)];
    cell = ReplaceCellPart(cell, newText, editState);
}

// Format codes count here, unlike in VisibleLength, because the part is measured as it is stored.
int StoredPartBytes(const QString& text, int n)
{
    return GbkLength(PartOf(text, n).toString());
}

bool PartFitsStorage(const QString& oldText, const QString& newText, int n)
{
    const int bytes = StoredPartBytes(newText, n);
    // A part already over the limit may be replaced by one that is no longer, so that it can still
    // be shortened step by step.
    return bytes <= kMaxStoredPartBytes || bytes <= StoredPartBytes(oldText, n);
}

void CollectCellParts(const CLxbbData& grid, QStringList& parts, int n)
{
    const int cells = grid.CellCount();
    parts.clear();
    parts.reserve(cells);
    for (int i = 0; i < cells; ++i) {
        // Each cell gives one entry in cell index order, empty where the text or the part is
        // absent; StoreCellParts relies on this order and count.
        parts.append(GetPartVisibleText(grid.arrCellText.value(i), n));
    }
}

void StoreCellParts(CLxbbData& grid, const QStringList& parts, int n)
{
    const int cells = grid.CellCount();
    // The entries are matched to cells by index alone, so with a different count nothing is stored
    // rather than texts landing in the wrong cells.
    if (parts.size() != cells || grid.arrCellText.size() != cells) {
        return;
    }
    for (int i = 0; i < cells; ++i) {
        QString& cell = grid.arrCellText[i];
        // Part 0 takes over the opening codes of the cell, as the collected texts have none and
        // the cell would lose its format.
        const QString value = n == 0 ? ReplaceVisibleText(cell, parts[i]) : parts[i];
        cell = ReplaceCellPart(cell, value, n);
    }
}

// ---- Positions and caret editing ------------------------------------------

int VisibleLength(QStringView text)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QChar(kEsc)) {
            i += CodeLength(text, i);
        } else {
            const CharStep step = StepAt(text, i);
            bytes += step.bytes;
            i += step.units;
        }
    }
    return bytes;
}

// The position is also an output: it is raised to 0, moved to the end of a two-byte character it
// falls into, and limited to the text length. The index lies behind the opening codes but before
// codes that follow the character reached. In ESC A x ESC B y, position 0 gives index 2 and
// position 1 gives index 3, so text inserted at 1 takes the format of x.
int VisibleToRawIndex(QStringView text, int& pos)
{
    const int wanted = std::max(pos, 0);
    qsizetype i = SkipCodes(text, 0);
    int reached = 0;
    while (reached < wanted && i < text.size()) {
        const CharStep step = StepAt(text, i);
        reached += step.bytes;
        i += step.units;
        if (reached >= wanted) {
            break;
        }
        i = SkipCodes(text, i);
    }
    pos = reached;
    return int(i);
}

void InsertTextAtCaret(QString& text, const QString& insert, int& pos)
{
    const int at = VisibleToRawIndex(text, pos);
    text.insert(at, insert);
    // The position was already moved to a character boundary by VisibleToRawIndex, so adding the
    // inserted bytes puts the caret right behind the new text.
    pos += VisibleLength(insert);
}

// A positive count deletes forward, a negative one backward, measured in bytes. Characters go
// whole: a count of 1 on a two-byte character removes both bytes. Codes between the deleted
// characters stay in place, so the text behind keeps its format.
void DeleteCharsAtCaret(QString& text, int count, int& pos)
{
    qsizetype cut = VisibleToRawIndex(text, pos);
    if (count > 0) {
        const qsizetype at = cut;
        for (int left = count; left > 0;) {
            // Each round starts again from the caret, since after a removal the next character has
            // moved up to it.
            const qsizetype i = SkipCodes(text, at);
            if (i >= text.size()) {
                break;
            }
            const CharStep step = StepAt(text, i);
            text.remove(i, step.units);
            left -= step.bytes;
            cut = i;
        }
    } else {
        for (int left = -count; left > 0 && pos > 0;) {
            int start = 0;
            const qsizetype i = CharBefore(text, pos, start);
            if (i < 0) {
                break;
            }
            const CharStep step = StepAt(text, i);
            text.remove(i, step.units);
            left -= step.bytes;
            pos = start;
            cut = i;
        }
    }
    const int end = VisibleLength(text);
    // With no visible text behind the caret, the codes after the cut no longer format anything and
    // are cut off.
    if (pos >= end) {
        pos = end;
        text.truncate(cut);
    }
    text = CompactFormatCodes(text);
}

// Each group of adjacent codes is replaced by the difference between the formats before and after
// it, so codes that cancel out, such as ESC A ESC B on upright text, vanish. Codes that ApplyCode
// does not act on, such as ESC I, are dropped too.
QString CompactFormatCodes(const QString& text)
{
    LOGFONT font;
    COLORREF colour;
    BaseFormat(font, colour);
    QString out;
    out.reserve(text.size());
    bool anyVisible = false;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QChar(kEsc)) {
            const LOGFONT beforeFont = font;
            const COLORREF beforeColour = colour;
            const qsizetype groupEnd = SkipCodes(text, i);
            ApplyCodesIn(text, i, groupEnd, font, colour);
            i = groupEnd;
            // Codes behind the last visible character are dropped, but a text of codes alone keeps
            // them, so an emptied cell holds its format for the next typing.
            if (i >= text.size() && anyVisible) {
                break;
            }
            out += EncodeCellFormat(beforeFont, font, beforeColour, colour);
        } else {
            qsizetype runEnd = text.indexOf(QChar(kEsc), i);
            if (runEnd < 0) {
                runEnd = text.size();
            }
            out += QStringView(text).mid(i, runEnd - i);
            anyVisible = true;
            i = runEnd;
        }
    }
    return out;
}

// Cuts the range out of the text and returns it without codes; the bounds may come in either
// order.
QString GetTextRange(QString& text, int start, int end)
{
    OrderPair(start, end);
    const int a = VisibleToRawIndex(text, start);
    const int b = std::max(a, VisibleToRawIndex(text, end));
    const QString piece = GetVisibleText(QStringView(text).mid(a, b - a));
    QString rest = text.left(a);
    if (b < text.size()) {
        LOGFONT fontA, fontB;
        COLORREF colourA, colourB;
        BaseFormat(fontA, colourA);
        ApplyCodesIn(text, 0, a, fontA, colourA);
        fontB = fontA;
        colourB = colourA;
        ApplyCodesIn(text, a, b, fontB, colourB);
        // Codes inside the cut piece may still govern what follows, so their net effect is written
        // at the joint. Cutting 1 to 3 from "ab", ESC A, "cd" returns "bc" and leaves "a", ESC A,
        // "d", with d still italic.
        rest += EncodeCellFormat(fontA, fontB, colourA, colourB);
        rest += QStringView(text).mid(b);
    }
    text = rest;
    return piece;
}

// ---- Formats ----------------------------------------------------------------

void ParseFormatCodes(QStringView text, int n, LOGFONT& font, COLORREF& colour, const LOGFONT* baseFont,
                      const COLORREF* baseColour)
{
    BaseFormat(font, colour, baseFont, baseColour);
    // Opening codes count even for n = 0, but codes standing directly behind position n do not.
    // The format of the character that starts at n is therefore read with n + 1.
    const int end = VisibleToRawIndex(text, n);
    ApplyCodesIn(text, 0, end, font, colour);
}

// The result is empty when the formats agree in the fields that have codes; other font fields are
// not compared.
QString EncodeCellFormat(const LOGFONT& oldFont, const LOGFONT& newFont, COLORREF oldColour, COLORREF newColour)
{
    QString codes;
    const auto add = [&codes](char letter) {
        codes += QChar(kEsc);
        codes += QLatin1Char(letter);
    };
    const auto addWithArgument = [&](char letter, const QString& argument) {
        add(letter);
        codes += argument;
        codes += QChar(kFs);
    };
    if (oldColour != newColour) {
        // The signed form is the one ApplyCode turns back into the same colour.
        addWithArgument('Q', QString::number(qint32(newColour)));
    }
    if (oldFont.lfHeight != newFont.lfHeight) {
        addWithArgument('P', QString::number(newFont.lfHeight));
    }
    if (oldFont.lfFaceName != newFont.lfFaceName) {
        addWithArgument('O', newFont.lfFaceName);
    }
    if (bool(oldFont.lfItalic) != bool(newFont.lfItalic)) {
        add(newFont.lfItalic ? 'A' : 'B');
    }
    if (bool(oldFont.lfUnderline) != bool(newFont.lfUnderline)) {
        add(newFont.lfUnderline ? 'C' : 'D');
    }
    if (bool(oldFont.lfStrikeOut) != bool(newFont.lfStrikeOut)) {
        add(newFont.lfStrikeOut ? 'E' : 'F');
    }
    // Weight is only bold (700) or not: 400 to 500 writes nothing, and 700 to 500 writes H, which
    // is read back as 400.
    if (oldFont.lfWeight == 700 && newFont.lfWeight != 700) {
        add('H');
    } else if (oldFont.lfWeight != 700 && newFont.lfWeight == 700) {
        add('G');
    }
    return codes;
}

QString FillCodeArguments(const LOGFONT& font, COLORREF colour, const QString& codes)
{
    QString out;
    qsizetype i = 0;
    while (i < codes.size()) {
        if (codes[i] != QChar(kEsc)) {
            out += codes[i++];
            continue;
        }
        const char16_t letter = i + 1 < codes.size() ? codes[i + 1].unicode() : 0;
        // A code is bare when its letter is followed at once by another code or by the end. With
        // height -16, ESC P ESC G becomes ESC P -16 FS ESC G; codes that have an argument are
        // copied unchanged.
        const bool bare = (letter == u'O' || letter == u'P' || letter == u'Q')
            && (i + 2 >= codes.size() || codes[i + 2] == QChar(kEsc));
        if (!bare) {
            const qsizetype n = CodeLength(codes, i);
            out += QStringView(codes).mid(i, n);
            i += n;
            continue;
        }
        out += QStringView(codes).mid(i, 2);
        if (letter == u'O') {
            out += font.lfFaceName;
        } else if (letter == u'P') {
            out += QString::number(font.lfHeight);
        } else {
            out += QString::number(qint32(colour));
        }
        out += QChar(kFs);
        i += 2;
    }
    return out;
}

bool IsCodeCovered(QStringView code, QStringView set)
{
    if (code.size() < 2 || code[0] != QChar(kEsc)) {
        return false;
    }
    const char16_t letter = code[1].unicode();
    const QChar head[2] = {QChar(kEsc), QChar(letter)};
    // Only ESC and the letter are compared, so a colour code in the set covers a colour code with
    // another value.
    if (set.contains(QStringView(head, 2))) {
        return true;
    }
    // The letters A to N form on and off pairs, A with B, C with D and so on. A is 65, which is
    // odd, so its partner is one higher; B is even and its partner one lower. A set with "italic
    // on" thus also covers "italic off".
    if (letter >= u'A' && letter <= u'N') {
        const QChar partner[2] = {QChar(kEsc), QChar(char16_t(letter % 2 == 1 ? letter + 1 : letter - 1))};
        return set.contains(QStringView(partner, 2));
    }
    return false;
}

QString RemoveCoveredCodes(QStringView text, QStringView set)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QChar(kEsc)) {
            const qsizetype n = CodeLength(text, i);
            const QStringView code = text.mid(i, n);
            // An incomplete code cannot be matched against the set and is copied as it stands.
            if (n < 2 || !IsCodeCovered(code, set)) {
                out += code;
            }
            i += n;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Just the attributes named in the code set change; others inside the range keep their own codes.
// On a text without visible characters the new codes stay, so later typing takes the font.
QString ApplyFontToText(const QString& text, int start, int end, const LOGFONT& font, COLORREF colour,
                        const QString& codeSet)
{
    OrderPair(start, end);
    const int a = VisibleToRawIndex(text, start);
    const int b = std::max(a, VisibleToRawIndex(text, end));
    // The new codes go in front of the range, and covered codes inside it are removed, as they
    // would otherwise switch the old format on again halfway.
    QString out = text.left(a) + FillCodeArguments(font, colour, codeSet)
        + RemoveCoveredCodes(QStringView(text).mid(a, b - a), codeSet);
    if (b < text.size()) {
        LOGFONT wasFont, nowFont;
        COLORREF wasColour, nowColour;
        BaseFormat(wasFont, wasColour);
        // The format the rest had before is taken from the old text and the format it would now
        // inherit from the new one; the difference in between restores the old look from b on.
        ApplyCodesIn(text, 0, b, wasFont, wasColour);
        BaseFormat(nowFont, nowColour);
        ApplyCodesIn(out, 0, out.size(), nowFont, nowColour);
        out += EncodeCellFormat(nowFont, wasFont, nowColour, wasColour);
        out += QStringView(text).mid(b);
    }
    return CompactFormatCodes(out);
}

FontUndoRecord RecordFontUndo(const CLxbbData& grid)
{
    FontUndoRecord record;
    if (grid.nSelMode == 2) {
        GridRect bound;
        if (!GridSelection::SelectionBounds(grid, bound)) {
            return record;
        }
        // Kind 2 is the range form and kind 0 the single cell form of CReportUndoRecord.
        record.kind = 2;
        record.col = bound.left;
        record.row = bound.top;
        for (int r = bound.top; r <= bound.bottom; ++r) {
            for (int c = bound.left; c <= bound.right; ++c) {
                // The whole cell text with its parts is kept, for the complete bounding rectangle,
                // so cells between separate selected rectangles are recorded as well. Tabs divide
                // the columns and a line feed ends each row.
                record.text += grid.arrCellText[grid.CellIndex(c, r)];
                record.text += c < bound.right ? QLatin1Char('\t') : QLatin1Char('\n');
            }
        }
        return record;
    }
    record.kind = 0;
    record.col = grid.nCurCol;
    record.row = grid.nCurRow;
    record.caret = grid.nCaret;
    if (grid.IsCell(grid.nCurCol, grid.nCurRow)) {
        record.text = grid.arrCellText[grid.CellIndex(grid.nCurCol, grid.nCurRow)];
    }
    return record;
}

// The result tells whether the cell selection mode was in force, not whether a text changed.
bool ApplyFontToSelection(CLxbbData& grid, int editState, const LOGFONT& font, COLORREF colour,
                          const QString& codeSet, FontUndoRecord* undo)
{
    // The record must be taken before the first cell is written, or it would hold the new texts.
    if (undo) {
        *undo = RecordFontUndo(grid);
    }
    if (grid.nSelMode == 2) {
        for (const GridRect& rect : GridSelection::SelectionRects(grid)) {
            for (int r = rect.top; r <= rect.bottom; ++r) {
                for (int c = rect.left; c <= rect.right; ++c) {
                    const QString part = GetCellPart(grid, c, r, editState);
                    SetCellPart(grid, editState, c, r,
                                ApplyFontToText(part, 0, VisibleLength(part), font, colour, codeSet));
                }
            }
        }
        return true;
    }
    if (grid.IsCell(grid.nCurCol, grid.nCurRow)) {
        const QString part = GetCellPart(grid, grid.nCurCol, grid.nCurRow, editState);
        SetCellPart(grid, editState, grid.nCurCol, grid.nCurRow,
                    ApplyFontToText(part, grid.nTextSelStart, grid.nTextSelEnd, font, colour, codeSet));
    }
    return false;
}

void GetSelectionFormat(const CLxbbData& grid, int editState, LOGFONT& font, COLORREF& colour, QString& codes)
{
    codes.clear();
    LOGFONT base;
    COLORREF baseColour;
    BaseFormat(base, baseColour);
    if (grid.nSelMode == 2) {
        const QList<GridRect> rects = GridSelection::SelectionRects(grid);
        const GridRect current = GridSelection::ClampedRect(grid, grid.rectSel.Normalized());
        // The font and colour come from the top left cell of the current rectangle, while the
        // codes are gathered from the cells of all selected rectangles.
        ParseFormatCodes(CellPartText(grid, editState, current.left, current.top), 0, font, colour);
        for (const GridRect& rect : rects) {
            for (int r = rect.top; r <= rect.bottom; ++r) {
                for (int c = rect.left; c <= rect.right; ++c) {
                    const QString part = CellPartText(grid, editState, c, r);
                    LOGFONT startFont;
                    COLORREF startColour;
                    ParseFormatCodes(part, 0, startFont, startColour);
                    // The start format is compared with the default one to name the attributes it
                    // changes; the heads of the codes inside the text are then added, so mixed
                    // formats show up as well.
                    AppendDistinctCodes(codes, EncodeCellFormat(base, startFont, baseColour, startColour));
                    AppendDistinctCodes(codes, CodeHeads(part));
                }
            }
        }
        return;
    }
    const QString part = CellPartText(grid, editState, grid.nCurCol, grid.nCurRow);
    if (grid.nSelMode != 1) {
        // Without a text selection the format at the caret is returned and the code list stays
        // empty.
        ParseFormatCodes(part, grid.nCaret, font, colour);
        return;
    }
    int start = grid.nTextSelStart;
    int end = grid.nTextSelEnd;
    OrderPair(start, end);
    // Position start itself would give the format of the character before the selection; one byte
    // further, rounded up to a whole character, gives that of the first selected one.
    ParseFormatCodes(part, start + 1, font, colour);
    LOGFONT startFont;
    COLORREF startColour;
    ParseFormatCodes(part, start, startFont, startColour);
    AppendDistinctCodes(codes, EncodeCellFormat(base, startFont, baseColour, startColour));
    const int a = VisibleToRawIndex(part, start);
    const int b = std::max(a, VisibleToRawIndex(part, end));
    AppendDistinctCodes(codes, CodeHeads(QStringView(part).mid(a, b - a)));
}

// The list must consist of two-character heads alone, because the search steps through it by twos.
// Arguments are left out, which is the bare form FillCodeArguments fills in.
void AppendDistinctCodes(QString& codes, QStringView more)
{
    qsizetype i = 0;
    while (i < more.size()) {
        if (more[i] != QChar(kEsc) || i + 1 >= more.size()) {
            ++i;
            continue;
        }
        const QStringView head = more.mid(i, 2);
        bool present = false;
        for (qsizetype k = 0; k + 1 < codes.size(); k += 2) {
            if (QStringView(codes).mid(k, 2) == head) {
                present = true;
                break;
            }
        }
        if (!present) {
            codes += head;
        }
        i += CodeLength(more, i);
    }
}

int InsertSpacingCodes(QString& text)
{
    const QString gap = QString(QChar(kEsc)) + QLatin1Char('I');
    QString out;
    out.reserve(text.size() * 2);
    int gaps = 0;
    bool afterGap = true; // the text start counts as a gap before the first character
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QChar(kEsc)) {
            const qsizetype n = CodeLength(text, i);
            if (n == 1 && i + 1 < text.size() && text[i + 1] >= u'O' && text[i + 1] <= u'Q') {
                break; // a code without its FS ends the walk
            }
            if (n == 1 && i + 1 >= text.size()) {
                break;
            }
            const QStringView code = QStringView(text).mid(i, n);
            out += code;
            // A gap already present sets the flag so that no second one follows it; other codes
            // leave the flag as it was.
            if (code == gap) {
                afterGap = true;
            }
            i += n;
            continue;
        }
        const CharStep step = StepAt(text, i);
        // Last means that nothing follows, not even a code; no gap is added behind such a
        // character.
        const bool last = i + step.units >= text.size();
        if (text[i] == u' ') {
            if (!afterGap && !last) {
                out += gap;
                ++gaps;
                afterGap = true;
            }
        } else if (step.bytes == 2) {
            if (!afterGap) {
                out += gap;
                ++gaps;
            }
            out += QStringView(text).mid(i, step.units);
            afterGap = false;
            if (!last) {
                out += gap;
                ++gaps;
                afterGap = true;
            }
        } else {
            out += text[i];
            afterGap = false;
        }
        i += step.units;
    }
    text = out;
    return gaps;
}

} // namespace CellText

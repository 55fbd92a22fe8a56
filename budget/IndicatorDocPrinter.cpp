/*
 * Prints indicator documents page by page. PrintDocuments loads one document at a time and starts
 * a print job; Paginate loads the settings, converts them to device units and counts the pages;
 * PrintPage then lays the document out again and draws the lines of its own page. These steps
 * share m_document and m_settings, so Paginate must have run before anything is measured or drawn.
 * Counting and drawing step down the page by the same arithmetic, and a change to one has to be
 * made in the other.
 */
#include "budget/IndicatorDocPrinter.h"

#include "budget/IndicatorNotice.h"
#include "budget/IndicatorStore.h"
#include "budget/IndicatorText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "shell/COperatorRec.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintDC.h"
#include "ui/PrintHost.h"

#include <QPrinter>

#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kCr = QLatin1Char('\r');
const QString kIndent = QStringLiteral("    ");

// Characters that must not start a line; the closing quotation mark is not among them.
const QString kClosingMarks = QStringLiteral(",，;；!！?？:：。)）>＞〕］〗】}｝]");

bool IsNumberChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// The last character of a text, a surrogate pair taken whole.
qsizetype LastCharUnits(const QString& text)
{
    if (text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate()) {
        return 2;
    }
    return text.isEmpty() ? 0 : 1;
}

} // namespace

const QString& IndicatorDocPrinter::OpeningBrackets()
{
    // The openings of the document numbers' bracket styles, in style order.
    static const QString all = [] {
        QString openings;
        for (int i = 0; !OpeningBracket(i).isEmpty(); ++i) {
            openings += OpeningBracket(i);
        }
        return openings;
    }();
    return all;
}

IndicatorDocPrinter::IndicatorDocPrinter() = default;

IndicatorDocPrinter::~IndicatorDocPrinter() = default;

void IndicatorDocPrinter::PrintDocuments(const QStringList& numbers, CDaoDatabase* db)
{
    m_pDatabase = db;
    // The dialog goes with the first document actually printed, so that a
    // skipped first document never sends the rest to a printer nobody chose.
    m_dialogAccepted = false;
    for (const QString& number : numbers) {
        IndicatorDocFields doc;
        if (!m_loadDocument || !m_loadDocument(number, db, doc) || doc.rowCount <= 0) {
            continue;
        }
        m_document = doc;
        // Cleared for each document so that a cancelled dialog can be told from a document that
        // Paginate refused before any dialog came up. After such a refusal the list goes on, and
        // the next document gets the dialog.
        m_dialogRun = false;
        const bool direct = m_dialogAccepted;
        Print(direct ? fw::ID_FILE_PRINT_DIRECT : fw::ID_FILE_PRINT);
        if (!direct && m_dialogRun && !m_dialogAccepted) {
            return;  // the user cancelled the print dialog
        }
    }
}

bool IndicatorDocPrinter::OnPreparePrinting(CPrintInfo& info)
{
    // Pagination comes first: a refusal ends the job before the dialog opens, and the page range
    // is already set when it does.
    return Paginate(info) && DoPreparePrinting(info);
}

bool IndicatorDocPrinter::DoPreparePrinting(CPrintInfo& info)
{
    const bool dialog = !info.m_bDirect && !info.m_bPreview;
    const bool ok = CPrintJobBase::DoPreparePrinting(info);
    if (dialog) {
        m_dialogRun = true;
        m_dialogAccepted = ok;
    }
    return ok;
}

bool IndicatorDocPrinter::Paginate(CPrintInfo& info)
{
    // The settings are converted in place below. The fresh Load brings back the stored units
    // first, so a second Paginate does not scale twice.
    IndicatorDocPrintSettings& s = m_settings;
    s.Load(m_pDatabase);
    if (s.Validate() != 0) {
        return false;
    }
    int page[10] = {s.PaperWidth, s.PaperHeight, 0, 0, s.MarginLeft, s.MarginTop, s.MarginRight, s.MarginBottom, 0, 0};
    PrintHost* host = GetPrintHost();
    if (!host || !host->GetPrinterDC(page, nullptr) || !host->Printer()) {
        return false;
    }
    // The factor is about 1/254, the part of an inch in 0.1 mm. At 600 units per inch the scale is
    // about 2.3627, so a paper width of 2100 becomes 4961 after the cut to int.
    m_scaleX = page[8] * 0.003937824;
    m_scaleY = page[9] * 0.003937824;
    m_scaleFont = page[9] * 0.01;
    s.PaperWidth = int(s.PaperWidth * m_scaleX);
    s.MarginLeft = int(s.MarginLeft * m_scaleX);
    s.MarginRight = int(s.MarginRight * m_scaleX);
    s.PaperHeight = int(s.PaperHeight * m_scaleY);
    s.MarginTop = int(s.MarginTop * m_scaleY);
    s.MarginBottom = int(s.MarginBottom * m_scaleY);
    s.NumberLineTop = int(s.NumberLineTop * m_scaleY);
    s.TitleLineTop = int(s.TitleLineTop * m_scaleY);
    for (LOGFONT& font : s.Fonts) {
        font.lfHeight = int(font.lfHeight * m_scaleFont);
    }

    PrintDC measure(host->Printer(), true);
    const int pages = CountPages(&measure);
    if (pages <= 0) {
        // A text too short to lay out is the user's to mend: say what it lacks.
        const int least = m_settings.AppendIssuingUnit != 0 ? 3 : 2;
        const QString lacking =
            TextLineCount() >= least ? QString()
            : least == 3 ? QStringLiteral("\n文件正文不足3行：首行为主送单位，末两行为发文单位和落款日期。")
                         : QStringLiteral("\n文件正文不足2行：首行为主送单位，末行为落款日期。");
        fw::AfxMessageBox(QStringLiteral("无法分页！") + lacking, fw::MB_ICONERROR);
        return false;
    }
    info.SetMinPage(1);
    info.SetMaxPage(unsigned(pages));
    return true;
}

int IndicatorDocPrinter::Gap() const
{
    // One gap serves all fonts. Line spacing 1.0 leaves a full unit-font height between the foot
    // of a line and the next top, not zero.
    return int(m_settings.Fonts[IndicatorDocPrintSettings::UnitFont].lfHeight * m_settings.LineSpacing);
}

int IndicatorDocPrinter::PageLimit() const
{
    return m_settings.PaperHeight - m_settings.MarginBottom;
}

int IndicatorDocPrinter::LineWidth() const
{
    return m_settings.PaperWidth - m_settings.MarginRight - m_settings.MarginLeft;
}

int IndicatorDocPrinter::TextLineCount() const
{
    return CountFields(m_document.text, kCr);
}

void IndicatorDocPrinter::SplitDocumentText(QString& unit, QString& body, QString& issuer, QString& date) const
{
    const QStringList fields = QString(m_document.text).replace(kCrLf, QString(kCr)).split(kCr);
    const qsizetype n = fields.size();
    const bool withIssuer = m_settings.AppendIssuingUnit != 0;
    unit = fields.value(0);
    issuer = withIssuer && n >= 2 ? fields.value(n - 2) : QString();
    date = n >= 2 ? fields.value(n - 1) : QString();
    const qsizetype bodyEnd = n - (withIssuer ? 2 : 1);
    body = bodyEnd > 1 ? fields.mid(1, bodyEnd - 1).join(kCrLf) : QString();
}

// The font stays selected afterwards, which keeps repeated measuring cheap. A null device measures
// 0, so WrapText then keeps each paragraph on one line for any width from 0 up.
int IndicatorDocPrinter::TextWidth(PrintDC* dc, const LOGFONT& font, const QString& text)
{
    if (!dc) {
        return 0;
    }
    // Building a font costs far more than measuring with it.
    if (!(dc->GetFont() == font)) {
        dc->SelectFont(font);
    }
    return dc->GetTextExtent(text).width();
}

int IndicatorDocPrinter::WrapText(PrintDC* dc, const LOGFONT& font, int width, bool indent, const QString& text,
                                  QStringList& lines)
{
    lines.clear();
    QString rest = indent ? kIndent + FormatParagraphs(text, true) : text;
    while (!rest.isEmpty()) {
        // A text ending in a line break has no empty paragraph after it.
        const qsizetype at = rest.indexOf(kCrLf);
        QString paragraph = at < 0 ? rest : rest.left(at);
        rest = at < 0 ? QString() : rest.mid(at + 2);
        // Runs at least once, so an empty paragraph between two line breaks still gives one blank
        // line; an empty text gives none.
        do {
            // The longest head of whole characters that fits the width. A
            // text grows no narrower as characters are added, so the head is
            // found by halving rather than by measuring every prefix.
            std::vector<qsizetype> ends;
            for (qsizetype i = 0; i < paragraph.size(); i += GbkCharUnits(paragraph, i)) {
                ends.push_back(i + GbkCharUnits(paragraph, i));
            }
            qsizetype p = 0;
            std::size_t lo = 0;             // characters known to fit
            std::size_t hi = ends.size();   // characters that may fit
            if (hi > 0 && TextWidth(dc, font, paragraph) <= width) {
                lo = hi;
            }
            while (lo < hi) {
                // Rounded up, or lo = 3 and hi = 4 would try 3 for ever. With 10 characters of
                // which 6 fit, the tries are 5, 8, 6 and 7, leaving lo = 6.
                const std::size_t mid = (lo + hi + 1) / 2;
                if (TextWidth(dc, font, paragraph.left(ends[mid - 1])) <= width) {
                    lo = mid;
                } else {
                    hi = mid - 1;
                }
            }
            if (lo > 0) {
                p = ends[lo - 1];
            }
            // At least one character a line, however narrow the width.
            if (p == 0 && !paragraph.isEmpty()) {
                p = GbkCharUnits(paragraph, 0);
            }
            QString line = paragraph.left(p);
            QString remainder = paragraph.mid(p);
            const QString cutLine = line;
            const QString cutRest = remainder;
            AdjustLineBreak(line, remainder);
            if (line.isEmpty() && !cutLine.isEmpty()) {
                // Nothing may move that would leave the line empty: the
                // paragraph would never shrink.
                line = cutLine;
                remainder = cutRest;
            }
            lines.append(line);
            paragraph = remainder;
        } while (!paragraph.isEmpty());
    }
    return int(lines.size());
}

// Each pass mends one breach and looks again, because a moved character exposes a new line end and
// a new start of the rest. Each repeat shortens the line, so the loop ends. Width needs no new
// check here, since the line only loses characters and WrapText wraps the rest again.
void IndicatorDocPrinter::AdjustLineBreak(QString& line, QString& rest)
{
    for (;;) {
        if (line.isEmpty() || IsAllDigits(line)) {
            return;
        }
        // With "共计12" before "3元" the digits move one by one from the back, giving "共计" and
        // "123元".
        if (!rest.isEmpty() && IsNumberChar(rest.front())) {
            while (!line.isEmpty() && IsNumberChar(line.back())) {
                rest.prepend(line.back());
                line.chop(1);
            }
        }
        // Also returns before line.back() is read on a line that the digit loop has emptied, as
        // with "1.5" before "2"; WrapText then restores the cut.
        if (GbkLength(line) < 3) {
            return;
        }
        if (OpeningBrackets().contains(line.back())) {
            rest.prepend(line.back());
            line.chop(1);
            continue;
        }
        // With "数据完整" before "，继续" the last character goes along with the mark: "数据完" and "整，继续".
        if (GbkLength(rest) > 1 && kClosingMarks.contains(rest.front())) {
            const qsizetype units = LastCharUnits(line);
            rest.prepend(line.right(units));
            line.chop(units);
            continue;
        }
        return;
    }
}

// CountPages and PrintPage both take their lines from here, so the page count and the drawn pages
// rest on the same list. Only the body is wrapped: each title line, the unit line and the closing
// lines stay one line, whatever their width.
QList<IndicatorDocPrinter::Line> IndicatorDocPrinter::LayoutLines(PrintDC* dc, bool forPrinting)
{
    using S = IndicatorDocPrintSettings;
    QList<Line> out;
    if (!m_document.title.isEmpty()) {
        for (QString field : m_document.title.split(kCr)) {
            if (forPrinting) {
                field.remove(QLatin1Char('\n'));
            }
            out.append({S::TitleFont, field});
        }
    }
    QString unit, body, issuer, date;
    SplitDocumentText(unit, body, issuer, date);
    for (int i = 0; i < m_settings.BlankLinesBeforeUnit; ++i) {
        out.append({S::UnitFont, QString()});
    }
    out.append({S::UnitFont, unit});
    QStringList bodyLines;
    WrapText(dc, m_settings.Fonts[S::BodyFont], LineWidth(), true, body, bodyLines);
    for (const QString& line : bodyLines) {
        out.append({S::BodyFont, line});
    }
    if (m_settings.AppendIssuingUnit != 0) {
        // Both closing lines stand right-aligned; the shorter is padded by
        // half the difference so that it stands centred under the longer.
        const int d = (GbkLength(issuer) - GbkLength(date)) / 2;
        // With an issuer of 20 and a date of 14 GBK bytes, d is 3, and three trailing spaces push
        // the right-aligned date to the left. A difference of 1 gives 0 and no padding.
        if (d > 0) {
            date += QString(d, QLatin1Char(' '));
        } else if (d < 0) {
            issuer += QString(-d, QLatin1Char(' '));
        }
        out.append({S::ClosingFont, issuer});
    }
    out.append({S::ClosingFont, date});
    return out;
}

// Steps through the lines as PrintPage does, without drawing. The advance and the break test must
// stay the same in both, or lines fall on pages outside the printed range.
int IndicatorDocPrinter::CountPages(PrintDC* dc)
{
    if (TextLineCount() < (m_settings.AppendIssuingUnit != 0 ? 3 : 2)) {
        return -1;
    }
    const int gap = Gap();
    const int limit = PageLimit();
    int y = m_settings.TitleLineTop;
    int pages = 0;
    for (const Line& line : LayoutLines(dc, false)) {
        const int h = m_settings.Fonts[line.font].lfHeight;
        y += h + gap;
        // y is now the top of the next line, tested with the height of the line just placed. After
        // the last line it is the first free top, from which the fit of the notes is judged.
        if (y + h > limit) {
            y = m_settings.MarginTop;
            ++pages;
        }
    }
    QStringList notes;
    const int n = WrapText(dc, m_settings.Fonts[IndicatorDocPrintSettings::NoteFont], LineWidth(), false,
                           m_document.notes, notes);
    const int h5 = m_settings.Fonts[IndicatorDocPrintSettings::NoteFont].lfHeight;
    // n lines have n - 1 gaps between them: 3 lines of 84 with gaps of 108 need 468. A block that
    // does not fit below the text goes whole to one further page.
    if (n > 0 && y + (n - 1) * gap + n * h5 > limit) {
        ++pages;
    }
    return pages + 1;
}

QList<int> IndicatorDocPrinter::NoteRuleTops(int blockTop) const
{
    QList<int> tops;
    const QString blank = QStringLiteral(" \t\r\n");
    const QString rules = TrimChars(m_settings.NoteRuleLines, blank);
    if (rules.isEmpty()) {
        return tops;
    }
    const int gap = Gap();
    const int h5 = m_settings.Fonts[IndicatorDocPrintSettings::NoteFont].lfHeight;
    const int n = CountFields(rules, QLatin1Char(';'));
    for (int i = 0; i < n; ++i) {
        const int k = TextToInt(TrimChars(GetField(rules, i, QLatin1Char(';')), blank));
        // Half a gap below notes line k.
        tops.append(k * (h5 + gap) + blockTop - gap / 2);
    }
    return tops;
}

void IndicatorDocPrinter::DrawLine(PrintDC& dc, int font, int top, unsigned align, const QString& text)
{
    const IndicatorDocPrintSettings& s = m_settings;
    const LOGFONT previousFont = dc.SelectFont(s.Fonts[font]);
    const COLORREF previousColour = dc.SetTextColor(s.FontColors[font]);
    const unsigned previousAlign = dc.SetTextAlign(align);
    int left = s.MarginLeft;
    const int right = s.PaperWidth - s.MarginRight;
    // The opaque box starts where the text starts, not at the left margin. The signer shares its
    // line with the document number drawn before it, and a box of full width would paint over that
    // number.
    if (align == TA_RIGHT) {
        left = right - TextWidth(&dc, s.Fonts[font], text);
    }
    const QRect box = RectLTRB(left, top, right, top + s.Fonts[font].lfHeight);
    const int x = align == TA_RIGHT ? right : align == TA_CENTER ? (s.MarginLeft + right) / 2 : left;
    dc.ExtTextOut(x, top, ETO_CLIPPED | ETO_OPAQUE, box, text);
    dc.SetTextAlign(previousAlign);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

void IndicatorDocPrinter::PrintPage(PrintDC& dc, CPrintInfo& info)
{
    using S = IndicatorDocPrintSettings;
    const IndicatorDocPrintSettings& s = m_settings;
    if (TextLineCount() < (s.AppendIssuingUnit != 0 ? 3 : 2)) {
        return;
    }
    const int current = int(info.m_nCurPage) - 1;
    if (current == 0) {
        const int style = s.YearInWord != 0 ? -1 : s.YearBracket;
        const QString number = m_document.documentNumber ? m_document.documentNumber(style) : QString();
        const unsigned align = s.NumberAlignment == 0 ? TA_LEFT : s.NumberAlignment == 2 ? TA_RIGHT : TA_CENTER;
        DrawLine(dc, S::NumberFont, s.NumberLineTop, align, number);
        if (s.NeedSigner != 0) {
            COperatorRec signer;
            QString name;
            if (!m_document.signerOperator.isEmpty() && FindOperator(m_document.signerOperator, signer, m_pDatabase)) {
                name = signer.Name;
            }
            // Without a signer, or when the operator is not found, the label is followed by blanks
            // instead of a name.
            const QString text = name.isEmpty() ? FormatString("签发：%-6s", QString())
                                                : FormatString("签发：%s", name);
            DrawLine(dc, S::NumberFont, s.NumberLineTop, TA_RIGHT, text);
        }
    }

    const int gap = Gap();
    const int limit = PageLimit();
    int y = s.TitleLineTop;
    int page = 0;
    for (const Line& line : LayoutLines(&dc, true)) {
        const int h = s.Fonts[line.font].lfHeight;
        if (page == current) {
            const unsigned align = line.font == S::TitleFont   ? TA_CENTER
                                   : line.font == S::ClosingFont ? TA_RIGHT
                                                                 : TA_LEFT;
            DrawLine(dc, line.font, y, align, line.text);
        }
        y += h + gap;
        if (y + h > limit) {
            y = s.MarginTop;
            ++page;
        }
    }

    // The notes belong to the last page, which is known from the page count that Paginate set.
    if (info.m_nCurPage != info.GetMaxPage()) {
        return;
    }
    QStringList notes;
    const int n = WrapText(&dc, s.Fonts[S::NoteFont], LineWidth(), false, m_document.notes, notes);
    if (n <= 0) {
        return;
    }
    const int h5 = s.Fonts[S::NoteFont].lfHeight;
    // The block stands on the bottom margin: with limit 6545, 3 lines of 84 and gaps of 108 it
    // starts at 6077. A block taller than the page starts at the top margin and runs past the
    // limit instead.
    const int blockTop = std::max(limit - (n - 1) * gap - n * h5, s.MarginTop);
    int top = blockTop;
    for (const QString& line : notes) {
        DrawLine(dc, S::NoteFont, top, TA_LEFT, line);
        top += h5 + gap;
    }
    const QList<int> rules = NoteRuleTops(blockTop);
    if (rules.isEmpty()) {
        return;
    }
    // Paginate leaves NoteRuleWidth unconverted, so it is scaled here. The rules take the colour
    // of the closing font, though the notes are drawn in their own.
    dc.SelectPen(s.NoteRuleWidth * PrinterUnitsPerQuarterMm(dc.Device()), s.FontColors[S::ClosingFont]);
    for (int ruleTop : rules) {
        dc.MoveTo(s.MarginLeft, ruleTop);
        dc.LineTo(s.PaperWidth - s.MarginRight, ruleTop);
    }
}

// On failure doc is left untouched. The year parameter makes this differ from DocumentLoader, so a
// caller has to bind it before using this function as m_loadDocument.
bool LoadIndicatorDocFields(const QString& number, int year, CDaoDatabase* db, IndicatorDocFields& doc)
{
    IndicatorRow header;
    if (!db || !header.LoadIndicatorDocument(number, db)) {
        return false;
    }
    IndicatorRowArray rows;
    doc.rowCount = LoadDocumentRows(number, header.LB, rows, db);
    doc.title = header.TP;
    doc.text = header.TXT;
    doc.notes = header.NT;
    doc.signerOperator = header.OPNO3;
    // The header is captured by value, since the number is asked for while printing, after this
    // local header is gone.
    doc.documentNumber = [header, year](int style) { return FormatDocumentNumber(header, style, year); };
    return true;
}

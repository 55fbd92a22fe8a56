/*
 * Applies fonts, alignment and table lines to the selection, and shows the selection's present
 * format in the format bar. Font changes from the dialog, the toggles and the lists all pass
 * through ApplyFont, while alignment and lines have a method each. These methods refresh the panes
 * and push an undo record when there is a change to undo. UpdateFormatBar stores its findings in
 * the document, where the menu check marks read them. The lists work in two steps: OnComboSelEndOk
 * marks a choice, and the close-up handler then uses it through ChosenCombo.
 */
#include "report_editor/ReportFormatCommands.h"

#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/FormatUniformity.h"
#include "report/LineSettings.h"
#include "report_editor/AlignmentDialog.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/TableLineDialog.h"
#include "resources/Resource.h"
#include "ui/FontStyleDialog.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QList>
#include <QString>

namespace {

// Alignment commands and the code each passes to ApplyAlignment.
struct AlignCommand {
    int id;
    int code;
};
// Codes 0 to 7 are horizontal values as they stand. From 10 on they are vertical values plus 10,
// so 14 sets the vertical value 4.
constexpr AlignCommand kAlignCommands[] = {
    {ID_REPORT_ALIGN_LEFT, 0},  {ID_REPORT_ALIGN_RIGHT, 1},  {ID_REPORT_ALIGN_CENTRE, 2}, {ID_REPORT_ALIGN_SPREAD, 3},
    {ID_REPORT_SPAN_LEFT, 4},   {ID_REPORT_SPAN_RIGHT, 5},   {ID_REPORT_SPAN_CENTRE, 6},  {ID_REPORT_SPAN_SPREAD, 7},
    {ID_REPORT_VCENTRE, 10},    {ID_REPORT_ROWS_BOTTOM, 11}, {ID_REPORT_ROWS_TOP, 12},    {ID_REPORT_ROWS_CENTRE, 14},
};

constexpr int kUnset = -1;

// The line presets in command order (43336 to 43343, then 33354): outer
// style, inner style; kUnset leaves them. Set lines are black.
struct LinePreset {
    int outer;
    int inner;
    bool outerColour;
};
// The index is the command's distance from ID_REPORT_LINES_FIRST, so the entries must stay in the
// order of the ids. The last one, index 8, lies outside that range and is reached through
// ID_REPORT_NO_FRAME.
constexpr LinePreset kLinePresets[] = {
    {2, 1, true},          // 框粗网细
    {2, 0, true},          // 框粗网无
    {1, 1, true},          // 框网皆细
    {2, kUnset, true},     // 框粗
    {1, kUnset, true},     // 框细
    {kUnset, 2, false},    // 网粗
    {kUnset, 1, false},    // 网细
    {kUnset, 0, false},    // 去掉网格线
    {0, 0, false},         // 去掉边框线: the frame's colours stay
};

// Spreads one preset over the four edges and the inner lines. Index 5 has no outer style, so the
// edge flags are 0 and only the inner style 2 is flagged. Index 8 flags style 0 on all edges but
// leaves their colour flags at 0.
LineSettings PresetSettings(int preset)
{
    const LinePreset& p = kLinePresets[preset];
    LineSettings s;
    // Style 0 is a real setting, used by the presets that remove lines, so a separate flag has to
    // say whether a style applies at all.
    const int outerFlag = p.outer != kUnset ? 1 : 0;
    const int colourFlag = p.outerColour ? 1 : 0;
    for (int e = 0; e < 4; ++e) {
        s.styles[e] = outerFlag ? p.outer : 0;
        s.styleFlags[e] = outerFlag;
        s.colours[e] = 0;
        s.colourFlags[e] = colourFlag;
    }
    s.innerStyleFlag = s.innerColourFlag = p.inner != kUnset ? 1 : 0;
    s.innerStyle = p.inner != kUnset ? p.inner : 0;
    s.innerColour = 0;
    return s;
}

const QString kBoldOn = QStringLiteral("\x1bG");
const QString kBoldOff = QStringLiteral("\x1bH");
// The literal is split because a hex escape takes in every hex digit that follows: A to D would
// become part of the number. G and H above are no hex digits and need no split.
const QString kItalicOn = QStringLiteral("\x1b" "A");
const QString kItalicOff = QStringLiteral("\x1b" "B");
const QString kUnderlineOn = QStringLiteral("\x1b" "C");
const QString kUnderlineOff = QStringLiteral("\x1b" "D");

} // namespace

ReportFormatCommands::ReportFormatCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor)
    : m_view(view), m_doc(doc), m_cursor(cursor)
{
    const auto editable = [this](fw::CmdUI& ui) { ui.Enable(m_view.IsEditable()); };
    MapCommand(ID_REPORT_FONT, [this] { OnFont(); });
    MapUpdate(ID_REPORT_FONT, editable);
    MapCommand(ID_REPORT_BOLD, [this] { OnBold(); });
    MapCommand(ID_REPORT_ITALIC, [this] { OnItalic(); });
    MapCommand(ID_REPORT_UNDERLINE, [this] { OnUnderline(); });
    // The check marks only read the document's flags, which UpdateFormatBar and RunToggle set; the
    // selection is not examined here.
    MapUpdate(ID_REPORT_BOLD, [this](fw::CmdUI& ui) { ui.SetCheck(m_doc.bSelBold); });
    MapUpdate(ID_REPORT_ITALIC, [this](fw::CmdUI& ui) { ui.SetCheck(m_doc.bSelItalic); });
    MapUpdate(ID_REPORT_UNDERLINE, [this](fw::CmdUI& ui) { ui.SetCheck(m_doc.bSelUnderline); });
    for (const AlignCommand& command : kAlignCommands) {
        const int code = command.code;
        MapCommand(command.id, [this, code] { ApplyAlignment(code); });
        MapUpdate(command.id, [this, code](fw::CmdUI& ui) {
            const CLxbbDoc* doc = &m_doc;
            // Code 12 is checked when nSelVAlign is 2. A mixed selection is stored as -1, which
            // matches no code, so none of its commands is checked.
            ui.SetCheck(code < 10 ? doc->nSelHAlign == code : doc->nSelVAlign == code - 10);
        });
    }
    MapCommand(ID_REPORT_ALIGN_DIALOG, [this] { ApplyAlignment(-1); });
    MapUpdate(ID_REPORT_ALIGN_DIALOG, editable);
    MapCommandRange(ID_REPORT_LINES_FIRST, ID_REPORT_LINES_LAST,
                    [this](int id) { ApplyTableLines(id - ID_REPORT_LINES_FIRST); });
    MapUpdateRange(ID_REPORT_LINES_FIRST, ID_REPORT_LINES_LAST, editable);
    MapCommand(ID_REPORT_NO_FRAME, [this] { ApplyTableLines(8); });
    MapUpdate(ID_REPORT_NO_FRAME, editable);
    MapCommand(ID_REPORT_LINES_DIALOG, [this] { ApplyTableLines(-1); });
    MapUpdate(ID_REPORT_LINES_DIALOG, editable);
}

// Mirrors the selection's format in the lists, the document's flags and the status display.
// Whatever differs within the selection shows as no entry in a list, as flag 0 or as alignment -1.
void ReportFormatCommands::UpdateFormatBar()
{
    CLxbbDoc* doc = &m_doc;
    if (m_view.IsEmptyGrid()) {
        return;
    }
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    CellText::GetSelectionFormat(doc->bbData, doc->nEditState, font, colour, codes);
    // Whether an attribute is the same everywhere is judged by its values,
    // not by the codes met: a wholly bold range opens every cell with a
    // bold code, and must still show and toggle as bold.
    const FormatUniformity same = FormatUniformity::OfSelection(doc->bbData, doc->nEditState);
    // A face that is uniform but not in the list also shows as no entry, since findText then
    // returns -1.
    if (QComboBox* face = GetFaceCombo()) {
        face->setCurrentIndex(same.face ? face->findText(font.lfFaceName) : -1);
    }
    if (QComboBox* size = GetSizeCombo()) {
        size->setCurrentIndex(same.size ? size->findText(QString::number(font.lfHeight)) : -1);
    }
    // Bold means exactly weight 700, the value OnBold tests for and sets.
    doc->bSelBold = same.bold && font.lfWeight == 700 ? 1 : 0;
    doc->bSelItalic = same.italic && font.lfItalic ? 1 : 0;
    doc->bSelUnderline = same.underline && font.lfUnderline ? 1 : 0;
    IntPair align;
    int hUniform = 0;
    int vUniform = 0;
    int multiple = 0;
    doc->GetSelectionAlignment(align, hUniform, vUniform, multiple);
    doc->nSelHAlign = hUniform && align.first >= 0 ? align.first : -1;
    doc->nSelVAlign = vUniform && align.second >= 0 ? align.second : -1;
    m_view.ShowCurrentCellStatus();
}

// Changes the cells first and then builds the undo record from what ApplyFontToSelection reports
// in undo. An empty grid or a read-only document is left alone.
void ReportFormatCommands::ApplyFont(const LOGFONT& font, COLORREF colour, const QString& codes)
{
    CLxbbDoc* doc = &m_doc;
    if (m_view.IsEmptyGrid() || doc->bReadOnly) {
        return;
    }
    CellText::FontUndoRecord undo;
    // Compared after the change: if every cell text is the same as before, there is no record and
    // no repaint.
    const QList<QString> before = doc->bbData.arrCellText;
    CellText::ApplyFontToSelection(doc->bbData, doc->nEditState, font, colour, codes, &undo);
    if (doc->bbData.arrCellText == before) {
        return;
    }
    CReportUndoRecord record;
    record.nKind = undo.kind;
    record.nCol = undo.col;
    record.nRow = undo.row;
    record.nCaretPos = undo.caret;
    record.sText = undo.text;
    doc->PushUndoRecord(record, false, true, true);
    m_view.RefreshAllPanes(false);
    m_view.MoveCurrentCell(doc->bbData.nCurCol, doc->bbData.nCurRow, 1);
}

void ReportFormatCommands::OnFont()
{
    CLxbbDoc* doc = &m_doc;
    if (m_view.IsEmptyGrid()) {
        return;
    }
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    CellText::GetSelectionFormat(doc->bbData, doc->nEditState, font, colour, codes);
    FontStyleDialog dialog(font, colour, codes, &m_view);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    QString apply;
    // GetResult replaces the font and colour that were read from the selection, and gives the
    // codes to apply with them.
    dialog.GetResult(font, colour, apply);
    ApplyFont(font, colour, apply);
}

// Bold, italic or underline: on everywhere unless the whole selection has it.
static void RunToggle(CLxbbView& view, ReportFormatCommands& commands, int& flag, bool FormatUniformity::*member,
                      bool (*isSet)(const LOGFONT&), void (*set)(LOGFONT&, bool), const QString& on,
                      const QString& off)
{
    CLxbbDoc* doc = view.GetDocument();
    view.setFocus();
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    CellText::GetSelectionFormat(doc->bbData, doc->nEditState, font, colour, codes);
    const FormatUniformity same = FormatUniformity::OfSelection(doc->bbData, doc->nEditState);
    // A mixed selection is switched on: with one bold cell of two, same.bold is false and the flag
    // becomes 1. Once both are bold, the next press gives 0. The flag is the document's own field,
    // so the check mark follows.
    flag = (same.*member && isSet(font)) ? 0 : 1;
    set(font, flag != 0);
    commands.ApplyFont(font, colour, flag ? on : off);
}

void ReportFormatCommands::OnBold()
{
    if (m_view.IsEmptyGrid()) {
        return;
    }
    RunToggle(
        m_view, *this, m_doc.bSelBold, &FormatUniformity::bold, [](const LOGFONT& f) { return f.lfWeight == 700; },
        [](LOGFONT& f, bool on) { f.lfWeight = on ? 700 : 400; }, kBoldOn, kBoldOff);
}

void ReportFormatCommands::OnItalic()
{
    if (m_view.IsEmptyGrid()) {
        return;
    }
    RunToggle(
        m_view, *this, m_doc.bSelItalic, &FormatUniformity::italic, [](const LOGFONT& f) { return f.lfItalic != 0; },
        [](LOGFONT& f, bool on) { f.lfItalic = on ? 1 : 0; }, kItalicOn, kItalicOff);
}

void ReportFormatCommands::OnUnderline()
{
    if (m_view.IsEmptyGrid()) {
        return;
    }
    RunToggle(
        m_view, *this, m_doc.bSelUnderline, &FormatUniformity::underline,
        [](const LOGFONT& f) { return f.lfUnderline != 0; }, [](LOGFONT& f, bool on) { f.lfUnderline = on ? 1 : 0; },
        kUnderlineOn, kUnderlineOff);
}

// Code -1 asks through the dialog, 0 to 7 set the horizontal alignment, and the vertical commands
// pass their value plus 10. The axis that is not chosen keeps its set flag off.
void ReportFormatCommands::ApplyAlignment(int code)
{
    CLxbbDoc* doc = &m_doc;
    if (code < -1 || m_view.IsEmptyGrid() || doc->bReadOnly || doc->RefuseDamagedGrid()) {
        return;
    }
    IntPair align;
    int hUniform = 0;
    int vUniform = 0;
    int multiple = 0;
    doc->GetSelectionAlignment(align, hUniform, vUniform, multiple);
    int h = align.first;
    int v = align.second;
    bool setH = false;
    bool setV = false;
    if (code == -1) {
        AlignmentDialog dialog(&m_view);
        dialog.nHorizontal = align.first;
        dialog.nVertical = align.second;
        // An axis that is the same throughout the selection starts with its set flag on; a mixed
        // one starts with it off.
        dialog.bSetHorizontal = hUniform;
        dialog.bSetVertical = vUniform;
        dialog.bMultiple = multiple;
        if (dialog.DoModal() != fw::IDOK) {
            return;
        }
        h = dialog.nHorizontal;
        v = dialog.nVertical;
        setH = dialog.bSetHorizontal != 0;
        setV = dialog.bSetVertical != 0;
        // OK on what the selection already has is no change.
        if ((!setH || (hUniform && h == align.first)) && (!setV || (vUniform && v == align.second))) {
            // For example, the selection is wholly at horizontal 2 and the dialog returns 2 with
            // the vertical axis not set: both halves of the test hold, so nothing is recorded.
            return;
        }
    } else if (code <= 7) {
        // Both conditions are needed: in a mixed selection align.first may equal the code while
        // other cells still differ.
        if (hUniform && align.first == code) {
            return;
        }
        h = code;
        doc->nSelHAlign = code;
        setH = true;
    } else {
        // As for the horizontal codes: a code the selection has is no change.
        if (vUniform && align.second == code - 10) {
            return;
        }
        v = code - 10;
        doc->nSelVAlign = code - 10;
        setV = true;
    }
    const CLxbbData& g = doc->bbData;
    // g is a reference to the live data, so the old lists must be copied before
    // SetSelectionAlignment runs. BuildCellFormatUndoText makes the record from them. QList shares
    // its data until one side is written, so the copies cost little.
    const QList<IntPair> oldAlign = g.arrAlign;
    const QList<IntPair> oldStart = g.arrSpanStart;
    const QList<IntPair> oldEnd = g.arrSpanEnd;
    if (doc->SetSelectionAlignment(h, v, setH, setV)) {
        m_view.RefreshAllPanes(false);
    }
    CReportUndoRecord record;
    if (doc->BuildCellFormatUndoText(oldAlign, oldStart, oldEnd, record)) {
        doc->PushUndoRecord(record, true, true, true);
    }
    // Reads the alignment back from the grid, so the value stored in nSelHAlign or nSelVAlign
    // above gives way to what the selection now has.
    UpdateFormatBar();
}

// Preset -1 opens the dialog, 0 to 8 index kLinePresets. The range test has to come first, because
// PresetSettings uses the index without a test of its own.
void ReportFormatCommands::ApplyTableLines(int preset)
{
    CLxbbDoc* doc = &m_doc;
    if (preset < -1 || preset > 8 || m_view.IsEmptyGrid() || doc->bReadOnly || doc->RefuseDamagedGrid()) {
        return;
    }
    LineSettings settings;
    // These settings fill the dialog. A preset replaces them, but it too stops here when they
    // cannot be read.
    if (!doc->GetLineSettings(settings)) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    // Copies from before ApplyLines, covering line styles, line colours and cell colours;
    // BuildLineUndoText needs all three for the record.
    const QList<IntPair> oldStyles = g.arrLineStyle;
    const QList<IntPair> oldColours = g.arrLineColor;
    const QList<qint32> oldCellColours = g.arrCellColor;
    if (preset == -1) {
        TableLineDialog dialog(settings, &m_view);
        if (dialog.DoModal() != fw::IDOK) {
            return;
        }
        settings = dialog.GetResult();
    } else {
        settings = PresetSettings(preset);
    }
    doc->ApplyLines(settings);
    m_view.RefreshAllPanes(false);
    CReportUndoRecord record;
    if (doc->BuildLineUndoText(oldStyles, oldColours, oldCellColours, record)) {
        doc->PushUndoRecord(record, true, true, true);
    }
}

// Starts from the selection's present font, lets change alter it, and passes on the one code given
// by the caller.
void ReportFormatCommands::ApplyFontCode(const QString& codeSet, const std::function<void(LOGFONT&)>& change)
{
    CLxbbDoc* doc = &m_doc;
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    CellText::GetSelectionFormat(doc->bbData, doc->nEditState, font, colour, codes);
    change(font);
    ApplyFont(font, colour, codeSet);
}

// Does nothing when the list closed without a choice, as ChosenCombo then returns null.
void ReportFormatCommands::OnFaceCloseUp()
{
    QComboBox* face = ChosenCombo(GetFaceCombo());
    if (face == nullptr) {
        return;
    }
    const QString name = face->currentText();
    ApplyFontCode(QStringLiteral("\x1bO"), [&](LOGFONT& f) { f.lfFaceName = name; });
}

void ReportFormatCommands::OnSizeCloseUp()
{
    QComboBox* size = ChosenCombo(GetSizeCombo());
    if (size == nullptr) {
        return;
    }
    // The entry's number is used unchanged: "12" gives lfHeight 12, which UpdateFormatBar turns
    // back into the same text to find the entry.
    const int height = size->currentText().trimmed().toInt();
    ApplyFontCode(QStringLiteral("\x1bP"), [&](LOGFONT& f) { f.lfHeight = height; });
}

// ---- the format bar's lists --------------------------------------------------------------------

QComboBox* ReportFormatCommands::GetFaceCombo() const
{
    // A view without a frame has no format bar, so users of the three combo getters must expect
    // null.
    CLxbbChildFrm* frame = m_view.Frame();
    return frame ? frame->FaceCombo() : nullptr;
}

QComboBox* ReportFormatCommands::GetSizeCombo() const
{
    CLxbbChildFrm* frame = m_view.Frame();
    return frame ? frame->SizeCombo() : nullptr;
}

QComboBox* ReportFormatCommands::GetPercentCombo() const
{
    CLxbbChildFrm* frame = m_view.Frame();
    return frame ? frame->PercentCombo() : nullptr;
}

void ReportFormatCommands::FillFormatBarCombos()
{
    // A choice marked earlier must not be taken for one made in the lists as they now stand.
    m_comboChosen = false;
    QComboBox* face = GetFaceCombo();
    QComboBox* percent = GetPercentCombo();
    if (face == nullptr || percent == nullptr) {
        return;
    }
    if (face->count() > 0) {
        // Entries rise in steps of 25 from 25: scale 100 gives (100 - 25) / 25 = 3, the entry
        // "100%". With the faces already filled, this is the only list brought up to date.
        percent->setCurrentIndex((m_view.Geometry().Scale() - 25) / 25);
        return;
    }
    const QStringList families = QFontDatabase::families();
    QStringList names;
    for (const QString& family : families) {
        if (!names.contains(family)) {
            names.append(family);
        }
    }
    // The substitute of "宋体" is offered under the name the reports use.
    if (!names.contains(QStringLiteral("宋体"))) {
        names.append(QStringLiteral("宋体"));
    }
    names.sort();
    face->addItems(names);
    face->setCurrentIndex(face->findText(QStringLiteral("宋体")));
    // The size and percent lists must have their entries before the indexes below are set.
    FillSizeAndPercentCombos();
    if (QComboBox* size = GetSizeCombo()) {
        size->setCurrentIndex(size->findText(QStringLiteral("12")));
    }
    percent->setCurrentIndex((m_view.Geometry().Scale() - 25) / 25);
}

void ReportFormatCommands::FillSizeAndPercentCombos()
{
    QComboBox* size = GetSizeCombo();
    QComboBox* percent = GetPercentCombo();
    // Both lists are filled together, so a size list with entries means there is nothing left to
    // add.
    if (size == nullptr || percent == nullptr || size->count() > 0) {
        return;
    }
    static const QStringList sizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
                                      QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                                      QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                                      QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
    // The order is fixed by arithmetic: the index is worked out from the scale and the scale from
    // the index, so an entry added or moved here needs both formulas changed.
    static const QStringList percents = {QStringLiteral(" 25%"), QStringLiteral(" 50%"), QStringLiteral(" 75%"),
                                         QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%"),
                                         QStringLiteral("175%"), QStringLiteral("200%")};
    size->addItems(sizes);
    percent->addItems(percents);
}

void ReportFormatCommands::OnComboSelEndOk()
{
    if (!m_view.IsEmptyGrid()) {
        // Has to be set before the close-up handler runs, which otherwise treats the list as
        // closed without a choice.
        m_comboChosen = true;
    }
}

// Gives the close-up handlers their list only if a choice was marked and an entry is current. The
// focus returns to the view even without a choice. The mark is cleared as it is read, so one
// choice serves one close-up.
QComboBox* ReportFormatCommands::ChosenCombo(QComboBox* combo)
{
    if (m_view.IsEmptyGrid()) {
        return nullptr;
    }
    m_view.setFocus();
    if (!m_comboChosen) {
        return nullptr;
    }
    m_comboChosen = false;
    return combo != nullptr && combo->currentIndex() >= 0 ? combo : nullptr;
}

void ReportFormatCommands::OnPercentCloseUp()
{
    QComboBox* percent = ChosenCombo(GetPercentCombo());
    if (percent == nullptr) {
        return;
    }
    CLxbbDoc* doc = &m_doc;
    // The reverse of the index formula: index 3 gives 3 * 25 + 25 = 100.
    const int scale = percent->currentIndex() * 25 + 25;
    if (scale == doc->bbData.nScrFact) {
        return;
    }
    doc->bbData.nScrFact = scale;
    // The fonts held by the view and its panes are dropped before the repaint, so none from the
    // old scale is used again.
    m_view.Fonts().clear();
    for (CLxbbView* pane : m_view.Panes()) {
        pane->Fonts().clear();
    }
    m_view.RefreshAllPanes(true);
    m_view.EnsureCellVisible();
    ++doc->arrChangeCount[8];
}

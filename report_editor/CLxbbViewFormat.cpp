// The report view's character-format, alignment and table-line commands,
// the format bar's display of the selection and the status bar texts. Each
// command that changes the grid records one undo step, and only when the
// grid really changed.
#include "report_editor/CLxbbView.h"

#include "core/NumberFormat.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/FormatUniformity.h"
#include "report/LineSettings.h"
#include "report_editor/AlignmentDialog.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/TableLineDialog.h"
#include "resources/Resource.h"
#include "ui/FontStyleDialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QList>
#include <QString>

namespace {

// Alignment commands and the code each passes to ApplyAlignment.
struct AlignCommand {
    int id;
    int code;
};
// Codes 0 to 7 are horizontal alignments. Codes from 10 on are vertical ones with 10 added, so 14
// stands for vertical value 4. ApplyAlignment and the check marks both rely on this split.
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
    // When true, the colour flags of the four outer edges are set as well, which makes those edges
    // black.
    bool outerColour;
};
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

// Turns a table row into settings with a flag beside each value. Preset 3, {2, kUnset, true},
// gives the four edges style 2 and colour 0 with their flags at 1, while the inner flags stay 0 so
// the inner lines are left alone. The index must lie within the table; ApplyTableLines checks it.
LineSettings PresetSettings(int preset)
{
    const LinePreset& p = kLinePresets[preset];
    LineSettings s;
    const int outerFlag = p.outer != kUnset ? 1 : 0;
    const int colourFlag = p.outerColour ? 1 : 0;
    for (int e = 0; e < 4; ++e) {
        // An unset style is stored as 0 with its flag at 0. The flag is what tells it from a real
        // style 0, which removes the line.
        s.styles[e] = outerFlag ? p.outer : 0;
        s.styleFlags[e] = outerFlag;
        s.colours[e] = 0;
        s.colourFlags[e] = colourFlag;
    }
    // The inner colour has no switch of its own: whenever a preset sets the inner style it sets
    // the inner colour too.
    s.innerStyleFlag = s.innerColourFlag = p.inner != kUnset ? 1 : 0;
    s.innerStyle = p.inner != kUnset ? p.inner : 0;
    s.innerColour = 0;
    return s;
}

const QString kBoldOn = QStringLiteral("\x1bG");
const QString kBoldOff = QStringLiteral("\x1bH");
// The literal is split because A to F are hexadecimal digits, and a hex escape takes in every such
// digit after it. Joined, \x1b and A would be read as one number. G and H above are not hex digits
// and need no split.
const QString kItalicOn = QStringLiteral("\x1b" "A");
const QString kItalicOff = QStringLiteral("\x1b" "B");
const QString kUnderlineOn = QStringLiteral("\x1b" "C");
const QString kUnderlineOff = QStringLiteral("\x1b" "D");

} // namespace

// Binds the commands to their handlers. The check marks read selection values kept in the
// document, which UpdateFormatBar refreshes, so they are only as current as its last call.
void CLxbbView::MapFormatCommands()
{
    const auto editable = [this](fw::CmdUI& ui) { ui.Enable(IsEditable()); };
    MapCommand(ID_REPORT_FONT, [this] { OnFont(); });
    MapUpdate(ID_REPORT_FONT, editable);
    MapCommand(ID_REPORT_BOLD, [this] { OnBold(); });
    MapCommand(ID_REPORT_ITALIC, [this] { OnItalic(); });
    MapCommand(ID_REPORT_UNDERLINE, [this] { OnUnderline(); });
    MapUpdate(ID_REPORT_BOLD, [this](fw::CmdUI& ui) { ui.SetCheck(GetDocument()->bSelBold); });
    MapUpdate(ID_REPORT_ITALIC, [this](fw::CmdUI& ui) { ui.SetCheck(GetDocument()->bSelItalic); });
    MapUpdate(ID_REPORT_UNDERLINE, [this](fw::CmdUI& ui) { ui.SetCheck(GetDocument()->bSelUnderline); });
    for (const AlignCommand& command : kAlignCommands) {
        // Copied so that each handler keeps its own code after the loop has moved on.
        const int code = command.code;
        MapCommand(command.id, [this, code] { ApplyAlignment(code); });
        MapUpdate(command.id, [this, code](fw::CmdUI& ui) {
            const CLxbbDoc* doc = GetDocument();
            // A mixed selection has -1 in these fields, which equals no code, so no button is
            // checked. Code 12, for example, is checked when the vertical value is 2.
            ui.SetCheck(code < 10 ? doc->nSelHAlign == code : doc->nSelVAlign == code - 10);
        });
    }
    // The code -1 makes ApplyAlignment ask through its dialog instead of applying a fixed
    // alignment.
    MapCommand(ID_REPORT_ALIGN_DIALOG, [this] { ApplyAlignment(-1); });
    MapUpdate(ID_REPORT_ALIGN_DIALOG, editable);
    // The distance from the first id is the index into kLinePresets, so the ids and the table rows
    // must stay in the same order.
    MapCommandRange(ID_REPORT_LINES_FIRST, ID_REPORT_LINES_LAST,
                    [this](int id) { ApplyTableLines(id - ID_REPORT_LINES_FIRST); });
    MapUpdateRange(ID_REPORT_LINES_FIRST, ID_REPORT_LINES_LAST, editable);
    // The last preset has an id outside the range and passes its index, 8, directly.
    MapCommand(ID_REPORT_NO_FRAME, [this] { ApplyTableLines(8); });
    MapUpdate(ID_REPORT_NO_FRAME, editable);
    MapCommand(ID_REPORT_LINES_DIALOG, [this] { ApplyTableLines(-1); });
    MapUpdate(ID_REPORT_LINES_DIALOG, editable);
}

// Reads the format of the selection into the font combos and the document's selection fields, from
// which the command check marks are drawn. Without a document or a grid everything keeps its last
// state.
void CLxbbView::UpdateFormatBar()
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || IsEmptyGrid()) {
        return;
    }
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    // This yields one font for the whole selection. By itself it cannot tell a mixed selection, so
    // each value below counts only together with its uniformity flag.
    CellText::GetSelectionFormat(doc->bbData, doc->nEditState, font, colour, codes);
    // Whether an attribute is the same everywhere is judged by its values,
    // not by the codes met: a wholly bold range opens every cell with a
    // bold code, and must still show and toggle as bold.
    const FormatUniformity same = FormatUniformity::OfSelection(doc->bbData, doc->nEditState);
    if (QComboBox* face = GetFaceCombo()) {
        // Index -1 leaves the combo without a choice. It results from a mixed selection, and also
        // from a face that is not in the list.
        face->setCurrentIndex(same.face ? face->findText(font.lfFaceName) : -1);
    }
    if (QComboBox* size = GetSizeCombo()) {
        size->setCurrentIndex(same.size ? size->findText(QString::number(font.lfHeight)) : -1);
    }
    // Set only if the weight is the same everywhere and is exactly 700. A selection that is
    // uniformly 400, or partly 700, gives 0.
    doc->bSelBold = same.bold && font.lfWeight == 700 ? 1 : 0;
    doc->bSelItalic = same.italic && font.lfItalic ? 1 : 0;
    doc->bSelUnderline = same.underline && font.lfUnderline ? 1 : 0;
    IntPair align;
    int hUniform = 0;
    int vUniform = 0;
    int multiple = 0;
    doc->GetSelectionAlignment(align, hUniform, vUniform, multiple);
    // Mixed or negative alignments become -1, the value no alignment command matches.
    doc->nSelHAlign = hUniform && align.first >= 0 ? align.first : -1;
    doc->nSelVAlign = vUniform && align.second >= 0 ? align.second : -1;
    ShowCurrentCellStatus();
}

// The base class handles the key first. The bar is refreshed only while something is selected, so
// plain typing does not pay for reading the format after each key.
void CLxbbView::keyReleaseEvent(QKeyEvent* event)
{
    fw::View::keyReleaseEvent(event);
    if (Grid().nSelMode > 0) {
        UpdateFormatBar();
    }
}

// Applies the font to the selection in the part of the cell text that the edit state names. The
// toggles and the font dialog both end here, so the check for a read-only report covers them all.
void CLxbbView::ApplyFont(const LOGFONT& font, COLORREF colour, const QString& codes)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || IsEmptyGrid() || doc->bReadOnly) {
        return;
    }
    CellText::FontUndoRecord undo;
    // A QList copy shares its data until one side is written to, so keeping the old texts is
    // cheap. Comparing them afterwards shows whether there is anything to undo.
    const QList<QString> before = doc->bbData.arrCellText;
    CellText::ApplyFontToSelection(doc->bbData, doc->nEditState, font, colour, codes, &undo);
    if (doc->bbData.arrCellText == before) {
        return;
    }
    CReportUndoRecord record;
    // The undo data was collected while the font was being applied, because the old text can no
    // longer be read from the grid by now.
    record.nKind = undo.kind;
    record.nCol = undo.col;
    record.nRow = undo.row;
    record.nCaretPos = undo.caret;
    record.sText = undo.text;
    doc->PushUndoRecord(record, false, true, true);
    RefreshAllPanes(false);
    // Mode 1 redraws the current cell with its caret without erasing first, since the panes have
    // just been repainted.
    MoveCurrentCell(doc->bbData.nCurCol, doc->bbData.nCurRow, 1);
}

void CLxbbView::OnFont()
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || IsEmptyGrid()) {
        return;
    }
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    // The dialog opens with the format of the present selection.
    CellText::GetSelectionFormat(doc->bbData, doc->nEditState, font, colour, codes);
    FontStyleDialog dialog(font, colour, codes, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    QString apply;
    // The result overwrites font and colour. The codes to apply go into a separate string and do
    // not mix with those read from the selection.
    dialog.GetResult(font, colour, apply);
    ApplyFont(font, colour, apply);
}

// Bold, italic or underline: on everywhere unless the whole selection has it.
static void RunToggle(CLxbbView& view, int& flag, bool FormatUniformity::*member,
                      bool (*isSet)(const LOGFONT&), void (*set)(LOGFONT&, bool), const QString& on,
                      const QString& off)
{
    // The document is used without a check, so the callers first rule out an empty grid.
    CLxbbDoc* doc = view.GetDocument();
    // Gives the keyboard back to the view, so that typing goes on in the cell after the command.
    view.setFocus();
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    CellText::GetSelectionFormat(doc->bbData, doc->nEditState, font, colour, codes);
    const FormatUniformity same = FormatUniformity::OfSelection(doc->bbData, doc->nEditState);
    // The state is judged afresh from the selection and not from the old flag. If one cell is bold
    // and another is not, the result is 1 and all become bold; a second run finds them uniform and
    // gives 0. The flag is a reference into the document, so the button follows at once.
    flag = (same.*member && isSet(font)) ? 0 : 1;
    set(font, flag != 0);
    // The font and the code string must say the same thing, so both are chosen by the same flag.
    view.ApplyFont(font, colour, flag ? on : off);
}

// Bold is weight 700 and not bold is 400. Any other weight counts as not bold, so the toggle turns
// it to 700.
void CLxbbView::OnBold()
{
    if (IsEmptyGrid()) {
        return;
    }
    RunToggle(
        *this, GetDocument()->bSelBold, &FormatUniformity::bold, [](const LOGFONT& f) { return f.lfWeight == 700; },
        [](LOGFONT& f, bool on) { f.lfWeight = on ? 700 : 400; }, kBoldOn, kBoldOff);
}

void CLxbbView::OnItalic()
{
    if (IsEmptyGrid()) {
        return;
    }
    RunToggle(
        *this, GetDocument()->bSelItalic, &FormatUniformity::italic, [](const LOGFONT& f) { return f.lfItalic != 0; },
        [](LOGFONT& f, bool on) { f.lfItalic = on ? 1 : 0; }, kItalicOn, kItalicOff);
}

void CLxbbView::OnUnderline()
{
    if (IsEmptyGrid()) {
        return;
    }
    RunToggle(
        *this, GetDocument()->bSelUnderline, &FormatUniformity::underline,
        [](const LOGFONT& f) { return f.lfUnderline != 0; }, [](LOGFONT& f, bool on) { f.lfUnderline = on ? 1 : 0; },
        kUnderlineOn, kUnderlineOff);
}

// Takes -1 for the dialog, 0 to 7 for a horizontal code and 10 or more for a vertical one. Only
// the axes marked by setH and setV are meant to change; the other keeps the value read from the
// selection.
void CLxbbView::ApplyAlignment(int code)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || code < -1 || IsEmptyGrid() || doc->bReadOnly || doc->RefuseDamagedGrid()) {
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
        AlignmentDialog dialog(this);
        dialog.nHorizontal = align.first;
        dialog.nVertical = align.second;
        // The dialog starts with an axis marked for setting only where the selection agrees on it,
        // so a mixed axis is not overwritten unless the user asks.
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
            return;
        }
    } else if (code <= 7) {
        // A uniform match ends here without an undo step. A selection mixed between 0 and 2 still
        // goes on when code 0 is chosen, even if its first value is 0.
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
    // The old lists must be taken before the alignment is set, as the undo record is built from
    // them. The span lists are kept too, because the alignment step can concern the spans along
    // with the alignments.
    const QList<IntPair> oldAlign = g.arrAlign;
    const QList<IntPair> oldStart = g.arrSpanStart;
    const QList<IntPair> oldEnd = g.arrSpanEnd;
    if (doc->SetSelectionAlignment(h, v, setH, setV)) {
        RefreshAllPanes(false);
    }
    CReportUndoRecord record;
    // The undo step is pushed only when a record could be built from the old lists, independently
    // of the repaint above.
    if (doc->BuildCellFormatUndoText(oldAlign, oldStart, oldEnd, record)) {
        doc->PushUndoRecord(record, true, true, true);
    }
    // Reads the selection back, so the fields set early above end up matching what the grid really
    // holds.
    UpdateFormatBar();
}

// Takes a preset index from 0 to 8, or -1 for the dialog. The bounds are checked here because
// PresetSettings indexes its table directly.
void CLxbbView::ApplyTableLines(int preset)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || preset < -1 || preset > 8 || IsEmptyGrid() || doc->bReadOnly || doc->RefuseDamagedGrid()) {
        return;
    }
    LineSettings settings;
    // The present settings serve as the dialog's starting values. If they cannot be obtained,
    // nothing is changed, even for a preset.
    if (!doc->GetLineSettings(settings)) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    // Kept before the change: styles, line colours and cell colours together are what the undo
    // record is built from.
    const QList<IntPair> oldStyles = g.arrLineStyle;
    const QList<IntPair> oldColours = g.arrLineColor;
    const QList<qint32> oldCellColours = g.arrCellColor;
    if (preset == -1) {
        TableLineDialog dialog(settings, this);
        if (dialog.DoModal() != fw::IDOK) {
            return;
        }
        settings = dialog.GetResult();
    } else {
        // A preset replaces the settings as a whole; nothing read from the selection is carried
        // over.
        settings = PresetSettings(preset);
    }
    doc->ApplyLines(settings);
    RefreshAllPanes(false);
    CReportUndoRecord record;
    if (doc->BuildLineUndoText(oldStyles, oldColours, oldCellColours, record)) {
        doc->PushUndoRecord(record, true, true, true);
    }
}

void CLxbbView::SetStatusPaneText(int pane, const QString& text)
{
    if (IsEmptyGrid()) {
        return;
    }
    if (CLxbbChildFrm* frame = Frame()) {
        frame->SetPaneText(pane, text);
    }
}

void CLxbbView::ShowCurrentCellStatus()
{
    const CLxbbData& g = Grid();
    // Rows count from 0 in the grid and from 1 on screen, so row 0 is shown as 1.
    SetStatusPaneText(2, QStringLiteral("%1栏,%2行").arg(ColumnIndexToLetters(g.nCurCol)).arg(g.nCurRow + 1));
}

void CLxbbView::ShowResizeStatus(int phase, bool rowLine, int index, int mousePos)
{
    if (phase == 2) {
        // An empty text clears the measurement when the drag ends.
        SetStatusPaneText(0, QString());
        return;
    }
    const CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = Grid();
    if (doc == nullptr) {
        return;
    }
    const double factor = rowLine ? doc->dScreenFactorY : doc->dScreenFactorX;
    // Pixels per millimetre at the report's scale.
    const double perMm = g.nScrFact * (factor > 0 ? factor : kScreenFactor) * 0.01 * 10;
    // Only one edge of the cell is used, the left for a column and the top for a row, so the other
    // index can simply be 0.
    const PixRect cell = GetCellRect(rowLine ? 0 : index, rowLine ? index : 0);
    const double mm = (mousePos - (rowLine ? cell.top : cell.left)) / perMm;
    if (rowLine) {
        SetStatusPaneText(0, QStringLiteral("%1 行高：%2毫米").arg(index + 1).arg(mm, 0, 'f', 1));
    } else {
        SetStatusPaneText(0, QStringLiteral("%1 栏宽：%2毫米").arg(ColumnIndexToLetters(index)).arg(mm, 0, 'f', 1));
    }
}

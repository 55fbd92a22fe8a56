/*
 * Ties one report to its window title, its menu commands and its place of storage, which is either
 * the year database or a .QRL file as bInDatabase says. Edits are made in bbData, while bbStored
 * keeps the state last opened or saved, for a database save to compare with. The change counters
 * and the list of shape changes decide whether there is something to save. Saving runs from
 * SaveModified or the save command through DoFileSave, which picks the target, to SaveWithDialog,
 * which writes, takes a new stored copy on success and puts the document's identity back on
 * failure.
 */
#include "report/CLxbbDoc.h"

#include "core/DatabaseAccess.h"
#include "core/FileToolText.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDataDatabase.h"
#include "report/ReportSaveDialog.h"
#include "resources/ReportDocIds.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QFileInfo>


CLxbbDoc::CLxbbDoc()
{
    // The handler tests bReadOnly itself, so the command does nothing on a read-only report even
    // if it arrives while the menu item is disabled.
    MapCommand(ID_REPORT_PASSWORDS, [this] {
        if (!bReadOnly) {
            SetPasswords();
        }
    });
    MapUpdate(ID_REPORT_PASSWORDS, [this](fw::CmdUI& ui) { ui.Enable(!bReadOnly && bbData.nRowNum > 0 && bbData.nColNum > 0); });
    // Saving (the framework's handler runs DoFileSave) needs cells and a writable report.
    MapUpdate(fw::ID_FILE_SAVE, [this](fw::CmdUI& ui) { ui.Enable(!bReadOnly && bbData.nRowNum > 0 && bbData.nColNum > 0); });
    // The edit state is passed as the layer whose text fills cells that show nothing.
    MapCommand(fw::ID_FILE_SAVE_AS, [this] { ShowUserMessage(bbData.Export(nEditState)); });
    MapUpdate(fw::ID_FILE_SAVE_AS, [this](fw::CmdUI& ui) {
        ui.Enable(bbData.nRowNum > 0 && bbData.nColNum > 0 && m_module && m_module->MayExportDocuments());
    });
    // The storage kind can change at any time: the next save goes to the
    // other kind, and the title follows it.
    const auto storeIn = [this](int inDatabase) {
        // Set before SetPathName, which reads it to choose between the database title and the file
        // title; the empty path is ignored there.
        bInDatabase = inDatabase;
        SetPathName(QString());
    };
    MapCommand(ID_SAVE_FORMAT_FILE, [storeIn] { storeIn(0); });
    MapUpdate(ID_SAVE_FORMAT_FILE, [this](fw::CmdUI& ui) { ui.SetCheck(bInDatabase == 0 ? 1 : 0); });
    MapCommand(ID_SAVE_FORMAT_DATABASE, [storeIn] { storeIn(1); });
    MapUpdate(ID_SAVE_FORMAT_DATABASE, [this](fw::CmdUI& ui) { ui.SetCheck(bInDatabase == 1 ? 1 : 0); });
}

CLxbbDoc::~CLxbbDoc() = default;

// A database set on the document itself goes before the module's year database. The result is null
// when there is neither, and callers test for that.
CDaoDatabase* CLxbbDoc::Database() const
{
    if (m_db != nullptr) {
        return m_db;
    }
    return m_module ? m_module->YearDatabase() : nullptr;
}

void CLxbbDoc::SetTitle(const QString& title)
{
    QString shown = title;
    // Lengths are GBK bytes, two for a Chinese character. Sixteen of them (32 bytes) are cut to
    // fourteen plus "..."; fifteen (30 bytes) stay whole. After one ASCII letter the cut at 28
    // falls inside a character, whose left-over half is dropped.
    if (GbkLength(shown) > 30) {
        shown = DropBrokenDbcsTail(GbkLeft(shown, 28)) + QStringLiteral("...");
    }
    fw::Document::SetTitle(shown);
}

// Number 12, name A and a sub-table stored as 1 and 2 with a backslash between them give
// "(12)A/1/2"; without a sub-table the label ends after the name.
QString CLxbbDoc::YearReportLabel(int number, const QString& name, const QString& subNo)
{
    QString label = QStringLiteral("(%1)%2").arg(number).arg(name);
    if (!subNo.isEmpty()) {
        label += QLatin1Char('/') + ShownSubTableNumber(subNo);
    }
    return label;
}

QString CLxbbDoc::ShownSubTableNumber(const QString& subNo)
{
    // Stored with "\" between its parts; shown with the one separator the
    // user reads in paths.
    return QString(subNo).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString CLxbbDoc::ReportLabel() const
{
    if (bInDatabase) {
        return YearReportLabel(nNo, bbData.sNa, bSubTable ? sSubNo : QString());
    }
    return bSubTable && !sSubFileName.isEmpty() ? sSubFileName : sFileName;
}

// The path passed in is ignored: the title follows from the storage kind, the number and the file
// names. Callers therefore set those first and then call this with an empty string to refresh the
// title.
void CLxbbDoc::SetPathName(const QString& path)
{
    Q_UNUSED(path);
    if (bInDatabase) {
        const QString title = nNo < 0 ? QStringLiteral("新报表") : ReportLabel();
        fw::Document::SetPathName(title);
        SetTitle(title);
        return;
    }
    const QString file = sFileName.isEmpty() ? QStringLiteral("新报表文件") : ReportLabel();
    fw::Document::SetPathName(file);
    // Sends the title through this class's SetTitle, so that long file names are shortened too.
    SetTitle(GetTitle());
}

bool CLxbbDoc::IsModified() const
{
    // An empty or read-only report cannot be saved, so it never counts as modified and closing it
    // asks nothing.
    if (bbData.nRowNum <= 0 || bbData.nColNum <= 0 || bReadOnly) {
        return false;
    }
    // A report without a number or file name counts as modified even before the first edit.
    if ((bInDatabase ? nNo < 0 : sFileName.isEmpty()) || !arrShapeChange.isEmpty()) {
        return true;
    }
    for (int count : arrChangeCount) {
        if (count != 0) {
            return true;
        }
    }
    return false;
}

// An empty result means there is nothing to ask. The cases go from strongest to weakest: a new
// report, then changed rows or columns, then plain edits, so a report with both kinds of change
// gets the message about its shape.
QString CLxbbDoc::SavePrompt() const
{
    if (!IsModified()) {
        return {};
    }
    const bool shapes = !arrShapeChange.isEmpty();
    if (bInDatabase) {
        if (nNo < 0) {
            return QStringLiteral("新建报表存盘吗？");
        }
        const QString label = ReportLabel();
        return shapes ? QStringLiteral("当前报表：\n\n  %1\n\n    的行栏数已被改变，存盘吗？").arg(label)
                      : QStringLiteral("当前报表：\n\n  %1\n\n    已被改变，存盘吗？").arg(label);
    }
    if (sFileName.isEmpty()) {
        return QStringLiteral("新建报表存盘吗？");
    }
    if (shapes) {
        return QStringLiteral("当前报表：\n\n  %1\n\n    的行栏数已被改变，存盘吗？").arg(sFileName);
    }
    if (bSubTable) {
        return QStringLiteral("当前报表：\n\n  %1\n  %2\n\n    已被改变，存盘吗？").arg(sFileName, sSubFileName);
    }
    return QStringLiteral("当前报表：\n\n  %1\n\n    已被改变，存盘吗？").arg(sFileName);
}

// True means the caller may go on and drop the document. Answering no gives true without saving;
// answering yes gives the result of the save, so a failed or cancelled save keeps the report open.
bool CLxbbDoc::SaveModified()
{
    const QString prompt = SavePrompt();
    if (prompt.isEmpty()) {
        return true;
    }
    switch (fw::AfxMessageBox(prompt, fw::MB_YESNOCANCEL)) {
    case fw::IDCANCEL:
        return false;
    case fw::IDYES:
        return DoFileSave();
    default:
        return true;
    }
}

void CLxbbDoc::OnCloseDocument()
{
    fw::Document::OnCloseDocument();
    RestoreMainFrameBarsAfterLastDocument();
}

void CLxbbDoc::ClearChangeState()
{
    // fill(0) clears the counters but keeps their number. The list of shape changes is not touched
    // here.
    arrChangeCount.fill(0);
    bSelBold = bSelItalic = bSelUnderline = 0;
    nSelHAlign = nSelVAlign = 0;
}

void CLxbbDoc::ResetForNew()
{
    nEditState = 0;
    bSubTable = 0;
    // Cleared before the defaults are loaded, so that no variable of the previous report remains
    // among them.
    bbData.varSet.Clear();
    bbData.varSet.nSoft = 3;
    bbData.varSet.nNo = nNo;
    bbData.varSet.LoadDefaults(m_module ? m_module->Modules() : nullptr);
    ClearChangeState();
}

// Call this only once the report matches its stored form: a later database save compares bbData
// with this copy, and a copy taken too early would hide changes not yet saved. The variables are
// assigned separately so that they are part of it.
void CLxbbDoc::CopyToStored()
{
    bbStored = bbData;
    bbStored.varSet = bbData.varSet;
}

bool CLxbbDoc::OnNewDocument()
{
    if (!fw::Document::OnNewDocument()) {
        return false;
    }
    sFileName.clear();
    sSubFileName.clear();
    ResetForNew();
    CopyToStored();
    return true;
}

bool CLxbbDoc::OnOpenDocument(const QString& path)
{
    if (!ReadReport(path)) {
        return false;
    }
    // Copied after the read succeeds, so a failed open leaves the previous stored copy in place.
    CopyToStored();
    return true;
}

bool CLxbbDoc::DoFileSave()
{
    if (bInDatabase) {
        // A report that is new, or whose master was deleted meanwhile, is
        // given a number first.
        CDaoDatabase* db = Database();
        try {
            // The conditions are tested in this order so that HasReport is not asked about a
            // negative number or through a null database. Passing -1 makes SaveWithDialog ask for
            // a number.
            const bool stored = nNo >= 0 && db != nullptr && CLxbbDataDatabase::HasReport(nNo, db);
            return SaveWithDialog(QString(), stored ? nNo : -1, 1);
        } catch (const CDaoException& e) {
            // A year file without the report tables, or one that cannot be read.
            fw::AfxMessageBox(QStringLiteral("报表%1存盘失败，年度文件中的报表未被改变：\n%2").arg(ReportLabel(), e.GetErrorMessage()),
                              fw::MB_ICONSTOP);
            return false;
        }
    }
    if (!bSubTable) {
        const QFileInfo file(sFileName);
        // A master with no file name, or whose file is gone or write-protected, goes to the file
        // dialog, which the empty path asks for. A sub-table skips this test.
        if (sFileName.isEmpty() || !file.exists() || !file.isWritable()) {
            return SaveWithDialog(QString(), -1, 1);
        }
    }
    return SaveWithDialog(sFileName, -1, 1);
}

// Cancelling changes nothing. On OK the name, the number and, for a sub-table, its sub-number are
// overwritten at once, before anything is saved, so the caller must keep the old values to restore
// them if the save fails.
bool CLxbbDoc::AskReportNumber(int& replaces)
{
    ReportSaveDialog dialog(bSubTable ? 1 : 0, -1, QString(), Database());
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    replaces = dialog.Replaces();
    bbData.sNa = dialog.masterEntry.sNa;
    nNo = dialog.masterEntry.nNo;
    if (bSubTable) {
        sSubNo = dialog.subEntry.sSubNo;
    }
    // The stored copy belongs to the report's earlier identity and says nothing about what is
    // under the new number.
    bCompareStored = 0;
    return true;
}

QString CLxbbDoc::AskReportFile() const
{
    fw::FileDialogRequest request;
    request.open = false;
    request.filter = QStringLiteral("Quorel报表文件(*.QRL)|*.QRL||");
    request.defaultExt = QStringLiteral("QRL");
    request.flags = fw::OFN_OVERWRITEPROMPT | fw::OFN_PATHMUSTEXIST | fw::OFN_HIDEREADONLY;
    // An empty string means the operator cancelled; the question about overwriting is part of the
    // dialog.
    return fw::FileDialog(request) ? request.fileName : QString();
}

namespace {

// The report tree lists what the year file holds; a report saved there shows
// at once, not only after the next refresh.
void ShowInReportTree(CBbDataType* reports)
{
    if (reports) {
        reports->RefreshModuleWindow();
    }
}

} // namespace

// A negative number asks for a new one in database mode, and an empty path asks for a file in file
// mode. False covers a read-only report, a cancelled dialog and a failed save alike.
bool CLxbbDoc::SaveWithDialog(const QString& path, int number, int flag)
{
    Q_UNUSED(flag);
    if (bReadOnly) {
        return false;
    }
    if (bInDatabase) {
        CDaoDatabase* db = Database();
        if (db == nullptr) {
            return false;
        }
        // Refused before a number is asked for: the file could not give it back.
        UserMessage refused;
        if (!CLxbbDataDatabase::Storable(bbData, &refused)) {
            ShowDatabaseSaveFailure(refused.text);
            return false;
        }
        // What the save dialog changes comes back when the save fails.
        const int oldNo = nNo;
        const QString oldSubNo = sSubNo;
        const QString oldName = bbData.sNa;
        const int oldCompare = bCompareStored;
        // Set before the number dialog, which switches it off again when a new number is given.
        bCompareStored = 1;
        // A report given its number here is new: it takes no stored
        // report's number but the one the operator agreed to replace.
        const bool numbered = number < 0;
        int replaces = -1;
        if (numbered) {
            if (!AskReportNumber(replaces)) {
                // The cancelled dialog left the name and numbers alone, so the comparison flag is
                // the one thing to put back.
                bCompareStored = oldCompare;
                return false;
            }
        } else if (!arrShapeChange.isEmpty()) {
            nNo = number;
            // A stored report with inserted or removed rows or columns takes its own route. One
            // that is being numbered does not come here: it is written whole, as a new report.
            const bool saved = SaveWithShapeChanges();
            if (saved) {
                CopyToStored();
                ShowInReportTree(m_module);
            } else {
                nNo = oldNo;
            }
            bCompareStored = 1;
            return saved;
        } else {
            nNo = number;
        }
        // Captures by reference and serves both failures below, the refusal and the exception, so
        // that the document again carries the identity it had before the dialog.
        const auto giveBack = [&] {
            nNo = oldNo;
            sSubNo = oldSubNo;
            bbData.sNa = oldName;
            bCompareStored = oldCompare;
        };
        try {
            WaitPopup wait;
            wait.Show();
            const QString sub = bSubTable ? sSubNo : QString();
            UserMessage refused;
            // A newly numbered report is written in full and may replace just the report agreed to
            // in the dialog. An existing one is saved against bbStored.
            if (numbered ? !CLxbbDataDatabase::SaveNewToDatabase(bbData, nNo, sub, replaces, db, &refused)
                         : !bbData.SaveToDatabase(bbStored, bCompareStored != 0, nNo, sub, db, &refused)) {
                // Hidden by hand because the message appears while the popup still exists. In the
                // exception case the popup is already destroyed when the handler runs.
                wait.Hide();
                ShowUserMessage(refused);
                giveBack();
                return false;
            }
        } catch (const CDaoException& e) {
            const QString error = e.GetErrorMessage();
            ShowDatabaseSaveFailure(error);
            giveBack();
            return false;
        }
        // Clears the change marks and renews the title, which may now show a new number. This and
        // the new stored copy wait until the save has succeeded; done sooner, a failure would
        // leave edits that no longer count as changes.
        AfterDatabaseSave();
        CopyToStored();
        bCompareStored = 1;
        ShowInReportTree(m_module);
        return true;
    }
    // Shape changes are handled apart only when the target file is known; with an empty path the
    // dialog below comes first.
    if (!path.isEmpty() && !arrShapeChange.isEmpty()) {
        const bool saved = SaveWithShapeChanges();
        if (saved) {
            CopyToStored();
            bCompareStored = 1;
        }
        return saved;
    }
    // Saved through the file dialog, the report becomes the master of that
    // file; a failed write gives the document back as it was.
    const QString oldFile = sFileName;
    const int oldState = nEditState;
    const int oldSubTable = bSubTable;
    if (path.isEmpty()) {
        const QString target = AskReportFile();
        if (target.isEmpty()) {
            return false;
        }
        // Changed before SaveFiles runs, as it is given no path of its own. The old values are
        // kept above for the case that the write fails.
        sFileName = target;
        nEditState = 0;
        bSubTable = 0;
    }
    if (!SaveFiles(true)) {
        sFileName = oldFile;
        nEditState = oldState;
        bSubTable = oldSubTable;
        return false;
    }
    CopyToStored();
    bCompareStored = 1;
    return true;
}

void CLxbbDoc::AfterDatabaseSave()
{
    arrChangeCount.fill(0);
    arrShapeChange.clear();
    SetPathName(QString());
}

// Gathers what belongs to one cell from arrays indexed by cell and by grid point. An index outside
// an array gives a default, white for the colour, so no range check is needed first.
CellAttributes CLxbbDoc::GetCellAttributes(int col, int row) const
{
    CellAttributes a;
    const CLxbbData& g = bbData;
    const int cell = g.CellIndex(col, row);
    a.colour = g.arrCellColor.value(cell, 0xFFFFFF);
    a.align = g.arrAlign.value(cell);
    a.spanStart = g.arrSpanStart.value(cell);
    a.spanEnd = g.arrSpanEnd.value(cell);
    // The lines are ordered left, top, right, bottom. A cell owns its left and top line; the right
    // one is the left line of the next point, the bottom one the top line of the point below. For
    // column 2, row 1 these are the points (2,1), (3,1) and (2,2).
    const int topLeft = g.PointIndex(col, row);
    const int right = g.PointIndex(col + 1, row);
    const int below = g.PointIndex(col, row + 1);
    a.lineStyle = {g.arrLineStyle.value(topLeft).first, g.arrLineStyle.value(topLeft).second,
                   g.arrLineStyle.value(right).first, g.arrLineStyle.value(below).second};
    a.lineColour = {g.arrLineColor.value(topLeft).first, g.arrLineColor.value(topLeft).second,
                    g.arrLineColor.value(right).first, g.arrLineColor.value(below).second};
    return a;
}

// Export of a form view to a text file or a workbook, and import of rows
// from a text file: the view's side of the file exporters and the importer.
#include "forms/CThirdView.h"

#include "core/DbTransaction.h"
#include "core/InputValidation.h"
#include "core/ParamRec.h"
#include "forms/CForthView.h"
#include "forms/CLxDoc.h"
#include "forms/FormExportSource.h"
#include "forms/FormTextExport.h"
#include "forms/FormTextImport.h"
#include "forms/FormWorkbookExport.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "shell/CLxLog.h"
#include "ui/AskExportFile.h"
#include "ui/PrintDC.h"
#include "ui/WaitPopup.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <memory>

namespace {

// Names the body area in the view's cell calls; the import reads, checks and writes cells in no
// other area.
const QString kText = QStringLiteral("TEXT");

// SysCsTab row of the year file that keeps the folder of the last import.
constexpr int kImportFolderCode = 9139;

// The form as the view shows it, read from its document row by row.
class ViewExportSource : public FormExportSource {
public:
    // Keeps references only, so the source must not outlive the view or the document. Nothing is
    // copied up front: each answer is read from them when an exporter asks for it.
    ViewExportSource(CThirdView& view, CLxDoc& doc)
        : m_view(view)
        , m_doc(doc)
    {
    }

    QString Title() const override { return m_view.definition.sFna; }
    int HeadRowCount() const override { return m_view.nHeadRows; }
    int FormHeadRowCount() const override { return m_view.nFormHeadRows; }
    int TextRowCount() const override { return m_doc.GetRowCount(); }
    int FormFootRowCount() const override { return m_view.nFormFootRows; }
    int FootRowCount() const override { return m_view.nFootRows; }

    // Two indexes are in play: i is the position among the shown columns, c the entry of the
    // column lists it maps to. Only the width is stored by position. With m_shownMap {0, 3, 1} the
    // second exported column takes type, alignment, decimals and sum mode from entry 3 but its
    // width from entry 1. value() yields a default where a list is too short.
    QList<FormExportColumn> Columns() const override
    {
        QList<FormExportColumn> columns;
        for (int i = 0; i < m_doc.m_shownMap.size(); ++i) {
            const int c = m_doc.m_shownMap[i];
            FormExportColumn column;
            column.sType = m_doc.m_types.value(c);
            column.sAlign = m_doc.m_alignments.value(c);
            column.nWidth = m_doc.m_shownWidths.value(i);
            column.nMinDecimals = m_doc.m_leastDecimals.value(c);
            column.nMaxDecimals = m_doc.m_mostDecimals.value(c);
            column.nSumMode = m_doc.m_sumModes.value(c);
            columns.append(column);
        }
        return columns;
    }

    // Cells past the first m_nShown are cut off, and a row number outside the document gives an
    // empty list.
    void RowTexts(int row, QStringList& texts) const override
    {
        texts = m_doc.m_rows.value(row).mid(0, m_doc.m_nShown);
    }

    // Starts from the stored texts and replaces just the cells for which the view reports another
    // text, so an exported code column can read as it does on screen.
    void ShownRowTexts(int row, QStringList& texts) const override
    {
        RowTexts(row, texts);
        QString shown;
        for (int col = 0; col < texts.size(); ++col) {
            if (m_view.ShownCellText(row, col, shown)) {
                texts[col] = shown;
            }
        }
    }

    QList<FormHeaderBlock> HeaderBlocks() const override { return m_view.definition.m_headerBlocks; }

    // Works on copies, so filling in the texts leaves the notes of the view's definition as they
    // were.
    QList<FormNote> Notes() const override
    {
        // Fixed fields are filled as on screen: page numbers stay blank.
        QImage image(1, 1, QImage::Format_RGB32);
        // A one-pixel image gives the field resolver a device that is not printing; nothing of it
        // reaches the exported file.
        PrintDC dc(&image, false);
        QList<FormNote> notes;
        for (const FormNote& stored : m_view.definition.m_notes) {
            FormNote note = stored;
            if (note.bIsSystem) {
                int row = 0, cell = 0, tail = 0;
                note.sWords.clear();
                // The text is taken only if the document finds the name in the same area and row
                // as this note. Otherwise the words stay empty, having been cleared above, rather
                // than showing another field's text.
                if (m_doc.FindNote(note.sNote, row, cell, tail) && tail == note.bIsTail && row == note.nRow) {
                    const QList<QStringList>& rows = tail ? m_doc.m_tailRows : m_doc.m_headRows;
                    note.sWords = rows.value(row).value(cell);
                }
            } else {
                m_view.ResolveNoteField(dc, note);
                m_view.FillNoteText(note);
            }
            notes.append(note);
        }
        return notes;
    }

    LOGFONT TitleFont() const override { return m_view.printSettings.m_fonts[size_t(CPrintSettings::Topic)]; }
    LOGFONT BodyFont() const override { return m_view.printSettings.m_fonts[size_t(CPrintSettings::Text)]; }
    LOGFONT FootFont() const override { return m_view.printSettings.m_fonts[size_t(CPrintSettings::Tail)]; }
    int TotalLabelColumn() const override { return m_doc.GetTotalLabelColumn(); }

    // Returns false and leaves totals alone when the view is not a CForthView. Otherwise totals
    // gets one zero per shown column, and the view adds each document row to it in turn.
    bool ComputeTotals(QList<double>& totals) const override
    {
        // A module view adds its rows as its own totals row does.
        auto* forth = qobject_cast<CForthView*>(&m_view);
        if (!forth) {
            return false;
        }
        totals = QList<double>(m_doc.m_nShown, 0.0);
        for (int row = 0; row < m_doc.GetRowCount(); ++row) {
            forth->AccumulateRowTotals(row, totals);
        }
        return true;
    }

private:
    CThirdView& m_view;
    CLxDoc& m_doc;
};

// Imported cells go through the view's cell operations and type checks.
class ViewImportTarget : public FormImportTarget {
public:
    explicit ViewImportTarget(CThirdView& view)
        : m_view(view)
    {
    }
    int ColumnCount() const override { return m_view.nColumns; }
    bool CanEditCell(int row, int column) const override { return m_view.CanEditCell(row, column, kText); }
    // Returns false without touching the cell when the value is refused. The type and both limits
    // come from GetCell and are what CellTakes checks against.
    bool SetImportedCell(int row, int column, const QString& value) override
    {
        QString current, type;
        int limit1 = 0, limit2 = 0;
        m_view.GetCell(row, column, kText, current, type, limit1, limit2, false);
        // Cleared for each cell, so LastRefusal speaks of the latest one only. A value holding a
        // null character is turned down before CellTakes runs and therefore leaves no reason text.
        m_refusal.clear();
        if (value.contains(QChar(u'\0'))
            || !m_view.CellTakes(row, column, kText, value, QString(), 0, type, limit1, limit2, &m_refusal)) {
            return false;
        }
        // The text is stored before the change hook runs, so code reacting to the change can
        // already read the new value from the cell.
        m_view.SetCellText(row, column, kText, value);
        m_view.OnCellChanged(value, row, column, kText);
        return true;
    }
    QString LastRefusal() const override { return m_refusal; }

private:
    CThirdView& m_view;
    QString m_refusal;
};

} // namespace

// The title serves three times: as the file name first proposed, in the log entry and in the
// closing message. Cancelling the file dialog ends the command with nothing written or logged.
void CThirdView::OnExportFile()
{
    auto* doc = qobject_cast<CLxDoc*>(GetDocument());
    if (!doc) {
        return;
    }
    const QString title = definition.sFna.isEmpty() ? doc->GetTitle() : definition.sFna;
    QString path = title;
    int type = kExportText;
    int writer = kExportText;
    if (!AskExportFile(path, type, writer, {kExportText, kExportSpreadsheet})) {
        return;
    }
    std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    const ViewExportSource source(*this, *doc);
    bool written = false;
    QString error;
    if (type == kExportSpreadsheet) {
        FormWorkbookExport workbook(source);
        written = workbook.Write(path);
        error = workbook.LastError();
    } else {
        FormTextExport text(source);
        written = text.Write(path);
        error = text.LastError();
    }
    // The wait popup is taken down before either message box opens, so it does not stay on screen
    // while the user answers.
    wait.reset();
    if (!written) {
        fw::AfxMessageBox(QStringLiteral("“%1”导出失败：%2").arg(path, error), fw::MB_ICONERROR);
        return;
    }
    WriteLog(29, QStringLiteral("“%1”导出：“%2”").arg(title, path));
    fw::AfxMessageBox(QStringLiteral("“%1”已导出到文件“%2”。").arg(title, path), fw::MB_ICONINFORMATION);
}

// New rows go in at the cursor's row, then the file's cells are put through the view's own checks.
// The cursor, the scroll sizes and the report follow once the rows are in place.
void CThirdView::OnImportText()
{
    if (!bEditable) {
        return;
    }
    fw::FileDialogRequest request;
    request.open = true;
    request.filter = QStringLiteral("文本文档(*.TXT)|*.TXT||");
    request.defaultExt = QStringLiteral("TXT");
    if (pDatabase) {
        ParamRec store;
        ParamRec last;
        try {
            // The remembered folder is offered only while it still exists. A database error is
            // reported, yet the file dialog opens all the same, without a starting folder.
            if (store.Load(kImportFolderCode, 1, last, pDatabase) == 1 && QDir(last.CsVal.trimmed()).exists()) {
                request.initialDir = last.CsVal.trimmed();
            }
        } catch (const CDaoException& e) {
            fw::ReportException(e);
        }
    }
    if (!fw::FileDialog(request)) {
        return;
    }
    const QString path = request.fileName;
    if (pDatabase) {
        ParamRec store;
        ParamRec row;
        row.Set(kImportFolderCode, 1, QString(), QFileInfo(path).absolutePath());
        try {
            // The old folder row is deleted and the new one inserted in one transaction, and
            // Commit is reached only when both succeeded. This happens before the file is read, so
            // the folder is remembered even if the import then stops.
            DbTransaction transaction(pDatabase);
            store.Delete(kImportFolderCode, 1, pDatabase);
            store.Insert(row, pDatabase);
            transaction.Commit();
        } catch (const CDaoException& e) {
            fw::ReportException(e);
        }
    }

    FormTextImport import;
    // CanAppendRows is asked only once the file has been read, and nothing in the form has changed
    // up to here.
    if (!import.Read(path) || !CanAppendRows()) {
        return;
    }
    const int n = import.RowCount();
    // The inner max keeps the upper limit at 0 for a form without rows, since clamp needs a limit
    // not below 0.
    const int first = std::clamp(Cursor().nCurRow(), 0, std::max(nTextRows - 1, 0));
    FormImportReport report;
    if (n > 0) {
        // The count from before the insertion is kept because InsertRows takes the old last row.
        // With 10 rows, the cursor on row 3 and 4 rows in the file, the call is InsertRows(3, 9,
        // 4), nTextRows becomes 14 and the import writes from row 3.
        const int oldRows = nTextRows;
        ResizeRows(n);
        InsertRows(first, oldRows - 1, n);
        nTextRows += n;
        ViewImportTarget target(*this);
        report = import.Apply(target, first);
    }
    // Goes to the row after the imported ones, row 7 in a form of 14 when 4 rows went in at row 3.
    // If 4 rows came into an empty form, row 4 does not exist and the clamp gives row 3.
    Cursor().GoTo(std::clamp(first + n, 0, std::max(nTextRows - 1, 0)), 0, kText, 0);
    LoadCurrentCell();
    UpdateScrollSizes(false);
    EnsureCurrentCellVisible();
    UpdateScrollSizes(true);
    bModified = 1;
    // What the import has to report comes in one message after the view is up to date; an empty
    // text shows none.
    const QString problems = FormTextImport::ReportText(report);
    if (!problems.isEmpty()) {
        fw::AfxMessageBox(problems, fw::MB_ICONINFORMATION);
    }
}

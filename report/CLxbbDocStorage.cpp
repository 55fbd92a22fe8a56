// Opening a report from the year file or from report files, and saving it
// back, with the stored sub-tables following the master's new shape.
#include "report/CLxbbDoc.h"

#include "core/CFileTool.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/FileHelpers.h"
#include "core/DbTransaction.h"
#include "core/RecordRows.h"
#include "core/SortOrder.h"
#include "core/TextHelpers.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWholeUnit.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDocTemplate.h"
#include "report/CellText.h"
#include "report/ReportOpenPasswordDialog.h"
#include "report/ReportPasswordDialog.h"
#include "report/ReportTables.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Splits a cell's text into parts numbered from 0; part 3 holds the value that belongs to a
// sub-table.
constexpr QChar kPartSeparator(0x01);

bool HasExtension(const QString& path, const char* extension)
{
    return QFileInfo(path).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// The text with its fourth part (after the third separator) emptied.
QString WithoutSubTablePart(const QString& text)
{
    // Starting at -1 makes the first search begin at index 0. A text with fewer than three
    // separators has no fourth part and is returned as it is.
    qsizetype at = -1;
    for (int i = 0; i < 3; ++i) {
        at = text.indexOf(kPartSeparator, at + 1);
        if (at < 0) {
            return text;
        }
    }
    // Keeps the third separator, so the first three parts stay in their places; everything after
    // it goes, including parts beyond the fourth.
    return text.left(at + 1);
}

} // namespace

// Answers true as soon as one value row of the report exists, whichever sub-table it belongs to;
// without a database the answer is false.
bool HasSubTableValues(int number, CDaoDatabase* db)
{
    if (db == nullptr) {
        return false;
    }
    // The first value found answers; counting them all would walk every sub-table.
    const TableDeclaration& values = ReportTable(kReportSubTableValues);
    const Condition ofReport = ReportRows(number);
    DeclaredRows first(values, db, DeclaredRows::SelectSql(values, ofReport, SortOrder()), ofReport.Params());
    return first.Next();
}

// ---- Opening ------------------------------------------------------------

bool CLxbbDoc::ReadReport(const QString& path)
{
    // The path matters only for report files; a report in the database is found by nNo and sSubNo.
    return bInDatabase ? OpenFromDatabase() : OpenFromFiles(path);
}

bool CLxbbDoc::OpenFromDatabase()
{
    CDaoDatabase* db = Database();
    // Everything is read into a copy, so a failed load or a refused password leaves the open grid
    // as it was. varSet gets an assignment of its own beside the copy, here and when the grid is
    // taken over.
    CLxbbData read(bbData);
    read.varSet = bbData.varSet;
    bool loaded = false;
    try {
        // A null database leaves loaded false and ends in the message that the report does not
        // exist.
        loaded = db != nullptr && read.LoadFromDatabase(nNo, sSubNo, false, db);
    } catch (const CDaoException& e) {
        fw::AfxMessageBox(QStringLiteral("读取报表(%1)失败：%2").arg(nNo).arg(e.GetErrorMessage()), fw::MB_ICONSTOP);
        return false;
    }
    if (!loaded && db != nullptr && CLxbbDataDatabase::HasReport(nNo, db)) {
        // Its head row is there, with counts no grid can take.
        fw::AfxMessageBox(QStringLiteral("报表(%1)的行、栏数超出范围（最多900行、60栏），无法读出！").arg(nNo),
                          fw::MB_ICONSTOP);
        return false;
    }
    if (!loaded) {
        fw::AfxMessageBox(QStringLiteral("报表(%1)%2不存在！")
                              .arg(nNo)
                              .arg(sSubNo.isEmpty() ? QString() : QLatin1Char('/') + ShownSubTableNumber(sSubNo)),
                          fw::MB_ICONSTOP);
        return false;
    }
    bool readOnly = bReadOnly != 0;
    // An empty write password opens the report for writing without a question. When the write
    // password is not given, the user may go on read-only, which then asks for the read password.
    if (!readOnly && !read.sWritePsd.isEmpty()) {
        if (!ReportOpenPasswordDialog::Ask(read.sNa, read.sWritePsd)) {
            if (fw::AfxMessageBox(QStringLiteral("你想以只读方式打开此报表吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION)
                != fw::IDYES) {
                return false;
            }
            readOnly = true;
            if (!ReportOpenPasswordDialog::Ask(read.sNa, read.sReadPsd)) {
                return false;
            }
        }
    } else if (readOnly && !ReportOpenPasswordDialog::Ask(read.sNa, read.sReadPsd)) {
        return false;
    }
    // Reached only after loading and passwords have succeeded. Both ways of opening set edit state
    // 3 for a sub-table and 0 for a master.
    bSubTable = sSubNo.isEmpty() ? 0 : 1;
    nEditState = bSubTable ? 3 : 0;
    bReadOnly = readOnly ? 1 : 0;
    bbData = read;
    bbData.varSet = read.varSet;
    ClearChangeState();
    return true;
}

bool CLxbbDoc::OpenFromFiles(const QString& path)
{
    // QRD names a sub-table file and QRL a master; other extensions are refused before the disk is
    // touched.
    const bool subFile = HasExtension(path, "QRD");
    if (!subFile && !HasExtension(path, "QRL")) {
        fw::AfxMessageBox(path + QStringLiteral("\n\n该文件名无效!"), fw::MB_ICONSTOP);
        return false;
    }
    QString master = path;
    if (subFile) {
        // A sub-table file holds only values, so its master must be found first: the grid, the
        // passwords and the shape come from there.
        master = bbData.m_fileTool.FindDataSetFile(path);
        if (master.isEmpty()) {
            fw::AfxMessageBox(path + QStringLiteral("\n\n无母表文件!"), fw::MB_ICONSTOP);
            return false;
        }
    } else if (!QFileInfo::exists(path)) {
        // A master path that does not exist yet is no error: it starts a new report under that
        // name, and no password is asked.
        sFileName = path;
        sSubFileName.clear();
        ResetForNew();
        return true;
    }

    CLxbbData header;
    UserMessage failure;
    // This first load goes into a separate object and serves the password question, which is thus
    // settled before the grid to be kept is loaded.
    if (!header.LoadFile(master, true, &failure)) {
        ShowUserMessage(failure);
        return false;
    }
    // Unlike the database path, a refused write password ends the opening here, with no offer to
    // go on read-only.
    if (!ReportOpenPasswordDialog::Ask(master, bReadOnly ? header.sReadPsd : header.sWritePsd)) {
        return false;
    }
    CLxbbData read(bbData);
    read.varSet = bbData.varSet;
    if (!read.LoadFile(master, false, &failure)) {
        ShowUserMessage(failure);
        return false;
    }
    // A sub-table file that does not exist is passed over: the master's grid opens alone, and the
    // path is kept as the target for the next save.
    if (subFile && QFileInfo::exists(path)) {
        CLxbbData values;
        if (!values.LoadFile(path, false, &failure)) {
            ShowUserMessage(failure);
            return false;
        }
        if (values.nColNum != read.nColNum || values.nRowNum != read.nRowNum) {
            const QString question = master + QStringLiteral(":%1栏,%2行\n").arg(read.nColNum).arg(read.nRowNum) + path
                                     + QStringLiteral(":%1栏,%2行\n\n").arg(values.nColNum).arg(values.nRowNum)
                                     + QStringLiteral("该表和母表的栏、行数目不相等,打开吗?");
            if (fw::AfxMessageBox(question, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
                return false;
            }
        }
        // Only the area both grids share is filled. With 10 master rows and 8 value rows, the last
        // 2 rows keep the texts the master was loaded with.
        const int rows = std::min(values.nRowNum, read.nRowNum);
        const int cols = std::min(values.nColNum, read.nColNum);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                QString& cell = read.arrCellText[read.CellIndex(c, r)];
                // The value file stores bare values, as SaveFiles writes them, so the whole text
                // goes in as part 3 and the master's other parts stay. value() yields an empty
                // text where the list is short.
                cell = CellText::ReplaceCellPart(cell, values.arrCellText.value(values.CellIndex(c, r)), 3);
            }
        }
    }
    // From here nothing can fail; names, flags and grid are replaced together. sFileName is the
    // master even for a sub-table, and RefuseWhileOthersOpen relies on that when comparing
    // documents.
    sFileName = master;
    sSubFileName = subFile ? path : QString();
    bSubTable = subFile ? 1 : 0;
    nEditState = subFile ? 3 : 0;
    bbData = read;
    bbData.varSet = read.varSet;
    ClearChangeState();
    return true;
}

// ---- Saving -------------------------------------------------------------

bool CLxbbDoc::SaveFiles(bool withMaster)
{
    // A read-only document writes nothing and still reports success, so callers cannot take true
    // as proof that a file was written.
    if (bReadOnly) {
        return true;
    }
    bool written = true;
    UserMessage failure;
    if (bSubTable) {
        CLxbbData values(bbData);
        for (QString& text : values.arrCellText) {
            // Reduces each cell of the copy to its part 3, the counterpart of the merge in
            // OpenFromFiles; the document's own texts stay whole.
            text = GetField(text, 3, kPartSeparator);
        }
        written = values.SaveFile(sSubFileName, &failure);
        if (written) {
            SetPathName(sSubFileName);
        }
    }
    // The master is left alone when the sub-table file failed, and for a sub-table it is written
    // only if the caller asks for it.
    if (written && (!bSubTable || withMaster)) {
        CLxbbData master(bbData);
        master.varSet = bbData.varSet;
        for (QString& text : master.arrCellText) {
            // The open sub-table's values must not end up in the master file, so they are taken
            // out of the copy before it is written.
            text = WithoutSubTablePart(text);
        }
        written = master.SaveFile(sFileName, &failure);
        if (written && !bSubTable) {
            SetPathName(sFileName);
        }
    }
    if (!written) {
        // The writer's message is told; the document still asks to be saved.
        ShowUserMessage(failure);
        return false;
    }
    // Cleared only once all the writes have succeeded. Shape changes left in the list would be
    // applied a second time to sub-tables that already have the new shape.
    arrChangeCount.fill(0);
    arrShapeChange.clear();
    return true;
}

// The text tells the user that the report in the year file is unchanged, so use it only for
// failures that leave the stored rows as they were.
void CLxbbDoc::ShowDatabaseSaveFailure(const QString& error) const
{
    fw::AfxMessageBox(QStringLiteral("报表%1存盘失败，年度文件中的报表未被改变：\n%2").arg(ReportLabel(), error),
                      fw::MB_ICONSTOP);
}

// Reshapes the stored sub-tables in memory first and writes afterwards. Files are written one by
// one, master first; in the database the moves and writes run in a single transaction. False means
// the save did not go through, and a message has not been shown in every such case.
bool CLxbbDoc::SaveWithShapeChanges()
{
    CDaoDatabase* db = bInDatabase ? Database() : nullptr;
    if (bInDatabase && db == nullptr) {
        return false;
    }
    try {
        // Without stored sub-tables the reshaping is skipped and only the document itself is
        // written.
        const bool hasSubTables =
            bInDatabase ? HasSubTableValues(nNo, db) : bbData.m_fileTool.HasReportSubFile(sFileName);
        WaitPopup wait;
        wait.Show();
        QList<ReshapedSubTable> reshaped;
        if (hasSubTables) {
            // Checked before any sub-table is read, because another open document of this report
            // would still hold the grid in its old shape.
            if (RefuseWhileOthersOpen()) {
                return false;
            }
            if (bInDatabase) {
                ReshapeSubTablesInDatabase(reshaped);
            } else {
                const QFileInfo masterFile(sFileName);
                // For a master /data/A.QRL this takes /data/A.QRD beside it, and the next call
                // takes the QRD files in the folder /data/A and below.
                const QString beside =
                    CFileTool::FindWithExtension(masterFile.path(), masterFile.completeBaseName(), QStringLiteral("QRD"));
                if (!beside.isEmpty()) {
                    ReshapeSubTableFile(beside, reshaped);
                }
                ReshapeSubTableFiles(QStringLiteral("*.QRD"), masterFile.path() + QLatin1Char('/') + masterFile.completeBaseName(),
                                     reshaped);
            }
        }
        if (!bInDatabase) {
            // The master first: when it cannot be written no sub-table file
            // has changed and the shape changes stay to be carried next time.
            if (!SaveFiles(true)) {
                return false;
            }
            for (const ReshapedSubTable& sub : reshaped) {
                // A file that cannot be written keeps its old values; its
                // writer's message is shown.
                UserMessage failure;
                if (!sub.grid.SaveFile(sub.key, &failure)) {
                    ShowUserMessage(failure);
                }
            }
            return true;
        }
        RunInTransaction(db, [&] {
            // Undone only whole: the moves rewrite much of the report's rows,
            // and an undo of their own would copy every page they change.
            const CDaoWholeUnit whole(db);
            // The stored cells take the new shape first: the writes then
            // store only what was edited.
            for (const ReshapedSubTable& sub : reshaped) {
                MoveStoredCells(sub.key, db);
                // For a sub-table moved in place the call above has already shifted its values, so
                // only its name remains to be written; the others are stored whole from the
                // reshaped grid.
                if (sub.movedInPlace) {
                    CLxbbDataDatabase::WriteTableName(sub.grid, nNo, sub.key, db);
                } else {
                    CLxbbDataDatabase::WriteSubTable(sub.grid, nNo, sub.key, true, db);
                }
            }
            // An empty sub-table number stands for the master's own cells. The open sub-table
            // follows separately, since ReshapeSubTablesInDatabase leaves it out of the list.
            MoveStoredCells(QString(), db);
            if (!sSubNo.isEmpty()) {
                MoveStoredCells(sSubNo, db);
            }
            // As a save compares with the texts last stored: when only the
            // shape changed them, the move has written them.
            CLxbbDataDatabase::SaveAllToDatabase(bbData, nNo, sSubNo, false, db,
                                                 !(bCompareStored && StoredTextsFollowShapeChanges()));
        });
    } catch (const CDaoException& e) {
        ShowDatabaseSaveFailure(e.GetErrorMessage());
        return false;
    }
    // Runs only after the transaction has ended without an exception.
    AfterDatabaseSave();
    return true;
}

void CLxbbDoc::MoveStoredCells(const QString& subNo, CDaoDatabase* db) const
{
    // As ApplyShapeChanges moves a grid: each change's rows, then its columns.
    for (const ShapeChange& change : arrShapeChange) {
        // A negative sum makes the change a deletion, and only counts with the same sign are
        // carried out: for rows -3 and columns 1 the rows are deleted and the column count is
        // passed over. ReshapeCells sorts the signs alike, and the two must stay in step.
        const int sign = change.nCols + change.nRows < 0 ? -1 : 1;
        if (change.nRows * sign > 0) {
            CLxbbDataDatabase::MoveCells(nNo, subNo, false, change.nRow, change.nRows, db);
        }
        if (change.nCols * sign > 0) {
            CLxbbDataDatabase::MoveCells(nNo, subNo, true, change.nCol, change.nCols, db);
        }
    }
}

// True means the save must stop, and the user has then been shown which reports to close.
bool CLxbbDoc::RefuseWhileOthersOpen() const
{
    fw::DocTemplate* templ = GetDocTemplate();
    if (templ == nullptr) {
        return false;
    }
    QString lines;
    for (fw::Document* each : templ->Documents()) {
        const auto* other = dynamic_cast<const CLxbbDoc*>(each);
        // Reports in the database and in files are never compared with each other, as one kind is
        // known by number and the other by path.
        if (other == nullptr || other == this || other->bInDatabase != bInDatabase) {
            continue;
        }
        if (bInDatabase) {
            // A document numbered -1 matches nothing. Master and sub-tables share nNo, so an open
            // sub-table of the same report is listed too.
            if (other->nNo == -1 || other->nNo != nNo) {
                continue;
            }
            lines += QStringLiteral("\n    ");
            lines += other->ReportLabel();
        } else {
            if (!PathsNameOneFile(other->sFileName, sFileName)) {
                continue;
            }
            lines += QStringLiteral("\n    ");
            lines += other->bSubTable ? other->sSubFileName : other->sFileName;
        }
    }
    if (lines.isEmpty()) {
        return false;
    }
    fw::AfxMessageBox(QStringLiteral("    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n") + lines, fw::MB_ICONSTOP);
    return true;
}

// ---- Reshaping the stored sub-tables ------------------------------------

void CLxbbDoc::ShowReshapeError(const QString& label, int code)
{
    QString text;
    // -3 and -4 come from ReshapeCells, -1 from a sub-table file that could not be loaded; the
    // default covers -5, a final size different from the master's.
    switch (code) {
    case -1: text = QStringLiteral("\n\n无法读出该表的数据！"); break;
    case -3: text = QStringLiteral("\n\n行、栏起始坐标不合理，修改失败！"); break;
    case -4: text = QStringLiteral("\n\n删除区域过大，修改失败！"); break;
    default: text = QStringLiteral("\n\n该表和母表的栏、行数目不相等，修改失败！"); break;
    }
    fw::AfxMessageBox(label + text, fw::MB_ICONSTOP);
}

bool CLxbbDoc::ApplyShapeChanges(const QString& label, CLxbbData& grid) const
{
    CLxbbDocTemplate::ShowActiveStatus(QStringLiteral("处理:") + label);
    int cols = grid.nColNum;
    int rows = grid.nRowNum;
    QStringList texts = grid.arrCellText;
    // ReshapeCells reaches a cell by row times columns plus column, so the list must have exactly
    // that many entries; a short one is filled up with empty texts.
    texts.resize(qsizetype(std::max(cols, 0)) * std::max(rows, 0));
    // Works on local copies, because ReshapeCells may stop halfway with sizes and texts partly
    // changed; the grid is touched only after success.
    const int error = ReshapeCells(cols, rows, &texts);
    if (error != 0) {
        ShowReshapeError(label, error);
        return false;
    }
    grid.nColNum = cols;
    grid.nRowNum = rows;
    grid.arrCellText = std::move(texts);
    return true;
}

// Tells whether the present texts are just the last stored ones carried through the shape changes,
// with no cell edited besides.
bool CLxbbDoc::StoredTextsFollowShapeChanges() const
{
    int cols = bbStored.nColNum;
    int rows = bbStored.nRowNum;
    // The size checks make the cell indexes below valid. The run of ReshapeCells without texts
    // proves that each change fits and that the result has the size of bbData, which the erase and
    // insert calls and the final lookup depend on.
    if (cols < 0 || rows < 0 || bbStored.arrCellText.size() != qsizetype(cols) * rows
        || bbData.arrCellText.size() != qsizetype(bbData.nColNum) * bbData.nRowNum || ReshapeCells(cols, rows, nullptr) != 0) {
        return false;
    }
    // Where each row and column of the grid was before the changes (-1: inserted).
    std::vector<int> rowFrom(size_t(bbStored.nRowNum));
    // The sizes are taken from bbStored again, since ReshapeCells has changed cols and rows.
    std::vector<int> colFrom(size_t(bbStored.nColNum));
    std::iota(rowFrom.begin(), rowFrom.end(), 0);
    std::iota(colFrom.begin(), colFrom.end(), 0);
    // Replays the changes on the index lists: rows 0 1 2 3 with one row inserted at 2 become 0 1
    // -1 2 3, and deleting one row at 0 then leaves 1 -1 2 3.
    for (const ShapeChange& change : arrShapeChange) {
        const bool deletion = change.nCols + change.nRows < 0;
        auto apply = [&](std::vector<int>& from, int at, int count) {
            if (deletion) {
                // count is negative here, so subtracting it gives the end: at 1 with count -2
                // erases entries 1 and 2.
                from.erase(from.begin() + at, from.begin() + at - count);
            } else {
                from.insert(from.begin() + at, size_t(count), -1);
            }
        };
        if (change.nRows * (deletion ? -1 : 1) > 0) {
            apply(rowFrom, change.nRow, change.nRows);
        }
        if (change.nCols * (deletion ? -1 : 1) > 0) {
            apply(colFrom, change.nCol, change.nCols);
        }
    }
    for (int r = 0; r < bbData.nRowNum; ++r) {
        for (int c = 0; c < bbData.nColNum; ++c) {
            const QString& now = bbData.arrCellText.at(bbData.CellIndex(c, r));
            const int r0 = rowFrom[size_t(r)];
            const int c0 = colFrom[size_t(c)];
            // A cell in an inserted row or column must still be empty; any other must equal the
            // stored text at its old place.
            if (r0 < 0 || c0 < 0 ? !now.isEmpty() : now != bbStored.arrCellText.at(bbStored.CellIndex(c0, r0))) {
                return false;
            }
        }
    }
    return true;
}

// Applies the recorded changes in order, each position counted in the grid the earlier ones left.
// With texts null it only checks and computes the new size. Returns 0 or a negative code; after an
// error cols, rows and texts may be half changed, so callers pass copies.
int CLxbbDoc::ReshapeCells(int& cols, int& rows, QStringList* texts) const
{
    int error = 0;
    for (const ShapeChange& change : arrShapeChange) {
        int nCols = change.nCols;
        int nRows = change.nRows;
        if (change.nCol < 0 || change.nRow < 0) {
            error = -3;
            break;
        }
        // The sign of the sum decides for the whole change. After the flip below, counts to be
        // carried out are positive, and one of the opposite sign is skipped by the > 0 tests.
        const bool deletion = nCols + nRows < 0;
        if (deletion) {
            nCols = -nCols;
            nRows = -nRows;
        }
        // A start equal to the size is allowed, as it appends an inserted row or column behind the
        // last one.
        if (change.nCol > cols || change.nRow > rows) {
            error = -3;
            break;
        }
        if (deletion) {
            // At the far corner there is neither a row nor a column left to delete.
            if (change.nCol == cols && change.nRow == rows) {
                error = -3;
                break;
            }
            // Deleting 3 rows from row 8 of 10 would reach 11 and is refused with -4 instead of
            // being cut short.
            if (change.nCol + nCols > cols || change.nRow + nRows > rows) {
                error = -4;
                break;
            }
        }
        if (nRows > 0) {
            if (texts) {
                // Rows lie one after another in the list, so whole rows are one block: 2 rows at
                // row 3 of a grid with 5 columns are 10 entries from index 15.
                const qsizetype at = qsizetype(cols) * change.nRow;
                const qsizetype count = qsizetype(nRows) * cols;
                if (deletion) {
                    texts->remove(at, count);
                } else {
                    texts->insert(at, count, QString());
                }
            }
            // Must be updated before the column step, which walks the texts with the new number of
            // rows.
            rows = deletion ? rows - nRows : rows + nRows;
        }
        if (nCols > 0) {
            // The old list is still laid out with the old column count, so its row starts need
            // oldCols while the new list is sized by cols.
            const int oldCols = cols;
            cols = deletion ? cols - nCols : cols + nCols;
            if (texts) {
                // Row by row into a new list: one pass, however many rows.
                QStringList next;
                next.reserve(qsizetype(cols) * rows);
                for (int r = 0; r < rows; ++r) {
                    const qsizetype row = qsizetype(r) * oldCols;
                    for (int c = 0; c < change.nCol; ++c) {
                        next.append(std::move((*texts)[row + c]));
                    }
                    if (deletion) {
                        // Starts behind the deleted columns; their texts are simply not carried
                        // over.
                        for (int c = change.nCol + nCols; c < oldCols; ++c) {
                            next.append(std::move((*texts)[row + c]));
                        }
                    } else {
                        for (int c = 0; c < nCols; ++c) {
                            next.append(QString());
                        }
                        for (int c = change.nCol; c < oldCols; ++c) {
                            next.append(std::move((*texts)[row + c]));
                        }
                    }
                }
                *texts = std::move(next);
            }
        }
    }
    // A sub-table that did not match the master before the changes shows up here: 9 rows against
    // the master's 10, after one inserted row, give 10 against 11.
    if (error == 0 && (cols != bbData.nColNum || rows != bbData.nRowNum)) {
        error = -5;
    }
    return error;
}

// Adds the file's reshaped grid to the list and writes nothing. A file that cannot be read or
// reshaped is reported and left out, and the remaining files are still handled.
void CLxbbDoc::ReshapeSubTableFile(const QString& path, QList<ReshapedSubTable>& reshaped) const
{
    // The open sub-table is written from the document itself.
    if (bSubTable && PathsNameOneFile(path, sSubFileName)) {
        return;
    }
    CLxbbData grid;
    UserMessage failure;
    if (!grid.LoadFile(path, false, &failure)) {
        ShowUserMessage(failure);
        ShowReshapeError(path, -1);
        return;
    }
    if (ApplyShapeChanges(path, grid)) {
        reshaped.append(ReshapedSubTable{path, grid});
    }
}

void CLxbbDoc::ReshapeSubTableFiles(const QString& pattern, const QString& folder,
                                    QList<ReshapedSubTable>& reshaped) const
{
    QString start = folder;
    // The length test keeps the root folder "/" from being cut to an empty path.
    if (start.size() > 1 && start.endsWith(QLatin1Char('/'))) {
        start.chop(1);
    }
    if (start.isEmpty()) {
        return;
    }
    // A pattern with one of these characters selects nothing, and the walk ends without a message.
    for (QChar c : pattern) {
        if (QStringLiteral(" #%;/\\").contains(c)) {
            return;
        }
    }
    QDir dir(start);
    // The extension in any letter case.
    dir.setNameFilters({pattern});
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name);
    for (const QString& name : dir.entryList()) {
        ReshapeSubTableFile(dir.filePath(name), reshaped);
    }
    // Linked folders are not entered: a link back up would never end the walk.
    QDir sub(start);
    sub.setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    sub.setSorting(QDir::Name);
    for (const QString& name : sub.entryList()) {
        // Goes down with the same pattern and list, so files from all depths are gathered into one
        // result.
        ReshapeSubTableFiles(pattern, sub.filePath(name), reshaped);
    }
}

// Must run before the save writes anything, because the old row and column counts are read from
// the stored report and the changes are applied to them.
void CLxbbDoc::ReshapeSubTablesInDatabase(QList<ReshapedSubTable>& reshaped) const
{
    CDaoDatabase* db = Database();
    CLxbbData stored;
    if (db == nullptr || !CLxbbDataDatabase::ReadInfo(stored, nNo, db)) {
        return;
    }
    for (const QString& subNo : CLxbbDataDatabase::SubTableNumbers(nNo, db)) {
        // The open sub-table is written from the document itself.
        if (bSubTable && subNo == sSubNo) {
            continue;
        }
        const QString label = YearReportLabel(nNo, bbData.sNa, subNo);
        CLxbbData grid;
        // Each sub-table starts from the stored report's size, since all of them share the
        // master's shape.
        grid.nRowNum = stored.nRowNum;
        grid.nColNum = stored.nColNum;
        // Values stored as a save writes them are moved where they lie;
        // others are read, reshaped and written whole. A number with '/'
        // names its values apart from where they are written.
        if (!subNo.contains(QLatin1Char('/'))
            && CLxbbDataDatabase::SubTableStoredAsWritten(nNo, subNo, grid.nColNum, grid.nRowNum, db)) {
            CLxbbDocTemplate::ShowActiveStatus(QStringLiteral("处理:") + label);
            CLxbbDataDatabase::ReadTableName(grid, nNo, subNo, db);
            int cols = grid.nColNum;
            int rows = grid.nRowNum;
            // Only checks the changes and computes the new size; the stored values themselves are
            // shifted later by MoveStoredCells inside the transaction.
            const int error = ReshapeCells(cols, rows, nullptr);
            if (error != 0) {
                ShowReshapeError(label, error);
                continue;
            }
            grid.nColNum = cols;
            grid.nRowNum = rows;
            // The true marks the entry as movedInPlace: its grid carries the name and new size but
            // no reshaped texts, so it must not be written as a whole sub-table.
            reshaped.append(ReshapedSubTable{subNo, grid, true});
            continue;
        }
        // Here the values are loaded, because the sub-table will be written whole from this grid.
        CLxbbDataDatabase::ReadSubTable(grid, nNo, subNo, true, db);
        if (ApplyShapeChanges(label, grid)) {
            reshaped.append(ReshapedSubTable{subNo, grid});
        }
    }
}

// ---- Passwords ----------------------------------------------------------

void CLxbbDoc::SetPasswords()
{
    ReportPasswordDialog dialog(bInDatabase ? QString() : sFileName, bbData.sReadPsd, bbData.sWritePsd);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    // Pressing OK without altering either password leaves the document unchanged. New passwords
    // are only kept in memory, and the raised count marks them as a change until a save succeeds.
    if (dialog.newRead != bbData.sReadPsd || dialog.newWrite != bbData.sWritePsd) {
        bbData.sReadPsd = dialog.newRead;
        bbData.sWritePsd = dialog.newWrite;
        ++arrChangeCount[8];
    }
}

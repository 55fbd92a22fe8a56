/*
 * Turns a text reference into a report's size and a flat list of cell texts. The extension decides
 * the way: QRL and QRD are loaded as files, while a reference without extension is parsed into
 * data file, report number and sub-table path and read through ReadFromDatabase. Rows, columns and
 * cells are written on success alone, so the caller's values survive a false or an exception.
 */
#include "report/ReportFormulaReader.h"

#include "core/CFileTool.h"
#include "core/PathHelpers.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDataFile.h"
#include "report/CellText.h"
#include "shell/CCaculateChild.h"
#include "shell/OpenedReportCache.h"

bool ReportFormulaReader::Read(const QString& reference, CDaoDatabase* yearDb, int& rows, int& columns, QStringList& cells, UserMessage* why)
{
    CLxbbData grid;
    const QString extension = GetFileExt(reference);
    if (extension == QLatin1String("QRL") || extension == QLatin1String("QRD")) {
        if (!CLxbbDataFile::LoadFile(grid, reference, false, why)) {
            return false;
        }
    } else if (extension.isEmpty()) {
        QString file;
        QString rel;
        int number = 0;
        if (CFileTool().ParseReportPath(reference, file, number, rel) != 1) {
            return false;
        }
        CDaoDatabase own;
        CDaoDatabase* db = yearDb;
        // The given connection serves when the reference names no file or names that same file.
        // For another file db points at own, which therefore has to live until the read has
        // returned.
        if (!file.isEmpty() && !(db && db->IsOpen() && CCaculateChild::ReferencesNameOneFile(file, db->GetName()))) {
            db = CCaculateChild::OpenFormulaDataFile(&own, file) ? &own : nullptr;
        }
        if (!db || !db->IsOpen()) {
            return false;
        }
        try {
            return ReadFromDatabase(db, number, rel, rows, columns, cells);
        } catch (const CDaoException&) {
            // Missing report tables count as an unreadable report. On the database way why stays
            // untouched.
            return false;
        }
    } else {
        return false;
    }
    rows = grid.nRowNum;
    columns = grid.nColNum;
    cells = grid.arrCellText;
    return true;
}

bool ReportFormulaReader::ReadFromDatabase(CDaoDatabase* db, int number, const QString& rel, int& rows, int& columns,
                                           QStringList& cells)
{
    CLxbbData grid;
    // An empty rel means the master itself. Otherwise number and rel form the path: 12 and 3\1
    // load 12\3\1.
    if (rel.isEmpty()) {
        // A master's figures are its shown texts: its size and texts are all
        // that is read, not its lines, colours and page.
        if (!CLxbbDataDatabase::ReadInfo(grid, number, db)) {
            return false;
        }
        CLxbbDataDatabase::ReadTexts(grid, number, db);
        for (QString& text : grid.arrCellText) {
            text = CellText::ExtractCellPart(text, 0, false);
        }
    } else if (!CLxbbDataDatabase::LoadSubTableByPath(grid, QString::number(number) + QLatin1Char('\\') + rel, db)) {
        return false;
    }
    rows = grid.nRowNum;
    columns = grid.nColNum;
    cells = grid.arrCellText;
    return true;
}

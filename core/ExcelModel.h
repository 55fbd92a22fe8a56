#pragma once
// The in-memory workbooks behind the CExcel* wrappers. A wrapper is a handle:
// copies of it refer to the same object, as automation references do.
#include "platform/XlsxFile.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

struct ExcelBookState;

struct ExcelSheetState {
    std::weak_ptr<ExcelBookState> book; // the workbook that holds the sheet
    XlsxSheet data;
};

struct ExcelBookState {
    std::vector<std::shared_ptr<ExcelSheetState>> sheets;
    bool open = true;
    QString path;  // where SaveAs last wrote it
    QString error; // the first call that failed; such a workbook is never saved
};

struct ExcelAppState {
    std::vector<std::shared_ptr<ExcelBookState>> books;
    bool displayAlerts = true;
    bool userControl = false;
    bool running = true;
};

// A reference "A1", "$B$7" or "A1:C3" as a range counted from 0; false when
// it names no cell of a worksheet.
bool ParseExcelReference(const QString& ref, XlsxRange* range);

// Records a failed call in the workbook of the sheet (the first one counts).
void RecordExcelError(ExcelSheetState& sheet, const QString& what);

// True while the sheet's workbook is open.
bool ExcelSheetIsOpen(const ExcelSheetState& sheet);

// Runs fn on every cell of the range, creating blank cells where none exist.
void ForEachExcelCell(ExcelSheetState& sheet, const XlsxRange& range, const std::function<void(XlsxCell&)>& fn);

// A plain decimal number such as a spreadsheet reads from typed text
// (blanks around, a sign, digits with at most one point, an exponent).
bool ParseExcelNumberText(QStringView text, double* value);

#pragma once
#include "core/CExcelSheets.h"

#include <QString>

#include <memory>

struct ExcelBookState;

class CExcelWorkbook {
public:
    CExcelWorkbook() = default;
    explicit CExcelWorkbook(std::shared_ptr<ExcelBookState> book);

    bool IsValid() const { return m_book != nullptr; }

    CExcelSheets GetSheets() const;
    // Writes the workbook as an .xlsx file under exactly that name. An existing
    // file is replaced only by a complete new one. Fails (false, *error set)
    // when the file cannot be written or an earlier call on the workbook failed.
    bool SaveAs(const QString& fileName, QString* error = nullptr);
    // Closes the workbook; unsaved changes are dropped unless saveChanges, in
    // which case it is saved under fileName or, when that is empty, where
    // SaveAs last wrote it.
    bool Close(bool saveChanges = false, const QString& fileName = QString(), QString* error = nullptr);

private:
    std::shared_ptr<ExcelBookState> m_book;
};

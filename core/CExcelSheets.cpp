/*
 * Finds a worksheet of an open workbook by position or by name, ignoring case, and returns a
 * handle that shares its state. A miss returns an empty handle and leaves a message on the
 * workbook, unless an earlier one is already there.
 */
#include "core/CExcelSheets.h"

#include "core/ExcelModel.h"

CExcelSheets::CExcelSheets(std::shared_ptr<ExcelBookState> book) : m_book(std::move(book)) {}

CExcelWorksheet CExcelSheets::GetItem(int index) const
{
    if (!m_book || !m_book->open) {
        return CExcelWorksheet();
    }
    // Testing for less than 1 first keeps negative numbers away from the unsigned cast.
    if (index < 1 || size_t(index) > m_book->sheets.size()) {
        if (m_book->error.isEmpty()) {
            m_book->error = QStringLiteral("no worksheet %1").arg(index);
        }
        return CExcelWorksheet();
    }
    return CExcelWorksheet(m_book->sheets[size_t(index) - 1]);
}

CExcelWorksheet CExcelSheets::GetItem(const QString& name) const
{
    if (!m_book || !m_book->open) {
        return CExcelWorksheet();
    }
    for (const auto& sheet : m_book->sheets) {
        if (sheet->data.name.compare(name, Qt::CaseInsensitive) == 0) {
            return CExcelWorksheet(sheet);
        }
    }
    if (m_book->error.isEmpty()) {
        m_book->error = QStringLiteral("no worksheet \"%1\"").arg(name);
    }
    return CExcelWorksheet();
}

/*
 * Keeps the application's list of open workbooks; a workbook handle shares its book's state, so
 * closing is told through the book's open flag.
 */
#include "core/CExcelWorkbooks.h"

#include "core/ExcelModel.h"

CExcelWorkbooks::CExcelWorkbooks(std::shared_ptr<ExcelAppState> app) : m_app(std::move(app)) {}

CExcelWorkbook CExcelWorkbooks::Add()
{
    if (!m_app || !m_app->running) {
        return CExcelWorkbook();
    }
    std::erase_if(m_app->books, [](const auto& b) { return !b->open; });
    auto book = std::make_shared<ExcelBookState>();
    auto sheet = std::make_shared<ExcelSheetState>();
    sheet->book = book;
    sheet->data.name = QStringLiteral("Sheet1");
    book->sheets.push_back(std::move(sheet));
    m_app->books.push_back(book);
    return CExcelWorkbook(std::move(book));
}

void CExcelWorkbooks::Close()
{
    if (!m_app) {
        return;
    }
    for (const auto& book : m_app->books) {
        // Handles given out may hold the book beyond the clear below; the flag marks it closed.
        book->open = false;
    }
    m_app->books.clear();
}

/*
 * Saves a workbook's sheets to a file and ends its use. Errors recorded on the workbook by earlier
 * calls surface in SaveAs, which then writes nothing. The open flag lives in the shared state, so
 * closing through one handle closes the workbook for the others.
 */
#include "core/CExcelWorkbook.h"

#include "core/ExcelModel.h"

CExcelWorkbook::CExcelWorkbook(std::shared_ptr<ExcelBookState> book) : m_book(std::move(book)) {}

CExcelSheets CExcelWorkbook::GetSheets() const
{
    if (!m_book || !m_book->open) {
        return CExcelSheets();
    }
    return CExcelSheets(m_book);
}

bool CExcelWorkbook::SaveAs(const QString& fileName, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (!m_book || !m_book->open) {
        return fail(QStringLiteral("the workbook is not open"));
    }
    if (!m_book->error.isEmpty()) {
        return fail(m_book->error);
    }
    QList<XlsxSheet> sheets;
    for (const auto& sheet : m_book->sheets) {
        sheets.append(sheet->data);
    }
    QString why;
    if (!WriteXlsxFile(fileName, sheets, &why)) {
        return fail(why);
    }
    // Remembered only after a successful write; Close falls back on it when given no name.
    m_book->path = fileName;
    return true;
}

bool CExcelWorkbook::Close(bool saveChanges, const QString& fileName, QString* error)
{
    if (!m_book || !m_book->open) {
        return true;
    }
    bool ok = true;
    if (saveChanges) {
        const QString name = fileName.isEmpty() ? m_book->path : fileName;
        if (name.isEmpty()) {
            if (error) {
                *error = QStringLiteral("no file name to save under");
            }
            ok = false;
        } else {
            ok = SaveAs(name, error);
        }
    }
    // Done even after a failed save, so a later SaveAs is refused too.
    m_book->open = false;
    return ok;
}

/*
 * Writes a list of sheets as an .xlsx workbook by way of a temporary file beside the destination.
 * WriteXlsxFile reserves that file, has WriteSheet fill the workbook sheet by sheet, closes it and
 * only then commits. One XlsxFormatCache serves the whole workbook, so equal formats are shared
 * between sheets. The first error ends the work, and the SiblingFile removes the unfinished file
 * as it goes out of scope.
 */
#include "platform/XlsxFile.h"

#include "platform/SiblingFile.h"
#include "platform/XlsxFormatCache.h"

#include <QByteArray>
#include <QFile>

#include <xlsxwriter.h>

// Both ends belong to a range. In the same columns, rows 0 to 2 and 2 to 4 intersect (2 <= 2),
// while rows 0 to 1 and 2 to 4 do not (2 <= 1 fails).
bool XlsxRange::Intersects(const XlsxRange& other) const
{
    return firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn
        && other.firstColumn <= lastColumn;
}

namespace {

QString ErrorText(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// Sets *detail only when the sheet is refused; for other errors the caller turns the returned code
// into text.
lxw_error WriteSheet(lxw_workbook* book, XlsxFormatCache& formats, const XlsxSheet& sheet, QString* detail)
{
    const QByteArray name = sheet.name.toUtf8();
    // A null name makes the library choose its default one, such as "Sheet1".
    lxw_worksheet* ws = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
    if (!ws) {
        *detail = QStringLiteral("invalid sheet name \"%1\"").arg(sheet.name);
        return LXW_ERROR_PARAMETER_VALIDATION;
    }
    for (const auto& [column, width] : sheet.columnWidths) {
        if (lxw_error e = worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr)) {
            return e;
        }
    }
    for (const auto& [row, height] : sheet.rowHeights) {
        if (lxw_error e = worksheet_set_row(ws, lxw_row_t(row), height, nullptr)) {
            return e;
        }
    }
    // The merge alone records the range; the cells are written below.
    for (const XlsxRange& m : sheet.merges) {
        if (lxw_error e = worksheet_merge_range(ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn),
                                                lxw_row_t(m.lastRow), lxw_col_t(m.lastColumn), "", nullptr)) {
            return e;
        }
    }
    for (const auto& [pos, cell] : sheet.cells) {
        const lxw_row_t r = lxw_row_t(pos.first);
        const lxw_col_t c = lxw_col_t(pos.second);
        lxw_format* f = formats.Get(cell.format);
        lxw_error e = LXW_NO_ERROR;
        switch (cell.kind) {
        // The library ignores a blank cell without a format, so a Blank matters only for the
        // format it carries.
        case XlsxCell::Blank: e = worksheet_write_blank(ws, r, c, f); break;
        case XlsxCell::String: e = worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), f); break;
        case XlsxCell::Number: e = worksheet_write_number(ws, r, c, cell.number, f); break;
        case XlsxCell::Boolean: e = worksheet_write_boolean(ws, r, c, cell.boolean ? 1 : 0, f); break;
        case XlsxCell::Formula: e = worksheet_write_formula(ws, r, c, cell.text.toUtf8().constData(), f); break;
        }
        if (e) {
            return e;
        }
    }
    return LXW_NO_ERROR;
}

} // namespace

bool WriteXlsxFile(const QString& path, const QList<XlsxSheet>& sheets, QString* error)
{
    QString failure;
    auto fail = [&](const QString& why) {
        if (error) {
            *error = QStringLiteral("%1: %2").arg(path, why);
        }
        return false;
    };
    SiblingFile temp;
    if (!temp.Create(path, &failure)) {
        return fail(failure);
    }
    const QByteArray tempPath = QFile::encodeName(temp.Path());

    lxw_workbook* book = workbook_new(tempPath.constData());
    if (!book) {
        return fail(QStringLiteral("cannot create the workbook"));
    }
    // The cached pointers belong to the workbook and must not be used once it is closed or freed.
    XlsxFormatCache formats(book);
    lxw_error e = LXW_NO_ERROR;
    for (const XlsxSheet& sheet : sheets) {
        e = WriteSheet(book, formats, sheet, &failure);
        if (e) {
            break;
        }
    }
    if (e) {
        // Frees the workbook without writing it out, which workbook_close would do first.
        lxw_workbook_free(book);
        return fail(failure.isEmpty() ? ErrorText(e) : failure);
    }
    // Closing frees the workbook even when it fails, so the error path below must not free it
    // again.
    e = workbook_close(book);
    if (e) {
        return fail(ErrorText(e));
    }
    if (!temp.Commit(&failure)) {
        return fail(failure);
    }
    return true;
}

/*
 * Writes a workbook of one sheet cell by cell and puts it in place only when Finish succeeds. Open
 * starts a fresh State, reserves a temporary file and creates the workbook on it; the writing
 * calls then pass to libxlsxwriter through Check, which keeps the first error. From then on they
 * do nothing and return false, and Finish drops the file, so a caller may look at the result of
 * Finish alone. Formats travel as integer handles that AddFormat gives out.
 */
#include "platform/XlsxStreamWriter.h"

#include "platform/SiblingFile.h"
#include "platform/XlsxFormatCache.h"

#include <QByteArray>
#include <QFile>

#include <xlsxwriter.h>

#include <vector>

// The destructor's body frees the workbook before the members go, so the temporary file is removed
// after the library has let go of it.
struct XlsxStreamWriter::State {
    SiblingFile file;
    QString path;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    std::unique_ptr<XlsxFormatCache> cache;
    // Slot 0 holds a null pointer, which makes handle 0 the default format.
    std::vector<lxw_format*> formats{nullptr};
    QString error;

    ~State()
    {
        if (book) {
            lxw_workbook_free(book);
        }
    }
    // The sheet is null before Open, after a failed Open and after Finish, so writing is refused
    // in all three cases.
    bool Usable() const { return sheet && error.isEmpty(); }
    lxw_format* FormatOf(int handle) const
    {
        // A handle outside the list falls back to the default format instead of reading past the
        // end.
        return handle > 0 && size_t(handle) < formats.size() ? formats[size_t(handle)] : nullptr;
    }
};

XlsxStreamWriter::XlsxStreamWriter() : m(std::make_unique<State>()) {}

XlsxStreamWriter::~XlsxStreamWriter() = default;

bool XlsxStreamWriter::Open(const QString& path, bool constantMemory)
{
    // Replacing the State frees an unfinished workbook, removes its temporary file and forgets the
    // old error and format handles.
    m = std::make_unique<State>();
    m->path = path;
    QString why;
    if (!m->file.Create(path, &why)) {
        m->error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    const QByteArray tempPath = QFile::encodeName(m->file.Path());
    lxw_workbook_options options{};
    // In constant memory mode the library keeps only the current row, so rows must be written in
    // ascending order.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    m->book = workbook_new_opt(tempPath.constData(), &options);
    if (!m->book) {
        m->error = QStringLiteral("%1: cannot create the workbook").arg(path);
        return false;
    }
    m->sheet = workbook_add_worksheet(m->book, nullptr);
    if (!m->sheet) {
        m->error = QStringLiteral("%1: cannot add a worksheet").arg(path);
        return false;
    }
    m->cache = std::make_unique<XlsxFormatCache>(m->book);
    return true;
}

// Later errors do not replace the first one, but the result speaks for this call's code alone.
bool XlsxStreamWriter::Check(int code, const char* what)
{
    if (code != LXW_NO_ERROR && m->error.isEmpty()) {
        m->error = QStringLiteral("%1: %2: %3")
                       .arg(m->path, QString::fromLatin1(what),
                            QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(code))));
    }
    return code == LXW_NO_ERROR;
}

int XlsxStreamWriter::AddFormat(const XlsxFormat& format)
{
    // There is no cache until Open has succeeded; the caller then gets the default format's
    // handle.
    if (!m->cache) {
        return 0;
    }
    lxw_format* f = m->cache->Get(format);
    if (!f) {
        return 0;
    }
    // The cache returns the same pointer for equal formats, so comparing pointers is enough. A
    // first format gets 1, a different one 2, and the first one again 1.
    for (size_t i = 1; i < m->formats.size(); ++i) {
        if (m->formats[i] == f) {
            return int(i);
        }
    }
    m->formats.push_back(f);
    return int(m->formats.size() - 1);
}

bool XlsxStreamWriter::SetColumnWidth(int column, double width)
{
    // Usable comes first, so the library is not called with a null sheet.
    return m->Usable() && Check(worksheet_set_column(m->sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr),
                                "column width");
}

bool XlsxStreamWriter::SetRowHeight(int row, double height)
{
    return m->Usable() && Check(worksheet_set_row(m->sheet, lxw_row_t(row), height, nullptr), "row height");
}

bool XlsxStreamWriter::Merge(const XlsxRange& range)
{
    // Without a format the call only records the range, which is what lets
    // merges work while rows stream: it writes no cell of its own.
    return m->Usable()
        && Check(worksheet_merge_range(m->sheet, lxw_row_t(range.firstRow), lxw_col_t(range.firstColumn),
                                       lxw_row_t(range.lastRow), lxw_col_t(range.lastColumn), "", nullptr),
                 "merge");
}

bool XlsxStreamWriter::WriteString(int row, int column, const QString& text, int format)
{
    if (!m->Usable()) {
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    return Check(worksheet_write_string(m->sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                        m->FormatOf(format)),
                 "cell");
}

bool XlsxStreamWriter::WriteNumber(int row, int column, double value, int format)
{
    return m->Usable()
        && Check(worksheet_write_number(m->sheet, lxw_row_t(row), lxw_col_t(column), value, m->FormatOf(format)),
                 "cell");
}

bool XlsxStreamWriter::WriteFormula(int row, int column, const QString& formula, int format)
{
    if (!m->Usable()) {
        return false;
    }
    const QByteArray utf8 = formula.toUtf8();
    return Check(worksheet_write_formula(m->sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                         m->FormatOf(format)),
                 "formula");
}

bool XlsxStreamWriter::WriteBlank(int row, int column, int format)
{
    // Without a format the library writes nothing for a blank cell.
    return m->Usable()
        && Check(worksheet_write_blank(m->sheet, lxw_row_t(row), lxw_col_t(column), m->FormatOf(format)), "cell");
}

bool XlsxStreamWriter::Finish()
{
    if (!m->book) {
        // The reason a failed Open left is kept; the general text serves only when there is none.
        if (m->error.isEmpty()) {
            m->error = QStringLiteral("no workbook is open");
        }
        m->file.Discard();
        return false;
    }
    // Both ways on from here free the workbook, so the State gives it up first and its destructor
    // cannot free it again. Clearing the sheet also makes later writing calls return false.
    lxw_workbook* book = m->book;
    m->book = nullptr;
    m->sheet = nullptr;
    // After a failed call the workbook would lack something, so it is freed unsaved and the
    // destination stays as it was.
    if (!m->error.isEmpty()) {
        lxw_workbook_free(book);
        m->file.Discard();
        return false;
    }
    // Closing frees the workbook, whatever the outcome.
    if (!Check(workbook_close(book), "save")) {
        m->file.Discard();
        return false;
    }
    QString why;
    // The file is complete only after the close above, so the commit has to follow it. Commit
    // removes the temporary file itself when it fails, which is why there is no Discard here.
    if (!m->file.Commit(&why)) {
        m->error = QStringLiteral("%1: %2").arg(m->path, why);
        return false;
    }
    return true;
}

QString XlsxStreamWriter::LastError() const
{
    return m->error;
}

#include "platform/XlsxFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

bool XlsxRange::Intersects(const XlsxRange& other) const
{
    return firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn
        && other.firstColumn <= lastColumn;
}

namespace {

struct FormatLess {
    static auto Key(const XlsxFormat& f)
    {
        return std::tie(f.numberFormat, f.fontName, f.fontSize, f.bold, f.italic, f.underline, f.hAlign, f.vAlign,
                        f.wrap, f.left, f.top, f.right, f.bottom);
    }
    bool operator()(const XlsxFormat& a, const XlsxFormat& b) const { return Key(a) < Key(b); }
};

uint8_t HAlignCode(XlsxHAlign a)
{
    switch (a) {
    case XlsxHAlign::General: return LXW_ALIGN_NONE;
    case XlsxHAlign::Left: return LXW_ALIGN_LEFT;
    case XlsxHAlign::Center: return LXW_ALIGN_CENTER;
    case XlsxHAlign::Right: return LXW_ALIGN_RIGHT;
    case XlsxHAlign::Fill: return LXW_ALIGN_FILL;
    case XlsxHAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case XlsxHAlign::CenterAcross: return LXW_ALIGN_CENTER_ACROSS;
    case XlsxHAlign::Distributed: return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

uint8_t VAlignCode(XlsxVAlign a)
{
    switch (a) {
    case XlsxVAlign::Bottom: return LXW_ALIGN_NONE; // the format's default
    case XlsxVAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case XlsxVAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case XlsxVAlign::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    case XlsxVAlign::Distributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

class FormatCache {
public:
    explicit FormatCache(lxw_workbook* book) : m_book(book) {}

    lxw_format* Get(const XlsxFormat& f)
    {
        if (f == XlsxFormat()) {
            return nullptr;
        }
        auto it = m_formats.find(f);
        if (it != m_formats.end()) {
            return it->second;
        }
        lxw_format* x = workbook_add_format(m_book);
        if (!f.numberFormat.isEmpty()) {
            format_set_num_format(x, f.numberFormat.toUtf8().constData());
        }
        if (!f.fontName.isEmpty()) {
            format_set_font_name(x, f.fontName.toUtf8().constData());
        }
        if (f.fontSize > 0) {
            format_set_font_size(x, f.fontSize);
        }
        if (f.bold) {
            format_set_bold(x);
        }
        if (f.italic) {
            format_set_italic(x);
        }
        if (f.underline != XlsxUnderline::None) {
            format_set_underline(x, static_cast<uint8_t>(f.underline));
        }
        if (f.hAlign != XlsxHAlign::General) {
            format_set_align(x, HAlignCode(f.hAlign));
        }
        if (f.vAlign != XlsxVAlign::Bottom) {
            format_set_align(x, VAlignCode(f.vAlign));
        }
        if (f.wrap) {
            format_set_text_wrap(x);
        }
        format_set_left(x, static_cast<uint8_t>(f.left));
        format_set_top(x, static_cast<uint8_t>(f.top));
        format_set_right(x, static_cast<uint8_t>(f.right));
        format_set_bottom(x, static_cast<uint8_t>(f.bottom));
        m_formats.emplace(f, x);
        return x;
    }

private:
    lxw_workbook* m_book;
    std::map<XlsxFormat, lxw_format*, FormatLess> m_formats;
};

QString ErrorText(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

lxw_error WriteSheet(lxw_workbook* book, FormatCache& formats, const XlsxSheet& sheet, QString* detail)
{
    const QByteArray name = sheet.name.toUtf8();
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

// Reserves a new file in the folder of target, created with the permissions
// a new file gets (or those of the file it will replace).
QString CreateSibling(const QString& target, QString* error)
{
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    struct stat old {};
    const QByteArray targetPath = QFile::encodeName(target);
    const bool hadOld = ::stat(targetPath.constData(), &old) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QStringLiteral("%1/.%2.%3.tmp")
                                      .arg(dir, info.fileName())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray path = QFile::encodeName(candidate);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (hadOld) {
                ::fchmod(fd, old.st_mode & 07777);
            }
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }
    }
    *error = QStringLiteral("no temporary name is free in %1").arg(dir);
    return QString();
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
    if (path.isEmpty()) {
        return fail(QStringLiteral("no file name"));
    }
    // Replacing a link writes the file it points to.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        target = info.symLinkTarget();
    }
    if (QFileInfo(target).isDir()) {
        return fail(QStringLiteral("is a folder"));
    }

    const QString temp = CreateSibling(target, &failure);
    if (temp.isEmpty()) {
        return fail(failure);
    }
    const QByteArray tempPath = QFile::encodeName(temp);

    lxw_workbook* book = workbook_new(tempPath.constData());
    if (!book) {
        ::unlink(tempPath.constData());
        return fail(QStringLiteral("cannot create the workbook"));
    }
    FormatCache formats(book);
    lxw_error e = LXW_NO_ERROR;
    for (const XlsxSheet& sheet : sheets) {
        e = WriteSheet(book, formats, sheet, &failure);
        if (e) {
            break;
        }
    }
    if (e) {
        lxw_workbook_free(book);
        ::unlink(tempPath.constData());
        return fail(failure.isEmpty() ? ErrorText(e) : failure);
    }
    e = workbook_close(book);
    if (e) {
        ::unlink(tempPath.constData());
        return fail(ErrorText(e));
    }
    // The new file reaches the disk before it takes the old one's place.
    if (const int fd = ::open(tempPath.constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (::rename(tempPath.constData(), QFile::encodeName(target).constData()) != 0) {
        failure = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(tempPath.constData());
        return fail(failure);
    }
    return true;
}

/*
 * Turns XlsxFormat values into libxlsxwriter formats, one for each distinct value. Get searches a
 * map ordered by FormatKey and, on a miss, adds a format to the workbook, sets its properties and
 * remembers the pointer. The workbook owns the formats, so the pointers are good only as long as
 * it is.
 */
#include "platform/XlsxFormatCache.h"

#include <QByteArray>

#include <xlsxwriter.h>

#include <tuple>

namespace {

// Must name every field of XlsxFormat: two formats that differ only in a field left out would
// share one map entry. The tuple holds references, so nothing is copied.
auto FormatKey(const XlsxFormat& f)
{
    return std::tie(f.numberFormat, f.fontName, f.fontSize, f.bold, f.italic, f.underline, f.hAlign, f.vAlign, f.wrap,
                    f.left, f.top, f.right, f.bottom);
}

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

// The library numbers horizontal and vertical alignments in one series, so a plain cast would be
// wrong: Top is 1 here, which is the library's code for left.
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

} // namespace

bool XlsxFormatCache::Less::operator()(const XlsxFormat& a, const XlsxFormat& b) const
{
    return FormatKey(a) < FormatKey(b);
}

lxw_format* XlsxFormatCache::Get(const XlsxFormat& f)
{
    // The default needs no object, as the library takes a null format for it.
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
        // The cast relies on XlsxUnderline keeping the order of the library's underline codes.
        format_set_underline(x, static_cast<uint8_t>(f.underline));
    }
    if (f.hAlign != XlsxHAlign::General) {
        format_set_align(x, HAlignCode(f.hAlign));
    }
    if (f.vAlign != XlsxVAlign::Bottom) {
        // The library keeps the vertical alignment apart from the horizontal one, so this call
        // does not undo the one above.
        format_set_align(x, VAlignCode(f.vAlign));
    }
    if (f.wrap) {
        format_set_text_wrap(x);
    }
    // Style numbers match the library's (Thick is 5 in both), and None is 0, no border, so no
    // check is needed.
    format_set_left(x, static_cast<uint8_t>(f.left));
    format_set_top(x, static_cast<uint8_t>(f.top));
    format_set_right(x, static_cast<uint8_t>(f.right));
    format_set_bottom(x, static_cast<uint8_t>(f.bottom));
    m_formats.emplace(f, x);
    return x;
}

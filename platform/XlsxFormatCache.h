#pragma once
// One libxlsxwriter format per distinct XlsxFormat of a workbook.
#include "platform/XlsxFile.h"

#include <map>

struct lxw_workbook;
struct lxw_format;

class XlsxFormatCache {
public:
    explicit XlsxFormatCache(lxw_workbook* book) : m_book(book) {}

    // The workbook's format for f; nullptr for the default format.
    lxw_format* Get(const XlsxFormat& f);

private:
    struct Less {
        bool operator()(const XlsxFormat& a, const XlsxFormat& b) const;
    };
    lxw_workbook* m_book;
    std::map<XlsxFormat, lxw_format*, Less> m_formats;
};

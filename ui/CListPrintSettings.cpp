/*
 * Translates one list's print settings to numbered rows and back; loading and saving must agree on
 * every code. Loading changes just the values that have a row, so the object should hold the
 * defaults beforehand. Saving compares with a freshly constructed object, so changing a default in
 * the constructor also changes what lists stored without that row will print with.
 */
#include "ui/CListPrintSettings.h"

#include "core/CFileTool.h"
#include "core/FileToolText.h"
#include "core/SettingRows.h"

#include <utility>

namespace {

// The fonts' code blocks: 100 × (1 title, 2 header, 3 footer, 4 body).
int FontBlock(int area)
{
    const int blocks[4] = {100, 200, 300, 400};
    return blocks[area];
}

} // namespace

CListPrintSettings::CListPrintSettings()
{
    LOGFONT base;
    CFileTool::DefaultFont(base);
    m_fonts.fill(base);
    m_fonts[Title].lfHeight = 22;
    m_fonts[Title].lfFaceName = QStringLiteral("黑体");
    m_fonts[Header].lfFaceName = QStringLiteral("楷体_GB2312");
    m_fonts[Footer].lfFaceName = QStringLiteral("楷体_GB2312");
    m_footer = QStringLiteral("   第 %0/%1 页");
    m_colours.fill(0);
    m_rowHeights = {120, 80, 80, 80};
    m_margins = {200, 200, 200, 200};
}

void CListPrintSettings::Load(CDaoDatabase* db)
{
    SettingRows::Read(db, kParamCode, m_printKey, [&](int code, const QString& value) {
        if (code >= 0 && code <= 3) {
            m_rowHeights[code] = TextToInt(value, m_rowHeights[code]);
        } else if (code >= 20 && code <= 23) {
            m_margins[code - 20] = TextToInt(value, m_margins[code - 20]);
        } else if (code == 30) {
            m_paperWidth = TextToInt(value, m_paperWidth);
        } else if (code == 31) {
            m_paperLength = TextToInt(value, m_paperLength);
        } else if (code == 10) {
            m_title = value;
        } else if (code == 11) {
            m_header = value;
        } else if (code == 12) {
            m_footer = value;
        } else if (code >= 40 && code <= 43) {
            m_colours[code - 40] = COLORREF(TextToLong(value, long(m_colours[code - 40])));
        } else if (code == 50) {
            m_orientation = TextToInt(value, m_orientation);
        } else if (code >= 100 && code <= 413 && code % 100 <= 13) {
            // The hundreds choose the font and the rest its field: 207 is field 7 of m_fonts[1].
            // Codes between the blocks, such as 150, are ignored.
            SettingRows::ReadFont(m_fonts[code / 100 - 1], code % 100, value);
        }
    });
    // Done after the last row, when paper and orientation are both final: 2100 x 2970 with
    // orientation 1 is held as 2970 x 2100.
    if (m_orientation != 0) {
        std::swap(m_paperWidth, m_paperLength);
    }
}

void CListPrintSettings::Save(CDaoDatabase* db) const
{
    const CListPrintSettings defaults;
    SettingRows rows(kParamCode, m_printKey);
    // The paper is stored as listed.
    CListPrintSettings stored = *this;
    // Undoes the exchange made on loading, in a copy since this object stays as printed. Without
    // it the next load would turn landscape paper the wrong way, and default paper would count as
    // changed.
    if (m_orientation != 0) {
        std::swap(stored.m_paperWidth, stored.m_paperLength);
    }
    for (int i = 0; i < 4; ++i) {
        rows.AddIfChanged(i, stored.m_rowHeights[i], defaults.m_rowHeights[i]);
    }
    rows.Add(10, m_title);
    rows.Add(11, m_header);
    rows.Add(12, m_footer);
    for (int i = 0; i < 4; ++i) {
        rows.AddIfChanged(20 + i, stored.m_margins[i], defaults.m_margins[i]);
    }
    rows.AddIfChanged(30, stored.m_paperWidth, defaults.m_paperWidth);
    rows.AddIfChanged(31, stored.m_paperLength, defaults.m_paperLength);
    for (int i = 0; i < 4; ++i) {
        rows.AddIfChanged(40 + i, m_colours[i], defaults.m_colours[i]);
    }
    rows.AddIfChanged(50, m_orientation, defaults.m_orientation);
    for (int area = 0; area < 4; ++area) {
        // The block number reverses the code / 100 - 1 used in loading: area 2 is stored from 300
        // on.
        rows.AddFont(FontBlock(area), m_fonts[area], defaults.m_fonts[area]);
    }
    rows.Store(db);
}

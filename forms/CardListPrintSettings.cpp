/*
 * Turns one record of page settings into coded rows and back. Load applies each row it reads to
 * the record it is called on; Save gathers rows by comparing the record with a freshly built one,
 * then stores them together. Both work on the paper in listed order, exchanging width and length
 * when the orientation is not 0. The print key selects the rows, so it has to be set before either
 * call.
 */
#include "forms/CardListPrintSettings.h"

#include "core/CFileTool.h"
#include "core/FileToolText.h"
#include "core/SettingRows.h"

#include <utility>

namespace {

constexpr int kTitleFontBlock = 100;
constexpr int kBodyFontBlock = 200;

} // namespace

CardListPrintSettings::CardListPrintSettings()
{
    CFileTool::DefaultFont(m_titleFont);
    m_titleFont.lfHeight = 24;
    m_titleFont.lfFaceName = QStringLiteral("黑体");
    CFileTool::DefaultFont(m_bodyFont);
    m_bodyFont.lfHeight = 12;
    m_bodyFont.lfFaceName = QStringLiteral("宋体");
    m_margins = {200, 200, 200, 200};
}

void CardListPrintSettings::Load(CDaoDatabase* db)
{
    // Rows are read over the page as listed, so that what no row sets stays
    // as it was, however often a record is loaded.
    if (m_orientation != 0) {
        // The exchange is undone under the old orientation and redone below under the one just
        // read. A portrait record of 2100 by 2970 that reads an orientation of 1 and no paper rows
        // ends as 2970 by 2100, and loading it again gives the same.
        std::swap(m_paperWidth, m_paperLength);
    }
    SettingRows::Read(db, kParamCode, m_printKey, [&](int code, const QString& value) {
        if (code < 20) {
            m_title = value;
        } else if (code >= 20 && code <= 23) {
            m_margins[code - 20] = TextToInt(value, m_margins[code - 20]);
        } else if (code == 30) {
            m_paperWidth = TextToInt(value, m_paperWidth);
        } else if (code == 31) {
            m_paperLength = TextToInt(value, m_paperLength);
        } else if (code == 40) {
            m_titleColour = COLORREF(TextToLong(value, long(m_titleColour)));
        } else if (code == 41) {
            m_bodyColour = COLORREF(TextToLong(value, long(m_bodyColour)));
        } else if (code >= 50 && code <= 59) {
            m_orientation = TextToInt(value, m_orientation);
        } else if (code == 60) {
            m_screenWidth = TextToInt(value, m_screenWidth);
        } else if (code == 61) {
            m_screenHeight = TextToInt(value, m_screenHeight);
        } else if ((code >= kTitleFontBlock && code <= kTitleFontBlock + 13) ||
                   (code >= kBodyFontBlock && code <= kBodyFontBlock + 13)) {
            // The hundreds pick the font and the rest the field: 205 is field 5 of the body font.
            SettingRows::ReadFont(code < kBodyFontBlock ? m_titleFont : m_bodyFont, code % 100, value);
        }
    });
    if (m_orientation != 0) {
        std::swap(m_paperWidth, m_paperLength);
    }
}

void CardListPrintSettings::Save(CDaoDatabase* db) const
{
    // Built by the constructor a new record uses, so a value left out of the rows is one a new
    // record already has.
    const CardListPrintSettings defaults;
    SettingRows rows(kParamCode, m_printKey);
    // The paper is stored as listed.
    int width = m_paperWidth;
    int length = m_paperLength;
    if (m_orientation != 0) {
        std::swap(width, length);
    }
    rows.Add(10, m_title);
    for (int i = 0; i < 4; ++i) {
        rows.AddIfChanged(20 + i, m_margins[i], defaults.m_margins[i]);
    }
    rows.AddIfChanged(30, width, defaults.m_paperWidth);
    rows.AddIfChanged(31, length, defaults.m_paperLength);
    rows.AddIfChanged(40, m_titleColour, defaults.m_titleColour);
    rows.AddIfChanged(41, m_bodyColour, defaults.m_bodyColour);
    rows.AddIfChanged(50, m_orientation, defaults.m_orientation);
    rows.Add(60, QString::number(m_screenWidth));
    rows.Add(61, QString::number(m_screenHeight));
    rows.AddFont(kTitleFontBlock, m_titleFont, defaults.m_titleFont);
    rows.AddFont(kBodyFontBlock, m_bodyFont, defaults.m_bodyFont);
    rows.Store(db);
}

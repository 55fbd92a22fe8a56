#include "ui/CListPrintSettings.h"

#include "core/CFileTool.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/ParamRec.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoDatabase.h"

namespace {

// The fonts' code blocks: 100 × (1 title, 2 header, 3 footer, 4 body).
int FontBlock(int area)
{
    const int blocks[4] = {100, 200, 300, 400};
    return blocks[area];
}

// A face name holds at most 31 bytes.
constexpr int kFaceBytes = 31;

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
    LX_Dbset set(1, 0, 1, db);
    set.m_longNames[0] = QStringLiteral("Expr1000");
    set.m_textNames[0] = QStringLiteral("Expr1001");
    set.Open(dbOpenDynaset,
             QStringLiteral("Select Val(CsNA),RTrim(CsVal) From SysCsTab Where Cs=%1 And CsN=%2")
                 .arg(kParamCode)
                 .arg(m_printKey));
    while (!set.IsEOF()) {
        const int code = set.m_longs[0];
        const QString& value = set.m_texts[0];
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
            LOGFONT& font = m_fonts[code / 100 - 1];
            const int n = code % 100;
            if (n == 13) {
                font.lfFaceName = GbkLeft(value, kFaceBytes);
            } else {
                SetLogFontField(font, n, TextToInt(value, LogFontField(font, n)));
            }
        }
        set.MoveNext();
    }
    if (m_orientation != 0) {
        std::swap(m_paperWidth, m_paperLength);
    }
}

void CListPrintSettings::Save(CDaoDatabase* db) const
{
    const CListPrintSettings defaults;
    QList<ParamRec> rows;
    auto add = [&](int code, const QString& value) {
        ParamRec row;
        row.Set(kParamCode, m_printKey, QString::number(code), value);
        rows.append(row);
    };
    // The paper is stored as listed.
    CListPrintSettings stored = *this;
    if (m_orientation != 0) {
        std::swap(stored.m_paperWidth, stored.m_paperLength);
    }
    for (int i = 0; i < 4; ++i) {
        if (stored.m_rowHeights[i] != defaults.m_rowHeights[i]) {
            add(i, QString::number(stored.m_rowHeights[i]));
        }
    }
    add(10, m_title);
    add(11, m_header);
    add(12, m_footer);
    for (int i = 0; i < 4; ++i) {
        if (stored.m_margins[i] != defaults.m_margins[i]) {
            add(20 + i, QString::number(stored.m_margins[i]));
        }
    }
    if (stored.m_paperWidth != defaults.m_paperWidth) {
        add(30, QString::number(stored.m_paperWidth));
    }
    if (stored.m_paperLength != defaults.m_paperLength) {
        add(31, QString::number(stored.m_paperLength));
    }
    for (int i = 0; i < 4; ++i) {
        if (m_colours[i] != defaults.m_colours[i]) {
            add(40 + i, QString::number(m_colours[i]));
        }
    }
    if (m_orientation != defaults.m_orientation) {
        add(50, QString::number(m_orientation));
    }
    for (int area = 0; area < 4; ++area) {
        const LOGFONT& font = m_fonts[area];
        const LOGFONT& base = defaults.m_fonts[area];
        for (int n = 0; n < 13; ++n) {
            if (LogFontField(font, n) != LogFontField(base, n)) {
                add(FontBlock(area) + n, QString::number(LogFontField(font, n)));
            }
        }
        if (font.lfFaceName != base.lfFaceName) {
            add(FontBlock(area) + 13, GbkLeft(font.lfFaceName, kFaceBytes));
        }
    }

    ParamRec store;
    db->BeginTrans();
    try {
        store.Delete(kParamCode, m_printKey, db);
        for (const ParamRec& row : rows) {
            store.Insert(row, db);
        }
        db->CommitTrans();
    } catch (...) {
        db->Rollback();
        throw;
    }
}

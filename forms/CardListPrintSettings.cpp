#include "forms/CardListPrintSettings.h"

#include "core/CFileTool.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/ParamRec.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoDatabase.h"

#include <QList>

namespace {

// A face name holds at most 31 bytes.
constexpr int kFaceBytes = 31;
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
        if (code == 10) {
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
        } else if (code == 50) {
            m_orientation = TextToInt(value, m_orientation);
        } else if (code == 60) {
            m_screenWidth = TextToInt(value, m_screenWidth);
        } else if (code == 61) {
            m_screenHeight = TextToInt(value, m_screenHeight);
        } else if ((code >= 100 && code <= 113) || (code >= 200 && code <= 213)) {
            LOGFONT& font = code < 200 ? m_titleFont : m_bodyFont;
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

void CardListPrintSettings::Save(CDaoDatabase* db) const
{
    const CardListPrintSettings defaults;
    QList<ParamRec> rows;
    auto add = [&](int code, const QString& value) {
        ParamRec row;
        row.Set(kParamCode, m_printKey, QString::number(code), value);
        rows.append(row);
    };
    auto addIfChanged = [&](int code, long long value, long long base) {
        if (value != base) {
            add(code, QString::number(value));
        }
    };
    // The paper is stored as listed.
    int width = m_paperWidth;
    int length = m_paperLength;
    if (m_orientation != 0) {
        std::swap(width, length);
    }
    add(10, m_title);
    for (int i = 0; i < 4; ++i) {
        addIfChanged(20 + i, m_margins[i], defaults.m_margins[i]);
    }
    addIfChanged(30, width, defaults.m_paperWidth);
    addIfChanged(31, length, defaults.m_paperLength);
    addIfChanged(40, m_titleColour, defaults.m_titleColour);
    addIfChanged(41, m_bodyColour, defaults.m_bodyColour);
    addIfChanged(50, m_orientation, defaults.m_orientation);
    add(60, QString::number(m_screenWidth));
    add(61, QString::number(m_screenHeight));
    const struct {
        int block;
        const LOGFONT& font;
        const LOGFONT& base;
    } fonts[] = {{kTitleFontBlock, m_titleFont, defaults.m_titleFont},
                 {kBodyFontBlock, m_bodyFont, defaults.m_bodyFont}};
    for (const auto& f : fonts) {
        for (int n = 0; n < 13; ++n) {
            addIfChanged(f.block + n, LogFontField(f.font, n), LogFontField(f.base, n));
        }
        if (f.font.lfFaceName != f.base.lfFaceName) {
            add(f.block + 13, GbkLeft(f.font.lfFaceName, kFaceBytes));
        }
    }

    RunInTransaction(db, [&] {
        ParamRec store;
        store.Delete(kParamCode, m_printKey, db);
        for (const ParamRec& row : rows) {
            store.Insert(row, db);
        }
    });
}

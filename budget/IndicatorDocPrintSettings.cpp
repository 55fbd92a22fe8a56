/*
 * Keeps the layout values of indicator documents: sets their defaults, reads and writes them as
 * numbered parameter rows, and checks that they can be printed. Load puts the stored rows over the
 * defaults, and Save compares with a freshly defaulted object, so a row number or a default
 * concerns both directions at once. Check stops at the first broken rule and hands back its code
 * and text; Validate adds the message box. Save and Check expect stored units, so they belong
 * before the printer converts its copy to device units.
 */
#include "budget/IndicatorDocPrintSettings.h"

#include "core/CFileTool.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "core/TextHelpers.h"
#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"

#include <QList>

#include <cmath>

namespace {

// A font's face field holds 31 GBK bytes and its terminator.
constexpr int kFaceBytes = 31;
constexpr int kFaceField = 13;
constexpr int kFontFields = 14;

// Heights in hundredths of an inch, unlike the lengths in 0.1 mm: Paginate scales them by
// m_scaleFont, so 18 becomes 108 device units at 600 units per inch.
constexpr int kFontHeights[IndicatorDocPrintSettings::FontCount] = {18, 28, 18, 18, 18, 14};
const char* const kFaceNames[IndicatorDocPrintSettings::FontCount] = {
    "仿宋_GB2312", "黑体", "宋体", "楷体_GB2312", "宋体", "楷体_GB2312"};

const QString kBlankChars = QStringLiteral(" \n\t\r\n");

// The stored number of field f of font k.
int FontNumber(int k, int f)
{
    // Font 2, field 13 gives 313, and Load takes it apart again with n / 100 - 1 and n % 100.
    // Starting at 100 keeps the fonts clear of the single values and colours below it.
    return (k + 1) * 100 + f;
}

ParamRec Row(int csn, const QString& value, const char* label = "")
{
    ParamRec row;
    row.Set(IndicatorDocPrintSettings::kParamCode, csn, QString::fromUtf8(label), value);
    return row;
}

} // namespace

IndicatorDocPrintSettings::IndicatorDocPrintSettings()
{
    SetDefaults();
}

// Save writes no row for a number equal to its default, so a changed default here also changes
// what files without that row load.
void IndicatorDocPrintSettings::SetDefaults()
{
    LineSpacing = 1.0;
    NumberLineTop = 1500;
    TitleLineTop = 1800;
    BlankLinesBeforeUnit = 1;
    PaperWidth = 2100;
    PaperHeight = 2970;
    MarginLeft = 200;
    MarginTop = 250;
    MarginRight = 200;
    MarginBottom = 200;
    for (int k = 0; k < FontCount; ++k) {
        FontColors[k] = 0;
        CFileTool::DefaultFont(Fonts[k]);
        Fonts[k].lfHeight = kFontHeights[k];
        Fonts[k].lfFaceName = QString::fromUtf8(kFaceNames[k]);
    }
    NeedSigner = 1;
    NumberAlignment = 1;
    AppendIssuingUnit = 1;
    NoteRuleLines = QStringLiteral("1;3;4");
    NoteRuleWidth = 3;
    YearBracket = 4;
    YearInWord = 0;
}

void IndicatorDocPrintSettings::Load(CDaoDatabase* db)
{
    // A missing row means the default. Without this reset, values of an earlier Load, perhaps
    // already converted to device units, would stay in place.
    SetDefaults();
    QList<ParamRec> rows;
    ParamRec().LoadList(kParamCode, rows, db);
    for (const ParamRec& row : rows) {
        const int n = row.CsN;
        const QString& v = row.CsVal;
        switch (n) {
        case 0: LineSpacing = TextToDouble(v); continue;
        case 1: NeedSigner = TextToInt(v); continue;
        case 2: NumberAlignment = TextToInt(v); continue;
        case 3: AppendIssuingUnit = TextToInt(v); continue;
        case 4: NoteRuleLines = v; continue;
        case 5: YearBracket = TextToInt(v); continue;
        case 6: YearInWord = TextToInt(v); continue;
        case 7: NoteRuleWidth = TextToInt(v); continue;
        case 10: NumberLineTop = TextToInt(v); continue;
        case 11: TitleLineTop = TextToInt(v); continue;
        case 12: BlankLinesBeforeUnit = TextToInt(v); continue;
        case 20: PaperWidth = TextToInt(v); continue;
        case 21: PaperHeight = TextToInt(v); continue;
        case 30: MarginLeft = TextToInt(v); continue;
        case 31: MarginTop = TextToInt(v); continue;
        case 32: MarginRight = TextToInt(v); continue;
        case 33: MarginBottom = TextToInt(v); continue;
        default: break;
        }
        if (n >= 40 && n < 40 + FontCount) {
            FontColors[n - 40] = COLORREF(TextToLong(v));
            continue;
        }
        // 313 gives font 2, field 13. A number below 100 that has no case above, such as 50, gives
        // k = -1 and is dropped by the range test before Fonts is indexed.
        const int k = n / 100 - 1;
        const int f = n % 100;
        if (k < 0 || k >= FontCount || f >= kFontFields) {
            continue;  // a number these settings do not use
        }
        if (f == kFaceField) {
            // Never cut inside a double-byte character.
            Fonts[k].lfFaceName = GbkLeft(v, kFaceBytes);
        } else {
            SetLogFontField(Fonts[k], f, TextToInt(v));
        }
    }
}

void IndicatorDocPrintSettings::Save(CDaoDatabase* db) const
{
    const IndicatorDocPrintSettings d;
    QList<ParamRec> rows;
    auto number = [&rows](int csn, int value, int base, const char* label = "") {
        if (value != base) {
            rows.append(Row(csn, QString::number(value), label));
        }
    };
    // A spacing within 0.0001 of the default counts as unchanged, because a double read back from
    // text need not match exactly.
    if (std::fabs(LineSpacing - d.LineSpacing) > 0.0001) {
        rows.append(Row(0, FormatString("%lf", LineSpacing)));
    }
    number(1, NeedSigner, d.NeedSigner, "需要签发人吗");
    number(2, NumberAlignment, d.NumberAlignment, "文号对齐方式：0左、1中、2右");
    number(3, AppendIssuingUnit, d.AppendIssuingUnit, "文末加注发文单位吗");
    if (NoteRuleLines != d.NoteRuleLines) {
        rows.append(Row(4, NoteRuleLines, "在附注区域,行后划线行号"));
    }
    number(5, YearBracket, d.YearBracket, "文号年度括号");
    number(6, YearInWord, d.YearInWord, "年度在字之中");
    number(7, NoteRuleWidth, d.NoteRuleWidth, "附注划线粗度");
    number(10, NumberLineTop, d.NumberLineTop);
    number(11, TitleLineTop, d.TitleLineTop);
    number(12, BlankLinesBeforeUnit, d.BlankLinesBeforeUnit);
    number(20, PaperWidth, d.PaperWidth);
    number(21, PaperHeight, d.PaperHeight);
    number(30, MarginLeft, d.MarginLeft);
    number(31, MarginTop, d.MarginTop);
    number(32, MarginRight, d.MarginRight);
    number(33, MarginBottom, d.MarginBottom);
    for (int k = 0; k < FontCount; ++k) {
        // Colours are 0x00BBGGRR numbers; stored as "%d" of that value.
        number(40 + k, int(FontColors[k]), int(d.FontColors[k]));
    }
    for (int k = 0; k < FontCount; ++k) {
        for (int f = 0; f < kFaceField; ++f) {
            number(FontNumber(k, f), LogFontField(Fonts[k], f), LogFontField(d.Fonts[k], f));
        }
        // Face names are written even when they equal the default, so a save leaves at least six
        // rows.
        rows.append(Row(FontNumber(k, kFaceField), GbkLeft(Fonts[k].lfFaceName, kFaceBytes)));
    }
    RunInTransaction(db, [&] {
        ParamRec store;
        // Old rows go first: a value that is back at its default gets no new row, and its old one
        // would otherwise return at the next Load.
        store.DeleteAll(kParamCode, db);
        for (const ParamRec& row : rows) {
            store.Insert(row, db);
        }
    });
}

int IndicatorDocPrintSettings::Check(QString& message) const
{
    auto fail = [&message](const char* text, int code) {
        message = QString::fromUtf8(text);
        return code;
    };
    message.clear();
    if (LineSpacing < 0.1) {
        return fail("行距太小！", -1);
    }
    if (PaperWidth < 500 || PaperHeight < 500) {
        return fail("纸张太小！", -2);
    }
    if (PaperWidth < MarginLeft + MarginRight) {
        return fail("纸张宽度无法与纸边距匹配！", -3);
    }
    // The paper must hold both the top and the bottom margin.
    if (PaperHeight < MarginTop + MarginBottom) {
        return fail("纸张长度无法与纸边距匹配！", -4);
    }
    if (NumberLineTop >= TitleLineTop) {
        return fail("文号行到上纸边的距离应小开标题行到上纸边的距离！", -5);
    }
    // The title must start within the upper three quarters of the height above the bottom margin.
    // With the defaults, (2970 - 200) * 3 / 4 is 2077 in whole numbers, so 1800 passes and 2078 is
    // refused.
    if ((PaperHeight - MarginBottom) * 3 / 4 < TitleLineTop) {
        return fail("标题行位置过于靠下！", -6);
    }
    if (BlankLinesBeforeUnit < 0 || BlankLinesBeforeUnit > 5) {
        return fail("单位行前空行应在0～5之间！", -7);
    }
    if (NumberAlignment < 0) {
        return fail("未选择文号对齐方式！", -8);
    }
    // PrintPage draws the signer right-aligned at the same height as the number, so a
    // right-aligned number would collide with it.
    if (NeedSigner != 0 && NumberAlignment == 2) {
        return fail("需要签发人时，文号对不能水平居右！", -9);
    }
    const QString rules = TrimChars(NoteRuleLines, kBlankChars);
    if (!rules.isEmpty()) {
        const int n = CountFields(rules, QLatin1Char(';'));
        for (int i = 0; i < n; ++i) {
            const QString field = TrimChars(GetField(rules, i, QLatin1Char(';')), kBlankChars);
            // Digits only, so an empty entry or a minus sign is refused here, before the range is
            // looked at.
            if (field.isEmpty() || !IsAllDigits(field)) {
                return fail("行号描述不正确！", -10);
            }
            const int line = TextToInt(field);
            if (line < 0 || line > 10) {
                return fail("行号应在0～10之间！", -10);
            }
        }
    }
    if (NoteRuleWidth < 1 || NoteRuleWidth > 10) {
        return fail("附注区域线粗应在1～10之间！", -12);
    }
    if (YearBracket < 0) {
        return fail("未选择文号年度用括号！", -11);
    }
    return 0;
}

int IndicatorDocPrintSettings::Validate() const
{
    QString message;
    const int code = Check(message);
    if (code != 0) {
        fw::AfxMessageBox(message, fw::MB_ICONERROR);
    }
    return code;
}

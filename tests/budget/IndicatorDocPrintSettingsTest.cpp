/*
 * Checks how a notice's print settings are stored as numbered text rows in the year file, read
 * back and validated. Tests start from a default object, change a few fields and compare either
 * the rows written, as number=value, or the whole object after loading. Store writes single rows
 * past Save, for contents that Save would not produce. Validate shows a message box and returns a
 * negative code, so its message is announced first; Check hands the message back instead.
 */
#include "budget/IndicatorDocPrintSettings.h"

#include "core/ParamRec.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "tests/budget/BudgetYear.h"

#include <functional>

namespace {

using budgettest::BudgetYear;

class PrintSettingsTest : public BudgetYear {
protected:
    // Inserts a raw row with an empty label, so Load is seen to go by the number alone.
    void Store(int csn, const QString& value)
    {
        ParamRec row;
        row.Set(IndicatorDocPrintSettings::kParamCode, csn, QString(), value);
        ParamRec().Insert(row, &db);
    }
    lxtest::UiScript ui;
};

// A font's rows are numbered by its index plus one, times 100, plus the field; the face is field
// 13, so Fonts[0] has 113 and Fonts[5] has 613. Faces are written even when they are the defaults.
const QStringList kFaceRows = {QStringLiteral("113=仿宋_GB2312"), QStringLiteral("213=黑体"),
                               QStringLiteral("313=宋体"),        QStringLiteral("413=楷体_GB2312"),
                               QStringLiteral("513=宋体"),        QStringLiteral("613=楷体_GB2312")};

// A setting added to the class has to be added here too, or the tests will not notice when it is
// lost between Save and Load.
bool SameSettings(const IndicatorDocPrintSettings& a, const IndicatorDocPrintSettings& b)
{
    // The spacing is compared exactly. That works for values such as 1.5, which survive the six
    // decimals they are stored with.
    bool same = a.LineSpacing == b.LineSpacing && a.NumberLineTop == b.NumberLineTop
        && a.TitleLineTop == b.TitleLineTop && a.BlankLinesBeforeUnit == b.BlankLinesBeforeUnit
        && a.PaperWidth == b.PaperWidth && a.PaperHeight == b.PaperHeight && a.MarginLeft == b.MarginLeft
        && a.MarginTop == b.MarginTop && a.MarginRight == b.MarginRight && a.MarginBottom == b.MarginBottom
        && a.NeedSigner == b.NeedSigner && a.NumberAlignment == b.NumberAlignment
        && a.AppendIssuingUnit == b.AppendIssuingUnit && a.NoteRuleLines == b.NoteRuleLines
        && a.NoteRuleWidth == b.NoteRuleWidth && a.YearBracket == b.YearBracket && a.YearInWord == b.YearInWord;
    for (int k = 0; k < IndicatorDocPrintSettings::FontCount; ++k) {
        same = same && a.FontColors[k] == b.FontColors[k] && a.Fonts[k] == b.Fonts[k];
    }
    return same;
}

TEST_F(PrintSettingsTest, AYearFileWithoutRowsLoadsTheDefaultsWhichPassTheCheck)
{
    IndicatorDocPrintSettings s;
    // Spoils two fields before loading, so Load has to put back the defaults for settings without
    // a row, not merely leave them alone.
    s.PaperWidth = 1;
    s.Fonts[3].lfFaceName = QStringLiteral("Arial");
    s.Load(&db);
    EXPECT_TRUE(SameSettings(s, IndicatorDocPrintSettings()));
    EXPECT_EQ(s.PaperWidth, 2100);
    EXPECT_EQ(s.PaperHeight, 2970);
    EXPECT_EQ(s.NoteRuleLines, QStringLiteral("1;3;4"));
    const int heights[] = {18, 28, 18, 18, 18, 14};
    const char* faces[] = {"仿宋_GB2312", "黑体", "宋体", "楷体_GB2312", "宋体", "楷体_GB2312"};
    for (int k = 0; k < IndicatorDocPrintSettings::FontCount; ++k) {
        EXPECT_EQ(s.Fonts[k].lfHeight, heights[k]) << k;
        EXPECT_EQ(s.Fonts[k].lfFaceName, QString::fromUtf8(faces[k])) << k;
        EXPECT_EQ(s.Fonts[k].lfWeight, 400);
        EXPECT_EQ(s.Fonts[k].lfCharSet, 134);
        EXPECT_EQ(s.Fonts[k].lfPitchAndFamily, 32);
        EXPECT_EQ(s.FontColors[k], 0u);
    }
    EXPECT_EQ(s.Validate(), 0);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(PrintSettingsTest, SavingTheDefaultsStoresOnlyTheFaceNames)
{
    IndicatorDocPrintSettings().Save(&db);
    EXPECT_EQ(Rows(IndicatorDocPrintSettings::kParamCode), kFaceRows);
}

TEST_F(PrintSettingsTest, ChangedValuesAreStoredAsTextAndComeBackAfterTheFileIsReopened)
{
    IndicatorDocPrintSettings s;
    // RGB keeps red in the lowest byte and blue in the third, so red is stored as 255 and blue as
    // 255 times 65536, which is 16711680.
    s.FontColors[IndicatorDocPrintSettings::BodyFont] = RGB(255, 0, 0);
    s.Fonts[IndicatorDocPrintSettings::BodyFont].lfHeight = 20;
    s.FontColors[IndicatorDocPrintSettings::NoteFont] = RGB(0, 0, 255);
    s.LineSpacing = 1.5;
    s.NeedSigner = 0;
    s.NumberAlignment = 2;
    s.NoteRuleLines = QStringLiteral("2;5");
    s.PaperWidth = 2000;
    s.MarginBottom = 180;
    s.Fonts[IndicatorDocPrintSettings::TitleFont].lfWeight = 700;
    s.Fonts[IndicatorDocPrintSettings::TitleFont].lfFaceName = QStringLiteral("宋体");
    s.Save(&db);

    // Colours are at 40 plus the font index: 43 for the body, 45 for the notes. Font fields follow
    // the pattern of the faces: the title's weight is 204 and the body's height 400. Settings left
    // at their defaults, such as the paper height, have no row.
    QStringList expected = {QStringLiteral("0=1.500000"),   QStringLiteral("1=0"),   QStringLiteral("2=2"),
                            QStringLiteral("4=2;5"),        QStringLiteral("20=2000"), QStringLiteral("33=180"),
                            QStringLiteral("43=255"),       QStringLiteral("45=16711680"),
                            QStringLiteral("113=仿宋_GB2312"), QStringLiteral("204=700"), QStringLiteral("213=宋体"),
                            QStringLiteral("313=宋体"),     QStringLiteral("400=20"), QStringLiteral("413=楷体_GB2312"),
                            QStringLiteral("513=宋体"),     QStringLiteral("613=楷体_GB2312")};
    EXPECT_EQ(Rows(IndicatorDocPrintSettings::kParamCode), expected);
    // The rows 1 to 7 carry their labels.
    EXPECT_EQ(ParamRec(&db).GetValueByName(IndicatorDocPrintSettings::kParamCode, 2,
                                           QStringLiteral("文号对齐方式：0左、1中、2右")),
              QStringLiteral("2"));

    // Opens the file anew, so the values compared come from what was really written to it.
    Reopen();
    IndicatorDocPrintSettings loaded;
    loaded.Load(&db);
    EXPECT_TRUE(SameSettings(loaded, s));
    EXPECT_EQ(loaded.FontColors[IndicatorDocPrintSettings::BodyFont], 0x0000FFu);
    EXPECT_EQ(loaded.Fonts[IndicatorDocPrintSettings::BodyFont].lfHeight, 20);

    // Saving again replaces the rows rather than adding to them.
    loaded.SetDefaults();
    loaded.Save(&db);
    EXPECT_EQ(Rows(IndicatorDocPrintSettings::kParamCode), kFaceRows);
}

TEST_F(PrintSettingsTest, UnknownNumbersAreIgnoredAndTextsThatAreNoNumbersReadAsZero)
{
    // None of these four numbers belongs to a setting: 114 lies beyond the face in 113, and 700
    // would be a seventh font where there are six. The value 99 would show in the comparison if it
    // landed in a field.
    Store(8, QStringLiteral("99"));
    Store(99, QStringLiteral("99"));
    Store(114, QStringLiteral("99"));
    Store(700, QStringLiteral("99"));
    Store(10, QStringLiteral("abc"));
    Store(11, QStringLiteral("1900"));
    IndicatorDocPrintSettings s;
    s.Load(&db);
    IndicatorDocPrintSettings expected;
    // The unreadable text gives 0, not the default of 1500 that a missing row would give.
    expected.NumberLineTop = 0;
    expected.TitleLineTop = 1900;
    EXPECT_TRUE(SameSettings(s, expected));
}

TEST_F(PrintSettingsTest, AStoredFaceNameTooLongForAFontIsCutBetweenCharacters)
{
    // 16 double-byte characters are 32 bytes: the 16th would be cut in half.
    const QString sixteen = QString(16, QChar(0x5B8B));
    Store(413, sixteen);
    // One byte, then 16 double-byte characters: 31 bytes end on a boundary.
    Store(113, QStringLiteral("A") + sixteen);
    IndicatorDocPrintSettings s;
    s.Load(&db);
    // A face name has room for 31 bytes. Fifteen characters take 30, and the sixteenth is dropped
    // whole because only its first byte would fit.
    EXPECT_EQ(s.Fonts[3].lfFaceName, QString(15, QChar(0x5B8B)));
    EXPECT_EQ(s.Fonts[0].lfFaceName, QStringLiteral("A") + QString(15, QChar(0x5B8B)));
}

TEST_F(PrintSettingsTest, ASaveThatFailsHalfWayKeepsTheStoredSettings)
{
    IndicatorDocPrintSettings s;
    s.PaperWidth = 2000;
    s.Save(&db);
    // Holds the changed paper width and the six faces, so there are old rows that the failing save
    // could lose.
    const QStringList before = Rows(IndicatorDocPrintSettings::kParamCode);

    // The rule text is wider than the value column: its insert fails after
    // the old rows were deleted and other rows were written.
    s.PaperWidth = 1800;
    s.NeedSigner = 0;
    s.NoteRuleLines = QString(201, QLatin1Char('1'));
    // The failure has to reach the caller, and by then the deletion must have been undone along
    // with the new rows.
    EXPECT_THROW(s.Save(&db), CDaoException);
    EXPECT_EQ(Rows(IndicatorDocPrintSettings::kParamCode), before);
}

// change is applied to default settings, which pass, so the expected code comes from that change
// alone.
struct CheckCase {
    const char* name;
    std::function<void(IndicatorDocPrintSettings&)> change;
    int code;
    const char* message;
};

TEST_F(PrintSettingsTest, EachFailedCheckShowsItsMessageAndCode)
{
    using S = IndicatorDocPrintSettings;
    // Most values lie just past a limit: margins of 1000 and 1101 make 2101 on paper 2100 wide,
    // and a number line at 1800 equals the title line, which it must stay above. Paper 499 long
    // could not hold the title line at 1800 either, yet gives -2, so the size is checked first.
    // Code -10 stands for two messages, one for a malformed list and one for a number out of
    // range.
    const CheckCase cases[] = {
        {"spacing", [](S& s) { s.LineSpacing = 0.09; }, -1, "行距太小！"},
        {"narrow paper", [](S& s) { s.PaperWidth = 499; }, -2, "纸张太小！"},
        {"short paper", [](S& s) { s.PaperHeight = 499; }, -2, "纸张太小！"},
        {"side margins", [](S& s) { s.MarginLeft = 1000; s.MarginRight = 1101; }, -3, "纸张宽度无法与纸边距匹配！"},
        {"top and bottom", [](S& s) { s.MarginTop = 300; s.MarginBottom = 2700; }, -4, "纸张长度无法与纸边距匹配！"},
        {"number line", [](S& s) { s.NumberLineTop = 1800; }, -5, "文号行到上纸边的距离应小开标题行到上纸边的距离！"},
        {"title line", [](S& s) { s.TitleLineTop = 2078; }, -6, "标题行位置过于靠下！"},
        {"blank lines below", [](S& s) { s.BlankLinesBeforeUnit = -1; }, -7, "单位行前空行应在0～5之间！"},
        {"blank lines above", [](S& s) { s.BlankLinesBeforeUnit = 6; }, -7, "单位行前空行应在0～5之间！"},
        {"alignment", [](S& s) { s.NumberAlignment = -1; }, -8, "未选择文号对齐方式！"},
        {"signer right", [](S& s) { s.NumberAlignment = 2; }, -9, "需要签发人时，文号对不能水平居右！"},
        {"empty rule field", [](S& s) { s.NoteRuleLines = QStringLiteral("1;;4"); }, -10, "行号描述不正确！"},
        {"rule letter", [](S& s) { s.NoteRuleLines = QStringLiteral("1;a"); }, -10, "行号描述不正确！"},
        {"rule too high", [](S& s) { s.NoteRuleLines = QStringLiteral("1;12"); }, -10, "行号应在0～10之间！"},
        {"thin rule", [](S& s) { s.NoteRuleWidth = 0; }, -12, "附注区域线粗应在1～10之间！"},
        {"thick rule", [](S& s) { s.NoteRuleWidth = 11; }, -12, "附注区域线粗应在1～10之间！"},
        {"bracket", [](S& s) { s.YearBracket = -1; }, -11, "未选择文号年度用括号！"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorDocPrintSettings s;
        c.change(s);
        ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        EXPECT_EQ(s.Validate(), c.code);
        // Stops the test here when no message came, because last() must not be called on an empty
        // list.
        ASSERT_FALSE(ui.Transcript().isEmpty());
        EXPECT_EQ(ui.Transcript().last().icon, unsigned(fw::MB_ICONERROR));
    }
}

TEST_F(PrintSettingsTest, SettingsAtTheEdgesPass)
{
    using S = IndicatorDocPrintSettings;
    // The counterparts of the refused values: 2077 passes where 2078 fails, and right alignment is
    // allowed once no signer is needed. Spaces around rule numbers are ignored, and an empty or
    // blank list is valid too. In the last case twice the top margin would be 2400, more than the
    // paper's 2200, so a check that counted the top margin twice would fail.
    const std::function<void(S&)> cases[] = {
        [](S& s) { s.NoteRuleLines = QStringLiteral("1;3;4"); },
        [](S& s) { s.NoteRuleLines = QStringLiteral(" 0 ; 10 "); },
        [](S& s) { s.NoteRuleLines = QString(); },
        [](S& s) { s.NoteRuleLines = QStringLiteral(" \t\r\n"); },
        [](S& s) { s.TitleLineTop = 2077; },
        [](S& s) { s.LineSpacing = 0.1; s.BlankLinesBeforeUnit = 5; s.NoteRuleWidth = 10; },
        [](S& s) { s.NeedSigner = 0; s.NumberAlignment = 2; },
        // The paper holds top and bottom margin although it is shorter than twice the top one.
        [](S& s) { s.MarginTop = 1200; s.PaperHeight = 2200; s.NumberLineTop = 1300; s.TitleLineTop = 1400; },
    };
    int i = 0;
    for (const auto& change : cases) {
        // These cases have no names, so their position identifies the one that failed.
        SCOPED_TRACE(i++);
        IndicatorDocPrintSettings s;
        change(s);
        QString message;
        // Check is used here because it returns its text, which can then be printed with a
        // failure.
        EXPECT_EQ(s.Check(message), 0) << message.toStdString();
    }
    EXPECT_TRUE(ui.Messages().isEmpty());
}

} // namespace

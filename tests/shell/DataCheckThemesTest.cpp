/*
 * Checks the stored data-check themes, numbered pairs of title and formula, against the fixture's
 * year database. One path prepares a calculator on that database and turns a formula into passed,
 * failed or not computable. The other writes themes by insert, paste or replacement, then reads
 * them back by list and by number. Refusals are told in two ways: a number already held gives
 * false, while a title too long for its column throws CDaoException, and both must leave the
 * stored themes as they were.
 */
#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoException.h"
#include "shell/CCaculateChild.h"
#include "shell/DataCheckThemes.h"
#include "tests/shell/AdminFixture.h"

#include <functional>

namespace {

using DataCheckThemes = admintest::AdminTest;

// Keeps the order in which LoadDataCheckThemes returns the themes, so comparing with a list checks
// their order as well as which numbers exist.
QList<int> Numbers(CDaoDatabase* db)
{
    QList<int> numbers;
    for (const DataCheckTheme& t : LoadDataCheckThemes(db)) {
        numbers.append(t.number);
    }
    return numbers;
}

TEST_F(DataCheckThemes, FormulasPassBelowOneTenthAndFailFromIt)
{
    EnsureSystemVariables(&year);
    VarSet set;
    set.Load(&year);
    set.Add(VarItem(QStringLiteral("#cash"), QStringLiteral("120.5-120.45"), 4, QString()));
    // The calculator is handed the database and not this set, so #cash must be saved before a
    // formula can use it.
    set.Save(&year);

    CCaculateChild calc;
    ASSERT_TRUE(PrepareDataCheck(calc, &year, 2016, 3));
    EXPECT_EQ(calc.m_nYear, 2016);
    EXPECT_EQ(calc.m_nMonth, 3);
    EXPECT_EQ(calc.GetDataFileDatabase(), &year);
    // The size of the result counts, not its sign: -0.0999 passes and -0.1 fails. #cash gives
    // 120.5-120.45 = 0.05 and passes. With -1 it gives -0.95 and fails, rather than being not
    // computable, so the braces and the text after // don't disturb the calculation.
    const struct {
        const char* formula;
        DataCheckState state;
    } cases[] = {
        {"0.05", CheckPassed},
        {"0", CheckPassed},
        {"-0.0999", CheckPassed},
        {"-0.1", CheckFailed},
        {"0.1", CheckFailed},
        {"3-1", CheckFailed},
        {"#cash", CheckPassed},
        {"{现金} #cash-1 // 差额", CheckFailed},
        {"\"文本\"", CheckNotComputable},
        {"#nosuch", CheckNotComputable},
        {"nosuch(1)", CheckNotComputable},
        {"(1+2", CheckNotComputable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(EvaluateDataCheck(calc, QString::fromUtf8(c.formula)), c.state);
    }
}

TEST_F(DataCheckThemes, SystemVariablesAreMadeOnlyWhenThereAreNone)
{
    EnsureSystemVariables(&year);
    EXPECT_EQ(SelectLong(&year, QStringLiteral("Select Count(*) From LxVar Where nSoft=0")), 3);
    // With one of the three removed the table is still not empty, so the second call adds nothing
    // and the count stays 2.
    year.Execute(QStringLiteral("Delete From LxVar Where SVAR='#y1'"));
    EnsureSystemVariables(&year);
    EXPECT_EQ(SelectLong(&year, QStringLiteral("Select Count(*) From LxVar Where nSoft=0")), 2);
}

TEST_F(DataCheckThemes, PastedThemesTakeTheNextNumbersAllOrNone)
{
    // Starting at 7 shows that pasted themes follow the highest number in use: the two pairs
    // become 8 and 9, not 1 and 2.
    InsertDataCheckTheme(&year, {7, QStringLiteral("七"), QStringLiteral("0")});
    const QString text = DataCheckThemesText({{0, QStringLiteral("资产平衡"), QStringLiteral("#a-#b")},
                                              {0, QStringLiteral("收支"), QStringLiteral("0")}});
    EXPECT_EQ(text, QStringLiteral("资产平衡\n#a-#b\n收支\n0\n"));

    // Lines are read in pairs, title then formula. The appended fifth line has no formula after it
    // and makes no theme.
    EXPECT_EQ(PasteDataCheckThemes(&year, text + QStringLiteral("没有公式的主题")), (QList<int>{8, 9}));
    EXPECT_EQ(Numbers(&year), (QList<int>{7, 8, 9}));
    DataCheckTheme theme;
    ASSERT_TRUE(FindDataCheckTheme(&year, 8, theme));
    EXPECT_EQ(theme.title, QStringLiteral("资产平衡"));
    EXPECT_EQ(theme.formula, QStringLiteral("#a-#b"));

    // Line ends of another program, and a last formula without one.
    EXPECT_EQ(PasteDataCheckThemes(&year, QStringLiteral("甲\r\n1-1\r\n乙\n2")), (QList<int>{10, 11}));
    ASSERT_TRUE(FindDataCheckTheme(&year, 11, theme));
    EXPECT_EQ(theme.formula, QStringLiteral("2"));

    // A title too long for its column: nothing of the paste stays.
    const QString tooLong = QStringLiteral("好\n0\n") + QString(101, QChar(u'长')) + QStringLiteral("\n0\n");
    EXPECT_THROW(PasteDataCheckThemes(&year, tooLong), CDaoException);
    // The first pair of the failed paste is valid and would have become 12. Its absence shows that
    // the paste is undone as a whole.
    EXPECT_EQ(Numbers(&year), (QList<int>{7, 8, 9, 10, 11}));
}

TEST_F(DataCheckThemes, AReplacementThatFailsKeepsTheOldTheme)
{
    InsertDataCheckTheme(&year, {1, QStringLiteral("一"), QStringLiteral("1-1")});
    EXPECT_EQ(NextDataCheckThemeNumber(&year), 2);
    // A replacement may also change the number: theme 1 becomes 5, and 1 is free again.
    ReplaceDataCheckTheme(&year, 1, {5, QStringLiteral("五"), QStringLiteral("5-5")});
    EXPECT_EQ(Numbers(&year), QList<int>{5});
    EXPECT_THROW(ReplaceDataCheckTheme(&year, 5, {6, QString(101, QChar(u'长')), QStringLiteral("0")}), CDaoException);
    DataCheckTheme theme;
    ASSERT_TRUE(FindDataCheckTheme(&year, 5, theme));
    EXPECT_EQ(theme.title, QStringLiteral("五"));
    EXPECT_EQ(Numbers(&year), QList<int>{5});
}

TEST_F(DataCheckThemes, ANumberHeldByAnotherThemeIsRefusedInTheWrite)
{
    ASSERT_TRUE(InsertDataCheckTheme(&year, {1, QStringLiteral("一"), QStringLiteral("1-1")}));
    ASSERT_TRUE(InsertDataCheckTheme(&year, {2, QStringLiteral("二"), QStringLiteral("2-2")}));
    struct Case {
        const char* what;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"new theme on a held number", [&] { return InsertDataCheckTheme(&year, {2, QStringLiteral("新"), QStringLiteral("0")}); }},
        {"theme renumbered onto another", [&] { return ReplaceDataCheckTheme(&year, 1, {2, QStringLiteral("改"), QStringLiteral("0")}); }},
    };
    // Both cases run on the same two themes, so the second relies on the first refusal having
    // changed nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.write());
        EXPECT_EQ(Numbers(&year), (QList<int>{1, 2}));
        DataCheckTheme theme;
        ASSERT_TRUE(FindDataCheckTheme(&year, 2, theme));
        EXPECT_EQ(theme.title, QStringLiteral("二"));
        // Matters for the renumbering case: theme 1 must survive when its move onto 2 is refused.
        ASSERT_TRUE(FindDataCheckTheme(&year, 1, theme));
        EXPECT_EQ(theme.title, QStringLiteral("一"));
    }
    // A theme keeping its own number is changed in place.
    EXPECT_TRUE(ReplaceDataCheckTheme(&year, 2, {2, QStringLiteral("贰"), QStringLiteral("2-2")}));
    DataCheckTheme theme;
    ASSERT_TRUE(FindDataCheckTheme(&year, 2, theme));
    EXPECT_EQ(theme.title, QStringLiteral("贰"));
}

} // namespace

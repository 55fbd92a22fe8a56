// The summation dialog: adding sources with the reduction and decimals
// choices, its questions and messages, and the program it keeps in the report.
#include "report/ReportSumDialog.h"

#include "platform/RegistryStore.h"
#include "platform/fw/ModalSeam.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDoc.h"
#include "resources/ReportSumIds.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/report/ReportSumFixture.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

using sumtest::MakeSourceFile;
using sumtest::Source;

namespace {

// Divides the parts of a cell's text; in the cells built below the value is the fourth part.
const QString kSep(QChar(0x01));

// Gives each test its own data root with the target report's year file in it and three source
// files in folders below. A fourth source lies outside the root. The target document has three
// columns and two rows, opened on the first of these files.
class SumDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings go to a registry file of this test, and TearDown takes the path back, so
        // nothing kept by one test reaches the next.
        RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("sumreg")) + QStringLiteral("/registry.reg"));
        root = lxtest::MakeTempDir(QStringLiteral("sumdlg"));
        outside = lxtest::MakeTempDir(QStringLiteral("sumdlgout"));
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        first = root + QStringLiteral("/a/2026.qkd");
        second = root + QStringLiteral("/b/2026.qkd");
        other = root + QStringLiteral("/d/2026.qkd");
        // Three columns, two rows, the cells given row by row: 10 and 20 stand in the first row,
        // 1.5 and a blank in the second.
        MakeSourceFile(first, 3, 2, {{QStringLiteral("1"), {"项目", "10", "20", "合计", "1.5", ""}}});
        MakeSourceFile(second, 3, 2, {{QStringLiteral("1"), {"x", "1000", "-20", "y", "2.25", "0.4"}}});
        // Another shape: two columns, three rows.
        MakeSourceFile(other, 2, 3, {{QStringLiteral("1"), {"p", "100", "q", "200", "r", "300"}}});
        // Same shape as the target, so its place outside the data root is the one thing to ask
        // about.
        MakeSourceFile(outside + QStringLiteral("/2026.qkd"), 3, 2, {{QStringLiteral("1"), {"o", "7", "7", "o", "7", "7"}}});
        const QString own = root + QStringLiteral("/2026.qkd");
        MakeSourceFile(own, 3, 2, {{QStringLiteral("1"), {}}});
        ASSERT_TRUE(OpenDatabase(&db, own));
        doc.SetDatabase(&db);
        doc.bInDatabase = 1;
        doc.nNo = sumtest::kReport;
        doc.sSubNo = QStringLiteral("1");
        doc.bSubTable = 1;
        // The first column holds texts; "abc" is a text in a number cell.
        const QStringList values = {"项目", "5", "7", "合计", "abc", "0"};
        QStringList cells;
        for (const QString& v : values) {
            cells.append(QStringLiteral("主") + kSep + kSep + kSep + v);
        }
        doc.bbData = reporttest::MakeGrid(3, 2, cells);
        doc.bbData.sNa = QStringLiteral("收支表");
        doc.bbData.arrNumFormat[0] = {-1, 0};
        // Cell 3 is the first of the second row (1 × 3 + 0), so both formats belong to the text
        // column.
        doc.bbData.arrNumFormat[3] = {-1, 0};
    }
    void TearDown() override
    {
        db.Close();
        RegistryStore::SetFilePath(QString());
    }

    // Sums the sources with the settings; the values, or "OPEN" appended
    // when the dialog stayed open.
    QStringList Sum(ReportSumDialog& dialog, const QStringList& sources, const ReportSumSettings& settings = {})
    {
        // The mode is set before the text because one edit box serves both: the program in mode 0,
        // the list of sources in mode 1.
        dialog.SetSettings(settings);
        dialog.SetMode(1);
        dialog.SetEditText(sources.join(QStringLiteral("\r\n")));
        // Cleared so that an IDOK from an earlier run of the same dialog is not taken for this
        // one.
        dialog.setResult(0);
        dialog.OnOK();
        QStringList values = dialog.Values();
        if (dialog.result() != fw::IDOK) {
            values.append(QStringLiteral("OPEN"));
        }
        return values;
    }

    CLxApp app;
    QString root;
    QString outside;
    QString first;
    QString second;
    QString other;
    CDaoDatabase db;
    // Handed the address of db, so it is declared after it and destroyed first.
    CLxbbDoc doc;
};

TEST_F(SumDialogTest, AddsSourcesWithTheReductionAndDecimalsChosen)
{
    // The settings are the reduction as a power of ten, the decimals and whether to clear first.
    // The sources give 10 + 1000 = 1010, 20 - 20 = 0 and 0.4. Uncleared, the target's own 5 and 7
    // are added: 1015 and 7. Reduced by 3 they are 1.01 and 0.0004, which two decimals round to a
    // blank and six keep. The text abc stays although the sources hold 1.5 and 2.25 there.
    const struct {
        ReportSumSettings settings;
        QStringList values;
    } cases[] = {
        // Cleared number cells, a zero sum blank, texts left alone.
        {{0, 2, 1}, {"项目", "1010", "", "合计", "abc", "0.4"}},
        {{0, 2, 0}, {"项目", "1015", "7", "合计", "abc", "0.4"}},
        {{0, 0, 1}, {"项目", "1010", "", "合计", "abc", ""}},
        {{3, 2, 1}, {"项目", "1.01", "", "合计", "abc", ""}},
        {{3, 6, 1}, {"项目", "1.01", "", "合计", "abc", "0.0004"}},
        {{1, 1, 1}, {"项目", "101", "", "合计", "abc", ""}},
    };
    for (const auto& c : cases) {
        // Packs the three settings into one number for the trace: 3, 6, 1 shows as 361.
        SCOPED_TRACE(c.settings.nReduction * 100 + c.settings.nDecimals * 10 + c.settings.bClear);
        // The cases share one document. The second still finds its 5 and 7 after the first has
        // run, so the sums shown are the dialog's own.
        ReportSumDialog dialog(&doc);
        dialog.Create();
        EXPECT_EQ(Sum(dialog, {Source(first, "1"), Source(second, "1")}, c.settings), c.values);
        EXPECT_EQ(dialog.Reader().FilesOpened(), 2);
    }
}

TEST_F(SumDialogTest, MessagesForNothingToSumAndAWrongTarget)
{
    ReportSumDialog dialog(&doc);
    dialog.Create();
    dialog.show();
    {
        // Nothing to sum: the caret goes to the list of sources to type them.
        fw::FindControl(&dialog, fw::IDOK)->setFocus();
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("无可汇总的报表！"), fw::IDOK);
        // Lines that are blank or hold just spaces are not sources.
        EXPECT_EQ(Sum(dialog, {QStringLiteral("  "), QString()}).last(), QStringLiteral("OPEN"));
        EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(dialog.focusWidget()));
    }
    // The source given below is a good one, so the refusal can come from the target alone.
    doc.sSubNo.clear();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("目标表号有误！"), fw::IDOK);
        EXPECT_EQ(Sum(dialog, {Source(first, "1")}).last(), QStringLiteral("OPEN"));
    }
}

TEST_F(SumDialogTest, SourcesThatCannotBeAddedAreQuestions)
{
    // No file is made in this folder by SetUp.
    const QString missing = Source(root + QStringLiteral("/c/2026.qkd"), "1");
    const QString away = Source(outside + QStringLiteral("/2026.qkd"), "1");
    const QStringList files = {first, second, other, outside + QStringLiteral("/2026.qkd")};
    QList<QByteArray> before;
    // The bytes of the sources are kept to show at the end that summing reads them without
    // changing them.
    for (const QString& f : files) {
        before.append(lxtest::ReadFile(f));
    }
    ReportSumDialog dialog(&doc);
    dialog.Create();
    {
        // No abandons the run: the dialog stays open and nothing is written.
        lxtest::UiScript ui;
        ui.ExpectMessage(missing + QStringLiteral("\n无法打开此报表！继续吗？"), fw::IDNO);
        // The first source had been added when the question came, so 10 and 20 are shown; the
        // second, with its 1000, is not reached.
        EXPECT_EQ(Sum(dialog, {Source(first, "1"), missing, Source(second, "1")}),
                  QStringList({"项目", "10", "20", "合计", "abc", "", "OPEN"}));
    }
    {
        // Summing again starts from the report's own figures.
        lxtest::UiScript ui;
        ui.ExpectMessage(missing + QStringLiteral("\n无法打开此报表！继续吗？"), fw::IDYES);
        // Given by their answer alone, since their longer texts are checked in part once the run
        // is over.
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectMessage(fw::IDYES);
        const QStringList values = Sum(dialog, {Source(first, "1"), missing, away, Source(other, "1")});
        const QStringList messages = ui.Messages();
        ASSERT_EQ(messages.size(), 3);
        EXPECT_TRUE(messages[1].contains(away + QStringLiteral("\n不在数据目录"))) << messages[1].toStdString();
        EXPECT_TRUE(messages[2].contains(QStringLiteral("源 报 表：") + Source(other, "1") + QStringLiteral("\n\t3行\t2栏\n")
                                         + QStringLiteral("目标报表：收支表\\1\n\t2行\t3栏\n")
                                         + QStringLiteral("本报表和目标报表的行、栏不相等，\n\t本报表参与汇总吗？")))
            << messages[2].toStdString();
        // The other shape is added over the common rows and columns.
        EXPECT_EQ(values, QStringList({"项目", "110", "20", "合计", "abc", ""}));
    }
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(lxtest::ReadFile(files[i]), before[i]) << files[i].toStdString();
    }
}

// The program the dialog proposes sums the year files of the configuration
// the report module was handed.
TEST_F(SumDialogTest, TheProposedProgramSumsTheFilesOfTheModulesConfiguration)
{
    // With no module set the proposal is for qkd, so another extension shows that the module's is
    // used.
    CBbDataType module(QStringLiteral("gkd"));
    doc.SetModule(&module);
    ReportSumDialog dialog(&doc);
    dialog.Create();
    EXPECT_EQ(dialog.EditText(), ReportSumProgram::DefaultProgram(QStringLiteral("gkd")));
    // The document belongs to the fixture and outlives the local module, so the pointer is taken
    // back.
    doc.SetModule(nullptr);
}

TEST_F(SumDialogTest, RunningTheProgramFillsTheSourceList)
{
    ReportSumDialog dialog(&doc);
    dialog.Create();
    EXPECT_EQ(dialog.Mode(), 0);
    EXPECT_EQ(dialog.TargetLabel(), QStringLiteral("收支表\\1"));
    EXPECT_EQ(dialog.EditText(), ReportSumProgram::DefaultProgram(QStringLiteral("qkd")));
    // The button for the mode already shown is disabled; in mode 1 it is the other one.
    EXPECT_FALSE(dialog.GetDlgItem(IDC_SUM_EDIT_PROGRAM)->isEnabled());

    dialog.SetEditText(QStringLiteral("开始\r\n账套位置 %1/a;%1/b\r\n结束").arg(root));
    dialog.OnCommand(IDC_SUM_RUN);
    EXPECT_EQ(dialog.Mode(), 1);
    // One line for each folder in the order of the program, the last one ended by a line break
    // too.
    EXPECT_EQ(dialog.EditText(), Source(first, "1") + QStringLiteral("\r\n") + Source(second, "1") + QStringLiteral("\r\n"));
    EXPECT_FALSE(dialog.GetDlgItem(IDC_SUM_EDIT_SOURCES)->isEnabled());
    dialog.OnCommand(IDC_SUM_EDIT_PROGRAM);
    EXPECT_EQ(dialog.Mode(), 0);

    // An error shows its line; the program stays shown.
    dialog.SetEditText(QStringLiteral("开始\r\n年度 20x5\r\n结束"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("第2行错误：\n\n年度错误！"), fw::IDOK);
        dialog.OnCommand(IDC_SUM_RUN);
    }
    EXPECT_EQ(dialog.Mode(), 0);

    // The program summed with is kept in the report without a question.
    const QString program = QStringLiteral("开始\r\n账套位置 %1/a\r\n结束").arg(root);
    dialog.SetEditText(program);
    dialog.OnCommand(IDC_SUM_RUN);
    ASSERT_EQ(Sum(dialog, {Source(first, "1")}).size(), 6);
    // Sum has put the source list into the edit box, yet the text kept is the program that was
    // run. With default settings it is stored without a prefix.
    EXPECT_EQ(doc.bbData.sLongText, program);
    EXPECT_EQ(doc.arrChangeCount[8], 1);
}

TEST_F(SumDialogTest, ChangedSettingsAreAChangedProgram)
{
    {
        // Unchanged: no question.
        ReportSumDialog dialog(&doc);
        dialog.Create();
        dialog.OnCancel();
        EXPECT_TRUE(doc.bbData.sLongText.isEmpty());
    }
    // No comes first and must leave the report as it was: the change count is 1 after both rounds,
    // from the Yes.
    for (const int answer : {fw::IDNO, fw::IDYES}) {
        ReportSumDialog dialog(&doc);
        dialog.Create();
        dialog.SetSettings({0, 0, 1});
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("汇总程序被改变，认可吗？"), answer);
        dialog.OnCancel();
    }
    const QString program = ReportSumProgram::DefaultProgram(QStringLiteral("qkd")).trimmed();
    // Changed settings go before the program as three digits, reduction, decimals and clearing,
    // closed by an escape character: {0, 0, 1} becomes 001.
    EXPECT_EQ(doc.bbData.sLongText, QStringLiteral("001") + QChar(0x1B) + program);
    EXPECT_EQ(doc.arrChangeCount[8], 1);

    // A new dialog on the same document reads the prefix back into settings and shows the program
    // without it.
    ReportSumDialog again(&doc);
    again.Create();
    EXPECT_EQ(again.Settings(), ReportSumSettings({0, 0, 1}));
    EXPECT_EQ(again.EditText(), program);
    // Back to the defaults: the report keeps no program at all.
    again.SetSettings({});
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("汇总程序被改变，认可吗？"), fw::IDYES);
    again.OnCancel();
    EXPECT_TRUE(doc.bbData.sLongText.isEmpty());
}

} // namespace

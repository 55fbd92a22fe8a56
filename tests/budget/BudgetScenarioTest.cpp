// Budget work as users do it: a year file of the older layout converted
// and then used, and department budgets imported, fetched into indicator
// rows and imported again while a number word is renamed.
#include "budget/DeptBudgetImport.h"
#include "budget/DeptBudgetRow.h"
#include "budget/DocNumberWords.h"
#include "budget/IndicatorRow.h"
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/SortOrder.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "shell/CCaculateChild.h"
#include "tests/budget/BudgetModuleYear.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

// Builds one department budget row of template 235, the same number the tests give their
// LxFormList rows as nFlag. The subject goes to m_texts[0], the item to m_texts[2], and the two
// amounts to value columns 1 and 2, which the formulas and fetches below select by those numbers.
DeptBudgetRow Line(int form, const char* unit, const char* subject, const char* item, double first, double second)
{
    DeptBudgetRow r;
    r.m_templateNumber = 235;
    r.m_form = form;
    r.m_unit = QString::fromUtf8(unit);
    r.m_texts[0] = QString::fromUtf8(subject);
    r.m_texts[2] = QString::fromUtf8(item);
    r.m_values[1] = first;
    r.m_values[2] = second;
    return r;
}

class BudgetScenario : public BudgetModuleYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        // Open stops at a fatal assertion when the year file cannot be made or opened; gtest then
        // skips the test body, so the tests use db without checking it.
        Open();
    }
    bool Import(const QString& file, std::initializer_list<int> answers)
    {
        // The script has to exist before the import starts and stay alive until it returns,
        // because the file dialog and the message boxes are answered from inside that call.
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            r.fileName = file;
            return true;
        });
        // One answer per message box, in the order they appear. A first import here takes one Yes,
        // and importing a unit again takes two.
        for (int answer : answers) {
            ui.ExpectMessage(answer);
        }
        return ImportDepartmentBudgetFile(&db);
    }
    QString Bmys(const QString& formula)
    {
        CCaculateChild calc;
        QString result;
        int type = 0;
        EXPECT_TRUE(calc.Evaluate(result, type, formula)) << formula.toStdString();
        return result;
    }
};

TEST_F(BudgetScenario, AnOlderFileIsConvertedAndThenUsed)
{
    MakeLegacyLayout();
    {
        // The script ends with this block, so only the first upgrade has an answer waiting; the
        // second is expected to find nothing left to ask.
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        app.budget->UpgradeData(&db, TalkInMessageBoxes());
    }
    // The next open of the converted file.
    app.budget->UpgradeData(&db, TalkInMessageBoxes());
    IndicatorRow doc;
    ASSERT_TRUE(doc.LoadIndicatorDocument(QStringLiteral("03001"), &db));
    // The old text 财预〖2016〗12号 is now held as a word and a number: 财预 and 12.
    EXPECT_EQ(doc.WNZ + QString::number(doc.WNO), QStringLiteral("财预12"));
    IndicatorRowArray rows;
    IndicatorRow work;
    work.LoadIndicatorRows(Condition::Equals(QStringLiteral("DH"), QStringLiteral("03001")),
                           SortOrder::By(QStringLiteral("RN")), rows, &db);
    // Fatal on a mismatch, since rows[0] is read next. The two rows are the old YsZb rows of
    // document 03/00001; the income document 01/00002 must not be among them.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].KNO0 + QLatin1Char('/') + QString::number(rows[0].MY), QStringLiteral("3201/1000"));
    // The converted units and subjects take department budgets, which the
    // report function reads.
    Exec({"INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(235,0,'部门预算表',0,0)"});
    ASSERT_TRUE(Import(MakeDpxFile({Line(0, "9101", "3201", "", 30, 4), Line(0, "9201", "320101", "", 5, 1)}),
                       {fw::IDYES}));
    // Both value columns over both units: 30 + 4 + 5 + 1 = 40.
    EXPECT_EQ(Bmys(QStringLiteral("bmys(0,\"1;2\")")), QStringLiteral("40"));
    // Column 1 of unit 9101 alone: 30, without its 4 in column 2 or the 5 of unit 9201.
    EXPECT_EQ(Bmys(QStringLiteral("bmys(0,\"1\",\"\",\"9101\")")), QStringLiteral("30"));
}

TEST_F(BudgetScenario, ImportedBudgetsFeedIndicatorRowsAcrossARenameAndAReimport)
{
    // The Path of 601 tells the fetch what to read: "3:1;2" is form 3, value columns 1 and 2. The
    // form number has to agree with the imported lines and the LxFormList row.
    Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','机关','','')",
          "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','乡镇','','')",
          "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3201','一般公共服务','','')",
          "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3202','国防','','')",
          "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('601','年初预算','','3:1;2')",
          "INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(235,3,'基本支出',0,0)"});
    lxtest::PutParam(&db, ParamCode::NumberWords, 0, QString(), QStringLiteral("财预"));
    ASSERT_TRUE(Import(MakeDpxFile({Line(3, "9101", "3201", "", 10, 2), Line(3, "9101", "3201", "会议", 1, 0),
                                    Line(3, "9102", "3202", "", 7, 0)}),
                       {fw::IDYES}));
    // A saved document numbered under 财预.
    IndicatorRow header;
    header.T = QStringLiteral("20160301");
    header.TT = QStringLiteral("03");
    header.DH = QStringLiteral("03001");
    header.WNZ = QStringLiteral("财预");
    header.WNO = 3;
    header.LB = 22;
    header.Insert(true, 0, 0, 0, &db, dbFailOnError);

    // Each call starts with an empty array and reads the Path again, so the second result owes
    // nothing to the first. Rows are shown as unit|subject|amount.
    auto fetch = [&] {
        IndicatorRow work;
        IndicatorRowArray rows;
        EXPECT_TRUE(work.FetchFromDepartmentBudgets(QStringLiteral("9101"), QStringLiteral("601"),
                                                    SelectText(&db, QStringLiteral("Select Rtrim(Path) From PRG Where KNO='601'")),
                                                    rows, &db));
        QStringList shown;
        for (const IndicatorRow& r : rows) {
            shown << QStringLiteral("%1|%2|%3").arg(r.KNO4, r.KNO0).arg(r.MY);
        }
        return shown;
    };
    // The line with an item is added to its subject: 10 + 2 + 1 + 0 = 13. Unit 9102 was not asked
    // for and stays out.
    EXPECT_THAT(fetch(), ElementsAre(QStringLiteral("9101|3201|13")));

    // The new word comes first, the old one second.
    ASSERT_TRUE(RenameNumberWord(QStringLiteral("财建"), QStringLiteral("财预"), &db));
    // Unit 9101 again, with other figures.
    ASSERT_TRUE(Import(MakeDpxFile({Line(3, "9101", "3201", "", 20, 0), Line(3, "9101", "3202", "", 0, 6)}),
                       {fw::IDYES, fw::IDYES}));
    // The second import replaces the unit's lines: 3201 gives 20, not 13 + 20, and 3202 gives 0 +
    // 6.
    EXPECT_THAT(fetch(), ElementsAre(QStringLiteral("9101|3201|20"), QStringLiteral("9101|3202|6")));
    // The fetched rows agree with the summed table of the unit.
    DeptBudgetRow table;
    DeptBudgetRowArray summed;
    table.LoadTable(LedgerItems().Levels(), true, 2, 235, 3, QStringLiteral("9101"), summed, &db);
    double total = 0;
    for (const DeptBudgetRow& r : summed) {
        // Rows with an empty m_texts[1] stay out of the total; the rest must come to 20 + 6 = 26.
        if (!r.m_texts[1].isEmpty()) {
            total += r.m_values[1] + r.m_values[2];
        }
    }
    EXPECT_EQ(total, 26.0);
    // The second file holds only unit 9101, so the row of 9102 from the first import must survive
    // it.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From BmYs Where DNO='9102'")), 1);
    IndicatorRow doc;
    ASSERT_TRUE(doc.LoadIndicatorDocument(QStringLiteral("03001"), &db));
    EXPECT_EQ(doc.WNZ, QStringLiteral("财建"));
}

} // namespace
} // namespace budgettest

// Entry templates over dimensions: a line's path expanded over the accounts
// its mask names and the item combinations its masks allow, each
// combination an item row, the account's line their sum.
#include "multidim/DimTemplateGenerateDialog.h"
#include "resources/ProgramResources.h"
#include "tests/common/Controls.h"
#include "tests/multidim/MultidimFixture.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateEntryRecord.h"

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;

// Aggregate with defaults, so a test can write just path and amount. The field order matters to
// the braced lists: a line that needs direction -1 has to spell out the flags before it.
struct TemplateLine {
    QString path;
    QString amount;
    QString flags = QStringLiteral("00000");
    int direction = 1;
};

// SetUp lays down accounts and items, AddTemplate stores template 8, and Run generates from it and
// leaves the result as joined text in lines, rows and ranges. Tests compare those strings, so a
// change to their format changes every expectation.
class DimTemplates : public MultidimYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        MultidimYear::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the inserts below would run against a year that did not open.
        if (HasFatalFailure()) {
            return;
        }
        // 6101 and 6102 carry no item groups while 6103 takes group 1, so the one mask 610* meets
        // both kinds of account.
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('6101','甲',1,'0','0')"));
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('6102','乙',1,'0','0')"));
        AddDimAccount(QStringLiteral("6103"), QStringLiteral("丙"), {"1"});
        AddDimAccount(QStringLiteral("501"), QStringLiteral("项目支出"), {"1", "2"});
        AddDimAccount(QStringLiteral("502"), QStringLiteral("单位支出"), {"3"});
        // Same groups as 501 on purpose: rows posted to 503 can then supply combinations for 501,
        // which rows of 502 cannot.
        AddDimAccount(QStringLiteral("503"), QStringLiteral("其他支出"), {"1", "2"});
        // 101 has children, so the lowest-level items of group 1 are 10101, 10102 and 102. With
        // 201 and 202 in group 2 that makes 3 x 2 = 6 combinations.
        for (const auto& [code, name] : QList<QPair<const char*, const char*>>{{"101", "道路"},
                                                                               {"10101", "东路"},
                                                                               {"10102", "西路"},
                                                                               {"102", "桥梁"},
                                                                               {"201", "办公室"},
                                                                               {"202", "工程科"},
                                                                               {"301", "本级"}}) {
            AddItem(QString::fromUtf8(code), QString::fromUtf8(name));
        }
    }

    // Inserts template 8 each time, so a test that calls it again first empties AutDir and AutCer.
    // A failed ASSERT leaves this function only, not the calling test.
    void AddTemplate(const QList<TemplateLine>& lines)
    {
        TemplateDirRecord dir;
        dir.N = QStringLiteral("8");
        dir.NA = QStringLiteral("分摊");
        ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(dir, &db));
        int rn = 1;
        for (const TemplateLine& l : lines) {
            TemplateEntryRecord r;
            r.RN = QString::number(rn++);
            r.MRY = QStringLiteral("\"分摊\"");
            r.KNO = l.path;
            r.F = l.direction;
            r.FML = l.amount;
            r.SetUsingSub(l.flags);
            ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry(QStringLiteral("8"), r, &db));
        }
    }

    // Runs the dialog through its buttons: start, then confirm.
    int Run(lxtest::UiScript& ui, const QStringList& messages = {})
    {
        DimTemplateGenerateDialog dialog(LedgerItems(), &db, QStringLiteral("8"), 2017, 3, 15);
        // DoModal blocks, so the clicks are queued beforehand and run while the dialog is open.
        // The second OK is pressed only if the first has not already closed it.
        ui.ExpectDialog(TemplateGenerateDialog::IDD, [&](QDialog& d) {
            lxtest::Click(d, fw::IDOK);
            if (d.isVisible()) {
                lxtest::Click(d, fw::IDOK);
            }
            // Last resort when neither click closed the dialog: without it DoModal would not
            // return and the test would hang.
            if (d.isVisible()) {
                d.reject();
            }
        });
        for (const QString& message : messages) {
            ui.ExpectMessage(message, fw::IDOK);
        }
        const int answer = dialog.DoModal();
        // Emptied on each run, so a second Run in one test shows its own lines and none of the
        // earlier ones.
        lines.clear();
        for (const VoucherEntry& e : dialog.GeneratedLines()) {
            lines << QStringLiteral("%1|%2|%3").arg(e.account).arg(e.direction).arg(e.amount);
        }
        rows.clear();
        for (const PmRow& r : dialog.GeneratedPmRows()) {
            // A dimension without an item leaves its place empty: 6103 with item 10101 and amount
            // 10 reads "6103|10101||10".
            rows << QStringLiteral("%1|%2|%3|%4").arg(r.KNO, r.KNO0, r.KNO1).arg(r.MY);
        }
        ranges = dialog.CombinationRanges();
        return answer;
    }

    QStringList lines;
    QStringList rows;
    QList<QPair<int, int>> ranges;
};

TEST_F(DimTemplates, BadPathsAndEmptyTemplatesAreTold)
{
    // The first path names six masks after the account and is refused with a message. The second
    // line must still be generated, so one bad path does not stop the run.
    AddTemplate({{QStringLiteral("6101\\1\\2\\3\\4\\5\\6"), QStringLiteral("5")}, {QStringLiteral("6101"), QStringLiteral("5")}});
    lxtest::UiScript ui;
    EXPECT_EQ(Run(ui, {QStringLiteral("科目“6101\\1\\2\\3\\4\\5\\6”出错！")}), fw::IDOK);
    EXPECT_TRUE(ui.Done());
    // The dialog is entry 0 and the message entry 1.
    ASSERT_EQ(ui.Transcript().size(), 2);
    EXPECT_EQ(ui.Transcript()[1].icon, unsigned(fw::MB_ICONINFORMATION));
    EXPECT_EQ(lines, QStringList{QStringLiteral("6101|1|5")});

    // Only the entry lines go; the directory row stays, so the template exists but is empty and
    // the dialog ends as cancelled.
    Exec(QStringLiteral("Delete From AutCer"));
    lxtest::UiScript empty;
    EXPECT_EQ(Run(empty, {QStringLiteral("此模板未定义凭证分录行！")}), fw::IDCANCEL);
    EXPECT_TRUE(empty.Done());
}

TEST_F(DimTemplates, AnAccountMaskGivesOrdinaryLinesAndCombinationsForTheMultiDimensionalAccount)
{
    AddTemplate({{QStringLiteral("610*\\10101"), QStringLiteral("10")}});
    lxtest::UiScript ui;
    ASSERT_EQ(Run(ui), fw::IDOK);
    EXPECT_EQ(lines, (QStringList{"6101|1|10", "6102|1|10", "6103|1|10"}));
    ASSERT_EQ(ranges.size(), 3);
    // The second number of a range is how many item rows the line has: none for the ordinary
    // accounts, one for 6103.
    EXPECT_EQ(ranges[0].second, 0);
    EXPECT_EQ(ranges[1].second, 0);
    EXPECT_EQ(ranges[2].second, 1);
    EXPECT_EQ(rows, QStringList{"6103|10101||10"});
}

TEST_F(DimTemplates, TheGroupDigitAndAStarTakeEveryLowestLevelItem)
{
    AddTemplate({{QStringLiteral("501\\1*\\2*"), QStringLiteral("5")}, {QStringLiteral("6101"), QStringLiteral("30"), QStringLiteral("00000"), -1}});
    lxtest::UiScript ui;
    ASSERT_EQ(Run(ui), fw::IDOK);
    EXPECT_EQ(rows, (QStringList{"501|10101|201|5", "501|10101|202|5", "501|10102|201|5", "501|10102|202|5",
                                 "501|102|201|5", "501|102|202|5"}));
    EXPECT_EQ(lines, (QStringList{"501|1|30", "6101|-1|30"}));
}

TEST_F(DimTemplates, PostedCombinationsMustFitTheLinesAccount)
{
    // Reviewed own rows of this account and of another of the same
    // structure count; an unreviewed row, a row taken in from a lower unit
    // and a row of another structure do not.
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, 1, 4);
    AddPmRow(QStringLiteral("01"), QStringLiteral("0002"), QStringLiteral("503"), {"10102", "202"}, 1, 4);
    // Item 102 occurs only in the two rows that must not count, so a filter that let either
    // through would show up as an extra combination.
    AddPmRow(QStringLiteral("01"), QStringLiteral("0003"), QStringLiteral("501"), {"102", "201"}, 1, 4,
             QStringLiteral("0"));
    AddPmRow(QStringLiteral("01"), QStringLiteral("0004"), QStringLiteral("501"), {"102", "202"}, 1, 4,
             QStringLiteral("4"), QStringLiteral("1"));
    AddPmRow(QStringLiteral("01"), QStringLiteral("0005"), QStringLiteral("502"), {"301"}, 1, 4);
    // The path names no items; the flags take the combinations from the journal. The amount is the
    // template's 7 and not the posted 4, so two combinations sum to 14.
    AddTemplate({{QStringLiteral("501"), QStringLiteral("7"), QStringLiteral("11000")}});
    lxtest::UiScript ui;
    ASSERT_EQ(Run(ui), fw::IDOK);
    EXPECT_EQ(rows, (QStringList{"501|10101|201|7", "501|10102|202|7"}));
    EXPECT_EQ(lines, QStringList{"501|1|14"});
}

TEST_F(DimTemplates, MasksReachTheQueryAsLiteralsAndFailingFormulasMakeNoLine)
{
    struct Case {
        const char* what;
        TemplateLine line;
        QStringList lines;
        QStringList rows;
    };
    // The quote in the first mask must end in no line rather than a broken statement. In the last
    // case 10101 and 201 are valid items, so the formula alone keeps the line out.
    const QList<Case> cases = {
        {"a mask that cannot be read leaves the account out", {QStringLiteral("501\\1'*\\2*"), QStringLiteral("5")}, {}, {}},
        {"posted mode with no posted row: one empty combination",
         {QStringLiteral("501\\\\"), QStringLiteral("3"), QStringLiteral("11000")},
         {"501|1|3"},
         {"501|||3"}},
        {"a formula that fails", {QStringLiteral("501\\10101\\201"), QStringLiteral("nofunc()")}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied because AddTemplate stores the same template number for every
        // case.
        Exec(QStringLiteral("Delete From AutCer"));
        Exec(QStringLiteral("Delete From AutDir"));
        AddTemplate({c.line});
        lxtest::UiScript ui;
        Run(ui);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace

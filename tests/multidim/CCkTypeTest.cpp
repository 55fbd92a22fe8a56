// The sub-account ledger descriptor: its rights, the columns it reports,
// its settings menu, the level table, the formula functions, vouchers
// pasted with their journal rows, and the year-end steps for items and
// item balances.
#include "assets/CAstCardDoc.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "fiscal/DimGroupDialog.h"
#include "fiscal/DimLevels.h"
#include "forms/CLxDocTemplate.h"
#include "multidim/CCkDoc.h"
#include "multidim/UnitExchange.h"
#include "platform/fw/Menu.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CCaculateChild.h"
#include "shell/ModuleList.h"
#include "shell/YearEndTransfer.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/multidim/MultidimFixture.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"
#include "vouchers/VoucherPaste.h"

#include <QCheckBox>

#include <gmock/gmock.h>

#include <map>
#include <memory>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

// Turns two of the ledger descriptor's calls into values that can be compared in one line. The
// tests read the module through app.ledger and the year file through db, both from the base
// fixture.
class Descriptor : public MultidimYear {
protected:
    // Flattens each holder to table:columns:condition, so a rule without a condition ends in a
    // bare colon, as in PM:TT,Cer:. Holders on tables other than PM and the parameter table are
    // dropped, which lets the exact matches below ignore them.
    QStringList Rules(const char* kind)
    {
        KeyHolders holders;
        app.ledger->GetReferenceColumns(QString::fromLatin1(kind), holders);
        QStringList out;
        for (const KeyHolder& h : holders) {
            if (h.table == QLatin1String("PM") || h.table == ParamRec::Table()->Name()) {
                out << h.table + QLatin1Char(':') + h.columns.join(QLatin1Char(',')) + QLatin1Char(':') + h.condition.Sql();
            }
        }
        return out;
    }
    // Hands back the raw return code, 1 for a computed value and -1 for refused arguments in the
    // cases below. The type starts at 0, so a function that succeeds without setting it to 5 fails
    // here.
    int Call(const QString& name, const QString& args, QString& result)
    {
        CCaculateChild calc;
        int type = 0;
        const int r = app.ledger->CallFormulaFunction(&calc, name, args, &result, &type);
        if (r == 1) {
            EXPECT_EQ(type, 5);
        }
        return r;
    }
};

TEST_F(Descriptor, RightsAndReportedColumns)
{
    QStringList codes, names;
    app.ledger->GetRights(codes, names);
    // Stops the test before size minus 2 could go negative in the mid calls. Only the last two
    // rights are compared, so rights listed ahead of them may change freely.
    ASSERT_GE(codes.size(), 2);
    EXPECT_EQ(codes.mid(codes.size() - 2), (QStringList{"40", "41"}));
    EXPECT_EQ(names.mid(names.size() - 2), (QStringList{"数据转换", "数据报出载入"}));
    EXPECT_THAT(Rules("OPR"), ElementsAre(QStringLiteral("PM:OPNO:")));
    EXPECT_THAT(Rules("CERDIR_DELETE"), ElementsAre(QStringLiteral("PM:TT,Cer:")));
    EXPECT_THAT(Rules("CERDIR_UPDATE_MK"), ElementsAre(QStringLiteral("PM:TT,Cer,Mk:")));
    // An empty ElementsAre demands an empty list: this kind must give no rule on PM or the
    // parameter table. A rule on another table would not show, because Rules filters it out.
    EXPECT_THAT(Rules("CERDIR_UPDATE_CER"), ElementsAre());
    // Contains rather than ElementsAre, since other rules may be reported for SUBT. The condition
    // matters: without it, parameter rows of other codes would count as uses of an account.
    EXPECT_THAT(Rules("SUBT"),
                ::testing::Contains(ParamRec::Table()->Name() + QStringLiteral(":CsNa:Cs=9138 And CsN=0")));
}

TEST_F(Descriptor, AnAccountMappedForTheSummaryIsInUse)
{
    // One row links the two accounts, but only 601 counts as used by it; 501 stays free although
    // the same row names it.
    lxtest::PutParam(&db, ParamCode::DimCounterparts, 0, QStringLiteral("501"), QStringLiteral("601"));
    EXPECT_FALSE(app.CountKeyUses(&db, QStringLiteral("SUBT"), QStringLiteral("501"), nullptr));
    EXPECT_TRUE(app.CountKeyUses(&db, QStringLiteral("SUBT"), QStringLiteral("601"), nullptr));
}

TEST_F(Descriptor, TheSettingsMenuOffersTheSubAccountCommands)
{
    RegisterProgramResources();
    fw::MenuPtr menu = app.ledger->GetModuleMenu();
    ASSERT_TRUE(menu);
    fw::MenuPtr dims;
    // The popup is found by its caption, so moving it within the menu does no harm while renaming
    // it does. If no caption matches, dims stays null and the assertion below ends the test before
    // it is used.
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (menu->GetMenuString(i) == QStringLiteral("多维子目核算")) {
            dims = menu->GetSubMenu(i);
        }
    }
    ASSERT_TRUE(dims);
    for (int id : {ID_DIM_ITEMS, ID_DIM_STRUCTURE, ID_DIM_OPENING_BALANCES, ID_DIM_CONVERT, ID_DIM_UNDO,
                   ID_EXPORT_REPORT_DATA, ID_LOAD_REPORT_DATA, ID_DATA_SUMMATION}) {
        EXPECT_GE(dims->FindCommand(id), 0) << id;
    }
    // Searched from the whole module menu, not from dims: this command need not sit in the
    // sub-account popup.
    EXPECT_GE(menu->FindCommand(ID_DEPRECIATION), 0);
}

TEST_F(Descriptor, TheLevelTableComesWithTheFileAndAChangeIsCaught)
{
    EXPECT_EQ(FindDataType(1), app.ledger);
    // What the module handed its documents before the login cuts codes by
    // the table the file has now.
    const ItemLedger handed = LedgerItems();
    // In these tests the lengths of group 1 are stored under numbers 6, 7 and 8 for levels 0, 1
    // and 2, so this 3 must come back as Length(1, 1).
    lxtest::PutParam(&db, ParamCode::ItemLevelLengths, 7, QString(), QStringLiteral("3"));
    app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    // The copy taken before the upgrade must see the new length too. A copy that kept its own
    // snapshot of the table would go on cutting codes by the old one.
    EXPECT_EQ(handed.Levels().Length(1, 1), 3);
    EXPECT_EQ(LedgerItems().Levels().Length(1, 1), 3);
    const QList<ParamRec> opened = app.ledger->LevelLengths();
    EXPECT_TRUE(app.ledger->CheckLevelLengthsUnchanged(&opened));
    // Nothing is reloaded after this write, so the check itself has to notice that the stored 4 no
    // longer agrees with the 3 held in opened.
    ParamRec(&db).SetValue(ParamCode::ItemLevelLengths, 7, QStringLiteral("4"));
    lxtest::UiScript ui;
    // The answer has to be queued before the box appears. It is ShowUserMessage that raises the
    // box; the check only fills in why.
    ui.ExpectMessage(QStringLiteral("多维子目的级长发生了变化，操作无效！"), fw::IDOK);
    UserMessage why;
    EXPECT_FALSE(app.ledger->CheckLevelLengthsUnchanged(&opened, &why));
    ShowUserMessage(why);
    ui.ExpectMessage(QStringLiteral("多维子目的级长发生了变化，操作无效！"), fw::IDOK);
    // An empty snapshot counts as changed, not as having nothing to compare, so a caller that
    // never took one is refused as well.
    const QList<ParamRec> none;
    EXPECT_FALSE(app.ledger->CheckLevelLengthsUnchanged(&none, &why));
    ShowUserMessage(why);
}

// The level lengths in use after a login's upgrade are the ones the file
// holds then: those another program stored since the last login, those the
// ledger's upgrade of an older layout moved, those of a file that lacked the
// chart until the upgrade made it.
TEST_F(Descriptor, AfterTheUpgradeTheLevelLengthsAreTheFilesAsItNowStands)
{
    // before runs between two upgrades of the same file; group and level pick the length that must
    // then equal expected.
    struct Case {
        const char* name;
        std::function<void(CDaoDatabase*)> before;
        int group;
        int level;
        int expected;
    };
    const Case cases[] = {
        {"another program changed a length since the last login",
         [](CDaoDatabase* f) { lxtest::PutParam(f, ParamCode::ItemLevelLengths, 7, QString(), QStringLiteral("5")); }, 1, 1, 5},
        {"the upgrade moves the units into group 9 with their lengths",
         [](CDaoDatabase* f) { ledgertest::MakeOldShape(f, ledgertest::OldShape::TwoDimensions); }, 9, 0, 3},
        {"the file lacked the chart",
         [](CDaoDatabase* f) {
             // The new length goes in together with the loss of the chart, so the upgrade that
             // recreates SUBT must also end with the stored 4 in use, not with lengths read
             // earlier.
             lxtest::PutParam(f, ParamCode::ItemLevelLengths, 8, QString(), QStringLiteral("4"));
             f->Execute(QStringLiteral("DROP TABLE SUBT"));
         },
         1, 2, 4},
    };
    // Each case gets a year file of its own, 2011 onward, so a dropped table or an old layout does
    // not reach the next case.
    int year = 2011;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDaoDatabase file;
        ASSERT_TRUE(OpenDatabase(&file, MakeYear(QString::number(year++))));
        // The login before: the file's lengths in use.
        app.ledger->UpgradeData(&file, TalkInMessageBoxes());
        // Taken before the file is altered. The comparison with expected further down proves that
        // the length really moved; without it, a case whose length already matched would pass with
        // no reload at all.
        const int was = LedgerItems().Levels().Length(c.group, c.level);
        {
            // Written as another program writes.
            CDaoDatabase other;
            ASSERT_TRUE(OpenDatabase(&other, file.GetName()));
            c.before(&other);
        }
        ledgertest::MessageLog messages;
        app.ledger->UpgradeData(&file, TalkInMessageBoxes());
        EXPECT_NE(was, c.expected);
        EXPECT_EQ(LedgerItems().Levels().Length(c.group, c.level), c.expected);
        // Matters for the case that drops the table: the upgrade must have made it again.
        EXPECT_TRUE(TableExists(&file, QStringLiteral("SUBT")));
    }
    // The lengths in use belong to the shared descriptor, and the loop leaves those of its last
    // file there. Loading them from the fixture's file again puts them back in step with db.
    app.ledger->LoadLevelLengths(&db);
}

TEST_F(Descriptor, AChangedLevelTableIsToldToTheCallerNotShown)
{
    const QList<ParamRec> opened = app.ledger->LevelLengths();
    lxtest::PutParam(&db, ParamCode::ItemLevelLengths, 7, QString(), QStringLiteral("4"));
    // No message is scripted, and the list is checked at the end: both forms of the check, with
    // and without a place for the reason, must stay off the screen.
    lxtest::UiScript ui;
    UserMessage why;
    EXPECT_FALSE(app.ledger->CheckLevelLengthsUnchanged(&opened, &why));
    EXPECT_EQ(why.text, QStringLiteral("多维子目的级长发生了变化，操作无效！"));
    EXPECT_EQ(why.style, unsigned(fw::MB_ICONERROR));
    EXPECT_FALSE(app.ledger->CheckLevelLengthsUnchanged(&opened));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(Descriptor, ItemCodeFunctions)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("10103"), QStringLiteral("甲三"));
    // text is compared only when result is 1. With lengths of 2 at the first two levels, 1,1,3
    // gives 1 + 01 + 03 = 10103 and 0,2 gives 0 + 02 = 002. Refused are 100, which needs three
    // digits, the item number 0, a missing item and the two-digit group 10. For dwzma an unknown
    // code is no error: it succeeds with an empty name.
    const struct {
        const char* name;
        const char* args;
        int result;
        const char* text;
    } cases[] = {
        {"dwzm", "1,1,3", 1, "10103"},
        {"dwzm", "0,2", 1, "002"},
        {"dwzm", "1,100", -1, ""},
        {"dwzm", "1,0", -1, ""},
        {"dwzm", "1", -1, ""},
        {"dwzm", "10,1", -1, ""},
        {"dwzma", "\"10103\"", 1, "甲三"},
        {"dwzma", "\"10109\"", 1, ""},
        {"dwzma", "\"101\",\"1\"", -1, ""},
    };
    for (const auto& c : cases) {
        QString result;
        EXPECT_EQ(Call(QString::fromLatin1(c.name), QString::fromLatin1(c.args), result), c.result) << c.args;
        if (c.result == 1) {
            EXPECT_EQ(result, QString::fromUtf8(c.text)) << c.args;
        }
    }
}

TEST_F(Descriptor, AnItemNameOverALostItemTableIsToldToTheCalculatorsCaller)
{
    // With the item table gone, the name lookup fails in the database and not merely for want of a
    // matching row.
    Exec(QStringLiteral("Drop Table PRG"));
    lxtest::UiScript ui; // no box: the calculator's caller shows what it is told
    CCaculateChild calc;
    QList<UserMessage> told;
    calc.SetNotice([&](const UserMessage& message) { told << message; });
    QString result;
    int type = 0;
    // Evaluation still succeeds with an empty result, the same outcome as for an unknown code.
    // Only the notice tells the two apart, so a caller that sets none cannot see the failure.
    EXPECT_TRUE(calc.Evaluate(result, type, QStringLiteral("dwzma(\"10103\")")));
    EXPECT_EQ(result, QString());
    ASSERT_EQ(told.size(), 1);
    // Only the start is compared, because the text after it comes from the failed query.
    EXPECT_TRUE(told[0].text.startsWith(QStringLiteral("执行SQL查询语句出错:\n"))) << told[0].text.toStdString();
    EXPECT_EQ(told[0].style, unsigned(fw::MB_ICONERROR));
}

TEST_F(Descriptor, APastedVoucherBringsItsRowsRenumberedAndUnreviewed)
{
    const QString other = MakeYear(QStringLiteral("2016"));
    CDaoDatabase source;
    ASSERT_TRUE(OpenDatabase(&source, other));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0007"), QStringLiteral("501"), {"10101"}, 1, 5, QStringLiteral("4"),
             QStringLiteral("0"), &source);
    AddPmRow(QStringLiteral("03"), QStringLiteral("0007"), QStringLiteral("501"), {"10102"}, 1, 6, QStringLiteral("4"),
             QStringLiteral("0"), &source);
    // Leaves a gap in the source numbering. The pasted row must come out as 2, which shows that
    // rows are counted afresh and RN is not copied.
    source.Execute(QStringLiteral("Update PM Set RN=4 Where KNO0='10102'"));
    app.ledger->CopyVoucherRows(QStringLiteral("03"), QStringLiteral("0007"), QStringLiteral("20170420"),
                                QStringLiteral("04"), QStringLiteral("0002"), &source, &db);
    // The rows carry the new date, type and number, keep their item codes, and drop from mark 4 in
    // the source to 0.
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(RN),Rtrim(T),Rtrim(TT),Rtrim(Cer),Rtrim(KNO0),Rtrim(Mk),Rtrim(Opno),"
                                     "Rtrim(JC) From PM Order By RN"),
                      8),
                ElementsAre(QStringLiteral("1|20170420|04|0002|10101|0|102|0"),
                            QStringLiteral("2|20170420|04|0002|10102|0|102|0")));
}

TEST_F(Descriptor, GroupDialogStoresNameAndQuantityFlag)
{
    lxtest::UiScript ui;
    // The script runs inside DoModal, so it must be queued first. An ASSERT that fails in the
    // lambda leaves only the lambda, not the test.
    ui.ExpectDialog(DimGroupDialog::IDD, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("子目组名及核算方式"));
        auto* name = dialog.findChild<CFilterEdit*>();
        ASSERT_TRUE(name);
        name->setText(QStringLiteral("项目"));
        auto* quantity = dialog.findChild<QCheckBox*>();
        ASSERT_TRUE(quantity);
        quantity->setChecked(true);
        lxtest::Click(dialog, fw::IDOK);
    });
    DimGroupDialog dialog(1, &db);
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    int flag = 0;
    QString name;
    // Reads the definition back from the file, so the name and flag are proved stored and not just
    // held by the dialog.
    LoadDimGroupDefinition(1, flag, name, &db);
    EXPECT_EQ(name, QStringLiteral("项目"));
    EXPECT_EQ(flag, 1);

    // Group 9 holds the units: its name is fixed and its quantity box disabled, yet OK must still
    // be accepted.
    ui.ExpectDialog(DimGroupDialog::IDD, [](QDialog& dialog) {
        auto* name = dialog.findChild<CFilterEdit*>();
        EXPECT_FALSE(name->isEnabled());
        EXPECT_EQ(name->text(), QStringLiteral("单位"));
        EXPECT_FALSE(dialog.findChild<QCheckBox*>()->isEnabled());
        lxtest::Click(dialog, fw::IDOK);
    });
    DimGroupDialog units(9, &db);
    EXPECT_EQ(units.DoModal(), fw::IDOK);
    LoadDimGroupDefinition(9, flag, name, &db);
    EXPECT_EQ(flag, 0);
    // Exactly one row for group 9 with value 0: confirming the locked dialog must leave neither a
    // missing definition nor a duplicate.
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(ParamCode::ItemGroupNames) &&
                                  lxtest::ParamNumber(9) && lxtest::ParamValue(QStringLiteral("0"))),
              1);
}

// Adds to the base year a small set of items and postings to carry forward, plus an empty-handed
// next year to receive them. Run drives the copy steps between the two files.
class YearEnd : public MultidimYear {
protected:
    void SetUp() override
    {
        // The base set-up must come first, since the helpers below write to the year file it
        // prepares.
        MultidimYear::SetUp();
        AddItem(QStringLiteral("101"), QStringLiteral("甲"));
        AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
        AddItem(QStringLiteral("10102"), QStringLiteral("甲二"));
        AddItem(QStringLiteral("201"), QStringLiteral("办公室"));
        // The account is split by groups 1 and 2, so each posting below names one item of each,
        // such as 10101 and 201.
        AddDimAccount(QStringLiteral("501"), QStringLiteral("项目支出"), {"1", "2"});
        // Expected balances: 10101 has 40 + 10 = 50 and 10102 has -4, together 46. The last
        // posting of 100 carries mark 0 and must stay out; if it were counted, 10102 would close
        // at 96.
        AddPmRow(QStringLiteral("01"), QString(), QStringLiteral("501"), {"10101", "201"}, 1, 40);
        AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, 1, 10);
        AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10102", "201"}, -1, 4);
        AddPmRow(QStringLiteral("04"), QStringLiteral("0001"), QStringLiteral("501"), {"10102", "201"}, 1, 100,
                 QStringLiteral("0"));
        nextPath = MakeYear(QStringLiteral("2018"));
        ASSERT_TRUE(OpenDatabase(&next, nextPath));
        // Every month closed: the ledger's question about an open year
        // stays out of what these tests answer.
        db.Execute(QStringLiteral("Update SysTab Set MM=12"));
    }
    // The groups that failed; declined, when given, gets those the
    // operator answered no.
    QList<CopyStepFailure> Run(const QList<int>& codes, QStringList* declined = nullptr)
    {
        // The group names are just the codes as text, which is why the tests find 1003 or 1000 in
        // declined.
        QStringList names;
        for (int code : codes) {
            names << QString::number(code);
        }
        CopyStepsDone done;
        // A group the operator turns down goes to done.declined and not to the failures, so an
        // empty return alone does not prove that anything was copied.
        const QList<CopyStepFailure> failures = RunCopySteps(codes, names, &db, &next, TalkInMessageBoxes(), &done);
        if (declined) {
            *declined = done.declined;
        }
        return failures;
    }
    QString nextPath;
    CDaoDatabase next;
};

TEST_F(YearEnd, ItemsAndTheirBalancesCarryIntoTheNewYear)
{
    // Items go first: the balances of step 1003 need leaf items in the new year to land on.
    EXPECT_TRUE(Run({1000}).isEmpty());
    EXPECT_EQ(Codes(&next), Codes());
    EXPECT_TRUE(Run({1003}).isEmpty());
    // The sign survives the transfer: 10102 arrives as -4. Opening rows have no voucher number and
    // carry mark 4.
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(KNO0),CStr(F*MY),Rtrim(Mry),Rtrim(Cer),Rtrim(Mk) From PM Order By KNO0"),
                      5, &next),
                ElementsAre(QStringLiteral("10101|50|上年结转||4"), QStringLiteral("10102|-4|上年结转||4")));
    // The account's own opening balance must equal the sum of its item balances, 50 - 4 = 46.
    EXPECT_DOUBLE_EQ(SelectDouble(&next, QStringLiteral("Select Sum(F*MY) From P0 Where KNO='501' And Cer=''")), 46);
}

TEST_F(YearEnd, BalancesLeftOutAreNamedAndTheOperatorDecides)
{
    Run({1000});
    // The new year splits 10101, so its balance has no leaf to go to.
    AddItem(QStringLiteral("1010101"), QStringLiteral("甲一一"), &next);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDNO);
        QStringList declined;
        EXPECT_TRUE(Run({1003}, &declined).isEmpty());
        EXPECT_EQ(declined, QStringList{QStringLiteral("1003")});
        // The question names the balance by its full path, account first and then one item per
        // group, so the operator can find it.
        EXPECT_THAT(ui.Messages().join(QString()).toStdString(), ::testing::HasSubstr("501\\10101\\201"));
    }
    // No means the whole group is left out, including the balance of 10102, which could have been
    // carried.
    EXPECT_EQ(SelectLong(&next, QStringLiteral("Select Count(*) From PM Where Cer=''")), 0);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        EXPECT_TRUE(Run({1003}).isEmpty());
    }
    // After Yes the rest is carried: the 50 of 10101 is missing and only -4 arrives.
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(KNO0),CStr(F*MY) From PM Order By KNO0"), 2, &next),
                ElementsAre(QStringLiteral("10102|-4")));
}

// The item steps put their questions to the caller's asker, never on the
// screen: answered no, the group is left out by the operator's choice;
// without an asker what would be left out stops the group, a failure.
TEST_F(YearEnd, QuestionsGoToTheCallersAskerAndWithoutOneTheGroupStops)
{
    Run({1000});
    AddItem(QStringLiteral("1010101"), QStringLiteral("甲一一"), &next);
    lxtest::UiScript ui;
    QList<UserMessage> asked;
    UserTalk talk;
    // Records each question and answers no. Only ask is set, so anything the steps want to put to
    // the user must come through here.
    talk.ask = [&](const UserMessage& question) {
        asked << question;
        return false;
    };
    // The second button is the default, so pressing Enter at the question declines.
    const unsigned style = fw::MB_YESNO | fw::MB_ICONWARNING | fw::MB_DEFBUTTON2;

    CopyStepsDone done;
    EXPECT_TRUE(RunCopySteps({1003}, {QStringLiteral("余额")}, &db, &next, talk, &done).isEmpty());
    EXPECT_EQ(done.declined, QStringList{QStringLiteral("余额")});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_THAT(asked[0].text.toStdString(), ::testing::HasSubstr("501\\10101\\201"));
    EXPECT_TRUE(asked[0].text.endsWith(QStringLiteral("\n\n仍要结转其余子目的余额吗？")));
    EXPECT_EQ(asked[0].style, style);
    // The same step with no asker: the problem that was a declined question above is now one
    // failure.
    EXPECT_EQ(RunCopySteps({1003}, {QStringLiteral("余额")}, &db, &next).size(), 1);
    EXPECT_EQ(SelectLong(&next, QStringLiteral("Select Count(*) From PM Where Cer=''")), 0);

    // Empties the new year's items and chart, so the zero counts at the end show that neither run
    // of step 1000 wrote anything.
    next.Execute(QStringLiteral("Delete From PRG"));
    next.Execute(QStringLiteral("Delete From Subt"));
    // The first level of group 1 is now 3 digits here against 2 in the old year, so codes such as
    // 101 would be cut differently.
    lxtest::PutParam(&next, ParamCode::ItemLevelLengths, 6, QString(), QStringLiteral("3"));
    // The asker appends to this list; without clearing it the next size check would see two
    // questions.
    asked.clear();
    done = {};
    EXPECT_TRUE(RunCopySteps({1000}, {QStringLiteral("科目")}, &db, &next, talk, &done).isEmpty());
    EXPECT_EQ(done.declined, QStringList{QStringLiteral("科目")});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("两个数据文件的多维子目级长不同，多维子目未能复制。\n\n仍要复制其余数据吗？"));
    EXPECT_EQ(asked[0].style, style);
    EXPECT_EQ(RunCopySteps({1000}, {QStringLiteral("科目")}, &db, &next).size(), 1);
    EXPECT_TRUE(Codes(&next).isEmpty());
    EXPECT_EQ(SelectLong(&next, QStringLiteral("Select Count(*) From Subt")), 0);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(YearEnd, ItemsOfAnotherLevelTableAreNotCopied)
{
    lxtest::PutParam(&next, ParamCode::ItemLevelLengths, 6, QString(), QStringLiteral("3"));
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDNO);
    QStringList declined;
    EXPECT_TRUE(Run({1000}, &declined).isEmpty());
    EXPECT_EQ(declined, QStringList{QStringLiteral("1000")});
    EXPECT_TRUE(Codes(&next).isEmpty());
    // Comparing with the other file must not put its length of 3 in use; the module goes on with
    // the 2 of its own year.
    EXPECT_EQ(LedgerItems().Levels().Length(1, 0), 2);
}

} // namespace

namespace {

using multidimtest::MultidimYear;

TEST_F(MultidimYear, AnExportAsksForTheUnitsOwnCodeUnlessItIsDigits)
{
    const struct {
        const char* code;
        int answer;   // 0: no question
        // A code of digits passes with no question. An empty code or one with a letter asks, and
        // only Yes lets the export go on; Cancel counts as No.
        bool result;
    } cases[] = {{"3201", 0, true}, {"", fw::IDYES, true}, {"32a1", fw::IDNO, false}, {"", fw::IDCANCEL, false}};
    for (const auto& c : cases) {
        app.GetOperEnv().SetIdentCode(QString::fromLatin1(c.code));
        // A new script for each case, so a message expected by one cannot answer for another.
        lxtest::UiScript ui;
        if (c.answer) {
            ui.ExpectMessage(QStringLiteral("　　请使用“系统／年度文件信息”菜单\n功能，输入本单位的标识码，标识码一般\n"
                                            "由接受数据的单位给定。\n　　继续吗？"),
                             c.answer);
        }
        EXPECT_EQ(ConfirmOwnUnitCode(app.GetOperEnv().GetIdentCode(true), AskUser), c.result) << c.code;
    }
}

} // namespace

namespace {

TEST_F(Descriptor, TheModuleRegistersItsOwnTemplatesWithTheMultiDimensionalVoucherAndTheAssetCards)
{
    QList<int> numbers;
    std::map<int, fw::DocTemplate*> byNumber;
    for (fw::DocTemplate* t : app.DocTemplates()) {
        // Templates of other modules, and those that are not CLxDocTemplate, are skipped; the cast
        // gives null for the latter.
        if (auto* form = dynamic_cast<CLxDocTemplate*>(t); form && form->m_nModule == 1) {
            numbers << form->m_nFlag;
            byNumber[form->m_nFlag] = t;
        }
    }
    // Compares the order of registration too, which is not numeric: 260 stands before 107.
    EXPECT_EQ(numbers, (QList<int>{100, 101, 102, 260, 107, 106, 108, 109, 111, 261}));
    // Checked before the lookups below, because indexing a map with a missing number would insert
    // a null template and the call through it would crash.
    ASSERT_TRUE(byNumber.count(100) && byNumber.count(111));
    fw::Document* voucher = byNumber[100]->CreateNewDocument();
    EXPECT_TRUE(dynamic_cast<CCkDoc*>(voucher));
    // RemoveDocument hands ownership back, so the document is destroyed when the test ends instead
    // of staying with the application's template.
    const std::unique_ptr<fw::Document> dropVoucher = byNumber[100]->RemoveDocument(voucher);
    fw::Document* cards = byNumber[111]->CreateNewDocument();
    EXPECT_TRUE(dynamic_cast<CAstCardDoc*>(cards));
    const std::unique_ptr<fw::Document> dropCards = byNumber[111]->RemoveDocument(cards);
}

} // namespace

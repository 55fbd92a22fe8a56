/*
 * Exercises a table of thirteen business-period rows, twelve period starts and a year end, in a
 * database created afresh for 2016. The first group of tests calls the free functions that map
 * dates to periods, check an entry or restore the defaults. The second group drives the editing
 * dialog together with two stub modules. There a save passes the entry check, then the modules'
 * veto, then the modules' own changes and the stored row, and the tests read tables and list back
 * to see how far it got. Message boxes have to be scripted before the action that raises them.
 */
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/TableColumns.h"
#include "platform/RegistryStore.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/BusinessMonthDialog.h"
#include "shell/BusinessPeriods.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/COperEnv.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/LogEntries.h"
#include "ui/CLxListCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A ledger-like module: refuses a change across a dated voucher and moves
// its opening rows with period 1.
class VoucherModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 1;
        AddDocTemplate(nullptr);
    }
    // Dates are eight-digit text, so text order is date order and the bounds can be swapped to
    // cover a move in either direction. Both ends count. Moving period 3 from 20160301 to 20160315
    // searches that range, finds the voucher of 20160310 and refuses; moving period 1 from
    // 20160101 back to 20151228 finds none and passes.
    bool CheckPeriodChange(int, const QString& newStart, const QString& oldStart, UserMessage*) override
    {
        const QString lo = std::min(newStart, oldStart);
        const QString hi = std::max(newStart, oldStart);
        const int dated = SelectLong(GetYearDatabase(), QStringLiteral("Select Count(*) From Vch Where T>='%1' And T<='%2'")
                                                            .arg(lo, hi));
        if (dated > 0) {
            // The module shows the message itself and leaves the UserMessage argument unused, so a
            // test that provokes this veto scripts the box first.
            fw::AfxMessageBox(QStringLiteral("在修改的范围内已有会计记录，修改失败!"));
            return false;
        }
        return true;
    }
    void ApplyPeriodChange(int period, const QString& newStart, const QString&) override
    {
        // Other periods leave the opening rows alone. The update has no Where clause, so each row
        // takes the new date, and a test can read the result with a single Max(T).
        if (period == 1) {
            GetYearDatabase()->Execute(QStringLiteral("Update Opening Set T='%1'").arg(newStart));
        }
    }
};

// A module whose own change fails after the first module's went through.
class FailingModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 3;
        AddDocTemplate(nullptr);
    }
    // CheckPeriodChange is not overridden here, so the failure comes in the apply stage, once the
    // veto round is over. The table named does not exist in the test database, which makes Execute
    // raise a database error.
    void ApplyPeriodChange(int, const QString&, const QString&) override
    {
        if (fail) {
            GetYearDatabase()->Execute(QStringLiteral("Update NoSuchTable Set T='x'"));
        }
    }
    // Off by default, so that saves succeed until a test turns it on.
    bool fail = false;
};

// Gives each test its own folder, registry file and year database, so that changed or deleted rows
// do not carry over to the next test.
class Periods : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        folder = lxtest::MakeTempDir(QStringLiteral("periods"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        // The database has to exist before the tables, and the tables before the rows. The initial
        // rows are the baseline of the expected values below: the first of each month of 2016,
        // then 20161231 as row 13.
        ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/2016.qkd")));
        app.CreateSystemTables(&db);
        app.InsertInitialRows(&db, 2016);
    }
    void TearDown() override
    {
        RegistryStore::SetFilePath(QString());
    }

    // Reads the stored row on each call, so it shows what reached the database and not what a
    // dialog holds in memory.
    QString Value(int number)
    {
        return ParamRec(&db).GetValue(ParamCode::BusinessPeriods, number);
    }
    // Writes the row directly, without the entry check or the modules, which lets a test set up a
    // period table step by step.
    void SetValue(int number, const QString& value) { UpdatePeriodValue(&db, number, value); }

    QString folder;
    // Must stay declared above db: members are initialised in declaration order, and db is bound
    // to a database reached through app.
    CLxApp app;
    // The session's own year database.
    CDaoDatabase& db = *app.GetOperEnv().GetDatabase();
};

TEST_F(Periods, DatesFallIntoTheirPeriods)
{
    // A date belongs to the latest period whose start is not after it: 20160315 lies between
    // 20160301 and 20160401, so it gives 3. Dates before period 1 give 0 and dates after the year
    // end give 13, while the year-end day itself still counts as 12. Text that is not a date also
    // gives 0.
    const struct {
        const char* date;
        int period;
    } cases[] = {{"20151231", 0}, {"20160101", 1}, {"20160131", 1}, {"20160201", 2}, {"20160315", 3},
                 {"20161201", 12}, {"20161215", 12}, {"20161231", 12}, {"20170101", 13}, {"2016'1", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(PeriodOfDate(QString::fromLatin1(c.date), &db), c.period) << c.date;
    }
}

TEST_F(Periods, BoundsOfPeriodsAsEightDigits)
{
    // The flag selects the end of the period, which is the day before the next row's start. Period
    // 2 therefore ends the day before 20160301. Period 12 has no following start and takes row 13
    // as it stands.
    EXPECT_EQ(GetPeriodDateText(&db, 1, false), QStringLiteral("20160101"));
    EXPECT_EQ(GetPeriodDateText(&db, 1, true), QStringLiteral("20160131"));
    EXPECT_EQ(GetPeriodDateText(&db, 2, true), QStringLiteral("20160229"));   // leap year
    EXPECT_EQ(GetPeriodDateText(&db, 12, true), QStringLiteral("20161231"));  // the year-end row itself
    EXPECT_EQ(GetPeriodDateText(&db, 0, false), QStringLiteral("20160101"));  // clamped into 1 to 12
    EXPECT_EQ(GetPeriodDateText(&db, 13, true), QStringLiteral("20161231"));

    // A period 1 that starts in December of the year before.
    SetValue(1, QStringLiteral("20151226"));
    // Row 2 has to move as well. With its default 20160201 period 1 would end on 20160131, and the
    // step back across the year boundary would go untested.
    SetValue(2, QStringLiteral("20160101"));
    EXPECT_EQ(GetPeriodDateText(&db, 1, false), QStringLiteral("20151226"));
    EXPECT_EQ(GetPeriodDateText(&db, 1, true), QStringLiteral("20151231"));
    EXPECT_EQ(PeriodOfDate(QStringLiteral("20151228"), &db), 1);

    int y = 0, m = 0, d = 0;
    EXPECT_TRUE(GetPeriodBound(y, m, d, &db, 3, false));
    // Joins the three output values into one number: 2016 * 10000 + 3 * 100 + 1 = 20160301.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20160301);

    // Without rows the bound reports failure, its text form becomes eight zeros, and a date falls
    // into period 0, the same answer as for a date before period 1.
    ParamRec().DeleteAll(ParamCode::BusinessPeriods, &db);
    EXPECT_FALSE(GetPeriodBound(y, m, d, &db, 3, false));
    EXPECT_EQ(GetPeriodDateText(&db, 3, false), QStringLiteral("00000000"));
    EXPECT_EQ(PeriodOfDate(QStringLiteral("20160601"), &db), 0);
}

// A year outside the file's periods is refused naming the year they fall
// in, or both years when period 1 starts in December of the year before; a
// file without its periods names none (its dates are refused against the
// periods themselves).
TEST_F(Periods, AYearNotTheFilesIsRefusedNamingTheFilesYears)
{
    // An empty refusal means the year is accepted. Year 0 is treated like any other wrong year.
    const struct {
        int year;
        const char* refusal;
    } calendar[] = {{2016, ""}, {2015, "年度超界！应为2016年。"}, {2017, "年度超界！应为2016年。"}, {0, "年度超界！应为2016年。"}};
    for (const auto& c : calendar) {
        EXPECT_EQ(YearOfFileFault(c.year, &db), QString::fromUtf8(c.refusal)) << c.year;
    }
    SetValue(1, QStringLiteral("20151226"));
    const struct {
        int year;
        const char* refusal;
    } spanning[] = {{2015, ""}, {2016, ""}, {2014, "年度超界！应为2015年或2016年。"}, {2017, "年度超界！应为2015年或2016年。"}};
    for (const auto& c : spanning) {
        EXPECT_EQ(YearOfFileFault(c.year, &db), QString::fromUtf8(c.refusal)) << c.year;
    }
    // Returns just the sentence naming the wanted years, without the leading complaint that
    // YearOfFileFault puts before it.
    EXPECT_EQ(YearsOfFileWanted(2017, &db), QStringLiteral("应为2015年或2016年。"));
    ParamRec().DeleteAll(ParamCode::BusinessPeriods, &db);
    EXPECT_EQ(YearOfFileFault(2017, &db), QString());
}

TEST_F(Periods, ResetWritesTheDefaultRowsAgain)
{
    // Damages the table in two ways, a changed value and a missing row. The reset has to overwrite
    // the one and insert the other, and a count of exactly 13 shows that no row was doubled.
    SetValue(5, QStringLiteral("20160510"));
    ParamRec().Delete(ParamCode::BusinessPeriods, 13, &db);
    ResetPeriodTable(&db, 2016);
    QList<PeriodRow> rows;
    EXPECT_EQ(LoadPeriodRows(rows, &db), 13);
    // The list counts from 0, so rows[4] is period 5 and rows[12] the year end.
    EXPECT_EQ(rows[4].value, QStringLiteral("20160501"));
    EXPECT_EQ(rows[9].name, QStringLiteral("十月起始日"));
    EXPECT_EQ(rows[12].name, QStringLiteral("十二月结束日"));
    EXPECT_EQ(rows[12].value, QStringLiteral("20161231"));
}

TEST_F(Periods, EnteredDatesAreChecked)
{
    QList<PeriodRow> rows;
    LoadPeriodRows(rows, &db);
    const QString ok;
    const QString digits = QStringLiteral("设置无效,时期应为8位数字!");
    const QString badYear = QStringLiteral("所设置的年份无效!");
    const QString nextStart = QStringLiteral("设置无效\n本月份起始日已大于或等于所设置的下月起始!");
    // The index is the list position, one less than the period number, and 12 is the year end.
    // Form, year and day are judged before the neighbouring rows: 20160230 in row 2 gets the day
    // message although it also lies before that period's start. Neighbours must differ strictly,
    // so 20160301 for period 2 is refused because period 3 starts that day. A month 13 has no
    // length, which shows as -1 in its message.
    const struct {
        int index;
        const char* value;
        QString message;
    } cases[] = {
        {2, "2016035", digits},
        {2, "201603051", digits},
        {2, "2016030a", digits},
        {0, "20151226", ok},            // period 1 may start the year before
        {0, "20141226", badYear},
        {1, "20150201", badYear},
        {12, "20170105", ok},           // the year end may lie in the next year
        {12, "20180105", badYear},
        {2, "20160230", QStringLiteral("设置无效\n2016年2月份的有效时期范围是1日～29日")},
        {2, "20160300", QStringLiteral("设置无效\n2016年3月份的有效时期范围是1日～31日")},
        {2, "20161301", QStringLiteral("设置无效\n2016年13月份的有效时期范围是1日～-1日")},
        {1, "20160301", nextStart},
        {1, "20160315", nextStart},
        {11, "20161231", QStringLiteral("设置无效\n12月份起始日已大于或等于所设置的年终日!")},
        {12, "20161201", QStringLiteral("设置无效\n12月结束日已小于或等于12月份起始日!")},
        {12, "20161130", QStringLiteral("设置无效\n12月结束日已小于或等于12月份起始日!")},
        // A start before the previous period's keeps the periods in order.
        {2, "20160201", QStringLiteral("设置无效\n本月份起始日已小于或等于所设置的上月起始!")},
        {2, "20160131", QStringLiteral("设置无效\n本月份起始日已小于或等于所设置的上月起始!")},
        {2, "20160305", ok},
        {2, "20160202", ok},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckPeriodEntry(rows, c.index, QString::fromLatin1(c.value), 2016), c.message)
            << c.index << " " << c.value;
    }
}

// Adds what a save in the dialog needs: modules to consult and tables for them to search and
// change.
class PeriodDialog : public Periods {
protected:
    void SetUp() override
    {
        // The base fixture runs first because the tables below go into its database.
        Periods::SetUp();
        for (const char* table : {"Vch", "Opening"}) {
            TableDeclaration(QString::fromLatin1(table), {CharColumn("T", 8)}).Create(&db);
        }
        // The voucher lies inside period 3, and the opening row carries the default start of
        // period 1.
        db.Execute(QStringLiteral("INSERT INTO Vch(T) VALUES('20160310')"));
        db.Execute(QStringLiteral("INSERT INTO Opening(T) VALUES('20160101')"));
        // The voucher module is created before the failing one, so that its change has already
        // been made when the other one fails.
        vouchers = new VoucherModule;
        vouchers->Create();
        other = new FailingModule;
        other->Create();
    }

    // Selects the row, opens the field and types the date as the user does.
    static void Enter(BusinessMonthDialog& dlg, int row, const QString& text)
    {
        CLxListCtrl* list = dlg.List();
        // The old selection is cleared first because the modify command is disabled while two rows
        // are selected.
        list->SetItemSelected(GetFirstSelectedIndex(*list), false);
        list->SetItemSelected(row, true);
        ASSERT_TRUE(fw::ExecuteCommand(list, ID_ITEM_MODIFY));
        auto* edit = static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PERIOD_DATE));
        // The modify command selects just the day, so the whole text is selected here and the
        // first character typed replaces the old date.
        edit->selectAll();
        // Sends key events instead of calling setText, so the field sees an edit by the user,
        // which is what enables the save button. The character travels in the event's text, so the
        // key code can stay unknown.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }

    VoucherModule* vouchers = nullptr;
    FailingModule* other = nullptr;
};

TEST_F(PeriodDialog, OpensOnTheFirstRowWithTheFieldClosed)
{
    BusinessMonthDialog dlg(&db, 2016);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("设置业务月"));
    CLxListCtrl* list = dlg.List();
    ASSERT_EQ(list->GetItemCount(), 13);
    EXPECT_EQ(list->GetItemText(12, 0), QStringLiteral("十二月结束日"));
    EXPECT_EQ(list->GetItemText(12, 1), QStringLiteral("20161231"));
    EXPECT_EQ(GetFirstSelectedIndex(*list), 0);
    auto* edit = static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PERIOD_DATE));
    auto* save = static_cast<QPushButton*>(dlg.GetDlgItem(IDC_PERIOD_SAVE));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(save->isEnabled());

    // Selecting a row does not clear the others in this list, so the old one is deselected by
    // hand.
    list->SetItemSelected(0, false);
    list->SetItemSelected(4, true);
    EXPECT_EQ(static_cast<QLabel*>(dlg.GetDlgItem(IDC_PERIOD_NAME))->text(), QStringLiteral("五月起始日"));
    EXPECT_EQ(edit->text(), QStringLiteral("20160501"));

    // Modify opens the field on the day; typing enables the button.
    ASSERT_TRUE(fw::ExecuteCommand(list, ID_ITEM_MODIFY));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("01"));
    EXPECT_FALSE(save->isEnabled());
    // The digit replaces the selected "01" and leaves 2016052. The button is enabled even for such
    // an unfinished date, since the form is checked on saving.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    QApplication::sendEvent(edit, &press);
    EXPECT_TRUE(save->isEnabled());
    // A ninth digit is not cut away: the save refuses the date with its form.
    edit->selectAll();
    for (const QChar c : QStringLiteral("201605011")) {
        // The digit's distance from '0' is added to Key_0, so '5' gives Key_5.
        QKeyEvent digit(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &digit);
    }
    EXPECT_EQ(edit->text(), QStringLiteral("201605011"));
    {
        lxtest::UiScript refused;
        refused.ExpectMessage(QStringLiteral("设置无效,时期应为8位数字!"), fw::IDOK);
        save->click();
        EXPECT_TRUE(refused.Done());
    }
    // The refused text stays in the edit field; the list still shows the stored date.
    EXPECT_EQ(list->GetItemText(4, 1), QStringLiteral("20160501"));
    // Choosing another row closes the field again.
    list->SetItemSelected(4, false);
    list->SetItemSelected(5, true);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(save->isEnabled());

    // Two rows selected: nothing to modify.
    list->SetItemSelected(6, true);
    EXPECT_FALSE(fw::QueryCommand(list, ID_ITEM_MODIFY).enabled);

    fw::MenuPtr menu = fw::Menu::Load(IDR_LIST_CONTEXT)->GetSubMenu(0);
    // Preparing the menu takes out the commands that do not apply, so modify moves to the first
    // place and FindCommand answers -1 for the removed ones.
    list->PrepareContextMenu(*menu);
    EXPECT_EQ(menu->GetMenuItemID(0), ID_ITEM_MODIFY);
    EXPECT_EQ(menu->GetMenuItemID(1), fw::ID_EDIT_SELECT_ALL);
    for (int id : {ID_ITEM_OPEN, ID_ITEM_NEW, ID_ITEM_DELETE}) {
        EXPECT_EQ(menu->FindCommand(id), -1);
    }
}

TEST_F(PeriodDialog, AChangeIsOfferedToTheModulesAndStoredWithTheirs)
{
    BusinessMonthDialog dlg(&db, 2016);
    ASSERT_TRUE(dlg.Create());
    lxtest::UiScript script;

    // A change of period 3 across the voucher of 10 March is refused by the module.
    script.ExpectMessage(QStringLiteral("在修改的范围内已有会计记录，修改失败!"), fw::IDOK);
    Enter(dlg, 2, QStringLiteral("20160315"));
    EXPECT_FALSE(dlg.SaveEntry());
    EXPECT_EQ(Value(3), QStringLiteral("20160301"));

    // A checked refusal never reaches the modules.
    script.ExpectMessage(QStringLiteral("设置无效\n本月份起始日已小于或等于所设置的上月起始!"), fw::IDOK);
    Enter(dlg, 2, QStringLiteral("20160115"));
    EXPECT_FALSE(dlg.SaveEntry());
    // After a refusal the field stays open, so that the user can correct the date.
    EXPECT_TRUE(static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PERIOD_DATE))->isEnabled());

    // Period 1 moves: the module follows and the table takes the date.
    Enter(dlg, 0, QStringLiteral("20151228"));
    EXPECT_TRUE(dlg.SaveEntry());
    EXPECT_EQ(Value(1), QStringLiteral("20151228"));
    EXPECT_EQ(SelectText(&db, QStringLiteral("Select Max(T) From Opening")), QStringLiteral("20151228"));
    EXPECT_EQ(dlg.List()->GetItemText(0, 1), QStringLiteral("20151228"));
    EXPECT_EQ(dlg.Rows().at(0).value, QStringLiteral("20151228"));
    EXPECT_FALSE(static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PERIOD_DATE))->isEnabled());

    // The same date again stores nothing and asks nobody.
    Enter(dlg, 0, QStringLiteral("20151228"));
    // False means that nothing was stored, which covers an unchanged date as well as a refusal. No
    // message is scripted for this step.
    EXPECT_FALSE(dlg.SaveEntry());

    // When another module's change fails, the first module's change and the
    // table stay as they were; the error is shown and the dialog stays.
    other->fail = true;
    // Expects a box without fixing its text, since the wording belongs to the database error.
    script.ExpectMessage(fw::IDOK);
    Enter(dlg, 0, QStringLiteral("20160101"));
    // Goes through the command instead of SaveEntry, so the database error has to be handled
    // inside the dialog. The command counts as executed although the save failed.
    ASSERT_TRUE(fw::ExecuteCommand(&dlg, IDC_PERIOD_SAVE));
    EXPECT_EQ(Value(1), QStringLiteral("20151228"));
    // By the time the error occurs the voucher module has set the opening row to 20160101. Finding
    // 20151228 again shows that its change was undone together with the rest.
    EXPECT_EQ(SelectText(&db, QStringLiteral("Select Max(T) From Opening")), QStringLiteral("20151228"));
    EXPECT_EQ(dlg.Rows().at(0).value, QStringLiteral("20151228"));
    // Period 1 still starts on 20151228, so this date belongs to it. Had 20160101 been stored, the
    // answer would be 0.
    EXPECT_EQ(PeriodOfDate(QStringLiteral("20151231"), &db), 1);
}

TEST_F(PeriodDialog, AStoredChangeIsLoggedAndARefusedOneIsNot)
{
    // The log is opened before the dialog so that the dialog's saves have somewhere to be
    // recorded.
    lxtest::OpenSessionLog(app, folder + QStringLiteral("/2016.qkd"), 2016, QStringLiteral("101"),
                           QStringLiteral("管理员"));
    BusinessMonthDialog dlg(&db, 2016);
    ASSERT_TRUE(dlg.Create());
    lxtest::UiScript script;
    script.ExpectMessage(QStringLiteral("在修改的范围内已有会计记录，修改失败!"), fw::IDOK);
    Enter(dlg, 2, QStringLiteral("20160315"));
    EXPECT_FALSE(dlg.SaveEntry());
    Enter(dlg, 12, QStringLiteral("20170105"));
    EXPECT_TRUE(dlg.SaveEntry());
    // One entry for two attempts shows that the refused change left no trace. The text gives the
    // old date first, then the new one.
    const QList<QPair<int, QString>> expected = {{7, QStringLiteral("修改业务月20161231为：20170105")}};
    EXPECT_EQ(lxtest::LogEntries(app), expected);
}

TEST_F(PeriodDialog, ADamagedTableIsOfferedItsDefaults)
{
    // Removes rows 11 to 13 and leaves ten, a table that is incomplete but not empty.
    lxtest::DeleteParams(&db, lxtest::ParamsOf(ParamCode::BusinessPeriods) && Condition::Greater("CSN", 10));
    {
        lxtest::UiScript script;
        // The question comes up while the dialog opens, so it is scripted before the dialog is
        // created. Answering no keeps the ten remaining rows.
        script.ExpectMessage(QStringLiteral("警告：\n\n\t月份参数已被破坏，是否恢复默认值?"), fw::IDNO);
        BusinessMonthDialog dlg(&db, 2016);
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.List()->GetItemCount(), 10);
        EXPECT_EQ(script.Transcript().at(0).buttons, (QList<int>{fw::IDYES, fw::IDNO}));
        EXPECT_EQ(script.Transcript().at(0).icon, 0u);
    }
    {
        // The first answer left the table damaged, so opening the dialog asks again, and yes
        // brings back all thirteen rows.
        lxtest::UiScript script;
        script.ExpectMessage(fw::IDYES);
        BusinessMonthDialog dlg(&db, 2016);
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.List()->GetItemCount(), 13);
    }
    // No rows at all: the defaults come back without a question.
    ParamRec().DeleteAll(ParamCode::BusinessPeriods, &db);
    BusinessMonthDialog dlg(&db, 2016);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.List()->GetItemCount(), 13);
    // Read from the database, this shows that the defaults were stored and not merely listed.
    EXPECT_EQ(Value(13), QStringLiteral("20161231"));
}

} // namespace

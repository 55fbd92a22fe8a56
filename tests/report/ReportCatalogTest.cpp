/*
 * Runs the catalogue operations on reports (renumber, delete, copy, make sub-tables) against
 * database files made for the test and reads the tables back as lines of text. A report is a
 * number nNo, and its sub-tables carry an sSubNo whose levels are joined by backslashes; the
 * report's own catalogue row has an empty sSubNo. Tests store reports through the fixture, call an
 * operation and compare the rows before and after. A refused operation returns false and fills a
 * UserMessage; the wrappers show it, so a test must announce the expected message to its UiScript
 * before the call.
 */
#include "core/Condition.h"
#include "core/SortOrder.h"
#include "report/ReportCatalog.h"
#include "report/ReportCatalogEntry.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "platform/RegistryStore.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "report/ReportSaveDialog.h"
#include "report/ReportTables.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDataDatabase.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/report/GridMaker.h"
#include "tests/report/ReportYearFile.h"
#include "ui/UserMessageBox.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>

using reporttest::MakeGrid;

namespace {

// As the commands do: a refusal is shown.
bool Renumbered(const ReportCatalogEntry& newEntry, const ReportCatalogEntry& oldEntry, CDaoDatabase* db)
{
    UserMessage refusal;
    const bool done = RenumberReport(newEntry, oldEntry, db, refusal);
    // Called whether or not the renumbering was done: the message is empty after a success, and
    // also after a refusal that gives no reason, so nothing appears then.
    ShowUserMessage(refusal);
    return done;
}
bool PeriodSubTablesMade(int number, const QString& parent, int count, const QString& name, CDaoDatabase* db)
{
    UserMessage refusal;
    const bool done = CreatePeriodSubTables(number, parent, count, name, db, refusal);
    ShowUserMessage(refusal);
    return done;
}
bool UnitSubTablesMade(int number, const QString& parent, const AppModuleList* modules, CDaoDatabase* db)
{
    UserMessage refusal;
    const bool done = CreateUnitSubTables(number, parent, modules, db, refusal);
    ShowUserMessage(refusal);
    return done;
}

// The module that keeps the units: adds one sub-table per unit below the
// sub-table number it is told, as that module does.
class UnitModule : public CLxDataType {
public:
    // The database is only borrowed. It has to be the one the caller works on, since the rows
    // inserted here are looked for there.
    explicit UnitModule(CDaoDatabase* db) : m_db(db) {}
    void RegisterTemplates() override
    {
        m_moduleNumber = 10;
        AddDocTemplate(nullptr);
        CLxDataType::RegisterTemplates();
    }
    void OnAppNotify(int kind, const QString& text) override
    {
        if (kind != 1) {
            return;
        }
        // The text is the report number, a blank and the parent. "5 3" gives number 5 and parent
        // 3, so the units become 3\1 and 3\2; with an empty parent they become 1 and 2 on the
        // first level.
        const int number = text.section(QLatin1Char(' '), 0, 0).toInt();
        const QString parent = text.section(QLatin1Char(' '), 1);
        const QString prefix = parent.isEmpty() ? QString() : parent + QLatin1Char('\\');
        for (const char* unit : {"1", "2"}) {
            ReportCatalogTable().Insert(m_db, ReportCatalogEntry{number, prefix + QLatin1String(unit),
                                                                 QStringLiteral("单位") + QLatin1String(unit), QString()});
        }
    }

private:
    CDaoDatabase* m_db;
};

// Gives each test its own db object, filled by SetUp before the test body runs. Store and
// Catalogue work on that database, and their static forms StoreIn and CatalogueOf take another
// one, for tests that copy between files or run an operation on a twin.
class ReportCatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reporttest::MakeReportYearFile(db, QStringLiteral("reportcatalog"));
    }

    // Report n with one variable and the sub-tables given, each with one value.
    void Store(int n, const QString& name, const QStringList& subs = {}) { StoreIn(db, n, name, subs); }

    static void StoreIn(CDaoDatabase& db, int n, const QString& name, const QStringList& subs = {})
    {
        // The column break and the variable are there so that the report has more than plain cells
        // to move: the renumbering test expects rows in each of bbInfo to bbInfo7 and exactly one
        // in LXVAR.
        CLxbbData g = MakeGrid(2, 2, {QStringLiteral("a")});
        g.sNa = name;
        g.arrColBreak = {1};
        g.varSet.Clear();
        g.varSet.Add(VarItem(QStringLiteral("#v"), QStringLiteral("1"), 4, QString()));
        g.SaveAllToDatabase(n, QString(), false, &db);
        RunInTransaction(&db, [&] {
            for (const QString& sub : subs) {
                // The first cell holds the sub-table's own number and the name is 子 plus that
                // number. After a move both still tell where a row came from: 1\2 moved to 4\2
                // keeps the name 子1\2.
                CLxbbData values = MakeGrid(2, 2, {sub});
                values.sTableNa = QStringLiteral("子") + sub;
                CLxbbDataDatabase::WriteSubTable(values, n, sub, true, &db);
            }
        });
    }

    QStringList Catalogue(int n) { return CatalogueOf(db, n); }

    static QStringList CatalogueOf(CDaoDatabase& db, int n)
    {
        // A line reads number|name|upload number, so the report itself is "|收入|". sSubNo is sorted
        // as text, which puts 12 before 3.
        return lxtest::ReadLines(db, QStringLiteral("Select sSubNo,sNa,srptNo From bbInfo7 Where nNo=%1 Order By sSubNo").arg(n));
    }

    int Rows(const QString& table, int n)
    {
        return SelectLong(&db, QStringLiteral("Select Count(*) From %1 Where nNo=%2").arg(table).arg(n));
    }

    QStringList Everything() { return reporttest::ReportTableRows(db); }

    static ReportCatalogEntry Entry(int n, const QString& sub, const QString& name, const QString& rpt = QString())
    {
        return ReportCatalogEntry{n, sub, name, rpt};
    }

    CDaoDatabase db;
};

TEST_F(ReportCatalogTest, EntriesLoadListAndFind)
{
    Store(3, QStringLiteral("资产表"), {QStringLiteral("1"), QStringLiteral("1\\2")});
    ReportCatalogEntry e;
    // A failed Load leaves the entry equal to a default one, not half filled.
    EXPECT_FALSE(e.Load(3, QStringLiteral("9"), &db));
    EXPECT_EQ(e, ReportCatalogEntry());
    ASSERT_TRUE(e.Load(3, QStringLiteral("1\\2"), &db));
    EXPECT_EQ(e, Entry(3, QStringLiteral("1\\2"), QStringLiteral("子1\\2")));

    QList<ReportCatalogEntry> list;
    // The second condition leaves out the report's own row, whose sSubNo is empty, so two of the
    // three rows remain. The return value is the number of entries loaded.
    EXPECT_EQ(ReportCatalogEntry::LoadList(Condition::Equals(QStringLiteral("nNo"), 3) && Condition::Fixed(QStringLiteral("sSubNo<>''")),
                                           SortOrder::By(QStringLiteral("sSubNo")), list, &db), 2);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].sSubNo, QStringLiteral("1\\2"));
    ReportCatalogEntry found;
    // FindIn returns the index in the list and copies the match into the entry it is called on; -1
    // means no match.
    EXPECT_EQ(found.FindIn(3, QStringLiteral("1\\2"), list), 1);
    EXPECT_EQ(found, list[1]);
    EXPECT_EQ(found.FindIn(4, QStringLiteral("1"), list), -1);

    const struct {
        QString key;
        int number;
        QString rest;
    } keys[] = {
        {QString(), -1, QString()},
        {QStringLiteral("3"), 3, QString()},
        {QStringLiteral("3\\1\\2"), 3, QStringLiteral("1\\2")},
        {QStringLiteral("x\\1"), 0, QStringLiteral("1")},
    };
    for (const auto& k : keys) {
        // The odd starting values show that both results are written in every case, also for an
        // empty key, which gives -1 and an empty rest. Only the first backslash splits: 3\1\2
        // gives 3 and 1\2.
        int number = 99;
        QString rest = QStringLiteral("?");
        ParseReportKey(k.key, number, rest);
        EXPECT_EQ(number, k.number) << k.key.toStdString();
        EXPECT_EQ(rest, k.rest) << k.key.toStdString();
    }
}

TEST_F(ReportCatalogTest, MasterRenumberingMovesEveryTableOrIsRefused)
{
    Store(5, QStringLiteral("收入"), {QStringLiteral("1")});
    Store(7, QStringLiteral("支出"));
    // Taken before the refused call, so that a change in any report table would show up, not just
    // one in the catalogue.
    const QStringList before = Everything();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该报表已存在！"), fw::IDOK);
        EXPECT_FALSE(Renumbered(Entry(7, QString(), QStringLiteral("新")), Entry(5, QString(), QStringLiteral("收入")), &db));
    }
    EXPECT_EQ(Everything(), before);

    // The new entry carries number, name and upload number together, so one call both moves the
    // report and renames it.
    ASSERT_TRUE(Renumbered(Entry(8, QString(), QStringLiteral("新收入"), QStringLiteral("R8")),
                               Entry(5, QString(), QStringLiteral("收入")), &db));
    for (const char* t : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"}) {
        EXPECT_EQ(Rows(QLatin1String(t), 5), 0) << t;
        EXPECT_GT(Rows(QLatin1String(t), 8), 0) << t;
    }
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From LXVAR Where nSoft=3 And nNo=8")), 1);
    // Only the report's own row takes the new name and upload number; sub-table 1 moves along with
    // the name it had.
    EXPECT_EQ(Catalogue(8), (QStringList{QStringLiteral("|新收入|R8"), QStringLiteral("1|子1|")}));
    // The name is kept in bbInfo as well as in the catalogue, and both have to change together.
    EXPECT_EQ(SelectText(&db, QStringLiteral("Select rtrim(sNa) From bbInfo Where nNo=8")), QStringLiteral("新收入"));
}

TEST_F(ReportCatalogTest, SubTableRenumberingMovesItsSubtreeOrIsRefused)
{
    // 1\2 lies below 1 and must move with it. 12 only begins with the same digit and must stay, so
    // the backslash has to be part of the comparison.
    Store(5, QStringLiteral("收入"), {"1", "1\\2", "3", "12"});
    const QStringList before = Everything();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该子表已存在！"), fw::IDOK);
        EXPECT_FALSE(Renumbered(Entry(5, "3", "x"), Entry(5, "1", "子1"), &db));
        // 1\2 under 12345678901234 would be 16 characters.
        ui.ExpectMessage(QStringLiteral("修改成目标表号后表号超长！"), fw::IDOK);
        EXPECT_FALSE(Renumbered(Entry(5, "12345678901234", "x"), Entry(5, "1", "子1"), &db));
    }
    EXPECT_EQ(Everything(), before);
    // Not a sub-table of the same report: refused without a word.
    EXPECT_FALSE(Renumbered(Entry(5, "4", "x"), Entry(6, "1", "子1"), &db));
    // An old entry with an empty sub-table number is the report itself, which cannot be turned
    // into a sub-table.
    EXPECT_FALSE(Renumbered(Entry(5, "4", "x"), Entry(5, QString(), "收入"), &db));

    ASSERT_TRUE(Renumbered(Entry(5, "4", "四", "9"), Entry(5, "1", "子1"), &db));
    // 1 became 4 with the new name and upload number; 1\2 became 4\2 and kept its name.
    EXPECT_EQ(Catalogue(5), (QStringList{"|收入|", "12|子12|", "3|子3|", "4|四|9", "4\\2|子1\\2|"}));
    EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select sSubNo From bbInfo6 Where nNo=5 Order By sSubNo")),
              (QStringList{"12", "3", "4", "4\\2"}));
}

TEST_F(ReportCatalogTest, SaveDialogModifyModesRenumberAndCloseOnlyOnSuccess)
{
    Store(5, QStringLiteral("收入"), {"1", "2"});
    Store(7, QStringLiteral("支出"));
    {
        // The arguments are the mode, the report number, the sub-table number and the database.
        // The dialog is never shown here, so OnInitDialog, which fills the fields, has to be
        // called by hand before they are read.
        ReportSaveDialog d(3, 5, QString(), &db);
        d.OnInitDialog();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改母表"));
        EXPECT_EQ(lxtest::Edit(d, IDC_REPORT_MASTER_NO)->text(), QStringLiteral("5"));
        EXPECT_EQ(lxtest::Edit(d, IDC_REPORT_MASTER_NAME)->text(), QStringLiteral("收入"));
        EXPECT_FALSE(lxtest::Edit(d, IDC_REPORT_SUB_NO)->isEnabled());
        lxtest::Edit(d, IDC_REPORT_MASTER_NO)->setText(QStringLiteral("7"));
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该报表已存在！"), fw::IDOK);
        // ValidateOK does the renumbering itself. After a refusal the same dialog stays usable:
        // the number is changed from 7 to 9 and the next call succeeds.
        EXPECT_FALSE(d.ValidateOK());
        lxtest::Edit(d, IDC_REPORT_MASTER_NO)->setText(QStringLiteral("9"));
        lxtest::Edit(d, IDC_REPORT_MASTER_NAME)->setText(QStringLiteral("收入二"));
        EXPECT_TRUE(d.ValidateOK());
    }
    EXPECT_EQ(Catalogue(9).first(), QStringLiteral("|收入二|"));
    {
        ReportSaveDialog d(4, 9, QStringLiteral("2"), &db);
        d.OnInitDialog();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改子表"));
        EXPECT_EQ(lxtest::Edit(d, IDC_REPORT_SUB_NO)->text(), QStringLiteral("2"));
        EXPECT_EQ(lxtest::Edit(d, IDC_REPORT_SUB_NAME)->text(), QStringLiteral("子2"));
        EXPECT_FALSE(lxtest::Edit(d, IDC_REPORT_MASTER_NAME)->isEnabled());
        lxtest::Edit(d, IDC_REPORT_SUB_NO)->setText(QStringLiteral("1"));
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该子表已存在！"), fw::IDOK);
        EXPECT_FALSE(d.ValidateOK());
        // A sub-table may move below one of its siblings: 2 becomes 1\5, a child of 1, and keeps
        // its name 子2.
        lxtest::Edit(d, IDC_REPORT_SUB_NO)->setText(QStringLiteral("1\\5"));
        EXPECT_TRUE(d.ValidateOK());
    }
    EXPECT_EQ(Catalogue(9), (QStringList{"|收入二|", "1|子1|", "1\\5|子2|"}));
}

TEST_F(ReportCatalogTest, SaveDialogCaptionsAndFieldsFollowTheMode)
{
    Store(4, QStringLiteral("表"));
    // Modes 0 and 1 are for a new report and offer 5, the number after the stored report 4. The
    // other modes work on report 4 and show its number. Only the fields of the part being saved
    // can be edited.
    const struct {
        int mode;
        QString caption;
        bool master;
        bool sub;
        QString number;
    } modes[] = {
        {0, QStringLiteral("保存母表"), true, false, QStringLiteral("5")},
        {1, QStringLiteral("新增母、子表"), true, true, QStringLiteral("5")},
        {2, QStringLiteral("新增子表"), false, true, QStringLiteral("4")},
        {3, QStringLiteral("修改母表"), true, false, QStringLiteral("4")},
        {4, QStringLiteral("修改子表"), false, true, QStringLiteral("4")},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        ReportSaveDialog d(m.mode, 4, QString(), &db);
        d.OnInitDialog();
        EXPECT_EQ(d.windowTitle(), m.caption);
        EXPECT_EQ(lxtest::Edit(d, IDC_REPORT_MASTER_NAME)->isEnabled(), m.master);
        EXPECT_EQ(lxtest::Edit(d, IDC_REPORT_SUB_RPTNO)->isEnabled(), m.sub);
        EXPECT_EQ(lxtest::Edit(d, IDC_REPORT_MASTER_NO)->text(), m.number);
    }
    // A sub-table number with letters cannot even be typed; a pasted one is refused.
    ReportSaveDialog d(2, 4, QString(), &db);
    d.OnInitDialog();
    lxtest::Edit(d, IDC_REPORT_SUB_NO)->setText(QStringLiteral("1a"));
    // This asserts only that the text is not kept whole, not what is left in the field.
    EXPECT_NE(lxtest::Edit(d, IDC_REPORT_SUB_NO)->text(), QStringLiteral("1a"));
}

// 新增母、子表: a number, name or 上报表号 typed longer than it takes is taken
// as typed and refused at 确认 with the limit, the dialog open on the field;
// shortened, the dialog is confirmed with it.
TEST_F(ReportCatalogTest, SaveDialogFieldsTypedLongerThanTheyTakeAreRefusedWithTheLimit)
{
    // A Chinese character counts as two bytes, so 30 of them reach the limit of 60 exactly; one
    // more letter makes 61 and one more Chinese character 62.
    const QString thirty = QString(30, QChar(0x8868));   // 表…, 60 bytes
    // The limits are counted in three ways: digits for the report number, bytes for the names and
    // the report's upload number, characters for the sub-table number and its upload number. For
    // example, 11 Chinese characters are 22 bytes against a limit of 20, and the ten that fit are
    // exactly 20.
    const uitest::TooLong cases[] = {
        {IDC_REPORT_MASTER_NO, QStringLiteral("12345"), QStringLiteral("母表号太长：最多4位数字，现在有5位！"), QStringLiteral("1234")},
        {IDC_REPORT_MASTER_NAME, thirty + QStringLiteral("a"),
         QStringLiteral("母表名太长：最多60个字节（一个汉字占两个），现在有61个！"), thirty},
        {IDC_REPORT_MASTER_RPTNO, QStringLiteral("上报表号上报表号上报表"),
         QStringLiteral("母表上报表号太长：最多20个字节（一个汉字占两个），现在有22个！"), QStringLiteral("上报表号上报表号上报")},
        {IDC_REPORT_SUB_NO, QStringLiteral("1\\2\\3\\4\\5\\6\\7\\80"),
         QStringLiteral("子表号太长：最多15个字符，现在有16个！"), QStringLiteral("1")},
        {IDC_REPORT_SUB_NAME, thirty + QStringLiteral("月"),
         QStringLiteral("子表名太长：最多60个字节（一个汉字占两个），现在有62个！"), thirty},
        {IDC_REPORT_SUB_RPTNO, QString(16, QLatin1Char('9')), QStringLiteral("子表上报表号太长：最多15个字符，现在有16个！"),
         QString(15, QLatin1Char('9'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        lxtest::UiScript ui;
        ReportSaveDialog d(1, 0, QString(), &db);
        // The function given here runs while DoModal has the dialog open, so it must be registered
        // before DoModal is called further down.
        ui.ExpectDialog(IDD_REPORT_SAVE, [&](QDialog& dialog) {
            uitest::TypeOver(lxtest::Edit(dialog, IDC_REPORT_MASTER_NAME), QStringLiteral("收入"));
            QLineEdit* field = lxtest::Edit(dialog, c.field);
            uitest::TypeOver(field, c.typed);
            EXPECT_EQ(field->text(), c.typed);
            // Announced just before the click on OK, because that click brings up the message and
            // the script has to answer it.
            ui.ExpectMessage(c.refusal, fw::IDOK);
            lxtest::Click(dialog, fw::IDOK);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), field);
            uitest::TypeOver(field, c.fits);
            lxtest::Click(dialog, fw::IDOK);
        });
        EXPECT_EQ(d.DoModal(), fw::IDOK);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        // The confirmed values are read from the two entries after the dialog has closed. All six
        // are gathered because a case names only the control, not the member its text ends up in.
        const QStringList kept{QString::number(d.masterEntry.nNo), d.masterEntry.sNa, d.masterEntry.srptNo,
                               d.subEntry.sSubNo, d.subEntry.sNa, d.subEntry.srptNo};
        EXPECT_TRUE(kept.contains(c.fits)) << kept.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(ReportCatalogTest, DeletingTakesTheWholeSubtreeOrTheWholeReport)
{
    // Deleting 2 has to take 2\1 and 2\1\3 with it, but not 21, which is a sub-table of its own on
    // the first level.
    Store(5, QStringLiteral("收入"), {"2", "2\\1", "2\\1\\3", "21"});
    Store(6, QStringLiteral("支出"), {"2"});
    DeleteReport(5, QStringLiteral("2"), &db);
    EXPECT_EQ(Catalogue(5), (QStringList{"|收入|", "21|子21|"}));
    EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select sSubNo From bbInfo6 Where nNo=5")), (QStringList{"21"}));
    // An empty sub-table number means the whole report, its variables in LXVAR included.
    DeleteReport(5, QString(), &db);
    for (const char* t : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7", "LXVAR"}) {
        EXPECT_EQ(Rows(QLatin1String(t), 5), 0) << t;
    }
    // Report 6 has a sub-table 2 as well; it stays because each deletion is bound to the report
    // number.
    EXPECT_EQ(Catalogue(6), (QStringList{"|支出|", "2|子2|"}));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From LXVAR Where nNo=6")), 1);
}

TEST_F(ReportCatalogTest, CopiesKeepTheNumberWhenFreeElseTakeTheNextWithOnePrefix)
{
    CDaoDatabase other;
    reporttest::MakeReportYearFile(other, QStringLiteral("reportcopytarget"));
    Store(3, QStringLiteral("资产"), {"1", "1\\2"});
    int result = 0;
    // Number 3 is free in the target, so the first copy keeps number and name. The second finds 3
    // taken, becomes 4 and gets the prefix 复件_.
    ASSERT_TRUE(CopyReport(3, result, &other, &db));
    EXPECT_EQ(result, 3);
    ASSERT_TRUE(CopyReport(3, result, &other, &db));
    EXPECT_EQ(result, 4);
    // Source and target may be the same database. The name already starts with the prefix, so
    // report 5 is called 复件_资产 and not given a second one.
    ASSERT_TRUE(CopyReport(4, result, &other, &other));
    EXPECT_EQ(result, 5);
    EXPECT_EQ(lxtest::ReadLines(other, QStringLiteral("Select nNo,rtrim(sNa) From bbInfo Order By nNo")),
              (QStringList{"3|资产", "4|复件_资产", "5|复件_资产"}));
    EXPECT_EQ(CatalogueOf(other, 5), (QStringList{"|复件_资产|", "1|子1|", "1\\2|子1\\2|"}));
    EXPECT_EQ(lxtest::ReadLines(other, QStringLiteral("Select rtrim(sValue) From bbInfo6 Where nNo=5 And sSubNo='1\\2'")),
              (QStringList{"1\\2"}));
    EXPECT_EQ(SelectLong(&other, QStringLiteral("Select Count(*) From LXVAR Where nNo=5")), 1);
    const QStringList before = reporttest::ReportTableRows(other);
    // Report 9 does not exist in the source: the copy returns false and the target keeps its rows.
    EXPECT_FALSE(CopyReport(9, result, &other, &db));
    EXPECT_EQ(reporttest::ReportTableRows(other), before);
}

TEST_F(ReportCatalogTest, SubTableStructuresCopyWithoutValues)
{
    Store(3, QStringLiteral("甲"), {"1", "1\\1", "1\\2"});
    Store(4, QStringLiteral("乙"), {"2", "2\\1"});
    EXPECT_EQ(CopySubTableEntries(3, QString(), 4, QStringLiteral("2"), &db, &db), 1);
    // 1 below 2 becomes 2\1, which exists already: its name changes to 子1 instead of a second row
    // appearing. 1\1 and 1\2 arrive as new rows.
    EXPECT_EQ(Catalogue(4), (QStringList{"|乙|", "2|子2|", "2\\1|子1|", "2\\1\\1|子1\\1|", "2\\1\\2|子1\\2|"}));
    // The new 2\1\1 and 2\1\2 have no rows in bbInfo6, since only the catalogue entries are
    // copied.
    EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select Distinct sSubNo From bbInfo6 Where nNo=4 Order By sSubNo")),
              (QStringList{"2", "2\\1"}));
    // A subtree moved to the first level; a number over 15 characters is left out.
    Store(6, QStringLiteral("丙"), {"1", "1\\1234567890123"});
    CopySubTableEntries(6, QStringLiteral("1"), 7, QString(), &db, &db);
    EXPECT_EQ(Catalogue(7), (QStringList{"1234567890123|子1\\1234567890123|"}));
    // Below 99 the first entry becomes 99\1, but 1\1234567890123 would become 99\1\1234567890123
    // with 18 characters and is left out, without stopping the rest.
    CopySubTableEntries(6, QString(), 7, QStringLiteral("99"), &db, &db);
    EXPECT_EQ(Catalogue(7), (QStringList{"1234567890123|子1\\1234567890123|", "99\\1|子1|"}));
}

TEST_F(ReportCatalogTest, PeriodSubTablesAreMadeWholeOrNotAtAll)
{
    Store(3, QStringLiteral("月报"), {"2"});
    Store(4, QStringLiteral("季报"));
    // The sub-tables are numbered 1 to 12 and all have the same name. With the report's own row
    // that makes the 13 lines checked below.
    ASSERT_TRUE(PeriodSubTablesMade(4, QString(), 12, QStringLiteral("月"), &db));
    const QStringList months = Catalogue(4);
    ASSERT_EQ(months.size(), 13);
    EXPECT_TRUE(months.contains(QStringLiteral("12|月|")));
    ASSERT_TRUE(PeriodSubTablesMade(3, QStringLiteral("2"), 4, QStringLiteral("季"), &db));
    EXPECT_EQ(Catalogue(3), (QStringList{"|月报|", "2|子2|", "2\\1|季|", "2\\2|季|", "2\\3|季|", "2\\4|季|"}));

    Store(5, QStringLiteral("长"), {"1234567890123"});
    const QStringList before = Everything();
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("该表已有子表！"), fw::IDOK);
    EXPECT_FALSE(PeriodSubTablesMade(3, QStringLiteral("2"), 12, QStringLiteral("月"), &db));
    // 1234567890123\12 would be 16 characters: not one of the twelve is made.
    ui.ExpectMessage(QStringLiteral("该表子表的长度不够！"), fw::IDOK);
    EXPECT_FALSE(PeriodSubTablesMade(5, QStringLiteral("1234567890123"), 12, QStringLiteral("月"), &db));
    // With only four quarters the longest number is 1234567890123\4, exactly 15 characters, so the
    // parent refused for twelve months is accepted here.
    EXPECT_TRUE(PeriodSubTablesMade(5, QStringLiteral("1234567890123"), 4, QStringLiteral("季"), &db));
    EXPECT_EQ(Catalogue(5).size(), 6);
    // Each sub-table made adds a single catalogue row and nothing in the other report tables; the
    // two refused calls added nothing.
    EXPECT_EQ(Everything().size(), before.size() + 4);
}

// Each operation, its last statement failed through the layer's seam, leaves
// every table as it was; the same operation on a twin file counts its statements.
TEST_F(ReportCatalogTest, AFailureAtTheLastStatementLeavesEveryTable)
{
    // The twin starts with the same reports as db, so an operation should issue the same number of
    // statements on both. That number tells which statement to fail on db.
    CDaoDatabase twin;
    reporttest::MakeReportYearFile(twin, QStringLiteral("reportcatalogtwin"));
    for (CDaoDatabase* d : {&db, &twin}) {
        StoreIn(*d, 5, QStringLiteral("收入"), {"1", "1\\2"});
        StoreIn(*d, 6, QStringLiteral("支出"));
    }
    struct Case {
        const char* what;
        std::function<void(CDaoDatabase*)> run;
    };
    const Case cases[] = {
        {"master renumbering",
         [](CDaoDatabase* d) { Renumbered(Entry(8, QString(), "新"), Entry(5, QString(), "收入"), d); }},
        {"sub-table renumbering", [](CDaoDatabase* d) { Renumbered(Entry(5, "3", "三"), Entry(5, "1", "子1"), d); }},
        {"copy",
         [](CDaoDatabase* d) {
             int result = 0;
             CopyReport(5, result, d, d);
         }},
        {"month sub-tables", [](CDaoDatabase* d) { PeriodSubTablesMade(6, QString(), 12, "月", d); }},
        {"deletion", [](CDaoDatabase* d) { DeleteReport(5, QString(), d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int total = 0;
        const QStringList twinBefore = reporttest::ReportTableRows(twin);
        SetStatementHook([&](const QString&) { ++total; });
        c.run(&twin);
        // The hook is set without naming a database, so it must go before the tables are read
        // again; otherwise those reads would be counted too.
        SetStatementHook({});
        // With a single statement there would be no earlier change to take back, and the case
        // would prove nothing.
        ASSERT_GT(total, 1);
        const QStringList before = Everything();
        int seen = 0;
        QString refused;
        SetStatementHook([&](const QString& sql) {
            if (++seen == total) {
                refused = sql;
                // Thrown at the last statement, when the earlier ones have already run. The
                // exception has to reach the caller, and the transaction has to undo what was done
                // so far.
                throw CDaoException(3260);
            }
        });
        EXPECT_THROW(c.run(&db), CDaoException);
        SetStatementHook({});
        EXPECT_EQ(Everything(), before) << refused.toStdString();
        // The twin goes back to where both started.
        EXPECT_NE(reporttest::ReportTableRows(twin), twinBefore);
        twin.Close();
        // The first four letters of the case name make a different file name for each round. Only
        // the twin is made anew; db was left unchanged by the failed operation.
        reporttest::MakeReportYearFile(twin, QStringLiteral("reportcatalogtwin_") + QLatin1String(c.what).left(4));
        StoreIn(twin, 5, QStringLiteral("收入"), {"1", "1\\2"});
        StoreIn(twin, 6, QStringLiteral("支出"));
    }
}

TEST_F(ReportCatalogTest, UnitSubTablesComeFromTheModuleThatKeepsTheUnits)
{
    // The registry store is pointed at a file in a temporary folder before the application object
    // exists, and is reset only after the inner block has destroyed that object.
    RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("unitregistry")) + QStringLiteral("/registry.reg"));
    {
        CLxApp app;
        auto* units = new UnitModule(&db);
        units->Create();
        Store(5, QStringLiteral("汇总"), {"3"});
        // The operation inserts no unit itself: it tells the modules in the list, and UnitModule
        // adds 3\1 and 3\2 in OnAppNotify.
        ASSERT_TRUE(UnitSubTablesMade(5, QStringLiteral("3"), units->Modules(), &db));
        EXPECT_EQ(Catalogue(5), (QStringList{"|汇总|", "3|子3|", "3\\1|单位1|", "3\\2|单位2|"}));
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该表已有子表！"), fw::IDOK);
        // An empty parent means the report itself, which already has sub-table 3, so the modules
        // add nothing.
        EXPECT_FALSE(UnitSubTablesMade(5, QString(), units->Modules(), &db));
        EXPECT_EQ(Catalogue(5).size(), 4);
    }
    RegistryStore::SetFilePath(QString());
}

TEST_F(ReportCatalogTest, RefusalsGoToTheCallerNotToTheScreen)
{
    Store(5, QStringLiteral("收入"), {"1"});
    Store(7, QStringLiteral("支出"));
    lxtest::UiScript ui;
    // Filled with old content on purpose, so that the checks show the message and its style being
    // replaced by a refusal.
    UserMessage refusal{QStringLiteral("old"), 0};
    EXPECT_FALSE(RenumberReport(Entry(7, QString(), QStringLiteral("新")), Entry(5, QString(), QStringLiteral("收入")), &db,
                                refusal));
    EXPECT_EQ(refusal.text, QStringLiteral("该报表已存在！"));
    EXPECT_EQ(refusal.style, unsigned(fw::MB_OK));
    EXPECT_FALSE(CreatePeriodSubTables(5, QString(), 12, QStringLiteral("月"), &db, refusal));
    EXPECT_EQ(refusal.text, QStringLiteral("该表已有子表！"));
    EXPECT_EQ(refusal.style, unsigned(fw::MB_ICONSTOP));
    // The variable still holds the last refusal; a success has to empty it, or the caller would
    // show a stale message.
    EXPECT_TRUE(CreatePeriodSubTables(7, QString(), 4, QStringLiteral("季"), &db, refusal));
    EXPECT_TRUE(refusal.IsEmpty());
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

// Sub-table numbers that hold the characters a pattern or a quoted text
// would read specially: each is renumbered and deleted with its own subtree
// only, never with the numbers such a pattern would also match.
TEST_F(ReportCatalogTest, SubTablesHoldingWildcardsMoveAndGoOnlyWithTheirOwnRows)
{
    // Numbers that a careless pattern would also hit: read as a wildcard, 1_ matches 1a, 13 and
    // 1x, 1% matches everything that begins with 1, and 1# matches 13.
    const QStringList nearMisses{"1", "1a", "13", "1ab", "1_x", "1x", "1a\\1", "1\\1"};
    const QStringList codes{"1_", "1%", "1*", "1?", "1#", "1[", "1'"};
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString& code = codes[i];
        SCOPED_TRACE(code.toStdString());
        // Each code gets a report of its own, 10 to 16. The copies made further down use n + 100
        // and n + 200, so the rounds do not touch each other.
        const int n = 10 + int(i);
        QStringList subs = nearMisses;
        subs << code << code + QStringLiteral("\\2");
        Store(n, QStringLiteral("表'") + code, subs);
        QStringList others;
        for (const QString& sub : nearMisses) {
            others << sub + QStringLiteral("|子") + sub + QLatin1Char('|');
        }

        ASSERT_TRUE(Renumbered(Entry(n, QStringLiteral("7"), QStringLiteral("七'")), Entry(n, code, QStringLiteral("子") + code), &db));
        QStringList expected = QStringList{QStringLiteral("|表'") + code + QLatin1Char('|')} + others;
        expected << QStringLiteral("7|七'|") << QStringLiteral("7\\2|子") + code + QStringLiteral("\\2|");
        // Both sides are sorted by Qt, because the database engine may order punctuation
        // differently from QString.
        expected.sort();
        QStringList catalogue = Catalogue(n);
        catalogue.sort();
        EXPECT_EQ(catalogue, expected);
        QStringList values = lxtest::ReadLines(db, QStringLiteral("Select sSubNo,sValue From bbInfo6 Where nNo=%1").arg(n));
        values.sort();
        QStringList expectedValues;
        for (const QString& sub : nearMisses) {
            expectedValues << sub + QLatin1Char('|') + sub;
        }
        // The values still hold the old code, which proves that the rows now under 7 and 7\2 are
        // the ones that were moved.
        expectedValues << QStringLiteral("7|") + code << QStringLiteral("7\\2|") + code + QStringLiteral("\\2");
        expectedValues.sort();
        EXPECT_EQ(values, expectedValues);

        // Back, and then deleted with its subtree.
        ASSERT_TRUE(Renumbered(Entry(n, code, QStringLiteral("子") + code), Entry(n, QStringLiteral("7"), QStringLiteral("七'")), &db));
        DeleteReport(n, code, &db);
        catalogue = Catalogue(n);
        catalogue.sort();
        expected = QStringList{QStringLiteral("|表'") + code + QLatin1Char('|')} + others;
        expected.sort();
        EXPECT_EQ(catalogue, expected);
        values = lxtest::ReadLines(db, QStringLiteral("Select Distinct sSubNo From bbInfo6 Where nNo=%1").arg(n));
        values.sort();
        QStringList sortedMisses = nearMisses;
        sortedMisses.sort();
        EXPECT_EQ(values, sortedMisses);

        // The sub-tables below a number holding them: only its own are copied
        // or make the table count as having sub-tables.
        Store(n + 100, QStringLiteral("甲"), {code, code + QStringLiteral("\\5"), "1a\\6", "13\\7"});
        // Only the entry below the code itself is copied. Taken as a pattern, 1_ would also match
        // 1a, and 1a\6 would turn up as 9\6.
        CopySubTableEntries(n + 100, code, n + 200, QStringLiteral("9"), &db, &db);
        EXPECT_EQ(Catalogue(n + 200), (QStringList{QStringLiteral("9\\5|子") + code + QStringLiteral("\\5|")}));
        // 1a\6 has nothing below it and accepts the quarters, while the code, which has \5 below
        // it, is refused.
        EXPECT_TRUE(PeriodSubTablesMade(n + 100, QStringLiteral("1a\\6"), 4, QStringLiteral("季"), &db));
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该表已有子表！"), fw::IDOK);
        EXPECT_FALSE(PeriodSubTablesMade(n + 100, code, 4, QStringLiteral("季"), &db));
    }
    // A whole report goes with its variables only.
    DeleteReport(10, QString(), &db);
    // Report 10 must be gone from every table while report 11, stored in the same way, still has
    // rows in each of them.
    for (const char* t : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7", "LXVAR"}) {
        EXPECT_EQ(Rows(QLatin1String(t), 10), 0) << t;
        EXPECT_GT(Rows(QLatin1String(t), 11), 0) << t;
    }
}

// Names and upload numbers read back as the engine's RTrim leaves them:
// stored trailing tabs, line ends and full-width spaces are the operator's.
TEST_F(ReportCatalogTest, EntriesKeepTheTrailingBlanksTheEngineKeeps)
{
    const struct {
        QString name;
        QString rptNo;
    } cases[] = {
        {QStringLiteral("报表\t"), QStringLiteral("R1\t")},
        {QStringLiteral("报表\u3000"), QStringLiteral("R2\u3000")},
        {QStringLiteral("报表\r\n"), QStringLiteral("R3\n")},
        {QStringLiteral("报表\v\f"), QStringLiteral("R4\f")},
        {QStringLiteral("报'_%*?#[表"), QStringLiteral("'[")},
    };
    const RecordTable<ReportCatalogEntry>& catalogue = ReportCatalogTable();
    int n = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Inserted straight into the catalogue without storing a grid, so that the exact text
        // reaches the table.
        catalogue.Insert(&db, Entry(n, QString(), c.name, c.rptNo));
        // The blanks added here are the only characters that may be lost on reading: "R1", a tab
        // and a blank come back as "R1" and the tab. A trim that takes all white space would drop
        // the tab as well.
        catalogue.Insert(&db, Entry(n, QStringLiteral("1"), c.name + QStringLiteral("  "), c.rptNo + QLatin1Char(' ')));
        ReportCatalogEntry e;
        ASSERT_TRUE(e.Load(n, QString(), &db));
        EXPECT_EQ(e, Entry(n, QString(), c.name, c.rptNo));
        ASSERT_TRUE(e.Load(n, QStringLiteral("1"), &db));
        EXPECT_EQ(e, Entry(n, QStringLiteral("1"), c.name, c.rptNo));
        // EntriesOf has to trim just as Load does, and it returns the report's own row before the
        // sub-table.
        EXPECT_EQ(ReportCatalogEntry::EntriesOf(n, &db),
                  (QList<ReportCatalogEntry>{Entry(n, QString(), c.name, c.rptNo), Entry(n, QStringLiteral("1"), c.name, c.rptNo)}));
        ++n;
    }
}

} // namespace

/*
 * Tests how operators, their rights and their passwords are kept in the year database and handled
 * by the dialogs. The store functions, the list control and the session work on one database, the
 * session's own, so that a change made through one can be checked through another. Two modules
 * with tables that keep operator numbers are registered, because renumbering and deleting must
 * take such references into account. A new database starts with operator 101, the administrator,
 * and operator 102. Commands that open dialogs run modally, so their handlers are queued on a
 * UiScript first.
 */
#include "core/DatabaseAccess.h"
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
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/OperatorAdmin.h"
#include "shell/OperatorEditDialog.h"
#include "shell/OperatorListCtrl.h"
#include "shell/OperatorRightsDialog.h"
#include "shell/PasswordDialog.h"
#include "shell/RightCheckList.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/LogEntries.h"
#include "ui/CFilterEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A module with rights of its own and a table that keeps operator numbers.
class SlipModule : public CLxDataType {
public:
    SlipModule(int number, QString label, QStringList rights, QStringList extra, QStringList referenceTables)
        : m_number(number)
        , m_label(std::move(label))
        , m_rights(std::move(rights))
        , m_extra(std::move(extra))
        , m_tables(std::move(referenceTables))
    {
    }
    void RegisterTemplates() override
    {
        // The base class's number and label are filled here, not in the constructor; they give the
        // module its tab and the prefix of its rights.
        m_moduleNumber = m_number;
        m_tabLabel = m_label;
        AddDocTemplate(nullptr);
    }
    void GetRights(QStringList& codes, QStringList& names) override
    {
        // The name is the label with the code, such as "账务31"; the application turns the code
        // itself into "0131" for module 1.
        for (const QString& r : m_rights) {
            codes.append(r);
            names.append(m_label + r);
        }
    }
    void GetExtraRights(QStringList& codes, QStringList& names) override
    {
        // Codes of four digits that belong to no single module; they show up on the shared tab.
        for (const QString& r : m_extra) {
            codes.append(r);
            names.append(QStringLiteral("共享") + r);
        }
    }
    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        // Names the tables whose column Op holds operator numbers. A renumbering rewrites these
        // columns, and a number found there blocks a deletion. Other kinds get no entry.
        if (kind == QLatin1String("OPR")) {
            for (const QString& t : m_tables) {
                holders.append({t, {QStringLiteral("Op")}, {}});
            }
        }
    }

private:
    int m_number;
    QString m_label;
    QStringList m_rights;
    QStringList m_extra;
    // Tables that must exist in the database before an operator is renumbered: with one missing,
    // ChangeOperator throws.
    QStringList m_tables;
};

class OperatorAdmin : public ::testing::Test {
protected:
    // The order matters. The modules are created before the first rows are inserted, because
    // operator 102 starts with module rights such as "0131". Their tables come last, as they need
    // the open database.
    void SetUp() override
    {
        RegisterProgramResources();
        folder = lxtest::MakeTempDir(QStringLiteral("operators"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        (new SlipModule(1, QStringLiteral("账务"), {QStringLiteral("31"), QStringLiteral("05")},
                        {QStringLiteral("0020")}, {QStringLiteral("Slip")}))
            ->Create();
        (new SlipModule(12, QStringLiteral("预算"), {QStringLiteral("01")}, {}, {QStringLiteral("Plan")}))->Create();
        ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/2016.qkd")));
        app.CreateSystemTables(&db);
        app.InsertInitialRows(&db, 2016);
        ConvertStoredPasswords(&db);   // as a session open leaves the file
        for (const char* table : {"Slip", "Plan"}) {
            // Three characters, the length of an operator number such as 102.
            TableDeclaration(QString::fromLatin1(table), {CharColumn("Op", 3)}).Create(&db);
        }
    }
    void TearDown() override
    {
        RegistryStore::SetFilePath(QString());
    }

    int Count(const QString& sql) { return SelectLong(&db, sql); }
    // The numbers in the order LoadOperators returns them, which the tests compare as ascending.
    QStringList Numbers()
    {
        QList<COperatorRec> ops;
        LoadOperators(ops, &db, true);
        QStringList numbers;
        for (const COperatorRec& op : ops) {
            numbers.append(op.Opno);
        }
        return numbers;
    }
    QString StoredPassword(const QString& number)
    {
        COperatorRec op;
        // EXPECT does not stop the helper: for an unknown number the test is marked failed and the
        // password of an untouched record comes back.
        EXPECT_TRUE(FindOperator(number, op, &db));
        return op.Password;
    }
    // Drops the refusal text AddOperator may return, so it suits numbers that are known to be
    // free.
    void AddOp(const QString& number, const QString& name) { AddOperator(&db, number, name); }

    QString folder;
    // Must stay ahead of db, which refers to a database inside this object; members are
    // initialised in the order of their declaration.
    CLxApp app;
    // The session's own year database.
    CDaoDatabase& db = *app.GetOperEnv().GetDatabase();
};

TEST_F(OperatorAdmin, TheNextNumberIsOneAboveTheLargest)
{
    // The gaps at 103 and 104 are not filled: the largest number counts, wherever it stands in the
    // list. Entries that are no number, such as "abc", are passed over.
    EXPECT_EQ(ProposeOperatorNumber({"101", "102", "105"}), QStringLiteral("106"));
    EXPECT_EQ(ProposeOperatorNumber({"105", "101"}), QStringLiteral("106"));
    EXPECT_EQ(ProposeOperatorNumber({"101", "abc"}), QStringLiteral("102"));
    EXPECT_EQ(ProposeOperatorNumber({}), QStringLiteral("001"));
}

TEST_F(OperatorAdmin, EntriesAreChecked)
{
    AddOp(QStringLiteral("105"), QStringLiteral("李四"));
    const QString tooSmall = QStringLiteral("代码应不小于101，请重输！");
    const QString taken = QStringLiteral("该代码已存在，请重输！");
    // Each row is one entry as typed, with the number the operator had before. An empty message
    // means the entry is accepted; the field says where a refused entry goes wrong.
    const struct {
        const char* number;
        const char* name;
        const char* oldNumber;
        bool isNew;
        QString message;
        OperatorField field;
    } cases[] = {
        {"100", "张三", "", true, tooSmall, OperatorField::Number},
        {"10", "张三", "", true, tooSmall, OperatorField::Number},
        {"11", "张三", "", true, QString(), OperatorField::Number},   // "11" is not below "101" as a text
        {"106", "", "", true, QStringLiteral("姓名不能为空，请重输！"), OperatorField::Name},
        {"105", "张三", "", true, taken, OperatorField::Number},
        {"106", "张三", "", true, QString(), OperatorField::Number},
        {"105", "王五", "105", false, QString(), OperatorField::Number},
        {"102", "李四", "105", false, taken, OperatorField::Number},
        {"107", "李四", "105", false, QString(), OperatorField::Number},
    };
    for (const auto& c : cases) {
        OperatorField field = OperatorField::Number;
        EXPECT_EQ(CheckOperatorEntry(&db, QString::fromUtf8(c.number), QString::fromUtf8(c.name),
                                     QString::fromUtf8(c.oldNumber), c.isNew, field),
                  c.message)
            << c.number << " " << c.name;
        // The field has a meaning only beside a refusal, so it is not compared for an accepted
        // entry.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(field, c.field) << c.number;
        }
    }
    // Two rows of one number: the number is not the operator's alone.
    db.Execute(QStringLiteral("Insert Into OPR(OPNO,NA,PSD) Values('105','重复','')"));
    OperatorField field = OperatorField::Name;
    // An operator's own number is normally accepted, as in the rows above, but here a second row
    // holds it as well.
    EXPECT_EQ(CheckOperatorEntry(&db, QStringLiteral("105"), QStringLiteral("李四"), QStringLiteral("105"), false, field),
              taken);
}

TEST_F(OperatorAdmin, NewOperatorsFollowOneAnotherUntilCancelled)
{
    AddOp(QStringLiteral("105"), QStringLiteral("李四"));
    OperatorListCtrl list(&db);
    list.SetColumns({60, 100}, {QStringLiteral("代码"), QStringLiteral("姓  名")});
    list.Reload();
    // The selected row supplies the name that the first box proposes.
    list.SelectRow(1);   // 102 ×××
    lxtest::UiScript script;
    QStringList proposed;
    // Builds a handler that notes what the box proposes, enters a name and presses OK. The name is
    // captured by value because the returned handler runs after this call has ended.
    auto fill = [&](const QString& name) {
        return [&, name](QDialog& d) {
            auto* number = static_cast<QLineEdit*>(fw::FindControl(&d, IDC_OPERATOR_NUMBER));
            auto* edit = static_cast<QLineEdit*>(fw::FindControl(&d, IDC_OPERATOR_NAME));
            proposed << number->text() + QLatin1Char('|') + edit->text();
            EXPECT_EQ(d.windowTitle(), QStringLiteral("增加操作员..."));
            edit->setText(name);
            static_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
        };
    };
    script.ExpectDialog(IDD_OPERATOR_EDIT, fill(QStringLiteral("张三")));
    // The box opens again after each OK; cancelling it is what ends the command.
    script.ExpectDialog(IDD_OPERATOR_EDIT, [&](QDialog& d) {
        auto* number = static_cast<QLineEdit*>(fw::FindControl(&d, IDC_OPERATOR_NUMBER));
        auto* edit = static_cast<QLineEdit*>(fw::FindControl(&d, IDC_OPERATOR_NAME));
        proposed << number->text() + QLatin1Char('|') + edit->text();
        static_cast<fw::Dialog&>(d).OnCommand(fw::IDCANCEL);
    });
    ASSERT_TRUE(fw::ExecuteCommand(&list, ID_ITEM_NEW));
    // 105 is the largest number, so 106 is proposed first, with the selected row's name. After 106
    // is stored the next box offers 107 with the name just entered.
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("106|×××"), QStringLiteral("107|张三")}));
    EXPECT_EQ(Numbers(), (QStringList{"101", "102", "105", "106"}));
    // The operator added last ends up selected, not the one selected at the start.
    EXPECT_EQ(list.GetItemText(GetFirstSelectedIndex(list), 0), QStringLiteral("106"));
    // A new operator starts without a password and without rights.
    EXPECT_EQ(StoredPassword(QStringLiteral("106")), QString());
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PWR Where OPNO='106'")), 0);
}

// The box proposes the next number and the last name; what the user types
// where the focus is, and after Enter, takes their place.
TEST_F(OperatorAdmin, ANewOperatorIsTypedOverWhatTheBoxProposes)
{
    OperatorListCtrl list(&db);
    list.SetColumns({60, 100}, {QStringLiteral("代码"), QStringLiteral("姓  名")});
    list.Reload();
    list.SelectRow(1);   // 102 ×××
    lxtest::UiScript script;
    // Works through the focus instead of setting the fields. That makes it depend on the box
    // starting in the number with its text selected, so that typing replaces the proposal, and on
    // Enter leading to the name.
    const auto type = [](const QString& number, const QString& name) {
        return [number, name](QDialog& d) {
            ASSERT_TRUE(d.focusWidget());
            uitest::Type(d.focusWidget(), number);
            uitest::PressEnter(d.focusWidget());
            uitest::Type(d.focusWidget(), name);
            EXPECT_EQ(static_cast<QLineEdit*>(fw::FindControl(&d, IDC_OPERATOR_NUMBER))->text(), number);
            EXPECT_EQ(static_cast<QLineEdit*>(fw::FindControl(&d, IDC_OPERATOR_NAME))->text(), name);
            // Enter moves on from control to control until it reaches OK. The limit of five keeps
            // a box that does not close from hanging the test.
            for (int i = 0; i < 5 && d.isVisible(); ++i) {
                uitest::PressEnter(d.focusWidget() ? d.focusWidget() : &d);
            }
        };
    };
    script.ExpectDialog(IDD_OPERATOR_EDIT, type(QStringLiteral("108"), QStringLiteral("张三")));
    script.ExpectDialog(IDD_OPERATOR_EDIT, type(QStringLiteral("109"), QStringLiteral("李四")));
    script.ExpectDialog(IDD_OPERATOR_EDIT, [](QDialog& d) { uitest::PressKey(&d, Qt::Key_Escape); });
    ASSERT_TRUE(fw::ExecuteCommand(&list, ID_ITEM_NEW));
    EXPECT_TRUE(script.Done()) << script.Messages().join(QLatin1Char('\n')).toStdString();
    QList<COperatorRec> ops;
    LoadOperators(ops, &db, true);
    QStringList stored;
    for (const COperatorRec& op : ops) {
        stored << op.Opno + QLatin1Char(' ') + op.Name.trimmed();
    }
    // The first two operators are 101 and 102, which the database starts with.
    EXPECT_EQ(stored.mid(2), (QStringList{QStringLiteral("108 张三"), QStringLiteral("109 李四")}));
}

TEST_F(OperatorAdmin, ARenumberMovesRightsAndReferencesTogether)
{
    db.Execute(QStringLiteral("Insert Into Slip(Op) Values('102')"));
    db.Execute(QStringLiteral("Insert Into Plan(Op) Values('102')"));
    const int rights = Count(QStringLiteral("Select Count(*) From PWR Where OPNO='102'"));
    // Without rights to move, the comparison below would hold as 0 = 0 and show nothing.
    ASSERT_GT(rights, 0);

    ChangeOperator(&app, &db, QStringLiteral("102"), QStringLiteral("110"), QStringLiteral("王五"));
    EXPECT_EQ(Numbers(), (QStringList{"101", "110"}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PWR Where OPNO='110'")), rights);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PWR Where OPNO='102'")), 0);
    // One reference in each module's table, to see that both modules are asked.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Slip Where Op='110'")), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Plan Where Op='110'")), 1);
    COperatorRec op;
    ASSERT_TRUE(FindOperator(QStringLiteral("110"), op, &db));
    EXPECT_EQ(op.Name, QStringLiteral("王五"));

    // When a module's table cannot take the new number, nothing moves.
    db.Execute(QStringLiteral("DROP TABLE Plan"));
    EXPECT_THROW(ChangeOperator(&app, &db, QStringLiteral("110"), QStringLiteral("111"), QStringLiteral("王五")),
                 CDaoException);
    // The operator, his rights and the row in Slip, a table that could have been updated, still
    // carry 110: a renumbering takes effect as a whole or not at all.
    EXPECT_EQ(Numbers(), (QStringList{"101", "110"}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PWR Where OPNO='110'")), rights);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Slip Where Op='110'")), 1);
}

// The store itself never lets two operators share a number, whoever calls
// it: a new operator under a number that is held, or an operator renumbered
// to one, is refused with the entry check's text; nothing is written, the
// holder keeps his name and rights.
TEST_F(OperatorAdmin, TheStoreRefusesANumberAnotherOperatorHolds)
{
    AddOp(QStringLiteral("105"), QStringLiteral("李四"));
    const QString taken = QStringLiteral("该代码已存在，请重输！");
    // Number and name together, so that a holder renamed by a refused write would be noticed too.
    const auto stored = [this] {
        return lxtest::ReadLines(db, QStringLiteral("Select OPNO,NA From OPR Order By OPNO,NA"));
    };
    const QStringList before = stored();
    const int rights = Count(QStringLiteral("Select Count(*) From PWR Where OPNO='102'"));
    // Covers both ways to a held number, adding and renumbering, against an operator from the
    // first rows and one added later.
    const struct {
        const char* what;
        std::function<QString()> write;
    } cases[] = {
        {"new 102", [&] { return AddOperator(&db, QStringLiteral("102"), QStringLiteral("王五")); }},
        {"new 105", [&] { return AddOperator(&db, QStringLiteral("105"), QStringLiteral("王五")); }},
        {"105 renumbered 102",
         [&] { return ChangeOperator(&app, &db, QStringLiteral("105"), QStringLiteral("102"), QStringLiteral("李四")); }},
        {"102 renumbered 105",
         [&] { return ChangeOperator(&app, &db, QStringLiteral("102"), QStringLiteral("105"), QStringLiteral("张三")); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.write(), taken) << c.what;
        EXPECT_EQ(stored(), before) << c.what;
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PWR Where OPNO='102'")), rights) << c.what;
    }
    // The same two functions with free numbers: an empty text means the change was written.
    EXPECT_EQ(AddOperator(&db, QStringLiteral("106"), QStringLiteral("王五")), QString());
    EXPECT_EQ(ChangeOperator(&app, &db, QStringLiteral("106"), QStringLiteral("107"), QStringLiteral("王五")), QString());
    EXPECT_EQ(Numbers(), (QStringList{"101", "102", "105", "107"}));
}

TEST_F(OperatorAdmin, ModifyThroughTheListRenumbersAndTheAdministratorKeepsHisNumber)
{
    db.Execute(QStringLiteral("Insert Into Slip(Op) Values('102')"));
    OperatorListCtrl list(&db);
    list.SetColumns({60, 100}, {QStringLiteral("代码"), QStringLiteral("姓  名")});
    list.Reload();
    lxtest::UiScript script;

    list.SelectRow(1);
    script.ExpectDialog(IDD_OPERATOR_EDIT, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改操作员..."));
        // Just the number is replaced; the name stays as the box filled it.
        static_cast<QLineEdit*>(fw::FindControl(&d, IDC_OPERATOR_NUMBER))->setText(QStringLiteral("120"));
        static_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(fw::ExecuteCommand(&list, ID_ITEM_MODIFY));
    EXPECT_EQ(Numbers(), (QStringList{"101", "120"}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Slip Where Op='120'")), 1);
    // The selection follows the operator to his new number.
    EXPECT_EQ(list.GetItemText(GetFirstSelectedIndex(list), 0), QStringLiteral("120"));

    // The administrator: the number cannot be changed, the name can; the
    // session follows the new name.
    app.GetOperEnv().SetPathAndOperator(QString(), QStringLiteral("101"));
    app.GetOperEnv().SetOperatorName(QStringLiteral("管理员"));
    list.SelectRow(0);
    script.ExpectDialog(IDD_OPERATOR_EDIT, [](QDialog& d) {
        // The number field is locked for 101, so OK can bring no renumbering.
        EXPECT_FALSE(fw::FindControl(&d, IDC_OPERATOR_NUMBER)->isEnabled());
        static_cast<QLineEdit*>(fw::FindControl(&d, IDC_OPERATOR_NAME))->setText(QStringLiteral("主管"));
        static_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(fw::ExecuteCommand(&list, ID_ITEM_MODIFY));
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("主管"));
    EXPECT_EQ(app.GetOperEnv().GetOperatorName(), QStringLiteral("主管"));
    EXPECT_EQ(Numbers(), (QStringList{"101", "120"}));
    // Row 0, the administrator, is still selected, and that is what disables the command.
    EXPECT_FALSE(fw::QueryCommand(&list, ID_ITEM_DELETE).enabled);
}

TEST_F(OperatorAdmin, TheNameTakesNoMoreThanItsColumn)
{
    // The width counts bytes, and a Chinese character takes two of them.
    EXPECT_EQ(OperatorNameWidth(&db), 8);
    // Created without a modal loop, so the test presses OK by calling OnCommand and can look at
    // the dialog between attempts.
    OperatorEditDialog dlg(&db, QStringLiteral("106"), QString(), true);
    ASSERT_TRUE(dlg.Create());
    auto* name = static_cast<CFilterEdit*>(dlg.GetDlgItem(IDC_OPERATOR_NAME));
    // The quote and the bar are kept out while typing, unlike excess length, which is dealt with
    // at OK.
    EXPECT_FALSE(name->Accepts(QStringLiteral("O'Brien")));
    EXPECT_FALSE(name->Accepts(QStringLiteral("a|b")));
    // A longer name is taken as typed and refused at OK with the column's limit.
    lxtest::UiScript ui;
    // "Zhang San" is 9 bytes with its space, and five Chinese characters make 5 * 2 = 10; both
    // exceed 8.
    for (const auto& [typed, now] : {std::pair{"Zhang San", 9}, {"张三李四王", 10}}) {
        name->setText(QString::fromUtf8(typed));
        ui.ExpectMessage(QStringLiteral("姓名太长：最多8个字节（一个汉字占两个），现在有%1个！").arg(now), fw::IDOK);
        dlg.OnCommand(fw::IDOK);
        // The refusal leaves the dialog open with the text, so that the user can shorten it.
        EXPECT_NE(dlg.result(), fw::IDOK);
    }
    // Four characters make 4 * 2 = 8 bytes, which just fits.
    name->setText(QStringLiteral("张三李四"));
    dlg.OnCommand(fw::IDOK);
    EXPECT_EQ(dlg.result(), fw::IDOK);
    // The dialog itself stores the operator at OK; no caller does it afterwards.
    EXPECT_TRUE(Numbers().contains(QStringLiteral("106")));
    EXPECT_TRUE(ui.Done());
}

TEST_F(OperatorAdmin, DeletingIsRefusedWhileAModuleHoldsTheOperator)
{
    AddOp(QStringLiteral("105"), QStringLiteral("李四"));
    // Rights do not count as a reference: they do not block the deletion of 105 but go with it.
    // The row in Plan is what holds 102.
    db.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('105','0006')"));
    db.Execute(QStringLiteral("Insert Into Plan(Op) Values('102')"));
    OperatorListCtrl list(&db);
    list.SetColumns({60, 100}, {QStringLiteral("代码"), QStringLiteral("姓  名")});
    list.Reload();
    lxtest::UiScript script;

    list.SelectRow(1);
    script.ExpectMessage(QStringLiteral("该操作员已有操作记录，不能删除！"), fw::IDOK);
    ASSERT_TRUE(fw::ExecuteCommand(&list, ID_ITEM_DELETE));
    EXPECT_EQ(script.Transcript().last().icon, unsigned(fw::MB_ICONERROR));
    EXPECT_EQ(Numbers(), (QStringList{"101", "102", "105"}));

    // No question: the row and its rights go at once; the last row is selected.
    list.SelectRow(2);
    ASSERT_TRUE(fw::ExecuteCommand(&list, ID_ITEM_DELETE));
    EXPECT_EQ(Numbers(), (QStringList{"101", "102"}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PWR Where OPNO='105'")), 0);
    // The deleted row was the last, so the selection moves up to index 1.
    EXPECT_EQ(GetFirstSelectedIndex(list), 1);

    // The administrator is never deleted.
    list.SelectRow(0);
    EXPECT_FALSE(fw::QueryCommand(&list, ID_ITEM_DELETE).enabled);
    // Called past the disabled command: the method has to refuse the administrator by itself.
    list.OnDelete();
    EXPECT_EQ(Numbers(), (QStringList{"101", "102"}));
}

TEST_F(OperatorAdmin, RightsAreShownByGroupAndWrittenAtOnce)
{
    OperatorRightsDialog dlg(&db);
    ASSERT_TRUE(dlg.Create());
    QTabBar* tabs = dlg.Tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("共享权限"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("预算"));
    // A tab's key is the first two digits of the codes it shows: "0131" is on "01", and "00"
    // collects the shared ones.
    EXPECT_EQ(dlg.TabKeys(), (QStringList{"00", "01", "12"}));
    EXPECT_EQ(dlg.CaptionText(), QStringLiteral("101 管理员的操作权限："));

    // The administrator holds "系统管理" alone, on every tab, and it cannot move.
    RightCheckList* rights = dlg.Rights();
    for (int tab : {0, 2}) {
        tabs->setCurrentIndex(tab);
        ASSERT_EQ(rights->GetItemCount(), 1);
        EXPECT_EQ(rights->GetItemText(0, 0), QStringLiteral("系统管理"));
        EXPECT_TRUE(rights->GetCheck(0));
    }
    rights->SetCheck(0, false);
    // The attempt to clear the box has no effect, neither on the screen nor, as the count shows,
    // in the database.
    EXPECT_TRUE(rights->GetCheck(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PWR Where OPNO='101'")), 1);

    // Operator 102 on the shared tab: every shared right but "系统管理".
    dlg.Operators()->SelectRow(1);
    EXPECT_EQ(dlg.CaptionText(), QStringLiteral("“102×××”的操作权限："));
    tabs->setCurrentIndex(0);
    // Module 1's extra right "0020" is listed behind the system's own codes. "0001" is missing, as
    // it is the administrator's.
    EXPECT_EQ(rights->ShownCodes(), (QStringList{"0006", "0003", "0004", "0005", "0007", "0012", "0020"}));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(rights->ShownCodes(), (QStringList{"0131", "0105"}));
    EXPECT_EQ(rights->GetItemText(0, 0), QStringLiteral("账务31"));
    EXPECT_TRUE(rights->GetCheck(0));

    // Cleared and checked again: the row goes and comes back.
    const QString held = QStringLiteral("Select Count(*) From PWR Where OPNO='102' And PWR='0131'");
    rights->SetCheck(0, false);
    EXPECT_EQ(Count(held), 0);
    rights->SetCheck(0, true);
    EXPECT_EQ(Count(held), 1);

    // "收授操作权" flips every selected row and needs a selection.
    EXPECT_FALSE(fw::QueryCommand(rights, ID_GRANT_RIGHT).enabled);
    rights->SetItemSelected(0, true);
    rights->SetItemSelected(1, true);
    // Both rows were checked, so flipping them clears both and takes their two rows out of the
    // database.
    ASSERT_TRUE(fw::ExecuteCommand(rights, ID_GRANT_RIGHT));
    EXPECT_FALSE(rights->GetCheck(0));
    EXPECT_FALSE(rights->GetCheck(1));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PWR Where OPNO='102' And PWR In ('0131','0105')")), 0);

    fw::MenuPtr menu = fw::Menu::Load(IDR_LIST_CONTEXT)->GetSubMenu(0);
    // Both lists start from the same menu resource and fit it to themselves: the rights list gets
    // its grant command at the top, while the operators list below loses cut, copy and paste.
    rights->PrepareContextMenu(*menu);
    EXPECT_EQ(menu->GetMenuItemID(0), ID_GRANT_RIGHT);
    EXPECT_EQ(menu->GetMenuString(0), QStringLiteral("收授操作权"));
    EXPECT_EQ(menu->GetMenuItemID(1), fw::ID_EDIT_SELECT_ALL);

    fw::MenuPtr operators = fw::Menu::Load(IDR_LIST_CONTEXT)->GetSubMenu(0);
    dlg.Operators()->PrepareContextMenu(*operators);
    for (int id : {fw::ID_EDIT_CUT, fw::ID_EDIT_COPY, fw::ID_EDIT_PASTE}) {
        // FindCommand gives -1 for a command that is not in the menu.
        EXPECT_EQ(operators->FindCommand(id), -1);
    }
    EXPECT_EQ(operators->FindCommand(ID_ITEM_DELETE), 3);
}

TEST_F(OperatorAdmin, OnlyTheAdministratorOpensTheAdministration)
{
    const QString path = folder + QStringLiteral("/2016.qkd");
    lxtest::UiScript script;
    db.Close();   // a login opens the file afresh
    ASSERT_TRUE(app.GetOperEnv().Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")))
        << app.GetOperEnv().GetLastError();
    for (int id : {ID_OPERATORS, ID_BUSINESS_MONTH}) {
        // Both ways are checked: the command is shown disabled, and executing it directly is
        // refused as well, so no dialog is queued for it.
        EXPECT_FALSE(fw::QueryCommand(&app, id).enabled) << id;
        EXPECT_FALSE(fw::ExecuteCommand(&app, id)) << id;
    }
    // Every operator sets his own password.
    EXPECT_TRUE(fw::QueryCommand(&app, ID_SET_PASSWORD).enabled);
    script.ExpectDialog(IDD_PASSWORD, [](QDialog& d) { static_cast<fw::Dialog&>(d).OnCommand(fw::IDCANCEL); });
    EXPECT_TRUE(fw::ExecuteCommand(&app, ID_SET_PASSWORD));

    // The same file opened again as 101: the commands follow the operator of the session, not the
    // program or the file.
    ASSERT_TRUE(app.GetOperEnv().Open(path, QStringLiteral("101"), false, QStringLiteral("qkd")));
    EXPECT_TRUE(fw::QueryCommand(&app, ID_OPERATORS).enabled);
    EXPECT_TRUE(fw::QueryCommand(&app, ID_BUSINESS_MONTH).enabled);
    script.ExpectDialog(IDD_OPERATOR_RIGHTS, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("操作员及其操作权限表"));
        static_cast<fw::Dialog&>(d).OnCommand(IDC_RIGHTS_CLOSE);
    });
    EXPECT_TRUE(fw::ExecuteCommand(&app, ID_OPERATORS));
    script.ExpectDialog(IDD_BUSINESS_MONTH, [](QDialog& d) {
        auto& dlg = static_cast<BusinessMonthDialog&>(d);
        EXPECT_EQ(dlg.Rows().size(), 13);
        // The first date lies in 2016, the year the database was set up for.
        EXPECT_EQ(dlg.Rows().first().value, QStringLiteral("20160101"));
        // The dialog closes by its own button, not only by the title bar.
        auto* close = qobject_cast<QPushButton*>(dlg.GetDlgItem(fw::IDCANCEL));
        ASSERT_TRUE(close);
        EXPECT_TRUE(close->isVisible());
        EXPECT_EQ(close->text(), QStringLiteral("&X.关闭"));
        close->click();
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_TRUE(fw::ExecuteCommand(&app, ID_BUSINESS_MONTH));
}

TEST_F(OperatorAdmin, EveryChangeIsLogged)
{
    // The log must be open before the first change, since its entries are compared from the very
    // start.
    lxtest::OpenSessionLog(app, folder + QStringLiteral("/2016.qkd"), 2016, QStringLiteral("101"),
                           QStringLiteral("管理员"));
    AddOp(QStringLiteral("103"), QStringLiteral("王五"));
    ChangeOperator(&app, &db, QStringLiteral("103"), QStringLiteral("104"), QStringLiteral("王六"));
    // Same number, new name: it is logged in the form of a renumbering, with 104 on both sides.
    ChangeOperator(&app, &db, QStringLiteral("104"), QStringLiteral("104"), QStringLiteral("王七"));
    SetOperatorRight(&db, QStringLiteral("104"), QStringLiteral("0131"), QStringLiteral("账务31"), true);
    SetOperatorRight(&db, QStringLiteral("104"), QStringLiteral("0131"), QStringLiteral("账务31"), false);
    SetOperatorPassword(&db, QStringLiteral("104"), QStringLiteral("pw1"));
    // An empty password cancels the one set before and has its own log text.
    SetOperatorPassword(&db, QStringLiteral("104"), QString());
    ASSERT_TRUE(DeleteOperator(&app, &db, QStringLiteral("104"), QStringLiteral("王七")));

    // The entries in the order of the calls above. The two password changes carry kind 3, the
    // others kind 10.
    const QList<QPair<int, QString>> expected = {
        {10, QStringLiteral("增加操作员：王五(103)")},
        {10, QStringLiteral("修改操作员(103)为：王六(104)")},
        {10, QStringLiteral("修改操作员(104)为：王七(104)")},
        {10, QStringLiteral("为操作员(104)授权：账务31")},
        {10, QStringLiteral("取消操作员(104)的操作权：账务31")},
        {3, QStringLiteral("操作员(104)设置口令")},
        {3, QStringLiteral("操作员(104)取消口令")},
        {10, QStringLiteral("删除操作员：王七(104)")},
    };
    EXPECT_EQ(lxtest::LogEntries(app), expected);

    // A refused deletion writes nothing.
    db.Execute(QStringLiteral("INSERT INTO Slip(Op) VALUES('102')"));
    // Operator 102 is held by the row in Slip, so the call returns false, and the log stays at its
    // length.
    EXPECT_FALSE(DeleteOperator(&app, &db, QStringLiteral("102"), QStringLiteral("×××")));
    EXPECT_EQ(lxtest::LogEntries(app).size(), expected.size());
}

// Adds to the operator tests a way to fill in the password dialog and a check by the function that
// compares a typed password with the stored form.
class Passwords : public OperatorAdmin {
protected:
    // The dialog as the operator fills it: the entry (and confirmation), then OK.
    static void Submit(PasswordDialog& dlg, const QString& entry, const QString& confirm = QString())
    {
        // At the first stage the entry is the old password and the confirmation stays empty; at
        // the second both hold the new one. Messages that OK will raise must be queued before this
        // call.
        static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PASSWORD_ENTRY))->setText(entry);
        static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PASSWORD_CONFIRM))->setText(confirm);
        dlg.OnCommand(fw::IDOK);
    }
    // What the login accepts.
    bool LogsIn(const QString& number, const QString& password)
    {
        return CheckOperatorPassword(StoredPassword(number), password);
    }
};

TEST_F(Passwords, ANewPasswordLogsInAndTheOldOneDoesNot)
{
    // The session keeps its own copy of the stored password, set here as a login would leave it;
    // further down it has to match the new one.
    app.GetOperEnv().SetPassword(StoredPassword(QStringLiteral("102")));
    lxtest::UiScript script;
    {
        PasswordDialog dlg(&db, QStringLiteral("102"));
        ASSERT_TRUE(dlg.Create());
        auto* label = static_cast<QLabel*>(dlg.GetDlgItem(IDC_PASSWORD_LABEL));
        QWidget* confirm = dlg.GetDlgItem(IDC_PASSWORD_CONFIRM);
        // The dialog has two stages. It asks for the old password first and keeps the confirmation
        // locked until that has been accepted.
        EXPECT_EQ(label->text(), QStringLiteral("输入老口令："));
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PASSWORD_ENTRY))->echoMode(), QLineEdit::Password);

        script.ExpectMessage(QStringLiteral("老口令校验不能通过！"), fw::IDOK);
        Submit(dlg, QStringLiteral("x"));
        // A wrong old password leaves the dialog at the first stage.
        EXPECT_EQ(dlg.Stage(), 0);

        Submit(dlg, QString());   // no password yet
        EXPECT_EQ(dlg.Stage(), 1);
        EXPECT_TRUE(confirm->isEnabled());
        EXPECT_EQ(label->text(), QStringLiteral("输入口令："));
        // The entry is emptied between the stages, so the old password does not stand where the
        // new one is expected.
        EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PASSWORD_ENTRY))->text(), QString());

        script.ExpectMessage(QStringLiteral("两次输入不一致！请重新确认。"), fw::IDOK);
        Submit(dlg, QStringLiteral("abc123"), QStringLiteral("abc124"));
        // Still 0: two different entries do not close the dialog, and the user can type again.
        EXPECT_EQ(dlg.result(), 0);

        script.ExpectMessage(QStringLiteral("您的口令设置成功，请牢记之！"), fw::IDOK);
        Submit(dlg, QStringLiteral("abc123"), QStringLiteral("abc123"));
        EXPECT_EQ(dlg.result(), int(fw::IDOK));
        EXPECT_EQ(script.Transcript().last().caption, QStringLiteral("Quorel软件"));
        EXPECT_EQ(script.Transcript().last().icon, unsigned(fw::MB_ICONINFORMATION));
    }
    const QString stored = StoredPassword(QStringLiteral("102"));
    EXPECT_NE(stored, QStringLiteral("abc123"));   // never in the clear
    // The dialog updates the session's copy along with the database row.
    EXPECT_EQ(app.GetOperEnv().GetPassword(), stored);
    EXPECT_TRUE(LogsIn(QStringLiteral("102"), QStringLiteral("abc123")));
    EXPECT_FALSE(LogsIn(QStringLiteral("102"), QString()));

    // Changed again: the old one no longer logs in.
    {
        PasswordDialog dlg(&db, QStringLiteral("102"));
        ASSERT_TRUE(dlg.Create());
        // The first stage now needs the password set above; the empty entry that passed before
        // would no longer do.
        Submit(dlg, QStringLiteral("abc123"));
        script.ExpectMessage(QStringLiteral("您的口令设置成功，请牢记之！"), fw::IDOK);
        Submit(dlg, QStringLiteral("new9"), QStringLiteral("new9"));
    }
    EXPECT_TRUE(LogsIn(QStringLiteral("102"), QStringLiteral("new9")));
    EXPECT_FALSE(LogsIn(QStringLiteral("102"), QStringLiteral("abc123")));

    // An empty new password cancels it.
    {
        PasswordDialog dlg(&db, QStringLiteral("102"));
        ASSERT_TRUE(dlg.Create());
        Submit(dlg, QStringLiteral("new9"));
        script.ExpectMessage(QStringLiteral("您的口令已被取消!"), fw::IDOK);
        // Both fields are empty and so agree, which gets past the comparison and removes the
        // password.
        Submit(dlg, QString(), QString());
        EXPECT_EQ(dlg.result(), int(fw::IDOK));
    }
    // No password is stored as an empty text, and an empty entry then logs in.
    EXPECT_EQ(StoredPassword(QStringLiteral("102")), QString());
    EXPECT_TRUE(LogsIn(QStringLiteral("102"), QString()));
    EXPECT_FALSE(LogsIn(QStringLiteral("102"), QStringLiteral("new9")));
}

TEST_F(Passwords, TheSamePasswordAgainWritesNothing)
{
    // SetOperatorPassword returns the stored form, which the session needs, not the text typed.
    const QString stored = SetOperatorPassword(&db, QStringLiteral("102"), QStringLiteral("pw1"));
    app.GetOperEnv().SetPassword(stored);
    PasswordDialog dlg(&db, QStringLiteral("102"));
    ASSERT_TRUE(dlg.Create());
    Submit(dlg, QStringLiteral("pw1"));
    // No message is queued here: an unchanged password is accepted with OK, but nothing is
    // announced as set.
    Submit(dlg, QStringLiteral("pw1"), QStringLiteral("pw1"));
    EXPECT_EQ(dlg.result(), int(fw::IDOK));
    EXPECT_EQ(StoredPassword(QStringLiteral("102")), stored);

    // Only digits and lower-case letters; a longer one than the login takes
    // is typed whole and refused at 确认.
    auto* entry = static_cast<CFilterEdit*>(dlg.GetDlgItem(IDC_PASSWORD_ENTRY));
    EXPECT_TRUE(entry->Accepts(QStringLiteral("abc123xyz")));
    EXPECT_FALSE(entry->Accepts(QStringLiteral("Abc")));
    EXPECT_FALSE(entry->Accepts(QStringLiteral("a'b")));
    // Eleven characters pass the filter: it judges the kind of characters, not the length.
    EXPECT_TRUE(entry->Accepts(QStringLiteral("abc123xyz45")));
    // 32767 is QLineEdit's own default, so the field is given no shorter limit that would silently
    // cut off what is typed.
    EXPECT_EQ(entry->maxLength(), 32767);
}

} // namespace

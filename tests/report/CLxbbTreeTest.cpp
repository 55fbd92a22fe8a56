/*
 * Drives the report tree against a real year database in a temporary folder. A test stores
 * reports, fills the tree, selects an item by its key path and then sends a command, a key press
 * or clipboard content. It checks the outcome in the rows of the report tables and in the selected
 * key path. A key path is the master number followed by the sub-table numbers, such as 5\1.
 * Message boxes and dialogs are answered by a UiScript, which has to exist with its expected steps
 * before the action that opens them.
 */
#include "core/VarSet.h"
#include "report/CBbDataType.h"
#include "report/CLxbbTree.h"

#include "core/DatabaseAccess.h"
#include "core/PathHelpers.h"
#include "core/SystemHelpers.h"
#include "ledger/DimensionItemRow.h"
#include "platform/RegistryStore.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "report/CLxbbDataDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/report/GridMaker.h"
#include "tests/report/ReportYearFile.h"
#include "ui/ClipboardRows.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>

using reporttest::MakeGrid;

namespace {

void AddReportTables(CDaoDatabase& db)
{
    VarSet::CreateTable(&db);
    CLxbbDataDatabase::CreateTables(&db);
}

// Report n with the sub-tables given, each with one value.
void Store(CDaoDatabase& db, int n, const QString& name, const QStringList& subs = {}, const QString& writePassword = {})
{
    // The master is saved first under number n with an empty sub number; the sub-tables are then
    // added below that number.
    CLxbbData g = MakeGrid(2, 2, {QStringLiteral("a")});
    g.sNa = name;
    g.sWritePsd = writePassword;
    g.varSet.Clear();
    g.SaveAllToDatabase(n, QString(), false, &db);
    for (const QString& sub : subs) {
        CLxbbData values = MakeGrid(2, 2, {sub});
        // The name repeats the whole sub number, so sub-table 1\12 is called 子1\12 and a label in
        // the tree shows at once which row it came from.
        values.sTableNa = QStringLiteral("子") + sub;
        CLxbbDataDatabase::WriteSubTable(values, n, sub, true, &db);
    }
}

// Walks the items depth first and indents by two spaces per level, so one list comparison checks
// text, order and nesting together.
QStringList Labels(const QTreeWidgetItem* item, const QString& indent = QString())
{
    QStringList out{indent + item->text(0)};
    for (int i = 0; i < item->childCount(); ++i) {
        out << Labels(item->child(i), indent + QStringLiteral("  "));
    }
    return out;
}

class ReportTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("reporttree"));
        // The registry file is redirected before the application object is built, so settings it
        // reads or writes stay in the test's folder.
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app = std::make_unique<CLxApp>();
        // Pasting accepts year files below this root and refuses others, so tests put their second
        // file either in a subfolder or in a separate temporary folder.
        app->GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        ASSERT_TRUE(CreateDatabase(&db(), root + QStringLiteral("/2016.qkd")));
        AddReportTables(db());
        CreateOperatorTables(&db());
        // The default operator is 102 without any rights, so a test that needs export or load has
        // to grant the right itself.
        SetOperator(QStringLiteral("102"), {});
        tree = std::make_unique<CLxbbTree>(module);
        tree->Create(nullptr, &db());
    }
    void TearDown() override
    {
        // The tree was created with a pointer to the database held by the application's
        // environment, so it has to go before the application does.
        tree.reset();
        app.reset();
        RegistryStore::SetFilePath(QString());
    }

    CDaoDatabase& db() { return *app->GetOperEnv().GetDatabase(); }

    // Replaces all stored rights and then reloads them. The rows must be in PWR before LoadRights
    // runs, and the delete comes first so that a right granted by an earlier call does not linger.
    void SetOperator(const QString& number, const QStringList& rights)
    {
        db().Execute(QStringLiteral("Delete From PWR"));
        for (const QString& right : rights) {
            db().Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values(%1,%2)").arg(SqlQuote(number), SqlQuote(right)));
        }
        app->GetOperEnv().SetOperator(number, QStringLiteral("张三"));
        app->GetOperEnv().LoadRights();
    }

    // The item of a key path ("5\1"), the root for an empty one.
    QTreeWidgetItem* Item(const QString& keyPath)
    {
        // Walks down from the root, one path element per level. The closing bracket is part of the
        // match, so element 1 finds "(1)" but not "(12)". Once an element is not found the item
        // stays null to the end, and null is returned.
        QTreeWidgetItem* item = tree->topLevelItem(0);
        for (const QString& element : keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; item && i < item->childCount(); ++i) {
                if (item->child(i)->text(0).startsWith(QLatin1Char('(') + element + QLatin1Char(')'))) {
                    next = item->child(i);
                }
            }
            item = next;
        }
        return item;
    }
    void Select(const QString& keyPath)
    {
        QTreeWidgetItem* item = Item(keyPath);
        // A fatal assertion leaves just this helper, not the calling test, which goes on with the
        // previous selection.
        ASSERT_NE(item, nullptr) << keyPath.toStdString();
        tree->SelectItem(item);
    }
    // Gives the path in the form Item takes, so the two can be checked against each other; with
    // the root selected it is empty.
    QString SelectedKey()
    {
        QStringList path;
        tree->GetItemPath(path);
        return path.join(QLatin1Char('\\'));
    }
    // Goes straight to the command handler without asking IsCommandEnabled, so a handler must
    // refuse by itself what the menu would grey out.
    void Run(int id) { tree->OnCmdMsg(id, fw::CmdKind::Run, nullptr); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // sendEvent delivers the key at once, so its effects can be checked on the next line and
        // the tree needs no keyboard focus.
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(tree.get(), &event);
    }
    QStringList Catalogue()
    {
        // A row reads number, sub number and name with bars between them. A master has an empty
        // sub number, as in "7||外表".
        return lxtest::ReadLines(db(), QStringLiteral("Select nNo,sSubNo,sNa From bbInfo7 Order By nNo,sSubNo"));
    }
    // A second year file under the data root (or elsewhere) with report tables.
    QString MakeOtherYearFile(const QString& folder, std::function<void(CDaoDatabase&)> fill)
    {
        CDaoDatabase other;
        const QString path = folder + QStringLiteral("/2015.qkd");
        // An expectation is used here because a fatal googletest assertion cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(CreateDatabase(&other, path));
        AddReportTables(other);
        fill(other);
        // The file is closed before its path is handed out, so the paste under test opens it
        // afresh. The folder has to exist already.
        other.Close();
        return path;
    }
    void PutKeys(const QString& sourcePath, const QStringList& keys)
    {
        // Writes the tree's own clipboard format with a source file and keys, as if they had been
        // copied there, so a test can also supply paths and keys that a real copy would not
        // produce.
        PutClipboardRows(CLxbbTree::ClipboardFormat, false, sourcePath, keys);
    }

    QString root;
    std::unique_ptr<CLxApp> app;
    CBbDataType module{QStringLiteral("tvd")};
    // Declared after the module it is built from and after the application, so it is destroyed
    // before both even without TearDown.
    std::unique_ptr<CLxbbTree> tree;
};

TEST_F(ReportTreeTest, FillShowsMastersAndNestedSubTablesInNumericOrder)
{
    // The reports are stored out of order and with numbers of one and two digits. Sorted as text,
    // 10 would come before 2 and 1\12 before 1\3.
    Store(db(), 10, QStringLiteral("收支表"));
    Store(db(), 2, QStringLiteral("资产表"),
          {QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1\\1"), QStringLiteral("1\\12"),
           QStringLiteral("1\\3")});
    tree->Fill();
    EXPECT_EQ(Labels(tree->topLevelItem(0)),
              (QStringList{"我的报表", "  (2)资产表", "    (1)子1", "      (1)子1\\1", "      (3)子1\\3", "      (12)子1\\12",
                           "    (2)子2", "    (10)子10", "  (10)收支表"}));
    // The first master is selected after a fill without a remembered path.
    EXPECT_EQ(SelectedKey(), QStringLiteral("2"));

    QStringList path;
    // The result is the depth below the root: 3 for 2\1\12 and 0 for the root itself. An item
    // whose text has no bracketed number gives -1.
    EXPECT_EQ(tree->GetItemPath(path, Item(QStringLiteral("2\\1\\12"))), 3);
    EXPECT_EQ(path, (QStringList{"2", "1", "12"}));
    EXPECT_EQ(tree->GetItemPath(path, Item(QString())), 0);
    QTreeWidgetItem* odd = tree->InsertItem(QStringLiteral("无括号"), Item(QStringLiteral("10")));
    EXPECT_EQ(tree->GetItemPath(path, odd), -1);

    int number = 0;
    QString subNo;
    // The path splits at its first separator, so 2\1\12 yields number 2 and the rest, 1\12, as sub
    // number. An empty path yields number -1.
    CLxbbTree::ParseReportKeyPath(CLxbbTree::MakeReportKeyPath(2, QStringLiteral("1\\12")), number, subNo);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(subNo, QStringLiteral("1\\12"));
    CLxbbTree::ParseReportKeyPath(QString(), number, subNo);
    EXPECT_EQ(number, -1);
}

TEST_F(ReportTreeTest, RefreshKeepsTheSelectionAndAnEmptyFileShowsTheRoot)
{
    tree->Fill();
    EXPECT_EQ(Labels(tree->topLevelItem(0)), QStringList{"我的报表"});
    // The report is written behind the tree's back, so the first refresh has to read it from the
    // database before the selection below can find it.
    Store(db(), 4, QStringLiteral("表"), {QStringLiteral("1"), QStringLiteral("1\\2")});
    Run(ID_TREE_REFRESH);
    Select(QStringLiteral("4\\1\\2"));
    Run(ID_TREE_REFRESH);
    // The selection lies two levels below the master, so keeping it means restoring the whole path
    // and not just the master.
    EXPECT_EQ(SelectedKey(), QStringLiteral("4\\1\\2"));
}

TEST_F(ReportTreeTest, Operator101HasOnlyCalculatorRefreshAndHelp)
{
    Store(db(), 5, QStringLiteral("表"), {QStringLiteral("1")});
    // Operator 101 gets both the export and the load right, so the refusals below come from the
    // operator number and not from a lack of rights.
    SetOperator(QStringLiteral("101"), {QStringLiteral("0303"), QStringLiteral("0304")});
    tree->Fill();
    Select(QStringLiteral("5\\1"));
    // A valid key is on the clipboard and a sub-table is selected, so neither an empty clipboard
    // nor the selection can explain why a command is disabled.
    PutKeys(db().GetName(), {QStringLiteral("5")});
    const int commands[] = {ID_ITEM_NEW, ID_ITEM_OPEN, ID_ITEM_MODIFY, ID_ITEM_DELETE, CLxbbTree::ID_MONTH_SUBTABLES,
                            CLxbbTree::ID_QUARTER_SUBTABLES, CLxbbTree::ID_UNIT_SUBTABLES, ID_RENAME_MODULE,
                            CLxbbTree::ID_OPEN_REPORT_FILE, ID_VIEW_TEMPLATE_BOX, fw::ID_EDIT_COPY,
                            CLxbbTree::ID_PASTE_STRUCTURE, fw::ID_EDIT_PASTE, CLxbbTree::ID_EXPORT_REPORTS,
                            CLxbbTree::ID_LOAD_REPORTS};
    for (int id : commands) {
        EXPECT_FALSE(tree->IsCommandEnabled(id)) << id;
    }
    for (int id : {int(ID_CALCULATOR), int(ID_TREE_REFRESH), int(fw::ID_HELP)}) {
        EXPECT_TRUE(tree->IsCommandEnabled(id)) << id;
    }
    // Neither keys nor commands sent straight to the handlers get past it:
    // the strict responder fails on any question or dialog.
    const QStringList before = Catalogue();
    Key(Qt::Key_Delete);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_N, Qt::ControlModifier);
    Key(Qt::Key_M, Qt::ControlModifier);
    Run(ID_ITEM_DELETE);
    Run(CLxbbTree::ID_MONTH_SUBTABLES);
    Run(fw::ID_EDIT_PASTE);
    // The methods are called directly as well, so the check has to hold inside them and not just
    // in the command and key handling.
    tree->OnDelete();
    tree->CreateSubTables(0);
    EXPECT_EQ(Catalogue(), before);
}

TEST_F(ReportTreeTest, CommandRulesFollowDepthClipboardAndRights)
{
    Store(db(), 5, QStringLiteral("表"), {QStringLiteral("1")});
    tree->Fill();
    // Foreign text replaces whatever the clipboard held, so the paste rows of the table start from
    // content that is no report.
    PutClipboardText(QStringLiteral("别的内容"), 0);
    struct Case {
        QString selected;
        int id;
        bool enabled;
    };
    // With the root selected a new report is possible, but nothing that needs a report, such as
    // open, delete or copy. Export and load are disabled here because the operator has no rights
    // yet.
    const Case cases[] = {
        {QString(), ID_ITEM_NEW, true},          {QString(), ID_ITEM_OPEN, false},
        {QString(), ID_ITEM_DELETE, false},      {QString(), fw::ID_EDIT_COPY, false},
        {QString(), CLxbbTree::ID_MONTH_SUBTABLES, false},
        {QStringLiteral("5"), ID_ITEM_OPEN, true}, {QStringLiteral("5\\1"), ID_ITEM_DELETE, true},
        {QStringLiteral("5\\1"), CLxbbTree::ID_QUARTER_SUBTABLES, true},
        {QStringLiteral("5"), fw::ID_EDIT_CUT, false},
        {QStringLiteral("5"), fw::ID_EDIT_PASTE, false},   // plain text is no report
        {QStringLiteral("5"), CLxbbTree::ID_PASTE_STRUCTURE, false},
        {QStringLiteral("5"), CLxbbTree::ID_EXPORT_REPORTS, false},
        {QStringLiteral("5"), CLxbbTree::ID_LOAD_REPORTS, false},
    };
    for (const Case& c : cases) {
        Select(c.selected);
        EXPECT_EQ(tree->IsCommandEnabled(c.id), c.enabled) << c.selected.toStdString() << " " << c.id;
    }
    // Right 0303 enables export and 0304 enables load. Each is granted alone to show that neither
    // brings the other.
    SetOperator(QStringLiteral("102"), {QStringLiteral("0303")});
    EXPECT_TRUE(tree->IsCommandEnabled(CLxbbTree::ID_EXPORT_REPORTS));
    EXPECT_FALSE(tree->IsCommandEnabled(CLxbbTree::ID_LOAD_REPORTS));
    SetOperator(QStringLiteral("102"), {QStringLiteral("0304")});
    EXPECT_FALSE(tree->IsCommandEnabled(CLxbbTree::ID_EXPORT_REPORTS));
    EXPECT_TRUE(tree->IsCommandEnabled(CLxbbTree::ID_LOAD_REPORTS));

    Select(QStringLiteral("5"));
    // After a real copy both kinds of paste become available for the same selection that refused
    // them in the table.
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(tree->IsCommandEnabled(fw::ID_EDIT_PASTE));
    EXPECT_TRUE(tree->IsCommandEnabled(CLxbbTree::ID_PASTE_STRUCTURE));
    QString text;
    ASSERT_TRUE(GetClipboardText(text, 0));
    // The copy also leaves readable text under format 0: the word 复制 with the source file's path,
    // then one key per line. This text alone does not make a paste possible.
    EXPECT_EQ(text, QStringLiteral("复制") + db().GetName() + QStringLiteral("\n5\n"));
}

TEST_F(ReportTreeTest, ContextMenuIsEditedAndTheUnitItemNeedsUnits)
{
    auto menuTexts = [this] {
        // The menu is loaded anew on every call because PrepareContextMenu edits the popup in
        // place, and a second pass must not start from an edited one.
        fw::MenuPtr menu = fw::Menu::Load(IDR_TREE_CONTEXT);
        fw::MenuPtr popup = menu->GetSubMenu(0);
        tree->PrepareContextMenu(*popup);
        QStringList texts;
        for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
            // The shortcut after the tab is cut off. Separators have no text and are listed as
            // "-", so their places are checked too.
            const QString t = popup->GetMenuString(i).section(QLatin1Char('\t'), 0, 0);
            texts << (t.isEmpty() ? QStringLiteral("-") : t);
        }
        return texts;
    };
    tree->Fill();
    const QStringList without = menuTexts();
    EXPECT_EQ(without,
              (QStringList{"新增(&N)...", "打开(&O)...", "修改(&S)...", "删除(&R)", "-", "产生当前报表的月子表",
                           "产生当前报表的季子表", "-", "修改模块标签标题 ...", "-", "用文件对话框打开 ...", "-",
                           "关闭文档模板框(&X)", "-", "复制(&C)", "粘贴子表结构 ...", "粘贴(&P)", "-", "刷新", "-",
                           "导出报表 ...", "载入报表 ...", "-", "帮助(&H)", "计算器(&B)"}));
    DimensionItemTable()->Create(&db());
    // A row numbered 101 does not count as a unit, so the item stays away; the row numbered 901
    // brings it.
    db().Execute(QStringLiteral("Insert Into PRG(KNO) Values('101')"));
    EXPECT_FALSE(menuTexts().contains(QStringLiteral("产生当前报表的单位子表")));
    db().Execute(QStringLiteral("Insert Into PRG(KNO) Values('901')"));
    const QStringList with = menuTexts();
    // The month and quarter items stand at 5 and 6, so the unit item takes place 7, where the
    // separator was before.
    EXPECT_EQ(with.indexOf(QStringLiteral("产生当前报表的单位子表")), 7);
}

TEST_F(ReportTreeTest, DeleteAsksAndSelectsTheNextSibling)
{
    // Sub-table 2 gets three children, so the test can delete the first one, which has a sibling
    // after it, and then the last one, which has none.
    Store(db(), 2, QStringLiteral("表"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2\\1"),
                                          QStringLiteral("2\\2"), QStringLiteral("2\\3")});
    tree->Fill();
    const QStringList before = Catalogue();
    {
        lxtest::UiScript ui;
        // The answer No comes first and must leave both the rows and the selection as they were;
        // the next block relies on that selection.
        ui.ExpectMessage(QStringLiteral("真的要删除此表吗？"), fw::IDNO);
        Select(QStringLiteral("2\\2\\1"));
        Key(Qt::Key_Delete);
    }
    EXPECT_EQ(Catalogue(), before);
    EXPECT_EQ(SelectedKey(), QStringLiteral("2\\2\\1"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("真的要删除此表吗？"), fw::IDYES);
        Key(Qt::Key_Delete);
    }
    EXPECT_EQ(SelectedKey(), QStringLiteral("2\\2\\2"));
    // The bars on both sides tie the search to the sub number column. Without them the text 2\1
    // could also match inside a name.
    EXPECT_FALSE(Catalogue().join(QLatin1Char(' ')).contains(QStringLiteral("|2\\1|")));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("真的要删除此表吗？"), fw::IDYES);
        Select(QStringLiteral("2\\2\\3"));
        Run(ID_ITEM_DELETE);
    }
    // Deleting 2\2\3 leaves nothing after it, so the selection falls back to the sibling before
    // it.
    EXPECT_EQ(SelectedKey(), QStringLiteral("2\\2\\2"));   // the last sibling was deleted
}

TEST_F(ReportTreeTest, DoubleClickExpandsAMasterWithSubTables)
{
    Store(db(), 3, QStringLiteral("表"), {QStringLiteral("1")});
    tree->Fill();
    // The tree needs a size and has to be shown so that the item gets a rectangle to click into.
    tree->resize(300, 300);
    tree->show();
    QTreeWidgetItem* master = Item(QStringLiteral("3"));
    // Collapsed first, so that the expanded state at the end can come just from the double click.
    master->setExpanded(false);
    tree->SelectItem(master);
    const QPoint at = tree->visualItemRect(master).center();
    const QPointF global = tree->viewport()->mapToGlobal(QPointF(at));
    // A double click arrives as press, release, double click and release, and the viewport gets
    // the same sequence here.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // For a release the button is no longer among those held down, though it is still named as
        // the button that caused the event.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &event);
    }
    EXPECT_TRUE(master->isExpanded());
}

TEST_F(ReportTreeTest, PasteFromAnotherYearFileKeepsAFreeNumberThenTakesTheNext)
{
    // The second file lies in a subfolder of the data root, since a source outside it would be
    // refused.
    QDir().mkpath(root + QStringLiteral("/set2"));
    const QString other = MakeOtherYearFile(root + QStringLiteral("/set2"), [](CDaoDatabase& o) {
        Store(o, 7, QStringLiteral("外表"), {QStringLiteral("1")});
    });
    tree->Fill();
    PutKeys(other, {QStringLiteral("7")});
    Select(QString());
    Key(Qt::Key_V, Qt::ControlModifier);
    // Number 7 is free in the current file, so the report keeps it, and its sub-table comes along
    // under the same number.
    EXPECT_EQ(Catalogue(), (QStringList{"7||外表", "7|1|子1"}));
    EXPECT_EQ(SelectedKey(), QStringLiteral("7"));
    // The same report once more: its number is taken now.
    PutKeys(other, {QStringLiteral("7")});
    Run(fw::ID_EDIT_PASTE);
    // Now 7 is taken, so the copy gets 8 and its name gets the prefix 复件_ to tell the two apart.
    EXPECT_TRUE(Catalogue().contains(QStringLiteral("8||复件_外表")));
    EXPECT_EQ(SelectedKey(), QStringLiteral("8"));
}

TEST_F(ReportTreeTest, BadClipboardsAreRefusedAndChangeNothing)
{
    Store(db(), 1, QStringLiteral("本表"));
    // This file is sound and holds report 7, so its place outside the data root is the one reason
    // left to refuse it.
    const QString outside = MakeOtherYearFile(lxtest::MakeTempDir(QStringLiteral("reporttree-outside")), [](CDaoDatabase& o) {
        Store(o, 7, QStringLiteral("外表"));
    });
    QDir().mkpath(root + QStringLiteral("/set3"));
    const QString inside = MakeOtherYearFile(root + QStringLiteral("/set3"), [](CDaoDatabase& o) {
        Store(o, 7, QStringLiteral("外表"));
    });
    // The folder exists and lies under the data root, but no such file is in it, which gives the
    // second form of the open error.
    const QString missing = root + QStringLiteral("/set3/2014.qkd");
    const QString openFailed = QStringLiteral("打开源数据库：%1 失败！");
    struct Case {
        const char* name;
        std::function<void()> put;
        QString message;   // empty: refused without a word
    };
    // The first three cases name their reason in a message. The last three are refused silently:
    // report text without the tree's own format, a key that is not a plain number, and two keys at
    // once.
    const Case cases[] = {
        {"outside the data root", [&] { PutKeys(outside, {QStringLiteral("7")}); },
         openFailed.arg(outside) + QStringLiteral("\n只能从数据文件根目录（%1）下的年度数据文件粘贴。").arg(DataRootFolder())},
        {"missing file", [&] { PutKeys(missing, {QStringLiteral("7")}); },
         openFailed.arg(missing) + QStringLiteral("\n该文件已不存在或不能读取。")},
        {"report gone", [&] { PutKeys(inside, {QStringLiteral("9")}); }, QStringLiteral("源报表已不存在！")},
        {"plain text only", [&] { PutClipboardText(BuildClipboardRows(false, inside, {QStringLiteral("7")}), 0); }, {}},
        {"not a number", [&] { PutKeys(inside, {QStringLiteral("7 Or 1=1")}); }, {}},
        {"two keys", [&] { PutKeys(inside, {QStringLiteral("7"), QStringLiteral("1")}); }, {}},
    };
    tree->Fill();
    // The rows are read once before the loop. Since no case may change them, the same list serves
    // for every case.
    const QStringList before = reporttest::ReportTableRows(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.put();
        Select(QString());
        // The script is created for the silent cases too. With no step expected, a message box
        // would then fail the test.
        lxtest::UiScript ui;
        if (!c.message.isEmpty()) {
            ui.ExpectMessage(c.message, fw::IDOK);
        }
        EXPECT_FALSE(tree->PasteFromClipboard(false));
        EXPECT_EQ(reporttest::ReportTableRows(db()), before);
    }
}

TEST_F(ReportTreeTest, AProtectedSourceAsksItsModifyPassword)
{
    QDir().mkpath(root + QStringLiteral("/set4"));
    const QString other = MakeOtherYearFile(root + QStringLiteral("/set4"), [](CDaoDatabase& o) {
        // The last argument is the password for changing the report. It is stored in the source
        // file, and pasting a copy elsewhere asks for it as well.
        Store(o, 3, QStringLiteral("密表"), {}, QStringLiteral("mod1"));
    });
    tree->Fill();
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) { lxtest::Click(d, fw::IDCANCEL); });
        PutKeys(other, {QStringLiteral("3")});
        // Cancelling the password dialog makes the paste return false, and the catalogue checked
        // below stays empty because this test stores nothing in its own file.
        EXPECT_FALSE(tree->PasteFromClipboard(false));
    }
    EXPECT_TRUE(Catalogue().isEmpty());
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("mod1"));
            lxtest::Click(d, fw::IDOK);
        });
        PutKeys(other, {QStringLiteral("3")});
        // With the right password the paste goes through, and report 3 keeps its number because it
        // is free here.
        EXPECT_TRUE(tree->PasteFromClipboard(false));
    }
    EXPECT_EQ(Catalogue(), QStringList{"3||密表"});
}

TEST_F(ReportTreeTest, PastedStructureAndPeriodSubTablesLandBelowTheSelection)
{
    Store(db(), 5, QStringLiteral("源"), {QStringLiteral("1"), QStringLiteral("1\\1"), QStringLiteral("1\\2")});
    Store(db(), 7, QStringLiteral("目标"), {QStringLiteral("3")});
    tree->Fill();
    // The copied item is itself a sub-table with two children. A structure paste takes what lies
    // below it and not the item itself.
    Select(QStringLiteral("5\\1"));
    Key(Qt::Key_C, Qt::ControlModifier);
    Select(QStringLiteral("7\\3"));
    Run(CLxbbTree::ID_PASTE_STRUCTURE);
    // The source prefix is replaced by the target's: 1\1 and 1\2 below 5\1 become 3\1 and 3\2
    // below 7\3, while their names stay as they were.
    EXPECT_EQ(lxtest::ReadLines(db(), QStringLiteral("Select sSubNo,sNa From bbInfo7 Where nNo=7 Order By sSubNo")),
              (QStringList{"|目标", "3|子3", "3\\1|子1\\1", "3\\2|子1\\2"}));
    EXPECT_EQ(SelectedKey(), QStringLiteral("7\\3"));
    EXPECT_EQ(Item(QStringLiteral("7\\3"))->childCount(), 2);

    {
        // The master has sub-tables already: refused with its message.
        lxtest::UiScript ui;
        // A selection that already has sub-tables gets no generated ones, so report 5 keeps its
        // single child.
        ui.ExpectMessage(QStringLiteral("该表已有子表！"), fw::IDOK);
        Select(QStringLiteral("5"));
        Run(CLxbbTree::ID_QUARTER_SUBTABLES);
    }
    EXPECT_EQ(Item(QStringLiteral("5"))->childCount(), 1);
    Select(QStringLiteral("7\\3\\1"));
    Run(CLxbbTree::ID_MONTH_SUBTABLES);
    // The freshly pasted 7\3\1 has no children, so the month command may fill it with twelve, and
    // the selection stays on the parent.
    EXPECT_EQ(Item(QStringLiteral("7\\3\\1"))->childCount(), 12);
    EXPECT_EQ(SelectedKey(), QStringLiteral("7\\3\\1"));
}

TEST_F(ReportTreeTest, PastingStructureUnderAProtectedReportAsksItsModifyPassword)
{
    Store(db(), 5, QStringLiteral("源"), {QStringLiteral("1"), QStringLiteral("1\\1")});
    // The password belongs to master 7, while the paste goes below its sub-table 3, so the
    // question has to come from the report that holds the target.
    Store(db(), 7, QStringLiteral("目标"), {QStringLiteral("3")}, QStringLiteral("Tg7"));
    tree->Fill();
    const QStringList before = Catalogue();
    Select(QStringLiteral("5\\1"));
    Key(Qt::Key_C, Qt::ControlModifier);
    {
        lxtest::UiScript ui;
        // Cancelling must stop the paste before anything is written, which the comparison of the
        // catalogue shows.
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) { lxtest::Click(d, fw::IDCANCEL); });
        Select(QStringLiteral("7\\3"));
        Run(CLxbbTree::ID_PASTE_STRUCTURE);
    }
    EXPECT_EQ(Catalogue(), before);
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("Tg7"));
            lxtest::Click(d, fw::IDOK);
        });
        // The clipboard and the selection survive the cancelled attempt, so repeating the command
        // is enough.
        Run(CLxbbTree::ID_PASTE_STRUCTURE);
    }
    EXPECT_EQ(lxtest::ReadLines(db(), QStringLiteral("Select sSubNo From bbInfo7 Where nNo=7 Order By sSubNo")),
              (QStringList{"", "3", "3\\1"}));
}

// A report whose stored counts no grid can take is refused when opened, yet
// the tree still deletes it.
TEST_F(ReportTreeTest, AReportWithDamagedCountsCanStillBeDeleted)
{
    Store(db(), 4, QStringLiteral("坏表"), {QStringLiteral("1")});
    // The counts are changed directly in the table, because Store writes sizes that fit a real
    // grid.
    db().Execute(QStringLiteral("Update bbInfo Set nRowNum=-65536,nColNum=-65537 Where nNo=4"));
    tree->Fill();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("真的要删除此表吗？"), fw::IDYES);
        Select(QStringLiteral("4"));
        Key(Qt::Key_Delete);
    }
    // Deleting the master removes its sub-table row as well, so nothing of number 4 is left in the
    // catalogue.
    EXPECT_TRUE(Catalogue().isEmpty());
    EXPECT_FALSE(CLxbbDataDatabase::HasReport(4, &db()));
}

TEST_F(ReportTreeTest, ModifyAsksTheProtectedReportsPasswordThenRenumbers)
{
    Store(db(), 5, QStringLiteral("收入"), {QStringLiteral("1")}, QStringLiteral("pw9"));
    Store(db(), 7, QStringLiteral("支出"));
    tree->Fill();
    const QStringList before = Catalogue();
    {
        lxtest::UiScript ui;
        // A cancelled password ends the command: no second dialog is expected here, and the rows
        // must stay as they were.
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) { lxtest::Click(d, fw::IDCANCEL); });
        Select(QStringLiteral("5"));
        Key(Qt::Key_M, Qt::ControlModifier);
    }
    EXPECT_EQ(Catalogue(), before);
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("pw9"));
            lxtest::Click(d, fw::IDOK);
        });
        // Both dialogs are queued before the command runs. The one with the numbers opens once the
        // password has been accepted, and the steps are answered in that order.
        ui.ExpectDialog(IDD_REPORT_SAVE, [](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_MASTER_NO)->setText(QStringLiteral("9"));
            lxtest::Click(d, fw::IDOK);
        });
        Run(ID_ITEM_MODIFY);
    }
    // Moving the master from 5 to 9 takes its sub-table along, so 5|1 turns into 9|1. The
    // selection follows to the new number.
    EXPECT_EQ(Catalogue(), (QStringList{"7||支出", "9||收入", "9|1|子1"}));
    EXPECT_EQ(SelectedKey(), QStringLiteral("9"));
}

TEST_F(ReportTreeTest, NewOnAReportProposesItsNextSubTable)
{
    // Sub-tables 1 and 2 exist, so the dialog should propose 3 for the next one.
    Store(db(), 5, QStringLiteral("收入"), {QStringLiteral("1"), QStringLiteral("2")});
    tree->Fill();
    Select(QStringLiteral("5"));
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_SAVE, [](QDialog& d) {
        // The title shows that with a report selected the command adds a sub-table to it and not
        // another master.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增子表"));
        EXPECT_EQ(lxtest::Edit(d, IDC_REPORT_SUB_NO)->text(), QStringLiteral("3"));
        lxtest::Click(d, fw::IDCANCEL);
    });
    Key(Qt::Key_N, Qt::ControlModifier);
    // The dialog was cancelled, so the three rows are the master and its two sub-tables from the
    // start.
    EXPECT_EQ(Catalogue().size(), 3);
}

} // namespace

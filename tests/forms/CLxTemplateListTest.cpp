// The template list: its rows and check boxes, which commands it allows, user
// forms made by adding, deleting and pasting, and form structures exported to
// a file and imported into a year file.
#include "tests/forms/FormModuleApp.h"

#include "core/ParamRec.h"
#include "forms/FormStructureFile.h"
#include "shell/BackupRestore.h"
#include "ui/ClipboardRows.h"

#include <QFile>

namespace formtest {
namespace {

// Drives the list through row selections, command handlers and the clipboard, then compares the
// visible rows with what the year file holds afterwards. The fixture's static helpers read a
// database directly, so the stored forms are checked apart from the list. Dialogs are answered by
// a UiScript, which has to be set up before the command that raises them. Tests with a second year
// file swap the application's database pointer and put the fixture's database back before closing
// the local one. Structure files are built by Create, CopyFormsFrom and SaveArchive, and read back
// by Create and LoadArchive.
class TemplateList : public FormModuleApp {
protected:
    // The (template, form) keys stored in LxFormList, in key order, with their listed flag.
    static QStringList Stored(CDaoDatabase* db)
    {
        QStringList out;
        LX_Dbset set(3, 0, 1, db);
        // Columns are matched by name, not by their place in the SELECT, where the title comes
        // first. Expr1000 is the name the database engine gives the unnamed Trim(sFna) expression,
        // so adding another unnamed expression before it would shift the name.
        set.m_longNames = {QStringLiteral("nFlag"), QStringLiteral("nForm"), QStringLiteral("nOpen")};
        set.m_textNames = {QStringLiteral("Expr1000")};
        set.Open(dbOpenDynaset,
                 QStringLiteral("SELECT Trim(sFna),nFlag,nForm,nOpen FROM LxFormList ORDER BY nFlag,nForm"));
        for (; !set.IsEOF(); set.MoveNext()) {
            // A listed copy reads "801-2 1 复件_支出明细账": template, form, listed flag, title. The
            // title is filled in last, so a percent marker inside it cannot be taken for one of
            // the places still to be filled.
            out << QStringLiteral("%1-%2 %3 %4").arg(set.m_longs[0]).arg(set.m_longs[1]).arg(set.m_longs[2]).arg(
                       set.m_texts[0]);
        }
        return out;
    }

    // The condition is pasted into the SQL as it stands, so the caller supplies its own quoting.
    // An empty condition leaves out WHERE and counts the whole table.
    static int Count(CDaoDatabase* db, const QString& table, const QString& where = QString())
    {
        return SelectLong(db, QStringLiteral("SELECT Count(*) FROM ") + table +
                                  (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    }

    // Layout and print settings of a stored form are the same in both files
    // (whether it is listed aside).
    static void ExpectSameForm(CDaoDatabase* a, CDaoDatabase* b, int flag, int form)
    {
        // A failed ASSERT here leaves only this helper; the calling test runs on, which is why
        // each check prints the form's key.
        StoredForm left;
        StoredForm right;
        ASSERT_TRUE(left.Read(a, flag, form)) << flag << "-" << form;
        ASSERT_TRUE(right.Read(b, flag, form)) << flag << "-" << form;
        // Pasting may list a form that was unlisted in its source, for example 801-1 going from 0
        // to 1. The flag is levelled on the copy in memory, so neither database is touched and the
        // rest of the definition can be compared in one step.
        right.m_definition.nOpen = left.m_definition.nOpen;
        EXPECT_TRUE(left.m_definition == right.m_definition) << flag << "-" << form;
        EXPECT_TRUE(left.m_print.Equals(right.m_print)) << flag << "-" << form;
    }

    // Creates the year 2016 file in a folder of its own under the test root, with system tables
    // and initial rows but no stored forms. The checks are EXPECT because ASSERT cannot be used in
    // a function that returns a value. The caller receives the database open and has to close it.
    QString MakeOtherYearFile(CDaoDatabase& db, const QString& folder)
    {
        QDir().mkpath(root + folder);
        const QString path = root + folder + QStringLiteral("/2016.") + app->GetDataFileExt();
        EXPECT_TRUE(CreateDatabase(&db, path));
        app->CreateSystemTables(&db);
        app->InsertInitialRows(&db, 2016);
        db.Close();
        EXPECT_TRUE(OpenDatabase(&db, path));
        return path;
    }

    // Exports the rows into the file, answering the dialogs.
    void Export(const QList<int>& rows, const QString& path, const QString& expected)
    {
        Select(rows);
        // Both answers are queued before the command runs, because the dialogs come up inside
        // OnExportStructure. The file dialog is answered first, then the closing message has to
        // match the expected text.
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
            request.fileName = path;
            return true;
        });
        ui.ExpectMessage(expected, fw::IDOK);
        List()->OnExportStructure();
    }

    // The product id is taken from the running application and the year from the caller, so a test
    // can make a file that differs from an accepted one in its year alone.
    FormStructureFile::Identity Identity(int year) const
    {
        const BackupSession session = AppBackupSession(*app);
        FormStructureFile::Identity id;
        id.productId = session.identity.productId;
        id.year = year;
        return id;
    }

    std::function<void(CDaoDatabase*)> CreateTables() const
    {
        // The function holds the application's raw pointer, not a share in it, so a
        // FormStructureFile using it must not outlive the fixture's application.
        return [a = app.get()](CDaoDatabase* db) { a->CreateSystemTables(db); };
    }
};

TEST_F(TemplateList, RowsShowEveryFormAndTheirChecksFollowTheRights)
{
    ASSERT_EQ(List()->GetItemCount(), 4);
    EXPECT_EQ(List()->GetColumnCount(), 4);
    // Columns are the title, the template number, the form number and the form's name. Row 1 shows
    // that the first and last can differ: 支出明细账 against 支出的明细.
    const QStringList expected[] = {
        {"收入明细账", "801", "0", "收入明细账"},
        {"支出明细账", "801", "1", "支出的明细"},
        {"单位名录", "802", "0", "单位名录"},
        {"收款单", "803", "0", "收款单"},
    };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(List()->GetItemText(row, column), expected[row][column]) << row << "," << column;
        }
    }
    // Right 0402 belongs to 801-1 and 0404 to 803-0, so rows 1 and 3 are checked and the other two
    // are not.
    GrantRights({QStringLiteral("0402"), QStringLiteral("0404")});
    EXPECT_EQ((QList<bool>{List()->GetCheck(0), List()->GetCheck(1), List()->GetCheck(2), List()->GetCheck(3)}),
              (QList<bool>{false, true, false, true}));
    // The user cannot tick or untick a row.
    List()->SetCheck(0, true);
    List()->SetCheck(1, false);
    EXPECT_FALSE(List()->GetCheck(0));
    EXPECT_TRUE(List()->GetCheck(1));
    // The refused tick must not reach the module's own form entry either, or the list and the
    // module would disagree about the right.
    EXPECT_EQ(ledger()->m_forms[0].nAllowed, 0);
}

TEST_F(TemplateList, ARefillShowsWhatChangedInTheFileAndLeavesRowsThatDidNot)
{
    StoreForm(ledger(), 1);
    Select({0});
    // Two additions make 801-2 and 801-3, which stand between the built-in ledger forms and the
    // other templates. Row 4 is therefore 802-0 when it is selected below.
    List()->OnAddForm();
    List()->OnAddForm();
    ASSERT_EQ(List()->GetItemCount(), 6);
    Select({4});
    // Nothing changed: the rows and the selection stay as they are.
    module()->RefreshModuleWindow();
    ASSERT_EQ(List()->GetItemCount(), 6);
    EXPECT_TRUE(List()->IsItemSelected(4));
    // Another program renames one user form and unlists the other; the rights
    // change too. Each shows at the next refill, however small the change.
    CDaoDatabase other;
    // A second connection to the same file writes the changes, so the list can learn of them only
    // by reading the file again.
    ASSERT_TRUE(OpenDatabase(&other, yearDb.GetName()));
    other.Execute(QStringLiteral("Update LxFormList Set sFna='另一名' Where nFlag=801 And nForm=3"));
    module()->RefreshModuleWindow();
    EXPECT_EQ(List()->GetItemText(RowOf(kLedgerTemplate, 3), 0), QStringLiteral("另一名"));
    EXPECT_EQ(List()->GetItemText(RowOf(kLedgerTemplate, 3), 3), QStringLiteral("另一名"));
    other.Execute(QStringLiteral("Update LxFormList Set nOpen=0 Where nFlag=801 And nForm=2"));
    other.Close();
    module()->RefreshModuleWindow();
    ASSERT_EQ(List()->GetItemCount(), 5);
    EXPECT_LT(RowOf(kLedgerTemplate, 2), 0);
    // With 801-2 unlisted, 801-3 moves up a row but keeps its form number. Row index and form
    // number are separate things, which is why RowForm and the number column are checked as well.
    const int renamed = RowOf(kLedgerTemplate, 3);
    ASSERT_GE(renamed, 0);
    EXPECT_EQ(List()->RowForm(renamed), 3);
    EXPECT_EQ(List()->GetItemText(renamed, 2), QStringLiteral("3"));
    // User forms carry the right of the form they were copied from: 0402 checks the copy and not
    // row 0, and 0401 does the reverse.
    GrantRights({QStringLiteral("0402")});
    EXPECT_TRUE(List()->GetCheck(renamed));
    EXPECT_FALSE(List()->GetCheck(0));
    GrantRights({QStringLiteral("0401")});
    EXPECT_FALSE(List()->GetCheck(renamed));
    EXPECT_TRUE(List()->GetCheck(0));
}

TEST_F(TemplateList, CommandsFollowTheSelection)
{
    StoreForm(ledger(), 1);
    Select({1});
    List()->OnAddForm();
    const int user = RowOf(kLedgerTemplate, 2);
    ASSERT_GE(user, 0);
    const int names = RowOf(kListTemplate, 0);   // 单位名录 opens only with rows
    // After the addition the rows are 801-0, 801-1, 801-2, 802-0 and 803-0, so names is 3. Delete
    // is grey for a single built-in row but enabled for two of them; OnDelete itself then leaves
    // built-in forms alone. Adding and creating need exactly one suitable row, while export takes
    // several and import needs none.
    struct Case {
        QList<int> rows;
        int command;
        bool enabled;
    } cases[] = {
        {{0}, ID_ITEM_NEW, true},           {{names}, ID_ITEM_NEW, false},
        {{0, 1}, ID_ITEM_NEW, false},       {{names}, ID_ITEM_OPEN, true},
        {{0}, ID_ITEM_DELETE, false},       {{user}, ID_ITEM_DELETE, true},
        {{0, names}, ID_ITEM_DELETE, true}, {{0}, ID_ADD_FORM, true},
        {{names}, ID_ADD_FORM, false},      {{0, 1}, ID_ADD_FORM, false},
        {{}, ID_EXPORT_STRUCTURE, false},   {{0, 3}, ID_EXPORT_STRUCTURE, true},
        {{0}, fw::ID_EDIT_CUT, false},      {{0}, fw::ID_EDIT_COPY, true},
        {{}, ID_IMPORT_STRUCTURE, true},    {{0}, ID_DOC_PROPERTIES, true},
    };
    for (const Case& c : cases) {
        Select(c.rows);
        EXPECT_EQ(List()->IsCommandEnabled(c.command), c.enabled) << c.command << " rows " << c.rows.size();
    }
    // Without the right a form can neither be opened nor copied.
    GrantRights({QStringLiteral("0401")});
    // Row 1 is 801-1, whose right 0402 is not among those granted.
    Select({1});
    EXPECT_FALSE(List()->IsCommandEnabled(ID_ITEM_OPEN));
    EXPECT_FALSE(List()->IsCommandEnabled(fw::ID_EDIT_COPY));
}

TEST_F(TemplateList, TheContextMenuOffersTheFormCommandsInsteadOfModifyAndCut)
{
    // A freshly loaded menu is prepared directly, so nothing is shown on screen and no selection
    // is needed.
    fw::MenuPtr menu = fw::Menu::Load(IDR_LIST_CONTEXT)->GetSubMenu(0);
    List()->PrepareContextMenu(*menu);
    EXPECT_EQ(menu->FindCommand(ID_ITEM_MODIFY), -1);
    EXPECT_EQ(menu->FindCommand(fw::ID_EDIT_CUT), -1);
    const int add = menu->FindCommand(ID_ADD_FORM);
    ASSERT_GE(add, 0);
    QList<int> ids;
    // The block is read by position from the add command: four form commands, a separator, two
    // view commands and a separator. Separators report the id 0, and Copy has to follow directly
    // at offset 8.
    for (int i = add; i < add + 8; ++i) {
        ids << menu->GetMenuItemID(i);
    }
    EXPECT_EQ(ids, (QList<int>{ID_ADD_FORM, ID_DOC_PROPERTIES, ID_EXPORT_STRUCTURE, ID_IMPORT_STRUCTURE, 0,
                               ID_RENAME_MODULE, ID_VIEW_TEMPLATE_BOX, 0}));
    EXPECT_EQ(menu->GetMenuItemID(add + 8), fw::ID_EDIT_COPY);
}

// The selected row only names the template: row 0 is 801-0, yet the copy is titled after 801-1,
// the last built-in form. The first addition takes number 2 and the second number 3, and the
// second title still has a single 复件_ prefix.
TEST_F(TemplateList, AddingCopiesTheTemplatesLastFormUnderTheNextNumber)
{
    StoreForm(ledger(), 1);
    Select({0});
    List()->OnAddForm();
    List()->OnAddForm();
    // The first stored row is the original 801-1, so it is skipped to leave the two additions.
    EXPECT_EQ(Stored(&yearDb).mid(1), (QStringList{"801-2 1 复件_支出明细账", "801-3 1 复件_支出明细账"}));
    ASSERT_EQ(List()->GetItemCount(), 6);
    const int row = RowOf(kLedgerTemplate, 3);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(List()->GetItemText(row, 0), QStringLiteral("复件_支出明细账"));
    EXPECT_TRUE(List()->IsItemSelected(row));
    FormEntry entry;
    ASSERT_TRUE(module()->FindForm(entry, kLedgerTemplate, 3));
    // The entry is looked up in the module, not the list, to show that the new form is registered
    // there as a user form with the right of its original.
    EXPECT_EQ(entry.nUserForm, 1);
    EXPECT_EQ(entry.sRightCode, QStringLiteral("0402"));
    // The copy has the layout of the form it was copied from.
    StoredForm original;
    StoredForm copy;
    ASSERT_TRUE(original.Read(&yearDb, kLedgerTemplate, 1));
    ASSERT_TRUE(copy.Read(&yearDb, kLedgerTemplate, 3));
    EXPECT_EQ(copy.m_definition.m_columns, original.m_definition.m_columns);
    EXPECT_TRUE(copy.m_print.Equals(original.m_print));
    EXPECT_EQ(LogEntries().mid(LogEntries().size() - 2),
              (QStringList{"14|增加文档模板：复件_支出明细账", "14|增加文档模板：复件_支出明细账"}));
}

// No form has been stored here, so 801-1 has no saved layout to copy from. The command has to
// leave both the file and the rows as they were.
TEST_F(TemplateList, AddingToATemplateWhoseLastFormWasNeverOpenedDoesNothing)
{
    Select({0});
    lxtest::UiScript ui;   // no message either
    List()->OnAddForm();
    EXPECT_TRUE(Stored(&yearDb).isEmpty());
    EXPECT_EQ(List()->GetItemCount(), 4);
}

TEST_F(TemplateList, DeleteAsksAndRemovesOnlyUserForms)
{
    StoreForm(ledger(), 1);
    Select({1});
    List()->OnAddForm();
    const int user = RowOf(kLedgerTemplate, 2);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("真的要删除文档模扳吗？"), fw::IDNO);
        // The selection mixes a built-in form with a user form. Answering no must keep both stored
        // forms, 801-1 and 801-2.
        Select({0, user});
        List()->OnDelete();
    }
    EXPECT_EQ(Stored(&yearDb).size(), 2);
    {
        // Built-in forms only: asked, nothing deleted, the selection kept.
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        const int names = RowOf(kListTemplate, 0);
        Select({0, names});
        List()->OnDelete();
        EXPECT_EQ(Stored(&yearDb).size(), 2);
        EXPECT_TRUE(List()->IsItemSelected(0));
        EXPECT_TRUE(List()->IsItemSelected(names));
        EXPECT_EQ(List()->GetSelectedCount(), 2);
    }
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        // The row after the user form is the built-in 802-0. Both are selected, but only 801-2 is
        // deleted, and 802-0 then moves from row 3 to row 2, the index that user still holds.
        Select({user, user + 1});
        List()->OnDelete();
    }
    EXPECT_EQ(Stored(&yearDb), (QStringList{"801-1 0 支出明细账"}));
    // Page settings and fonts are kept in tables of their own, keyed by template and by the form
    // number as text. Rows left behind there would be picked up by the next form given the number
    // 2.
    const QString key = QStringLiteral("nFlag=801 And Trim(sFieldMode)='2'");
    EXPECT_EQ(Count(&yearDb, QStringLiteral("LXPAGESET"), key), 0);
    EXPECT_EQ(Count(&yearDb, QStringLiteral("LXFONT"), key), 0);
    EXPECT_EQ(List()->GetItemCount(), 4);
    // The built-in row that followed the deleted one is selected in its new place.
    EXPECT_TRUE(List()->IsItemSelected(user));
    EXPECT_EQ(LogEntries().last(), QStringLiteral("14|删除文档模板：复件_支出明细账"));
}

// The new number counts built-in forms whether stored or not. Only 801-0 is in the file, yet the
// copy becomes 801-2, because 801-1 is already taken by the template.
TEST_F(TemplateList, PastingInTheSameFileMakesANewUserForm)
{
    StoreForm(ledger(), 0);
    Select({0});
    List()->Copy();
    List()->OnPaste();
    EXPECT_EQ(Stored(&yearDb), (QStringList{"801-0 0 收入明细账", "801-2 1 复件_收入明细账"}));
    const int row = RowOf(kLedgerTemplate, 2);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(List()->IsItemSelected(row));
    EXPECT_EQ(LogEntries().last(), QStringLiteral("14|从") + yearDb.GetName() + QStringLiteral("粘贴文档模板：复件_收入明细账"));

    // A template that takes no user forms refuses the copy.
    StoreForm(module()->list, 0);
    Select({RowOf(kListTemplate, 0)});
    List()->Copy();
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("系统不能产生该种文档模扳(802-0)的复件！"), fw::IDOK);
    List()->OnPaste();
}

// Unlike a paste within one file, this keeps the key 801-1 and the title without a prefix. The
// question comes up although the second file has no stored forms, because the module already has a
// built-in 801-1.
TEST_F(TemplateList, PastingFromAnotherYearFileKeepsTheNumberAndAsksBeforeOverwriting)
{
    StoreForm(ledger(), 1);
    Select({1});
    List()->Copy();
    const QString sourcePath = yearDb.GetName();

    CDaoDatabase other;
    MakeOtherYearFile(other, QStringLiteral("/other"));
    app->SetYearDatabase(&other);
    module()->RefreshModuleWindow();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("〔支出明细账〕已存在，覆盖吗？"), fw::IDNO);
        List()->OnPaste();
    }
    EXPECT_TRUE(Stored(&other).isEmpty());
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("〔支出明细账〕已存在，覆盖吗？"), fw::IDYES);
        List()->OnPaste();
    }
    // The pasted form is stored as listed, while its source has the flag 0, so the comparison
    // below has to ignore that flag.
    EXPECT_EQ(Stored(&other), (QStringList{"801-1 1 支出明细账"}));
    ExpectSameForm(&yearDb, &other, kLedgerTemplate, 1);
    // The application still points at the local database, so it gets the fixture's one back before
    // the local one closes and goes out of scope.
    app->SetYearDatabase(&yearDb);
    other.Close();
}

// The clipboard data carries the source file's path beside rows of template and form number, so a
// path can name any file. This one exists and has content, so the refusal is not about a missing
// file.
TEST_F(TemplateList, APastedPathThatIsNoYearFileIsNotOpened)
{
    const QString crafted = root + QStringLiteral("/notes.txt");
    QFile file(crafted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    PutClipboardRows(CLxTemplateList::kClipboardFormat, false, crafted, {QStringLiteral("801 1")});
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("打开源数据库：") + crafted + QStringLiteral(" 失败！\n该文件不是年度数据文件。"), fw::IDOK);
    List()->OnPaste();
    EXPECT_TRUE(Stored(&yearDb).isEmpty());
}

TEST_F(TemplateList, ExportingFormsNeverStoredWritesNoFile)
{
    const QString path = root + QStringLiteral("/none.") + app->GetDataFileExt() + QStringLiteral("templ");
    // Rows 0 and 2 are the built-in forms 801-0 and 802-0, neither of them stored. With nothing to
    // write, the command reports so and leaves neither the target nor its working file behind.
    Export({0, 2}, path, QStringLiteral("没有卸出文档结构！"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(FormStructureFile::TemporaryPath(app->GetDataFileExt())));
    // The path is remembered all the same.
    ParamRec row;
    // Load returns the number of rows found, so 1 also shows that the path was saved once and not
    // twice.
    ASSERT_EQ(ParamRec(app->GetSettingsDatabase()).Load(9009, 10, row), 1);
    EXPECT_EQ(row.CsVal, path);
    EXPECT_EQ(row.CsNa, QStringLiteral("文档结构文件"));
}

// The unit's name is the user's text: the proposed file stays in the
// folder proposed, whatever separators the name holds.
TEST_F(TemplateList, TheProposedStructureFileKeepsNoPathOfTheUnitsName)
{
    // The slash would otherwise read as a folder, so it has to become an underscore in the
    // proposed name.
    app->GetOperEnv().SetUnitName(QStringLiteral("教育局/财务科"));
    const QString name = QStringLiteral("/教育局_财务科文档结构.") + app->GetDataFileExt() + QStringLiteral("templ");
    lxtest::UiScript ui;
    ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
        EXPECT_EQ(request.fileName, QDir::homePath() + name);
        // Returning false cancels the dialog. No message is queued, since a cancelled export or
        // import ends without one.
        return false;
    });
    ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
        EXPECT_EQ(request.fileName, QDir::homePath() + name);
        return false;
    });
    Select({0});
    List()->OnExportStructure();
    List()->OnImportStructure();
    EXPECT_TRUE(ui.Done());
}

TEST_F(TemplateList, ExportedStructuresImportIntoAnotherYearFileAsTheyWere)
{
    StoreForm(ledger(), 0);
    StoreForm(ledger(), 1);
    StoreForm(card, 0);
    // A title with a quote reaches the other file as it stands.
    yearDb.Execute(QStringLiteral("Update LxFormList Set sFna='收''入'');DROP TABLE OPR;--' Where nFlag=801 And nForm=0"));
    const QString path = root + QStringLiteral("/单位文档结构.") + app->GetDataFileExt() + QStringLiteral("templ");
    // Row 2 is 802-0, which was never stored. It is passed over without a message, and the export
    // succeeds with the other three forms.
    Export({0, 1, 2, 3}, path, QStringLiteral("已成功地将文档结构卸出到文件：%1！").arg(path));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(FormStructureFile::TemporaryPath(app->GetDataFileExt())));

    // The archive holds the forms and nothing of operators, passwords or rights.
    {
        // The archive is unpacked into a separate working database, so its tables can be counted
        // without going through an import.
        FormStructureFile check(CreateTables(), Identity(2016));
        ASSERT_TRUE(check.Create(root + QStringLiteral("/check.tmp")));
        ASSERT_TRUE(check.LoadArchive(path));
        EXPECT_EQ(Count(check.Database(), QStringLiteral("OPR")), 0);
        EXPECT_EQ(Count(check.Database(), QStringLiteral("PWR")), 0);
        EXPECT_EQ(Count(check.Database(), QStringLiteral("SYSTAB")), 0);
        EXPECT_EQ(Stored(check.Database()), Stored(&yearDb));
    }

    CDaoDatabase other;
    MakeOtherYearFile(other, QStringLiteral("/other"));
    app->SetYearDatabase(&other);
    module()->RefreshModuleWindow();
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
            EXPECT_EQ(request.filter, QStringLiteral("文档结构文件(*.%1templ)|*.%1templ||").arg(app->GetDataFileExt()));
            request.fileName = path;
            return true;
        });
        // The forms that the module has are asked about: overwrite them.
        for (int i = 0; i < 3; ++i) {
            ui.ExpectMessage(fw::IDYES);
        }
        ui.ExpectMessage(QStringLiteral("已成功地从文件：%1中载入文档结构！").arg(path), fw::IDOK);
        List()->OnImportStructure();
    }
    // The listed flags are compared here too: an import that overwrites built-in forms leaves them
    // at 0, unlike a paste from another year file.
    EXPECT_EQ(Stored(&other), Stored(&yearDb));
    for (const auto& [flag, form] : QList<QPair<int, int>>{{801, 0}, {801, 1}, {803, 0}}) {
        ExpectSameForm(&yearDb, &other, flag, form);
    }
    // The operator table is still there with its two rows, so the import neither ran the title as
    // SQL nor brought operators along.
    EXPECT_EQ(Count(&other, QStringLiteral("OPR")), 2);
    app->SetYearDatabase(&yearDb);
    other.Close();
}

TEST_F(TemplateList, ImportingAnExistingFormOverwritesAddsOrSkipsIt)
{
    StoreForm(ledger(), 0);
    StoreForm(ledger(), 1);
    const QString path = root + QStringLiteral("/s.") + app->GetDataFileExt() + QStringLiteral("templ");
    Export({0, 1}, path, QStringLiteral("已成功地将文档结构卸出到文件：%1！").arg(path));
    // The stored forms change after the export.
    yearDb.Execute(QStringLiteral("Update LxFormList Set sFna='改过' Where nFlag=801"));

    lxtest::UiScript ui;
    ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
        request.fileName = path;
        return true;
    });
    ui.ExpectMessage(QStringLiteral("收入明细账\n\n　　已存在，覆盖吗？"), fw::IDNO);      // added as 801-2
    ui.ExpectMessage(QStringLiteral("支出明细账\n\n　　已存在，覆盖吗？"), fw::IDCANCEL);  // skipped
    ui.ExpectMessage(QStringLiteral("已成功地从文件：%1中载入文档结构！").arg(path), fw::IDOK);
    List()->OnImportStructure();
    // Answering no stores the file's form as a listed user form under the next free number, with
    // its title unprefixed. Cancel skips that one form and the import still finishes with its
    // success message.
    EXPECT_EQ(Stored(&yearDb), (QStringList{"801-0 0 改过", "801-1 0 改过", "801-2 1 收入明细账"}));
    EXPECT_EQ(List()->GetItemText(RowOf(kLedgerTemplate, 2), 0), QStringLiteral("收入明细账"));

    lxtest::UiScript again;
    again.ExpectFileDialog([&](fw::FileDialogRequest& request) {
        request.fileName = path;
        return true;
    });
    again.ExpectMessage(fw::IDYES);     // 801-0 overwritten, stays unlisted: a built-in form
    again.ExpectMessage(fw::IDCANCEL);
    again.ExpectMessage(fw::IDOK);
    List()->OnImportStructure();
    // The overwritten form has its title from the file again, while its listed flag stays 0.
    EXPECT_EQ(Stored(&yearDb).first(), QStringLiteral("801-0 0 收入明细账"));
}

// A form changes only where the operator holds its right and a module
// registered its template: a structure file's other forms are refused by
// name, the rest asked about and written; the commands that would change
// such a form are grey.
TEST_F(TemplateList, OnlyFormsTheOperatorMayChangeAreLoadedAddedOrDeleted)
{
    StoreForm(ledger(), 0);
    StoreForm(ledger(), 1);
    StoreForm(card, 0);
    FormDefinition foreign(&yearDb, 999, 0);
    foreign.SetTitle(QStringLiteral("外来表"));
    foreign.SaveForm();
    const QString path = root + QStringLiteral("/rights.") + app->GetDataFileExt() + QStringLiteral("templ");
    {
        FormStructureFile file(CreateTables(), Identity(2016));
        ASSERT_TRUE(file.Create(root + QStringLiteral("/r.tmp")));
        // The result is the number of forms copied, so 4 confirms that the unregistered 999-0 is
        // in the file as well.
        ASSERT_EQ(file.CopyFormsFrom(&yearDb, {{801, 0}, {801, 1}, {803, 0}, {999, 0}}), 4);
        ASSERT_TRUE(file.SaveArchive(path));
    }
    // The file was saved with the original titles, so from here on 现行 marks a form that the import
    // did not write.
    yearDb.Execute(QStringLiteral("Update LxFormList Set sFna='现行'"));
    Select({1});
    List()->OnAddForm();
    const int user = RowOf(kLedgerTemplate, 2);
    ASSERT_GE(user, 0);

    // Without the right of 支出明细账, which its copies carry too.
    GrantRights({QStringLiteral("0401"), QStringLiteral("0403"), QStringLiteral("0404")});
    struct Case {
        QList<int> rows;
        int command;
        bool enabled;
    } cases[] = {
        {{0}, ID_ADD_FORM, false},          {{RowOf(kLedgerTemplate, 2)}, ID_ITEM_DELETE, false},
        {{}, ID_IMPORT_STRUCTURE, true},    {{RowOf(kCardTemplate, 0)}, ID_IMPORT_STRUCTURE, true},
    };
    for (const Case& c : cases) {
        Select(c.rows);
        EXPECT_EQ(List()->IsCommandEnabled(c.command), c.enabled) << c.command;
    }
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
            request.fileName = path;
            return true;
        });
        // Five messages come in key order. The refused forms get a notice instead of a question,
        // and the import carries on after each of them.
        ui.ExpectMessage(QStringLiteral("收入明细账\n\n　　已存在，覆盖吗？"), fw::IDYES);
        ui.ExpectMessage(QStringLiteral("支出明细账\n\n　　没有修改该文档模板的权限！"), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("收款单\n\n　　已存在，覆盖吗？"), fw::IDYES);
        ui.ExpectMessage(QStringLiteral("外来表\n\n　　系统不能接受该种文档模扳：999-0！"), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("已成功地从文件：%1中载入文档结构！").arg(path), fw::IDOK);
        List()->OnImportStructure();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // 801-0 and 803-0 have the file's titles back, 801-1 and 999-0 keep theirs, and the copy 801-2
    // was not in the file at all.
    EXPECT_EQ(Stored(&yearDb), (QStringList{"801-0 0 收入明细账", "801-1 0 现行", "801-2 1 复件_现行", "803-0 0 收款单",
                                            "999-0 0 现行"}));

    // With no right to any of the module's forms nothing can be loaded.
    GrantRights({});
    Select({});
    EXPECT_FALSE(List()->IsCommandEnabled(ID_IMPORT_STRUCTURE));
}

// Covers two kinds of refusal: files whose bytes are damaged, and intact archives whose year or
// content does not fit. Each has to be turned down before a stored form is written.
TEST_F(TemplateList, ABadStructureFileIsRefusedAndTheStoredFormsStay)
{
    StoreForm(ledger(), 1);
    const QString ext = app->GetDataFileExt() + QStringLiteral("templ");
    const QString good = root + QStringLiteral("/good.") + ext;
    Export({1}, good, QStringLiteral("已成功地将文档结构卸出到文件：%1！").arg(good));
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    // The file object closes when the function returns, so the data is on disk before an import
    // opens the path.
    auto write = [&](const QString& name, const QByteArray& data) {
        const QString path = root + QLatin1Char('/') + name + QLatin1Char('.') + ext;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        return path;
    };
    QByteArray flipped = bytes;
    // A single bit is changed in the middle of the file, so the length stays the same and only a
    // check of the content can notice it.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);

    // Made for another year, and holding an operator beside its forms.
    const QString otherYear = root + QStringLiteral("/year2015.") + ext;
    {
        FormStructureFile file(CreateTables(), Identity(2015));
        ASSERT_TRUE(file.Create(root + QStringLiteral("/y.tmp")));
        ASSERT_EQ(file.CopyFormsFrom(&yearDb, {{801, 1}}), 1);
        ASSERT_TRUE(file.SaveArchive(otherYear));
    }
    const QString withOperator = root + QStringLiteral("/operator.") + ext;
    {
        FormStructureFile file(CreateTables(), Identity(2016));
        ASSERT_TRUE(file.Create(root + QStringLiteral("/o.tmp")));
        ASSERT_EQ(file.CopyFormsFrom(&yearDb, {{801, 1}}), 1);
        // The row is added after the forms are copied, and SaveArchive still accepts it; the
        // refusal has to come when the file is loaded.
        file.Database()->Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','0001')"));
        ASSERT_TRUE(file.SaveArchive(withOperator));
    }
    // A setting beside the version stamp is data beyond the forms too.
    const QString withSetting = root + QStringLiteral("/setting.") + ext;
    {
        FormStructureFile file(CreateTables(), Identity(2016));
        ASSERT_TRUE(file.Create(root + QStringLiteral("/s.tmp")));
        ASSERT_EQ(file.CopyFormsFrom(&yearDb, {{801, 1}}), 1);
        ParamRec setting;
        setting.Set(9009, 10, QStringLiteral("页面"), QStringLiteral("1"));
        ParamRec(file.Database()).Insert(setting);
        ASSERT_TRUE(file.SaveArchive(withSetting));
    }

    // The stored title now differs from the one in the files, so a form loaded in spite of the
    // refusal would show in the comparison with before.
    yearDb.Execute(QStringLiteral("Update LxFormList Set sFna='现行' Where nFlag=801 And nForm=1"));
    const QStringList before = Stored(&yearDb);
    const QString cases[] = {write(QStringLiteral("truncated"), bytes.left(bytes.size() * 2 / 3)),
                             write(QStringLiteral("flipped"), flipped), write(QStringLiteral("empty"), QByteArray()),
                             otherYear, withOperator, withSetting};
    for (const QString& path : cases) {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
            request.fileName = path;
            return true;
        });
        ui.ExpectMessage(fw::IDOK);   // why it is refused
        List()->OnImportStructure();
        // A single message means that the reason was given and neither an overwrite question nor a
        // success notice followed.
        EXPECT_EQ(ui.Messages().size(), 1) << path.toStdString();
        EXPECT_EQ(Stored(&yearDb), before) << path.toStdString();
        // One of the files holds a PWR row for operator 102, whose four rows in the year file have
        // to stay as they are.
        EXPECT_EQ(Count(&yearDb, QStringLiteral("PWR"), QStringLiteral("OPNO='102'")), 4) << path.toStdString();
        EXPECT_FALSE(QFile::exists(FormStructureFile::TemporaryPath(app->GetDataFileExt())));
    }
}

// FormStructureFile collects its failures in Messages with a text and an icon style, and leaves it
// to the caller to show them. The script expects no dialog, and its transcript has to be empty at
// the end.
TEST_F(TemplateList, StructureFileFailuresGoToTheCallerNotToTheScreen)
{
    StoreForm(ledger(), 1);
    lxtest::UiScript ui;
    const QString otherYear = root + QStringLiteral("/year2015.") + app->GetDataFileExt() + QStringLiteral("templ");
    {
        FormStructureFile file(CreateTables(), Identity(2015));
        ASSERT_TRUE(file.Create(root + QStringLiteral("/y.tmp")));
        ASSERT_EQ(file.CopyFormsFrom(&yearDb, {{801, 1}}), 1);
        ASSERT_TRUE(file.SaveArchive(otherYear));
        EXPECT_TRUE(file.Messages().isEmpty());
        // Remove deletes the working database but not the saved archive, which is loaded further
        // down.
        ASSERT_TRUE(file.Remove());
        EXPECT_FALSE(QFile::exists(root + QStringLiteral("/y.tmp")));
    }
    FormStructureFile file(CreateTables(), Identity(2016));
    ASSERT_TRUE(file.Create(root + QStringLiteral("/check.tmp")));
    EXPECT_FALSE(file.LoadArchive(root + QStringLiteral("/missing")));
    ASSERT_EQ(file.Messages().size(), 1);
    EXPECT_EQ(file.Messages().first().text, QStringLiteral("打开文档失败。"));
    EXPECT_EQ(file.Messages().first().style, unsigned(fw::MB_ICONEXCLAMATION));
    EXPECT_FALSE(file.LoadArchive(otherYear));
    // The count is still 1 after a second failed load: the earlier message is dropped when a new
    // call starts, and the same object can be used again. An unreadable file gives an exclamation
    // mark, a file for another year an error icon.
    ASSERT_EQ(file.Messages().size(), 1);
    EXPECT_EQ(file.Messages().first().text,
              QStringLiteral("文件“%1”不是本系统本年度的文档结构文件，不能载入！").arg(otherYear));
    EXPECT_EQ(file.Messages().first().style, unsigned(fw::MB_ICONERROR));
    FormStructureFile broken(CreateTables(), Identity(2016));
    // The folder does not exist, so the working database cannot be created, and the failure again
    // arrives as a message.
    EXPECT_FALSE(broken.Create(root + QStringLiteral("/missing/x.tmp")));
    ASSERT_EQ(broken.Messages().size(), 1);
    EXPECT_EQ(broken.Messages().first().text,
              QStringLiteral("建立临时数据库“%1”失败！").arg(root + QStringLiteral("/missing/x.tmp")));
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

} // namespace
} // namespace formtest

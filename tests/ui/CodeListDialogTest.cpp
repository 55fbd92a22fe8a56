// The code list dialog over a small chart of codes: browsing by level, the
// choosing modes, adding, modifying, deleting and pasting codes, each through
// the modal seam as a user would.
#include "core/CLxDataArray.h"
#include "core/Condition.h"
#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/CodeTableFixture.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CodeListDialog.h"
#include "ui/UserMessageBox.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using lxtest::TestAccount;
using uitest::PressKey;

// The test script recognises a dialog by its id, and Edit finds the fields by theirs, so both
// sides must use these same constants.
constexpr int kCodeDialogId = 955;
constexpr int kCodeListId = 1000;
constexpr int kEditDialogId = 956;
constexpr int kEditCode = 1001;
constexpr int kEditName = 1002;

// The edit dialog of one code: its code and name.
class CodeEditDialog : public CLxDlg {
public:
    CodeEditDialog(const QString& code, const QString& name)
        : CLxDlg(kEditDialogId)
        , m_code(code)
        , m_name(name)
    {
        auto* codeEdit = new QLineEdit(this);
        auto* nameEdit = new QLineEdit(this);
        fw::SetControlId(codeEdit, kEditCode);
        fw::SetControlId(nameEdit, kEditName);
        auto* grid = new QGridLayout(this);
        grid->addWidget(codeEdit, 0, 0);
        grid->addWidget(nameEdit, 1, 0);
        grid->addWidget(MakeButton(fw::IDOK, QStringLiteral("确定")), 2, 0);
    }
    QString m_code;
    QString m_name;

protected:
    // The exchange runs both ways: the members fill the edits when the dialog opens, and after OK
    // they hold the typed text, which EditItem reads once DoModal has returned.
    void DoDataExchange(bool save) override
    {
        DDX_Text(save, kEditCode, m_code);
        DDX_Text(save, kEditName, m_name);
    }
};

// Fills the edit dialog and presses OK.
std::function<void(QDialog&)> Edit(const QString& code, const QString& name, QString* shownCode = nullptr)
{
    // The step runs later, inside the modal loop, so the texts are captured by value. Only the
    // shownCode pointer is copied, so the string it points to must outlive the dialog.
    return [=](QDialog& dialog) {
        auto* codeEdit = qobject_cast<QLineEdit*>(fw::FindControl(&dialog, kEditCode));
        auto* nameEdit = qobject_cast<QLineEdit*>(fw::FindControl(&dialog, kEditName));
        ASSERT_TRUE(codeEdit && nameEdit);
        // The code the dialog opened with has to be read before setText overwrites it.
        if (shownCode) {
            *shownCode = codeEdit->text();
        }
        codeEdit->setText(code);
        nameEdit->setText(name);
        qobject_cast<QPushButton*>(fw::FindControl(&dialog, fw::IDOK))->click();
    };
}

void Cancel(QDialog& dialog)
{
    dialog.reject();
}

// The accounts of table Subt, a level at a time; codes of three levels at most.
class AccountListDialog : public CodeListDialog {
public:
    AccountListDialog(CDaoDatabase* db, int mode)
        : CodeListDialog(kCodeDialogId, kCodeListId, db, mode)
    {
    }

    void SetupList() override
    {
        CodeList().SetColumns({120, 160}, {QStringLiteral("代码"), QStringLiteral("名称")});
    }
    void LoadLevel() override
    {
        CLxDataArray rows;
        // An empty current level selects the top codes. Otherwise the rows are the direct children
        // of the level, not the whole subtree, so level 101 shows 101-2 but not 101-2-1.
        TestAccount(CurrentLevel(), QString()).SelectAll(Database(), rows, CLxData::kChildren);
        for (int i = 0; i < rows.GetSize(); ++i) {
            CodeList().AddRow({rows[i].m_texts[0], rows[i].m_texts[1]});
        }
    }
    bool CodeExists(const QString& code) override
    {
        return TestAccount(code, QString()).SelectFirst(Database(), CLxData::kSelf) > 0;
    }
    bool IsReferenced(const QString& code) override
    {
        // The empty code stands for the top level and has no record of its own, so it counts
        // neither as referenced nor as a lowest code.
        return !code.isEmpty() && TestAccount(code, QString()).IsReferencedAnywhere(Database());
    }
    bool IsLowestLevel(const QString& code) override
    {
        // Lowest means that the table holds no children now, which is not the same as
        // HasLowerLevel. Code 102 has none and is lowest, yet as a first-level code it may still
        // be opened and given some.
        return !code.isEmpty() && TestAccount(code, QString()).SelectFirst(Database(), CLxData::kChildren) == 0;
    }
    // Judges by depth alone: 101-2 is on the second level and can be entered, 101-2-1 is on the
    // third and cannot.
    bool HasLowerLevel(const QString& code) override { return CLxData::LevelOf(code) < 3; }
    // For a new code the dialog starts empty; for an existing one it shows the stored code and
    // name. The code argument is changed only after a successful save, so the caller then has the
    // code to show and select, and after a cancel or refusal still has the old one.
    bool EditItem(QString& code, bool isNew) override
    {
        TestAccount stored(code, QString());
        if (!isNew) {
            // The old record is loaded before the dialog opens, because its name is shown there
            // and ChangeCode needs it to know what is being replaced.
            stored.SelectFirst(Database(), CLxData::kSelf);
        }
        CodeEditDialog dialog(isNew ? QString() : code, isNew ? QString() : stored.Name());
        if (dialog.DoModal() != fw::IDOK) {
            return false;
        }
        TestAccount edited(dialog.m_code, dialog.m_name);
        const bool saved = isNew ? edited.Insert(Database()) : edited.ChangeCode(Database(), stored);
        ShowUserMessage(edited.Message());
        if (saved) {
            code = dialog.m_code;
        }
        return saved;
    }
    bool CanDelete(const QString& code) override
    {
        // A result of 0 means refused, and the reason is shown here, so the caller only has to
        // leave the code alone.
        QString message;
        if (TestAccount(code, QString()).CanDelete(Database(), message) == 0) {
            fw::AfxMessageBox(message);
            return false;
        }
        return true;
    }
    void DeleteItem(const QString& code) override
    {
        TestAccount account(code, QString());
        account.Delete(Database());
        ShowUserMessage(account.Message());
    }
    // A cut changes the code of the existing record, so journal rows follow it; a copy inserts new
    // records and leaves the source alone. The target comes in as the proposed code, and after a
    // copy it is set to the code that was really used.
    bool PasteItem(CDaoDatabase* sourceDb, const QString& code, QString& target, bool cut) override
    {
        TestAccount source(code, QString());
        if (cut) {
            // Moving within the file carries the references with the code.
            source.SelectFirst(sourceDb, CLxData::kSelf);
            // The name is taken from the source record because the moved account is built anew
            // from the target code and would otherwise have none.
            TestAccount moved(target, source.Name());
            const bool done = moved.ChangeCode(Database(), TestAccount(code, QString()));
            ShowUserMessage(moved.Message());
            return done;
        }
        TestAccount copy(target, QString());
        if (!copy.PasteSubtree(Database(), sourceDb, source)) {
            ShowUserMessage(copy.Message());
            return false;
        }
        target = copy.Code();
        return true;
    }

    QStringList Shown() const
    {
        QStringList out;
        for (int i = 0; i < CodeList().GetItemCount(); ++i) {
            out << CodeList().GetItemText(i, 0);
        }
        return out;
    }
    QStringList Selected() const
    {
        QStringList out;
        CodeList().GetSelectedTexts(out);
        return out;
    }
    void Select(const QStringList& codes)
    {
        // Clearing first makes the selection exactly the given codes, whatever was selected
        // before.
        CodeList().CurrentView()->selectionModel()->clearSelection();
        CodeList().SelectItemsByText(codes);
    }
    bool Enabled(int id) { return CodeList().IsCommandEnabled(id); }
    void Run(int id) { fw::ExecuteCommand(&CodeList(), id); }
};

class CodeDialog : public lxtest::CodeTableTest {
protected:
    // The base class must run first, since it provides the database that the codes go into. In the
    // chart 101 has a subtree of three levels, 102 and 103 have no children, and the journal
    // refers to 101-1 and 101-2-1.
    void SetUp() override
    {
        lxtest::CodeTableTest::SetUp();
        RegisterProgramResources();
        AddCodes({{"101", "现金"}, {"101-1", "甲"}, {"101-2", "乙"}, {"101-2-1", "乙一"}, {"102", "银行"},
                  {"103", "其他"}});
        AddJournal({"101-1", "101-2-1"});
    }

    // The dialog initialised as DoModal shows it, without a modal loop.
    std::unique_ptr<AccountListDialog> Open(int mode, const QString& start = QString())
    {
        auto dialog = std::make_unique<AccountListDialog>(&db, mode);
        // The start code has to be set before Create, which works out the level to show and fills
        // the list. The caller owns the dialog returned.
        dialog->SetCurrentLevel(start);
        dialog->Create();
        return dialog;
    }
};

TEST_F(CodeDialog, BrowsesDownAndUpALevel)
{
    auto dialog = Open(CodeListDialog::Browse, "101-2");
    EXPECT_EQ(dialog->CurrentLevel(), "101");
    EXPECT_EQ(dialog->Shown(), QStringList({"101-1", "101-2"}));
    EXPECT_EQ(dialog->Selected(), QStringList({"101-2"}));

    // Right goes down into the selected code, Left back up to where it came from.
    QWidget* rows = dialog->CodeList().CurrentView();
    PressKey(rows, Qt::Key_Right);
    EXPECT_EQ(dialog->CurrentLevel(), "101-2");
    EXPECT_EQ(dialog->Shown(), QStringList({"101-2-1"}));
    EXPECT_EQ(dialog->Selected(), QStringList({"101-2-1"}));
    EXPECT_FALSE(dialog->Enabled(ID_GO_FORWARD)); // below the third level there is nothing
    // The first Left returns from 101-2 to 101, the second from 101 to the top, where the code
    // just left, 101, is selected.
    PressKey(rows, Qt::Key_Left);
    PressKey(rows, Qt::Key_Left);
    EXPECT_EQ(dialog->CurrentLevel(), "");
    EXPECT_EQ(dialog->Shown(), QStringList({"101", "102", "103"}));
    EXPECT_EQ(dialog->Selected(), QStringList({"101"}));
    EXPECT_FALSE(dialog->Enabled(ID_GO_BACK));

    // Going down and modifying need a single code, while deleting accepts several.
    dialog->Select({"101", "102"});
    EXPECT_FALSE(dialog->Enabled(ID_GO_FORWARD));
    EXPECT_FALSE(dialog->Enabled(ID_ITEM_MODIFY));
    EXPECT_TRUE(dialog->Enabled(ID_ITEM_DELETE));

    // In browse mode Enter goes down and never closes the dialog.
    dialog->Select({"102"});
    PressKey(rows, Qt::Key_Return, "\r");
    // 102 has no children but lies above the third level, so Enter opens it as an empty list,
    // ready for new codes.
    EXPECT_EQ(dialog->CurrentLevel(), "102");
    EXPECT_TRUE(dialog->Shown().isEmpty());
    EXPECT_FALSE(dialog->result() == fw::IDOK);

    // A start code that does not exist opens the top level.
    EXPECT_EQ(Open(CodeListDialog::Browse, "109")->CurrentLevel(), "");
}

TEST_F(CodeDialog, ChoosingALowestCodeGoesDownFirst)
{
    lxtest::UiScript ui;
    AccountListDialog dialog(&db, CodeListDialog::ChooseLowest);
    // In this mode a start code with children is opened itself, so its children are shown. Browse
    // mode would show the level that contains 101.
    dialog.SetCurrentLevel("101");
    ui.ExpectDialog(kCodeDialogId, [&](QDialog&) {
        // The start code has codes below it: its own level is shown.
        EXPECT_EQ(dialog.Shown(), QStringList({"101-1", "101-2"}));
        dialog.Select({"101-2"});
        // 101-2 still has a child, so the first Enter only goes down. 101-2-1 has none, so the
        // second Enter chooses it and closes the dialog with the chosen code as its current level.
        PressKey(dialog.CodeList().CurrentView(), Qt::Key_Return, "\r");
        EXPECT_EQ(dialog.CurrentLevel(), "101-2");
        PressKey(dialog.CodeList().CurrentView(), Qt::Key_Return, "\r");
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(dialog.CurrentLevel(), "101-2-1");
}

TEST_F(CodeDialog, AddsCodesInARow)
{
    auto dialog = Open(CodeListDialog::Browse, "101-1");
    lxtest::UiScript ui;
    // One New command keeps asking: after each saved code the edit dialog opens again until it is
    // cancelled. That is why three dialogs are scripted for two codes.
    ui.ExpectDialog(kEditDialogId, Edit("101-3", "丙"))
        .ExpectDialog(kEditDialogId, Edit("101-4", "丁"))
        .ExpectDialog(kEditDialogId, Cancel);
    dialog->Run(ID_ITEM_NEW);
    EXPECT_EQ(dialog->Shown(), QStringList({"101-1", "101-2", "101-3", "101-4"}));
    EXPECT_EQ(dialog->Selected(), QStringList({"101-4"}));

    // A refused code stays unsaved; its reason is shown.
    ui.ExpectDialog(kEditDialogId, Edit("101-1", "重"))
        .ExpectMessage(QStringLiteral("产生重码，不能插入！"), fw::IDOK);
    dialog->Run(ID_ITEM_NEW);
    EXPECT_EQ(dialog->Shown(), QStringList({"101-1", "101-2", "101-3", "101-4"}));
    EXPECT_TRUE(ui.Done());
}

TEST_F(CodeDialog, ModifiesACodeWithItsSubtreeAndReferences)
{
    auto dialog = Open(CodeListDialog::Browse, "101-2");
    lxtest::UiScript ui;
    QString shown;
    ui.ExpectDialog(kEditDialogId, Edit("101-5", "乙改", &shown));
    // Ctrl+M reaches the modify command through the key handling of the list. Renaming 101-2 to
    // 101-5 also turns its child 101-2-1 into 101-5-1, which the second journal row shows.
    PressKey(dialog->CodeList().CurrentView(), Qt::Key_M, QString(), Qt::ControlModifier);
    EXPECT_EQ(shown, "101-2");
    EXPECT_EQ(dialog->Shown(), QStringList({"101-1", "101-5"}));
    EXPECT_EQ(dialog->Selected(), QStringList({"101-5"}));
    EXPECT_EQ(Journal(), QStringList({"1|101-1", "2|101-5-1"}));
    EXPECT_TRUE(ui.Done());
}

TEST_F(CodeDialog, DeletesWhatIsNotReferencedAndGoesUpFromAnEmptyLevel)
{
    auto dialog = Open(CodeListDialog::Browse, "101-1");
    lxtest::UiScript ui;

    // No, then a referenced code with a sibling: refused, still selected.
    ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDNO);
    dialog->Run(ID_ITEM_DELETE);
    ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES)
        .ExpectMessage(QStringLiteral("“101-1 甲”已被引用，不能删除！"), fw::IDOK);
    PressKey(dialog->CodeList().CurrentView(), Qt::Key_Delete);
    EXPECT_EQ(dialog->Shown(), QStringList({"101-1", "101-2"}));
    EXPECT_EQ(dialog->Selected(), QStringList({"101-1"}));
    EXPECT_TRUE(ui.Done());

    // Both selected: the referenced one stays selected, the other goes.
    AddCodes({{"101-3", "丙"}});
    // AddCodes wrote to the table without telling the dialog. Going up selects 101, and going down
    // again reloads its level with the new 101-3.
    dialog->Run(ID_GO_BACK);
    dialog->Run(ID_GO_FORWARD);
    dialog->Select({"101-1", "101-3"});
    // The question is asked once for the whole selection, and then each code is judged by itself:
    // 101-1 is refused with a message while 101-3 is deleted.
    ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES)
        .ExpectMessage(QStringLiteral("“101-1 甲”已被引用，不能删除！"), fw::IDOK);
    dialog->Run(ID_ITEM_DELETE);
    EXPECT_EQ(dialog->Shown(), QStringList({"101-1", "101-2"}));
    EXPECT_EQ(dialog->Selected(), QStringList({"101-1"}));

    // The last code of a level: the dialog goes up and shows where it was.
    dialog->Select({"101-2"});
    dialog->Run(ID_GO_FORWARD);
    ASSERT_EQ(dialog->CurrentLevel(), "101-2");
    // Emptying the journal table removes the reference to 101-2-1, which would otherwise block the
    // deletion.
    db.Execute("Delete From P0");
    ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES);
    dialog->Run(ID_ITEM_DELETE);
    EXPECT_EQ(dialog->CurrentLevel(), "101");
    EXPECT_EQ(dialog->Selected(), QStringList({"101-2"}));
    // Only 101-2-1 and the earlier 101-3 are gone; going up from the emptied level must not remove
    // the parent 101-2.
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "101-1|甲|2", "101-2|乙|2", "102|银行|1", "103|其他|1"}));
    EXPECT_TRUE(ui.Done());
}

TEST_F(CodeDialog, PastesCopiedCodesUnderTheCurrentLevel)
{
    // The second child makes the copied subtree large enough to show that all children come along,
    // not just the first.
    AddCodes({{"101-2-2", "乙二"}});
    auto dialog = Open(CodeListDialog::Browse, "101-2");
    dialog->Select({"101-1", "101-2"});
    dialog->Run(fw::ID_EDIT_COPY);
    dialog->Run(ID_GO_BACK);
    dialog->Select({"102"});
    dialog->Run(ID_GO_FORWARD);
    ASSERT_EQ(dialog->CurrentLevel(), "102");
    dialog->Run(fw::ID_EDIT_PASTE);
    EXPECT_EQ(dialog->Shown(), QStringList({"102-1", "102-2"}));
    EXPECT_EQ(dialog->Selected(), QStringList({"102-1", "102-2"}));
    // The list shows only the direct children of 102, so the query reads the whole subtree. Each
    // code keeps its own last part: 101-2-1 becomes 102-2-1.
    EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select RTrim(KNO) From Subt ") +
                                        Condition::CodesBelow(QStringLiteral("KNO"), QStringLiteral("102")).Where() +
                                        QStringLiteral(" Order By KNO")),
              QStringList({"102-1", "102-2", "102-2-1", "102-2-2"}));
}

TEST_F(CodeDialog, CutCodesMoveButNeverBelowThemselves)
{
    auto dialog = Open(CodeListDialog::Browse, "101");
    lxtest::UiScript ui;
    dialog->Select({"101"});
    dialog->Run(fw::ID_EDIT_CUT);
    // Entering 101 makes it the target level for its own paste, which would put the code below
    // itself, so the move is refused and the list stays as it was.
    dialog->Run(ID_GO_FORWARD);
    ASSERT_EQ(dialog->CurrentLevel(), "101");
    ui.ExpectMessage(QStringLiteral("不能剪切：101"), fw::IDOK);
    dialog->Run(fw::ID_EDIT_PASTE);
    EXPECT_EQ(dialog->Shown(), QStringList({"101-1", "101-2"}));
    EXPECT_TRUE(ui.Done());

    // 101-2 cut at its own level lands on itself.
    dialog->Select({"101-2"});
    // Pasted where it was cut, 101-2 would receive its own code again. This is refused with the
    // same message as a move below itself.
    dialog->Run(fw::ID_EDIT_CUT);
    ui.ExpectMessage(QStringLiteral("不能剪切：101-2"), fw::IDOK);
    dialog->Run(fw::ID_EDIT_PASTE);

    // Into the level 103 it moves with its subtree and references.
    dialog->Run(fw::ID_EDIT_CUT);
    dialog->Run(ID_GO_BACK);
    dialog->Select({"103"});
    dialog->Run(ID_GO_FORWARD);
    dialog->Run(fw::ID_EDIT_PASTE);
    EXPECT_EQ(dialog->Shown(), QStringList({"103-2"}));
    EXPECT_EQ(Journal(), QStringList({"1|101-1", "2|103-2-1"}));
    // A cut can be pasted once: after the move the command is disabled, as the old code 101-2 no
    // longer exists.
    EXPECT_FALSE(dialog->Enabled(fw::ID_EDIT_PASTE));
    EXPECT_TRUE(ui.Done());
}

TEST_F(CodeDialog, PasteIsRefusedOnAReferencedLowestCodeAndFromAFileThatIsNoYearFile)
{
    auto dialog = Open(CodeListDialog::Browse, "101-1");
    lxtest::UiScript ui;
    dialog->Select({"101-2"});
    dialog->Run(fw::ID_EDIT_COPY);
    dialog->Select({"101-1"});
    // 101-1 has no children and a journal row refers to it. A code pasted below it would leave
    // that row pointing at a code that is no longer lowest.
    dialog->Run(ID_GO_FORWARD);
    ASSERT_EQ(dialog->CurrentLevel(), "101-1");
    ui.ExpectMessage(QStringLiteral("该项为最低级且已被引用，不能在此粘贴！"), fw::IDOK);
    dialog->Run(fw::ID_EDIT_PASTE);

    // The clipboard text starts with the operation and the path of the source file, followed by
    // one code per line. Writing it by hand makes the dialog try to open a file that is no year
    // file.
    PutClipboardText(QStringLiteral("复制/tmp/not-a-year-file.txt\n101\n"), 512);
    // Level 101 already has children, so the check for a referenced lowest code does not stop this
    // paste and the source file is tried.
    dialog->Run(ID_GO_BACK);
    ui.ExpectMessage(QStringLiteral("打开源数据库：/tmp/not-a-year-file.txt 失败！\n该文件已不存在或不能读取。"), fw::IDOK);
    dialog->Run(fw::ID_EDIT_PASTE);
    EXPECT_EQ(dialog->Shown(), QStringList({"101-1", "101-2"}));
    EXPECT_TRUE(ui.Done());
}

TEST_F(CodeDialog, TheSubclassVetoesCommandsFromMenusAndKeys)
{
    class NoDelete : public AccountListDialog {
    public:
        using AccountListDialog::AccountListDialog;
        // Refuses deleting and opening for every code, so neither the key, nor OK, nor the context
        // menu may get past it.
        bool AllowCommand(int id) override { return id != ID_ITEM_DELETE && id != ID_ITEM_OPEN; }
    };
    NoDelete dialog(&db, CodeListDialog::ChooseAny);
    dialog.Create();
    dialog.Select({"101"});
    // No question is scripted for this key press: the veto has to come before the user is asked
    // whether to delete.
    PressKey(dialog.CodeList().CurrentView(), Qt::Key_Delete);
    // In ChooseAny mode OK would accept the selected code. With ID_ITEM_OPEN vetoed, the dialog
    // must stay open, and the result check below confirms it.
    dialog.OnOK();
    lxtest::UiScript ui;
    // The script picks Delete from the popup menu, so the command arrives by a second route; the
    // unchanged three codes show that it was vetoed there too.
    ui.ExpectPopupMenu(ID_ITEM_DELETE);
    dialog.CodeList().OnContextMenu(dialog.CodeList().CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(dialog.Shown(), QStringList({"101", "102", "103"}));
    EXPECT_NE(dialog.result(), fw::IDOK);
    // The context menu offers back and forward before cut.
    EXPECT_TRUE(ui.Transcript().at(0).text.contains(
        QStringLiteral("删除(&R)\tDelete|后退(&X)\t←|前进(&I)\t→|剪切(&T)\tCtrl+X")));
}

} // namespace

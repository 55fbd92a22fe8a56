// The variable table and the variable dialog as a user works them: rows of
// a working set added, changed, deleted, copied and pasted, refilled with
// the defaults; the caller's set changes only through OK.
#include "core/SystemHelpers.h"
#include "core/VarSet.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/VariableDialog.h"
#include "shell/VariableList.h"
#include "shell/VariableTableDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "ui/CFilterEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The text must match the message character for character, including the two carriage returns in
// the middle of a word.
const QString kNameRule =
    QStringLiteral("变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。");

class VariableTable : public ::testing::Test {
protected:
    // The rows cover the three type numbers the table shows: 4 as number, 5 as text and 100 as
    // automatic. The tests refer to them by position, #y at 0 to #t at 3, so their order matters.
    void SetUp() override
    {
        // The two numbers differ from each other and from 0, so a test can tell that they travel
        // with the set through the dialog.
        set.nSoft = 3;
        set.nNo = 7;
        set.Add(VarItem(QStringLiteral("#y"), QStringLiteral("dirn()"), 4, QStringLiteral("当前月")));
        set.Add(VarItem(QStringLiteral("#m"), QStringLiteral("day(#n,#y)"), 4, QStringLiteral("月末日")));
        set.Add(VarItem(QStringLiteral("#d"), QStringLiteral("dir()"), 5, QStringLiteral("当前报表名")));
        set.Add(VarItem(QStringLiteral("#t"), QStringLiteral("get(#u)"), 100, QString()));
        // The clipboard outlives a single test. Variables left there by a copy would enable the
        // paste command where a test expects it disabled.
        EmptyClipboard();
    }

    static VariableList* List(QDialog& d)
    {
        return lxtest::Control<VariableList>(d, VariableTableDialog::IDC_VARIABLE_LIST);
    }
    static void Select(VariableList* list, const QList<int>& rows)
    {
        // Each row is set explicitly, selected or not, so an earlier selection never lingers.
        for (int i = 0; i < list->GetItemCount(); ++i) {
            list->SetItemSelected(i, rows.contains(i));
        }
    }
    // The names come in table order, so comparing the lists checks positions as well as contents.
    static QStringList Names(const VarSet& s)
    {
        QStringList names;
        for (int i = 0; i < s.GetSize(); ++i) {
            names.append(s.GetAt(i).m_name);
        }
        return names;
    }
    static void Fill(QDialog& d, const QString& name, const QString& expression, int typeId, const QString& note)
    {
        lxtest::Edit(d, VariableDialog::IDC_NAME)->setText(name);
        lxtest::Edit(d, VariableDialog::IDC_EXPRESSION)->setText(expression);
        // typeId is the control ID of a radio button, such as VariableDialog::IDC_NUMBER, and not
        // the type number stored in the variable.
        lxtest::Control<QRadioButton>(d, typeId)->setChecked(true);
        lxtest::Edit(d, VariableDialog::IDC_NOTE)->setText(note);
    }

    // Runs the table on the set; the action works it and must close it.
    int RunTable(lxtest::UiScript& ui, VariableTableDialog& table, const std::function<void(QDialog&)>& action)
    {
        // The answer has to be scripted before DoModal, which does not return until the dialog is
        // closed.
        ui.ExpectDialog(IDD_VARIABLE_TABLE, action);
        return table.DoModal();
    }

    // This is the caller's set. The dialogs change their own m_varSet, and the tests compare the
    // two.
    VarSet set;
};

TEST_F(VariableTable, RowsColumnsAndTheButtonsFollowTheSelection)
{
    lxtest::UiScript ui;
    VariableTableDialog table(set, nullptr);
    RunTable(ui, table, [&](QDialog& d) {
        VariableList* list = List(d);
        ASSERT_EQ(list->GetItemCount(), 4);
        EXPECT_EQ(list->GetColumnWidth(0), 65);
        EXPECT_EQ(list->GetColumnWidth(1), 400);
        EXPECT_EQ(list->GetColumnWidth(2), 50);
        EXPECT_EQ(list->GetColumnWidth(3), 160);
        EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("day(#n,#y)"));
        // The type column shows words for the stored numbers: row 0 has type 4, row 2 type 5 and
        // row 3 type 100.
        EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("数值"));
        EXPECT_EQ(list->GetItemText(2, 2), QStringLiteral("字符"));
        EXPECT_EQ(list->GetItemText(3, 2), QStringLiteral("自动"));
        QPushButton* modify = lxtest::Button(d, VariableTableDialog::IDC_VARIABLE_MODIFY);
        QPushButton* remove = lxtest::Button(d, VariableTableDialog::IDC_VARIABLE_DELETE);
        EXPECT_FALSE(modify->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
        Select(list, {1});
        EXPECT_TRUE(modify->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
        // Modifying works on exactly one row, deleting on one or more. With two rows selected, the
        // button and the commands for modifying go off while those for deleting stay on.
        Select(list, {1, 2});
        EXPECT_FALSE(modify->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
        EXPECT_FALSE(list->IsCommandEnabled(ID_ITEM_MODIFY));
        EXPECT_FALSE(list->IsCommandEnabled(ID_ITEM_OPEN));
        EXPECT_TRUE(list->IsCommandEnabled(ID_ITEM_DELETE));
        EXPECT_TRUE(list->IsCommandEnabled(fw::ID_EDIT_COPY));
        EXPECT_FALSE(list->IsCommandEnabled(fw::ID_EDIT_CUT));
        // Paste is off because SetUp emptied the clipboard; the copy test sees it come on.
        EXPECT_FALSE(list->IsCommandEnabled(fw::ID_EDIT_PASTE));
        lxtest::Click(d, fw::IDCANCEL);
    });
}

TEST_F(VariableTable, ANewVariableStartsAsACopyOfTheSelectedOne)
{
    lxtest::UiScript ui;
    VariableTableDialog table(set, nullptr);
    // The dialogs are scripted in the order they open. Clicking New inside this action opens the
    // variable dialog, whose script follows below, and the click returns once that dialog has
    // closed.
    ui.ExpectDialog(IDD_VARIABLE_TABLE, [&](QDialog& d) {
        VariableList* list = List(d);
        Select(list, {2});
        lxtest::Click(d, VariableTableDialog::IDC_VARIABLE_NEW);
        // The new row is appended after the four old ones, at index 4, and becomes the only
        // selected row, which enables Modify again.
        ASSERT_EQ(list->GetItemCount(), 5);
        EXPECT_TRUE(list->IsItemSelected(4));
        EXPECT_EQ(list->GetSelectedCount(), 1);
        EXPECT_TRUE(lxtest::Button(d, VariableTableDialog::IDC_VARIABLE_MODIFY)->isEnabled());
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectDialog(IDD_VARIABLE, [&](QDialog& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("新增变量"));
        // The name starts over as a bare "#", since a copied name would already be taken.
        // Expression, type and note come from the selected #d.
        EXPECT_EQ(lxtest::Edit(v, VariableDialog::IDC_NAME)->text(), QStringLiteral("#"));
        EXPECT_EQ(lxtest::Edit(v, VariableDialog::IDC_EXPRESSION)->text(), QStringLiteral("dir()"));
        EXPECT_TRUE(lxtest::Control<QRadioButton>(v, VariableDialog::IDC_TEXT)->isChecked());
        EXPECT_EQ(lxtest::Edit(v, VariableDialog::IDC_NOTE)->text(), QStringLiteral("当前报表名"));
        Fill(v, QStringLiteral("#d2"), QStringLiteral("dir(2)"), VariableDialog::IDC_NUMBER, QStringLiteral("上两级"));
        lxtest::Click(v, VariableDialog::IDC_CONFIRM);
    });
    ASSERT_EQ(table.DoModal(), fw::IDOK);
    ASSERT_EQ(table.m_varSet.GetSize(), 5);
    // The number button checked in the dialog is stored as type 4, replacing the text type 5 taken
    // over from #d.
    EXPECT_EQ(table.m_varSet.GetAt(4), VarItem(QStringLiteral("#d2"), QStringLiteral("dir(2)"), 4, QStringLiteral("上两级")));
    EXPECT_EQ(table.m_varSet.nSoft, 3);
    EXPECT_EQ(table.m_varSet.nNo, 7);
}

TEST_F(VariableTable, BadNamesKeepTheDialogOpenWithTheRule)
{
    lxtest::UiScript ui;
    VariableDialog dialog(QStringLiteral("新增变量"), QString());
    // The dialog looks for names already in use in the set given here; that is how #m is refused
    // further down.
    dialog.m_names = &set;
    // The four names break the rule in different ways: nothing after "#", no "#" at the start, a
    // second "#", and an empty field.
    const QStringList bad = {QStringLiteral("#"), QStringLiteral("y"), QStringLiteral("#a#"), QString()};
    ui.ExpectDialog(IDD_VARIABLE, [&](QDialog& v) {
        for (const QString& name : bad) {
            SCOPED_TRACE(name.toStdString());
            lxtest::Edit(v, VariableDialog::IDC_NAME)->setText(name);
            lxtest::Click(v, VariableDialog::IDC_CONFIRM);
            EXPECT_TRUE(v.isVisible());
        }
        lxtest::Edit(v, VariableDialog::IDC_NAME)->setText(QStringLiteral("#m"));
        lxtest::Click(v, VariableDialog::IDC_CONFIRM);
        EXPECT_TRUE(v.isVisible());
        lxtest::Edit(v, VariableDialog::IDC_NAME)->setText(QStringLiteral("#Ab12"));
        lxtest::Click(v, VariableDialog::IDC_CONFIRM);
    });
    // The four bad names bring the same rule message once each. The message for the used name #m
    // comes after them, in the order the script clicks.
    for (int i = 0; i < 4; ++i) {
        ui.ExpectMessage(kNameRule, fw::IDOK);
    }
    ui.ExpectMessage(QStringLiteral("变量名“#m”已被使用！"), fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(dialog.m_sName, QStringLiteral("#Ab12"));
    // No type button was touched, and the dialog then reports 100, the automatic type.
    EXPECT_EQ(dialog.GetType(), 100);
    for (const auto& record : ui.Transcript()) {
        if (record.kind == fw::ScriptedResponder::Kind::Message) {
            EXPECT_EQ(record.icon, unsigned(fw::MB_ICONERROR));
        }
    }
    // The name field takes only letters, digits and "#" from the keyboard.
    EXPECT_FALSE(qobject_cast<CFilterEdit*>(lxtest::Edit(dialog, VariableDialog::IDC_NAME))
                     ->Accepts(QStringLiteral("#a b")));
}

TEST_F(VariableTable, ModifyKeepsItsOwnNameButNotAnothers)
{
    lxtest::UiScript ui;
    VariableTableDialog table(set, nullptr);
    ui.ExpectDialog(IDD_VARIABLE_TABLE, [&](QDialog& d) {
        Select(List(d), {0});
        // Both clicks act on row 0, since the selection survives the first edit. Each opens a
        // variable dialog, and the two scripts below answer them in turn.
        lxtest::Click(d, VariableTableDialog::IDC_VARIABLE_MODIFY);   // unchanged name: closes at once
        lxtest::Click(d, VariableTableDialog::IDC_VARIABLE_MODIFY);   // renamed to #m: refused, then cancelled
        EXPECT_TRUE(List(d)->IsItemSelected(0));
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectDialog(IDD_VARIABLE, [&](QDialog& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("修改变量"));
        EXPECT_EQ(lxtest::Edit(v, VariableDialog::IDC_NAME)->text(), QStringLiteral("#y"));
        EXPECT_TRUE(lxtest::Control<QRadioButton>(v, VariableDialog::IDC_NUMBER)->isChecked());
        lxtest::Edit(v, VariableDialog::IDC_EXPRESSION)->setText(QStringLiteral("dirn(0)"));
        // #y is in the set already, but it is the name of the variable being edited, so confirming
        // it raises no message.
        lxtest::Click(v, VariableDialog::IDC_CONFIRM);
    });
    ui.ExpectDialog(IDD_VARIABLE, [&](QDialog& v) {
        lxtest::Edit(v, VariableDialog::IDC_NAME)->setText(QStringLiteral("#m"));
        lxtest::Click(v, VariableDialog::IDC_CONFIRM);
        EXPECT_TRUE(v.isVisible());
        lxtest::Click(v, fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("变量名“#m”已被使用！"), fw::IDOK);
    ASSERT_EQ(table.DoModal(), fw::IDOK);
    // The refused rename left the names as they were, while the expression from the first,
    // confirmed edit is kept.
    EXPECT_EQ(Names(table.m_varSet), Names(set));
    EXPECT_EQ(table.m_varSet.GetAt(0).m_expression, QStringLiteral("dirn(0)"));
}

TEST_F(VariableTable, DeleteRemovesEverySelectedRowAndCancelKeepsTheCallersSet)
{
    const VarSet original = set;
    lxtest::UiScript ui;
    VariableTableDialog table(set, nullptr);
    RunTable(ui, table, [&](QDialog& d) {
        VariableList* list = List(d);
        Select(list, {1, 2});
        lxtest::Click(d, VariableTableDialog::IDC_VARIABLE_DELETE);
        EXPECT_EQ(Names(list->Variables()), (QStringList{QStringLiteral("#y"), QStringLiteral("#t")}));
        // After #m and #d are deleted, the selection returns to position 1, where the first
        // deleted row stood; #t is there now.
        EXPECT_TRUE(list->IsItemSelected(1));
        Select(list, {1});
        lxtest::Click(d, VariableTableDialog::IDC_VARIABLE_DELETE);
        EXPECT_TRUE(list->IsItemSelected(0));   // the last row once that position is gone
        lxtest::Click(d, fw::IDCANCEL);
    });
    // Deleting works on the dialog's own set at once, so m_varSet is empty even after Cancel. A
    // caller must look at the result of DoModal before taking it over.
    EXPECT_EQ(table.m_varSet.GetSize(), 0);
    EXPECT_TRUE(set.Equals(original));
}

TEST_F(VariableTable, CopyAndPasteAskBeforeOverwriting)
{
    // With No the old expression of #m stays, with Yes the pasted one replaces it. The rest of the
    // test runs alike for both answers.
    struct Case {
        int answer;
        QString expression;   // of #m afterwards
    } cases[] = {{fw::IDNO, QStringLiteral("day(#n,#y)")}, {fw::IDYES, QStringLiteral("changed")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        lxtest::UiScript ui;
        VariableTableDialog table(set, nullptr);
        ui.ExpectDialog(IDD_VARIABLE_TABLE, [&](QDialog& d) {
            VariableList* list = List(d);
            Select(list, {0, 1});
            list->Copy();
            const QMimeData* data = QApplication::clipboard()->mimeData();
            ASSERT_TRUE(data && data->hasFormat(QStringLiteral("application/x-lx-523")));
            // A variable takes four lines: name, expression, type number and note. Two selected
            // rows therefore give eight lines, each ended by a line feed.
            EXPECT_EQ(data->text(), QStringLiteral("#y\ndirn()\n4\n当前月\n#m\nday(#n,#y)\n4\n月末日\n"));
            EXPECT_TRUE(list->IsCommandEnabled(fw::ID_EDIT_PASTE));
            // The text as another table would have written it, #m changed.
            PutClipboardText(QStringLiteral("#y\ndirn()\n4\n当前月\n#m\nchanged\n5\n新\n#new\n1+1\n4\n\n"), 523);
            list->OnPaste();
            lxtest::Click(d, fw::IDOK);
        });
        // The question comes for each name already in the table, even for #y, whose contents are
        // the same. #new is added without one.
        ui.ExpectMessage(QStringLiteral("变量“#y”已存在，覆盖它吗？"), c.answer);
        ui.ExpectMessage(QStringLiteral("变量“#m”已存在，覆盖它吗？"), c.answer);
        ASSERT_EQ(table.DoModal(), fw::IDOK);
        // Entry 0 of the transcript is the table dialog itself, so the first question is entry 1.
        // Its default button is No, which keeps the existing variable.
        const auto& question = ui.Transcript().at(1);
        EXPECT_EQ(question.caption, QStringLiteral("黄牌警告："));
        EXPECT_EQ(question.icon, unsigned(fw::MB_ICONWARNING));
        EXPECT_EQ(question.defaultButton, fw::IDNO);
        // An overwritten variable keeps its place, and #new goes to the end, so the order of names
        // is the same for both answers.
        EXPECT_EQ(Names(table.m_varSet), (QStringList{QStringLiteral("#y"), QStringLiteral("#m"), QStringLiteral("#d"),
                                                      QStringLiteral("#t"), QStringLiteral("#new")}));
        VarItem m;
        ASSERT_TRUE(table.m_varSet.Find(QStringLiteral("#m"), m));
        EXPECT_EQ(m.m_expression, c.expression);
    }
}

TEST_F(VariableTable, DefaultsReplaceTheTableOnlyAfterYes)
{
    VarSet general;   // module 0: the three general variables
    general.Add(VarItem(QStringLiteral("#x"), QStringLiteral("1"), 4, QString()));
    for (int answer : {fw::IDNO, fw::IDYES}) {
        lxtest::UiScript ui;
        VariableTableDialog table(general, nullptr);
        ui.ExpectDialog(IDD_VARIABLE_TABLE, [&](QDialog& d) {
            // The table holds #x, so the defaults must ask before clearing it. After No, #x alone
            // remains; after Yes it is gone and the three defaults stand in its place.
            List(d)->OnLoadDefaults();
            lxtest::Click(d, fw::IDOK);
        });
        ui.ExpectMessage(QStringLiteral("取默认值时将先清除当前变量表，继续吗？"), answer);
        ASSERT_EQ(table.DoModal(), fw::IDOK);
        const QStringList expected = answer == fw::IDNO
                                         ? QStringList{QStringLiteral("#x")}
                                         : QStringList{QStringLiteral("#z"), QStringLiteral("#y"), QStringLiteral("#y1")};
        EXPECT_EQ(Names(table.m_varSet), expected);
    }
    // An empty table takes them without a question.
    lxtest::UiScript ui;
    VariableTableDialog table{VarSet(), nullptr};
    // No message is scripted here, because an empty table has nothing to lose and is filled
    // straight away.
    RunTable(ui, table, [&](QDialog& d) {
        List(d)->OnLoadDefaults();
        EXPECT_EQ(List(d)->GetItemCount(), 3);
        lxtest::Click(d, fw::IDCANCEL);
    });
}

TEST_F(VariableTable, TheContextMenuOffersTheDefaultsInPlaceOfCut)
{
    // The program's resources must be registered before the menu can be loaded by its ID.
    RegisterProgramResources();
    fw::MenuPtr menu = fw::Menu::Load(IDR_LIST_CONTEXT);
    ASSERT_TRUE(menu && menu->GetSubMenu(0));
    fw::MenuPtr popup = menu->GetSubMenu(0);
    // The position of Cut is noted before the menu is prepared, so that the new command can be
    // shown to sit at the same place.
    const int cut = popup->FindCommand(fw::ID_EDIT_CUT);
    ASSERT_GE(cut, 0);
    VariableList list;
    list.PrepareContextMenu(*popup);
    EXPECT_EQ(popup->FindCommand(fw::ID_EDIT_CUT), -1);
    EXPECT_EQ(popup->FindCommand(ID_VARIABLE_DEFAULTS), cut);
    EXPECT_EQ(popup->GetMenuString(cut), QStringLiteral("取默认值"));
    // The item after the defaults has command ID 0, so no command follows them directly.
    EXPECT_EQ(popup->GetMenuItemID(cut + 1), 0);
}

} // namespace

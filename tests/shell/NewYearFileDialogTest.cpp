/*
 * Runs the new-year-file dialog against scripted answers and checks the files, the year list and
 * the messages. A test queues one handler for the dialog and then the message boxes that the
 * handler's clicks will raise, in order; DoModal sets it all going and returns after the handler
 * has closed the dialog. The transcript counts the dialog too, at index 0, so the first message
 * box is at index 1. Files and rows are made and read through the AccountSet fixture.
 */
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/NewYearFileDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/YearFileFixture.h"
#include "ui/CFilterEdit.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>

namespace {

using lxtest::Edit;
using yeartest::AccountSet;

QPushButton* NewButton(QDialog& d)
{
    return qobject_cast<QPushButton*>(fw::FindControl(&d, NewYearFileDialog::IDC_NEW));
}

// The rows in the order shown, so that comparing them also checks the sorting by year and what has
// been removed.
QStringList ListedRows(QDialog& d)
{
    auto* list = qobject_cast<QListWidget*>(fw::FindControl(&d, NewYearFileDialog::IDC_YEAR_LIST));
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        rows << list->item(i)->text();
    }
    return rows;
}

void TypeYear(QDialog& d, const QString& year)
{
    // Emptied first, because typing adds to what is there. The year then goes in as keystrokes, so
    // it passes whatever the field does with typed input.
    Edit(d, NewYearFileDialog::IDC_YEAR)->clear();
    uitest::Type(Edit(d, NewYearFileDialog::IDC_YEAR), year);
}

using NewYearFileDialogTest = AccountSet;

TEST_F(NewYearFileDialogTest, FirstFileOfANewAccountSetInAFolderTypedWithoutItsSeparator)
{
    const QString typed = root + QStringLiteral("/新单位/data");
    const QString made = typed + QStringLiteral("/2016.qkd");
    lxtest::UiScript ui;
    NewYearFileDialog dlg;
    ui.ExpectDialog(IDD_NEW_YEAR_FILE, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("建立新年度数据文件"));
        Edit(d, NewYearFileDialog::IDC_FOLDER)->setText(typed);
        // 1989 lies just below the first year allowed, which is 1990 as checked further down; 199
        // is a year not typed to its end.
        for (const char* refused : {"1989", "199"}) {
            TypeYear(d, QString::fromLatin1(refused));
            EXPECT_FALSE(NewButton(d)->isEnabled()) << refused;
        }
        TypeYear(d, QStringLiteral("2016"));
        ASSERT_TRUE(NewButton(d)->isEnabled());
        NewButton(d)->click();
        // The dialog stays, now at the completed folder with the new year selected.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Edit(d, NewYearFileDialog::IDC_FOLDER)->text(), typed + QLatin1Char('/'));
        // The field is emptied after a success, so a second click cannot repeat the same year.
        EXPECT_EQ(Edit(d, NewYearFileDialog::IDC_YEAR)->text(), QString());
        EXPECT_EQ(ListedRows(d), QStringList{"2016"});
        TypeYear(d, QStringLiteral("2016"));
        // The year is listed now, and a listed year cannot be made again.
        EXPECT_FALSE(NewButton(d)->isEnabled());
        // The lowest year accepted; it may lie before the years already there.
        TypeYear(d, QStringLiteral("1990"));
        EXPECT_TRUE(NewButton(d)->isEnabled());
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("真的要在：\n%1\n位置下建立2016年的数据文件吗？").arg(typed), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("年度文件“%1” 创建成功！").arg(made), fw::IDOK);
    // Closing gives IDCANCEL even though a file was made, so a caller has to ask HasCreated() and
    // not go by the result.
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // No is the default button, so a stray Enter makes no file.
    EXPECT_EQ(ui.Transcript().at(1).defaultButton, fw::IDNO);
    EXPECT_EQ(ui.Transcript().at(2).icon, fw::MB_ICONINFORMATION);
    EXPECT_TRUE(QFileInfo(made).isFile());
    EXPECT_TRUE(dlg.HasCreated());
    EXPECT_EQ(dlg.CreatedFolder(), typed + QLatin1Char('/'));
    EXPECT_EQ(dlg.CreatedYear(), QStringLiteral("2016"));
}

TEST_F(NewYearFileDialogTest, NextYearIsCopiedAndItsModuleDataTransferredOnYes)
{
    MakeYear(QStringLiteral("2016"));
    // One row for each of two modules, so that the transfer can be seen in both.
    Exec(QStringLiteral("2016"), {QStringLiteral("INSERT INTO Acc(KNo,NA) VALUES('101','现金')"),
                                  QStringLiteral("INSERT INTO Rpt(nNo,sNa) VALUES(1,'资产负债表')")});
    lxtest::UiScript ui;
    NewYearFileDialog dlg;
    dlg.SetFolder(folder);
    ui.ExpectDialog(IDD_NEW_YEAR_FILE, [&](QDialog& d) {
        EXPECT_EQ(ListedRows(d), QStringList{"2016"});
        TypeYear(d, QStringLiteral("2017"));
        NewButton(d)->click();
        // Made right after 2017 in the same dialog: its source is then 2017, the year before it,
        // not the 2016 the test began with.
        TypeYear(d, QStringLiteral("2018"));
        NewButton(d)->click();
        EXPECT_EQ(ListedRows(d), (QStringList{"2016", "2017", "2018"}));
        d.reject();
    });
    // The question where to make the file; its text is checked in the test above.
    ui.ExpectMessage(fw::IDYES);
    ui.ExpectMessage(QStringLiteral("年度文件“%1” 创建成功！\n\n要执行2016─→2017年数据结转吗？").arg(PathOf("2017")),
                     fw::IDYES);
    ui.ExpectMessage(QStringLiteral("结转完毕！\n已结转：会计科目、会计账余额、报表表样"), fw::IDOK);
    ui.ExpectMessage(fw::IDYES);
    // No declines the transfer, not the file: 2018 is made and listed all the same.
    ui.ExpectMessage(QStringLiteral("年度文件“%1” 创建成功！\n\n要执行2017─→2018年数据结转吗？").arg(PathOf("2018")),
                     fw::IDNO);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // Index 2 is the transfer question after 2017 was made: 0 is the dialog and 1 the question
    // before it.
    EXPECT_EQ(ui.Transcript().at(2).buttons, (QList<int>{fw::IDYES, fw::IDNO, fw::IDCANCEL}));
    EXPECT_EQ(Count(QStringLiteral("2017"), QStringLiteral("Select Count(*) From Acc")), 1);
    EXPECT_EQ(Count(QStringLiteral("2017"), QStringLiteral("Select Count(*) From Rpt")), 1);
    // 2017 has an account by now, so the count 0 shows that the copy alone brings no accounts
    // along.
    EXPECT_EQ(Count(QStringLiteral("2018"), QStringLiteral("Select Count(*) From Acc")), 0);
    // The copy carries its own year, not that of its source.
    EXPECT_EQ(Count(QStringLiteral("2018"), QStringLiteral("SELECT Max(PY) FROM SYSTAB")), 2018);
}

TEST_F(NewYearFileDialogTest, RefusedFolderAndFailedCopyLeaveNoFile)
{
    MakeYear(QStringLiteral("2016"));
    lxtest::UiScript ui;
    NewYearFileDialog dlg;
    dlg.SetFolder(folder);
    ui.ExpectDialog(IDD_NEW_YEAR_FILE, [&](QDialog& d) {
        // The source loses its identity row after it was listed.
        Exec(QStringLiteral("2016"), {QStringLiteral("DELETE FROM SYSTAB")});
        TypeYear(d, QStringLiteral("2017"));
        NewButton(d)->click();
        // After the failed copy the user is put back at the year.
        EXPECT_EQ(d.focusWidget(), Edit(d, NewYearFileDialog::IDC_YEAR));

        // The doubled separator is what makes this folder invalid.
        Edit(d, NewYearFileDialog::IDC_FOLDER)->setText(root + QStringLiteral("//双"));
        TypeYear(d, QStringLiteral("2017"));
        NewButton(d)->click();
        d.reject();
    });
    // One question for two attempts: the second attempt is refused before it gets that far.
    ui.ExpectMessage(fw::IDYES);
    ui.ExpectMessage(QStringLiteral("从年度文件“%1”拷贝信息失败！").arg(PathOf("2016")), fw::IDOK);
    // A folder that cannot be is refused before the question where to make the file.
    ui.ExpectMessage(QStringLiteral("账套文件夹名无效！"), fw::IDOK);
    dlg.DoModal();
    EXPECT_EQ(ui.Transcript().at(2).icon, fw::MB_ICONERROR);
    EXPECT_EQ(ui.Transcript().at(3).icon, fw::MB_ICONERROR);
    EXPECT_FALSE(QFileInfo::exists(PathOf("2017")));
    // Looked up with a single separator, since the file system would treat "//" as one and could
    // have made the folder there.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/双")));
    EXPECT_FALSE(dlg.HasCreated());
}

TEST_F(NewYearFileDialogTest, DeleteKeyRemovesTheSelectedYearOnlyWhenNobodyUsesIt)
{
    MakeYear(QStringLiteral("2016"));
    MakeYear(QStringLiteral("2017"), {QStringLiteral("2016")});
    const QString question2016 = PathOf("2016") + QStringLiteral("\n真的要删除此年度数据文件吗？");
    const QString question2017 = PathOf("2017") + QStringLiteral("\n真的要删除此年度数据文件吗？");
    // This open connection is what keeps 2017 in use; it has to last until the dialog has closed.
    CDaoDatabase inUse;
    ASSERT_TRUE(OpenDatabase(&inUse, PathOf("2017")));
    lxtest::UiScript ui;
    NewYearFileDialog dlg;
    dlg.SetFolder(folder);
    ui.ExpectDialog(IDD_NEW_YEAR_FILE, [&](QDialog& d) {
        auto* list = qobject_cast<QListWidget*>(fw::FindControl(&d, NewYearFileDialog::IDC_YEAR_LIST));
        list->setCurrentRow(0);
        uitest::PressKey(list, Qt::Key_Delete);   // answered No
        uitest::PressKey(list, Qt::Key_Delete);
        EXPECT_EQ(ListedRows(d), QStringList{"2017"});
        // With 2016 gone, row 0 is 2017.
        list->setCurrentRow(0);
        uitest::PressKey(list, Qt::Key_Delete);
        EXPECT_EQ(ListedRows(d), QStringList{"2017"});
        d.reject();
    });
    ui.ExpectMessage(question2016, fw::IDNO);
    ui.ExpectMessage(question2016, fw::IDYES);
    ui.ExpectMessage(question2017, fw::IDYES);
    // The user confirmed, but the file is held open: the failure is reported and the year stays in
    // the list.
    ui.ExpectMessage(QStringLiteral("删除年度数据文件：\n%1\n失败！").arg(PathOf("2017")), fw::IDOK);
    dlg.DoModal();
    EXPECT_EQ(ui.Transcript().at(1).defaultButton, fw::IDNO);
    EXPECT_FALSE(QFileInfo::exists(PathOf("2016")));
    EXPECT_TRUE(QFileInfo::exists(PathOf("2017")));
}

} // namespace

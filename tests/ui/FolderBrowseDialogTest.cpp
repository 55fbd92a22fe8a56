/*
 * Drives the folder chooser as a user would and checks which paths it accepts, refuses or creates,
 * and that its tree and its edit field stay in step. Each test first scripts the dialog callback
 * and the answers to message boxes, then calls DoModal, which runs the callback while the dialog
 * is open. Results and the transcript are checked after DoModal returns. A callback must therefore
 * end by closing the dialog, through an accepted OK or a reject. Several tests create real folders
 * below the home and data folders.
 */
#include "ui/FolderBrowseDialog.h"

#include "core/SystemFolders.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/ShellFolderTree.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItem>
#include <QLineEdit>
#include <QPushButton>

namespace {

using FolderBrowseDialogTest = uitest::UiTest;

// Looks the field up by its control id, so the tests do not depend on the dialog's layout. The
// cast gives null if the control is not a line edit.
QLineEdit* FolderEdit(QDialog& d)
{
    return qobject_cast<QLineEdit*>(fw::FindControl(&d, FolderBrowseDialog::IDC_FOLDER));
}

void ClickOk(QDialog& d)
{
    qobject_cast<QPushButton*>(fw::FindControl(&d, fw::IDOK))->click();
}

TEST_F(FolderBrowseDialogTest, ExistingFolderIsReturnedAndEnterClosesFromTheEdit)
{
    lxtest::UiScript ui;
    FolderBrowseDialog dlg(folder);
    // The callback captures locals by reference, which holds because it runs inside DoModal,
    // before they go out of scope.
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("文件夹浏览"));
        EXPECT_EQ(FolderEdit(d)->text(), folder);   // the start folder, not the tree's first item
        uitest::PressEnter(FolderEdit(d));
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.GetFolder(), folder);
}

TEST_F(FolderBrowseDialogTest, EmptyTextAndAnExistingFileAreRefused)
{
    const QString file = folder + QStringLiteral("/data.qkd");
    uitest::WriteFile(file, "x");
    lxtest::UiScript ui;
    // Braces are needed: with parentheses around QString() this line would declare a function
    // instead of a dialog.
    FolderBrowseDialog dlg{QString()};
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        // Without a start folder the field names the highlighted one; erased, it is refused.
        auto& chooser = static_cast<FolderBrowseDialog&>(d);
        EXPECT_EQ(FolderEdit(d)->text(), ShellFolderTree::PathOf(chooser.Tree()->currentItem()));
        FolderEdit(d)->setFocus();
        // Select all and Delete empty the field by keyboard, the way a user erases it.
        uitest::PressKey(FolderEdit(d), Qt::Key_A, QString(), Qt::ControlModifier);
        uitest::PressKey(FolderEdit(d), Qt::Key_Delete);
        ClickOk(d);
        EXPECT_TRUE(d.isVisible());
        FolderEdit(d)->setText(file);
        ClickOk(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), FolderEdit(d));
        // Both attempts were refused, so the dialog is still open and has to be dismissed for
        // DoModal to return.
        d.reject();
    });
    // These are scripted after the dialog but before DoModal, and are used up in order by the two
    // OK clicks: the empty text first, then the file.
    ui.ExpectMessage(QStringLiteral("没有指定文件夹名！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("文件名已存在！"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // Entry 0 of the transcript is the dialog itself, so the two messages are entries 1 and 2.
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONERROR);
    EXPECT_EQ(ui.Transcript().at(2).icon, fw::MB_ICONERROR);
}

TEST_F(FolderBrowseDialogTest, MissingFolderIsReturnedOnlyOnceCreated)
{
    // Neither 备份 nor 2016 is made here, so answering Yes has to create the parent as well.
    const QString missing = folder + QStringLiteral("/备份/2016");
    const QString question = QStringLiteral("文件夹“%1”不存在，要创建它吗？").arg(missing);
    lxtest::UiScript ui;
    FolderBrowseDialog dlg(missing);
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        ClickOk(d);
        // Declined: the folder still does not exist, so the dialog stays.
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(QFileInfo::exists(missing));
        ClickOk(d);
    });
    ui.ExpectMessage(question, fw::IDNO);
    ui.ExpectMessage(question, fw::IDYES);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.GetFolder(), missing);
    EXPECT_TRUE(QFileInfo(missing).isDir());
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONQUESTION);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ(ui.Transcript().at(1).buttons, (QList<int>{fw::IDYES, fw::IDNO}));
}

TEST_F(FolderBrowseDialogTest, FolderThatCannotBeCreatedIsReportedAndKeepsTheDialogOpen)
{
    const QString blocker = folder + QStringLiteral("/file");
    uitest::WriteFile(blocker, "x");
    // A path below a regular file can't become a folder, whatever rights the test runs with, so
    // the failure is dependable.
    const QString impossible = blocker + QStringLiteral("/sub");
    lxtest::UiScript ui;
    FolderBrowseDialog dlg(impossible);
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        ClickOk(d);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    ui.ExpectMessage(fw::IDYES);
    ui.ExpectMessage(QStringLiteral("创建文件夹失败！"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

TEST_F(FolderBrowseDialogTest, TreeOpensAtTheDataFolderAndListsFoldersWithSubfoldersButNoDotFolders)
{
    const QString home = QDir::homePath();
    const QString data = DefaultDataFolder();
    QDir().mkpath(data + QStringLiteral("/单位/2016"));
    QDir().mkpath(home + QStringLiteral("/账套/2016"));
    // This folder has a subfolder of its own, so its absence from the tree is due to the dot and
    // not to being a leaf. The next one has no dot and is left out as a leaf.
    QDir().mkpath(home + QStringLiteral("/.隐藏/内"));
    QDir().mkpath(home + QStringLiteral("/空"));
    uitest::WriteFile(home + QStringLiteral("/文件.txt"), "x");

    lxtest::UiScript ui;
    FolderBrowseDialog dlg{QString()};
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        ShellFolderTree* tree = dlg.Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 3);
        EXPECT_EQ(ShellFolderTree::PathOf(tree->topLevelItem(0)), data);
        EXPECT_EQ(ShellFolderTree::PathOf(tree->topLevelItem(1)), home);
        EXPECT_EQ(ShellFolderTree::PathOf(tree->topLevelItem(2)), QStringLiteral("/"));
        // Without a start folder the tree opens at the data folder.
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
        EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
        EXPECT_TRUE(tree->FindPath(data + QStringLiteral("/单位")));

        QTreeWidgetItem* homeItem = tree->topLevelItem(1);
        // The item is expanded before its children are collected, because the tree reads a level
        // when it is needed.
        homeItem->setExpanded(true);
        QStringList children;
        for (int i = 0; i < homeItem->childCount(); ++i) {
            children.append(homeItem->child(i)->text(0));
        }
        // Dot folders, leaf folders and files are not listed.
        EXPECT_TRUE(children.contains(QStringLiteral("账套")));
        EXPECT_FALSE(children.contains(QStringLiteral(".隐藏")));
        EXPECT_FALSE(children.contains(QStringLiteral("空")));
        EXPECT_FALSE(children.contains(QStringLiteral("文件.txt")));

        QTreeWidgetItem* books = tree->FindPath(home + QStringLiteral("/账套"));
        ASSERT_TRUE(books);
        // Changing the current item writes its path into the edit field, and OK then returns that
        // path.
        tree->setCurrentItem(books);
        EXPECT_EQ(FolderEdit(d)->text(), home + QStringLiteral("/账套"));
        // Selecting read its level once; expanding does not add it again.
        EXPECT_EQ(books->childCount(), 0);   // 2016 has no subfolders
        books->setExpanded(true);
        EXPECT_EQ(books->childCount(), 0);
        ClickOk(d);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.GetFolder(), home + QStringLiteral("/账套"));
}

TEST_F(FolderBrowseDialogTest, TreeOpensAtTheStartFolderEvenALeafOne)
{
    // 2016 has no subfolders, so listing alone would leave it out; as the start folder it must
    // still get an item and be selected.
    const QString start = DefaultDataFolder() + QStringLiteral("/单位/2016");
    QDir().mkpath(start);
    lxtest::UiScript ui;
    FolderBrowseDialog dlg(start);
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        ASSERT_TRUE(dlg.Tree()->currentItem());
        EXPECT_EQ(ShellFolderTree::PathOf(dlg.Tree()->currentItem()), start);
        EXPECT_EQ(FolderEdit(d)->text(), start);
        d.reject();
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

TEST_F(FolderBrowseDialogTest, NewFolderIsMadeInTheSelectedFolderAndTakesTheTypedName)
{
    // The last part of the fixture's folder name is appended to keep this parent apart from
    // folders other tests make: a folder ending in /abc gives 新单位-abc.
    const QString parent = DefaultDataFolder() + QStringLiteral("/新单位-") + QFileInfo(folder).fileName();
    QDir().mkpath(parent);
    QDir().mkpath(parent + QStringLiteral("/新建文件夹"));   // the first name is taken
    lxtest::UiScript ui;
    FolderBrowseDialog dlg(parent);
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        auto* button = qobject_cast<QPushButton*>(fw::FindControl(&d, FolderBrowseDialog::IDC_NEW_FOLDER));
        ASSERT_TRUE(button);
        button->click();
        // The plain name already exists, so the new folder gets the suffix (2).
        const QString made = parent + QStringLiteral("/新建文件夹 (2)");
        EXPECT_TRUE(QFileInfo(made).isDir());
        QTreeWidgetItem* item = dlg.Tree()->currentItem();
        ASSERT_TRUE(item);
        EXPECT_EQ(ShellFolderTree::PathOf(item), made);
        EXPECT_EQ(FolderEdit(d)->text(), made);
        // The user types the folder's name over the proposed one.
        item->setText(0, QStringLiteral("2017"));
        // Setting the item's text renames the folder on disk at once, and the edit field follows.
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_TRUE(QFileInfo(parent + QStringLiteral("/2017")).isDir());
        EXPECT_EQ(FolderEdit(d)->text(), parent + QStringLiteral("/2017"));
        // A name that is taken leaves the folder as it is.
        item->setText(0, QStringLiteral("新建文件夹"));
        // The refused rename also puts the item's text back to 2017, so the tree keeps matching
        // the disk.
        EXPECT_EQ(ShellFolderTree::PathOf(item), parent + QStringLiteral("/2017"));
        EXPECT_EQ(item->text(0), QStringLiteral("2017"));
        ClickOk(d);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.GetFolder(), parent + QStringLiteral("/2017"));
}

} // namespace

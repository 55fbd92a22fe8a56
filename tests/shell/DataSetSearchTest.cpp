/*
 * Checks the search for account sets on a real folder tree, first through AccountSetSearch itself
 * and then through the dialog that drives it. The AccountSets fixture builds the tree afresh for
 * each test, with near misses beside the valid year files, and SearchDialog inherits it and adds
 * control lookups. In the dialog tests the script is registered first and runs while DoModal is
 * open; the result, the folders found and the log are read after it returns.
 */
#include "resources/Resource.h"
#include "shell/AccountSetSearch.h"
#include "shell/COperatorRec.h"
#include "shell/DataSetSearchDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/shell/AdminFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

namespace {

using lxtest::Button;

// A tree of folders below the session's own folder (which holds 2016.qkd):
//   a甲单位/2015.qkd, 2016.qkd      an account set
//   b乙单位/2016.qkd (its year 2017) not one
//   b乙单位/sub/2014.QKD            an account set
//   c/2016.txt, notes.qkd, 20166.qkd, 2016.qkd/ (a folder), x/2016.qkd (no database)
//   d -> a甲单位 (a link)
class AccountSets : public admintest::AdminTest {
protected:
    // The base set-up comes first because the paths are built from its folder. mkpath creates
    // missing parents, so b comes into being with sub, and c with its own subfolders.
    void SetUp() override
    {
        AdminTest::SetUp();
        a = folder + QStringLiteral("/a甲单位");
        b = folder + QStringLiteral("/b乙单位");
        sub = b + QStringLiteral("/sub");
        c = folder + QStringLiteral("/c");
        for (const QString& dir : {a, sub, c + QStringLiteral("/2016.qkd"), c + QStringLiteral("/x")}) {
            QDir().mkpath(dir);
        }
        Year(a + QStringLiteral("/2015.qkd"), 2015);
        Year(a + QStringLiteral("/2016.qkd"), 2016);
        // Name and contents disagree here, which is what keeps b out of the results although sub
        // below it qualifies.
        Year(b + QStringLiteral("/2016.qkd"), 2017);
        Year(sub + QStringLiteral("/2014.QKD"), 2014);
        // These three files hold a proper year database, so their names alone must rule them out.
        Year(c + QStringLiteral("/2016.txt"), 2016);
        Year(c + QStringLiteral("/20166.qkd"), 2016);
        Year(c + QStringLiteral("/notes.qkd"), 2016);
        // The opposite case: the name fits and the contents do not.
        Write(c + QStringLiteral("/x/2016.qkd"), "not a database");
        QFile::link(a, folder + QStringLiteral("/d"));
    }

    // The year is passed apart from the path so that a file's name and its contents can differ.
    void Year(const QString& path, int y)
    {
        CDaoDatabase db;
        MakeYearFile(db, path, y);
    }
    // ASSERT_TRUE needs a void function, and on failure it leaves this helper alone, not the
    // calling SetUp.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString a, b, sub, c;
};

TEST_F(AccountSets, TheSearchFindsFoldersWithValidYearFilesOnly)
{
    QStringList entered;
    AccountSetSearch search(QStringLiteral("qkd"));
    search.SetFolderEntered([&](const QString& f) { entered.append(f); });
    // The trailing slash must not show in the results: the first folder is expected without it.
    search.SearchFolder(folder + QLatin1Char('/'));
    EXPECT_EQ(search.Folders(), (QStringList{folder, a, sub}));
    EXPECT_EQ(search.YearsOf(a), (QStringList{QStringLiteral("2015"), QStringLiteral("2016")}));
    EXPECT_EQ(search.YearsOf(sub), QStringList{QStringLiteral("2014")});
    EXPECT_TRUE(search.YearsOf(b).isEmpty());
    EXPECT_TRUE(search.YearsOf(c).isEmpty());
    // The file by its own name: the extension is the configuration's in any letter case.
    EXPECT_EQ(search.YearFilePath(sub, QStringLiteral("2014")), sub + QStringLiteral("/2014.QKD"));
    // Every real folder is entered once; the link is not followed.
    EXPECT_TRUE(entered.contains(c + QStringLiteral("/x")));
    EXPECT_FALSE(entered.contains(folder + QStringLiteral("/d")));
    // A set drops repeats, so equal sizes mean that no folder was entered twice.
    EXPECT_EQ(entered.size(), QSet<QString>(entered.begin(), entered.end()).size());
}

TEST_F(AccountSets, AFolderIsTestedOnlyUntilItsFirstValidYearFile)
{
    QStringList tested;
    // The checker passed in records each path and then hands over to CheckYearFile, so the
    // verdicts stay real. 2015.qkd passes, which settles folder a, and 2016.qkd is never tested.
    AccountSetSearch search(QStringLiteral("qkd"), [&](const QString& path) {
        tested.append(path);
        return CheckYearFile(path, kAdministratorNo);
    });
    search.SearchFolder(a);
    EXPECT_EQ(search.Folders(), QStringList{a});
    EXPECT_EQ(tested, QStringList{a + QStringLiteral("/2015.qkd")});
}

TEST_F(AccountSets, EveryVolumeIsSearchedFromItsRootAndEachFolderListedOnce)
{
    AccountSetSearch search(QStringLiteral("qkd"));
    // The results follow the order of the roots, not of the names: b gives sub, a gives itself,
    // and the second b adds nothing.
    search.SearchVolumes({b, a, b});
    EXPECT_EQ(search.Folders(), (QStringList{sub, a}));
}

class SearchDialog : public AccountSets {
protected:
    // qobject_cast gives null when the control is missing or of another type, and the tests use
    // the result unchecked.
    static QListWidget* List(QDialog& d, int id) { return qobject_cast<QListWidget*>(fw::FindControl(&d, id)); }
    static QLineEdit* Location(QDialog& d)
    {
        return qobject_cast<QLineEdit*>(fw::FindControl(&d, DataSetSearchDialog::IDC_SEARCH_LOCATION));
    }
};

TEST_F(SearchDialog, FindsTheSetsSelectsTheOpenYearAndReturnsTheChosenFile)
{
    lxtest::UiScript ui;
    DataSetSearchDialog dlg(true);
    ui.ExpectDialog(IDD_DATASET_SEARCH, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("建立新账套"));
        EXPECT_TRUE(Button(d, DataSetSearchDialog::IDC_SEARCH_OPEN)->isEnabled());
        Location(d)->setText(folder);
        Button(d, DataSetSearchDialog::IDC_SEARCH_START)->click();
        EXPECT_EQ(Location(d)->text(), folder);
        QListWidget* folders = List(d, DataSetSearchDialog::IDC_SEARCH_FOLDERS);
        QListWidget* years = List(d, DataSetSearchDialog::IDC_SEARCH_YEARS);
        // A failed ASSERT leaves just this lambda, not the test around it.
        ASSERT_EQ(folders->count(), 3);
        // The open year file's folder and year are chosen.
        EXPECT_EQ(folders->currentItem()->text(), folder);
        ASSERT_NE(years->currentItem(), nullptr);
        EXPECT_EQ(years->currentItem()->text(), QStringLiteral("2016"));
        EXPECT_GT(dlg.AnimationFrame(), 0);

        // Row 1 is a, whose years are 2015 and 2016. The year 2016 stays chosen, so moving to row
        // 0 proves that the returned path follows the user's choice and not the preselection.
        folders->setCurrentRow(1);
        EXPECT_EQ(Location(d)->text(), a);
        ASSERT_EQ(years->count(), 2);
        EXPECT_EQ(years->currentItem()->text(), QStringLiteral("2016"));
        years->setCurrentRow(0);
        Button(d, DataSetSearchDialog::IDC_SEARCH_OPEN)->click();
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.GetResultPath(), a + QStringLiteral("/2015.qkd"));
    EXPECT_EQ(dlg.GetFoundFolders(), (QStringList{folder, a, sub}));
    EXPECT_EQ(Log(), (QList<QPair<int, QString>>{{4, QStringLiteral("搜索账套")}}));
}

TEST_F(SearchDialog, WithoutOpeningTheDialogOnlyShowsWhatItFinds)
{
    lxtest::UiScript ui;
    DataSetSearchDialog dlg(false);
    // With the roots set to b, a search without a location stays inside the test's tree and finds
    // sub alone.
    dlg.SetVolumeRoots({b});
    ui.ExpectDialog(IDD_DATASET_SEARCH, [&](QDialog& d) {
        EXPECT_FALSE(Button(d, DataSetSearchDialog::IDC_SEARCH_OPEN)->isEnabled());
        Button(d, DataSetSearchDialog::IDC_SEARCH_START)->click();   // no location: the volumes
        QListWidget* folders = List(d, DataSetSearchDialog::IDC_SEARCH_FOLDERS);
        ASSERT_EQ(folders->count(), 1);
        EXPECT_EQ(folders->item(0)->text(), sub);
        EXPECT_FALSE(Button(d, DataSetSearchDialog::IDC_SEARCH_OPEN)->isEnabled());
        folders->setCurrentRow(0);
        QListWidget* years = List(d, DataSetSearchDialog::IDC_SEARCH_YEARS);
        // The signal is emitted directly, without a mouse event. In this mode a double click on a
        // year must not close the dialog, so reject() has to end it, which gives IDCANCEL and an
        // empty path.
        Q_EMIT years->itemDoubleClicked(years->item(0));
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(dlg.GetResultPath().isEmpty());
    EXPECT_TRUE(Log().isEmpty());
}

} // namespace

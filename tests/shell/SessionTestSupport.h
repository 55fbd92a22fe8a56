#pragma once
// Year files made by the system's own code, and the login dialog answered
// as an operator answers it: the year in the tree, himself in the list, the
// password, OK.
#include "core/DatabaseAccess.h"
#include "core/SystemFolders.h"
#include "core/ParamRec.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/BackupRestoreDialog.h"
#include "shell/CBookDirTree.h"
#include "shell/LoginDialog.h"
#include "shell/NewYearFileDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/TestApp.h"
#include "ui/CFilterEdit.h"
#include "ui/FolderBrowseDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace sessiontest {

// A new year file with the system tables and first rows; the application
// gives the modules whose tables it gets.
inline void MakeYearFile(CLxApp& app, const QString& path, int year)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, path)) << path.toStdString();
    app.CreateSystemTables(&db);
    app.InsertInitialRows(&db, year);
}

// The same, for a test whose own application starts later: only one
// application object lives at a time. The file is the configuration's of
// its extension, as the program of that configuration makes it.
inline void MakeYearFile(const QString& path, int year)
{
    TestApp maker(false, QFileInfo(path).suffix().toLower());
    maker.SetIdentity();
    maker.CreateDataTypes();
    MakeYearFile(maker, path, year);
}

// Runs the statement on the closed file.
inline void Execute(const QString& path, const QString& sql)
{
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, path));
    db.Execute(sql);
}

// The version stamp: code 9133, number 1 holds "<version, 4 wide><build>".
inline void SetStamp(const QString& path, const QString& value, const QString& writer,
                     const QString& flag = QStringLiteral("0"))
{
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, path));
    ParamRec param(&db);
    param.DeleteAll(9133);
    ParamRec row;
    row.Set(9133, 1, flag, value);
    param.Insert(row);
    row.Set(9133, 2, QString(), writer);
    param.Insert(row);
}

inline QString Stamp(const QString& path, int number)
{
    CDaoDatabase db;
    EXPECT_TRUE(OpenDatabase(&db, path));
    ParamRec row;
    ParamRec(&db).Load(9133, number, row);
    return row.CsVal;
}

inline LoginDialog& AsLogin(QDialog& d)
{
    return dynamic_cast<LoginDialog&>(d);
}

inline QComboBox* OperatorCombo(QDialog& d)
{
    return qobject_cast<QComboBox*>(fw::FindControl(&d, IDC_LOGIN_OPERATOR));
}

inline CFilterEdit* PasswordEdit(QDialog& d)
{
    return qobject_cast<CFilterEdit*>(fw::FindControl(&d, IDC_LOGIN_PASSWORD));
}

inline CBookDirTree* Tree(QDialog& d)
{
    return qobject_cast<CBookDirTree*>(fw::FindControl(&d, IDC_LOGIN_TREE));
}

using lxtest::Click;

// The item texts of the tree, one line per item, indented by depth.
inline QStringList TreeLines(CBookDirTree* tree)
{
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i) {
            walk(item->child(i), depth + 1);
        }
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        walk(tree->topLevelItem(i), 0);
    }
    return lines;
}

// Selects the item of the year file as a click on it does.
inline void ChooseFile(QDialog& d, const QString& path)
{
    CBookDirTree* tree = Tree(d);
    const QString root = tree->RootText();
    ASSERT_TRUE(path.startsWith(root + QLatin1Char('/'))) << path.toStdString();
    QStringList parts = path.mid(root.size() + 1).split(QLatin1Char('/'));
    parts.last() = CBookDirTree::YearItemText(QFileInfo(parts.last()).completeBaseName());
    QTreeWidgetItem* item = tree->topLevelItem(0);
    for (const QString& part : parts) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; item && i < item->childCount(); ++i) {
            if (item->child(i)->text(0) == part) {
                next = item->child(i);
            }
        }
        ASSERT_TRUE(next) << part.toStdString() << " in " << TreeLines(tree).join('|').toStdString();
        item = next;
    }
    tree->setCurrentItem(item);
}

// Chooses the operator in the list as the user does.
inline void ChooseOperator(QDialog& d, const QString& opno)
{
    QComboBox* combo = OperatorCombo(d);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(opno + QLatin1Char(' '))) {
            combo->setCurrentIndex(i);
            Q_EMIT combo->activated(i);
            return;
        }
    }
    ADD_FAILURE() << "no operator " << opno.toStdString();
}

// Answers the next login dialog: the file (when given), the operator (when
// given), the password, OK.
inline void ExpectLogin(fw::ScriptedResponder& ui, const QString& file, const QString& opno = QString(),
                        const QString& password = QString())
{
    ui.ExpectDialog(IDD_LOGIN, [=](QDialog& d) {
        if (!file.isEmpty()) {
            ChooseFile(d, file);
        }
        if (!opno.isEmpty()) {
            ChooseOperator(d, opno);
        }
        PasswordEdit(d)->setText(password);
        Click(d, fw::IDOK);
    });
}

// Answers the next 建立新年度数据文件 dialog as the running program opens it
// from its 系统 menu: the year typed over the one it proposes, 新建, then
// Esc. What 新建 asks is expected after it on the same script.
inline void ExpectNewYearFile(fw::ScriptedResponder& ui, const QString& year)
{
    ui.ExpectDialog(IDD_NEW_YEAR_FILE, [year](QDialog& d) {
        QLineEdit* field = lxtest::Edit(d, NewYearFileDialog::IDC_YEAR);
        field->clear();
        uitest::Type(field, year);
        lxtest::Click(d, NewYearFileDialog::IDC_NEW);
        uitest::PressKey(field, Qt::Key_Escape);
    });
}

// Answers the next folder chooser (a browse button's) with the folder.
inline void ExpectFolderChosen(fw::ScriptedResponder& ui, const QString& folder)
{
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [folder](QDialog& d) {
        lxtest::Edit(d, FolderBrowseDialog::IDC_FOLDER)->setText(folder);
        lxtest::Click(d, fw::IDOK);
    });
}

// Answers the next 数据恢复 dialog: 浏览 to the folder, the one backup it
// lists, 恢复数据, then the button `then` (关闭, or 重新注册 after a restore).
// What 恢复数据 asks is expected after it on the same script.
inline void ExpectRestoreFrom(fw::ScriptedResponder& ui, const QString& folder, int then = fw::IDCANCEL)
{
    ui.ExpectDialog(IDD_BACKUP_RESTORE, [then](QDialog& d) {
        lxtest::Click(d, BackupRestoreDialog::IDC_BROWSE);
        auto* files = qobject_cast<QComboBox*>(fw::FindControl(&d, BackupRestoreDialog::IDC_FILES));
        ASSERT_EQ(files->count(), 1);
        lxtest::Click(d, fw::IDOK); // 恢复数据
        lxtest::Click(d, then);
    });
    ExpectFolderChosen(ui, folder);
}

// The settings database of the program "quorel": the user's, in his data folder.
inline QString SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorel/quorel.PST");
}

// An installation of the test's own: the program "quorel" in a folder of its
// own with its registry file, and a unit's 2016 year file below the data
// root (the unit's folder named after prefix and the program's folder).
struct OwnInstallation {
    QString programPath;
    QString folder;
    QString file;

    void Make(const QString& prefix)
    {
        const QString base = lxtest::MakeTempDir(QStringLiteral("program"));
        programPath = base + QStringLiteral("/bin/quorel");
        QDir().mkpath(base + QStringLiteral("/bin"));
        fw::App::SetProgramPath(programPath);
        RegistryStore::SetFilePath(base + QStringLiteral("/registry.reg"));
        folder = DefaultDataFolder() + QLatin1Char('/') + prefix + QFileInfo(base).fileName();
        file = folder + QStringLiteral("/2016.qkd");
        MakeYearFile(file, 2016);
    }
    // What Make set for the process, undone.
    static void Leave()
    {
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
    }
};

// A test with an installation of its own, made before each test under the
// prefix and left after it.
class OwnInstallationTest : public ::testing::Test, protected OwnInstallation {
protected:
    explicit OwnInstallationTest(QString prefix) : m_prefix(std::move(prefix)) {}
    void SetUp() override { Make(m_prefix); }
    void TearDown() override { OwnInstallation::Leave(); }

private:
    QString m_prefix;
};

// A table of numbered texts (N, X) made in the file when missing, and its
// rows 1 to count, "第n行的文字", written in one commit.
inline void WriteNumberedRows(CDaoDatabase& db, const QString& table, int count)
{
    TableDeclaration(table, {LongColumn("N"), CharColumn("X", 60)}).CreateIfMissing(&db);
    db.BeginTrans();
    for (int n = 1; n <= count; ++n) {
        db.Execute(QStringLiteral("INSERT INTO %1(N,X) VALUES(%2,'第%2行的文字')").arg(table, QString::number(n)));
    }
    db.CommitTrans();
}
// The rows of such a table as "n|text", by number.
inline QStringList NumberedRows(CDaoDatabase& db, const QString& table)
{
    return lxtest::Rows(&db, QStringLiteral("SELECT CStr(N),RTrim(X) FROM %1 ORDER BY N").arg(table), 2);
}

// InitInstance with the login answered for the file's default operator.
inline bool StartWithLogin(CLxApp& app, const QString& file)
{
    lxtest::UiScript ui;
    ExpectLogin(ui, file);
    return app.InitInstance();
}

} // namespace sessiontest

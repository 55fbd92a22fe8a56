#pragma once
// Year files made by the system's own code, and the login dialog answered
// as an operator answers it: the year in the tree, himself in the list, the
// password, OK.
#include "core/DatabaseAccess.h"
#include "core/SystemFolders.h"
#include "core/ParamRec.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CBookDirTree.h"
#include "shell/LoginDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/shell/TestApp.h"
#include "ui/CFilterEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <functional>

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

// InitInstance with the login answered for the file's default operator.
inline bool StartWithLogin(CLxApp& app, const QString& file)
{
    lxtest::UiScript ui;
    ExpectLogin(ui, file);
    return app.InitInstance();
}

} // namespace sessiontest

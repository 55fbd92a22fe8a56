#pragma once
// A year file made through the system's own code, with a module-style table
// of every column kind, and the helpers the backup tests share.
#include "core/DatabaseAccess.h"
#include "core/TableColumns.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/BackupRestore.h"
#include "shell/CLxMDBBak.h"
#include "tests/common/StoredLines.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/TestApp.h"
#include "ui/UserMessageBox.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace backuptest {

// Every value of a table as "kind:value" texts, rows sorted: NULL, integer,
// real (all 17 digits) and text stay apart.
inline QStringList TableRows(CDaoDatabase* db, const QString& table)
{
    QStringList out = lxtest::StoredLines(*db, QStringLiteral("Select * From [") + table + QLatin1Char(']'));
    out.sort();
    return out;
}

// Every user table of the file with its rows.
inline QMap<QString, QStringList> Contents(CDaoDatabase* db)
{
    QMap<QString, QStringList> out;
    for (int i = 0; i < db->GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        db->GetTableDefInfo(i, info);
        if (info.m_lAttributes == 0) {
            out.insert(info.m_strName.toUpper(), TableRows(db, info.m_strName));
        }
    }
    return out;
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = lxtest::MakeTempDir(QStringLiteral("backup"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        yearPath = folder + QStringLiteral("/2016.qkd");
        ASSERT_TRUE(CreateDatabase(&db, yearPath));
        CreateTables(&db);
        app.InsertInitialRows(&db, 2016);
        db.Execute(QStringLiteral("Update SYSTAB Set NA='测试单位',AN='1234'"));
        db.Close();
        ASSERT_TRUE(OpenDatabase(&db, yearPath));
    }
    void TearDown() override
    {
        db.Close();
        RegistryStore::SetFilePath(QString());
    }

    // A module's table with every kind of column; the summary ZY as wide as given.
    static TableDeclaration JournalTable(int summaryWidth)
    {
        return TableDeclaration(
            QStringLiteral("Journal"),
            {LongColumn("NO"), CharColumn("KM", 20), CharColumn("ZY", summaryWidth), DoubleColumn("JE"),
             TypedColumn("SL", ColumnType::Short), TypedColumn("FL", ColumnType::Byte),
             TypedColumn("OK", ColumnType::YesNo), TypedColumn("DJ", ColumnType::Single),
             TypedColumn("HB", ColumnType::Currency), TypedColumn("RQ", ColumnType::DateTime),
             TypedColumn("BZ", ColumnType::Memo), CharColumn("MC", 255)},
            {IndexOn("Journal", "KM")});
    }

    // The system's tables and a module's table with every kind of column.
    void CreateTables(CDaoDatabase* target)
    {
        app.CreateSystemTables(target);
        JournalTable(60).Create(target);
    }

    BackupSession Session()
    {
        BackupSession s = AppBackupSession(app);
        s.yearDb = &db;
        s.identity.year = 2016;
        s.identity.unitName = QStringLiteral("测试单位");
        s.identity.operatorName = QStringLiteral("管理员");
        s.identity.operatorNo = QStringLiteral("101");
        s.settingsKey = QStringLiteral("Software\\DuVoru\\18\\test");
        s.createTables = [this](CDaoDatabase* target) { CreateTables(target); };
        return s;
    }

    BackupIdentity Identity() { return Session().identity; }

    std::unique_ptr<CLxMDBBak> Backup()
    {
        auto backup = std::make_unique<CLxMDBBak>(&db, Identity());
        backup->m_createTables = [this](CDaoDatabase* target) { CreateTables(target); };
        backup->m_ask = AskUser;
        return backup;
    }

    // As the commands do: a failure's message is shown.
    static bool Saved(CLxMDBBak& backup, const QString& path)
    {
        const bool saved = backup.SaveToFile(path);
        if (!saved) {
            ShowUserMessage(backup.Message());
        }
        return saved;
    }
    static bool Loaded(CLxMDBBak& backup, const QString& path, int mode)
    {
        const bool loaded = backup.LoadFromFile(path, mode);
        if (!loaded) {
            ShowUserMessage(backup.Message());
        }
        return loaded;
    }

    QString folder;
    QString yearPath;
    TestApp app;
    CDaoDatabase db;
};

} // namespace backuptest

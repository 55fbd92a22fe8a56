/*
 * Lets a test create, fill, query and open year files by naming the year alone. SetUp points the
 * registry at the temporary folder, makes the account-set folder, and then gives the application
 * its identity and modules, which must exist before MakeYear because they add their own tables to
 * a new file. Helpers that take a year open the file for the length of one call, while SessionDb
 * reads through the session that OpenSession started.
 */
#pragma once
// An account set in a temporary folder, made by the system's own code, and
// an application with two small modules whose tables and copy steps the
// year-file tests can watch: module 1 keeps accounts (group 0) and balances
// (group 1), module 3 keeps report layouts (group 0, two tables) and can be
// told to fail half way through its step.
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/TableColumns.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/CLxDataType.h"
#include "shell/YearFiles.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/YearFileCopies.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace yeartest {

using lxtest::Rows;

class LedgerModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 1;
        m_tabLabel = QStringLiteral("账务");
        AddDocTemplate(nullptr);
    }
    void UpgradeData(CDaoDatabase* db, const UserTalk&) override
    {
        TableDeclaration(QStringLiteral("Acc"), {CharColumn("KNo", 10), CharColumn("NA", 20)}).CreateIfMissing(db);
        TableDeclaration(QStringLiteral("Bal"), {CharColumn("KNo", 10), DoubleColumn("MY")}).CreateIfMissing(db);
    }
    void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables) override
    {
        // The three lists run in parallel and are appended to. The application's own list adds the
        // module number in thousands, so group 1 here appears there as 1001.
        codes << 0 << 1;
        names << QStringLiteral("会计科目") << QStringLiteral("会计账余额");
        tables << QStringLiteral("Acc") << QStringLiteral("Bal");
    }
    bool CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* target, QWidget*,
                      const UserTalk&) override
    {
        // Recorded before the filter below, so a call for an unknown kind or item is seen too.
        // Kind 0, item 1 gives 1; kind 2, item 1 would give 201.
        steps << kind * 100 + item;
        // A step this module does not know counts as done, since false would be reported as a
        // failure.
        if (kind != 0 || item > 1) {
            return true;
        }
        const QString table = item == 0 ? QStringLiteral("Acc") : QStringLiteral("Bal");
        return CopyTableRows(source, target, table, nullptr, 1, {QStringLiteral("KNo")});
    }
    QList<int> steps;
};

// One group over two tables. Refuse, Throw and Ask all act between the two copies, when Rpt is
// filled and RptCell is not, so the caller has something to undo.
class ReportModule : public CLxDataType {
public:
    // Ask: the step asks once it has copied Rpt, and stops on no.
    enum class Failure { None, Refuse, Throw, Ask };

    void RegisterTemplates() override
    {
        m_moduleNumber = 3;
        m_tabLabel = QStringLiteral("报表");
        AddDocTemplate(nullptr);
    }
    void UpgradeData(CDaoDatabase* db, const UserTalk&) override
    {
        TableDeclaration(QStringLiteral("Rpt"), {LongColumn("nNo"), CharColumn("sNa", 20)}).CreateIfMissing(db);
        TableDeclaration(QStringLiteral("RptCell"), {LongColumn("nNo"), LongColumn("nx"), CharColumn("sText", 20)})
            .CreateIfMissing(db);
    }
    void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables) override
    {
        codes << 0;
        names << QStringLiteral("报表表样");
        // Both tables go into one entry, separated by a space, because they are carried or rolled
        // back together.
        tables << QStringLiteral("Rpt RptCell");
    }
    bool CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* target, QWidget*,
                      const UserTalk& talk) override
    {
        if (kind != 0 || item != 0) {
            return true;
        }
        if (!CopyTableRows(source, target, QStringLiteral("Rpt"), nullptr, 1, {QStringLiteral("nNo")})) {
            return false;
        }
        // Fails without giving a reason, whereas Throw leaves the engine's error text as one.
        if (failure == Failure::Refuse) {
            return false;
        }
        if (failure == Failure::Throw) {
            // UpgradeData makes no such table, so the engine throws out of the step.
            target->Execute(QStringLiteral("INSERT INTO NoSuchTable(n) VALUES(1)"));
        }
        if (failure == Failure::Ask) {
            if (!talk.Ask({QStringLiteral("仍要复制报表吗？")})) {
                // The note has to be handed over before the step returns, as the false alone
                // carries no text.
                talk.Note({note});
                return false;
            }
        }
        return CopyTableRows(source, target, QStringLiteral("RptCell"), nullptr, 2,
                             {QStringLiteral("nNo"), QStringLiteral("nx")});
    }
    Failure failure = Failure::None;
    // What the step notes when it is declined ("" none).
    QString note;
};

class YearApp : public CLxApp {
public:
    void SetIdentity() override
    {
        // The base goes first so that the values below replace what it sets.
        CLxApp::SetIdentity();
        Identity().productId = 18;
        // Must stay the same as the extension in PathOf, MakeYear and OpenSession, or the
        // application and the tests would name different files.
        Identity().dataFileExt = QStringLiteral("qkd");
        Identity().internalName = QStringLiteral("Lxqk");
        Identity().productName = QStringLiteral("Quorel预算外资金管理财务软件");
    }
    void CreateDataTypes() override
    {
        ledger = new LedgerModule;
        ledger->Create();
        reports = new ReportModule;
        reports->Create();
    }
    // Null until CreateDataTypes has run. Tests use these pointers to choose a failure or to read
    // the recorded steps.
    LedgerModule* ledger = nullptr;
    ReportModule* reports = nullptr;
};

class AccountSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("years"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        // The closing slash is needed: tests append file names such as 2016.qkd straight to
        // folder.
        folder = root + QStringLiteral("/单位账套/");
        QDir().mkpath(folder);
        app.SetIdentity();
        app.CreateDataTypes();
    }
    // The path is a static setting that outlives the fixture, so it is cleared for the next test.
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    QString PathOf(const QString& year) const { return YearFilePath(folder, year, QStringLiteral("qkd")); }

    // A year file made as the new-year-file command makes it.
    void MakeYear(const QString& year, const QStringList& listed = {})
    {
        // With no listed years the file starts from the initial rows; otherwise one listed year
        // becomes its source.
        const NewYearFileResult made = lxtest::MakeYearFile(app, folder, year, QStringLiteral("qkd"), listed);
        // ASSERT leaves only this helper. The test body goes on, and its later checks then fail as
        // well.
        ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
    }

    void Exec(const QString& year, const QStringList& statements)
    {
        // The file is closed again when the helper returns, so tests can reopen, rename or delete
        // it afterwards.
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, PathOf(year)));
        for (const QString& sql : statements) {
            db.Execute(sql);
        }
    }

    int Count(const QString& year, const QString& sql)
    {
        CDaoDatabase db;
        // EXPECT is used because gtest's ASSERT macros only compile in functions that return void.
        EXPECT_TRUE(OpenDatabase(&db, PathOf(year)));
        return SelectLong(&db, sql);
    }

    // The parameter rows of the year's file, stored as given and read back from the table.
    void PutParams(const QString& year, const QList<ParamRec>& rows)
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, PathOf(year)));
        lxtest::PutParams(&db, rows);
    }
    QList<ParamRec> Params(const QString& year, const Condition& where)
    {
        CDaoDatabase db;
        EXPECT_TRUE(OpenDatabase(&db, PathOf(year)));
        return lxtest::ParamRows(&db, where);
    }

    QStringList Query(const QString& year, const QString& sql, int texts)
    {
        CDaoDatabase db;
        EXPECT_TRUE(OpenDatabase(&db, PathOf(year)));
        // texts is the number of columns to read. Each row comes back as one string with its
        // columns joined by a bar, as in 'NA|AN|KJ|T1'.
        return Rows(&db, sql, texts);
    }

    // The application's session on the year file, as after a login of 101.
    void OpenSession(const QString& year)
    {
        // The year must have been made before; operator 101 is among the rows every first file
        // starts with.
        ASSERT_TRUE(app.GetOperEnv().Open(PathOf(year), QStringLiteral("101"), false, QStringLiteral("qkd")));
        ASSERT_EQ(app.GetOperEnv().GetOperatorNo(), QStringLiteral("101"));
    }
    CDaoDatabase* SessionDb() { return app.GetYearDatabase(); }

    QString root;
    QString folder;
    YearApp app;
};

} // namespace yeartest

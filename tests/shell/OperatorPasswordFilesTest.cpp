// A year file whose operators have passwords, carried through everything
// that rebuilds a file from its tables: backup and restore, compaction, the
// next year's file and its transfer. The file comes out equal and the
// operator still logs in with his password.
#include "platform/jet/CDaoDatabase.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/CLxMDBBak.h"
#include "shell/DataFileRebuild.h"
#include "shell/OperatorAdmin.h"
#include "shell/YearEndTransfer.h"
#include "tests/shell/BackupFixture.h"
#include "tests/shell/YearFileFixture.h"

namespace {

// Three tests start from the same open 2016 file and measure the result against one snapshot of
// its contents, taken as the last step of SetUp. Data and login are checked separately: table rows
// are compared through an open database, while the login goes by path through a fresh COperEnv,
// after the handle that did the work is closed. Passwords are set before the snapshot, so a full
// comparison covers their stored form too.
class PasswordProtectedFile : public yeartest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        MakeYear(QStringLiteral("2016"));
        // One account and one balance row give the later row comparisons something to lose; with
        // empty tables they would pass even if nothing was carried over.
        Exec(QStringLiteral("2016"), {QStringLiteral("INSERT INTO Acc(KNo,NA) VALUES('101','现金')"),
                                      QStringLiteral("INSERT INTO Bal(KNo,MY) VALUES('101',12.5)")});
        OpenSession(QStringLiteral("2016"));
        // As the session open leaves a file, then as the password dialog stores one.
        ConvertStoredPasswords(SessionDb());
        SetOperatorPassword(SessionDb(), QStringLiteral("102"), QStringLiteral("pw1"));
        SetOperatorPassword(SessionDb(), QStringLiteral("101"), QStringLiteral("root9"));
        before = backuptest::Contents(SessionDb());
    }

    // The login's own checks: the file opens for the operator, and his
    // password is the one stored and no other.
    static bool LogsIn(const QString& path, const QString& opno, const QString& password)
    {
        COperEnv env;
        // The order matters: the password checks read env only once Open has succeeded. The last
        // check appends a letter, so for pw1 the text pw1x must be refused; a check that accepted
        // everything would fail here.
        return env.Open(path, opno, false, QStringLiteral("qkd")) && env.GetOperatorNo() == opno &&
               CheckOperatorPassword(env.GetPassword(), password) &&
               !CheckOperatorPassword(env.GetPassword(), password + QStringLiteral("x"));
    }

    // Rows by table name, with the names in upper case: look up ACC, not Acc. A missing key yields
    // an empty list, not an error.
    QMap<QString, QStringList> before;
};

TEST_F(PasswordProtectedFile, BackupAndRestoreGiveTheSameFile)
{
    const QString bak = folder + QStringLiteral("2016.qkd.bak");
    BackupIdentity identity;
    identity.productId = app.GetProductId();
    identity.year = 2016;
    identity.unitName = app.GetOperEnv().GetUnitName();
    identity.operatorName = QStringLiteral("管理员");
    identity.operatorNo = QStringLiteral("101");
    {
        // The inner scope destroys the backup object before a second one is built on the same
        // database for the restore.
        CLxMDBBak backup(SessionDb(), identity);
        ASSERT_TRUE(backup.SaveToFile(bak));
    }
    CLxMDBBak restore(SessionDb(), identity);
    restore.m_createTables = [this](CDaoDatabase* db) { app.CreateSystemTables(db); };
    ASSERT_TRUE(restore.LoadFromFile(bak, CLxMDBBak::Restore));
    EXPECT_EQ(backuptest::Contents(SessionDb()), before);
    SessionDb()->Close();
    EXPECT_TRUE(LogsIn(PathOf(QStringLiteral("2016")), QStringLiteral("102"), QStringLiteral("pw1")));
    EXPECT_TRUE(LogsIn(PathOf(QStringLiteral("2016")), QStringLiteral("101"), QStringLiteral("root9")));
}

TEST_F(PasswordProtectedFile, CompactionGivesTheSameFile)
{
    // The added row is deleted again, so the contents must still equal the snapshot, and account
    // 102 must not reappear after the rebuild.
    SessionDb()->Execute(QStringLiteral("INSERT INTO Acc(KNo,NA) VALUES('102','银行存款')"));
    SessionDb()->Execute(QStringLiteral("Delete From Acc Where KNo='102'"));
    const DataFileRebuild r = RebuildDataFile(SessionDb(), [this](CDaoDatabase* db) { app.CreateSystemTables(db); });
    EXPECT_TRUE(r.success) << r.message.toStdString();
    // This one is an ASSERT because the lines below use the session database again.
    ASSERT_TRUE(r.reopened);
    EXPECT_EQ(backuptest::Contents(SessionDb()), before);
    SessionDb()->Close();
    EXPECT_TRUE(LogsIn(PathOf(QStringLiteral("2016")), QStringLiteral("102"), QStringLiteral("pw1")));
}

TEST_F(PasswordProtectedFile, TheNextYearCarriesTheOperatorsAndTheTransferRuns)
{
    SessionDb()->Close();
    const NewYearFileResult made = CreateYearFile(app, folder, QStringLiteral("2017"), QStringLiteral("qkd"),
                                                  {QStringLiteral("2016")});
    ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
    const QString operators = QStringLiteral("Select RTrim(OPNO),RTrim(NA),RTrim(PSD) From OPR Order By OPNO");
    // PSD is among the three columns read, so the stored passwords must match as well as the
    // operators.
    EXPECT_EQ(Query(QStringLiteral("2017"), operators, 3), Query(QStringLiteral("2016"), operators, 3));
    EXPECT_TRUE(LogsIn(PathOf(QStringLiteral("2017")), QStringLiteral("102"), QStringLiteral("pw1")));

    QList<int> codes;
    QStringList names;
    QStringList tables;
    app.GetCopyableTableGroups(codes, names, tables);
    CDaoDatabase source;
    CDaoDatabase target;
    ASSERT_TRUE(OpenDatabase(&source, PathOf(QStringLiteral("2016"))));
    ASSERT_TRUE(OpenDatabase(&target, PathOf(QStringLiteral("2017"))));
    // An empty result counts as success.
    EXPECT_TRUE(RunCopySteps(codes, names, &source, &target).isEmpty());
    EXPECT_EQ(backuptest::TableRows(&target, QStringLiteral("Acc")), before.value(QStringLiteral("ACC")));
    EXPECT_EQ(backuptest::TableRows(&target, QStringLiteral("Bal")), before.value(QStringLiteral("BAL")));
    target.Close();
    // Operator 102 was checked before the copy steps; 101 is checked after them, so the transfer
    // must leave his login working.
    EXPECT_TRUE(LogsIn(PathOf(QStringLiteral("2017")), QStringLiteral("101"), QStringLiteral("root9")));
}

} // namespace

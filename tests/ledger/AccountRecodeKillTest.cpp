// An account whose journal holds 1,500 entries given another code, the
// program killed at each moment of the change's commit: the year file opens
// as the program opens it, sound, with the account and its entries under
// the old code or all under the new one, and journal totals that agree with
// the journal; so does a copy of the folder taken right after the kill.
#include "ledger/AccountMaintenance.h"
#include "ledger/JournalTotals.h"
#include "platform/jet/JetConnection.h"
#include "tests/common/CommitKills.h"
#include "tests/ledger/AccountFixture.h"

#include <QFileInfo>

namespace {

using namespace ledgertest;

constexpr int kEntries = 1500;

class AccountRecodeKill : public AccountYear {};

TEST_F(AccountRecodeKill, ARecodeKilledAtAnyMomentLeavesEveryEntryUnderOneCode)
{
    AddChart({"5", "5-1", "5-2", "6"});
    AddOpeningRow("5-1", 1, 300);
    db.BeginTrans();
    for (int i = 0; i < kEntries; ++i) {
        db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('2017%1%2',"
                                  "'%3',%4,'','摘要','%5',%6,%7,0,'%8','%1','101','0','0')")
                       .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                       .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                       .arg(i / 2 % 9000 + 1000)
                       .arg(i % 2 + 1)
                       .arg(i % 5 == 4 ? "6" : i % 7 == 3 ? "5-2" : "5-1")
                       .arg(i % 2 ? -1 : 1)
                       .arg(10 + i * 0.25)
                       .arg(i % 3 ? "4" : "0"));
    }
    db.CommitTrans();
    const int moved = Count(QStringLiteral("Select Count(*) From P0 Where KNO='5-1'"));
    ASSERT_GT(moved, 1000);
    ASSERT_FALSE(JournalTotalsDiffer(&db));
    app.GetLog().EndWork(QString());
    app.SetYearDatabase(nullptr);
    db.Close();
    const QString folder = QFileInfo(path).absolutePath();
    const QString made = lxtest::CopyFolder(folder, QStringLiteral("recode-made"));

    // Dialog 861 on account 5-1: its code becomes 5-3.
    const auto recode = [&] {
        CDaoDatabase session;
        ASSERT_TRUE(OpenDatabase(&session, path));
        app.SetYearDatabase(&session);
        ASSERT_TRUE(app.GetLog().BeginWork(QString()));
        AccountEntry entry;
        entry.prefix = QStringLiteral("5-");
        entry.formerCode = QStringLiteral("5-1");
        entry.formerName = QStringLiteral("科目5-1");
        entry.codeText = QStringLiteral("3");
        entry.name = QStringLiteral("科目5-3");
        entry.isNew = false;
        QString code;
        const ChartAccess access{.holders = app.ledger->Modules()};
        ASSERT_EQ(AccountMaintenance(CZwSubt::kAccounts, &session, access).SaveAccount(entry, code),
                  AccountMaintenance::SaveResult::Saved);
        EXPECT_EQ(code, QStringLiteral("5-3"));
    };
    const auto check = [&](const QString& file, bool ended) {
        CDaoDatabase opened;
        ASSERT_TRUE(OpenDatabase(&opened, file));
        EXPECT_EQ(opened.Connection()->IntegrityProblems(), QStringList());
        const auto count = [&](const char* sql) { return SelectLong(&opened, QString::fromLatin1(sql)); };
        EXPECT_EQ(count("Select Count(*) From P0 Where KNO='5-1'"), ended ? 0 : moved);
        EXPECT_EQ(count("Select Count(*) From P0 Where KNO='5-3'"), ended ? moved : 0);
        EXPECT_EQ(count("Select Count(*) From Subt Where KNO='5-1'"), ended ? 0 : 1);
        EXPECT_EQ(count("Select Count(*) From Subt Where KNO='5-3'"), ended ? 1 : 0);
        EXPECT_EQ(count("Select Count(*) From P0"), kEntries + 1);
        EXPECT_FALSE(JournalTotalsDiffer(&opened));
        lxtest::ExpectNoJournalBeside(file);
    };
    EXPECT_GE(lxtest::KillAtEachMoment(made, path, recode, check), 5);
}

} // namespace

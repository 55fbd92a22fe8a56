// A month closed, the program killed at each moment of the closing's
// commit: the year file opens as the program opens it, sound, with the
// month open or closed and journal totals that agree with the journal; so
// does a copy of the folder taken right after the kill.
#include "ledger/JournalTotals.h"
#include "ledger/MonthClosing.h"
#include "platform/jet/JetConnection.h"
#include "tests/common/CommitKills.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/shell/LogEntries.h"

#include <QFileInfo>

namespace {

using namespace ledgertest;

class MonthClosingKill : public LedgerYear {
protected:
    void TearDown() override
    {
        app.GetLogDatabase().Close();
        LedgerYear::TearDown();
    }
};

TEST_F(MonthClosingKill, AClosingKilledAtAnyMomentLeavesTheMonthOpenOrClosed)
{
    app.SetYearDatabase(nullptr);
    db.Close();
    path = MakeYear(QStringLiteral("2016"));
    ASSERT_TRUE(OpenDatabase(&db, path));
    Exec({QStringLiteral("Update SysTab Set MM=2"), QStringLiteral("INSERT INTO CerCls(CNO,NA) VALUES('1','类1')")});
    db.BeginTrans();
    for (int n = 1; n <= 60; ++n) {
        const QString number = QStringLiteral("1%1").arg(n, 3, 10, QLatin1Char('0'));
        const QString t = QStringLiteral("201603%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
        Exec({QStringLiteral("INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) VALUES('%1','03','%2','102','103',0,'0',"
                             "'4','0')")
                  .arg(t, number),
              QStringLiteral("INSERT INTO P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz,DZ) VALUES('%1','03','%2',1,"
                             "'付款','501',1,%3,0,'4','102','0','0','')")
                  .arg(t, number)
                  .arg(n * 10),
              QStringLiteral("INSERT INTO P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz,DZ) VALUES('%1','03','%2',2,"
                             "'付款','101',-1,%3,0,'4','102','0','0','')")
                  .arg(t, number)
                  .arg(n * 10)});
    }
    db.CommitTrans();
    ASSERT_FALSE(JournalTotalsDiffer(&db));
    db.Close();
    const QString folder = QFileInfo(path).absolutePath();
    const QString made = lxtest::CopyFolder(folder, QStringLiteral("closing-made"));

    // The closing as the dialog runs it, with the session's log.
    const auto close = [&] {
        CDaoDatabase session;
        ASSERT_TRUE(OpenDatabase(&session, path));
        app.SetYearDatabase(&session);
        lxtest::OpenSessionLog(app, path, 2016, QStringLiteral("102"), QStringLiteral("张三"));
        EXPECT_TRUE(CloseMonth(&session, QStringLiteral("03")).CanClose());
    };
    const auto check = [&](const QString& file, bool ended) {
        CDaoDatabase opened;
        ASSERT_TRUE(OpenDatabase(&opened, file));
        EXPECT_EQ(opened.Connection()->IntegrityProblems(), QStringList());
        EXPECT_EQ(SelectLong(&opened, QStringLiteral("Select Max(MM) From SysTab")), ended ? 3 : 2);
        EXPECT_EQ(SelectLong(&opened, QStringLiteral("Select Count(*) From P0")), 120);
        EXPECT_FALSE(JournalTotalsDiffer(&opened));
        lxtest::ExpectNoJournalBeside(file);
    };
    EXPECT_GE(lxtest::KillAtEachMoment(made, path, close, check), 5);
}

} // namespace

// A report saved into the year file, the program killed at each moment of
// the save's commit: the year file opens as the program opens it, sound,
// with the stored report or the saved one whole and journal totals that
// agree with the journal; so does a copy of the folder taken right after
// the kill.
#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "ledger/JournalTotals.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "tests/common/CommitKills.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/report/GridMaker.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

constexpr int kCols = 30;
constexpr int kRows = 60;

// A report whose every cell holds a text and a value of the edition.
CLxbbData Report(int edition)
{
    CLxbbData g = reporttest::MakeGrid(kCols, kRows);
    g.sNa = QStringLiteral("资产负债表");
    for (int i = 0; i < kCols * kRows; ++i) {
        g.arrCellText[i] = i % 3 ? QStringLiteral("项目%1-%2").arg(edition).arg(i)
                                 : QString::number(edition * 10000 + i * 1.25, 'f', 2);
    }
    return g;
}

// The cells' shown texts (a loaded cell carries its further parts after them).
QStringList ShownTexts(const CLxbbData& g)
{
    QStringList texts;
    for (const QString& text : g.arrCellText) {
        texts << text.section(QChar(1), 0, 0);
    }
    return texts;
}

// A year file of the ledger with the report tables.
class ReportSaveKill : public ledgertest::LedgerYear {};

TEST_F(ReportSaveKill, ASaveKilledAtAnyMomentLeavesTheStoredReportOrTheSavedOneWhole)
{
    // The report module's tables, which a file of the ledger alone lacks.
    if (!TableExists(&db, QStringLiteral("LXVAR"))) {
        VarSet::CreateTable(&db);
    }
    CLxbbDataDatabase::CreateTables(&db);
    db.BeginTrans();
    for (int i = 0; i < 40; ++i) {
        db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('2017%1"
                                  "05','%2',1,'','摘要','%3',%4,%5,0,'4','%1','101','0','0')")
                       .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                       .arg(1000 + i)
                       .arg(i % 2 ? QStringLiteral("101") : QStringLiteral("102"))
                       .arg(i % 2 ? 1 : -1)
                       .arg(20 + i));
    }
    db.CommitTrans();
    ASSERT_TRUE(Report(1).SaveAllToDatabase(1, QString(), false, &db));
    ASSERT_FALSE(JournalTotalsDiffer(&db));
    app.SetYearDatabase(nullptr);
    db.Close();
    const QString folder = QFileInfo(path).absolutePath();
    const QString made = lxtest::CopyFolder(folder, QStringLiteral("report-made"));
    const CLxbbData stored = Report(1);
    const CLxbbData saved = Report(2);

    // The report window's save of the report with every cell changed.
    const auto save = [&] {
        CDaoDatabase session;
        ASSERT_TRUE(OpenDatabase(&session, path));
        app.SetYearDatabase(&session);
        ASSERT_TRUE(saved.SaveToDatabase(stored, true, 1, QString(), &session));
        app.SetYearDatabase(nullptr);
    };
    const auto check = [&](const QString& file, bool ended) {
        CDaoDatabase opened;
        ASSERT_TRUE(OpenDatabase(&opened, file));
        EXPECT_EQ(opened.Connection()->IntegrityProblems(), QStringList());
        CLxbbData back;
        ASSERT_TRUE(back.LoadFromDatabase(1, QString(), false, &opened));
        EXPECT_EQ(ShownTexts(back), ShownTexts(ended ? saved : stored));
        EXPECT_FALSE(JournalTotalsDiffer(&opened));
        lxtest::ExpectNoJournalBeside(file);
    };
    EXPECT_GE(lxtest::KillAtEachMoment(made, path, save, check), 5);
}

} // namespace

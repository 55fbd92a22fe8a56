// What a killed program leaves in the temporary folder: the scratch folder
// of a report data file it was loading stays after the kill, and the next
// start of the program removes it; the scratch folder of a program still
// at work stays.
#include "app/CLxqkApp.h"
#include "platform/jet/StatementHook.h"
#include "report/CLxbbData.h"
#include "report/ReportExchange.h"
#include "shell/BackupRestore.h"
#include "shell/CLxMainFrm.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/ChildTest.h"
#include "tests/report/GridMaker.h"

#include <QDir>
#include <QFile>

#include <memory>

#include <unistd.h>

namespace {

// What the parent tells the child: the report data file and the temporary folder.
const char kFileVariable[] = "LX_TEST_REPORT_FILE";
const char kTempVariable[] = "LX_TEST_TEMP";

class ScratchLeftovers : public producttest::ProductFixture {
protected:
    ScratchLeftovers() : ProductFixture(QStringLiteral("临时单位"), true) {}

    void SetUp() override
    {
        ProductFixture::SetUp();
        m_oldTemp = qgetenv("TMPDIR");
        temp = qEnvironmentVariableIsSet(kTempVariable) ? qEnvironmentVariable(kTempVariable)
                                                        : root + QStringLiteral("/tmp");
        QDir().mkpath(temp);
        qputenv("TMPDIR", QFile::encodeName(temp));
    }
    void TearDown() override
    {
        SetStatementHook({});
        Stop();
        if (m_oldTemp.isEmpty()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", m_oldTemp);
        }
        ProductFixture::TearDown();
    }

    // The program started and logged in as the bookkeeper.
    bool Start()
    {
        app = std::make_unique<CLxqkApp>();
        frame = producttest::StartAsBookkeeper<CLxMainFrm>(*app, yearFile);
        return frame != nullptr;
    }
    void Stop()
    {
        producttest::CloseRunningProduct(app, frame);
        frame = nullptr;
    }
    // The scratch folders of report data files in the temporary folder.
    QStringList ReportScratch() const
    {
        return QDir(temp).entryList({QStringLiteral("lxbbdata-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<CLxqkApp> app;
    CLxMainFrm* frame = nullptr;
    QString temp;

private:
    QByteArray m_oldTemp;
};

// The child: the program, started on a year file of its own, opens the
// report data file and loads it; the load's first write tells the parent
// and waits there for the kill.
TEST_F(ScratchLeftovers, DISABLED_LoadsAReportFileTillKilled)
{
    ASSERT_TRUE(Start());
    ReportExchange exchange(app->GetYearDatabase(), AppBackupSession(*app));
    QString unit;
    ASSERT_TRUE(exchange.OpenFile(qEnvironmentVariable(kFileVariable), unit));
    SetStatementHook([](const QString&) {
        lxtest::TellParent("loading");
        for (;;) {
            ::pause();
        }
    });
    exchange.Load(exchange.RowsFromFile(), unit);
    ADD_FAILURE() << "the load wrote nothing";
}

TEST_F(ScratchLeftovers, AStartRemovesWhatAKilledLoadLeftAndKeepsWhatAProgramAtWorkUses)
{
    // A report data file with one report, made by the program.
    ASSERT_TRUE(Start());
    CLxbbData grid = reporttest::MakeGrid(2, 2, {QStringLiteral("收入"), QStringLiteral("120.00")});
    grid.sNa = QStringLiteral("收支表");
    grid.SaveAllToDatabase(3, QString(), false, app->GetYearDatabase());
    const QString file = root + QStringLiteral("/收支.bbdata");
    {
        ReportExchange exchange(app->GetYearDatabase(), AppBackupSession(*app));
        ASSERT_TRUE(exchange.Export({{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("收支表")}},
                                    QStringLiteral("下级"), file));
    }
    Stop();
    ASSERT_TRUE(ReportScratch().isEmpty());

    lxtest::ChildTest child(QStringLiteral("ScratchLeftovers.DISABLED_LoadsAReportFileTillKilled"),
                            {{QString::fromLatin1(kFileVariable), file}, {QString::fromLatin1(kTempVariable), temp}});
    ASSERT_TRUE(child.WaitForLine("loading")) << child.Output();
    const QStringList working = ReportScratch();
    ASSERT_EQ(working.size(), 1);

    // A start while the other program loads leaves its folder alone.
    ASSERT_TRUE(Start());
    Stop();
    EXPECT_EQ(ReportScratch(), working);

    // Killed in the middle of the load, it leaves the folder with the copy of the file.
    child.Kill();
    ASSERT_TRUE(child.Killed());
    ASSERT_EQ(ReportScratch(), working);
    EXPECT_FALSE(QDir(temp + QLatin1Char('/') + working.first()).isEmpty());

    // The next start removes it.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(ReportScratch().isEmpty()) << ReportScratch().join(QLatin1Char(' ')).toStdString();
}

} // namespace

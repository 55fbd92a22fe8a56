// The year file a running program works on holds every voucher it stored:
// an accountant's copy of the file's bytes taken while the program runs has
// the last one, and a program killed after storing it loses nothing.
#include "app/CLxqkApp.h"
#include "ledger/CZwSubt.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/COperEnv.h"
#include "tests/app/CashWithdrawal.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/ChildTest.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"
#include "vouchers/VoucherStore.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const char* const kYearVar = "LX_COPY_YEAR_FILE";
const char* const kProgramVar = "LX_COPY_PROGRAM";
const char* const kRegistryVar = "LX_COPY_REGISTRY";

// The running program: logged in, it stores voucher 0001 of January with
// two lines, says so, and works on until it is killed.
TEST(YearFileCopyChild, DISABLED_StoreAVoucherAndWorkOn)
{
    fw::App::SetProgramPath(qEnvironmentVariable(kProgramVar));
    // The file named on the command line: this process has a home of its own.
    fw::App::SetCommandLineArguments(QStringList{qEnvironmentVariable(kYearVar)});
    RegistryStore::SetFilePath(qEnvironmentVariable(kRegistryVar));
    CLxqkApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, qEnvironmentVariable(kYearVar)));
    CDaoDatabase* year = app.GetOperEnv().GetDatabase();
    ASSERT_TRUE(producttest::StoreCashWithdrawal(year));
    lxtest::TellParent("stored");
    QThread::sleep(120);
}

class YearFileCopy : public producttest::ProductFixture {
protected:
    YearFileCopy() : ProductFixture(QStringLiteral("拷贝单位"), true) {}

    // Voucher 0001 of January and its lines as the file at path holds them.
    static QString StoredVoucher(const QString& path)
    {
        CDaoDatabase db;
        if (!OpenDatabase(&db, path)) {
            return QStringLiteral("does not open");
        }
        return QStringLiteral("%1 voucher, %2 lines")
            .arg(SelectLong(&db, QStringLiteral("Select Count(*) From CerDir Where TT='01' And CER='0001'")))
            .arg(SelectLong(&db, QStringLiteral("Select Count(*) From P0 Where TT='01' And CER='0001'")));
    }
};

TEST_F(YearFileCopy, AByteCopyTakenWhileTheProgramRunsAndTheFileAfterAKillHoldTheLastVoucher)
{
    lxtest::ChildTest program(QStringLiteral("YearFileCopyChild.DISABLED_StoreAVoucherAndWorkOn"),
                              {{kYearVar, yearFile},
                               {kProgramVar, root + QStringLiteral("/bin/quorel")},
                               {kRegistryVar, root + QStringLiteral("/registry.reg")}});
    ASSERT_TRUE(program.WaitForLine("stored")) << program.Output();

    // As an accountant copies it to a stick: the file's bytes alone.
    const QString stick = root + QStringLiteral("/stick-2016.qkd");
    ASSERT_TRUE(QFile::copy(yearFile, stick));
    EXPECT_EQ(StoredVoucher(stick), QStringLiteral("1 voucher, 2 lines"));

    program.Kill();
    EXPECT_FALSE(QFileInfo::exists(yearFile + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(yearFile + QStringLiteral("-journal")));
    EXPECT_EQ(StoredVoucher(yearFile), QStringLiteral("1 voucher, 2 lines"));
}

} // namespace

// Two programs storing slips in one year file at once never store one number
// twice, and a program killed while it replaces a slip leaves the old one.
#include "platform/fw/ModalSeam.h"
#include "platform/jet/StatementHook.h"
#include "tests/common/ChildTest.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/PaymentSlipStore.h"

#include <QFile>
#include <QSet>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace treasurytest {
namespace {

// The parent passes these to its children as environment variables: the year file, the file whose
// appearance starts the storing, and the operator who makes the slips.
const char* const kFileVar = "LX_SLIP_FILE";
const char* const kGoVar = "LX_SLIP_GO";
const char* const kMakerVar = "LX_SLIP_MAKER";
// Slips stored by each child. Two children make 120 slips of three lines, so the parent expects
// numbers 00001 to 00120 and 360 rows.
constexpr int kSlipsEach = 60;

// Answers every message box with OK and counts them.
class Counter : public fw::UiResponder {
public:
    // The previous responder is remembered and put back by the destructor, so a Counter affects
    // only the scope it lives in.
    Counter() : m_previous(fw::InstallResponder(this)) {}
    ~Counter() override { fw::InstallResponder(m_previous); }
    // Returns at once, because nobody sits at the child to close a box. The texts are kept so the
    // test can check afterwards what was said.
    int MessageBox(const fw::MessageBoxRequest& request) override
    {
        texts << request.text;
        return fw::IDOK;
    }
    int RunModal(QDialog&) override { return fw::IDCANCEL; }
    bool FileDialog(fw::FileDialogRequest&) override { return false; }
    int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }
    QStringList texts;

private:
    fw::UiResponder* m_previous;
};

// The child's session on the parent's year file.
struct ChildSession {
    // Each child gets a registry file in its own temporary folder, so the year file is what the
    // two programs compete for. The edition is set before SetIdentity and CreateDataTypes. A
    // failed open is only recorded here, and the test asserts on it.
    ChildSession()
    {
        const QString folder = lxtest::MakeTempDir(QStringLiteral("slip-child"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.edition = QStringLiteral("tvd");
        app.SetIdentity();
        app.CreateDataTypes();
        opened = OpenDatabase(&db, qEnvironmentVariable(kFileVar));
        app.SetYearDatabase(&db);
        app.GetOperEnv().SetOperator(qEnvironmentVariable(kMakerVar), QString());
    }
    ~ChildSession()
    {
        // Members are destroyed in reverse order, db before app, so the application has to let go
        // of the database pointer first.
        app.SetYearDatabase(nullptr);
        RegistryStore::SetFilePath(QString());
    }
    TreasuryApp app;
    CDaoDatabase db;
    bool opened = false;
};

// Amounts run 10, 11, 12 and so on. The maker is also written into Mry, which lets the parent
// compare it with the operator that the store records in OPNO0.
QList<PaymentSlipRow> Lines(const QString& maker, int count)
{
    QList<PaymentSlipRow> lines;
    for (int i = 0; i < count; ++i) {
        PaymentSlipRow line;
        line.KNO = QStringLiteral("501");
        line.KNO4 = QStringLiteral("9101");
        line.Mry = maker;
        line.My = 10 + i;
        lines << line;
    }
    return lines;
}

// The DISABLED_ prefix keeps this out of a normal run; the parent starts it by name in a process
// of its own.
TEST(SlipConcurrencyChild, DISABLED_StoreSlips)
{
    ChildSession session;
    ASSERT_TRUE(session.opened);
    const QString maker = qEnvironmentVariable(kMakerVar);
    Counter counter;
    lxtest::TellParent("ready");
    // Polls for the start file every 5 ms, at most 12000 times, which is about a minute.
    for (int wait = 0; !QFile::exists(qEnvironmentVariable(kGoVar)) && wait < 12000; ++wait) {
        QThread::msleep(5);
    }
    int stored = 0;
    while (stored < kSlipsEach) {
        PaymentSlipRow header;
        // Taking the number and storing the slip are two steps, so both programs can hold the same
        // number. InsertSlip then refuses one of them, and the loop fetches a new number without
        // counting the attempt.
        header.DH = NextSlipNumber(0, &session.db);
        ASSERT_FALSE(header.DH.isEmpty());
        header.T = QStringLiteral("20170310");
        header.TT = QStringLiteral("03");
        if (InsertSlip(header, Lines(maker, 3), maker, &session.db)) {
            ++stored;
        }
    }
    // The only message allowed is the one for a number already in use. Any other text, such as one
    // about a lock, fails the child and through it the parent.
    for (const QString& text : counter.texts) {
        EXPECT_EQ(text, QStringLiteral("该单号已被使用！"));
    }
    std::printf("taken %d\n", int(counter.texts.size()));
}

TEST(SlipConcurrencyChild, DISABLED_DieWhileReplacing)
{
    ChildSession session;
    ASSERT_TRUE(session.opened);
    int inserts = 0;
    // Counts the statements that insert into YsMoney and kills the process at the third, while the
    // replacement by five lines is still under way. SIGKILL runs no destructors, so no cleanup
    // code of the program can help.
    SetStatementHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("Insert Into YsMoney")) && ++inserts == 3) {
            // Has to be sent before the kill, since nothing can be reported after it.
            lxtest::TellParent("inside");
            ::kill(::getpid(), SIGKILL);
        }
    });
    PaymentSlipRow header;
    header.Fs = 2;
    header.DH = QStringLiteral("00001");
    header.T = QStringLiteral("20170311");
    header.TT = QStringLiteral("03");
    // The replacement also moves the slip from Fs 0 to Fs 2, so old and new rows can be told apart
    // in the file.
    PaymentSlipRow old = header;
    old.Fs = 0;
    ReplaceSlip(header, old, Lines(QStringLiteral("new"), 5), qEnvironmentVariable(kMakerVar), &session.db);
    lxtest::TellParent("finished");
}

using SlipConcurrency = SlipYear;

TEST_F(SlipConcurrency, TwoProgramsNeverStoreOneNumberTwice)
{
    Open(QStringLiteral("tvd"));
    const QString go = root + QStringLiteral("/go");
    lxtest::ChildTest first(QStringLiteral("SlipConcurrencyChild.DISABLED_StoreSlips"),
                            {{kFileVar, path}, {kGoVar, go}, {kMakerVar, QStringLiteral("102")}});
    lxtest::ChildTest second(QStringLiteral("SlipConcurrencyChild.DISABLED_StoreSlips"),
                             {{kFileVar, path}, {kGoVar, go}, {kMakerVar, QStringLiteral("103")}});
    // Both children must have the database open before the start file appears; otherwise the first
    // could finish its slips before the second begins.
    ASSERT_TRUE(first.WaitForLine("ready")) << first.Output();
    ASSERT_TRUE(second.WaitForLine("ready")) << second.Output();
    // Creating the empty file is the whole signal; nothing is written into it.
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(first.Passed()) << first.Output();
    ASSERT_TRUE(second.Passed()) << second.Output();

    const QStringList numbers = Texts(QStringLiteral("Select Rtrim(DH) From YsMoney Group By DH"));
    QSet<QString> expected;
    for (int serial = 1; serial <= 2 * kSlipsEach; ++serial) {
        expected.insert(QString::number(serial).rightJustified(5, QLatin1Char('0')));
    }
    // Comparing whole sets also rules out gaps: a number refused to one program must have been
    // stored by the other.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()), expected);
    // Every slip whole, by one maker, its lines numbered 0 to 2.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 6 * kSlipsEach);
    // A slip whose lines came from one program and whose operator came from the other would break
    // this equality.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where Mry=OPNO0")), 6 * kSlipsEach);
    // Line numbers 0, 1 and 2 add up to 3, and equal smallest and largest OPNO0 mean one operator
    // per slip.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(DH) From YsMoney Group By DH Having Count(*)=3 And "
                                   "Min(OPNO0)=Max(OPNO0) And Sum(RN)=3")).size(),
              2 * kSlipsEach);
}

TEST_F(SlipConcurrency, AProgramKilledWhileReplacingLeavesTheOldSlip)
{
    Open(QStringLiteral("tvd"));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")), {Line(0, QStringLiteral("501"), QString(), QStringLiteral("9101"), 7),
                                                                  Line(0, QStringLiteral("501"), QString(), QStringLiteral("9101"), 8)},
                           QStringLiteral("102"), &db));
    lxtest::ChildTest child(QStringLiteral("SlipConcurrencyChild.DISABLED_DieWhileReplacing"),
                            {{kFileVar, path}, {kMakerVar, QStringLiteral("102")}});
    ASSERT_TRUE(child.WaitForLine("inside")) << child.Output();
    // The child has to have ended by the signal. An ordinary exit would mean that the replacement
    // was never interrupted.
    EXPECT_TRUE(child.Killed()) << child.Output();
    EXPECT_EQ(Stored(), QStringList({QStringLiteral("00001|0|7.00"), QStringLiteral("00001|1|8.00")}));
    // Both old lines are still under Fs 0, so the move to Fs 2 left nothing half done.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where Fs='0'")), 2);
}

} // namespace
} // namespace treasurytest

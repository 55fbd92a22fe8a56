// Two programs saving indicator documents into one year file at the same
// time: each takes the next processing number and saves its document,
// taking the next one again when the other was quicker. No number is ever
// stored twice and every document is stored whole.
#include "budget/IndicatorStore.h"
#include "fiscal/Configuration.h"
#include "tests/budget/IndicatorFixture.h"
#include "tests/common/ChildTest.h"
#include "ui/UserMessageBox.h"

#include <QFile>
#include <QSet>
#include <QThread>

namespace {

using namespace indicatortest;

// Environment variables through which the parent hands each child the year file, the start
// signal's path and the operator code.
const char* const kFileVar = "LX_BUDGET_FILE";
const char* const kGoVar = "LX_BUDGET_GO";
const char* const kMakerVar = "LX_BUDGET_MAKER";
constexpr int kDocumentsEach = 30;

// The DISABLED_ prefix keeps this out of an ordinary run; the test below starts it by name in two
// child programs.
TEST(ConcurrentIndicatorSaveChild, DISABLED_SaveDocuments)
{
    // Each child has its own folder and registry file, so the year file is what the two compete
    // for.
    const QString folder = lxtest::MakeTempDir(QStringLiteral("indicator-child"));
    RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
    ledgertest::LedgerApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, qEnvironmentVariable(kFileVar)));
    app.SetYearDatabase(&db);
    const QString maker = qEnvironmentVariable(kMakerVar);
    app.GetOperEnv().SetOperator(maker, QString());
    ledgertest::MessageLog messages;
    lxtest::TellParent("ready");
    // Polls every 5 ms, at most 12000 times, so the wait is bounded at about a minute.
    for (int wait = 0; !QFile::exists(qEnvironmentVariable(kGoVar)) && wait < 12000; ++wait) {
        QThread::msleep(5);
    }
    int stored = 0;
    // Only stored documents count. After a refusal the loop builds the document afresh with a
    // newly read number.
    while (stored < kDocumentsEach) {
        IndicatorRow header = MakeHeader(NextProcessingNumber(&db, IndicatorClass::Superior), IndicatorKind::Superior);
        header.WNZ.clear();
        header.OPNO0 = maker;
        header.TXT = QStringLiteral("正文") + maker;
        IndicatorRowArray rows{MakeRow(header, QStringLiteral("301"), QStringLiteral("91"), 10),
                               MakeRow(header, QStringLiteral("302"), QStringLiteral("91"), 20)};
        // Rows, header and text all carry the maker, which lets the parent detect a document mixed
        // from both programs.
        rows[0].Mry = maker;
        rows[1].Mry = maker;
        // As the document's save does: what the store has to say is shown.
        UserMessage told;
        const bool saved =
            header.SaveIndicatorDocument(&db, Configuration(QStringLiteral("qkd")).Policies().roles, IndicatorClass::Superior, false, QString(), rows, AskUser, &told);
        // Must precede the check below, which reads the last message shown.
        ShowUserMessage(told);
        if (saved) {
            ++stored;
        } else {
            // A taken number is the only refusal accepted; any other ends the child instead of
            // looping on. With no message logged, value() gives an empty string and the check
            // fails.
            ASSERT_EQ(messages.texts.value(messages.texts.size() - 1), QStringLiteral("该处理号已被使用！"));
        }
    }
    // db is declared after app and so destroyed first; app must let go of it before that.
    app.SetYearDatabase(nullptr);
    RegistryStore::SetFilePath(QString());
}

using ConcurrentIndicatorSave = IndicatorYear;

TEST_F(ConcurrentIndicatorSave, TwoProgramsNeverStoreTwoDocumentsUnderOneNumber)
{
    db.Close();
    const QString go = root + QStringLiteral("/go");
    lxtest::ChildTest first(QStringLiteral("ConcurrentIndicatorSaveChild.DISABLED_SaveDocuments"),
                            {{kFileVar, path}, {kGoVar, go}, {kMakerVar, QStringLiteral("102")}});
    lxtest::ChildTest second(QStringLiteral("ConcurrentIndicatorSaveChild.DISABLED_SaveDocuments"),
                             {{kFileVar, path}, {kGoVar, go}, {kMakerVar, QStringLiteral("103")}});
    ASSERT_TRUE(first.WaitForLine("ready")) << first.Output();
    ASSERT_TRUE(second.WaitForLine("ready")) << second.Output();
    // Created only when both children are ready, so they start together. The temporary QFile
    // closes at once and the empty file left behind is the signal.
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(first.Passed()) << first.Output();
    ASSERT_TRUE(second.Passed()) << second.Output();
    ASSERT_TRUE(OpenDatabase(&db, path));

    const QStringList numbers = Texts(QStringLiteral("Select Rtrim(DH) From YsZbDir"), 1);
    // The count and the set work together: 60 rows that form exactly the set 00001 to 00060 leave
    // no room for a duplicate or a gap.
    ASSERT_EQ(numbers.size(), 2 * kDocumentsEach);
    QSet<QString> expected;
    for (int serial = 1; serial <= 2 * kDocumentsEach; ++serial) {
        expected.insert(QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()), expected);
    // Every document whole: its two rows and its text, all by its own maker.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Inner Join YsZbDir On YsZb.DH=YsZbDir.DH "
                                   "Where YsZb.Mry=YsZbDir.OPNO0")),
              4 * kDocumentsEach);
    // One text per document, 2 * 30 = 60, against two rows per document, 4 * 30 = 120, above.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbFile0 Inner Join YsZbDir On YsZbFile0.DH=YsZbDir.DH "
                                   "Where YsZbFile0.TXT0='正文'+YsZbDir.OPNO0")),
              2 * kDocumentsEach);
}

} // namespace

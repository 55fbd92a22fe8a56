// What a restore killed while it copied the year file left beside it (the
// hidden, half-built copy as large as the year file) goes at the next start
// on that file; a copy another program is building at that moment stays
// until that program is gone, and the copies kept on purpose always stay.
#include "core/DatabaseAccess.h"
#include "platform/AsideName.h"
#include "platform/jet/OpenFileCopy.h"
#include "tests/common/ChildTest.h"
#include "tests/common/TestFiles.h"
#include "tests/shell/SessionTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace sessiontest;

const char kAbandonedYearVariable[] = "LX_ABANDONED_YEAR_FILE";

// In a process of its own, as another program's restore: the safety copy
// of the year file is whole beside it, still under its hidden name (the
// name it was to take was taken meanwhile), and the program waits there
// for the kill before it picks the next.
TEST(AbandonedCopyChild, DISABLED_CopiesTheYearFileTillKilled)
{
    const QString file = qEnvironmentVariable(kAbandonedYearVariable);
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, file));
    bool picked = false;
    CopyOpenDatabaseAside(&db, [&] {
        const QString name = KeptCopyName(file, KeptCopy::BeforeRestore);
        if (picked) {
            lxtest::TellParent("copying");
            for (;;) {
                ::pause();
            }
        }
        picked = true;
        EXPECT_TRUE(QFile::link(name + QStringLiteral(".gone"), name));
        return name;
    });
    ADD_FAILURE() << "the copy took a name that was taken";
}

class AbandonedCopy : public OwnInstallationTest {
protected:
    AbandonedCopy() : OwnInstallationTest(QStringLiteral("单位C-")) {}

    QStringList Copying() const
    {
        return QDir(folder).entryList({QStringLiteral(".2016.qkd.*.copying*")}, QDir::Files | QDir::Hidden);
    }
    void Start()
    {
        TestApp app;
        ASSERT_TRUE(StartWithLogin(app, file));
    }
};

TEST_F(AbandonedCopy, TheNextStartRemovesWhatAKilledCopyLeftAndKeepsWhatAProgramAtWorkBuilds)
{
    // As a restore of an earlier build left it when it was killed: the
    // whole year file under the hidden name, held by nobody.
    const QString left = folder + QStringLiteral("/.2016.qkd.1.bak.5e0c17a2.copying");
    ASSERT_TRUE(QFile::copy(file, left));
    const QStringList kept = {QStringLiteral("2016.qkd.1.bak"), QStringLiteral("2016.qkd.恢复前-20260105-101500")};
    for (const QString& name : kept) {
        ASSERT_TRUE(QFile::copy(file, folder + QLatin1Char('/') + name));
    }
    const QByteArray keptDigest = lxtest::FileDigest(file);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(Copying().isEmpty()) << Copying().join(QLatin1Char(' ')).toStdString();

    // Another program's restore copies the year file while this one starts.
    lxtest::ChildTest child(QStringLiteral("AbandonedCopyChild.DISABLED_CopiesTheYearFileTillKilled"),
                            {{QString::fromLatin1(kAbandonedYearVariable), file}});
    ASSERT_TRUE(child.WaitForLine("copying")) << child.Output();
    const QStringList atWork = Copying();
    ASSERT_EQ(atWork.size(), 1);
    EXPECT_EQ(QFileInfo(folder + QLatin1Char('/') + atWork.first()).size(), QFileInfo(file).size());
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Copying(), atWork);

    // Killed, it leaves its copy half built; the next start removes it.
    child.Kill();
    ASSERT_TRUE(child.Killed());
    EXPECT_EQ(Copying(), atWork);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Copying().isEmpty()) << Copying().join(QLatin1Char(' ')).toStdString();
    for (const QString& name : kept) {
        EXPECT_EQ(lxtest::FileDigest(folder + QLatin1Char('/') + name), keptDigest) << name.toStdString();
    }
}

} // namespace

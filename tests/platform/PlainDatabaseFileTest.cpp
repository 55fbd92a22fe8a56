/*
 * Tests the creation of an unencrypted SQLite database file, both when it succeeds and when it is
 * refused. A helper turns the creation's exception into an error number, so both tests compare
 * plain integers. One test checks the new file's header and permissions, then writes and reads
 * rows through the database classes; the other checks that refusals leave the folder untouched.
 */
#include "platform/jet/PlainDatabaseFile.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns 0 when nothing was thrown; an exception of another type passes through.
int PlainCreateError(const QString& path)
{
    try {
        CreatePlainDatabaseFile(path);
    } catch (const CDaoException& e) {
        return e.ErrorCode();
    }
    return 0;
}

QByteArray PlainFileHead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

} // namespace

TEST(PlainDatabaseFile, IsMadeItsOwnersAloneWithoutKeyAndHoldsRowsAsAnyFile)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("plaindb"));
    const QString path = dir + QStringLiteral("/scratch.db");
    // Even a creation mask that lets everyone in gives the file to its owner alone.
    const mode_t mask = ::umask(0);
    const int made = PlainCreateError(path);
    ::umask(mask);
    // Asserted only after the mask is restored, because a failed ASSERT leaves the test at once
    // and the mask belongs to the whole process.
    ASSERT_EQ(made, 0);
    // The length is given because the header's 16th byte is the zero after 15 characters; without
    // it the array would stop at 15.
    EXPECT_EQ(PlainFileHead(path), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    CDaoDatabase db;
    db.Open(path, true);
    db.Execute(QStringLiteral("Create Table T (A Long, B Text(10))"));
    db.Execute(QStringLiteral("Insert Into T (A,B) Values (1,'一')"));
    db.Execute(QStringLiteral("Insert Into T (A,B) Values (2,'二')"));
    db.Close();
    // Opened afresh, so the rows come from a new open, not the one that wrote them.
    db.Open(path);
    CDaoRowReader rows(&db, QStringLiteral("Select A,B From T Order By A"));
    QStringList read;
    while (rows.MoveNext()) {
        read << QString::number(rows.GetInt(0)) + QLatin1Char('|') + QString::fromUtf8(rows.GetUtf8(1));
    }
    EXPECT_EQ(read, (QStringList{QStringLiteral("1|一"), QStringLiteral("2|二")}));
}

TEST(PlainDatabaseFile, AnExistingFileOrAMissingFolderIsRefusedAndLeftAsItWas)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("plaindb"));
    const QString taken = dir + QStringLiteral("/taken.db");
    lxtest::WriteFile(taken, QByteArray("someone's bytes"));
    struct Case {
        QString path;
        int error;
    };
    const Case cases[] = {{taken, 3204}, {dir + QStringLiteral("/no/such/folder/x.db"), 3044}, {QString(), 3044}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlainCreateError(c.path), c.error) << c.path.toStdString();
    }
    EXPECT_EQ(lxtest::ReadFile(taken), QByteArray("someone's bytes"));
    // Hidden entries are listed too, so a leftover dot file would also fail this.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken.db")});
}

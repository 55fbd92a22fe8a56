#include "shell/SettingsStore.h"

#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"
#include "tests/common/CommitKills.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What one start of the program made of the store: whether it went on, and
// what it told the user.
struct Start {
    bool opened = false;
    QStringList told;
    QList<unsigned> icons;
};

// The start's open and read of the store, with a user who answers every message.
Start OpenStore(const QString& path)
{
    auto* ui = new lxtest::UiScript; // the process ends without it
    for (int i = 0; i < 3; ++i) {
        ui->ExpectMessage(fw::IDOK);
    }
    Start start;
    {
        const auto db = SettingsStore(path).Open([](CDaoDatabase* db) {
            ParamRec(db).GetValue(ParamCode::Switches, ParamCode::LogSwitchNumber);
        });
        start.opened = db != nullptr;
    }
    for (const auto& shown : ui->Transcript()) {
        start.told << shown.text;
        start.icons << shown.icon;
    }
    return start;
}

// The same in a program of its own, started when go is written to (at
// once without it); usersRightsOnly drops an administrator's override of
// the file's permissions.
struct Child {
    pid_t pid = -1;
    int report = -1;
};

Child StartProgram(const QString& path, bool usersRightsOnly, int go = -1)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (usersRightsOnly) {
            __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct none[2] = {};
            if (::syscall(SYS_capset, &header, none) != 0) {
                std::_Exit(4);
            }
        }
        if (go >= 0) {
            char c;
            if (::read(go, &c, 1) != 1) {
                std::_Exit(6);
            }
        }
        const Start start = OpenStore(path);
        QByteArray told = start.opened ? "1" : "0";
        for (qsizetype i = 0; i < start.told.size(); ++i) {
            told += '\x1e' + QByteArray::number(start.icons[i]) + '\x1f' + start.told[i].toUtf8();
        }
        const bool written = ::write(fds[1], told.constData(), size_t(told.size())) == told.size();
        std::_Exit(written ? 0 : 5);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

Start Finish(const Child& child)
{
    QByteArray told;
    char piece[4096];
    for (ssize_t n; (n = ::read(child.report, piece, sizeof piece)) > 0;) {
        told.append(piece, n);
    }
    ::close(child.report);
    int status = 0;
    EXPECT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the start did not report";
    Start start;
    const QList<QByteArray> parts = told.split('\x1e');
    start.opened = parts.value(0) == "1";
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype cut = parts[i].indexOf('\x1f');
        start.icons << parts[i].left(cut).toUInt();
        start.told << QString::fromUtf8(parts[i].mid(cut + 1));
    }
    return start;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = lxtest::MakeTempDir(QStringLiteral("settingsstore"));
        path = dir + QStringLiteral("/quorel.PST");
        // A store in use, with a setting.
        CDaoDatabase db;
        ASSERT_TRUE(CreateUnprotectedDatabase(&db, path));
        ParamRec::CreateTable(&db);
        ParamRec row;
        row.Set(ParamCode::Switches, ParamCode::LogSwitchNumber, QString(), QStringLiteral("0"));
        ParamRec(&db).Insert(row);
    }
    QStringList Aside() const
    {
        return QDir(dir).entryList({QStringLiteral("quorel.PST.损坏-*")}, QDir::Files | QDir::Dirs);
    }

    QString dir;
    QString path;
};

// A store the program may not read or write, or one it cannot open because
// the disk is full, is not damaged: the start says what is wrong and stops,
// and the store (with what lies beside it) stays as it was, under its name.
TEST_F(SettingsStoreTest, AStoreThatFailsForTheRightsOrAFullDiskIsLeftAsItIsAndTheUserIsToldWhy)
{
    const struct {
        const char* name;
        std::function<void()> prepare;
        bool usersRightsOnly;
        rlim_t sizeLimit;
        QString reason;
    } cases[] = {
        {"no rights to the file",
         [&] { ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions())); }, true, 0,
         QStringLiteral("权限")},
        {"a cut commit's journal to undo and no room for its copies",
         [&] {
             // A store an earlier build made with the password.
             ASSERT_TRUE(QFile::remove(path));
             {
                 CDaoDatabase made;
                 ASSERT_TRUE(CreateDatabase(&made, path));
                 ParamRec::CreateTable(&made);
             }
             const pid_t child = ::fork();
             if (child == 0) {
                 try {
                     CDaoDatabase db;
                     OpenDatabase(&db, path);
                     // A small page cache writes pages into the file before the commit.
                     db.Connection()->SetCacheSize(8);
                     db.BeginTrans();
                     for (int i = 0; i < 3000; ++i) {
                         db.Execute(QStringLiteral("Insert Into %1(CS,CSN,CSNA,CSVAL) Values(%2,%3,'名称%3','%4')")
                                        .arg(ParamRec::Table()->Name())
                                        .arg(7000 + i)
                                        .arg(i)
                                        .arg(QString(60, QLatin1Char('x'))),
                                    dbFailOnError);
                     }
                     std::_Exit(3); // the commit cut off
                 } catch (const CDaoException&) {
                 }
                 std::_Exit(2);
             }
             int status = 0;
             ASSERT_EQ(::waitpid(child, &status, 0), child);
             ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
             ASSERT_TRUE(lxtest::JournalLeftBeside(path));
             lxtest::LeaveOnlyTheEnginesJournalHeader(path);
         },
         false, 1, QStringLiteral("磁盘空间不足")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.prepare();
        const QByteArray store = lxtest::ReadFile(path);
        const bool journal = QFileInfo::exists(path + QStringLiteral("-journal"));
        const QByteArray journalBytes = journal ? lxtest::ReadFile(path + QStringLiteral("-journal")) : QByteArray();
        Start start;
        {
            std::unique_ptr<lxtest::FileSizeLimit> full;
            if (c.sizeLimit) {
                // The disk holds no more than half a copy of the store.
                full = std::make_unique<lxtest::FileSizeLimit>(rlim_t(store.size() / 2));
            }
            start = Finish(StartProgram(path, c.usersRightsOnly));
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_FALSE(start.opened);
        ASSERT_EQ(start.told.size(), 1) << start.told.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(start.told[0].contains(path)) << start.told[0].toStdString();
        EXPECT_TRUE(start.told[0].contains(c.reason)) << start.told[0].toStdString();
        EXPECT_EQ(start.icons[0], unsigned(fw::MB_ICONSTOP));
        EXPECT_TRUE(lxtest::ReadFile(path) == store) << "the store is as it was";
        if (journal) {
            EXPECT_TRUE(lxtest::ReadFile(path + QStringLiteral("-journal")) == journalBytes);
        }
        EXPECT_EQ(Aside(), QStringList());
    }
}

// Two starts at the same moment find the store damaged: it is set aside
// once, both go on with the one fresh store, and the user is told once.
TEST_F(SettingsStoreTest, TwoStartsAtADamagedStoreBothGoOnAndItIsSetAsideOnce)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        SetUp();
        {
            // Four bytes flipped in the last page.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(f.size() - 200);
            QByteArray bytes = f.read(4);
            for (char& b : bytes) {
                b = char(~b);
            }
            f.seek(f.size() - 200);
            f.write(bytes);
        }
        const QByteArray damaged = lxtest::ReadFile(path);
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        const Child first = StartProgram(path, false, go[0]);
        const Child second = StartProgram(path, false, go[0]);
        ::close(go[0]);
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        ::close(go[1]);
        const Start one = Finish(first);
        const Start two = Finish(second);
        EXPECT_TRUE(one.opened) << one.told.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(two.opened) << two.told.join(QLatin1Char('|')).toStdString();
        const QStringList told = one.told + two.told;
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("默认值"))) << told[0].toStdString();
        const QStringList aside = Aside();
        ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(lxtest::ReadFile(dir + QLatin1Char('/') + aside[0]) == damaged);
        CDaoDatabase db;
        ASSERT_TRUE(OpenUnprotectedDatabase(&db, path));
        EXPECT_EQ(db.Connection()->IntegrityProblems(), QStringList());
    }
}

} // namespace

/*
 * Finds the moments of a file's commits worth a crash, ends a process at each, and has the caller
 * check what is left. KillAtEachMoment runs the work once to learn its commits, picks points
 * within the longest, then runs it again from fresh files for each point. Both passes count the
 * engine's events with a CommitCounter behind the Jet file hook, so the work must make the same
 * commits in each run. The work runs in a forked child, or in a new process whose FollowedCommits
 * takes its orders from the environment.
 */
#include "tests/common/CommitKills.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/JetFileSystem.h"
#include "tests/common/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <numeric>
#include <sys/wait.h>
#include <unistd.h>

namespace lxtest {

namespace {

// Follows the commits of one file through the engine's writes, syncs and
// journal removals.
class CommitCounter {
public:
    // Events are matched by comparing paths, so the file is made absolute and encoded here.
    // Symbolic links are not resolved: the engine has to name the file by the same path.
    explicit CommitCounter(const QString& file) : m_file(QFile::encodeName(QFileInfo(file).absoluteFilePath())) {}

    // Called for each event; the commits seen so far in Shapes().
    // point: the moment to end the process at, if any.
    void Event(const JetFileEvent& event, const KillPoint* point)
    {
        if (event.databasePath != m_file) {
            return;
        }
        if (!m_inCommit) {
            // A commit begins with its journal's header.
            if (event.kind != JetFileEvent::Write || !event.journal) {
                return;
            }
            m_inCommit = true;
            // The count before the first sync starts at 0 and the header's own write is added
            // below, so writes[0] is at least 1. Two journal writes, a sync, two file writes, a
            // sync and the removal give {2, 2, 0}.
            m_shapes.push_back(CommitShape{{0}});
        }
        CommitShape& shape = m_shapes.back();
        const int commit = int(m_shapes.size()) - 1;
        switch (event.kind) {
        case JetFileEvent::Write:
        case JetFileEvent::Truncate:
            ++shape.writes.back();
            break;
        case JetFileEvent::Sync:
            // Each sync opens a new count, so the syncs so far are writes.size() - 1, and a point
            // with 0 writes is met at the sync itself.
            shape.writes.push_back(0);
            break;
        case JetFileEvent::Remove:
            m_inCommit = false;
            // A point with ended set is met only here, and its syncs and writes are not looked at.
            // SIGKILL can't be caught, so no destructor or rollback runs, as in a real crash.
            if (point && point->ended && point->commit == commit) {
                ::kill(::getpid(), SIGKILL);
            }
            return;
        }
        // Both counts already include this event: commit 0, syncs 1, writes 2 ends the process at
        // the second write after the first sync.
        if (point && !point->ended && point->commit == commit && point->syncs == int(shape.writes.size()) - 1 &&
            point->writes == shape.writes.back()) {
            ::kill(::getpid(), SIGKILL);
        }
    }

    const std::vector<CommitShape>& Shapes() const { return m_shapes; }

private:
    QByteArray m_file;
    bool m_inCommit = false;
    std::vector<CommitShape> m_shapes;
};

enum ChildEnd { kWorkDone = 0, kWorkFailed = 1 };

// These carry a parent's orders to a FollowedCommits in a new process: the file to follow, then
// either the point to end at or where to write the commits.
const char* const kFileVar = "LX_KILL_FILE";
const char* const kAtVar = "LX_KILL_AT";
const char* const kRecordVar = "LX_KILL_RECORD";

// The commits, a line each: the writes before the first sync and after each.
QByteArray ShapesText(const std::vector<CommitShape>& shapes)
{
    QByteArray lines;
    for (const CommitShape& shape : shapes) {
        for (int writes : shape.writes) {
            lines += QByteArray::number(writes) + ' ';
        }
        lines += '\n';
    }
    return lines;
}

// Reads back what ShapesText wrote. Each line ends in a space, trimmed before the split: otherwise
// an empty last field would read as 0, one sync too many.
std::vector<CommitShape> ShapesOf(const QByteArray& text)
{
    std::vector<CommitShape> shapes;
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        CommitShape shape;
        for (const QByteArray& number : line.trimmed().split(' ')) {
            shape.writes.push_back(number.toInt());
        }
        shapes.push_back(shape);
    }
    return shapes;
}

QString PointText(const KillPoint& point)
{
    return QStringLiteral("%1 %2 %3 %4").arg(point.commit).arg(point.syncs).arg(point.writes).arg(int(point.ended));
}

// Reads the four numbers of PointText: "2 1 3 0" is commit 2 after sync 1 and 3 writes, not ended.
// Missing fields read as 0 and false.
KillPoint PointOf(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    return KillPoint{parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt(), parts.value(3) == "1"};
}

// Runs this test binary on the disabled test, told the environment; the
// child's exit. output: what it wrote.
QProcess::ExitStatus InAProgram(const ProgramWork& program, const QMap<QString, QString>& told, int& exitCode,
                                QByteArray& output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QMap<QString, QString>* values : {&program.env, &told}) {
        for (auto it = values->begin(); it != values->end(); ++it) {
            environment.insert(it.key(), it.value());
        }
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + program.testName, QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished(30000);
    }
    output = child.readAll();
    exitCode = child.exitCode();
    return child.exitStatus();
}

// Runs the work in a child process that ends without closing anything;
// returns its wait status.
int InAChild(const std::function<void(int pipe)>& body, QByteArray* told)
{
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return -1;
    }
    // Text still buffered in stdio would be copied by the fork and could be written by both
    // processes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The parts of the running test's result so far: a failure in the
        // child adds one.
        const auto parts = [] {
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            return test ? test->result()->total_part_count() : 0;
        };
        // gtest records the child's failures in the child's copy of memory, where the parent can't
        // see them, so a change in this count is passed on as the exit code.
        const int before = parts();
        int end = kWorkDone;
        try {
            body(fds[1]);
        } catch (...) {
            // An exception must not leave the child's branch: it would unwind into the child's
            // copy of the test run.
            end = kWorkFailed;
        }
        if (parts() != before) {
            end = kWorkFailed;
        }
        // Skips static destructors and exit handlers, which belong to the parent's run.
        std::_Exit(end);
    }
    ::close(fds[1]);
    char buffer[4096];
    ssize_t n = 0;
    // Read to the end before waiting: a child that fills the pipe blocks until it is emptied, so
    // waiting first could hang both. The end is seen only because the parent's own write end was
    // closed above.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        if (told) {
            told->append(buffer, n);
        }
    }
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "the child was lost";
        return -1;
    }
    return status;
}

} // namespace

// The writes plus the syncs, which are one fewer than the entries: {2, 2, 0} gives 4 + 2 = 6.
int CommitShape::Moments() const
{
    return std::accumulate(writes.begin(), writes.end(), int(writes.size()) - 1);
}

std::string KillPoint::Name() const
{
    char text[96];
    if (ended) {
        std::snprintf(text, sizeof text, "commit %d ended", commit);
    } else {
        std::snprintf(text, sizeof text, "commit %d, after sync %d and %d writes", commit, syncs, writes);
    }
    return text;
}

// The hook is set in the child only, so the parent's stays as it was. Work that throws sends
// nothing and the list comes back empty; work that records a gtest failure still sends its
// commits. The test fails either way.
std::vector<CommitShape> RecordCommits(const QString& file, const std::function<void()>& work)
{
    QByteArray told;
    const int status = InAChild(
        [&](int pipe) {
            CommitCounter counter(file);
            SetJetFileHook([&](const JetFileEvent& event) { counter.Event(event, nullptr); });
            work();
            SetJetFileHook({});
            const QByteArray lines = ShapesText(counter.Shapes());
            for (qsizetype at = 0; at < lines.size();) {
                const ssize_t n = ::write(pipe, lines.constData() + at, size_t(lines.size() - at));
                if (n <= 0) {
                    break;
                }
                at += n;
            }
        },
        &told);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kWorkDone) << "the work failed in the child: " << status;
    return ShapesOf(told);
}

// Of commits with equally many moments the first is taken. Moments before its first sync are not
// chosen, as sync starts at 1.
std::vector<KillPoint> KillPointsOfLongest(const std::vector<CommitShape>& commits)
{
    std::vector<KillPoint> points;
    if (commits.empty()) {
        return points;
    }
    const auto longest = std::max_element(commits.begin(), commits.end(), [](const CommitShape& a, const CommitShape& b) {
        return a.Moments() < b.Moments();
    });
    const int commit = int(longest - commits.begin());
    const std::vector<int>& writes = longest->writes;
    for (int sync = 1; sync < int(writes.size()); ++sync) {
        const int after = writes[size_t(sync)];
        // 0 is the sync itself. With 5 writes after it the choice is 0, 1, 3, 5; with 2 it is 0,
        // 1, 2, as (2 + 1) / 2 repeats the 1; with none just 0. A commit {2, 2, 0} so gives four
        // points here and a fifth for its end.
        std::vector<int> chosen{0};
        for (int n : {1, (after + 1) / 2, after}) {
            if (n >= 1 && n <= after && std::find(chosen.begin(), chosen.end(), n) == chosen.end()) {
                chosen.push_back(n);
            }
        }
        for (int n : chosen) {
            points.push_back(KillPoint{commit, sync, n, false});
        }
    }
    points.push_back(KillPoint{commit, 0, 0, true});
    return points;
}

bool RunKilledAt(const QString& file, const KillPoint& point, const std::function<void()>& work)
{
    const int status = InAChild(
        [&](int) {
            CommitCounter counter(file);
            SetJetFileHook([&](const JetFileEvent& event) { counter.Event(event, &point); });
            work();
        },
        nullptr);
    // Work that ends by itself never reached the point, for instance because this run made fewer
    // commits than the recorded one.
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(killed) << point.Name() << ": the work was not killed there (status " << status << ")";
    return killed;
}

namespace {

// The loop shared by both public forms, which differ in how they record the commits and run the
// killed work. A point where the work was not killed is neither checked nor counted.
int KillAtEachMoment(const QString& made, const QString& file,
                     const std::function<std::vector<CommitShape>()>& record,
                     const std::function<bool(const KillPoint&)>& runKilledAt,
                     const std::function<void(const QString& file, bool ended)>& check)
{
    const QString work = QFileInfo(file).absolutePath();
    const QString fileName = QFileInfo(file).fileName();
    ReplaceFolderFiles(made, work);
    const std::vector<KillPoint> points = KillPointsOfLongest(record());
    int tried = 0;
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.Name());
        ReplaceFolderFiles(made, work);
        if (!runKilledAt(point)) {
            continue;
        }
        ++tried;
        // Copied before check opens the file: opening may roll the journal back and remove it, and
        // the copy would no longer show what the kill left.
        const QString copy = CopyFolder(work, QStringLiteral("killed-copy"));
        const auto checkOne = [&](const QString& opened) {
            try {
                check(opened, point.ended);
            } catch (const CDaoException& e) {
                ADD_FAILURE() << "the engine: " << e.GetErrorMessage().toStdString();
            }
        };
        {
            SCOPED_TRACE("the file left by the killed program");
            checkOne(file);
        }
        SCOPED_TRACE("a copy of its folder taken right after the kill");
        checkOne(copy + QLatin1Char('/') + fileName);
    }
    ::testing::Test::RecordProperty("kill_moments", tried);
    return tried;
}

} // namespace

int KillAtEachMoment(const QString& made, const QString& file, const std::function<void()>& run,
                     const std::function<void(const QString& file, bool ended)>& check)
{
    return KillAtEachMoment(
        made, file, [&] { return RecordCommits(file, run); },
        [&](const KillPoint& point) { return RunKilledAt(file, point, run); }, check);
}

int KillAtEachMoment(const QString& made, const QString& file, const ProgramWork& program,
                     const std::function<void(const QString& file, bool ended)>& check)
{
    // Kept beside the folder, not in it, where ReplaceFolderFiles would delete it and CopyFolder
    // would copy it.
    const QString record = QFileInfo(file).absolutePath() + QStringLiteral("-commits");
    const auto recordCommits = [&] {
        // An earlier run's record would otherwise be read as this one's if the child wrote none.
        QFile::remove(record);
        int exitCode = 0;
        QByteArray output;
        const QProcess::ExitStatus end =
            InAProgram(program, {{QString::fromLatin1(kFileVar), file}, {QString::fromLatin1(kRecordVar), record}},
                       exitCode, output);
        EXPECT_TRUE(end == QProcess::NormalExit && exitCode == 0) << "the work failed:\n" << output.toStdString();
        QFile told(record);
        return told.open(QIODevice::ReadOnly) ? ShapesOf(told.readAll()) : std::vector<CommitShape>();
    };
    // No record path is passed, as a killed process never reaches the destructor that writes it.
    // QProcess reports death by a signal as CrashExit.
    const auto runKilledAt = [&](const KillPoint& point) {
        int exitCode = 0;
        QByteArray output;
        const QProcess::ExitStatus end =
            InAProgram(program, {{QString::fromLatin1(kFileVar), file}, {QString::fromLatin1(kAtVar), PointText(point)}},
                       exitCode, output);
        EXPECT_EQ(end, QProcess::CrashExit) << point.Name() << ": the work was not killed there:\n"
                                            << output.toStdString();
        return end == QProcess::CrashExit;
    };
    return KillAtEachMoment(made, file, recordCommits, runKilledAt, check);
}

struct FollowedCommits::State {
    explicit State(const QString& file) : counter(file) {}
    CommitCounter counter;
    KillPoint point;
    bool killing = false;
    QString record;
};

FollowedCommits::FollowedCommits()
    : m_state(std::make_unique<State>(qEnvironmentVariable(kFileVar)))
{
    // An unset variable still parses to a usable point, 0 0 0, so this flag is what tells killing
    // from mere counting.
    m_state->killing = qEnvironmentVariableIsSet(kAtVar);
    m_state->point = PointOf(qEnvironmentVariable(kAtVar));
    m_state->record = qEnvironmentVariable(kRecordVar);
    State* state = m_state.get();
    SetJetFileHook([state](const JetFileEvent& event) {
        state->counter.Event(event, state->killing ? &state->point : nullptr);
    });
}

FollowedCommits::~FollowedCommits()
{
    // The hook holds a pointer into m_state, so it has to go before the state does.
    SetJetFileHook({});
    if (!m_state->record.isEmpty()) {
        QFile record(m_state->record);
        if (record.open(QIODevice::WriteOnly)) {
            record.write(ShapesText(m_state->counter.Shapes()));
        }
    }
}

QString FollowedCommits::File() const
{
    return qEnvironmentVariable(kFileVar);
}

// False for a missing journal, one shorter than 8 bytes and one whose header starts with zeros,
// since none of them passes the comparison.
bool JournalLeftBeside(const QString& file)
{
    static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    QFile journal(file + QStringLiteral("-journal"));
    return journal.open(QIODevice::ReadOnly) && journal.read(8) == magic;
}

void ExpectNoJournalBeside(const QString& file)
{
    EXPECT_FALSE(JournalLeftBeside(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal-foreign"))) << file.toStdString();
}

void LeaveOnlyTheEnginesJournalHeader(const QString& file)
{
    QFile journal(file + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::ReadWrite));
    const QByteArray head = journal.read(512);
    ASSERT_GE(head.size(), 28);
    const int sector = qFromBigEndian<quint32>(head.constData() + 20);
    ASSERT_GE(sector, 512);
    // Reading moved the position, hence the seek. With a 4096-byte sector, 4068 zeros fill bytes
    // 28 to 4095, and what follows the sector stays as it was.
    journal.seek(28);
    journal.write(QByteArray(sector - 28, '\0'));
    journal.close();
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    QByteArray stamp;
    ASSERT_FALSE(ReadJournalStamp(journal.read(sector), stamp));
}

// The two must be different folders, as the target is emptied before the source is read. Only
// files are removed and copied, hidden ones too; subfolders are left alone.
void ReplaceFolderFiles(const QString& from, const QString& to)
{
    QDir target(to);
    for (const QString& name : target.entryList(QDir::Files | QDir::Hidden)) {
        target.remove(name);
    }
    QDir().mkpath(to);
    if (from.isEmpty()) {
        // An empty name must not reach QDir, which would take it as the current directory.
        return;
    }
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        EXPECT_TRUE(QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) << name.toStdString();
    }
}

QString CopyFolder(const QString& folder, const QString& name)
{
    const QString copy = MakeTempDir(name);
    ReplaceFolderFiles(folder, copy);
    return copy;
}

} // namespace lxtest

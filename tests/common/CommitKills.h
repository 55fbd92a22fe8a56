#pragma once
// A program killed in the middle of a commit of a year file, at each of its
// moments that matter: after every sync of the file or its journal, after
// the first write that follows it, after one in the middle and after the
// last. The work runs in a child process that the test kills at the moment
// chosen by counting the file's writes and syncs as the storage engine does
// them; the test then opens what is left with the program. The child is a
// fork of the test, or for work that paints windows (a fork has none of the
// threads the painting waits for) this test binary started anew on one of
// its disabled tests, as ChildTest does.
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lxtest {

// One commit of the file: how many writes of the file or its journal came
// before its first sync (writes[0]) and after each sync (writes[n]).
struct CommitShape {
    std::vector<int> writes;
    int Moments() const;
};

// A moment within one commit of the file: after the given number of syncs
// and then of writes; or, ended, once its journal is gone (committed).
struct KillPoint {
    int commit = 0;   // counted from 0 among the file's commits the work makes
    int syncs = 0;
    int writes = 0;
    bool ended = false;
    std::string Name() const;
};

// Runs the work in a child process and returns the commits it made to the
// file, in order. A failure of the child fails the running test.
std::vector<CommitShape> RecordCommits(const QString& file, const std::function<void()>& work);

// The moments of the longest of the commits: after each sync, after the
// first, a middle and the last write that follows it, and after its end.
std::vector<KillPoint> KillPointsOfLongest(const std::vector<CommitShape>& commits);

// Runs the work in a child process that is killed at the point. True when it
// was killed there; false (with a failure of the running test) when the
// work ended before or failed.
bool RunKilledAt(const QString& file, const KillPoint& point, const std::function<void()>& work);

// The whole test of one operation: its work is run on the year file, with
// the files of the file's folder made afresh from the folder made before
// each run; the work is killed at each moment of its longest commit, and
// check is handed the year file left and then the one in a copy of the
// folder taken right after the kill, with whether the commit had ended.
// Returns how many moments were tried (none when the work failed).
int KillAtEachMoment(const QString& made, const QString& file, const std::function<void()>& run,
                     const std::function<void(const QString& file, bool ended)>& check);

// Work run in this test binary started anew: the disabled test
// ("Suite.DISABLED_Name") runs it with a FollowedCommits alive, told the
// environment given.
struct ProgramWork {
    QString testName;
    QMap<QString, QString> env;
};
int KillAtEachMoment(const QString& made, const QString& file, const ProgramWork& program,
                     const std::function<void(const QString& file, bool ended)>& check);

// In the disabled test of a ProgramWork: while it lives, the commits of the
// file the parent named are followed as the parent asked (the process ends
// at the moment asked for, or the commits are recorded for the parent).
class FollowedCommits {
public:
    FollowedCommits();
    ~FollowedCommits();
    FollowedCommits(const FollowedCommits&) = delete;
    FollowedCommits& operator=(const FollowedCommits&) = delete;
    // The year file the parent named.
    QString File() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Whether a journal the storage engine would still read into the file lies
// beside it (one cut off before its header was complete is not read).
bool JournalLeftBeside(const QString& file);
// Fails the running test when such a journal, or one set aside as
// another file's, lies beside the file.
void ExpectNoJournalBeside(const QString& file);

// Makes the journal beside the file one as the storage engine alone writes
// it (an earlier build of the program, another tool): its first header holds
// the engine's fields and then zeros up to the end of its sector, without
// the program's stamp.
void LeaveOnlyTheEnginesJournalHeader(const QString& file);

// Copies the files of the folder (the year file with whatever the killed
// program left beside it) into a new folder, as a user copies the folder
// right after a crash; returns the new folder.
QString CopyFolder(const QString& folder, const QString& name);

// Copies every file of one folder into another that is emptied first (and
// only emptied when from is empty).
void ReplaceFolderFiles(const QString& from, const QString& to);

} // namespace lxtest

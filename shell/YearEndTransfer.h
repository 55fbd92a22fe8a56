#pragma once
// The year-end transfer: the table groups the modules offer are carried
// from an earlier year file into a later one by the modules' own copy
// steps. The new-year-file dialog runs the same steps.
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;

// TRUE when no table of the blank-separated list holds a row; a table the
// file does not have holds none.
bool IsGroupEmpty(CDaoDatabase* db, const QString& tables);

// A group whose copy step failed; its tables in the target are as they were.
struct CopyStepFailure {
    int code = 0;
    QString name;
    QString reason;   // the engine's text; "" when the module refused on its own
};

// The groups whose copy steps were kept, and what those steps noted for the
// end of the work (what a group holds, or leaves out, of the source); and
// the groups the operator chose not to carry when their steps asked, with
// what those steps noted of it.
struct CopyStepsDone {
    QStringList names;
    QStringList notes;
    QStringList declined;
    QStringList declinedNotes;
};

// For every group code in order, the copy step of the descriptor of module
// code / 1000 with kind (code / 100) % 10 and item code % 100, each in a
// transaction of its own on the target: a step that fails or throws is
// rolled back and the next one runs. Names are those of the codes, in step.
// The steps ask and tell the operator through the talk, while they run;
// without an asker a step that would leave something out is refused. A
// step that stops when the operator answers no to its question is rolled
// back as well, and is no failure: it was declined. done, when given, gets
// the names of the groups kept and their steps' notes, and those of the
// groups declined.
QList<CopyStepFailure> RunCopySteps(const QList<int>& codes, const QStringList& names, CDaoDatabase* source,
                                    CDaoDatabase* target, const UserTalk& talk = {}, CopyStepsDone* done = nullptr);

// "结转完毕！" when nothing failed and nothing was declined; otherwise the
// groups that failed, each with its reason, and what the declined groups'
// steps noted (a step that noted nothing: "按您的选择未结转：" and its
// name). Then made when given (the new file the groups were carried into),
// the groups carried ("已结转：…") and their notes, one a line.
QString CopyStepsMessage(const QList<CopyStepFailure>& failures, const CopyStepsDone& done = {},
                         const QString& made = {});
// The icon of that message: an error when a group failed, information when
// the operator declined one, else the one given.
unsigned CopyStepsIcon(const QList<CopyStepFailure>& failures, const CopyStepsDone& done, unsigned carried);

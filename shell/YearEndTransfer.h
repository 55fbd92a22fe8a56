#pragma once
// The year-end transfer: the table groups the modules offer are carried
// from an earlier year file into a later one by the modules' own copy
// steps. The new-year-file dialog runs the same steps.
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CDaoDatabase;

// The nearest earlier year file of the folder within ten years
// ("<folder>/<year>.<extension>" for year - 1 ... year - 10) that exists and
// that the check accepts; "" when there is none.
QString FindPreviousYearFile(const QString& folder, int year, const QString& extension,
                             const std::function<bool(const QString& path)>& accept);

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
// end of the work (what a group holds, or leaves out, of the source).
struct CopyStepsDone {
    QStringList names;
    QStringList notes;
};

// For every group code in order, the copy step of the descriptor of module
// code / 1000 with kind (code / 100) % 10 and item code % 100, each in a
// transaction of its own on the target: a step that fails or throws is
// rolled back and the next one runs. Names are those of the codes, in step.
// The steps ask and tell the operator through the talk, while they run;
// without an asker a step that would leave something out is refused. done,
// when given, gets the names of the groups kept and their steps' notes.
QList<CopyStepFailure> RunCopySteps(const QList<int>& codes, const QStringList& names, CDaoDatabase* source,
                                    CDaoDatabase* target, const UserTalk& talk = {}, CopyStepsDone* done = nullptr);

// "结转完毕！" when nothing failed; otherwise the groups that were not
// carried, each with its reason. Then the groups carried ("已结转：…") and
// their notes, one a line.
QString CopyStepsMessage(const QList<CopyStepFailure>& failures, const CopyStepsDone& done = {});

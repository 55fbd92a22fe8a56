/*
 * Runs the modules' copy steps from one year file to another and words the outcome for the
 * operator. RunCopySteps gives each step its own transaction on the target and sorts it into kept,
 * declined or failed. CopyStepsMessage and CopyStepsIcon then turn those results into one text and
 * its icon, with failures ranking above declined steps. IsGroupEmpty is a separate test of whether
 * a group's tables hold any rows.
 */
#include "shell/YearEndTransfer.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/SqlQuote.h"
#include "shell/CLxDataType.h"
#include "shell/ModuleList.h"

bool IsGroupEmpty(CDaoDatabase* db, const QString& tables)
{
    // Empty parts are skipped, so repeated blanks do no harm; a list without names counts as empty
    // and gives true.
    const QStringList names = tables.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        // The table is looked up first, because counting rows in a table the file lacks would be
        // an engine error.
        if (!TableExists(db, name)) {
            continue;
        }
        if (SelectLong(db, QStringLiteral("Select Count(*) From ") + SqlName(name)) > 0) {
            return false;
        }
    }
    return true;
}

QList<CopyStepFailure> RunCopySteps(const QList<int>& codes, const QStringList& names, CDaoDatabase* source,
                                    CDaoDatabase* target, const UserTalk& talk, CopyStepsDone* done)
{
    QList<CopyStepFailure> failures;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        // Code 12345 means module 12, kind 3, item 45. A code whose module has no descriptor is
        // passed over and appears neither among the failures nor in done.
        CLxDataType* dt = FindDataType(code / 1000);
        if (!dt) {
            continue;
        }
        CopyStepFailure failure;
        failure.code = code;
        // QList::value gives an empty name instead of failing when there are fewer names than
        // codes.
        failure.name = names.value(i);
        // A step's notes hold only if the step is kept, or if the operator
        // declined it.
        QStringList notes;
        UserTalk stepTalk = talk;
        stepTalk.note = [&notes](const UserMessage& note) { notes << note.text; };
        bool declined = false;
        // Without an asker the step's ask stays empty, so the step can tell that nobody can be
        // asked.
        if (talk.ask) {
            stepTalk.ask = [&talk, &declined](const UserMessage& question) {
                // Each question overwrites the flag, so it holds the latest answer.
                declined = !talk.ask(question);
                return !declined;
            };
        }
        bool copied = false;
        DbTransaction transaction(target);
        // Read once the step's own transaction is set up, so that one is not counted as left open.
        // If the level is 1 here and the step stops at 3, the loop below rolls back twice and
        // transaction.Rollback() undoes the last.
        const int level = target->m_pWorkspace->GetTransactionLevel();
        try {
            // A false return and a caught exception both leave copied false and lead to the same
            // rollback; only the exception fills in a reason.
            copied = dt->CopyDataStep((code / 100) % 10, code % 100, source, target, nullptr, stepTalk);
        } catch (const CDaoException& e) {
            failure.reason = e.GetErrorMessage();
        } catch (const std::exception& e) {
            failure.reason = QString::fromLocal8Bit(e.what());
        }
        if (copied) {
            transaction.Commit();
            if (done) {
                done->names << failure.name;
                done->notes << notes;
            }
        } else {
            // Down to where the step began, whatever it left open.
            while (target->m_pWorkspace->GetTransactionLevel() > level) {
                target->Rollback();
            }
            transaction.Rollback();
            // A no from the operator counts as declined only if no error text came with it; a step
            // that was refused and then threw is listed as a failure.
            if (declined && failure.reason.isEmpty()) {
                if (done) {
                    done->declined << failure.name;
                    done->declinedNotes << (notes.isEmpty()
                                                ? QStringList{QStringLiteral("按您的选择未结转：") + failure.name}
                                                : notes);
                }
            } else {
                failures.append(failure);
            }
        }
    }
    return failures;
}

QString CopyStepsMessage(const QList<CopyStepFailure>& failures, const CopyStepsDone& done, const QString& made)
{
    QStringList lines;
    if (!failures.isEmpty()) {
        lines << QStringLiteral("下列项目未能结转，其数据保持原样：");
        for (const CopyStepFailure& f : failures) {
            lines << QStringLiteral("    ") + f.name + (f.reason.isEmpty() ? QString() : QStringLiteral("：") + f.reason);
        }
    } else if (done.declined.isEmpty()) {
        lines << QStringLiteral("结转完毕！");
    }
    lines << done.declinedNotes;
    if (!made.isEmpty()) {
        lines << made;
    }
    if (!done.names.isEmpty()) {
        lines << QStringLiteral("已结转：") + done.names.join(QStringLiteral("、"));
    }
    lines << done.notes;
    return lines.join(QLatin1Char('\n'));
}

unsigned CopyStepsIcon(const QList<CopyStepFailure>& failures, const CopyStepsDone& done, unsigned carried)
{
    // The order of the tests is the ranking: one failure gives the error icon even if other steps
    // were declined, and the caller's icon is used when neither occurred.
    return !failures.isEmpty() ? unsigned(fw::MB_ICONERROR)
           : !done.declined.isEmpty() ? unsigned(fw::MB_ICONINFORMATION)
                                      : carried;
}

#include "shell/YearEndTransfer.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/SqlQuote.h"
#include "shell/CLxDataType.h"
#include "shell/ModuleList.h"
#include "shell/YearFiles.h"

#include <QFileInfo>

QString FindPreviousYearFile(const QString& folder, int year, const QString& extension,
                             const std::function<bool(const QString& path)>& accept)
{
    for (int candidate = year - 1; candidate >= year - 10; --candidate) {
        const QString path = YearFilePath(folder, QString::number(candidate), extension);
        if (QFileInfo(path).isFile() && accept && accept(path)) {
            return path;
        }
    }
    return QString();
}

bool IsGroupEmpty(CDaoDatabase* db, const QString& tables)
{
    const QStringList names = tables.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& name : names) {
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
        CLxDataType* dt = FindDataType(code / 1000);
        if (!dt) {
            continue;
        }
        CopyStepFailure failure;
        failure.code = code;
        failure.name = names.value(i);
        // A step's notes hold only if the step is kept.
        QStringList notes;
        UserTalk stepTalk = talk;
        stepTalk.note = [&notes](const UserMessage& note) { notes << note.text; };
        bool copied = false;
        DbTransaction transaction(target);
        const int level = target->m_pWorkspace->GetTransactionLevel();
        try {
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
            failures.append(failure);
        }
    }
    return failures;
}

QString CopyStepsMessage(const QList<CopyStepFailure>& failures, const CopyStepsDone& done)
{
    QString text;
    if (failures.isEmpty()) {
        text = QStringLiteral("结转完毕！");
    } else {
        text = QStringLiteral("下列项目未能结转，其数据保持原样：");
        for (const CopyStepFailure& f : failures) {
            text += QStringLiteral("\n    ") + f.name;
            if (!f.reason.isEmpty()) {
                text += QStringLiteral("：") + f.reason;
            }
        }
    }
    if (!done.names.isEmpty()) {
        text += QStringLiteral("\n已结转：") + done.names.join(QStringLiteral("、"));
    }
    for (const QString& note : done.notes) {
        text += QLatin1Char('\n') + note;
    }
    return text;
}

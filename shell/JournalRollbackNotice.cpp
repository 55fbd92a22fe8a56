/*
 * Turns the report of a journal rollback into a warning box, whichever thread reports it. The
 * wording is built first, then shown at once or posted to the application's thread.
 */
#include "shell/JournalRollbackNotice.h"

#include "platform/fw/ModalSeam.h"

#include <QCoreApplication>
#include <QThread>

QString JournalRollbackNotice::Text(const JournalRollback& rollback)
{
    const QString kept = QStringLiteral("“%1”和“%2”").arg(rollback.keptFile, rollback.keptJournal);
    if (rollback.putBack) {
        return QStringLiteral("数据文件“%1”旁留有上次未写完的修改的日志，但按日志撤销后的文件未通过完整性检查：文件已恢复为原样，"
                              "没有使用这份日志。\n原来的文件和日志已另存为%2。")
            .arg(rollback.file, kept);
    }
    // One arg call with several arguments fills the markers in a single pass, so a "%1" inside a
    // file name stays as it is.
    return QStringLiteral("数据文件“%1”旁留有上次未写完的修改的日志，已按日志撤销了这次修改。\n撤销前的文件和日志已另存为%2。"
                          "\n移走日志“%4”后，“%3”就是撤销前的数据文件：如果数据文件是手工放回的副本，可以用它与撤销后的文件核对。")
        .arg(rollback.file, kept, rollback.keptFile, rollback.keptJournal);
}

void JournalRollbackNotice::OnJournalRollback(const JournalRollback& rollback)
{
    const QString text = Text(rollback);
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is nothing to post to, so the box is shown directly.
    if (!app || QThread::currentThread() == app->thread()) {
        fw::AfxMessageBox(text, fw::MB_ICONWARNING);
        return;
    }
    // A file opened on another thread: told on the program's own.
    QMetaObject::invokeMethod(app, [text] { fw::AfxMessageBox(text, fw::MB_ICONWARNING); }, Qt::QueuedConnection);
}

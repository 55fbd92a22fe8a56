#include "shell/DataFileCompaction.h"

#include "core/DatabaseAccess.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/ProcessExit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "shell/DataFileRebuild.h"
#include "ui/WaitPopup.h"

#include <QString>

#include <functional>
#include <memory>

namespace {

void Compact(bool logFile, CDaoDatabase* db, const QString& path, const std::function<void(CDaoDatabase*)>& createSchema)
{
    const int code = logFile ? 9 : 8;
    // The file at the path is rebuilt and replaced: only while it is still
    // the one the session opened; the session stays as it is otherwise.
    UserMessage why;
    if (!IsLoggedFileInPlace(db, path, &why)) {
        fw::AfxMessageBox(why.text, why.style);
        return;
    }
    // A copy that takes the file's place does so by one rename, which no
    // transaction takes in: it carries the compaction's entry itself, the
    // log's copy among its entries, the year file's among those it owes its
    // log, so that the compacted file never stands without it.
    const auto keepEntry = [&](CDaoDatabase* copy) {
        WriteLog(code, QString(), {logFile ? LogCarrier::LogFile : LogCarrier::YearFile, copy});
    };
    auto popup = std::make_unique<WaitPopup>();
    const DataFileRebuild r = RebuildDataFile(db, createSchema, keepEntry);
    popup.reset();
    if (r.otherFile) {
        // Closed without anything rebuilt: only a new login opens a file again.
        fw::AfxMessageBox(NotTheLoggedFileText(r.path), fw::MB_ICONWARNING);
        return;
    }
    if (!r.reopened) {
        fw::AfxMessageBox((logFile ? QStringLiteral("打开当前日志文件 “") : QStringLiteral("打开当前年度文件 “")) + r.path
                          + QStringLiteral("” 失败！"));
        fw::ExitProcessNow(1);
    }
    if (!r.success) {
        fw::AfxMessageBox(r.message);
        return;
    }
    if (!r.replaced) {
        WriteLog(code, QString());   // the file stayed as it was
    } else if (!logFile) {
        try {
            CLxLog::WriteOwedEntries(db);
        } catch (const CDaoException&) {
            // Kept in the year file for the next settlement.
        }
    }
    fw::AfxMessageBox(CompactionReport(logFile, r.path, r.sizeBefore, r.sizeAfter));
}

} // namespace

QString CompactionReport(bool logFile, const QString& path, qint64 sizeBefore, qint64 sizeAfter)
{
    if (sizeBefore <= sizeAfter) {
        sizeAfter = sizeBefore;
    }
    return (logFile ? QStringLiteral("当前日志文件：“") : QStringLiteral("当前年度文件：“")) + path + QStringLiteral("”\n")
           + QStringLiteral("\t整理前：%1个字节\n\t整理后：%2个字节\n\t压缩了：%3个字节")
                 .arg(sizeBefore)
                 .arg(sizeAfter)
                 .arg(sizeBefore - sizeAfter);
}

void CompactYearFile()
{
    CLxApp* app = GetApp();
    if (!app) {
        return;
    }
    COperEnv& session = app->GetOperEnv();
    CDaoDatabase* db = app->GetYearDatabase();
    Compact(false, db ? db : session.GetDatabase(), session.GetFilePath(),
            [app](CDaoDatabase* copy) { app->CreateSystemTables(copy); });
}

void CompactLogFile()
{
    CLxApp* app = GetApp();
    if (!app || !app->IsLogOn() || !app->GetLogDatabase().IsOpen()) {
        fw::AfxMessageBox(QStringLiteral("日志开关未打开！"), fw::MB_ICONERROR);
        return;
    }
    CDaoDatabase& log = app->GetLogDatabase();
    Compact(true, &log, log.GetName(), CLxLog::CreateLogTables);
}

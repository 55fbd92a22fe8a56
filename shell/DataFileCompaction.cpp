#include "shell/DataFileCompaction.h"

#include "platform/fw/ModalSeam.h"
#include "platform/fw/ProcessExit.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/DataFileRebuild.h"
#include "ui/WaitPopup.h"

#include <QString>

#include <functional>
#include <memory>

namespace {

void Compact(bool logFile, CDaoDatabase* db, const std::function<void(CDaoDatabase*)>& createSchema)
{
    auto popup = std::make_unique<WaitPopup>();
    const DataFileRebuild r = RebuildDataFile(db, createSchema);
    popup.reset();
    if (!r.reopened) {
        fw::AfxMessageBox((logFile ? QStringLiteral("打开当前日志文件 “") : QStringLiteral("打开当前年度文件 “")) + r.path
                          + QStringLiteral("” 失败！"));
        fw::ExitProcessNow(1);
    }
    if (!r.success) {
        fw::AfxMessageBox(r.message);
        return;
    }
    CLxLog(logFile ? 9 : 8, QString());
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
    CDaoDatabase* db = app ? app->GetYearDatabase() : nullptr;
    if (!db || !db->IsOpen()) {
        return;
    }
    Compact(false, db, [app](CDaoDatabase* copy) { app->CreateSystemTables(copy); });
}

void CompactLogFile()
{
    CLxApp* app = GetApp();
    if (!app || !app->IsLogOn() || !app->GetLogDatabase().IsOpen()) {
        fw::AfxMessageBox(QStringLiteral("日志开关未打开！"), fw::MB_ICONERROR);
        return;
    }
    Compact(true, &app->GetLogDatabase(), CLxLog::CreateLogTables);
}

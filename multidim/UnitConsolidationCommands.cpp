/*
 * Runs the consolidation commands over the chosen units and turns their findings into messages.
 * The data work is done by the functions called; the questions, the wait popup and the closing
 * report are handled here. Backup and restore open one unit file after another, and a unit that
 * fails is listed while the rest go on.
 */
#include "multidim/UnitConsolidationCommands.h"

#include "core/Condition.h"
#include "core/SortOrder.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimItemModule.h"
#include "fiscal/PmRow.h"
#include "fiscal/UnitAccountSet.h"
#include "fiscal/UnitConsolidation.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

bool ImportSelectedUnits(UnitConsolidationHooks& hooks, const DimLevels& levels, const QStringList& codes,
                         CDaoDatabase* summaryDb)
{
    WaitPopup wait;
    QStringList failures;
    // Passed down so that questions and findings reach the operator while the import is still
    // running.
    const UserTalk talk{AskUser, [](const UserMessage& message) { ShowUserMessage(message); }};
    for (const QString& code : codes) {
        failures << PmRow().ImportUnitsUnder(hooks, levels, code, summaryDb, talk);
    }
    // Hidden first, so that the popup does not stand beside the closing message.
    wait.Hide();
    if (failures.isEmpty()) {
        ShowUserMessage({QStringLiteral("数据汇入完毕！"), fw::MB_ICONINFORMATION});
        return true;
    }
    ShowUserMessage({QStringLiteral("下列单位的数据未能汇入：\n    ") + failures.join(QStringLiteral("\n    ")),
                     fw::MB_ICONWARNING});
    return false;
}

bool DeleteSelectedUnitData(UnitDataRemoval& hooks, const QStringList& codes, const QString& month, CDaoDatabase* summaryDb)
{
    const QString period = month.isEmpty() ? QStringLiteral("全年") : month + QStringLiteral("月");
    // Asked before anything is deleted; month "03" is shown as "03月", an empty month as "全年".
    if (!AskUser({QStringLiteral("真的要删除被选择单位%1的报入数据吗？").arg(period), fw::MB_YESNO | fw::MB_ICONQUESTION})) {
        return false;
    }
    DeleteUnitImports(hooks, codes, month, summaryDb);
    ShowUserMessage({QStringLiteral("数据删除完毕！"), fw::MB_ICONINFORMATION});
    return true;
}

QString BackupOrRestoreUnits(DimItemModule& module, const DimLevels& levels, const UnitBackupAuthor& author,
                             const QStringList& codes, const QString& folder, bool restore, CDaoDatabase* summaryDb)
{
    QString chosen = folder;
    // "/bak/" becomes "/bak" before it is remembered and used; the length test keeps the root "/"
    // whole.
    if (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) {
        chosen.chop(1);
    }
    RememberBatchFolder(chosen, summaryDb);
    WaitPopup wait;
    CCkKmArray units;
    for (const QString& code : codes) {
        UserMessage unread;
        CCkKm::LoadLeaves(levels, QStringLiteral("9") + code, units, summaryDb, &unread);
        ShowUserMessage(unread);
    }
    // Every unit's file of the summary: a restore tells a unit's backups from
    // those of the others by them.
    QStringList unitFiles;
    {
        CCkKmArray all;
        UserMessage unread;
        // Takes all of group 9, not just the chosen units, because a backup in the folder may
        // belong to a unit that was not chosen.
        CCkKm(levels, QStringLiteral("9")).LoadArray(summaryDb, all, CCkKm::kExact,
                                                    Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("9")),
                                                    SortOrder(), &unread);
        for (const CCkKm& item : all) {
            unitFiles << UnitYearFilePath(item, summaryDb);
        }
    }
    QStringList done;
    QStringList failed;
    for (const CCkKm& unit : units) {
        bool ok = false;
        UserMessage why;
        // The try stands inside the loop, so an engine error puts only this unit on the failed
        // list.
        try {
            CDaoDatabase unitDb;
            // mid(1) drops the group digit: "901" becomes "01".
            UnitBackupTarget target{unit.KNO.mid(1), &unitDb, {}};
            const QString own = UnitYearFilePath(unit, summaryDb);
            for (const QString& file : unitFiles) {
                // The unit's own file must stay out, or its backups would be taken for another
                // unit's; an empty path names no file.
                if (!file.isEmpty() && file != own) {
                    target.otherUnitFiles << file;
                }
            }
            // Neither the backup nor the restore starts unless the unit's file has opened.
            ok = OpenUnitAccountSet(unit, summaryDb, &unitDb, false) &&
                 (restore ? RestoreUnitFromLatestBackup(chosen, target, author, AskUser, &why)
                          : BackupUnitFile(chosen, target, author, AskUser, &why));
        } catch (const CDaoException&) {
            ok = false;
        }
        ShowUserMessage(why);
        (ok ? done : failed) << unit.NA;
    }
    // Done after the last unit, whatever the outcomes, so that the module ends with the summary's
    // level table in force.
    module.LoadLevelLengths(summaryDb);
    wait.Hide();
    return UnitBatchReport(done, failed);
}

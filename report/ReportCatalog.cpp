#include "report/ReportCatalog.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "report/ReportCatalogEntry.h"

#include <QString>

namespace {

constexpr int kReportModule = 3;
constexpr int kSubNoWidth = 15;

bool RenumberSubTable(const ReportCatalogEntry& to, const ReportCatalogEntry& from, CDaoDatabase* db,
                      QString& refusal)
{
    const int nNo = from.nNo;
    const QString oldLike = SqlLikeEscape(from.sSubNo) + QStringLiteral("\\*");
    return RunInTransactionIf(db, [&] {
        db->Execute(QStringLiteral("Update bbInfo7 Set sSubNo=?,sNa=?,srptNo=? \t\t\tWhere nNo=%1 And sSubNo=?").arg(nNo),
                    dbFailOnError, JetParams{to.sSubNo, to.sNa, to.srptNo, from.sSubNo});
        if (SelectLong(db, QStringLiteral("Select Count(*) From bbInfo7 Where nNo=%1 And sSubNo=?").arg(nNo),
                       JetParams{to.sSubNo})
            != 1) {
            refusal = QStringLiteral("该子表已存在！");
            return false;
        }
        int longest = SelectLong(db, QStringLiteral("Select iif(Count(*)>0,max(Len(Rtrim(sSubNo))),0) From bbInfo7 "
                                                    "Where nNo=%1 And (sSubNo=%2 Or sSubNo Like '%3')")
                                         .arg(nNo)
                                         .arg(SqlQuote(from.sSubNo), oldLike));
        if (longest == 0) {
            longest = int(from.sSubNo.size());
        }
        if (to.sSubNo.size() + longest - from.sSubNo.size() > kSubNoWidth) {
            refusal = QStringLiteral("修改成目标表号后表号超长！");
            return false;
        }
        if (to.sSubNo == from.sSubNo) {
            return true;
        }
        const QString start = QString::number(from.sSubNo.size() + 1);
        db->Execute(QStringLiteral("Update bbInfo6 Set sSubNo=%1+Mid(sSubNo,%2,15) Where nNo=%3 And (sSubNo=%4 Or sSubNo Like '%5')")
                        .arg(SqlQuote(to.sSubNo), start)
                        .arg(nNo)
                        .arg(SqlQuote(from.sSubNo), oldLike),
                    dbFailOnError);
        db->Execute(QStringLiteral("Update bbInfo7 Set sSubNo=%1+Mid(sSubNo,%2,15) Where nNo=%3 And sSubNo Like '%4'")
                        .arg(SqlQuote(to.sSubNo), start)
                        .arg(nNo)
                        .arg(oldLike),
                    dbFailOnError);
        return true;
    });
}

bool RenumberMaster(const ReportCatalogEntry& to, const ReportCatalogEntry& from, CDaoDatabase* db, QString& refusal)
{
    return RunInTransactionIf(db, [&] {
        db->Execute(QStringLiteral("Update bbInfo Set nNo=%1,sNa=? Where nNo=%2").arg(to.nNo).arg(from.nNo), dbFailOnError,
                    JetParams{to.sNa});
        if (SelectLong(db, QStringLiteral("Select Count(*) From bbInfo Where nNo=%1").arg(to.nNo)) != 1) {
            refusal = QStringLiteral("该报表已存在！");
            return false;
        }
        db->Execute(QStringLiteral("Update bbInfo7 Set sNa=?,srptNo=? Where nNo=%1 And sSubNo=''").arg(from.nNo),
                    dbFailOnError, JetParams{to.sNa, to.srptNo});
        if (to.nNo == from.nNo) {
            return true;
        }
        for (int table = 1; table <= 7; ++table) {
            db->Execute(QStringLiteral("Update bbInfo%1 Set nNo=%2 Where nNo=%3").arg(table).arg(to.nNo).arg(from.nNo),
                        dbFailOnError);
        }
        db->Execute(QStringLiteral("Update LXVAR Set nNo=%1 Where nSoft=%2 And nNo=%3")
                        .arg(to.nNo)
                        .arg(kReportModule)
                        .arg(from.nNo),
                    dbFailOnError);
        return true;
    });
}

} // namespace

bool RenumberReport(const ReportCatalogEntry& newEntry, const ReportCatalogEntry& oldEntry, CDaoDatabase* db)
{
    if (newEntry == oldEntry) {
        return true;
    }
    QString refusal;
    bool done = false;
    if (!newEntry.sSubNo.isEmpty()) {
        if (oldEntry.sSubNo.isEmpty() || oldEntry.nNo != newEntry.nNo) {
            return false;
        }
        done = RenumberSubTable(newEntry, oldEntry, db, refusal);
    } else {
        if (!oldEntry.sSubNo.isEmpty()) {
            return false;
        }
        done = RenumberMaster(newEntry, oldEntry, db, refusal);
    }
    // Told only after the transaction has ended, so no lock is held while the box shows.
    if (!refusal.isEmpty()) {
        fw::AfxMessageBox(refusal, fw::MB_OK);
    }
    return done;
}

#include "report/ReportCatalog.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/SortOrder.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/SqlQuote.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "report/ReportCatalogEntry.h"
#include "shell/COperEnv.h"
#include "shell/ModuleList.h"
#include "shell/Session.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace {

// The sub-table rows of a report's catalogue entry (its own row has no sub-table number).
Condition SubTablesOf(int number)
{
    return Condition::Equals(QStringLiteral("nNo"), number) && Condition::NotEquals(QStringLiteral("sSubNo"), QString());
}

constexpr int kReportModule = 3;
constexpr int kSubNoWidth = 15;

bool RenumberSubTable(const ReportCatalogEntry& to, const ReportCatalogEntry& from, CDaoDatabase* db,
                      QString& refusal)
{
    const int nNo = from.nNo;
    const QString sub = QStringLiteral("sSubNo");
    const QString separator = QStringLiteral("\\");
    const Condition tree = Condition::CodeOrBelow(sub, from.sSubNo, separator);
    const Condition below = Condition::CodesBelow(sub, from.sSubNo, separator);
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
                                                    "Where nNo=%1 And ")
                                             .arg(nNo) +
                                         tree.Sql());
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
        db->Execute(QStringLiteral("Update bbInfo6 Set sSubNo=%1+Mid(sSubNo,%2,15) Where nNo=%3 And ")
                            .arg(SqlQuote(to.sSubNo), start)
                            .arg(nNo) +
                        tree.Sql(),
                    dbFailOnError);
        db->Execute(QStringLiteral("Update bbInfo7 Set sSubNo=%1+Mid(sSubNo,%2,15) Where nNo=%3 And ")
                            .arg(SqlQuote(to.sSubNo), start)
                            .arg(nNo) +
                        below.Sql(),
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

bool RenumberReport(const ReportCatalogEntry& newEntry, const ReportCatalogEntry& oldEntry, CDaoDatabase* db,
                    UserMessage& refusal)
{
    refusal = {};
    if (newEntry == oldEntry) {
        return true;
    }
    QString text;
    bool done = false;
    if (!newEntry.sSubNo.isEmpty()) {
        if (oldEntry.sSubNo.isEmpty() || oldEntry.nNo != newEntry.nNo) {
            return false;
        }
        done = RenumberSubTable(newEntry, oldEntry, db, text);
    } else {
        if (!oldEntry.sSubNo.isEmpty()) {
            return false;
        }
        done = RenumberMaster(newEntry, oldEntry, db, text);
    }
    // Handed over only after the transaction has ended, so no lock is held while it is told.
    if (!text.isEmpty()) {
        refusal = {text, fw::MB_OK};
    }
    return done;
}

void DeleteReport(int number, const QString& subNo, CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        if (!subNo.isEmpty()) {
            const QString tree =
                (Condition::Equals(QStringLiteral("nNo"), number) &&
                 Condition::CodeOrBelow(QStringLiteral("sSubNo"), subNo, QStringLiteral("\\")))
                    .Sql();
            db->Execute(QStringLiteral("Delete From bbInfo6 Where ") + tree, dbFailOnError);
            db->Execute(QStringLiteral("Delete From bbInfo7 Where ") + tree, dbFailOnError);
            return;
        }
        db->Execute(QStringLiteral("Delete From bbInfo Where nNo=%1").arg(number), dbFailOnError);
        for (int table = 1; table <= 7; ++table) {
            db->Execute(QStringLiteral("Delete From bbInfo%1 Where nNo=%2").arg(table).arg(number), dbFailOnError);
        }
        db->Execute(QStringLiteral("Delete From LXVAR Where nSoft=%1 And nNo=%2").arg(kReportModule).arg(number),
                    dbFailOnError);
    });
}

bool CopyReport(int number, int& resultNumber, CDaoDatabase* target, CDaoDatabase* source)
{
    CLxbbData report;
    if (!report.LoadFromDatabase(number, QString(), false, source)) {
        return false;
    }
    QStringList subNos;
    const TableDeclaration& catalogue = CLxbbDataDatabase::Tables()[7];
    const int subNo = catalogue.ColumnIndex(QStringLiteral("sSubNo"));
    catalogue.Read(source, SubTablesOf(number), {}, [&](const QVariantList& row) {
        subNos.append(row[subNo].toString().trimmed());
        return true;
    });
    const QString copyPrefix = QStringLiteral("复件_");
    RunInTransaction(target, [&] {
        ReportCatalogEntry taken;
        resultNumber = number;
        if (taken.Load(number, QString(), target)) {
            resultNumber = SelectLong(target, QStringLiteral("Select 1+iif(Count(*)>0,max(nNo),0) From bbInfo"));
            if (!report.sNa.startsWith(copyPrefix)) {
                report.sNa = copyPrefix + report.sNa;
            }
        }
        report.SaveAllToDatabase(resultNumber, QString(), false, target);
        for (const QString& subNo : subNos) {
            CLxbbData values;
            values.nRowNum = report.nRowNum;
            values.nColNum = report.nColNum;
            CLxbbDataDatabase::ReadSubTable(values, number, subNo, true, source);
            CLxbbDataDatabase::WriteSubTable(values, resultNumber, subNo, true, target);
        }
    });
    return true;
}

int CopySubTableEntries(int sourceNo, const QString& sourcePrefix, int targetNo, const QString& targetPrefix,
                        CDaoDatabase* target, CDaoDatabase* source)
{
    QList<ReportCatalogEntry> rows;
    ReportCatalogEntry::LoadList(Condition::Equals(QStringLiteral("nNo"), sourceNo) &&
                                     (sourcePrefix.isEmpty()
                                          ? Condition::Fixed(QStringLiteral("sSubNo<>''"))
                                          : Condition::CodesBelow(QStringLiteral("sSubNo"), sourcePrefix, QStringLiteral("\\"))),
                                 QString(), rows, source);
    RunInTransaction(target, [&] {
        for (const ReportCatalogEntry& row : rows) {
            QString subNo;
            if (!sourcePrefix.isEmpty()) {
                subNo = targetPrefix.isEmpty() ? row.sSubNo.mid(sourcePrefix.size() + 1)
                                               : targetPrefix + row.sSubNo.mid(sourcePrefix.size());
            } else {
                subNo = targetPrefix.isEmpty() ? row.sSubNo : targetPrefix + QLatin1Char('\\') + row.sSubNo;
            }
            if (subNo.size() > kSubNoWidth) {
                continue;
            }
            ReportCatalogEntry existing;
            if (existing.Load(targetNo, subNo, target)) {
                // The same key under a new name: nothing to refuse.
                UserMessage refusal;
                RenumberReport(ReportCatalogEntry{targetNo, subNo, row.sNa, row.srptNo}, existing, target, refusal);
            } else {
                target->Execute(QStringLiteral("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) \t\t\t\tValues(?,?,?,?)"),
                                dbFailOnError, JetParams{targetNo, subNo, row.sNa, row.srptNo});
            }
        }
    });
    return 1;
}

namespace {

// True, with the refusal, when the table has sub-tables already.
bool RefuseWhenItHasSubTables(int number, const QString& parent, CDaoDatabase* db, UserMessage& refusal)
{
    const int children = parent.isEmpty()
                             ? CLxbbDataDatabase::Tables()[7].Count(db, SubTablesOf(number))
                             : SelectLong(db, QStringLiteral("Select Count(*) From bbinfo7 ") +
                                                  (Condition::Equals(QStringLiteral("nNo"), number) &&
                                                   Condition::CodesBelow(QStringLiteral("sSubNo"), parent,
                                                                         QStringLiteral("\\")))
                                                      .Where());
    if (children > 0) {
        refusal = {QStringLiteral("该表已有子表！"), fw::MB_ICONSTOP};
        return true;
    }
    return false;
}

} // namespace

bool CreateUnitSubTables(int number, const QString& parent, CDaoDatabase* db, UserMessage& refusal)
{
    refusal = {};
    // Without an application there are no modules to make the tables.
    if (CurrentSession() == nullptr || RefuseWhenItHasSubTables(number, parent, db, refusal)) {
        return false;
    }
    RunInTransaction(db, [&] { NotifyModules(1, QStringLiteral("%1 %2").arg(number).arg(parent)); });
    return true;
}

bool CreatePeriodSubTables(int number, const QString& parent, int count, const QString& name, CDaoDatabase* db,
                           UserMessage& refusal)
{
    refusal = {};
    if (RefuseWhenItHasSubTables(number, parent, db, refusal)) {
        return false;
    }
    const QString prefix = parent.isEmpty() ? QString() : parent + QLatin1Char('\\');
    // Every new number must fit the catalogue before any is written.
    if (prefix.size() + QString::number(count).size() > kSubNoWidth) {
        refusal = {QStringLiteral("该表子表的长度不够！"), fw::MB_ICONSTOP};
        return false;
    }
    RunInTransaction(db, [&] {
        for (int i = 1; i <= count; ++i) {
            db->Execute(QStringLiteral("Insert Into bbinfo7(nNo,sSubNo,sNa,srptNo) Values(%1,?,?,'')").arg(number), dbFailOnError,
                        JetParams{prefix + QString::number(i), name});
        }
    });
    return true;
}

bool FileKeepsUnits(CDaoDatabase* db)
{
    try {
        return db && TableExists(db, QStringLiteral("PRG"))
               && SelectLong(db, QStringLiteral("Select Count(*) From Prg ") +
                                     Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("9")).Where()) != 0;
    } catch (const CDaoException&) {
        return false;
    }
}

/*
 * Renumbers, renames, copies and deletes reports in the catalogue and creates sub-tables below
 * them. RenumberReport picks the master or the sub-table path, whose helper does its updates in
 * one transaction and hands back a refusal text. A taken number is found by writing first and
 * counting afterwards, so the refusal depends on the rollback that a false from the transaction
 * body brings. The conditions choose the rows, and their values are bound as parameters behind
 * those of the statement itself.
 */
#include "report/ReportCatalog.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/SortOrder.h"
#include "core/TableDeclaration.h"
#include "core/VarSet.h"
#include "ledger/DimensionItemRow.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "report/ReportCatalogEntry.h"
#include "report/ReportTables.h"
#include "shell/AppModuleList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace {

// The sub-table rows of a report's catalogue entry (its own row has no sub-table number).
Condition SubTablesOf(int number)
{
    return ReportRows(number) && Condition::NotEquals(QStringLiteral("sSubNo"), QString());
}

// The report number alone does not tell the variables of different modules apart, so VariablesOf
// asks for this nSoft value as well.
constexpr int kReportModule = 3;
// The longest sub-table number, backslashes included. MoveSubNumbers has the same 15 written out
// in its Mid, so the two have to change together.
constexpr int kSubNoWidth = 15;

// The report's variables: those of the report module under its number.
Condition VariablesOf(int number)
{
    return Condition::Equals(QStringLiteral("nSoft"), kReportModule) && ReportRows(number);
}

// Gives the rows the condition selects in table the sub-table number to
// (as prefix) in place of the first from.size() characters of theirs.
void MoveSubNumbers(const TableDeclaration& table, const QString& to, const QString& from, const Condition& rows,
                    CDaoDatabase* db)
{
    // Mid counts from 1, so from.size() + 1 is the first character after the old prefix: moving 2
    // to 10, the row 2\1 keeps \1 and becomes 10\1.
    db->Execute(QStringLiteral("Update ") + table.Name() + QStringLiteral(" Set sSubNo=?+Mid(sSubNo,?,15) ") +
                    rows.BoundWhere(),
                dbFailOnError, JetParams{to, int(from.size()) + 1} + rows.Params());
}

bool RenumberSubTable(const ReportCatalogEntry& to, const ReportCatalogEntry& from, CDaoDatabase* db,
                      QString& refusal)
{
    const int nNo = from.nNo;
    const RecordTable<ReportCatalogEntry>& catalogue = ReportCatalogTable();
    const Condition tree = SubTreeRows(nNo, from.sSubNo);
    return RunInTransactionIf(db, [&] {
        // The table's own row is changed first: if another row held the target number already, two
        // rows now match it and the count below is not 1.
        catalogue.Set(db, {{QStringLiteral("sSubNo"), to.sSubNo}, {QStringLiteral("sNa"), to.sNa}, {QStringLiteral("srptNo"), to.srptNo}},
                      SubTableRows(nNo, from.sSubNo));
        if (catalogue->Count(db, SubTableRows(nNo, to.sSubNo)) != 1) {
            refusal = QStringLiteral("该子表已存在！");
            return false;
        }
        // With a new number the own row has already left the old subtree, so this measures the
        // descendants; iif gives 0 when there are none, as max over no rows is Null.
        int longest = SelectLong(db,
                                 QStringLiteral("Select iif(Count(*)>0,max(Len(Rtrim(sSubNo))),0) From ") + catalogue->Name() +
                                     QLatin1Char(' ') + tree.BoundWhere(),
                                 tree.Params());
        if (longest == 0) {
            longest = int(from.sSubNo.size());
        }
        // Only the prefix changes its length: moving 2 to 10 with 2\1\3 as the longest descendant
        // gives 2 + 5 - 1 = 6, which fits. Returning false also undoes the row changed above.
        if (to.sSubNo.size() + longest - from.sSubNo.size() > kSubNoWidth) {
            refusal = QStringLiteral("修改成目标表号后表号超长！");
            return false;
        }
        if (to.sSubNo == from.sSubNo) {
            return true;
        }
        // The values still carry the old number for the table itself, so its whole tree moves
        // here; in the catalogue only the descendants are left to move.
        MoveSubNumbers(ReportTable(kReportSubTableValues), to.sSubNo, from.sSubNo, tree, db);
        MoveSubNumbers(catalogue.Declaration(), to.sSubNo, from.sSubNo, SubTreeRows(nNo, from.sSubNo, true), db);
        return true;
    });
}

bool RenumberMaster(const ReportCatalogEntry& to, const ReportCatalogEntry& from, CDaoDatabase* db, QString& refusal)
{
    const TableDeclaration& info = ReportTable(kReportInfo);
    const QString number = QStringLiteral("nNo");
    return RunInTransactionIf(db, [&] {
        const Condition was = ReportRows(from.nNo);
        // The new number goes into this table first because its count shows whether the number was
        // taken: the moved row and an older one make 2.
        db->Execute(info.UpdateSql({number, QStringLiteral("sNa")}, was), dbFailOnError,
                    JetParams{to.nNo, to.sNa} + was.Params());
        if (info.Count(db, ReportRows(to.nNo)) != 1) {
            refusal = QStringLiteral("该报表已存在！");
            return false;
        }
        // The master's catalogue row still has the old number at this point, so it has to be
        // looked up by from.nNo before the loop below changes it.
        ReportCatalogTable().Set(db, {{QStringLiteral("sNa"), to.sNa}, {QStringLiteral("srptNo"), to.srptNo}},
                                 SubTableRows(from.nNo, QString()));
        if (to.nNo == from.nNo) {
            return true;
        }
        for (int table = kReportPage; table < kReportTableCount; ++table) {
            db->Execute(ReportTable(table).UpdateSql({number}, was), dbFailOnError, JetParams{to.nNo} + was.Params());
        }
        const Condition variables = VariablesOf(from.nNo);
        db->Execute(QStringLiteral("Update ") + VarSet::TableName() + QStringLiteral(" Set nNo=? ") + variables.BoundWhere(),
                    dbFailOnError, JetParams{to.nNo} + variables.Params());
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
        // A sub-table stays a sub-table of its report: turning a master into one, or naming
        // another report, gives false with an empty refusal.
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
            // Only the values and catalogue rows of the subtree go; the master and the report's
            // variables stay.
            const Condition tree = SubTreeRows(number, subNo);
            ReportTable(kReportSubTableValues).Delete(db, tree);
            ReportTable(kReportCatalogue).Delete(db, tree);
            return;
        }
        for (const TableDeclaration& table : ReportTables()) {
            table.Delete(db, ReportRows(number));
        }
        const Condition variables = VariablesOf(number);
        db->Execute(QStringLiteral("Delete From ") + VarSet::TableName() + QLatin1Char(' ') + variables.BoundWhere(),
                    dbFailOnError, variables.Params());
    });
}

bool CopyReport(int number, int& resultNumber, CDaoDatabase* target, CDaoDatabase* source)
{
    CLxbbData report;
    if (!report.LoadFromDatabase(number, QString(), false, source)) {
        return false;
    }
    QStringList subNos;
    const TableDeclaration& catalogue = ReportTable(kReportCatalogue);
    const int subNo = catalogue.ColumnIndex(QStringLiteral("sSubNo"));
    // Collected before anything is written, so a copy within one file does not pick up the
    // sub-tables of the new report.
    catalogue.Read(source, SubTablesOf(number), {}, [&](const QVariantList& row) {
        subNos.append(row[subNo].toString().trimmed());
        return true;
    });
    const QString copyPrefix = QStringLiteral("复件_");
    RunInTransaction(target, [&] {
        ReportCatalogEntry taken;
        resultNumber = number;
        // A number is taken when the target's catalogue has a master row for it. With 3 taken and
        // 7 the largest number, the copy becomes 8.
        if (taken.Load(number, QString(), target)) {
            resultNumber = SelectLong(target, QStringLiteral("Select 1+iif(Count(*)>0,max(nNo),0) From ") +
                                                  ReportTable(kReportInfo).Name());
            // A copy of a copy keeps a single prefix.
            if (!report.sNa.startsWith(copyPrefix)) {
                report.sNa = copyPrefix + report.sNa;
            }
        }
        report.SaveAllToDatabase(resultNumber, QString(), false, target);
        for (const QString& subNo : subNos) {
            CLxbbData values;
            // A sub-table is read and written at the master's size, which is set before the read.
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
    // The whole list is in memory before the first insert, so copying within one report does not
    // meet its own new rows.
    ReportCatalogEntry::LoadList(sourcePrefix.isEmpty() ? SubTablesOf(sourceNo) : SubTreeRows(sourceNo, sourcePrefix, true),
                                 SortOrder(), rows, source);
    RunInTransaction(target, [&] {
        for (const ReportCatalogEntry& row : rows) {
            QString subNo;
            if (!sourcePrefix.isEmpty()) {
                // With source prefix 2, the row 2\1 becomes 1 below an empty target, where the + 1
                // skips the backslash, and 5\1 below 5, where the row's own backslash is kept.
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
                // Only the name and srptNo of the existing row change; its values and its own
                // sub-tables stay as they are.
                RenumberReport(ReportCatalogEntry{targetNo, subNo, row.sNa, row.srptNo}, existing, target, refusal);
            } else {
                ReportCatalogTable().Insert(target, ReportCatalogEntry{targetNo, subNo, row.sNa, row.srptNo});
            }
        }
    });
    return 1;
}

namespace {

// True, with the refusal, when the table has sub-tables already.
bool RefuseWhenItHasSubTables(int number, const QString& parent, CDaoDatabase* db, UserMessage& refusal)
{
    // The true leaves the parent's own row out of the count; with it counted, an existing parent
    // would be refused even without children.
    const int children = ReportTable(kReportCatalogue)
                             .Count(db, parent.isEmpty() ? SubTablesOf(number) : SubTreeRows(number, parent, true));
    if (children > 0) {
        refusal = {QStringLiteral("该表已有子表！"), fw::MB_ICONSTOP};
        return true;
    }
    return false;
}

} // namespace

bool CreateUnitSubTables(int number, const QString& parent, const AppModuleList* modules, CDaoDatabase* db,
                         UserMessage& refusal)
{
    refusal = {};
    // Without modules there is none to make the tables.
    if (!modules || modules->All().isEmpty() || RefuseWhenItHasSubTables(number, parent, db, refusal)) {
        return false;
    }
    RunInTransaction(db, [&] { modules->Notify(1, QStringLiteral("%1 %2").arg(number).arg(parent)); });
    return true;
}

bool CreatePeriodSubTables(int number, const QString& parent, int count, const QString& name, CDaoDatabase* db,
                           UserMessage& refusal)
{
    refusal = {};
    if (RefuseWhenItHasSubTables(number, parent, db, refusal)) {
        return false;
    }
    // The backslash is part of the prefix so that the width check counts it. Testing count covers
    // the shorter numbers before it: 12 below 2\1 takes 4 + 2 = 6 characters.
    const QString prefix = parent.isEmpty() ? QString() : parent + QLatin1Char('\\');
    // Every new number must fit the catalogue before any is written.
    if (prefix.size() + QString::number(count).size() > kSubNoWidth) {
        refusal = {QStringLiteral("该表子表的长度不够！"), fw::MB_ICONSTOP};
        return false;
    }
    RunInTransaction(db, [&] {
        for (int i = 1; i <= count; ++i) {
            ReportCatalogTable().Insert(db, ReportCatalogEntry{number, prefix + QString::number(i), name, QString()});
        }
    });
    return true;
}

bool FileKeepsUnits(CDaoDatabase* db)
{
    try {
        const TableDeclaration& items = DimensionItemTable().Declaration();
        // The table is looked for before it is counted, so a file without it gives false without
        // an engine error.
        return db && TableExists(db, items.Name())
               && items.Count(db, Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("9"))) != 0;
    } catch (const CDaoException&) {
        return false;
    }
}

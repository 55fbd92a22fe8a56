/*
 * Keeps voucher entry templates in a catalogue table and carries their lines along when a template
 * is renumbered, deleted or copied. Number texts bound for the database pass through
 * ReadNumberText first, so rows are matched by int and the catalogue receives the plain decimal
 * form. A number's uniqueness is tested by writing first and counting afterwards, inside a
 * transaction that is given up when the count is too high. A copy reads the template and its lines
 * from the source before the target's transaction begins.
 */
#include "vouchers/TemplateDirRecord.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/TemplateEntryRecord.h"
#include "vouchers/VoucherTables.h"

namespace {

Condition TemplateOf(int number)
{
    return Condition::Equals(QStringLiteral("N"), number);
}

int CountTemplates(int number, CDaoDatabase* db)
{
    return TemplateCatalogueTable()->Count(db, TemplateOf(number));
}

} // namespace

// The output is set only on success. Nine digits are the limit because 999999999 still fits an
// int, while ten digits might not. Outer blanks are dropped and leading zeros vanish, so " 007 "
// gives 7.
bool TemplateDirRecord::ReadNumberText(const QString& text, int& number)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9 || !IsAllDigits(t)) {
        return false;
    }
    number = t.toInt();
    return true;
}

QString TemplateDirRecord::ReadEntryTemplates(const QString& number, CDaoDatabase* db)
{
    int n = 0;
    if (!ReadNumberText(number, n)) {
        return QString();
    }
    // A separate record takes the row, so that this one stays as it was when no row matches.
    TemplateDirRecord found;
    if (!TemplateCatalogueTable().SelectFirst(db, TemplateOf(n), found)) {
        return QString();
    }
    N = QString::number(n);
    NA = found.NA;
    bz = found.bz;
    return NA;
}

int TemplateDirRecord::ReadAllEntryTemplates(TemplateDirArray& array, CDaoDatabase* db)
{
    int count = 0;
    for (const TemplateDirRecord& r : TemplateCatalogueTable().Select(db, Condition(), SortOrder::By(QStringLiteral("N")))) {
        array.append(r);
        ++count;
    }
    return count;
}

// Compares texts, not values: "07" does not find "7".
int TemplateDirRecord::FindTemplateIndex(const QString& number, const TemplateDirArray& array)
{
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array[i].N == number) {
            return int(i);
        }
    }
    return -1;
}

bool TemplateDirRecord::InsertEntryTemplate(const TemplateDirRecord& record, CDaoDatabase* db)
{
    int n = 0;
    if (!ReadNumberText(record.N, n)) {
        return false;
    }
    return RunInTransactionIf(db, [&] {
        TemplateDirRecord stored = record;
        stored.N = QString::number(n);
        TemplateCatalogueTable().Insert(db, stored);
        // The new row is counted too: 1 means the number was free, 2 that another template has it,
        // and the insert is then undone.
        return CountTemplates(n, db) < 2;
    });
}

bool TemplateDirRecord::UpdateEntryTemplate(const QString& former, const TemplateDirRecord& record, CDaoDatabase* db)
{
    int n = 0;
    int old = 0;
    if (!ReadNumberText(record.N, n) || !ReadNumberText(former, old)) {
        return false;
    }
    // The lines move with the template in the same transaction, so a
    // failure cannot leave them under the former number.
    return RunInTransactionIf(db, [&] {
        TemplateDirRecord stored = record;
        stored.N = QString::number(n);
        TemplateCatalogueTable().Update(db, stored, TemplateOf(old));
        // Counted after the update, so a template that keeps its number gives 1. Changing 3 to 5
        // while 5 exists gives 2, and the update is undone before a line has moved.
        if (CountTemplates(n, db) > 1) {
            return false;
        }
        if (n != old) {
            TemplateLineTable().Set(db, {{QStringLiteral("N"), n}}, TemplateOf(old));
        }
        return true;
    });
}

void TemplateDirRecord::DeleteEntryTemplate(const QString& number, CDaoDatabase* db)
{
    int n = 0;
    if (!ReadNumberText(number, n)) {
        return;
    }
    RunInTransaction(db, [&] {
        TemplateCatalogueTable().Delete(db, TemplateOf(n));
        TemplateLineTable().Delete(db, TemplateOf(n));
    });
}

int TemplateDirRecord::NextTemplateNumber(CDaoDatabase* db)
{
    // The count covers the empty table, where Max would be Null. Numbers 3 and 7 give 8: gaps are
    // not filled.
    return SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(N),0) From AutDir")) + 1;
}

bool TemplateDirRecord::CopyEntryTemplate(const QString& number, CDaoDatabase* target, CDaoDatabase* source)
{
    TemplateDirRecord record;
    // An empty name alone does not prove the template missing; N is filled only when a row was
    // found.
    if (record.ReadEntryTemplates(number, source).isEmpty() && record.N.isEmpty()) {
        return false;
    }
    TemplateEntryArray lines;
    TemplateEntryRecord::ReadTemplateEntries(record.N, lines, source);
    // The template arrives whole or not at all.
    return RunInTransactionIf(target, [&] {
        // This runs inside the outer transaction. A taken number ends the copy before the first
        // line is written.
        if (!InsertEntryTemplate(record, target)) {
            return false;
        }
        for (const TemplateEntryRecord& line : lines) {
            TemplateEntryRecord::InsertTemplateEntry(record.N, line, target);
        }
        return true;
    });
}

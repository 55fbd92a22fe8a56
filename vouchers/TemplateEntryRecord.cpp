/*
 * Reads, writes and copies the lines of entry templates, each identified by its template number
 * and line number together. Both numbers arrive as text and go through
 * TemplateDirRecord::ReadNumberText, so an unreadable one ends the call before the database is
 * touched. Inserts and updates write first and then count the rows under the new key, giving up
 * the transaction when there are two. A copy between databases is a read from the source followed
 * by an ordinary insert into the target.
 */
#include "vouchers/TemplateEntryRecord.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/VoucherTables.h"

namespace {

// Both parts are needed: line numbers repeat from one template to another.
Condition LineOf(int number, int line)
{
    return Condition::Equals(QStringLiteral("N"), number) && Condition::Equals(QStringLiteral("RN"), line);
}

int CountLines(int number, int line, CDaoDatabase* db)
{
    return TemplateLineTable()->Count(db, LineOf(number, line));
}

// Takes the parsed numbers separately, because the record holds its line number as text and does
// not know its template.
TemplateLineRow RowOf(int number, int line, const TemplateEntryRecord& record)
{
    TemplateLineRow row;
    row.number = number;
    row.line = line;
    row.entry = record;
    return row;
}

} // namespace

// Each flag must be 0 or 1, so that it takes one character and the positions hold: flags 0, 1, 0,
// 0, 1 give "01001".
QString TemplateEntryRecord::UsingSubText() const
{
    QString text;
    for (int flag : flags) {
        text += QString::number(flag);
    }
    return text;
}

void TemplateEntryRecord::SetUsingSub(const QString& text)
{
    for (int i = 0; i < kFlagCount; ++i) {
        // The length test comes first, so a short text is allowed: "01" sets the second flag and
        // clears the rest. Characters past the fifth are ignored.
        flags[size_t(i)] = text.size() > i && text.at(i) == u'1' ? 1 : 0;
    }
}

int TemplateEntryRecord::ReadTemplateEntries(const QString& number, TemplateEntryArray& array, CDaoDatabase* db)
{
    int n = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n)) {
        return 0;
    }
    // The array may already hold lines, so the result is the growth: 2 before and 5 after gives 3.
    // An unreadable template number gives 0, as a template without lines does.
    const qsizetype before = array.size();
    for (const TemplateLineRow& row :
         TemplateLineTable().Select(db, Condition::Equals(QStringLiteral("N"), n), SortOrder::By(QStringLiteral("RN")))) {
        array.append(row.entry);
    }
    return int(array.size() - before);
}

// Compares texts, so "07" does not find "7".
int TemplateEntryRecord::FindEntryIndex(const QString& line, const TemplateEntryArray& array)
{
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array[i].RN == line) {
            return int(i);
        }
    }
    return -1;
}

bool TemplateEntryRecord::InsertTemplateEntry(const QString& number, const TemplateEntryRecord& record,
                                              CDaoDatabase* db)
{
    int n = 0;
    int line = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n) || !TemplateDirRecord::ReadNumberText(record.RN, line)) {
        return false;
    }
    return RunInTransactionIf(db, [&] {
        TemplateLineTable().Insert(db, RowOf(n, line, record));
        // The count includes the line just written: 2 means the number was taken, and the insert
        // is undone.
        return CountLines(n, line, db) < 2;
    });
}

bool TemplateEntryRecord::UpdateTemplateEntry(const QString& number, const QString& formerLine,
                                              const TemplateEntryRecord& record, CDaoDatabase* db)
{
    int n = 0;
    int line = 0;
    int former = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n) || !TemplateDirRecord::ReadNumberText(record.RN, line)
        || !TemplateDirRecord::ReadNumberText(formerLine, former)) {
        return false;
    }
    return RunInTransactionIf(db, [&] {
        TemplateLineTable().Update(db, RowOf(n, line, record), LineOf(n, former));
        return CountLines(n, line, db) < 2;
    });
}

void TemplateEntryRecord::DeleteTemplateEntry(const QString& number, const QString& line, CDaoDatabase* db)
{
    int n = 0;
    int l = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n) || !TemplateDirRecord::ReadNumberText(line, l)) {
        return;
    }
    // A single statement, so it needs no transaction of its own; callers that delete several lines
    // put one around the calls.
    TemplateLineTable().Delete(db, LineOf(n, l));
}

int TemplateEntryRecord::NextEntryNumber(const QString& number, CDaoDatabase* db)
{
    int n = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n)) {
        return 1;
    }
    return SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(RN),0) From AutCer Where N=?"), JetParams{n}) + 1;
}

bool TemplateEntryRecord::CopyTemplateEntry(const QString& targetNumber, CDaoDatabase* target,
                                            const QString& sourceNumber, const QString& sourceLine,
                                            CDaoDatabase* source)
{
    int n = 0;
    int line = 0;
    if (!TemplateDirRecord::ReadNumberText(sourceNumber, n) || !TemplateDirRecord::ReadNumberText(sourceLine, line)) {
        return false;
    }
    TemplateLineRow found;
    if (!TemplateLineTable().SelectFirst(source, LineOf(n, line), found)) {
        return false;
    }
    // The line keeps its own number, and the insert refuses it when the target template already
    // has one. The source is only read.
    return InsertTemplateEntry(targetNumber, found.entry, target);
}

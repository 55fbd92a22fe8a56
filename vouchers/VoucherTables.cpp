/*
 * Maps columns of the voucher heads and entry templates to record fields, in both directions. Each
 * table is a function-local static, built on the first call and returned by reference afterwards,
 * with name, columns and indexes taken from the ledger declaration. Fields stored as they stand go
 * through Member; those that need converting or sit inside a nested entry go through Through with
 * their own getter and setter.
 */
#include "vouchers/VoucherTables.h"

#include "ledger/LedgerSchema.h"

namespace {

template <class Record>
using FieldOf = typename RecordTable<Record>::Field;

// The name must be one the table declares, because the index found goes straight into at().
const ColumnDeclaration& DeclaredColumn(const TableDeclaration& table, const char* name)
{
    return table.Columns().at(table.ColumnIndex(QLatin1String(name)));
}

// The declared column mapped to a member of type int, double or QString.
template <class Record, class T>
FieldOf<Record> Member(const TableDeclaration& table, const char* name, T Record::*member)
{
    // Both lambdas capture the member pointer by value, so they stay valid after this function
    // returns. On reading, a variant that cannot be converted to T gives a default value: 0 or an
    // empty string.
    return {DeclaredColumn(table, name), [member](const Record& r) { return QVariant::fromValue<T>(r.*member); },
            [member](Record& r, const QVariant& v) { r.*member = v.value<T>(); }};
}

// The declared column reached through a getter and a setter.
template <class Record, class T, class Get, class Set>
FieldOf<Record> Through(const TableDeclaration& table, const char* name, Get get, Set set)
{
    return RecordTable<Record>::template Mapped<T>(DeclaredColumn(table, name), get, set);
}

// The stored flag character as the flag: its leading number, 0 to 9.
int FlagFromText(const QString& text)
{
    // One character is converted, so " 3" gives 3 and "12" gives 1; an empty text or "-1" gives 0,
    // as neither starts with a digit.
    const int flag = text.trimmed().left(1).toInt();
    return flag >= 0 && flag <= 9 ? flag : 0;
}

} // namespace

const RecordTable<VoucherRecord>& VoucherHeaderTable()
{
    using R = VoucherRecord;
    const TableDeclaration& d = LedgerTable::Vouchers();
    static const RecordTable<R> table(
        d.Name(),
        {Member(d, "T", &R::T), Member(d, "CER", &R::CER), Member(d, "OPP", &R::OPP), Member(d, "OPN", &R::OPN),
         Member(d, "PN", &R::PN), Member(d, "LY", &R::LY), Member(d, "MK", &R::MK), Member(d, "TT", &R::TT),
         Member(d, "bz", &R::bz)},
        d.Indexes(), {QStringLiteral("TT"), QStringLiteral("CER")});
    return table;
}

const RecordTable<TemplateDirRecord>& TemplateCatalogueTable()
{
    using R = TemplateDirRecord;
    const TableDeclaration& d = LedgerTable::TemplateCatalogue();
    // The record holds N as text and bz as a number, the reverse of what is exchanged with the
    // columns. Text in N that is no number is written as 0, and "007" comes back as "7".
    static const RecordTable<R> table(
        d.Name(),
        {Through<R, int>(
             d, "N", [](const R& r) { return r.N.toInt(); }, [](R& r, int n) { r.N = QString::number(n); }),
         Member(d, "NA", &R::NA),
         Through<R, QString>(
             d, "bz", [](const R& r) { return QString::number(r.bz); },
             [](R& r, const QString& text) { r.bz = FlagFromText(text); })},
        d.Indexes(), {QStringLiteral("N")});
    return table;
}

const RecordTable<TemplateLineRow>& TemplateLineTable()
{
    using R = TemplateLineRow;
    const TableDeclaration& d = LedgerTable::TemplateLines();
    // F is reduced to its sign on reading, so 5 becomes 1 and -3 becomes -1, while writing passes
    // the entry's value unchanged.
    static const RecordTable<R> table(
        d.Name(),
        {Member(d, "N", &R::number),
         Through<R, int>(
             d, "RN", [](const R& r) { return r.line; },
             [](R& r, int n) {
                 r.line = n;
                 // The entry keeps its own copy of the line number as text. Writing takes r.line
                 // alone, so renumbering a line must change that field, not just entry.RN.
                 r.entry.RN = QString::number(n);
             }),
         Through<R, QString>(
             d, "MRY", [](const R& r) { return r.entry.MRY; }, [](R& r, const QString& t) { r.entry.MRY = t; }),
         Through<R, QString>(
             d, "KNO", [](const R& r) { return r.entry.KNO; }, [](R& r, const QString& t) { r.entry.KNO = t; }),
         Through<R, int>(
             d, "F", [](const R& r) { return r.entry.F; }, [](R& r, int f) { r.entry.F = f > 0 ? 1 : f < 0 ? -1 : 0; }),
         Through<R, QString>(
             d, "FML", [](const R& r) { return r.entry.FML; }, [](R& r, const QString& t) { r.entry.FML = t; }),
         Through<R, QString>(
             d, "FMLNU", [](const R& r) { return r.entry.FMLNU; }, [](R& r, const QString& t) { r.entry.FMLNU = t; }),
         Through<R, QString>(
             d, "USINGSUB", [](const R& r) { return r.entry.UsingSubText(); },
             [](R& r, const QString& t) { r.entry.SetUsingSub(t); })},
        d.Indexes(), {QStringLiteral("N"), QStringLiteral("RN")});
    return table;
}

Condition VoucherRowsOf(const QString& month, const QString& number)
{
    // Both columns are needed, since numbering runs per month: CER alone would also match vouchers
    // of other months.
    return Condition::Equals(QStringLiteral("TT"), month) && Condition::Equals(QStringLiteral("CER"), number);
}

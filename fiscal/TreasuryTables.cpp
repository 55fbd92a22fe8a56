/*
 * Describes the slip table and the bank-account table as data: column names, widths, indexes and,
 * for bank accounts, a key. Each description is built on the first call and then shared by
 * reference. The slip table also ties its columns to the fields of the record, so one list serves
 * both the table's shape and the reading and writing of rows. The two functions that take a name
 * pass these same descriptions through one helper, which decides whether indexes and key come
 * along.
 */
#include "fiscal/TreasuryTables.h"

#include "core/RecordTable.h"
#include "core/TableColumns.h"
#include "fiscal/PaymentSlipRow.h"

namespace {

using Slips = RecordTable<PaymentSlipRow>;

// A kind kept as one digit of text: written as its digit, read as a number.
Slips::Field KindColumn()
{
    // On reading, blank or non-numeric text becomes kind 0, because toInt gives 0 when it fails.
    // The column is one character wide, so a kind has to stay within 0 to 9.
    return Slips::Mapped<QString>(
        CharColumn("Fs", 1), [](const PaymentSlipRow& r) { return QString::number(r.Fs); },
        [](PaymentSlipRow& r, const QString& v) { r.Fs = v.trimmed().toInt(); });
}

TableDeclaration Renamed(const TableDeclaration& table, const QString& name)
{
    // The comparison ignores case: "ysmoney" gets columns, indexes and key, under the caller's
    // spelling. "YsMoney1" falls through to the bare columns.
    if (name.compare(table.Name(), Qt::CaseInsensitive) == 0) {
        return TableDeclaration(name, table.Columns(), table.Indexes(), table.Key());
    }
    // The key is left out along with the indexes, so a scratch copy of YsBank does not declare KNO
    // as its key.
    return TableDeclaration(name, table.Columns());
}

} // namespace

const RecordTable<PaymentSlipRow>& PaymentSlipTable()
{
    // The column names here must agree with those in the index lists below: renaming DH or KNO4 in
    // one place leaves an index on a column that is not declared.
    static const Slips table(QStringLiteral("YsMoney"),
                             {KindColumn(),
                              Slips::Char(QStringLiteral("DH"), 5, &PaymentSlipRow::DH),
                              Slips::Char(QStringLiteral("T"), 8, &PaymentSlipRow::T),
                              Slips::Char(QStringLiteral("TT"), 2, &PaymentSlipRow::TT),
                              Slips::Long(QStringLiteral("RN"), &PaymentSlipRow::RN),
                              Slips::Char(QStringLiteral("Mry"), 40, &PaymentSlipRow::Mry),
                              Slips::Char(QStringLiteral("KNO"), 25, &PaymentSlipRow::KNO),
                              Slips::Char(QStringLiteral("KNO0"), 16, &PaymentSlipRow::KNO0),
                              Slips::Char(QStringLiteral("KNO1"), 16, &PaymentSlipRow::KNO1),
                              Slips::Char(QStringLiteral("KNO2"), 16, &PaymentSlipRow::KNO2),
                              Slips::Char(QStringLiteral("KNO3"), 16, &PaymentSlipRow::KNO3),
                              Slips::Char(QStringLiteral("KNO4"), 16, &PaymentSlipRow::KNO4),
                              Slips::Double(QStringLiteral("My"), &PaymentSlipRow::My),
                              Slips::Char(QStringLiteral("MNO0"), 4, &PaymentSlipRow::MNO0),
                              Slips::Char(QStringLiteral("MNO1"), 4, &PaymentSlipRow::MNO1),
                              Slips::Char(QStringLiteral("OPNO0"), 3, &PaymentSlipRow::OPNO0),
                              Slips::Char(QStringLiteral("OPNO1"), 3, &PaymentSlipRow::OPNO1),
                              Slips::Char(QStringLiteral("KTT"), 2, &PaymentSlipRow::KTT),
                              Slips::Char(QStringLiteral("Cer"), 4, &PaymentSlipRow::Cer),
                              Slips::Long(QStringLiteral("PR"), &PaymentSlipRow::PR)},
                             {IndexOn("YsMoney", "Fs,DH"), IndexOn("YsMoneyUnit", "KNO4,KNO,KNO0")});
    return table;
}

const TableDeclaration& BankAccountTable()
{
    // KNO is both the indexed column and the declared key.
    static const TableDeclaration table(
        QStringLiteral("YsBank"),
        {CharColumn("KNO", 4), CharColumn("DNO", 16), CharColumn("Na", 80), CharColumn("BkNo", 30),
         CharColumn("BkHa", 80), CharColumn("BkNa", 80), CharColumn("BkAdr", 80), CharColumn("T0", 8),
         CharColumn("T1", 8), CharColumn("jb", 1), CharColumn("Fs", 1), CharColumn("KKO", 25)},
        {IndexOn("YsBank", "KNO")}, {QStringLiteral("KNO")});
    return table;
}

TableDeclaration PaymentSlipTableNamed(const QString& name)
{
    // The columns come from the record table's own declaration, so a column added there reaches
    // the scratch copy too.
    return Renamed(PaymentSlipTable().Declaration(), name);
}

TableDeclaration BankAccountTableNamed(const QString& name)
{
    return Renamed(BankAccountTable(), name);
}

#include "ledger/JournalRow.h"

#include "core/TableColumns.h"

namespace {

// The journal's columns under a table's name: P0 and the item chart's PX
// share them.
RecordTable<JournalRow> JournalNamed(const QString& name, QList<IndexDeclaration> indexes)
{
    using R = RecordTable<JournalRow>;
    return R(name,
             {R::Char(QStringLiteral("T"), 8, &JournalRow::T), R::Char(QStringLiteral("CER"), 4, &JournalRow::CER),
              R::Long(QStringLiteral("RN"), &JournalRow::RN), R::Char(QStringLiteral("DZ"), 4, &JournalRow::DZ),
              R::Char(QStringLiteral("MRY"), 40, &JournalRow::MRY),
              R::Char(QStringLiteral("KNO"), 25, &JournalRow::KNO), R::Long(QStringLiteral("F"), &JournalRow::F),
              R::Double(QStringLiteral("MY"), &JournalRow::MY), R::Double(QStringLiteral("NU"), &JournalRow::NU),
              R::Char(QStringLiteral("MK"), 1, &JournalRow::MK), R::Char(QStringLiteral("TT"), 2, &JournalRow::TT),
              R::Char(QStringLiteral("OPNO"), 3, &JournalRow::OPNO),
              R::Char(QStringLiteral("LY"), 1, &JournalRow::LY), R::Char(QStringLiteral("bz"), 1, &JournalRow::bz)},
             std::move(indexes));
}

} // namespace

const RecordTable<JournalRow>& JournalTable()
{
    // P04: the vouchers whose rows hold an account (the refusal to delete
    // it names them) are read from the index alone, whatever the number of
    // rows.
    static const RecordTable<JournalRow> table =
        JournalNamed(QStringLiteral("P0"), {IndexOn("P0", "TT,CER"), IndexOn("P01", "KNO,T"), IndexOn("P02", "KNO,TT"),
                                            IndexOn("P03", "KNO,T,CER,MK,F,MY,NU"), IndexOn("P04", "KNO,TT,CER")});
    return table;
}

const RecordTable<JournalRow>& ItemChartJournalTable()
{
    static const RecordTable<JournalRow> table =
        JournalNamed(QStringLiteral("PX"), {IndexOn("PX", "TT,CER"), IndexOn("PX1", "KNO,T"), IndexOn("PX2", "KNO,TT")});
    return table;
}

const RecordTable<JournalRow>& ChartJournalTable(bool accounts)
{
    return accounts ? JournalTable() : ItemChartJournalTable();
}

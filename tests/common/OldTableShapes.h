#pragma once
// Tables in the layouts older files hold, for the tests that bring such a
// file up to date: each older layout written once, as a declaration, so that
// an upgrade test starts from the same table wherever it is made. Today's
// layouts come from the product's own declarations, never from here, and so
// does an older layout the product reads while converting it (the report
// module's numbered bbInfo6).
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"

#include <QString>

namespace lxtest::oldshape {

// The ledger before items and units.

// The chart of accounts SUBT without dimensions.
inline const TableDeclaration& ChartBeforeItems()
{
    static const TableDeclaration table(
        QStringLiteral("SUBT"),
        {CharColumn("KNO", 25), CharColumn("NA", 30), LongColumn("CLAS"), CharColumn("OP", 1), CharColumn("FZ", 1),
         CharColumn("FZN", 10), CharColumn("DL", 1), LongColumn("DLF"), LongColumn("DLW")},
        {IndexOn("SUBT", "KNO"), IndexOn("SUBT1", "CLAS,KNO")});
    return table;
}

// The journal P0 without operators and without the totals' index.
inline const TableDeclaration& JournalBeforeItems()
{
    static const TableDeclaration table(
        QStringLiteral("P0"),
        {CharColumn("T", 8), CharColumn("CER", 4), LongColumn("RN"), CharColumn("MRY", 40), CharColumn("KNO", 25),
         LongColumn("F"), DoubleColumn("MY"), DoubleColumn("NU"), CharColumn("MK", 1), CharColumn("TT", 2)},
        {IndexOn("P0", "TT,CER"), IndexOn("P01", "KNO,T"), IndexOn("P02", "KNO,TT")});
    return table;
}

// The voucher heads CERDIR without the flag bz.
inline const TableDeclaration& VouchersBeforeItems()
{
    static const TableDeclaration table(
        QStringLiteral("CERDIR"),
        {CharColumn("T", 8), CharColumn("CER", 4), CharColumn("OPP", 3), CharColumn("OPN", 3), LongColumn("PN"),
         CharColumn("LY", 1), CharColumn("MK", 1), CharColumn("TT", 2)},
        {IndexOn("CERDIR", "T,CER"), IndexOn("CERDIR1", "TT,CER")});
    return table;
}

// The entry templates AUTDIR without the flag bz.
inline const TableDeclaration& TemplateCatalogueBeforeItems()
{
    static const TableDeclaration table(QStringLiteral("AUTDIR"), {LongColumn("N"), CharColumn("NA", 40)});
    return table;
}

// The cash-flow classes Flxz, since dropped.
inline const TableDeclaration& CashFlowClasses()
{
    static const TableDeclaration table(QStringLiteral("Flxz"), {LongColumn("N"), CharColumn("NA", 20)});
    return table;
}

// The voucher makers' accounts PzMakerKno, since dropped.
inline const TableDeclaration& MakerAccounts()
{
    static const TableDeclaration table(QStringLiteral("PzMakerKno"), {CharColumn("KNO", 25)});
    return table;
}

// The template lines AUTCER before the accounts they use (USINGSUB).
inline const TableDeclaration& TemplateLinesBeforeUsingSub()
{
    static const TableDeclaration table(QStringLiteral("AUTCER"),
                                        {LongColumn("N"), LongColumn("RN"), CharColumn("MRY", 40),
                                         CharColumn("KNO", 200), LongColumn("F"), CharColumn("FML", 250),
                                         CharColumn("FMLNU", 250)});
    return table;
}

// The ledger with two dimensions and a unit flag.

// The chart with two dimension groups K0, K1 and the unit flag DW.
inline const TableDeclaration& ChartTwoDimensions()
{
    static const TableDeclaration table(
        QStringLiteral("SUBT"),
        {CharColumn("KNO", 25), CharColumn("NA", 30), LongColumn("CLAS"), CharColumn("OP", 1), CharColumn("FZ", 1),
         CharColumn("FZN", 10), CharColumn("DL", 1), LongColumn("DLF"), LongColumn("DLW"), CharColumn("K0", 1),
         CharColumn("K1", 1), CharColumn("DW", 1)},
        {IndexOn("SUBT", "KNO"), IndexOn("SUBT1", "CLAS,KNO")});
    return table;
}

// The journal with operators, still without the text column DZ and the totals' index.
inline const TableDeclaration& JournalTwoDimensions()
{
    static const TableDeclaration table(
        QStringLiteral("P0"),
        {CharColumn("T", 8), CharColumn("CER", 4), LongColumn("RN"), CharColumn("MRY", 40), CharColumn("KNO", 25),
         LongColumn("F"), DoubleColumn("MY"), DoubleColumn("NU"), CharColumn("MK", 1), CharColumn("TT", 2),
         CharColumn("OPNO", 3), CharColumn("LY", 1), CharColumn("bz", 1)},
        {IndexOn("P0", "TT,CER"), IndexOn("P01", "KNO,T"), IndexOn("P02", "KNO,TT")});
    return table;
}

// The items PRG without units and paths.
inline const TableDeclaration& ItemsTwoDimensions()
{
    static const TableDeclaration table(QStringLiteral("PRG"), {CharColumn("KNO", 16), CharColumn("Na", 60)},
                                        {IndexOn("PRG", "KNO")});
    return table;
}

// The sub-account journal PM with KNO0, KNO1 and the unit DW.
inline const TableDeclaration& ItemJournalTwoDimensions()
{
    static const TableDeclaration table(
        QStringLiteral("PM"),
        {CharColumn("T", 8), CharColumn("CER", 4), LongColumn("RN"), CharColumn("MRY", 40), CharColumn("KNO", 25),
         CharColumn("KNO0", 16), CharColumn("KNO1", 16), CharColumn("DW", 15), LongColumn("F"), DoubleColumn("MY"),
         CharColumn("MK", 1), CharColumn("TT", 2), CharColumn("OPNO", 3), CharColumn("LY", 1), CharColumn("bz", 1),
         CharColumn("JC", 1)},
        {IndexOn("PM", "TT,CER"), IndexOn("PM0", "KNO"), IndexOn("PM1", "KNO0"), IndexOn("PM2", "KNO1"),
         IndexOn("PM3", "DW")});
    return table;
}

// The units CKDW, since moved into the items of group 9.
inline const TableDeclaration& Units()
{
    static const TableDeclaration table(QStringLiteral("CKDW"), {CharColumn("KNO", 15), CharColumn("NA", 60)});
    return table;
}

// The reports before their tables bbInfo…

// A table of the report format before bbInfo (FMT1, FMT2, FMT3, SheetTab).
inline TableDeclaration ReportFormat(const QString& name)
{
    return TableDeclaration(name, {LongColumn("nNo"), CharColumn("sValue", 20)});
}

} // namespace lxtest::oldshape

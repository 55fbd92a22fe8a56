#pragma once
// Tables the treasury tests make that no product declaration describes, each
// declared once in the shape the test needs: the tables of an extra-budgetary
// release 4.2 file that the upgrade converts, income files that are not sound,
// a table in an income file's way and a scratch table for the engine's
// statement forms. Tables the product declares come from its declarations.
#include "core/TableColumns.h"

#include <QList>

namespace treasurytest {

// ---- Release 4.2 (converted by the module's upgrade) ----

// The item types and the account that kept each.
inline TableDeclaration Release42ItemTypes()
{
    return {QStringLiteral("YsXm"), {CharColumn("KNO", 10), CharColumn("KKO", 25), CharColumn("BK", 1), CharColumn("BD", 1)}};
}

inline TableDeclaration Release42Subjects()
{
    return {QStringLiteral("YsSubt"), {CharColumn("KNO", 10), CharColumn("Na", 60), CharColumn("XM", 10)}};
}

// The units with their pooling ratio.
inline TableDeclaration Release42Units()
{
    return {QStringLiteral("YsDw"), {CharColumn("KNO", 10), CharColumn("Na", 60), DoubleColumn("tcbl")}};
}

inline TableDeclaration Release42Departments()
{
    return {QStringLiteral("YsDep"), {CharColumn("KNO", 10), CharColumn("Na", 60)}};
}

// The income sheet.
inline TableDeclaration Release42Sheet()
{
    return {QStringLiteral("YsSheet"),
            {CharColumn("T", 8), CharColumn("Cer", 4), LongColumn("RN"), CharColumn("Mry", 40), CharColumn("Xm", 10),
             CharColumn("KNO", 10), CharColumn("Dep", 10), CharColumn("DNO", 10), LongColumn("F"), DoubleColumn("My"),
             CharColumn("Mk", 1), CharColumn("TT", 2), CharColumn("JC", 1)}};
}

// Work tables the conversion drops whatever they hold.
inline TableDeclaration Release42SlipBoard()
{
    return {QStringLiteral("YsMoneyBoard"), {LongColumn("N")}};
}

inline TableDeclaration Release42UnitLinks()
{
    return {QStringLiteral("YsDwLkx"), {LongColumn("N")}};
}

// ---- Income files that are not sound ----

// The income table with its amount as a text.
inline TableDeclaration IncomeTableWithTextAmounts()
{
    return {QStringLiteral("Xjsr"), {CharColumn("KNO", 16), CharColumn("MY", 10)}};
}

// The income table without its amount.
inline TableDeclaration IncomeTableWithoutAmounts()
{
    return {QStringLiteral("Xjsr"), {CharColumn("KNO", 16)}};
}

// A table an income file must not hold.
inline TableDeclaration OtherTable()
{
    return {QStringLiteral("Other"), {LongColumn("A")}};
}

// ---- Scratch ----

// Codes, a level digit and a figure, indexed on the code, for the statement
// forms the treasury relies on.
inline TableDeclaration StatementFormsTable()
{
    return {QStringLiteral("Jx"), {CharColumn("KNO", 8), CharColumn("jb", 1), DoubleColumn("R")}, {IndexOn("Jx", "KNO")}};
}

} // namespace treasurytest

// The narrowed tables of the tests below the folders that declare them
// (tests/common/NarrowedTables.h) stand where those tests cannot link the
// declarations; here, where every folder links, each is held against its
// declaration, so that no test works on a table stored files never hold.
#include "budget/BudgetTables.h"
#include "fiscal/TreasuryTables.h"
#include "ledger/LedgerSchema.h"
#include "report/ReportTables.h"
#include "shell/COperatorRec.h"
#include "tests/common/NarrowedTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(NarrowedTables, EachCopyHoldsItsDeclarationsColumnsAndIndexesAsDeclared)
{
    namespace narrowed = lxtest::narrowed;
    struct Case {
        const TableDeclaration& copy;
        const TableDeclaration& declared;
    };
    const Case cases[] = {
        {narrowed::Journal(), LedgerTable::Journal()},
        {narrowed::Chart(), LedgerTable::Accounts()},
        {narrowed::Operators(), OperatorTable()},
        {narrowed::VoucherCategories(), LedgerTable::VoucherCategories()},
        {narrowed::BankAccounts(), BankAccountTable()},
        {narrowed::ItemJournal(), LedgerTable::ItemJournal()},
        {narrowed::ReportCatalogue(), ReportCatalogTable().Declaration()},
        {narrowed::TemplateLines(), LedgerTable::TemplateLines()},
        {narrowed::DeptBudgetNumbers(), BudgetTables::BmYsTable()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy.Name().toStdString());
        EXPECT_EQ(c.copy.Name().compare(c.declared.Name(), Qt::CaseInsensitive), 0) << c.declared.Name().toStdString();
        for (const ColumnDeclaration& column : c.copy.Columns()) {
            const int at = c.declared.ColumnIndex(column.name);
            ASSERT_GE(at, 0) << column.name.toStdString();
            const ColumnDeclaration& declared = c.declared.Columns().at(at);
            EXPECT_EQ(column.name, declared.name);
            EXPECT_EQ(column.TypeSql(), declared.TypeSql()) << column.name.toStdString();
        }
        for (const IndexDeclaration& index : c.copy.Indexes()) {
            const auto same = [&](const IndexDeclaration& d) {
                return d.name.compare(index.name, Qt::CaseInsensitive) == 0 && d.columns == index.columns &&
                       d.unique == index.unique;
            };
            EXPECT_TRUE(std::any_of(c.declared.Indexes().begin(), c.declared.Indexes().end(), same))
                << index.name.toStdString();
        }
    }
}

} // namespace

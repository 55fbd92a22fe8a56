#pragma once
// The product's BmYs declaration with the columns a test picks of another
// type and width: the data file of another edition, made without restating
// the rest of the table.
#include "budget/BudgetTables.h"
#include "core/TableDeclaration.h"

#include <QString>

#include <functional>

namespace budgettest {

inline TableDeclaration BmYsWith(const std::function<bool(const QString& column)>& picked, ColumnType type,
                                 int width = 0)
{
    const TableDeclaration& own = BudgetTables::BmYsTable();
    QList<ColumnDeclaration> columns = own.Columns();
    for (ColumnDeclaration& c : columns) {
        if (picked(c.name)) {
            c.type = type;
            c.width = width;
        }
    }
    return TableDeclaration(own.Name(), columns, own.Indexes());
}

} // namespace budgettest

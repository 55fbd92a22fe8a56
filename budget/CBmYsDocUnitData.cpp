// The overview's unit data: the tables its marked cells name, and their
// deletion.
#include "budget/CBmYsDoc.h"

#include "budget/DeptBudgetRow.h"
#include "core/DbTransaction.h"
#include "platform/jet/CDaoException.h"

#include <algorithm>

namespace {

// Either result of the relation check counts, so a unit's table can be chosen for deletion whether
// it passed or not.
bool IsMark(const QString& text)
{
    return text == u"√" || text == u"×";
}

} // namespace

// All or nothing: one marked cell in a column without a table empties the list and sets the
// refusal, which counts columns from 1 (index 3 is named as 4). True with an empty list means that
// no cell was marked.
bool CBmYsDoc::MarkedUnitTables(int row0, int col0, int row1, int col1, QList<UnitTable>& out, QString& refusal) const
{
    out.clear();
    for (int row = std::min(row0, row1); row <= std::max(row0, row1); ++row) {
        for (int col = std::min(col0, col1); col <= std::max(col0, col1); ++col) {
            if (!IsMark(m_rows.value(row).value(col))) {
                continue;
            }
            const int table = TableNumberOf(col);
            if (table < 0) {
                refusal = QStringLiteral("第%1栏不是表栏，不能删除数据！").arg(col + 1);
                out.clear();
                return false;
            }
            out.append({table, RowKey(row)});
        }
    }
    return true;
}

bool CBmYsDoc::DeleteUnitTables(const QList<UnitTable>& tables, QString& failure)
{
    CDaoDatabase* db = m_pDatabase;
    return RunInTransactionIf(db, [&] {
        DeptBudgetRow store;
        // The exception is caught inside the transaction's function, so a failure ends the loop at
        // once and reaches the transaction as false, with the text kept for the user.
        try {
            for (const UnitTable& t : tables) {
                store.DeleteRows(kTemplate, t.table, t.unit, db);
            }
        } catch (const CDaoException& e) {
            failure = QStringLiteral("删除数据失败：%1").arg(QString::fromUtf8(e.what()));
            return false;
        }
        return true;
    });
}

/*
 * Compares two databases for one unit: the open year file and the unit's own account set. LoadRows
 * first finds the unit's item, opens the unit's file through it, reads both sides into memory and
 * closes that file before the rows are laid out. A missing unit or a file that does not open ends
 * the load with no rows.
 */
#include "budget/CZbBookDoc5.h"

#include "fiscal/CCkKm.h"
#include "fiscal/UnitAccountSet.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

CZbBookDoc5::CZbBookDoc5(const Configuration& configuration, const ItemLedger& itemLedger) : CZbBookDoc3(configuration, itemLedger) {}

CZbBookDoc5::~CZbBookDoc5() = default;

void CZbBookDoc5::MakeDefaultColumns(FormDefinition& def)
{
    MakeUnitColumns(def, {"本账数", "对方数", "差  额"}, 16);
    CLxDoc::MakeDefaultColumns(def);
}

void CZbBookDoc5::LoadRows()
{
    WaitPopup wait;
    m_rows.clear();
    m_rowMarks.clear();
    // Seven text columns plus the three amounts of MakeDefaultColumns.
    nFixedColumns = 10;
    const QList<int> map = ColumnMap();
    if (!m_pDatabase || sUnit.isEmpty()) {
        return;
    }
    CCkKm unit(m_itemLedger, sUnit);
    UserMessage unread;
    const int found = unit.Select(m_pDatabase, CCkKm::kExact, &unread);
    ShowUserMessage(unread);
    if (found <= 0) {
        fw::AfxMessageBox(QStringLiteral("单位“%1”不存在！").arg(sUnit.mid(1)), fw::MB_ICONERROR);
        return;
    }
    // The unit's file is outside input: read-only, closed after the load
    // whatever happens, and never queried when it did not open.
    CDaoDatabase unitDb;
    UserMessage why;
    if (!OpenUnitAccountSet(unit, m_pDatabase, &unitDb, true, &why)) {
        ShowUserMessage(why);
        return;
    }
    IndicatorRowArray rows;
    IndicatorRow work;
    // nOption is the switch that ToggleHideMatched turns, here passed on to the comparison.
    work.LoadReconciliationRows(m_itemLedger.Levels(), nOption, sUnit, rows, m_pDatabase, &unitDb);
    unitDb.Close();
    FillLedgerRows(map, rows);
}

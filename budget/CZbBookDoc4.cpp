/*
 * Shows a unit's indicators beside its spending in six amount columns. The unit is picked by the
 * inherited AskQueryParameters, the sources come from the two flags that the context menu
 * switches, and the rows go through the inherited FillLedgerRows. CreateTemplate lets another
 * module offer this form.
 */
#include "budget/CZbBookDoc4.h"

#include "budget/CZbBookView.h"
#include "forms/CFormChildFrm.h"
#include "fiscal/TreasuryEdition.h"
#include "forms/CLxDocTemplate.h"
#include "resources/Resource.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

CZbBookDoc4::CZbBookDoc4(const Configuration& configuration, const ItemLedger& itemLedger) : CZbBookDoc3(configuration, itemLedger) {}

CZbBookDoc4::~CZbBookDoc4() = default;

CLxDocTemplate* CZbBookDoc4::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The configuration and the item ledger are copied into the factory, so documents can be made
    // after the caller's references have ended.
    auto* t = new CLxDocTemplate(
        IDR_BUDGET, [configuration, itemLedger] { return new CZbBookDoc4(configuration, itemLedger); }, [] { return new CFormChildFrm; }, [] { return new CZbBookView; },
        kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("单位指标支出账"), QString(), 1, QStringLiteral("0101"), 664, 0);
    return t;
}

void CZbBookDoc4::MakeDefaultColumns(FormDefinition& def)
{
    MakeUnitColumns(def, {"指标数", "支出数", "指标余额", "已下额度", "已用额度", "未支额度"}, 16);
    CLxDoc::MakeDefaultColumns(def);
}

void CZbBookDoc4::LoadRows()
{
    WaitPopup wait;
    m_rows.clear();
    m_rowMarks.clear();
    // Seven text columns and six amounts; it must match MakeDefaultColumns, or the last amounts
    // stay unwritten.
    nFixedColumns = 13;
    const QList<int> map = ColumnMap();
    IndicatorRowArray rows;
    if (m_pDatabase) {
        IndicatorRow work;
        UserMessage why;
        UnitExpenditureQuery query;
        query.unit = sUnit;
        query.withSlips = nSourceFlags[0] != 0;
        query.withVouchers = nSourceFlags[1] != 0;
        work.LoadUnitExpenditureRows(m_itemLedger.Levels(), query, rows, m_configuration.Policies().roles, m_pDatabase,
                                     &why);
        ShowUserMessage(why);
    }
    FillLedgerRows(map, rows);
}

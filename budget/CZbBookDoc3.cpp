/*
 * Builds a unit's ledger whose amount columns depend on the categories in the database.
 * MakeDefaultColumns makes one column per category and puts the category's code in its formula;
 * AskQueryParameters picks the unit; LoadRows gathers the formulas of the shown columns, passes
 * them to the query and widens the map to match. The order of the formulas, the map entries and
 * the amounts that come back must stay the same, or sums land under the wrong heading.
 */
#include "budget/CZbBookDoc3.h"

#include "core/TextHelpers.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimItemPicker.h"
#include "platform/fw/ModalSeam.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QRegularExpression>

CZbBookDoc3::CZbBookDoc3(const Configuration& configuration, const ItemLedger& itemLedger) : CZbBookDoc(configuration, itemLedger) {}

CZbBookDoc3::~CZbBookDoc3() = default;

void CZbBookDoc3::MakeUnitColumns(FormDefinition& def, const QList<const char*>& amounts, int width)
{
    def.m_columns.clear();
    AppendBaseColumns(def);
    def.m_columns.resize(7);
    int id = 8;
    for (const char* name : amounts) {
        def.m_columns.append(FormColumn(100 + id++, width * 100 + width, 2, 2,
                                        QString::fromUtf8(name) + QStringLiteral("/NUMBER/RIGHT")));
    }
}

void CZbBookDoc3::MakeDefaultColumns(FormDefinition& def)
{
    MakeUnitColumns(def, {"合计"}, 14);
    // One category column per indicator category, gathering its own code.
    CCkKmArray items;
    if (m_pDatabase) {
        UserMessage why;
        CCkKm(m_itemLedger, QStringLiteral("6")).LoadArray(m_pDatabase, items, CCkKm::kSubtree, &why);
        ShowUserMessage(why);
    }
    for (const CCkKm& item : items) {
        if (item.KNO.size() < 2) {
            continue;
        }
        // These columns carry no id of their own (100 plus 0), so ColumnMap does not ask for them
        // and LoadRows looks for them by kind.
        def.m_columns.append(
            FormColumn(100, 12 * 100 + 12, 2, 2, QStringLiteral("%1/NUMBER/RIGHT/1/0/%2").arg(item.NA, item.KNO.mid(1))));
    }
    CLxDoc::MakeDefaultColumns(def);
}

bool CZbBookDoc3::AskQueryParameters(int load)
{
    if (!load) {
        return false;
    }
    // An empty unit gives just "9", the group digit, as the starting code.
    QString code = QStringLiteral("9") + sUnit.mid(1);
    if (!PickDimItem(m_itemLedger, m_pDatabase, 9, 1, code, nullptr)) {
        return false;
    }
    sUnit = QStringLiteral("9") + code.mid(1);
    return true;
}

void CZbBookDoc3::LoadRows()
{
    WaitPopup wait;
    m_rows.clear();
    m_rowMarks.clear();
    // Reset on each load since the loop below counts up again; otherwise ColumnMap would ask for
    // more ids after each reload.
    nFixedColumns = 8;
    QList<int> map = ColumnMap();
    QStringList lists;
    static const QRegularExpression prefixes(QStringLiteral("^[0-9;]*$"));
    for (int shown = 0; shown < m_shownMap.size(); ++shown) {
        const int c = m_shownMap[shown];
        if (m_kinds.value(c) != 1) {
            continue;
        }
        const QString list = RemoveChars(m_definition.m_columns.value(c).ParseSpec().formula, u" \t\r\n");
        // The formula reaches the ledger's query as code prefixes only.
        if (!prefixes.match(list).hasMatch()) {
            fw::AfxMessageBox(QStringLiteral("栏目“%1”的公式应为以“;”分隔的指标分类代码！")
                                  .arg(CLxDoc::ColumnCaption(m_definition.m_columns.value(c))),
                              fw::MB_ICONERROR);
            AddBlankRow();
            return;
        }
        lists << list;
        // The list and its position go in together: the first list becomes id 9, which
        // FillLedgerRows fills with amount 1, after the total in amount 0.
        map << shown;
        ++nFixedColumns;
    }
    IndicatorRowArray rows;
    if (m_pDatabase) {
        IndicatorRow work;
        work.LoadUnitLedgerRows(m_itemLedger.Levels(), sUnit, lists, rows, m_pDatabase);
    }
    FillLedgerRows(map, rows);
}

void CZbBookDoc3::UpdateHeadTexts()
{
    sSubjectHead.clear();
    sUnitHead.clear();
    if (!sUnit.isEmpty()) {
        const QString name = ItemName(sUnit);
        if (!name.isEmpty()) {
            sUnitHead = QStringLiteral("单位：%1").arg(name);
        }
    }
}

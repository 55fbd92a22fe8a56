/*
 * Fills a three-column ledger on top of CZbBookDoc: it supplies the default columns, asks for the
 * query, loads the rows and sets the unit heading. The dialog's answers stay in nGroup, sSubject,
 * sUnit and nKindFlags, from which LoadRows builds its query, so a changed query takes effect only
 * when the rows are loaded again.
 */
#include "budget/CZbTcBookDoc.h"

#include "budget/ThreeColumnLedgerQueryDialog.h"
#include "platform/fw/ModalSeam.h"
#include "ui/WaitPopup.h"

namespace {

struct TcColumn {
    int id;
    const char* spec;
    int width;
    int decimals;
};
// The ids skip 4 and 5, so an id is not a position in this table.
const TcColumn kColumns[] = {
    {1, "月/STRING DIGIT/MID", 3, 0},      {2, "日/STRING DIGIT/MID", 3, 0},      {3, "单号/STRING DIGIT/MID", 6, 0},
    {6, "文号/STRING/LEFT", 10, 0},        {7, "摘要/STRING/LEFT", 20, 0},        {8, "本级指标/NUMBER/RIGHT", 16, 2},
    {9, "上级指标/NUMBER/RIGHT", 16, 2},   {10, "余额/NUMBER/RIGHT", 16, 2},
};

} // namespace

CZbTcBookDoc::CZbTcBookDoc(const Configuration& configuration, const ItemLedger& itemLedger) : CZbBookDoc(configuration, itemLedger) {}

CZbTcBookDoc::~CZbTcBookDoc() = default;

void CZbTcBookDoc::InitQueryParameters()
{
    CZbBookDoc::InitQueryParameters();
    // Set after the base call, so that this value stands whatever the base puts there.
    nFixedColumns = 10;
}

void CZbTcBookDoc::MakeDefaultColumns(FormDefinition& def)
{
    def.m_columns.clear();
    // The id is shifted by 100 and the width goes twice into one number: 余额 with id 10 and width
    // 16 becomes 110 and 1616.
    for (const TcColumn& c : kColumns) {
        def.m_columns.append(
            FormColumn(c.id + 100, c.width * 100 + c.width, c.decimals, c.decimals, QString::fromUtf8(c.spec)));
    }
    // Calls CLxDoc directly, passing over CZbBookDoc's own step.
    CLxDoc::MakeDefaultColumns(def);
}

bool CZbTcBookDoc::AskQueryParameters(int load)
{
    if (!load) {
        return false;
    }
    ThreeColumnLedgerQueryDialog dialog(m_itemLedger, m_pDatabase, nGroup, sSubject, sUnit, nKindFlags[0], nKindFlags[1], nKindFlags[2]);
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    // Copied only after OK, so a cancel keeps the previous query; LoadRows reads the flags by the
    // same positions.
    nGroup = dialog.classDigit;
    sSubject = dialog.subjectCode;
    sUnit = dialog.unitCode;
    nKindFlags[0] = dialog.distributed;
    nKindFlags[1] = dialog.superiorUndistributed;
    nKindFlags[2] = dialog.ownUndistributed;
    return true;
}

void CZbTcBookDoc::LoadRows()
{
    WaitPopup wait;
    // Emptied before the database test, so no old rows remain without a database.
    m_rows.clear();
    m_rowMarks.clear();
    const QList<int> map = ColumnMap();
    IndicatorRowArray rows;
    if (m_pDatabase) {
        IndicatorRow work;
        ThreeColumnLedgerQuery query;
        query.group = nGroup;
        query.subject = sSubject;
        query.unit = sUnit;
        query.allocations = nKindFlags[0] != 0;
        query.superior = nKindFlags[1] != 0;
        query.ownLevel = nKindFlags[2] != 0;
        work.LoadThreeColumnRows(query, rows, m_pDatabase);
    }
    FillLedgerRows(map, rows);
}

void CZbTcBookDoc::UpdateHeadTexts()
{
    CZbBookDoc::UpdateHeadTexts();
    // Stays empty when no unit is chosen or its name is not found.
    sUnitHead.clear();
    if (!sUnit.isEmpty()) {
        const QString name = ItemName(sUnit);
        if (!name.isEmpty()) {
            sUnitHead = QStringLiteral("单位：%1").arg(name);
        }
    }
}

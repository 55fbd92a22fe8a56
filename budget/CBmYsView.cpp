#include "budget/CBmYsView.h"

#include "budget/CBmYsDoc.h"
#include "budget/DeptBudgetRow.h"
#include "core/DbTransaction.h"
#include "forms/FormNote.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "ui/WaitPopup.h"

#include <algorithm>

namespace {

bool IsMark(const QString& text)
{
    return text == u"√" || text == u"×";
}

} // namespace

CBmYsView::CBmYsView()
{
    MapCommand(ID_TREE_REFRESH, [this] { OnRefresh(); });
    MapCommand(kCheckRelations, [this] { OnCheckRelations(); });
    MapCommand(kDeleteData, [this] { OnDeleteData(); });
    MapCommand(kImportUnits, [this] { OnImportUnits(); });
    for (int id : {int(kDeleteData), int(kImportUnits)}) {
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.Enable(IsContextCommandEnabled(id)); });
    }
}

CBmYsView::~CBmYsView() = default;

CBmYsDoc* CBmYsView::GetBudgetDocument() const
{
    return qobject_cast<CBmYsDoc*>(GetDocument());
}

void CBmYsView::RefreshFromDocument()
{
    CForthView::RefreshFromDocument();
    CBmYsDoc* doc = GetBudgetDocument();
    if (doc && !doc->m_checkMessage.isEmpty()) {
        const QString message = doc->m_checkMessage;
        doc->m_checkMessage.clear();
        bModified = 1;
        fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONINFORMATION);
    }
}

void CBmYsView::FillNoteText(FormNote& note)
{
    const CBmYsDoc* doc = GetBudgetDocument();
    if (!doc) {
        return;
    }
    const COperEnv& env = GetApp()->GetOperEnv();
    if (note.sNote == u"单位") {
        const QString name = doc->m_unit.KNO.size() > 1 ? doc->m_unit.NA : env.GetUnitName();
        note.sWords = QStringLiteral("编表单位：%1").arg(name);
    } else if (note.sNote == u"时间") {
        note.sWords = QStringLiteral("%1 年度").arg(env.GetYear());
    }
}

bool CBmYsView::CanEditCell(int row, int col, const QString& area)
{
    CBmYsDoc* doc = GetBudgetDocument();
    if (!doc || doc->m_nReadOnly || area != u"TEXT" || col < 0 || col >= doc->m_shownMap.size()) {
        return false;
    }
    const int c = doc->m_shownMap[col];
    const int id = doc->m_definition.m_columns.value(c).ColumnId();
    if (id == 2) {
        return false;
    }
    if (doc->m_kinds.value(c) == 0 || !doc->m_types.value(c).startsWith(QLatin1String("NUMBER"))) {
        return CForthView::CanEditCell(row, col, area);
    }
    // A column whose first formula part computes is the formula's to fill.
    return doc->m_formulas.value(c).section(QLatin1Char('\\'), 0, 0).trimmed().isEmpty() &&
           CForthView::CanEditCell(row, col, area);
}

void CBmYsView::AddContextMenuItems(fw::Menu& popup)
{
    const CBmYsDoc* doc = GetBudgetDocument();
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_TREE_REFRESH, QStringLiteral("刷新\tF5"));
    if (doc && doc->m_formEntry.nForm == 0) {
        popup.InsertMenu(at++, kCheckRelations, QStringLiteral("数据关系检测"));
        popup.InsertMenu(at++, kImportUnits, QStringLiteral("导入单位数据 ...."));
        popup.InsertMenu(at++, kDeleteData, QStringLiteral("删除数据"));
    }
    popup.InsertSeparator(at);
}

bool CBmYsView::IsContextCommandEnabled(int command)
{
    const CBmYsDoc* doc = GetBudgetDocument();
    if (doc && (command == kDeleteData || command == kImportUnits)) {
        return doc->m_formEntry.nForm == 0 && HasModuleRight(12, QStringLiteral("71")) && szCurArea == u"TEXT" &&
               szAnchorArea == u"TEXT";
    }
    return CForthView::IsContextCommandEnabled(command);
}

void CBmYsView::OnRefresh()
{
    CBmYsDoc* doc = GetBudgetDocument();
    if (!doc) {
        return;
    }
    if (doc->m_formEntry.nForm == 0 || doc->m_nReadOnly) {
        Reload();
        return;
    }
    // Unsaved edits stay: only the formula columns are computed again.
    doc->CalculateFormulaColumns();
    doc->FormatNumberColumns();
    LoadCurrentCell();
    update();
}

void CBmYsView::OnCheckRelations()
{
    CBmYsDoc* doc = GetBudgetDocument();
    int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
    if (!doc || doc->m_formEntry.nForm != 0 || !GetSelectionRange(row0, col0, row1, col1)) {
        return;
    }
    WaitPopup wait;
    for (int col = std::min(col0, col1); col <= std::max(col0, col1); ++col) {
        const int table = doc->TableNumberOf(col);
        if (table < 0) {
            continue;
        }
        for (int row = std::min(row0, row1); row <= std::max(row0, row1); ++row) {
            const QString failure = doc->CheckTableRelations(table, doc->RowKey(row));
            doc->m_rows[row][col] = failure.isEmpty() ? QStringLiteral("√") : QStringLiteral("×");
        }
    }
    update();
}

void CBmYsView::OnDeleteData()
{
    CBmYsDoc* doc = GetBudgetDocument();
    int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
    if (!doc || !IsContextCommandEnabled(kDeleteData) || !GetSelectionRange(row0, col0, row1, col1)) {
        return;
    }
    // Every marked cell is checked before anything is deleted.
    struct Target {
        int table;
        QString unit;
    };
    QList<Target> targets;
    for (int row = std::min(row0, row1); row <= std::max(row0, row1); ++row) {
        for (int col = std::min(col0, col1); col <= std::max(col0, col1); ++col) {
            if (!IsMark(doc->m_rows[row].value(col))) {
                continue;
            }
            const int table = doc->TableNumberOf(col);
            if (table < 0) {
                fw::AfxMessageBox(QStringLiteral("第%1栏不是表栏，不能删除数据！").arg(col + 1), fw::MB_OK | fw::MB_ICONERROR);
                return;
            }
            targets.append({table, doc->RowKey(row)});
        }
    }
    if (targets.isEmpty()) {
        return;
    }
    if (fw::AfxMessageBox(QStringLiteral("真的要删除这些数据吗？"), fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) !=
        fw::IDYES) {
        return;
    }
    {
        WaitPopup wait;
        CDaoDatabase* db = doc->m_pDatabase;
        RunInTransactionIf(db, [&] {
            DeptBudgetRow store;
            try {
                for (const Target& t : targets) {
                    store.DeleteRows(CBmYsDoc::kTemplate, t.table, t.unit, db);
                }
            } catch (const CDaoException& e) {
                fw::AfxMessageBox(QStringLiteral("删除数据失败：%1").arg(QString::fromUtf8(e.what())), fw::MB_OK | fw::MB_ICONERROR);
                return false;
            }
            return true;
        });
    }
    OnRefresh();
}

void CBmYsView::OnImportUnits()
{
    CBmYsDoc* doc = GetBudgetDocument();
    if (!doc || !IsContextCommandEnabled(kImportUnits)) {
        return;
    }
    DeptBudgetRow store;
    if (store.ImportDepartmentBudgetFile(doc->m_pDatabase)) {
        OnRefresh();
    }
}

/*
 * Holds the rows of a report export or load as text in a three-column list and lets the user
 * retype the first column in place. Export rows are added one at a time, after the table and its
 * master are found in the year file and the modify password is given; load rows come in one go
 * from the exchange object. Rows() reads the cells back, so the list's own text is the data from
 * which the load plan is built. An edit runs from BeginEdit through FinishEdit to EndEdit, which
 * checks the key and in load mode refreshes the icon and emits TargetsChanged.
 */
#include "report/ReportExchangeList.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "report/CLxbbTree.h"
#include "report/ReportOpenPasswordDialog.h"
#include "resources/Resource.h"
#include "ui/InPlaceEdit.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

// The image index is stored beside the icon under this role, because an icon set on a cell cannot
// be turned back into its index.
constexpr int kImageRole = Qt::UserRole + 40;
constexpr int kIconUsable = IDI_REPORT_TABLE;
constexpr int kIconUnusable = 700;

} // namespace

// The exchange and the unit are kept by reference, so both must outlive the list. A later change
// of the unit's text reaches the next BuildLoadPlan without a call here.
ReportExchangeList::ReportExchangeList(int mode, ReportExchange& exchange, const QString& unit, CDaoDatabase* yearDb,
                                       QWidget* parent)
    : CLxListCtrl(parent)
    , m_mode(mode)
    , m_exchange(exchange)
    , m_unit(unit)
    , m_yearDb(yearDb)
{
    setObjectName(QStringLiteral("ReportExchangeList"));
}

ReportExchangeList::~ReportExchangeList() = default;

void ReportExchangeList::InitColumns()
{
    Init();
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetSingleSelection(true);
    SetColumns({80, 80, 160}, {QStringLiteral("上报表号"), QStringLiteral("原表号"), QStringLiteral("原表名")});
}

void ReportExchangeList::GetIconIds(QList<int>& ids) const
{
    ids = {kIconUsable, kIconUnusable};
}

void ReportExchangeList::SetImage(int item, int image)
{
    QStandardItem* cell = Model()->item(item, 0);
    if (cell) {
        cell->setIcon(GetIcon(image));
        cell->setData(image, kImageRole);
    }
}

// -1 when the row does not exist. A cell without a value under the role reads as 0, which is
// ImageUsable.
int ReportExchangeList::ItemImage(int item) const
{
    QStandardItem* cell = Model()->item(item, 0);
    return cell ? cell->data(kImageRole).toInt() : -1;
}

QList<ExchangeRow> ReportExchangeList::Rows() const
{
    QList<ExchangeRow> rows;
    for (int i = 0; i < GetItemCount(); ++i) {
        rows.append(ExchangeRow{GetItemText(i, 0), GetItemText(i, 1), GetItemText(i, 2)});
    }
    return rows;
}

int ReportExchangeList::FindKey(const QString& key) const
{
    // Export rows are told apart by their source key in column 1, load rows by their target in
    // column 0. With duplicate targets the first row is found.
    const int column = m_mode == 0 ? 1 : 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (!key.isEmpty() && GetItemText(i, column) == key) {
            return i;
        }
    }
    return -1;
}

void ReportExchangeList::AddExportRow(int number, const QString& subNo)
{
    const QString key = CLxbbTree::MakeReportKeyPath(number, subNo);
    // Tested before the loads, so a table already listed costs no database read and no second
    // password question.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetItemText(i, 1) == key) {
            return;
        }
    }
    ReportCatalogEntry table;
    ReportCatalogEntry master;
    try {
        // The master is loaded too because the name column shows the master's name even for a
        // sub-table. With an empty subNo both calls read the same entry.
        if (!table.Load(number, subNo, m_yearDb) || !master.Load(number, QString(), m_yearDb)) {
            return;
        }
    } catch (const CDaoException&) {
        return;
    }
    // A protected report leaves the year file only with its modify password.
    if (!ReportOpenPasswordDialog::AskModifyPassword(number, m_yearDb)) {
        return;
    }
    AddRow({table.srptNo, key, master.sNa}, ImageUsable);
    const int item = GetItemCount() - 1;
    SetImage(item, ImageUsable);
    EnsureVisible(item);
    for (int i = 0; i < GetItemCount(); ++i) {
        SetItemSelected(i, i == item);
    }
    SetFocusedItem(item);
}

void ReportExchangeList::FillFromExchange()
{
    DeleteAllItems();
    for (const ExchangeRow& row : m_exchange.RowsFromFile()) {
        // An unusable target still gets its row, so that the user can correct it there.
        const int image = CheckTarget(row.source, row.target) ? ImageUsable : ImageUnusable;
        AddRow({row.target, row.source, row.name}, image);
        SetImage(GetItemCount() - 1, image);
    }
}

bool ReportExchangeList::CheckTarget(const QString& sourceKey, const QString& targetKey) const
{
    return m_exchange.CheckTarget(sourceKey, targetKey);
}

void ReportExchangeList::BuildLoadPlan(QList<ExchangeLoadPair>& pairs, QList<ReportCatalogEntry>& display) const
{
    m_exchange.BuildLoadPlan(Rows(), m_unit, pairs, display);
}

bool ReportExchangeList::EndEdit(int item, const QString& text)
{
    if (item < 0 || item >= GetItemCount()) {
        return false;
    }
    const QString typed = text.trimmed();
    const QString old = GetItemText(item, 0).trimmed();
    // Refused before any cell is written, so the old key stays in the row.
    if (!ReportExchange::IsValidKey(typed)) {
        fw::AfxMessageBox(QStringLiteral("上报表号中有非法字符！"), fw::MB_ICONERROR);
        return false;
    }
    if (m_mode == 0) {
        SetItemText(item, 0, typed);
        return true;
    }
    // An unchanged key keeps its icon and emits nothing. An unusable one is kept in the cell,
    // marked by the icon, and signalled with an empty key so that no target is selected for it.
    if (typed != old) {
        const bool usable = CheckTarget(GetItemText(item, 1), typed);
        SetItemText(item, 0, typed);
        SetImage(item, usable ? ImageUsable : ImageUnusable);
        Q_EMIT TargetsChanged(usable ? typed : QString());
    }
    return true;
}

void ReportExchangeList::BeginEdit(int item)
{
    QAbstractItemView* view = CurrentView();
    if (!view || item < 0 || item >= GetItemCount()) {
        return;
    }
    // An edit still open is dropped without its text, so there is one editor at a time.
    FinishEdit(false);
    // Scrolling moves the cell, so it has to come before visualRect is asked. The rectangle is in
    // viewport coordinates, which is why the editor is a child of the viewport.
    EnsureVisible(item);
    const QRect cell = view->visualRect(view->model()->index(item, 0));
    m_editItem = item;
    m_editor = new InPlaceEdit(view->viewport(), [this](bool keep) { FinishEdit(keep); });
    m_editor->setObjectName(QStringLiteral("ReportExchangeListEditor"));
    m_editor->setGeometry(cell);
    m_editor->setText(GetItemText(item, 0));
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus();
}

void ReportExchangeList::FinishEdit(bool keep)
{
    if (!m_editor) {
        return;
    }
    // Taken first: the message box of a refusal moves the focus away again.
    QLineEdit* editor = m_editor;
    m_editor = nullptr;
    const int item = m_editItem;
    m_editItem = -1;
    const QString text = editor->text();
    editor->hide();
    // The call may come from the callback the editor itself runs, so the editor must outlive this
    // method.
    editor->deleteLater();
    if (keep) {
        EndEdit(item, text);
    }
}

void ReportExchangeList::PrepareContextMenu(fw::Menu& popup)
{
    for (int id : {int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_COPY), int(fw::ID_EDIT_PASTE), int(fw::ID_EDIT_SELECT_ALL),
                   int(ID_ITEM_NEW), int(ID_ITEM_OPEN)}) {
        popup.RemoveCommand(id);
    }
    popup.ModifyCommand(ID_ITEM_MODIFY, ID_ITEM_MODIFY, QStringLiteral("编辑上报表号(&M)\tCtrl+M"));
}

// Blocks what PrepareContextMenu takes out of the menu, except ID_ITEM_OPEN, whose answer is left
// to the base class.
bool ReportExchangeList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_NEW:
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_PASTE:
    case fw::ID_EDIT_SELECT_ALL:
        return false;
    default:
        return CLxListCtrl::AllowCommand(id);
    }
}

void ReportExchangeList::OnOpen()
{
    OnModify();
}

void ReportExchangeList::OnModify()
{
    if (IsCommandEnabled(ID_ITEM_MODIFY)) {
        BeginEdit(GetFirstSelectedItem());
    }
}

void ReportExchangeList::OnDelete()
{
    const int item = GetFirstSelectedItem();
    if (!IsCommandEnabled(ID_ITEM_DELETE) || item < 0) {
        return;
    }
    // m_editItem is a row index and would name another row after the removal, so an open edit is
    // dropped first.
    FinishEdit(false);
    DeleteItem(item);
    // Selects the row that moved up, or the new last one: of three rows, deleting index 2 gives
    // min(2, 1) = 1. Deleting the only row gives -1 and selects nothing.
    const int next = std::min(item, GetItemCount() - 1);
    if (next >= 0) {
        SetItemSelected(next, true);
        SetFocusedItem(next);
    }
    if (m_mode == 1) {
        Q_EMIT TargetsChanged(QString());
    }
}

/*
 * Carries out the selection, reload and delete steps of a keyed record list, leaving the store
 * itself to the derived list. Reload rebuilds the rows, so a command holds on to a first-column
 * key or a row index and selects by it afterwards. ListChanged goes out last, when the new rows
 * and selection are in place.
 */
#include "ui/RecordListCtrl.h"

#include "core/FileHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"

#include <QAbstractItemView>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Quorel软件");

} // namespace

RecordListCtrl::RecordListCtrl(CDaoDatabase* db, int clipboardFormat, QList<Column> columns, QWidget* parent)
    : CLxListCtrl(parent)
    , m_db(db)
    , m_clipboardFormat(clipboardFormat)
    , m_columns(std::move(columns))
{
}

RecordListCtrl::~RecordListCtrl() = default;

void RecordListCtrl::SetupColumns()
{
    QList<int> widths;
    QStringList titles;
    for (const Column& column : m_columns) {
        widths.append(column.width);
        titles.append(column.title);
    }
    SetColumns(widths, titles);
}

// The first row with exactly this text wins. Without a match the existing selection is left as it
// is.
int RecordListCtrl::SelectKey(const QString& key)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        if (GetItemText(item, 0) == key) {
            SelectRow(item);
            return item;
        }
    }
    return -1;
}

void RecordListCtrl::SelectRow(int item)
{
    QList<int> selected;
    GetSelectedItems(selected);
    // Works on a copied list of indices, since each call changes the selection itself.
    for (int other : selected) {
        SetItemSelected(other, false);
    }
    // Checked only after the deselection, so an index such as -1 clears the selection.
    if (item < 0 || item >= GetItemCount()) {
        return;
    }
    EnsureVisible(item);
    SetItemSelected(item, true);
    SetFocusedItem(item);
}

void RecordListCtrl::ReloadAt(const QString& key)
{
    Reload();
    SelectKey(key);
}

int RecordListCtrl::GetClipboardFormat() const
{
    return m_clipboardFormat;
}

QString RecordListCtrl::GetDataFilePath() const
{
    return m_db && m_db->IsOpen() ? m_db->GetName() : QString();
}

void RecordListCtrl::GetIconIds(QList<int>& ids) const
{
    ids = {IDI_FOLDER};
}

void RecordListCtrl::NewEnded()
{
    if (m_focusAfterNew) {
        CurrentView()->setFocus();
    }
}

bool RecordListCtrl::MayRun(int id) const
{
    return AllowCommand(id);
}

void RecordListCtrl::OnOpen()
{
    OnModify();
}

bool RecordListCtrl::ConfirmDelete()
{
    return fw::MessageBox(QStringLiteral("真的要删除吗？"), kCaption, fw::MB_YESNO | fw::MB_ICONQUESTION) == fw::IDYES;
}

void RecordListCtrl::RowsDeleted() {}

void RecordListCtrl::OnDelete()
{
    QList<int> items;
    GetSelectedItems(items);
    // The question comes last, so the user is not asked when nothing is selected or the command is
    // not allowed.
    if (items.isEmpty() || !MayRun(ID_ITEM_DELETE) || !ConfirmDelete()) {
        return;
    }
    const int next = DeleteRows(items);
    Reload();
    const int count = GetItemCount();
    if (count > 0) {
        // The list is shorter now: with next = 5 and 4 rows left, row 3 is selected.
        SelectRow(std::min(next, count - 1));
    }
    RowsDeleted();
    Q_EMIT ListChanged();
}

bool RecordListCtrl::RefusePasteInPlace()
{
    if (!PathsNameOneFile(PasteSourcePath(), DataFilePath())) {
        return false;
    }
    fw::MessageBox(QStringLiteral("不能就地粘贴！"), kCaption);
    return true;
}

bool RecordListCtrl::ReloadAfterPaste(const QString& lastKey)
{
    Reload();
    // Only an empty list counts as failure; a lastKey that is not found still returns true, with
    // no row selected by it.
    if (GetItemCount() == 0) {
        return false;
    }
    SelectKey(lastKey);
    return true;
}

/*
 * Keeps a check state for its items in two places, the box itself and a private data role, and
 * compares the two to tell a user's toggle from other changes. itemChanged leads to OnItemChanged,
 * which updates the role and passes the toggle to OnCheckChanged; that by default copies it to the
 * descendants. m_settingChecks is raised around the class's own writes so that the signals they
 * cause are ignored. Mouse, key and menu events become shared commands on the selected item.
 * BuildImageLists has to fill the image lists before items are inserted, because an item takes its
 * icon at insertion.
 */
#include "ui/CLxTreeCtrl.h"

#include "platform/fw/Guard.h"
#include "platform/fw/Resources.h"
#include "resources/Resource.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

// The check state the tree last saw, to tell a user's change from others.
constexpr int kLastCheckRole = Qt::UserRole + 1;

} // namespace

CLxTreeCtrl::CLxTreeCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    // The signal also comes for changes of text, icon or flags, so OnItemChanged has to filter.
    fw::ConnectControl(this, &QTreeWidget::itemChanged, this, &CLxTreeCtrl::OnItemChanged);
}

CLxTreeCtrl::~CLxTreeCtrl() = default;

void CLxTreeCtrl::SetCheckBoxes(bool on)
{
    m_checkBoxes = on;
    // The flag and state writes below emit itemChanged; without the guard they would be taken for
    // toggles.
    m_settingChecks = true;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (on) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The role outlives the boxes: an item checked before they were turned off comes back
            // checked when they are turned on again.
            const bool checked = item->data(0, kLastCheckRole).toBool();
            item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // Qt draws a box wherever this role holds a value, so clearing the flag alone would
            // leave a dead box on view.
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    m_settingChecks = false;
}

QTreeWidgetItem* CLxTreeCtrl::InsertItem(const QString& text, QTreeWidgetItem* parent, int image)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (image >= 0) {
        // value() yields a null icon for an index past the end, so an unknown image leaves the
        // item without an icon.
        QIcon icon = m_firstImages.value(image);
        const QIcon selected = m_secondImages.value(image);
        if (!selected.isNull()) {
            // The second image goes into the icon's Selected mode, and the view then switches
            // images by itself. The copy in the list is not altered.
            for (const QSize& size : selected.availableSizes()) {
                icon.addPixmap(selected.pixmap(size), QIcon::Selected);
            }
        }
        item->setIcon(0, icon);
    }
    m_settingChecks = true;
    item->setData(0, kLastCheckRole, false);
    if (m_checkBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (parent) {
        parent->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    m_settingChecks = false;
    return item;
}

bool CLxTreeCtrl::GetCheck(const QTreeWidgetItem* item) const
{
    // Answers from the role, not the box, so it also works while the boxes are off.
    return item && item->data(0, kLastCheckRole).toBool();
}

void CLxTreeCtrl::SetCheck(QTreeWidgetItem* item, bool checked)
{
    if (!item) {
        return;
    }
    // The old value is put back instead of false, so a call made inside another guarded stretch
    // does not lift that guard early.
    const bool previous = m_settingChecks;
    m_settingChecks = true;
    item->setData(0, kLastCheckRole, checked);
    if (m_checkBoxes) {
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    m_settingChecks = previous;
}

void CLxTreeCtrl::OnItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_settingChecks || column != 0 || !m_checkBoxes) {
        return;
    }
    // After a change of text, box and role still agree and nothing follows. After a tick the box
    // says true and the role false, so the change is reported.
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked == item->data(0, kLastCheckRole).toBool()) {
        return;
    }
    // The role is written before the hook runs, so GetCheck already gives the new state there.
    m_settingChecks = true;
    item->setData(0, kLastCheckRole, checked);
    m_settingChecks = false;
    OnCheckChanged(item, checked);
}

QTreeWidgetItem* CLxTreeCtrl::GetSelectedItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

void CLxTreeCtrl::SelectItem(QTreeWidgetItem* item)
{
    if (item) {
        setCurrentItem(item);
    } else {
        clearSelection();
    }
}

void CLxTreeCtrl::OnContextMenu(QPoint globalPos)
{
    ShowContextMenu(IDR_TREE_CONTEXT, globalPos);
}

void CLxTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click selects the item under it first, so the menu follows it.
    if (event->reason() == QContextMenuEvent::Mouse) {
        // A click on empty space keeps the present selection.
        if (QTreeWidgetItem* item = itemAt(event->pos())) {
            SelectItem(item);
        }
    }
    OnContextMenu(event->globalPos());
}

void CLxTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The view handles the event first. It expands or collapses an item that has children, so only
    // a leaf is opened.
    QTreeWidget::mouseDoubleClickEvent(event);
    QTreeWidgetItem* item = GetSelectedItem();
    if (event->button() == Qt::LeftButton && item && item->childCount() == 0
        && IsCommandEnabled(ID_ITEM_OPEN)) {
        OnOpen();
    }
}

void CLxTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    bool always = false;
    const int id = SharedKeyCommand(*event, always);
    RunKeyCommand(id, always);
    // The view's own copy would put the item's text on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        return;
    }
    // The space bar toggles a box; itemChanged reports it to OnCheckChanged.
    QTreeWidget::keyPressEvent(event);
}

void CLxTreeCtrl::Init()
{
    ReadClipboardSettings();
    BuildImageLists();
}

void CLxTreeCtrl::BuildImageLists()
{
    QList<int> first;
    QList<int> second;
    GetIconIds(first, second);
    // Without ids the earlier lists and count stay.
    if (first.isEmpty()) {
        return;
    }
    m_firstImages.clear();
    m_secondImages.clear();
    for (qsizetype i = 0; i < first.size(); ++i) {
        m_firstImages.append(fw::LoadIconResource(first[i]));
        // A shorter second list is padded with null icons so that one index fits both lists: three
        // first ids and one second id give one icon and two nulls.
        m_secondImages.append(i < second.size() ? fw::LoadIconResource(second[i]) : QIcon());
    }
    m_iconCount = int(first.size());
}

void CLxTreeCtrl::GetIconIds(QList<int>&, QList<int>&) const
{
}

bool CLxTreeCtrl::HasSelectedItem() const
{
    return GetSelectedItem() != nullptr;
}

int CLxTreeCtrl::GetItemPath(QStringList& path, const QTreeWidgetItem* item) const
{
    path.clear();
    if (!item) {
        item = GetSelectedItem();
    }
    // Climbing from C through B to A and prepending gives A, B, C and the depth 3.
    for (; item; item = item->parent()) {
        path.prepend(item->text(0));
    }
    return int(path.size());
}

bool CLxTreeCtrl::GetSelectedText(QString& text) const
{
    const QTreeWidgetItem* item = GetSelectedItem();
    text = item ? item->text(0) : QString();
    return item != nullptr;
}

void CLxTreeCtrl::CopyItems(bool cut)
{
    QStringList path;
    if (GetItemPath(path) == 0) {
        return;
    }
    PutRows(cut, path);
}

bool CLxTreeCtrl::PasteItems(QStringList& rows, bool& cut)
{
    return TakeRows(rows, cut);
}

void CLxTreeCtrl::OnCheckChanged(QTreeWidgetItem* item, bool checked)
{
    SetChildrenCheck(item, checked);
}

void CLxTreeCtrl::SetChildrenCheck(QTreeWidgetItem* item, bool checked)
{
    if (!item) {
        return;
    }
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        // SetCheck is guarded, so OnCheckChanged is not called again for the descendants; the
        // recursion alone reaches the deeper levels.
        SetCheck(child, checked);
        SetChildrenCheck(child, checked);
    }
}

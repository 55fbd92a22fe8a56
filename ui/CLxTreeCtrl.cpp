#include "ui/CLxTreeCtrl.h"

#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "resources/Resource.h"
#include "ui/CalculatorDialog.h"
#include "ui/ClipboardRows.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <exception>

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
    connect(this, &QTreeWidget::itemChanged, this, &CLxTreeCtrl::OnItemChanged);
    MapCommands();
}

CLxTreeCtrl::~CLxTreeCtrl() = default;

void CLxTreeCtrl::MapCommands()
{
    // There is no help system to call.
    MapCommand(fw::ID_HELP, [] {});
    MapCommand(ID_CALCULATOR, [this] { OnCalculator(); });
    MapCommand(ID_ITEM_DELETE, [this] { OnDelete(); });
    MapCommand(ID_ITEM_NEW, [this] { OnNew(); });
    MapCommand(ID_ITEM_MODIFY, [this] { OnModify(); });
    MapCommand(ID_ITEM_OPEN, [this] { OnOpen(); });
    MapCommand(fw::ID_EDIT_COPY, [this] { Copy(); });
    MapCommand(fw::ID_EDIT_CUT, [this] { Cut(); });
    MapCommand(fw::ID_EDIT_PASTE, [this] { OnPaste(); });
}

bool CLxTreeCtrl::OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui)
{
    if (kind == fw::CmdKind::Update) {
        if (!HandleOwnCommand(id, kind, ui)) {
            ui->Enable(IsCommandEnabled(id));
        }
        return true;
    }
    return HandleOwnCommand(id, kind, ui);
}

void CLxTreeCtrl::SetCheckBoxes(bool on)
{
    m_checkBoxes = on;
    m_settingChecks = true;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (on) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            const bool checked = item->data(0, kLastCheckRole).toBool();
            item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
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
        QIcon icon = m_firstImages.value(image);
        const QIcon selected = m_secondImages.value(image);
        if (!selected.isNull()) {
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
    return item && item->data(0, kLastCheckRole).toBool();
}

void CLxTreeCtrl::SetCheck(QTreeWidgetItem* item, bool checked)
{
    if (!item) {
        return;
    }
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
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked == item->data(0, kLastCheckRole).toBool()) {
        return;
    }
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

bool CLxTreeCtrl::CanOpenPasteSource() const
{
    return IsOpenablePasteSource(m_pasteSourcePath, m_dataFilePath);
}

void CLxTreeCtrl::OnContextMenu(QPoint globalPos)
{
    fw::MenuPtr menu = fw::Menu::Load(IDR_TREE_CONTEXT);
    fw::MenuPtr popup = menu ? menu->GetSubMenu(0) : nullptr;
    if (!popup) {
        return;
    }
    PrepareContextMenu(*popup);
    fw::TrackPopupMenu(*popup, globalPos, this);
}

void CLxTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click selects the item under it first, so the menu follows it.
    if (event->reason() == QContextMenuEvent::Mouse) {
        if (QTreeWidgetItem* item = itemAt(event->pos())) {
            SelectItem(item);
        }
    }
    OnContextMenu(event->globalPos());
}

void CLxTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    QTreeWidgetItem* item = GetSelectedItem();
    if (event->button() == Qt::LeftButton && item && item->childCount() == 0
        && IsCommandEnabled(ID_ITEM_OPEN)) {
        OnOpen();
    }
}

void CLxTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    int id = 0;
    switch (event->key()) {
    case Qt::Key_C: id = ctrl ? fw::ID_EDIT_COPY : 0; break;
    case Qt::Key_X: id = ctrl ? fw::ID_EDIT_CUT : 0; break;
    case Qt::Key_V: id = ctrl ? fw::ID_EDIT_PASTE : 0; break;
    case Qt::Key_M: id = ctrl ? ID_ITEM_MODIFY : 0; break;
    case Qt::Key_N: id = ctrl ? ID_ITEM_NEW : 0; break;
    case Qt::Key_O: id = ctrl ? ID_ITEM_OPEN : 0; break;
    case Qt::Key_Delete: id = shift ? int(fw::ID_EDIT_CUT) : int(ID_ITEM_DELETE); break;
    case Qt::Key_Home:
        if (shift) {
            id = fw::ID_EDIT_PASTE;
        } else if (ctrl) {
            id = fw::ID_EDIT_COPY;
        }
        break;
    case Qt::Key_F12:
        OnCalculator();
        break;
    default: break;
    }
    if (id != 0 && IsCommandEnabled(id)) {
        try {
            HandleOwnCommand(id, fw::CmdKind::Run, nullptr);
        } catch (const std::exception& e) {
            fw::ReportException(e);
        }
    }
    // The view's own copy would put the item's text on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        return;
    }
    // The space bar toggles a box; itemChanged reports it to OnCheckChanged.
    QTreeWidget::keyPressEvent(event);
}

void CLxTreeCtrl::OnCalculator()
{
    CalculatorDialog calculator(false, QString(), nullptr);
    calculator.DoModal();
}

void CLxTreeCtrl::Init()
{
    m_clipboardFormat = GetClipboardFormat();
    m_dataFilePath = GetDataFilePath();
    BuildImageLists();
}

void CLxTreeCtrl::BuildImageLists()
{
    QList<int> first;
    QList<int> second;
    GetIconIds(first, second);
    if (first.isEmpty()) {
        return;
    }
    m_firstImages.clear();
    m_secondImages.clear();
    for (qsizetype i = 0; i < first.size(); ++i) {
        m_firstImages.append(fw::LoadIconResource(first[i]));
        m_secondImages.append(i < second.size() ? fw::LoadIconResource(second[i]) : QIcon());
    }
    m_iconCount = int(first.size());
}

int CLxTreeCtrl::GetClipboardFormat() const
{
    return 512;
}

QString CLxTreeCtrl::GetDataFilePath() const
{
    return QString();
}

void CLxTreeCtrl::GetIconIds(QList<int>&, QList<int>&) const
{
}

void CLxTreeCtrl::PrepareContextMenu(fw::Menu&)
{
}

bool CLxTreeCtrl::IsCommandEnabled(int id) const
{
    bool base = true;
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_CUT:
        base = GetSelectedItem() != nullptr;
        break;
    case fw::ID_EDIT_PASTE:
        base = IsClipboardFormatAvailable(m_clipboardFormat);
        break;
    default:
        break;
    }
    return base && AllowCommand(id);
}

bool CLxTreeCtrl::AllowCommand(int) const
{
    return true;
}

int CLxTreeCtrl::GetItemPath(QStringList& path, const QTreeWidgetItem* item) const
{
    path.clear();
    if (!item) {
        item = GetSelectedItem();
    }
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
    PutClipboardRows(m_clipboardFormat, cut, m_dataFilePath, path);
}

bool CLxTreeCtrl::PasteItems(QStringList& rows, bool& cut)
{
    return TakeClipboardRows(m_clipboardFormat, rows, cut, m_pasteSourcePath);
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
        SetCheck(child, checked);
        SetChildrenCheck(child, checked);
    }
}

void CLxTreeCtrl::OnDelete()
{
}

void CLxTreeCtrl::OnNew()
{
}

void CLxTreeCtrl::OnModify()
{
}

void CLxTreeCtrl::OnOpen()
{
}

void CLxTreeCtrl::Copy()
{
    CopyItems(false);
}

void CLxTreeCtrl::Cut()
{
    CopyItems(true);
}

void CLxTreeCtrl::OnPaste()
{
}

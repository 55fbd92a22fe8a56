/*
 * Shows rows in four layouts: a tree view draws the details layout and a list view the other
 * three, and a stacked layout holds both. The rows come from the list's own item model, filled by
 * AddRow, or from a caller's model shown through a proxy; m_shown points at the one in use.
 * Selecting, searching and printing go through m_shown, while adding, changing, ticking and
 * deleting rows work on the own model. The selection lives in the report view's selection model,
 * which the icon view borrows while it is attached. Keys, menus and double-clicks in either view
 * are passed to the list, which turns them into commands, typed searches or an open. SetColumns
 * comes before AddRow, since rows take their alignment and measured widths from the columns.
 */
#include "ui/CLxListCtrl.h"

#include "core/DatabaseAccess.h"
#include "core/PinyinInitials.h"
#include "core/SystemHelpers.h"
#include "platform/GbkText.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "resources/Resource.h"
#include "ui/CLxDlg.h"
#include "ui/CListPrintJob.h"
#include "ui/ListFindDialog.h"
#include "ui/ListPrintSetupDialog.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A row as high as its text with the parts below the baseline (an
// underscore, the tails of g and y) and a pixel's room above and below, so
// that the rule drawn on the row's last line never covers them.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The font height plus 4 is a lower bound, not a fixed height: with a 15-pixel font a
        // style hint of 17 becomes 19, while a hint of 24 for a tall icon stays 24.
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
        return size;
    }
};

// The state image of an item: 1 an unchecked box, 2 a checked one.
constexpr int kStateImageRole = Qt::UserRole + 1;

Qt::Alignment AlignmentOf(int format)
{
    // Only the two low bits choose the alignment, so other bits set in a format do no harm; a
    // value that is neither right nor center gives left.
    switch (format & 3) {
    case CLxListCtrl::LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case CLxListCtrl::LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// The rows; the check box of an item shows only while the list has the
// check-box style, but its state is kept either way.
class CLxListCtrl::ListModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    // A plain field tells the views nothing when it changes, so AddExtendedStyle emits dataChanged
    // itself after turning it on.
    bool checkBoxes = false;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::CheckStateRole) {
            if (!checkBoxes || index.column() != 0) {
                // An empty value makes the view draw no box at all, whereas Unchecked would draw
                // an empty one.
                return QVariant();
            }
            return QStandardItemModel::data(index, kStateImageRole).toInt() == 2 ? Qt::Checked : Qt::Unchecked;
        }
        return QStandardItemModel::data(index, role);
    }

    // Ticks made in a view and those made by SetCheck both arrive here, so OnCheckChanging can
    // refuse either of them.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role == Qt::CheckStateRole) {
            if (index.column() != 0) {
                return false;
            }
            const bool on = value.toInt() == Qt::Checked;
            const bool was = QStandardItemModel::data(index, kStateImageRole).toInt() == 2;
            // The owner is asked only when the state would really change. The cast relies on the
            // model having been constructed with the list as its parent.
            if (on != was && !static_cast<CLxListCtrl*>(QObject::parent())->OnCheckChanging(index.row(), on)) {
                return false;
            }
            if (!QStandardItemModel::setData(index, on ? 2 : 1, kStateImageRole)) {
                return false;
            }
            // The base class reports a change of the private role; the check state is derived from
            // it, so its own role has to be announced as well.
            Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
            return true;
        }
        return QStandardItemModel::setData(index, value, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The checkable flag is worked out at each call, so turning the check boxes on also
        // reaches rows added earlier, whose items do not carry the flag.
        Qt::ItemFlags f = QStandardItemModel::flags(index);
        if (checkBoxes && index.column() == 0) {
            f |= Qt::ItemIsUserCheckable;
        } else {
            f &= ~Qt::ItemIsUserCheckable;
        }
        return f;
    }
};

// A model of the owner's under the list's columns: the titles and formats
// come from SetColumns, and the cells are not edited in place.
class CLxListCtrl::ColumnsProxy : public QIdentityProxyModel {
public:
    explicit ColumnsProxy(CLxListCtrl* owner)
        : QIdentityProxyModel(owner)
        , m_owner(owner)
    {
    }

    void ColumnsChanged()
    {
        // Titles and formats are read live from the owner, so the header has to be told to ask
        // again. Without columns the last section would be -1, which is no valid range.
        if (columnCount() > 0) {
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Row headers, and sections beyond the columns set on the list, are still answered by the
        // source model.
        if (orientation == Qt::Horizontal && section < m_owner->m_columnCount) {
            if (role == Qt::DisplayRole) {
                return m_owner->m_columnTitles.value(section);
            }
            if (role == Qt::TextAlignmentRole) {
                return int(AlignmentOf(m_owner->m_columnFormats.value(section, LVCFMT_LEFT)));
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The list's column format wins over an alignment given by the source.
        if (role == Qt::TextAlignmentRole) {
            return int(AlignmentOf(m_owner->m_columnFormats.value(index.column(), LVCFMT_LEFT)));
        }
        return QIdentityProxyModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    }

    // The list, not its views, decides when the source is fed: a hidden
    // view of the list would otherwise feed it to its end.
    bool canFetchMore(const QModelIndex&) const override { return false; }
    // Left empty to match canFetchMore, because the inherited version would pass the call on to
    // the source.
    void fetchMore(const QModelIndex&) override {}

    // Asks the source directly, going round the proxy's own canFetchMore, which says no to the
    // views. With no source there is nothing to feed.
    bool CanFeed() const
    {
        const QAbstractItemModel* source = sourceModel();
        return source && source->canFetchMore(QModelIndex());
    }
    // Fetches one batch, as large as the source chooses to give; FetchAllRows repeats it when the
    // whole list is needed.
    void Feed()
    {
        if (CanFeed()) {
            sourceModel()->fetchMore(QModelIndex());
        }
    }

private:
    CLxListCtrl* m_owner;
};

// The details view. The list's own key map, menu and double-click come
// first; the view's built-in incremental search is replaced by the list's.
class CLxListCtrl::ReportView : public QTreeView {
public:
    explicit ReportView(CLxListCtrl* owner)
        : QTreeView(owner)
        , m_owner(owner)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // OnKeyDown returns true when the key is used up; otherwise the view goes on with its own
        // handling, such as moving the current row.
        if (!m_owner->OnKeyDown(event)) {
            QTreeView::keyPressEvent(event);
        }
    }
    void keyboardSearch(const QString&) override {}
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        m_owner->OnContextMenu(event->globalPos());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // The view goes first, so that its own handling of the click is done before OnOpen runs.
        // OnOpen is given no row and is also called for a click below the last one.
        QTreeView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton) {
            m_owner->OnOpen();
        }
    }
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTreeView::drawRow(painter, option, index);
        if (!(m_owner->GetExtendedStyle() & LVS_EX_GRIDLINES)) {
            return;
        }
        painter->save();
        painter->setPen(palette().color(QPalette::Midlight));
        const QRect r = option.rect;
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        for (int c = 0; c < header()->count(); ++c) {
            // The viewport position takes sideways scrolling into account, and the line falls on
            // the section's last pixel: a section at 100 that is 80 wide gets its line at 179.
            // HoldMarkedCell allows one pixel for it.
            const int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
            painter->drawLine(x, r.top(), x, r.bottom());
        }
        painter->restore();
    }

private:
    CLxListCtrl* m_owner;
};

// The icon and list views.
class CLxListCtrl::IconView : public QListView {
public:
    explicit IconView(CLxListCtrl* owner)
        : QListView(owner)
        , m_owner(owner)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_owner->OnKeyDown(event)) {
            QListView::keyPressEvent(event);
        }
    }
    void keyboardSearch(const QString&) override {}
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        m_owner->OnContextMenu(event->globalPos());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QListView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton) {
            m_owner->OnOpen();
        }
    }

private:
    CLxListCtrl* m_owner;
};

CLxListCtrl::CLxListCtrl(QWidget* parent)
    : QWidget(parent)
{
    m_model = new ListModel(this);
    m_report = new ReportView(this);
    m_report->setRootIsDecorated(false);
    m_report->setItemsExpandable(false);
    m_report->setUniformRowHeights(true);
    m_report->setAllColumnsShowFocus(true);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setIconSize(QSize(16, 16));
    m_report->setItemDelegate(new RowDelegate(m_report));
    m_report->header()->setStretchLastSection(false);
    // ColumnAtPoint adds up the widths in column order and would name the wrong column if the
    // sections could be moved.
    m_report->header()->setSectionsMovable(false);

    m_iconView = new IconView(this);
    m_iconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_iconView->setMovement(QListView::Static);
    m_iconView->setResizeMode(QListView::Adjust);
    // Both views must exist by now, because ShowModel also detaches the icon view. SetViewType
    // further down needs the stack and a model in place.
    ShowModel(m_model);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_report);
    m_stack->addWidget(m_iconView);
    SetSingleSelection(false);
    SetViewType(Details);
    MapCommands();
    // A lazily fed model gets its next rows when the shown view is scrolled
    // to its end, or while its rows do not fill the view.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_iconView)}) {
        for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
            fw::ConnectControl(bar, &QScrollBar::valueChanged, this, [this] { FeedAtEnd(); });
            // New rows or a resize move the end without any scrolling, so a change of range is
            // watched as well as a change of value.
            connect(bar, &QScrollBar::rangeChanged, this, [this] { FeedAtEnd(); });
        }
    }
}

CLxListCtrl::~CLxListCtrl() = default;

void CLxListCtrl::MapCommands()
{
    // The commands shared with the trees are mapped by ItemCommandTarget.
    MapCommand(fw::ID_EDIT_SELECT_ALL, [this] { SelectAll(); });
    MapCommand(ID_INVERT_SELECTION, [this] { InvertSelection(); });
    MapCommand(fw::ID_EDIT_FIND, [this] { OnFind(); });
    MapCommand(fw::ID_EDIT_REPEAT, [this] { FindNext(); });
    MapCommand(fw::ID_FILE_PRINT, [this] { Print(); });
    MapCommand(fw::ID_FILE_PAGE_SETUP, [this] { PageSetup(); });
    MapCommand(fw::ID_FILE_PRINT_SETUP, [this] { PrintSetup(); });
    MapCommandRange(ID_VIEW_LARGE_ICONS, ID_VIEW_DETAILS, [this](int id) {
        // The id's distance from ID_VIEW_LARGE_ICONS is the index, so the four ids must be
        // consecutive, in the order large, small, list, details. The values of the view types
        // themselves need not follow that order.
        static const int types[] = {LargeIcons, SmallIcons, ListStyle, Details};
        SetViewType(types[id - ID_VIEW_LARGE_ICONS]);
    });
    MapCommand(ID_GO_BACK, [this] { OnBack(); });
    MapCommand(ID_GO_FORWARD, [this] { OnForward(); });
}

void CLxListCtrl::ShowModel(QAbstractItemModel* model)
{
    if (model != m_report->model()) {
        // The selection of the previous model goes with it.
        QItemSelectionModel* previous = m_report->selectionModel();
        // The icon view may be using the report's selection model, which is deleted below, so it
        // has to let go first. m_shown is changed before AttachIconView, which reads it.
        DetachIconView();
        m_shown = model;
        m_report->setModel(model);
        delete previous;
        if (m_viewType != Details) {
            AttachIconView();
        }
    }
    // A new model, or a new source under the same one, resets the header.
    for (int i = 0; i < m_columnWidths.size(); ++i) {
        m_report->setColumnWidth(i, ShownColumnWidth(i));
    }
}

// The wider of the width set for the column, scaled to the font, and the widest marked cell
// measured in it: 100 and 130 give 130. A column outside the lists counts as 0.
int CLxListCtrl::ShownColumnWidth(int column) const
{
    return std::max(FontWidth(m_columnWidths.value(column)), m_markedWidths.value(column));
}

// Widens a column so that the cell's text, icon and box fit. The widths held only grow until
// SetColumns resets them: deleting the widest row does not narrow the column.
void CLxListCtrl::HoldMarkedCell(const QModelIndex& index)
{
    const int column = index.column();
    // Before SetColumns the lists are empty, so nothing is held for rows added by then; an invalid
    // index has column -1 and ends here too.
    if (column < 0 || column >= m_markedWidths.size()) {
        return;
    }
    // Measured through the view only when the text and its mark are wider
    // than any measured before: a long list is not laid out cell by cell.
    int estimate = m_report->fontMetrics().horizontalAdvance(index.data(Qt::DisplayRole).toString());
    if (!index.data(Qt::DecorationRole).value<QIcon>().isNull()) {
        estimate += m_report->iconSize().width();
    }
    if (m_model->checkBoxes) {
        estimate += m_report->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_report);
    }
    // With estimates of 80, 60 and 95 for three rows, the first and third are measured and the
    // second is skipped.
    if (estimate <= m_markedTextWidths[column]) {
        return;
    }
    m_markedTextWidths[column] = estimate;
    // One pixel more for the grid line drawn on the column's right edge.
    const int needed = m_report->sizeHintForIndex(index).width() + 1;
    if (needed <= m_markedWidths[column]) {
        return;
    }
    m_markedWidths[column] = needed;
    // A column that is already wider, for instance by dragging, is left alone. While another model
    // is shown the width is only remembered, and ShowModel applies it later.
    if (m_shown == m_model && m_report->columnWidth(column) < needed) {
        m_report->setColumnWidth(column, needed);
    }
}

// Adds the columns, both frame edges and room for a vertical scroll bar, whether or not one is
// showing: columns of 100 and 150, a frame of 1 and a bar of 16 give 268. It reads the report's
// header in the other layouts too.
int CLxListCtrl::GetDetailsWidth() const
{
    int width = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        width += m_report->header()->sectionSize(c);
    }
    return width + 2 * m_report->frameWidth() + m_report->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_report);
}

// The icon and list styles show the rows in a second view, which has them
// (and shares the report's selection) only while it is the one shown: a
// hidden view would lay out every row again at each change.
void CLxListCtrl::AttachIconView()
{
    // Once attached, the view's selection model is the report's own; going on would take it for a
    // leftover and delete it below.
    if (m_iconView->model() == m_shown) {
        return;
    }
    QItemSelectionModel* own = m_iconView->selectionModel();
    // The view creates a selection model whenever it is given a model, and setSelectionModel
    // leaves the replaced one to the caller. So two are deleted here: the one left from before and
    // the one just made. The model comes first because a view takes only a selection model that
    // works on the same model.
    m_iconView->setModel(m_shown);
    QItemSelectionModel* fresh = m_iconView->selectionModel();
    m_iconView->setSelectionModel(m_report->selectionModel());
    delete fresh;
    delete own;
}

void CLxListCtrl::DetachIconView()
{
    if (m_iconView->model()) {
        // It gets a selection of its own for no rows, dropped at the next attach.
        m_iconView->setModel(nullptr);
    }
}

// Shows a caller's model in place of the list's own; null brings the own model back with its rows
// untouched. The caller's model is not taken over: the list never deletes it, but lets go when it
// is destroyed.
void CLxListCtrl::SetModel(QAbstractItemModel* model)
{
    // The watch on the previous source ends first, or that model's later destruction would take
    // the new one off the list.
    disconnect(m_sourceWatch);
    if (!model) {
        if (m_shown != m_model) {
            // The views leave the proxy before its source is removed. When m_shown is not the own
            // model it is the proxy, so m_proxy is not null here.
            ShowModel(m_model);
            m_proxy->setSourceModel(nullptr);
        }
        return;
    }
    if (!m_proxy) {
        m_proxy = new ColumnsProxy(this);
    }
    // If the proxy is already shown, this step changes the rows and ShowModel only puts the column
    // widths back.
    m_proxy->setSourceModel(model);
    ShowModel(m_proxy);
    m_sourceWatch = connect(model, &QObject::destroyed, this, [this] { SetModel(nullptr); });
    // The list opens with its first rows.
    if (model->rowCount() == 0) {
        m_proxy->Feed();
    }
}

void CLxListCtrl::FeedAtEnd()
{
    // Until the first SetModel call m_proxy is null and m_shown is the own model, so the first
    // test returns before m_proxy is used.
    if (m_shown != m_proxy || !m_proxy->CanFeed()) {
        return;
    }
    QAbstractItemView* view = CurrentView();
    bool fits = true;
    for (const QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
        // A bar with an empty range has nothing to scroll and does not count. With a range of 0 to
        // 40, a value of 40 fetches one batch and 39 fetches none. Both bars are looked at because
        // the list layout scrolls sideways.
        if (bar->maximum() > bar->minimum()) {
            fits = false;
            if (bar->value() == bar->maximum()) {
                m_proxy->Feed();
                return;
            }
        }
    }
    // Before the view is visible its size says nothing about how many rows are needed.
    if (fits && view->isVisible()) {
        m_proxy->Feed();
    }
}

QAbstractItemModel* CLxListCtrl::ShownModel() const
{
    return m_shown;
}

// Searching, selecting all, inverting and printing call this before they count rows, or they would
// miss those not fed yet. The own model holds its rows already, so it returns at once.
void CLxListCtrl::FetchAllRows()
{
    if (m_shown != m_proxy) {
        return;
    }
    int rows = m_shown->rowCount();
    while (m_proxy->CanFeed()) {
        m_proxy->Feed();
        const int now = m_shown->rowCount();
        if (now == rows) {
            break;   // a feed that promises more but gives none
        }
        rows = now;
    }
}

void CLxListCtrl::Init()
{
    ReadClipboardSettings();
    // AddRow copies the icon into the item when the row is added, so a row added with an image
    // before this step stays without one.
    BuildImageLists();
}

void CLxListCtrl::BuildImageLists()
{
    QList<int> ids;
    GetIconIds(ids);
    // With no ids the icons of an earlier call stay as they are.
    if (ids.isEmpty()) {
        return;
    }
    m_icons.clear();
    for (int id : ids) {
        // An image number is a position in the id list, not a resource id: image 2 is the third
        // id. GetIcon returns a null icon for a number outside the list.
        m_icons.append(ListIcon(id));
    }
    m_iconCount = int(ids.size());
}

QIcon CLxListCtrl::GetIcon(int image) const
{
    return m_icons.value(image);
}

// The number of widths decides the number of columns; a missing title becomes an empty one.
void CLxListCtrl::SetColumns(const QList<int>& widths, const QStringList& titles)
{
    const int n = int(widths.size());
    // Columns of an earlier set beyond these would stay under their old titles.
    if (m_model->columnCount() != n) {
        m_model->setColumnCount(n);
    }
    m_columnFormats.clear();
    m_columnWidths = widths;
    // Starting again from 0 makes the next marked cell count afresh. Rows already in the model are
    // not measured again.
    m_markedWidths = QList<int>(n, 0);
    m_markedTextWidths = QList<int>(n, 0);
    m_columnTitles = titles;
    for (int i = 0; i < n; ++i) {
        const int format = GetColumnFormat(i);
        m_columnFormats.append(format);
        auto* header = new QStandardItem(titles.value(i));
        header->setData(int(AlignmentOf(format)), Qt::TextAlignmentRole);
        m_model->setHorizontalHeaderItem(i, header);
        m_report->setColumnWidth(i, FontWidth(widths[i]));
    }
    m_columnCount = n;
    if (m_proxy) {
        // The signal makes the views ask for titles and formats at once, so it comes after the
        // count and both lists have been brought up to date.
        m_proxy->ColumnsChanged();
    }
}

// Widths are given for a digit 8 pixels wide and only ever grow: with a 12-pixel digit, 100
// becomes 150, while with a 7-pixel digit it stays 100.
int CLxListCtrl::FontWidth(int width) const
{
    constexpr qreal kDesignDigitWidth = 8;
    const qreal digit = QFontMetricsF(m_report->font()).horizontalAdvance(QLatin1Char('0'));
    return digit > kDesignDigitWidth ? qRound(width * digit / kDesignDigitWidth) : width;
}

void CLxListCtrl::AddRow(const QStringList& texts, int image)
{
    if (texts.isEmpty()) {
        return;
    }
    // Texts beyond the columns have nowhere to go.
    const qsizetype count = m_columnCount > 0 ? std::min<qsizetype>(texts.size(), m_columnCount) : texts.size();
    QList<QStandardItem*> items;
    for (qsizetype c = 0; c < count; ++c) {
        auto* item = new QStandardItem(texts[c]);
        // Replaces an item's default flags, which would allow editing and dragging.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setData(int(AlignmentOf(m_columnFormats.value(int(c), LVCFMT_LEFT))), Qt::TextAlignmentRole);
        items.append(item);
    }
    // Set on the item directly, before it is in the model, so OnCheckChanging is not asked about a
    // new row's unchecked state.
    items[0]->setData(1, kStateImageRole);
    if (image >= 0) {
        items[0]->setIcon(GetIcon(image));
    }
    // The model takes ownership of the items. The measuring below has to come after this, since an
    // item has no valid index until it is in a model.
    m_model->appendRow(items);
    if (image >= 0 || m_model->checkBoxes) {
        HoldMarkedCell(items[0]->index());
    }
    for (const int column : m_wholeTextColumns) {
        // A row may have been given fewer texts than there are columns, so a listed column can be
        // without a cell here.
        if (column > 0 && column < items.size()) {
            HoldMarkedCell(items[column]->index());
        }
    }
}

// Takes effect for rows added and texts set from now on; it does not measure the rows already
// there.
void CLxListCtrl::ShowWholeTexts(int column)
{
    m_wholeTextColumns.insert(column);
}

// Goes through the model's setData, so OnCheckChanging can refuse the change, and the box then
// stays as it was. The row counts in the own model, even while another one is shown.
void CLxListCtrl::SetCheck(int item, bool checked)
{
    const QModelIndex index = (item >= 0 && item < m_model->rowCount()) ? m_model->index(item, 0) : QModelIndex();
    if (index.isValid()) {
        m_model->setData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
}

bool CLxListCtrl::GetCheck(int item) const
{
    if (item < 0 || item >= m_model->rowCount()) {
        return false;
    }
    // Reads the stored state, because the check-state role is empty while the check boxes are off.
    return m_model->QStandardItemModel::data(m_model->index(item, 0), kStateImageRole).toInt() == 2;
}

void CLxListCtrl::AddExtendedStyle(unsigned bits)
{
    m_extendedStyle |= bits;
    if ((bits & LVS_EX_CHECKBOXES) && !m_model->checkBoxes) {
        m_model->checkBoxes = true;
        if (m_model->rowCount() > 0) {
            // Only the first column can carry a box, so the signal covers that column from the
            // first row to the last.
            Q_EMIT m_model->dataChanged(m_model->index(0, 0), m_model->index(m_model->rowCount() - 1, 0));
        }
    }
    // Grid lines are painted by the view and are no part of the model's data, so they appear only
    // after a repaint.
    m_report->viewport()->update();
}

// The row counts in the model shown, which is not the own model after SetModel. A row out of range
// gives an invalid index, which callers have to allow for.
QModelIndex CLxListCtrl::RowIndex(int item) const
{
    return (item >= 0 && item < m_shown->rowCount()) ? m_shown->index(item, 0) : QModelIndex();
}

QStandardItemModel* CLxListCtrl::Model() const
{
    return m_model;
}

int CLxListCtrl::GetItemCount() const
{
    return m_shown->rowCount();
}

// The header's present width, which can differ from the one given to SetColumns after scaling,
// dragging or a wide marked cell.
int CLxListCtrl::GetColumnWidth(int column) const
{
    return m_report->header()->sectionSize(column);
}

QString CLxListCtrl::GetItemText(int item, int column) const
{
    return m_shown->index(item, column).data(Qt::DisplayRole).toString();
}

void CLxListCtrl::SetItemText(int item, int column, const QString& text)
{
    // While no columns have been set, the column has no upper limit here and the model grows to
    // take the cell.
    if (item < 0 || item >= m_model->rowCount() || column < 0 || (m_columnCount > 0 && column >= m_columnCount)) {
        return;
    }
    if (QStandardItem* cell = m_model->item(item, column)) {
        cell->setText(text);
        // The same cells are measured as in AddRow: a first cell with an icon or a box, and those
        // in the columns named to ShowWholeTexts.
        if ((column == 0 && (!cell->icon().isNull() || m_model->checkBoxes)) || m_wholeTextColumns.contains(column)) {
            HoldMarkedCell(cell->index());
        }
        return;
    }
    // The row was added with fewer texts than columns, so this cell has no item yet; the new one
    // gets the flags and alignment that AddRow would have given it.
    auto* cell = new QStandardItem(text);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    cell->setData(int(AlignmentOf(m_columnFormats.value(column, LVCFMT_LEFT))), Qt::TextAlignmentRole);
    m_model->setItem(item, column, cell);
    if (m_wholeTextColumns.contains(column)) {
        HoldMarkedCell(cell->index());
    }
}

bool CLxListCtrl::DeleteItem(int item)
{
    return item >= 0 && item < m_model->rowCount() && m_model->removeRow(item);
}

void CLxListCtrl::DeleteAllItems()
{
    // Removing the rows keeps the columns and their titles, which the model's clear would drop as
    // well.
    m_model->removeRows(0, m_model->rowCount());
}

namespace {

// The selected rows as sorted, disjoint spans of first and last row, read
// from the selection's ranges so that a long list is not walked row by row.
std::vector<std::pair<int, int>> SelectedSpans(const QItemSelectionModel* selection)
{
    std::vector<std::pair<int, int>> spans;
    const QItemSelection ranges = selection->selection();
    for (const QItemSelectionRange& range : ranges) {
        // A range that does not start at the first column is passed over, so a selected row counts
        // through its first cell.
        if (range.isValid() && range.left() == 0 && !range.parent().isValid()) {
            spans.emplace_back(range.top(), range.bottom());
        }
    }
    // The ranges come in no useful order, and the merging below compares each span only with the
    // last one kept.
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& span : spans) {
        // The + 1 joins spans that merely touch: 0-2, 3-4 and 5-7 become 0-7, while 0-2 and 4-5
        // stay apart. The larger end is kept, as in 0-5 followed by 2-3.
        if (!merged.empty() && span.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, span.second);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

} // namespace

int CLxListCtrl::GetSelectedCount() const
{
    int count = 0;
    for (const auto& [first, last] : SelectedSpans(m_report->selectionModel())) {
        // Both ends belong to the span, so 0-2 and 5-5 make 3 + 1 = 4 rows.
        count += last - first + 1;
    }
    return count;
}

// The topmost selected row, whatever order the rows were selected in, or -1 when there is none.
int CLxListCtrl::GetFirstSelectedItem() const
{
    const auto spans = SelectedSpans(m_report->selectionModel());
    return spans.empty() ? -1 : spans.front().first;
}

bool CLxListCtrl::HasSelectedItem() const
{
    return m_report->selectionModel()->hasSelection();
}

bool CLxListCtrl::IsItemSelected(int item) const
{
    const QModelIndex index = RowIndex(item);
    return index.isValid() && m_report->selectionModel()->isSelected(index);
}

// Leaves the other rows as they are. The single-selection mode belongs to the views and does not
// limit a call made on the selection model, so SelectOnly is the one to use for a sole selected
// row.
void CLxListCtrl::SetItemSelected(int item, bool selected)
{
    const QModelIndex index = RowIndex(item);
    if (index.isValid()) {
        m_report->selectionModel()->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                                      | QItemSelectionModel::Rows);
    }
}

int CLxListCtrl::GetFocusedItem() const
{
    const QModelIndex current = m_report->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CLxListCtrl::SetFocusedItem(int item)
{
    const QModelIndex index = RowIndex(item);
    if (index.isValid()) {
        // NoUpdate moves the focus without touching the selection.
        m_report->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void CLxListCtrl::EnsureVisible(int item)
{
    const QModelIndex index = RowIndex(item);
    if (index.isValid()) {
        CurrentView()->scrollTo(index);
    }
}

// Replaces the selection, the focus and the scroll position together. For a row out of range the
// index is invalid and the selection ends up empty.
void CLxListCtrl::SelectOnly(int item)
{
    const QModelIndex index = RowIndex(item);
    QItemSelectionModel* selection = m_report->selectionModel();
    selection->clearSelection();
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    CurrentView()->scrollTo(index);
}

void CLxListCtrl::SetViewType(int type)
{
    // Only the two low bits count, which keeps the type within the four layouts.
    m_viewType = type & 3;
    if (m_viewType == Details) {
        m_stack->setCurrentWidget(m_report);
        DetachIconView();
    } else {
        // The rows and the shared selection are in place before the view is brought to the front;
        // on the way back to the details the view is emptied only after the report is in front.
        AttachIconView();
        const bool large = m_viewType == LargeIcons;
        m_iconView->setViewMode(large ? QListView::IconMode : QListView::ListMode);
        m_iconView->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
        // The list layout fills a column downwards and wraps into the next, so it scrolls
        // sideways; the icon layouts fill a line from left to right.
        m_iconView->setFlow(m_viewType == ListStyle ? QListView::TopToBottom : QListView::LeftToRight);
        m_iconView->setWrapping(true);
        m_iconView->setMovement(QListView::Static);
        m_stack->setCurrentWidget(m_iconView);
    }
    // Focus given to the list goes to the view in front, so the proxy has to follow each change of
    // layout.
    setFocusProxy(CurrentView());
}

// The two views share a selection but not the mode, so both are set. IsCommandEnabled reads the
// flag to disable selecting all and inverting.
void CLxListCtrl::SetSingleSelection(bool single)
{
    m_singleSelection = single;
    const auto mode = single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection;
    m_report->setSelectionMode(mode);
    m_iconView->setSelectionMode(mode);
}

QAbstractItemView* CLxListCtrl::CurrentView() const
{
    if (m_viewType == Details) {
        return m_report;
    }
    return m_iconView;
}

int CLxListCtrl::SelectItemByText(const QString& text, bool sorted)
{
    FetchAllRows();
    const int n = GetItemCount();
    if (n == 0) {
        return -1;
    }
    int found = -1;
    if (sorted) {
        // Takes the first row whose GBK bytes are not below those of the text, or else the last
        // row, so a list that is not empty gives a match. With rows a, c and e, looking for b
        // selects c and z selects e. This supposes the rows are in GBK byte order.
        const QByteArray key = ToGbk(text);
        for (int i = 0; i < n && found < 0; ++i) {
            if (ToGbk(GetItemText(i, 0)) >= key) {
                found = i;
            }
        }
        if (found < 0) {
            found = n - 1;
        }
    } else {
        // Unsorted rows need an exact match in the first column; without one the result is -1 and
        // the selection is untouched.
        for (int i = 0; i < n && found < 0; ++i) {
            if (GetItemText(i, 0) == text) {
                found = i;
            }
        }
    }
    if (found >= 0) {
        EnsureVisible(found);
        SetItemSelected(found, true);
        SetFocusedItem(found);
    }
    return found;
}

int CLxListCtrl::SelectItemsByText(const QStringList& texts)
{
    FetchAllRows();
    // Each text matches once: how many times each is still wanted.
    QHash<QString, int> left;
    left.reserve(texts.size());
    for (const QString& text : texts) {
        // Looking for a, a and b in rows a, b, a, a starts with a wanted twice: rows 0, 1 and 2
        // are taken, and the pass ends before row 3 because three matches are complete.
        ++left[text];
    }
    // One pass over the rows, and the rows found selected in one change:
    // consecutive rows make one range.
    QItemSelection found;
    int count = 0;
    int last = -1;
    int first = -1;
    const int n = GetItemCount();
    for (int i = 0; i < n && count < texts.size(); ++i) {
        const auto wanted = left.find(GetItemText(i, 0));
        if (wanted == left.end() || wanted.value() == 0) {
            continue;
        }
        --wanted.value();
        ++count;
        // A gap closes the current run: for matches at rows 2, 3 and 5, the range 2-3 is stored on
        // reaching 5.
        if (first >= 0 && i != last + 1) {
            found.select(m_shown->index(first, 0), m_shown->index(last, 0));
            first = -1;
        }
        if (first < 0) {
            first = i;
        }
        last = i;
    }
    // The last run has no later match to close it, so it is stored here.
    if (first >= 0) {
        found.select(m_shown->index(first, 0), m_shown->index(last, 0));
    }
    if (count > 0) {
        // The rows found are added to those selected before. The count returned can be lower than
        // the number of texts, when some were not found.
        m_report->selectionModel()->select(found, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The last row found has the focus and is in view.
        SetFocusedItem(last);
        EnsureVisible(last);
    }
    return count;
}

void CLxListCtrl::GetSelectedItems(QList<int>& items) const
{
    items.clear();
    for (const auto& [first, last] : SelectedSpans(m_report->selectionModel())) {
        for (int i = first; i <= last; ++i) {
            items.append(i);
        }
    }
}

int GetFirstSelectedIndex(const CLxListCtrl& list)
{
    return list.GetFirstSelectedItem();
}

bool CLxListCtrl::GetPrintKey(int& key, QString& title) const
{
    // Print and PageSetup open the database at this path straight after getting the key, so
    // without a path there is no key to offer.
    if (DataFilePath().isEmpty()) {
        return false;
    }
    if (ProvidePrintKey(key, title)) {
        return true;
    }
    // Else the dialog that holds the list, by its resource number and caption.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* dialog = qobject_cast<CLxDlg*>(w)) {
            key = dialog->GetDialogId();
            title = dialog->windowTitle();
            return true;
        }
        // Tested after the cast, so a dialog that is itself the window still counts, but the
        // search does not go on into the window's owner.
        if (w->isWindow()) {
            break;
        }
    }
    return false;
}

bool CLxListCtrl::HasPrintKey() const
{
    int key = 0;
    QString title;
    return GetPrintKey(key, title);
}

// Looks for the search text anywhere in the search column, starting below the last match and
// wrapping round. The matching row becomes the sole selected one and the start of the next search.
void CLxListCtrl::FindNext()
{
    FetchAllRows();
    const int n = GetItemCount();
    if (n == 0) {
        return;
    }
    // With 5 rows and a last match at 3, the order is 4, 0, 1, 2, 3, so the current row is tested
    // last. A match number out of range is replaced by the last row, which makes the search begin
    // at row 0.
    const int current = (m_currentMatch >= 0 && m_currentMatch < n) ? m_currentMatch : n - 1;
    for (int step = 1; step <= n; ++step) {
        const int item = (current + step) % n;
        QString text = GetItemText(item, m_searchColumn);
        if (m_pinyinSearch) {
            text = PinyinInitials(text);
        }
        if (text.contains(m_searchText, Qt::CaseSensitive)) {
            m_currentMatch = item;
            SelectOnly(item);
            return;
        }
    }
    fw::AfxMessageBox(QStringLiteral("没有查找到含 “") + m_searchText + QStringLiteral("”的项！"), fw::MB_OK);
}

int CLxListCtrl::ColumnAtPoint(QPoint globalPos) const
{
    const QAbstractItemView* view = CurrentView();
    const QPoint point = view->viewport()->mapFromGlobal(globalPos);
    // The first row's left edge moves to the left as the view scrolls, which turns the point into
    // a distance from the first column. With columns of 100 and 50 scrolled by 30, x = 80 gives
    // 110, so column 1. A point beyond the last column gives 0.
    const int origin = GetItemCount() > 0 ? view->visualRect(RowIndex(0)).x() : 0;
    const int distance = point.x() - origin;
    int sum = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        sum += GetColumnWidth(c);
        if (sum > distance) {
            return c;
        }
    }
    return 0;
}

QString CLxListCtrl::ListName() const
{
    const QWidget* owner = window();
    return owner ? owner->windowTitle() : QString();
}

void CLxListCtrl::OnFind()
{
    m_pinyinSearch = false;
    // Cleared before the dialog opens, so after a cancel there is no text left and the repeat
    // command is disabled.
    m_searchText.clear();
    if (m_menuByMouse) {
        // Only a menu point names a column; after a key press the column of the previous search is
        // kept.
        m_searchColumn = ColumnAtPoint(m_menuPoint);
    }
    const int first = GetFirstSelectedIndex(*this);
    // FindNext starts below this row, so the selected row itself is looked at last.
    m_currentMatch = first < 0 ? 0 : first;
    ListFindDialog dialog(m_searchColumn, ListName());
    if (dialog.DoModal() == fw::IDOK) {
        m_searchText = dialog.SearchText();
        FindNext();
    }
}

void CLxListCtrl::OnContextMenu(QPoint globalPos)
{
    m_menuPoint = globalPos;
    // Set before the menu opens, because a find chosen from it reads the point. The next key press
    // clears it again.
    m_menuByMouse = true;
    ShowContextMenu(IDR_LIST_CONTEXT, globalPos);
}

// Runs the command of a key first, then handles the box, the typed search and Enter. The result
// says whether the view must leave the key alone.
bool CLxListCtrl::OnKeyDown(QKeyEvent* event)
{
    m_menuByMouse = false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    bool always = false;
    int id = SharedKeyCommand(*event, always);
    if (id == 0) {
        switch (event->key()) {
        case Qt::Key_A: id = ctrl ? fw::ID_EDIT_SELECT_ALL : 0; break;
        case Qt::Key_F: id = ctrl ? fw::ID_EDIT_FIND : 0; break;
        case Qt::Key_P: id = ctrl ? fw::ID_FILE_PRINT : 0; break;
        case Qt::Key_R: id = ctrl ? ID_INVERT_SELECTION : 0; break;
        case Qt::Key_Left: id = ctrl ? 0 : ID_GO_BACK; break;
        case Qt::Key_Right: id = ctrl ? 0 : ID_GO_FORWARD; break;
        case Qt::Key_F3: id = fw::ID_EDIT_REPEAT; break;
        default: break;
        }
    }
    // Worked out before the command runs, since the command may change the selection or the rows
    // on which its enabled state depends.
    const bool runs = id != 0 && (always || IsCommandEnabled(id));
    RunKeyCommand(id, always);
    // The views' own copy and select all would bypass the list's rules; one
    // the list does not take now goes on to its window, as its menu item does.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        if (!runs) {
            event->ignore();
        }
        return true;
    }

    // Space ticks the row's box whichever of its cells is current (the view
    // itself ticks only from the first column's cell).
    if (event->key() == Qt::Key_Space && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        && m_model->checkBoxes) {
        // With the first column current the view ticks the box itself; doing it here too would
        // turn it straight back.
        const QModelIndex current = CurrentView()->currentIndex();
        if (current.isValid() && current.column() != 0) {
            SetCheck(current.row(), !GetCheck(current.row()));
            m_searchText.clear();
            return true;
        }
    }
    // Typed characters: letters search by pinyin initials, anything else
    // ends the typed search.
    const QString text = event->text();
    // Enter and Escape carry a control character as their text, so they also end the typed search
    // below. Delete carries one too, but is left out and keeps the search text.
    const bool isCharacter = !text.isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier))
                             && event->key() != Qt::Key_Delete;
    if (isCharacter) {
        const QChar c = text.at(0);
        if (c.unicode() < 128 && c.isLetter()) {
            // The first letter after a search from the dialog starts afresh instead of adding to
            // the dialog's text; further letters add up, so z and then g search for ZG.
            if (!m_pinyinSearch) {
                m_searchText.clear();
            }
            m_pinyinSearch = true;
            m_searchText = (m_searchText + c).toUpper();
            FindNext();
            return true;
        }
        m_searchText.clear();
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // In a dialog Enter belongs to the dialog; with Shift or Ctrl it is
        // the window's key.
        if (!qobject_cast<QDialog*>(window())) {
            OnOpen();
            return true;
        }
    }
    // A command that ran above does not by itself use up the key: F3, for one, repeats the search
    // and is still passed to the view.
    return false;
}

int CLxListCtrl::GetSelectedTexts(QStringList& texts) const
{
    texts.clear();
    QList<int> items;
    GetSelectedItems(items);
    for (int item : items) {
        texts.append(GetItemText(item, 0));
    }
    return int(texts.size());
}

void CLxListCtrl::CopyItems(bool cut)
{
    QStringList rows;
    // With nothing selected PutRows is not called, so what was copied earlier is not replaced by
    // an empty set.
    if (GetSelectedTexts(rows) == 0) {
        return;
    }
    PutRows(cut, rows);
}

int CLxListCtrl::PasteItems(QStringList& rows, bool& cut)
{
    // The result is 0 both when nothing could be taken and when there were no rows.
    return TakeRows(rows, cut) ? int(rows.size()) : 0;
}

// Asked by the model before a box changes, with the row and the new state. Returning false leaves
// the stored state as it was; the answer here permits each change.
bool CLxListCtrl::OnCheckChanging(int, bool)
{
    return true;
}

bool CLxListCtrl::IsCommandEnabled(int id) const
{
    const int count = GetItemCount();
    bool base = true;
    switch (id) {
    case ID_GO_FORWARD:
        base = GetSelectedCount() == 1;
        break;
    case fw::ID_EDIT_SELECT_ALL:
    case ID_INVERT_SELECTION:
        base = count > 0 && !m_singleSelection;
        break;
    case fw::ID_FILE_PAGE_SETUP:
    case fw::ID_FILE_PRINT:
        base = HasPrintKey();
        break;
    case fw::ID_EDIT_FIND:
        base = count > 0;
        break;
    case fw::ID_EDIT_REPEAT:
        base = !m_searchText.isEmpty() && count > 0;
        break;
    // Commands the list has no rule of its own for are decided by ItemCommandTarget, without the
    // AllowCommand test below.
    default:
        return ItemCommandTarget::IsCommandEnabled(id);
    }
    // AllowCommand can only take a command away: it is not asked when the list's own condition has
    // already failed.
    return base && AllowCommand(id);
}

// SetColumns stores the answer for the views and Print asks again, so a column should get the same
// answer each time.
int CLxListCtrl::GetColumnFormat(int) const
{
    return LVCFMT_LEFT;
}

// Adding no ids makes BuildImageLists return without loading an icon.
void CLxListCtrl::GetIconIds(QList<int>&) const
{
}

QIcon CLxListCtrl::ListIcon(int id) const
{
    return fw::LoadIconResource(id);
}

bool CLxListCtrl::ProvidePrintKey(int& key, QString& title) const
{
    // Returning false sends GetPrintKey on to the dialog that holds the list, and the cleared
    // values leave nothing half filled in.
    key = 0;
    title.clear();
    return false;
}

void CLxListCtrl::SelectAll()
{
    FetchAllRows();
    const int n = GetItemCount();
    if (n == 0) {
        return;
    }
    QItemSelectionModel* selection = m_report->selectionModel();
    // The range names only the first column, and the Rows flag widens it to whole rows. One range
    // for the list means one change of selection, not one per row.
    selection->select(QItemSelection(m_shown->index(0, 0), m_shown->index(n - 1, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A row that already has the focus keeps it; the first row gets it only when there was none.
    if (!selection->currentIndex().isValid()) {
        selection->setCurrentIndex(m_shown->index(0, 0), QItemSelectionModel::NoUpdate);
    }
}

void CLxListCtrl::InvertSelection()
{
    FetchAllRows();
    const int n = GetItemCount();
    if (n == 0) {
        return;
    }
    // Toggle flips each row of the range in a single change, and the focus stays where it was.
    m_report->selectionModel()->select(QItemSelection(m_shown->index(0, 0), m_shown->index(n - 1, 0)),
                                       QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void CLxListCtrl::OnBack()
{
}

void CLxListCtrl::OnForward()
{
}

void CLxListCtrl::Print()
{
    CListPrintJob job;
    // The key and the database are settled before the rows are fetched, so a print that cannot
    // start does not load a long list.
    if (!GetPrintKey(job.m_settings.m_printKey, job.m_settings.m_title) ||
        !OpenDatabase(&job.m_database, DataFilePath())) {
        return;
    }
    // The whole list is printed, not only the rows fed so far.
    FetchAllRows();
    QList<int> widths;
    QList<int> formats;
    for (int i = 0; i < m_columnCount; ++i) {
        // The present widths are used, so columns widened or narrowed by hand are passed to the
        // print job as they stand.
        widths.append(GetColumnWidth(i));
        formats.append(GetColumnFormat(i));
    }
    job.SetList(m_shown, widths, formats);
    job.Print(fw::ID_FILE_PRINT);
}

void CLxListCtrl::PageSetup()
{
    ListPrintSetupDialog dialog(window());
    // The key is found in the same way as in Print, so the dialog works on the settings that a
    // print of this list looks up.
    if (!GetPrintKey(dialog.m_settings.m_printKey, dialog.m_settings.m_title) ||
        !OpenDatabase(&dialog.m_database, DataFilePath())) {
        return;
    }
    dialog.DoModal();
}

void CLxListCtrl::PrintSetup()
{
    fw::App* app = fw::App::Instance();
    // The printer setup belongs to the main window, so the command is passed on to it; without an
    // application object or a main window nothing happens.
    if (fw::MainFrame* frame = app ? app->GetMainWnd() : nullptr) {
        fw::ExecuteCommand(frame, fw::ID_FILE_PRINT_SETUP);
    }
}

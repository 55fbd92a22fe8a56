/*
 * Joins a list control and a frame view so that they act as one. The inner control forwards its
 * hooks to the view, so a subclass overrides only the view, and the view's defaults reach the
 * control's own behaviour through the Base functions. Menu commands arrive at the view's command
 * map, while keys and the context menu start at the inner control, which offers its commands to
 * the view first. The view keeps its own search text, column and current match. OnInitialUpdate
 * sets up the control, then the columns, then the rows.
 */
#include "ui/CLxListView.h"

#include "platform/fw/ChildFrame.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/CLxListCtrl.h"
#include "ui/ListFindDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Where the view's context menu drops items of the list's menu, and how many.
constexpr int kDroppedMenuPosition = 11;
constexpr int kDroppedMenuItems = 7;

} // namespace

// The control inside the view: its hooks are the view's, its commands go to
// the view, and it keeps no key map of its own.
class CLxListView::ViewList : public CLxListCtrl {
public:
    explicit ViewList(CLxListView* view)
        : CLxListCtrl(view)
        , m_view(view)
    {
    }

    // The view gets each command first. One it does not handle is reported as unhandled without
    // being tried on the control's own map, printer setup excepted.
    bool OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui) override
    {
        if (m_view->OnCmdMsg(id, kind, ui)) {
            return true;
        }
        // Printer setup in the context menu reaches the main window as from the list.
        return id == fw::ID_FILE_PRINT_SETUP && CLxListCtrl::OnCmdMsg(id, kind, ui);
    }

    void OnContextMenu(QPoint globalPos) override
    {
        // Stored before the base builds the menu, so that a find chosen from it already has the
        // point from which OnFind takes the search column.
        m_view->m_menuPoint = globalPos;
        m_view->m_menuByMouse = true;
        CLxListCtrl::OnContextMenu(globalPos);
    }

    bool OnKeyDown(QKeyEvent* event) override
    {
        // A key press ends the effect of the last context menu: a find that follows keeps the last
        // search column instead of the one under the old menu point.
        m_view->m_menuByMouse = false;
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            m_view->OnOpen();
            return true;
        }
        // The views' own copy and select all would bypass the enabling rules:
        // the keys go on to the window, whose 编辑 menu runs them through the view.
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
            // Both steps are needed: true keeps the control from handling the key itself, and the
            // ignored event travels on to the parent widgets.
            event->ignore();
            return true;
        }
        // The other keys the view's context menu shows do what its items do
        // (the window's own keys have taken theirs before the list sees them).
        bool always = false;
        int id = SharedKeyCommand(*event, always);
        // An id of 0 means the shared key map has no command for the key; only then are the two
        // Control keys tried, so a shared key wins over them.
        if (id == 0 && (event->modifiers() & Qt::ControlModifier)) {
            switch (event->key()) {
            case Qt::Key_R: id = ID_INVERT_SELECTION; break;
            case Qt::Key_F: id = fw::ID_EDIT_FIND; break;
            default: break;
            }
        }
        // The calculator key is left to the control, just like a key without a command.
        if (id == 0 || id == ID_CALCULATOR) {
            return false;
        }
        RunKeyCommand(id, always);
        return true;
    }

    void PrepareContextMenu(fw::Menu& popup) override
    {
        // Each removal moves the later items up by one, so removing at the same position seven
        // times takes out positions 11 to 17 of the full menu. The view's hook runs afterwards and
        // must count in the shortened menu, where the former position 18 is now 11.
        for (int i = 0; i < kDroppedMenuItems; ++i) {
            popup.RemoveMenu(kDroppedMenuPosition);
        }
        m_view->PrepareContextMenu(popup);
    }

    int GetSelectedTexts(QStringList& texts) const override { return m_view->GetSelectedTexts(texts); }
    void CopyItems(bool cut) override { m_view->CopyItems(cut); }
    int PasteItems(QStringList& rows, bool& cut) override { return m_view->PasteItems(rows, cut); }
    bool AllowCommand(int id) const override { return m_view->AllowCommand(id); }
    bool IsCommandEnabled(int id) const override { return m_view->IsCommandEnabled(id); }
    int GetClipboardFormat() const override { return m_view->GetClipboardFormat(); }
    QString GetDataFilePath() const override { return m_view->GetDataFilePath(); }
    int GetColumnFormat(int column) const override { return m_view->GetColumnFormat(column); }
    void GetIconIds(QList<int>& ids) const override { m_view->GetIconIds(ids); }
    bool ProvidePrintKey(int& key, QString& title) const override { return m_view->ProvidePrintKey(key, title); }
    void OnNew() override { m_view->OnNew(); }
    void OnOpen() override { m_view->OnOpen(); }
    void OnModify() override { m_view->OnModify(); }
    void OnDelete() override { m_view->OnDelete(); }
    void Cut() override { m_view->Cut(); }
    void Copy() override { m_view->Copy(); }
    void OnPaste() override { m_view->OnPaste(); }
    void InvertSelection() override { m_view->InvertSelection(); }

    // The list control's own behaviour, for the view's defaults.
    int BaseSelectedTexts(QStringList& texts) const { return CLxListCtrl::GetSelectedTexts(texts); }
    // The qualified call bypasses virtual dispatch. A plain CopyItems here would reach the
    // override above, go on to the view, whose default calls this function again, and never end.
    // The same holds for the other Base functions whose hook is forwarded.
    void BaseCopyItems(bool cut) { CLxListCtrl::CopyItems(cut); }
    int BasePasteItems(QStringList& rows, bool& cut) { return CLxListCtrl::PasteItems(rows, cut); }
    bool BaseIsCommandEnabled(int id) const { return CLxListCtrl::IsCommandEnabled(id); }
    void BaseInvertSelection() { CLxListCtrl::InvertSelection(); }
    void BasePrint() { CLxListCtrl::Print(); }
    void BasePageSetup() { CLxListCtrl::PageSetup(); }

private:
    CLxListView* m_view;
};

CLxListView::CLxListView(QWidget* parent)
    : fw::View(parent)
{
    // The list is a child of the view, so Qt deletes it together with the view.
    m_list = new ViewList(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    setFocusProxy(m_list);
    // The frame routes its commands to the view whose list has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The new focus widget is null when the focus leaves the application; the frame then keeps
        // its active view.
        if (now && isAncestorOf(now)) {
            if (fw::ChildFrame* frame = GetParentFrame()) {
                frame->SetActiveView(this);
            }
        }
    });
    MapCommands();
}

CLxListView::~CLxListView() = default;

void CLxListView::MapCommands()
{
    // Every command mapped through the helper below shares this enabling rule. The hooks are
    // called when a command runs or updates, not while mapping, so a subclass's overrides take
    // effect although the mapping is done in the constructor.
    const auto enabledByTable = [this](fw::CmdUI& ui) { ui.Enable(IsCommandEnabled(ui.id)); };
    const auto map = [&](int id, std::function<void()> run) {
        MapCommand(id, std::move(run));
        MapUpdate(id, enabledByTable);
    };
    map(fw::ID_FILE_PRINT, [this] { Print(); });
    map(fw::ID_FILE_PAGE_SETUP, [this] { PageSetup(); });
    map(fw::ID_EDIT_FIND, [this] { OnFind(); });
    map(fw::ID_EDIT_REPEAT, [this] { FindNext(); });
    map(fw::ID_EDIT_SELECT_ALL, [this] { m_list->SelectAll(); });
    map(ID_INVERT_SELECTION, [this] { InvertSelection(); });
    map(ID_ITEM_NEW, [this] { OnNew(); });
    map(ID_ITEM_OPEN, [this] { OnOpen(); });
    map(ID_ITEM_MODIFY, [this] { OnModify(); });
    map(ID_ITEM_DELETE, [this] { OnDelete(); });
    // The context menu offers cut, copy and paste; they run the view's hooks.
    map(fw::ID_EDIT_CUT, [this] { Cut(); });
    map(fw::ID_EDIT_COPY, [this] { Copy(); });
    map(fw::ID_EDIT_PASTE, [this] { OnPaste(); });
    MapCommandRange(ID_VIEW_LARGE_ICONS, ID_VIEW_DETAILS, [this](int id) {
        // The table follows the order of the command ids, not the numbering of ViewType: offset 1
        // gives SmallIcons, whose type number is 2. The offset is not checked, so the range must
        // stay consecutive and in step with the table.
        static const int types[] = {CLxListCtrl::LargeIcons, CLxListCtrl::SmallIcons, CLxListCtrl::ListStyle,
                                    CLxListCtrl::Details};
        m_list->SetViewType(types[id - ID_VIEW_LARGE_ICONS]);
    });
}

CLxListCtrl& CLxListView::GetListCtrl() const
{
    return *m_list;
}

void CLxListView::OnInitialUpdate()
{
    fw::View::OnInitialUpdate();
    // Init and GetColumns call virtual hooks, so they run here and not in the constructor, where a
    // subclass's overrides would not be reached yet.
    Init();
    m_list->SetViewType(CLxListCtrl::Details);
    QList<int> widths;
    QStringList titles;
    GetColumns(widths, titles);
    SetColumns(widths, titles);
    LoadItems();
}

void CLxListView::Init()
{
    m_list->Init();
}

void CLxListView::SetColumns(const QList<int>& widths, const QStringList& titles)
{
    m_list->SetColumns(widths, titles);
}

void CLxListView::AddRow(const QStringList& texts, int image)
{
    m_list->AddRow(texts, image);
}

int CLxListView::SelectItemByText(const QString& text, bool sorted)
{
    return m_list->SelectItemByText(text, sorted);
}

int CLxListView::SelectItemsByText(const QStringList& texts)
{
    return m_list->SelectItemsByText(texts);
}

bool CLxListView::GetPrintKey(int& key, QString& title) const
{
    // The path is tested first: when it is empty, ProvidePrintKey is not asked and key and title
    // keep the caller's values.
    return !m_list->DataFilePath().isEmpty() && ProvidePrintKey(key, title);
}

bool CLxListView::HasPrintKey() const
{
    int key = 0;
    QString title;
    return GetPrintKey(key, title);
}

int GetFirstSelectedIndex(const CLxListView& view)
{
    return GetFirstSelectedIndex(view.GetListCtrl());
}

void CLxListView::FindNext()
{
    // A lazily fed model must be complete first, or the count and the search would miss rows not
    // yet fetched.
    m_list->FetchAllRows();
    const int n = m_list->GetItemCount();
    if (n == 0) {
        return;
    }
    // A match outside the rows, as after the list has shrunk, becomes the last row, so that the
    // search starts at row 0. With 5 rows and current match 3 the loop tries 4, 0, 1, 2 and
    // finally 3, so a sole match is found again.
    const int current = (m_currentMatch >= 0 && m_currentMatch < n) ? m_currentMatch : n - 1;
    for (int step = 1; step <= n; ++step) {
        const int item = (current + step) % n;
        if (m_list->GetItemText(item, m_searchColumn).contains(m_searchText, Qt::CaseSensitive)) {
            m_currentMatch = item;
            // The old selection goes first, so that the match ends up as the only selected row.
            m_list->CurrentView()->selectionModel()->clearSelection();
            m_list->EnsureVisible(item);
            m_list->SetItemSelected(item, true);
            m_list->SetFocusedItem(item);
            return;
        }
    }
    // Without a match the selection and the current match stay as they were.
    fw::AfxMessageBox(QStringLiteral("没有查找到含 “") + m_searchText + QStringLiteral("”的项！"), fw::MB_OK);
}

void CLxListView::OnFind()
{
    if (m_menuByMouse) {
        m_searchColumn = m_list->ColumnAtPoint(m_menuPoint);
    }
    const int first = GetFirstSelectedIndex(*m_list);
    // FindNext starts after this row: with row 4 selected, row 5 is tried first. The start moves
    // even if the dialog is then cancelled, so a later find next goes on from the selection.
    m_currentMatch = first < 0 ? 0 : first;
    ListFindDialog dialog(m_searchColumn, window() ? window()->windowTitle() : QString());
    if (dialog.DoModal() == fw::IDOK) {
        m_searchText = dialog.SearchText();
        FindNext();
    }
}

void CLxListView::Print()
{
    // Checked here as well as in the enabling rule, so a direct call without a print key does
    // nothing.
    if (HasPrintKey()) {
        m_list->BasePrint();
    }
}

void CLxListView::PageSetup()
{
    if (HasPrintKey()) {
        m_list->BasePageSetup();
    }
}

// ---- hooks ----------------------------------------------------------------------

void CLxListView::GetColumns(QList<int>& widths, QStringList& titles)
{
    widths = {80, 150, 200};
    titles = {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("地址")};
}

void CLxListView::LoadItems() {}

void CLxListView::PrepareContextMenu(fw::Menu&) {}

void CLxListView::GetIconIds(QList<int>&) const {}

int CLxListView::GetColumnFormat(int) const
{
    return CLxListCtrl::LVCFMT_LEFT;
}

int CLxListView::GetClipboardFormat() const
{
    return 512;
}

QString CLxListView::GetDataFilePath() const
{
    // Without a path GetPrintKey fails, so a view that prints must override both this and
    // ProvidePrintKey.
    return {};
}

bool CLxListView::AllowCommand(int) const
{
    return true;
}

bool CLxListView::IsCommandEnabled(int id) const
{
    // Find next and printing follow the view's own search and print key.
    switch (id) {
    case fw::ID_EDIT_REPEAT:
        // This tests the view's search text, because the view's find does not set the control's
        // own.
        return !m_searchText.isEmpty() && m_list->GetItemCount() > 0 && AllowCommand(id);
    case fw::ID_FILE_PRINT:
    case fw::ID_FILE_PAGE_SETUP:
        return HasPrintKey() && AllowCommand(id);
    default:
        // Calling the control's IsCommandEnabled instead would come straight back here and recurse
        // without end.
        return m_list->BaseIsCommandEnabled(id);
    }
}

bool CLxListView::ProvidePrintKey(int& key, QString& title) const
{
    key = 0;
    title.clear();
    return false;
}

int CLxListView::GetSelectedTexts(QStringList& texts) const
{
    return m_list->BaseSelectedTexts(texts);
}

void CLxListView::CopyItems(bool cut)
{
    m_list->BaseCopyItems(cut);
}

int CLxListView::PasteItems(QStringList& rows, bool& cut)
{
    return m_list->BasePasteItems(rows, cut);
}

void CLxListView::InvertSelection()
{
    m_list->BaseInvertSelection();
}

void CLxListView::Cut()
{
    // Cut and copy differ only in this flag, so a subclass can change both by overriding
    // CopyItems.
    CopyItems(true);
}

void CLxListView::Copy()
{
    CopyItems(false);
}

void CLxListView::OnPaste() {}

void CLxListView::OnNew() {}

void CLxListView::OnOpen()
{
    // A subclass that overrides only OnModify thereby also serves the open command and the Return
    // key.
    OnModify();
}

void CLxListView::OnModify() {}

void CLxListView::OnDelete() {}

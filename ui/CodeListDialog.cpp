/*
 * Shows one level of a code tree at a time in a list and lets the user move up and down, choose,
 * edit, delete, copy and paste codes. CodeListCtrl receives the commands and hands them to
 * CodeListDialog, which does the work and leaves what depends on the kind of code to virtual
 * hooks. Two rules guard the commands: the dialog's AllowCommand is a veto on running one, while
 * the list's AllowCommand tests the selection and then asks EnableCommand. m_currentLevel holds
 * the code whose children are listed, empty at the top, and becomes the chosen code when the
 * dialog accepts. A change to it must be followed by ReloadLevel for the rows to match.
 */
#include "ui/CodeListDialog.h"

#include "core/AccountScope.h"
#include "core/DatabaseAccess.h"
#include "core/SystemHelpers.h"
#include "core/TextHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "ui/ClipboardRows.h"
#include "ui/ProgressDialog.h"
#include "ui/WaitPopup.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// ---- CodeListCtrl ---------------------------------------------------------------

CodeListCtrl::CodeListCtrl(CodeListDialog* dialog)
    : CLxListCtrl(dialog)
    , m_dialog(dialog)
{
}

CodeListCtrl::~CodeListCtrl() = default;

bool CodeListCtrl::OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui)
{
    // Commands from the menu and the keys pass the dialog's veto.
    if (kind == fw::CmdKind::Run && !m_dialog->AllowCommand(id)) {
        // A vetoed command counts as handled, so the base class never gets to run it. Requests of
        // other kinds, such as those for the menu state, pass untouched.
        return true;
    }
    return CLxListCtrl::OnCmdMsg(id, kind, ui);
}

void CodeListCtrl::CopyItems(bool cut)
{
    m_dialog->CopyItems(cut);
}

int CodeListCtrl::PasteItems(QStringList& rows, bool& cut)
{
    return m_dialog->PasteItems(rows, cut);
}

void CodeListCtrl::PrepareContextMenu(fw::Menu& popup)
{
    int at = popup.FindCommand(fw::ID_EDIT_CUT);
    if (at < 0) {
        at = popup.GetMenuItemCount();
    }
    // Inserting at the place of the cut command pushes it down: if cut stood at 5, back takes 5,
    // forward 6, the separator 7 and cut 8. Without a cut command the three go to the end.
    popup.InsertMenu(at, ID_GO_BACK, QStringLiteral("后退(&X)\t←"));
    popup.InsertMenu(at + 1, ID_GO_FORWARD, QStringLiteral("前进(&I)\t→"));
    popup.InsertSeparator(at + 2);
    m_dialog->PrepareContextMenu(popup);
}

// A break means that the selection fits the command, and the dialog's EnableCommand then has the
// last word.
bool CodeListCtrl::AllowCommand(int id) const
{
    const int selected = GetSelectedCount();
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_DELETE:
        if (selected < 1) {
            return false;
        }
        break;
    case ID_ITEM_MODIFY:
        if (selected != 1) {
            return false;
        }
        break;
    case ID_GO_BACK:
        if (m_dialog->CurrentLevel().isEmpty()) {
            return false;
        }
        break;
    case ID_GO_FORWARD:
        // The count is tested first, so the row index is valid when its code is read from column
        // 0.
        if (selected != 1 || !m_dialog->HasLowerLevel(GetItemText(GetFirstSelectedIndex(*this), 0))) {
            return false;
        }
        break;
    default:
        break;
    }
    return m_dialog->EnableCommand(id);
}

int CodeListCtrl::GetClipboardFormat() const
{
    return m_dialog->GetClipboardFormat();
}

QString CodeListCtrl::GetDataFilePath() const
{
    CDaoDatabase* db = m_dialog->Database();
    return db && db->IsOpen() ? db->GetName() : QString();
}

int CodeListCtrl::GetColumnFormat(int column) const
{
    return m_dialog->GetColumnFormat(column);
}

void CodeListCtrl::GetIconIds(QList<int>& ids) const
{
    m_dialog->GetIconIds(ids);
}

void CodeListCtrl::OnNew()
{
    m_dialog->NewItems();
}

void CodeListCtrl::OnOpen()
{
    // Double-click, Enter, OK and the open command alike.
    if (m_dialog->AllowCommand(ID_ITEM_OPEN)) {
        m_dialog->OpenSelected();
    }
}

void CodeListCtrl::OnModify()
{
    m_dialog->ModifySelected();
}

void CodeListCtrl::OnDelete()
{
    m_dialog->DeleteSelected();
}

void CodeListCtrl::OnPaste()
{
    if (m_dialog->AllowCommand(fw::ID_EDIT_PASTE)) {
        m_dialog->PasteCodes();
    }
}

void CodeListCtrl::OnBack()
{
    m_dialog->GoBack();
}

void CodeListCtrl::OnForward()
{
    m_dialog->GoForward();
}

void CodeListCtrl::Cut()
{
    if (m_dialog->AllowCommand(fw::ID_EDIT_CUT)) {
        CopyItems(true);
    }
}

void CodeListCtrl::Copy()
{
    if (m_dialog->AllowCommand(fw::ID_EDIT_COPY)) {
        CopyItems(false);
    }
}

// ---- CodeListDialog -------------------------------------------------------------

CodeListDialog::CodeListDialog(int dialogId, int listId, CDaoDatabase* db, int selectionMode, QWidget* parent)
    : CLxDlg(dialogId, parent, 128)
    , m_dialogId(dialogId)
    , m_listId(listId)
    , m_db(db)
    , m_dbAtStart(db)
    , m_selectionMode(selectionMode)
{
    // Enter acts as OK at once.
    SetEnterMovesFocus(false);
    m_list = new CodeListCtrl(this);
    fw::SetControlId(m_list, listId);
    m_list->setMinimumSize(360, 240);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("确定")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

CodeListDialog::~CodeListDialog() = default;

void CodeListDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
}

bool CodeListDialog::OnInitDialog()
{
    WaitPopup wait;
    wait.Show();
    CLxDlg::OnInitDialog();
    BeforeInit();
    m_list->Init();
    m_list->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    SetupList();

    QString remembered;
    // A start code that exists is shown selected among its siblings, so the level becomes its
    // parent. One that no longer exists opens the top level.
    if (!m_currentLevel.isEmpty() && CodeExists(m_currentLevel)) {
        // Choosing a lowest code, a start code with codes below it opens its own level.
        if (!(m_selectionMode == ChooseLowest && !IsLowestLevel(m_currentLevel))) {
            remembered = m_currentLevel;
            m_currentLevel = GetParentCode(m_currentLevel);
        }
    } else {
        m_currentLevel.clear();
    }
    ReloadLevel();
    // The first row is selected when there is no start code to go back to or when LoadLevel did
    // not list it.
    if (remembered.isEmpty() || m_list->SelectItemByText(remembered, false) < 0) {
        SelectFirstItem();
    }
    AfterInit();
    m_list->setFocus();
    UpdateData(false);
    wait.Hide();
    return false;
}

void CodeListDialog::OnOK()
{
    if (AllowCommand(ID_ITEM_OPEN)) {
        m_list->OnOpen();
    }
}

// LoadLevel only has to add rows, since the old ones are removed here. Selection is lost, so
// callers select again afterwards.
void CodeListDialog::ReloadLevel()
{
    m_list->DeleteAllItems();
    LoadLevel();
}

void CodeListDialog::SelectFirstItem()
{
    if (m_list->GetItemCount() > 0) {
        m_list->EnsureVisible(0);
        m_list->SetItemSelected(0, true);
        m_list->SetFocusedItem(0);
    }
}

// The code must stand in column 0 of each row. With nothing selected the result is empty.
QString CodeListDialog::SelectedCode() const
{
    const int item = GetFirstSelectedIndex(*m_list);
    return item < 0 ? QString() : m_list->GetItemText(item, 0);
}

void CodeListDialog::OpenSelected()
{
    if (m_list->GetSelectedCount() != 1) {
        return;
    }
    const QString code = SelectedCode();
    // Modes from ChooseAny upwards accept any code, and ChooseLowest only one without lower
    // levels. In every other case opening goes down a level if there is one.
    if (m_selectionMode >= ChooseAny || (m_selectionMode == ChooseLowest && IsLowestLevel(code))) {
        m_currentLevel = code;
        AcceptSelection();
    } else if (HasLowerLevel(code)) {
        // Going down is sent as a command rather than called, so that the dialog's veto applies to
        // it as well.
        m_list->OnCmdMsg(ID_GO_FORWARD, fw::CmdKind::Run, nullptr);
    }
}

void CodeListDialog::GoForward()
{
    if (m_list->GetSelectedCount() != 1) {
        return;
    }
    // The code has to be read before the reload, which removes the selected row.
    m_currentLevel = SelectedCode();
    ReloadLevel();
    SelectFirstItem();
}

void CodeListDialog::GoBack()
{
    const QString level = GetParentCode(m_currentLevel);
    // A level that is its own parent is the top, and there is nothing to go back to.
    if (level == m_currentLevel) {
        return;
    }
    const QString former = m_currentLevel;
    m_currentLevel = level;
    ReloadLevel();
    // The level just left is selected in its parent's list, so going forward returns to it.
    m_list->SelectItemByText(former, false);
}

void CodeListDialog::NewItems()
{
    // Each change asks the list's rule (the operator's right among them)
    // itself, however it was asked for.
    if (!m_list->AllowCommand(ID_ITEM_NEW)) {
        return;
    }
    QString code = SelectedCode();
    // EditItem gets the code by reference and may change it. Each success lists and selects the
    // new code and asks for the next one, until EditItem returns false.
    while (EditItem(code, true)) {
        ReloadLevel();
        m_list->SelectItemByText(code, false);
    }
}

void CodeListDialog::ModifySelected()
{
    if (m_list->GetSelectedCount() != 1 || !m_list->AllowCommand(ID_ITEM_MODIFY)) {
        return;
    }
    QString code = SelectedCode();
    if (EditItem(code, false)) {
        ReloadLevel();
        // The edit may have changed the code itself, so the row is looked up by the code that
        // EditItem left behind.
        m_list->SelectItemByText(code, false);
    }
}

void CodeListDialog::DeleteSelected()
{
    QStringList codes;
    if (m_list->GetSelectedTexts(codes) == 0 || !m_list->AllowCommand(ID_ITEM_DELETE)) {
        return;
    }
    // Taken before the reload, because the position is needed afterwards to choose the next row.
    const int firstIndex = GetFirstSelectedIndex(*m_list);
    const QString note = DeleteQuestionNote(codes);
    const QString question = QStringLiteral("真的要删除吗？") + (note.isEmpty() ? QString() : QLatin1Char('\n') + note);
    if (fw::AfxMessageBox(question, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    const qsizetype selected = codes.size();
    // Runs from the back because removeAt shifts the later entries. What stays in codes are the
    // ones CanDelete refused.
    for (qsizetype i = codes.size() - 1; i >= 0; --i) {
        if (CanDelete(codes[i])) {
            DeleteItem(codes[i]);
            codes.removeAt(i);
        }
    }
    if (codes.size() == selected) {
        return;
    }
    ReloadLevel();
    if (!codes.isEmpty()) {
        // Refused codes stay selected, which shows the user what was not deleted.
        m_list->SelectItemsByText(codes);
        return;
    }
    const int count = m_list->GetItemCount();
    if (count > 0) {
        // The row that moved up into the gap is selected, or the last one: with five rows and rows
        // 3 and 4 deleted, firstIndex is 3, count is 3 and row 2 is taken.
        const int item = firstIndex < count ? firstIndex : count - 1;
        m_list->EnsureVisible(item);
        m_list->SetItemSelected(item, true);
        m_list->SetFocusedItem(item);
    } else if (!m_currentLevel.isEmpty()) {
        // An emptied level has nothing left to show, so the list returns to the parent level.
        GoBack();
    }
}

void CodeListDialog::PasteCodes()
{
    if (!m_list->AllowCommand(fw::ID_EDIT_PASTE)) {
        return;
    }
    QStringList codes;
    bool cut = false;
    if (PasteItems(codes, cut) == 0) {
        return;
    }
    const QString sourcePath = m_list->PasteSourcePath();
    const bool otherFile = sourcePath != m_list->DataFilePath();
    if (otherFile) {
        // Rows cut in another file are copied, not moved.
        cut = false;
    }
    // The first code's parent stands for all of them, so the pasted codes must come from one
    // level.
    const QString sourceParent = GetParentCode(codes.first());
    // Codes pasted here would become children of m_currentLevel, which must stay a lowest code
    // while it is referenced. Both hooks give true by default, so a subclass that allows pasting
    // has to override at least one, and they are also asked with an empty code at the top level.
    if (IsLowestLevel(m_currentLevel) && IsReferenced(m_currentLevel)) {
        fw::AfxMessageBox(QStringLiteral("该项为最低级且已被引用，不能在此粘贴！"));
        return;
    }
    CDaoDatabase* sourceDb = m_db;
    std::unique_ptr<CDaoDatabase> opened;
    if (otherFile) {
        opened = std::make_unique<CDaoDatabase>();
        // The path comes from the clipboard: only a year data file is opened.
        const QString reason = m_list->PasteSourceRefusal();
        DbOpenError error;
        if (!reason.isEmpty() || !OpenDatabase(opened.get(), sourcePath, &error)) {
            fw::AfxMessageBox(PasteSourceFailureText(sourcePath, reason.isEmpty() ? error.text : reason));
            return;
        }
        sourceDb = opened.get();
    }

    ProgressDialog progress;
    progress.Create(int(codes.size()), this);
    progress.Show();
    // The source parent and one separator are cut from each code. With "-" as separator, parent
    // "1-01" gives prefix 5, so "1-01-05" leaves "05", which becomes "2-05" under level "2" and
    // "05" at the top.
    const qsizetype prefix = sourceParent.isEmpty() ? 0 : sourceParent.size() + m_levelSeparator.size();
    QStringList pasted;
    for (const QString& code : codes) {
        progress.Step();
        QString target = m_currentLevel + (m_currentLevel.isEmpty() ? QString() : m_levelSeparator) + code.mid(prefix);
        // A code cannot be moved onto itself or below itself. The added separator keeps
        // look-alikes apart: with "-", code "1" blocks level "1-02" but not level "10". The other
        // codes are still pasted.
        if (cut && CheckMoveTarget() &&
            (target == code || m_currentLevel == code || m_currentLevel.startsWith(code + m_levelSeparator))) {
            fw::AfxMessageBox(QStringLiteral("不能剪切：") + code);
            continue;
        }
        // PasteItem gets target by reference, so the list below holds the code as it was really
        // stored.
        if (PasteItem(sourceDb, code, target, cut)) {
            pasted << target;
        }
    }
    progress.Hide();
    // The source file is released only after the last PasteItem, which reads from it; sourceDb
    // must not be used from here on when it pointed there.
    opened.reset();
    if (cut) {
        EmptyClipboard();
    }
    if (!pasted.isEmpty()) {
        ReloadLevel();
        m_list->SelectItemsByText(pasted);
    }
}

// ---- hooks ----------------------------------------------------------------------

bool CodeListDialog::AllowCommand(int)
{
    return true;
}

void CodeListDialog::SetupList() {}

void CodeListDialog::LoadLevel() {}

void CodeListDialog::PrepareContextMenu(fw::Menu&) {}

bool CodeListDialog::EnableCommand(int)
{
    return true;
}

void CodeListDialog::GetIconIds(QList<int>&) const {}

int CodeListDialog::GetColumnFormat(int) const
{
    return CLxListCtrl::LVCFMT_LEFT;
}

int CodeListDialog::GetClipboardFormat() const
{
    return 512;
}

void CodeListDialog::AcceptSelection()
{
    EndDialog(fw::IDOK);
}

bool CodeListDialog::CodeExists(const QString&)
{
    // By default a start code is taken as existing, so OnInitDialog keeps it unless a subclass
    // looks it up.
    return true;
}

bool CodeListDialog::IsReferenced(const QString&)
{
    return true;
}

bool CodeListDialog::IsLowestLevel(const QString&)
{
    return true;
}

bool CodeListDialog::HasLowerLevel(const QString&)
{
    return true;
}

QString CodeListDialog::GetParentCode(const QString& code)
{
    return ParentCode(code);
}

bool CodeListDialog::EditItem(QString&, bool)
{
    return false;
}

QString CodeListDialog::DeleteQuestionNote(const QStringList&)
{
    return QString();
}

bool CodeListDialog::CanDelete(const QString&)
{
    // Nothing can be deleted until a subclass overrides this together with DeleteItem.
    return false;
}

void CodeListDialog::DeleteItem(const QString&) {}

bool CodeListDialog::SubclassHook(int, QStringList&)
{
    return false;
}

bool CodeListDialog::PasteItem(CDaoDatabase*, const QString&, QString&, bool)
{
    return false;
}

bool CodeListDialog::CheckMoveTarget()
{
    return true;
}

void CodeListDialog::CopyItems(bool cut)
{
    // Calls the list's base version, because the list's own CopyItems leads back here and would
    // never end. PasteItems does the same.
    m_list->BaseCopyItems(cut);
}

int CodeListDialog::PasteItems(QStringList& rows, bool& cut)
{
    return m_list->BasePasteItems(rows, cut);
}

// Runs after the base dialog's start and before the list's Init, so it can prepare what SetupList
// and the first LoadLevel need.
void CodeListDialog::BeforeInit() {}

void CodeListDialog::AfterInit() {}

/*
 * Shows the stored number words in one column and edits them through a line editor laid over the
 * row. OnNew and OnModify open the editor with BeginEdit, FinishEdit takes it down, and
 * OnEndLabelEdit checks the text and stores it. After a successful change the rows are read again
 * from the database, so the list shows what was stored. m_adding marks a last row that exists only
 * on screen, and m_editor with m_editItem describes the open edit.
 */
#include "budget/DocNumberWordList.h"

#include "budget/BudgetRights.h"
#include "budget/DocNumberWords.h"
#include "core/TextHelpers.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "ui/InPlaceEdit.h"

#include <QAbstractItemView>
#include <QComboBox>

DocNumberWordList::DocNumberWordList(bool mayEdit, CDaoDatabase* db, QWidget* parent)
    : CLxListCtrl(parent)
    , m_mayEdit(mayEdit)
    , m_pDatabase(db)
{
    setObjectName(QStringLiteral("DocNumberWordList"));
}

DocNumberWordList::~DocNumberWordList() = default;

void DocNumberWordList::InitColumns()
{
    Init();
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetSingleSelection(true);
    SetColumns({200}, {QStringLiteral("文号字")});
}

void DocNumberWordList::Reload()
{
    // Ends an open edit before its row disappears. A cancelled edit never calls Reload, and after
    // a stored one m_editor is already null, so the two do not call each other in a circle.
    FinishEdit(false);
    DeleteAllItems();
    m_adding = false;
    for (const QString& word : LoadNumberWords(m_pDatabase)) {
        AddRow({word});
    }
}

void DocNumberWordList::PrepareContextMenu(fw::Menu& popup)
{
    for (int id : {int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_COPY), int(fw::ID_EDIT_PASTE), int(fw::ID_EDIT_SELECT_ALL),
                   int(ID_ITEM_OPEN)}) {
        popup.RemoveCommand(id);
    }
}

bool DocNumberWordList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_NEW:
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
        return m_mayEdit;
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_PASTE:
    case fw::ID_EDIT_SELECT_ALL:
        // Refused even to an operator who may edit, whatever the base class would answer.
        return false;
    default:
        return CLxListCtrl::AllowCommand(id);
    }
}

void DocNumberWordList::CopyItems(bool cut)
{
    (void)cut;  // words travel by no clipboard
}

void DocNumberWordList::OnNew()
{
    if (!IsCommandEnabled(ID_ITEM_NEW)) {
        return;
    }
    // Must come before the new row: dropping an unfinished addition deletes its row and clears
    // m_adding, which is set again below.
    FinishEdit(false);
    AddRow({QString()});
    m_adding = true;
    BeginEdit(GetItemCount() - 1);
}

void DocNumberWordList::OnModify()
{
    const int item = GetFirstSelectedIndex(*this);
    // Enter in the dialog calls this directly through ValidateOK, so the commands are checked here
    // and not only in a menu.
    if (!IsCommandEnabled(ID_ITEM_OPEN) || !IsCommandEnabled(ID_ITEM_MODIFY) || item < 0) {
        return;
    }
    BeginEdit(item);
}

void DocNumberWordList::OnDelete()
{
    const int item = GetFirstSelectedIndex(*this);
    if (!IsCommandEnabled(ID_ITEM_DELETE) || item < 0) {
        return;
    }
    FinishEdit(false);
    try {
        if (!DeleteNumberWord(GetItemText(item, 0), m_pDatabase)) {
            return;
        }
    } catch (const CDaoException& e) {
        fw::ReportException(e);
        return;
    }
    Reload();
    // The selection stays at the same position or moves to the new last row: deleting item 2 of
    // three leaves two rows and selects item 1. With no rows left next is -1 and nothing is
    // selected.
    const int next = std::min(item, GetItemCount() - 1);
    if (next >= 0) {
        EnsureVisible(next);
        SetItemSelected(next, true);
        SetFocusedItem(next);
    }
}

void DocNumberWordList::BeginEdit(int item)
{
    QAbstractItemView* view = CurrentView();
    if (!view || item < 0 || item >= GetItemCount()) {
        return;
    }
    // Scrolls first, because the editor takes its place from the row's visible rectangle in the
    // viewport.
    EnsureVisible(item);
    m_editItem = item;
    m_editor = new InPlaceEdit(view->viewport(), [this](bool keep) { FinishEdit(keep); });
    m_editor->setObjectName(QStringLiteral("DocNumberWordEditor"));
    m_editor->setGeometry(view->visualRect(view->model()->index(item, 0)));
    m_editor->setText(GetItemText(item, 0));
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus();
}

void DocNumberWordList::FinishEdit(bool keep)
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
    // Deleted later, since this may be running inside the editor's own callback.
    editor->deleteLater();
    OnEndLabelEdit(item, text, !keep);
}

void DocNumberWordList::OnEndLabelEdit(int item, const QString& typed, bool cancelled)
{
    const bool adding = m_adding;
    m_adding = false;
    if (item < 0 || item >= GetItemCount()) {
        return;
    }
    const QString old = GetItemText(item, 0);
    // The provisional row goes whether the word is kept, refused or cancelled; only the Reload
    // after a successful insert brings it back.
    if (adding) {
        DeleteItem(item);
    }
    if (cancelled) {
        return;
    }
    // An empty word passes the checks here and is refused with a message by InsertNumberWord or
    // RenameNumberWord.
    const QString word = TrimChars(typed, u" \n\t\r\n");
    for (QChar c : {QLatin1Char('|'), QLatin1Char('['), QLatin1Char(']'), QLatin1Char('\'')}) {
        if (word.contains(c)) {
            fw::AfxMessageBox(QStringLiteral("文号字中有禁用字！"), fw::MB_ICONERROR);
            return;
        }
    }
    // Counted in GBK bytes, where a Chinese character takes two, so 40 bytes hold 20 of them.
    if (GbkLength(word) > NumberWords::kMostBytes) {
        fw::AfxMessageBox(QStringLiteral("文号字字数太多！"), fw::MB_ICONERROR);
        return;
    }
    bool done = false;
    try {
        done = adding ? InsertNumberWord(word, m_pDatabase) : RenameNumberWord(word, old, m_pDatabase);
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    if (done) {
        Reload();
        SelectItemByText(word, true);
    }
}

int FillNumberWordCombo(QComboBox* box, CDaoDatabase* db)
{
    box->clear();
    const QStringList words = LoadNumberWords(db);
    box->addItems(words);
    return int(words.size());
}

/*
 * Shows a working copy of a variable set and carries out the list's commands on it. A command
 * changes m_set first, then FillRows rebuilds all rows from it, and ShowRow or Changed tells the
 * owner. Row i is always item i of the set, so selected row numbers serve directly as set indexes;
 * a change to m_set without FillRows would break that. VariableDialog checks new names against the
 * same set, while pasted names are checked in OnPaste.
 */
#include "shell/VariableList.h"

#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/Session.h"
#include "shell/VariableDialog.h"
#include "shell/VariableTableDialog.h"

#include "core/CCaculate.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>

VariableList::VariableList(QWidget* parent)
    : CLxListCtrl(parent)
{
    MapCommand(ID_VARIABLE_DEFAULTS, [this] { OnLoadDefaults(); });
}

VariableList::~VariableList() = default;

void VariableList::SetVariables(const VarSet& set)
{
    m_set = set;
    FillRows();
}

void VariableList::FillRows()
{
    DeleteAllItems();
    for (int i = 0; i < m_set.GetSize(); ++i) {
        const VarItem item = m_set.GetAt(i);
        AddRow({item.m_name, item.m_expression, VariableTableDialog::TypeWord(item.m_type), item.m_note});
    }
}

void VariableList::Changed()
{
    // An empty std::function throws when called, and the list may be used without a handler.
    if (m_changed) {
        m_changed();
    }
}

void VariableList::ShowRow(int item)
{
    // Every other row is deselected on the way. With -1, as after the last variable is deleted,
    // nothing is selected or focused, but the owner is still told.
    for (int i = 0; i < GetItemCount(); ++i) {
        SetItemSelected(i, i == item);
    }
    if (item >= 0 && item < GetItemCount()) {
        SetFocusedItem(item);
        EnsureVisible(item);
    }
    Changed();
}

void VariableList::Preset(VariableDialog& dialog, const VarItem& item) const
{
    dialog.m_sName = item.m_name;
    dialog.m_sExpression = item.m_expression;
    dialog.SetType(item.m_type);
    dialog.m_sNote = item.m_note;
    // The dialog gets a pointer to the working set, not a copy, so the set must stay in place
    // while the dialog runs.
    dialog.m_names = &m_set;
}

void VariableList::OnNew()
{
    VariableDialog dialog(QStringLiteral("新增变量"), QString(), this);
    // A new variable starts as a copy of the selected one.
    const int selected = GetFirstSelectedItem();
    if (selected >= 0) {
        Preset(dialog, m_set.GetAt(selected));
    }
    // The copied name is already taken, so it is replaced by the bare sign, which the dialog
    // refuses until the operator completes it. The names are set again below for the case that no
    // row was selected and Preset did not run.
    dialog.m_sName = QStringLiteral("#");
    dialog.m_names = &m_set;
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    m_set.Add(VarItem(dialog.m_sName, dialog.m_sExpression, dialog.GetType(), dialog.m_sNote));
    FillRows();
    ShowRow(GetItemCount() - 1);
}

void VariableList::OnModify()
{
    const int selected = GetFirstSelectedItem();
    if (selected < 0) {
        return;
    }
    const VarItem item = m_set.GetAt(selected);
    VariableDialog dialog(QStringLiteral("修改变量"), item.m_name, this);
    Preset(dialog, item);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    // The variable is replaced at its own index, so it keeps its place in the table even under a
    // new name.
    m_set.SetAt(selected, VarItem(dialog.m_sName, dialog.m_sExpression, dialog.GetType(), dialog.m_sNote));
    FillRows();
    ShowRow(selected);
}

void VariableList::OnDelete()
{
    QList<int> selected;
    GetSelectedItems(selected);
    if (selected.isEmpty()) {
        return;
    }
    // Removal runs from the end, which relies on the selection being in ascending order. For rows
    // 1 and 3, item 3 goes first and item 1 keeps its index; the other way round, old item 3 would
    // have moved to 2.
    for (qsizetype i = selected.size() - 1; i >= 0; --i) {
        m_set.RemoveAt(selected[i]);
    }
    FillRows();
    // The row that moved up into the first gap is shown, or the new last row when the end was
    // deleted. Deleting rows 3 and 4 of five gives min(3, 2) = 2; an emptied table gives -1.
    ShowRow(std::min(selected.first(), GetItemCount() - 1));
}

void VariableList::CopyItems(bool)
{
    QList<int> selected;
    GetSelectedItems(selected);
    QString text;
    for (int index : selected) {
        const VarItem item = m_set.GetAt(index);
        // Each variable is four lines in the order name, expression, type, note, and each line is
        // closed, even an empty note. OnPaste reads the same order, so the two must change
        // together.
        text += item.m_name + QLatin1Char('\n') + item.m_expression + QLatin1Char('\n') + QString::number(item.m_type)
              + QLatin1Char('\n') + item.m_note + QLatin1Char('\n');
    }
    if (!text.isEmpty()) {
        PutClipboardText(text, kClipboardFormat);
    }
}

void VariableList::OnPaste()
{
    QString text;
    if (!GetClipboardText(text, kClipboardFormat)) {
        return;
    }
    qsizetype at = 0;
    auto nextLine = [&] {
        // When no line break is left, the rest of the text is the line and the position goes to
        // the end; further calls then return empty strings, so text cut short ends the loop below
        // instead of hanging it.
        const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        const QString line = end < 0 ? text.mid(at) : text.mid(at, end - at);
        at = end < 0 ? text.size() : end + 1;
        return line;
    };
    // A remainder of one character or none is not read as another variable.
    while (text.size() - at > 1) {
        m_pasteItem.m_name = nextLine();
        m_pasteItem.m_expression = nextLine();
        m_pasteItem.m_type = CCaculate::ReadInt(nextLine());
        m_pasteItem.m_note = nextLine();
        // The search covers variables added earlier in this same loop, so a name that comes twice
        // in the clipboard is asked about too.
        const int existing = m_set.IndexOf(m_pasteItem.m_name);
        if (existing < 0) {
            m_set.Add(m_pasteItem);
            continue;
        }
        if (fw::MessageBox(QStringLiteral("变量“") + m_pasteItem.m_name + QStringLiteral("”已存在，覆盖它吗？"),
                           QStringLiteral("黄牌警告："), fw::MB_YESNO | fw::MB_ICONWARNING | fw::MB_DEFBUTTON2)
            == fw::IDYES) {
            m_set.SetAt(existing, m_pasteItem);
        }
    }
    FillRows();
    ShowRow(GetItemCount() - 1);
}

void VariableList::SelectAll()
{
    CLxListCtrl::SelectAll();
    Changed();
}

void VariableList::OnLoadDefaults()
{
    // An empty table has nothing to lose, so the question is asked only when there are variables.
    if (m_set.GetSize() > 0
        && fw::AfxMessageBox(QStringLiteral("取默认值时将先清除当前变量表，继续吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION)
               != fw::IDYES) {
        return;
    }
    m_set.RemoveAll();
    m_set.LoadDefaults(m_modules);
    FillRows();
    Changed();
}

bool VariableList::IsCommandEnabled(int id) const
{
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
        return GetSelectedCount() == 1;
    case ID_ITEM_DELETE:
    case fw::ID_EDIT_COPY:
        return GetSelectedCount() >= 1;
    case fw::ID_EDIT_CUT:
        return false;
    case fw::ID_EDIT_PASTE:
        return IsClipboardFormatAvailable(kClipboardFormat);
    default:
        return true;
    }
}

int VariableList::GetClipboardFormat() const
{
    return kClipboardFormat;
}

QString VariableList::GetDataFilePath() const
{
    // Without an open year database the path is empty.
    CDaoDatabase* year = GetYearDatabase();
    return year && year->IsOpen() ? year->GetName() : QString();
}

void VariableList::GetIconIds(QList<int>& ids) const
{
    ids = {IDI_VARIABLE};
}

void VariableList::PrepareContextMenu(fw::Menu& popup)
{
    const int cut = popup.FindCommand(fw::ID_EDIT_CUT);
    if (cut < 0) {
        return;
    }
    // The new entry and the separator push the cut command down, so it is removed by id, not by
    // position. With cut at 3, the defaults land at 3, the separator at 4, and cut, now at 5,
    // goes.
    popup.InsertMenu(cut, ID_VARIABLE_DEFAULTS, QStringLiteral("取默认值"));
    popup.InsertSeparator(cut + 1);
    popup.RemoveCommand(fw::ID_EDIT_CUT);
}

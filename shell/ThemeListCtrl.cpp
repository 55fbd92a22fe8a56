/*
 * Lists the data check themes from the database and keeps beside them, in memory only, the result
 * of each theme's last check. RecordList drives the reading: ReadRows loads the themes, RowTexts
 * and RowImage turn each one into a row, and RowsRead trims the results to the themes found.
 * Editing, deleting and pasting go straight to the database, and Refresh brings the rows up to
 * date after a paste. The check itself is not run here: OnOpen emits CheckRequested and the owner
 * hands the results back through SetState.
 */
#include "shell/ThemeListCtrl.h"

#include "core/FileToolText.h"
#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramIcons.h"
#include "resources/Resource.h"
#include "shell/DataCheckThemeDialog.h"
#include "shell/DataCheckThemes.h"

namespace {

constexpr int kThemeClipboardFormat = 537;

} // namespace

ThemeListCtrl::ThemeListCtrl(CDaoDatabase* db, QWidget* parent)
    : RecordList(db, kThemeClipboardFormat,
                 {{60, QStringLiteral("序号")}, {250, QStringLiteral("主题")}, {400, QStringLiteral("公式")}}, parent)
{
    m_focusAfterNew = true;
}

ThemeListCtrl::~ThemeListCtrl() = default;

// Takes the number from the text of column 0, so that column must go on holding the bare theme
// number; copying and deleting both find their theme this way.
int ThemeListCtrl::NumberAt(int item) const
{
    return TextToInt(GetItemText(item, 0));
}

void ThemeListCtrl::ReadRows(QList<DataCheckTheme>& rows)
{
    rows = LoadDataCheckThemes(Database());
}

QStringList ThemeListCtrl::RowTexts(const DataCheckTheme& row) const
{
    return {QString::number(row.number), row.title, row.formula};
}

int ThemeListCtrl::RowImage(const DataCheckTheme& row) const
{
    return m_states.value(row.number, 0);
}

QString ThemeListCtrl::RowKey(const DataCheckTheme& row) const
{
    return QString::number(row.number);
}

// Builds a new map from the rows just read, so a deleted theme's result goes with it. With results
// {1: 2, 3: 1} and themes 1 and 4 read, {1: 2, 4: 0} is left.
void ThemeListCtrl::RowsRead()
{
    QMap<int, int> states;
    for (const DataCheckTheme& theme : m_rows) {
        states[theme.number] = m_states.value(theme.number, 0);
    }
    m_states = states;
}

void ThemeListCtrl::Refresh(bool keepSelection)
{
    // The selection is remembered as number texts, taken before Reload, because the row positions
    // may differ once the rows are read again.
    QStringList selected;
    QList<int> items;
    GetSelectedItems(items);
    for (int item : items) {
        selected.append(GetItemText(item, 0));
    }
    Reload();
    if (keepSelection) {
        SelectItemsByText(selected);
    }
}

bool ThemeListCtrl::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_NEW:
    case fw::ID_EDIT_PASTE:
        return HasRightCode(QStringLiteral("0004"));
    case ID_ITEM_OPEN:
        return HasRightCode(QStringLiteral("0003"));
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
        return GetSelectedCount() == 1 && HasRightCode(QStringLiteral("0004"));
    case fw::ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

bool ThemeListCtrl::MayRun(int id) const
{
    return AllowCommand(id);
}

void ThemeListCtrl::PrepareContextMenu(fw::Menu& popup)
{
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    const int pos = popup.FindCommand(ID_ITEM_OPEN);
    if (pos >= 0) {
        QString text = popup.GetMenuString(pos);
        popup.ModifyCommand(ID_ITEM_OPEN, ID_ITEM_OPEN, text.replace(QStringLiteral("打开"), QStringLiteral("检测")));
    }
}

void ThemeListCtrl::GetIconIds(QList<int>& ids) const
{
    // The order counts: RowImage gives the state number as the image, so state 0 belongs to the
    // first entry.
    ids = {IDI_CHECK_NOT_CHECKED, IDI_CHECK_NOT_COMPUTABLE, IDI_CHECK_PASSED, IDI_CHECK_FAILED};
}

QIcon ThemeListCtrl::ListIcon(int id) const
{
    return CheckStateIcon(id);
}

DataCheckTheme ThemeListCtrl::NewRowStart() const
{
    return {};
}

std::optional<DataCheckTheme> ThemeListCtrl::EditRow(const DataCheckTheme& from, bool isNew)
{
    // Only the number of the row is handed on, with the database; the edited theme comes back from
    // the dialog, and any result but IDOK yields nothing.
    DataCheckThemeDialog dialog(isNew, from.number, Database());
    if (dialog.DoModal() != fw::IDOK) {
        return std::nullopt;
    }
    return dialog.Theme();
}

void ThemeListCtrl::OnOpen()
{
    if (AllowCommand(ID_ITEM_OPEN)) {
        Q_EMIT CheckRequested();
    }
}

bool ThemeListCtrl::ConfirmDelete()
{
    return fw::AfxMessageBox(QStringLiteral("真的以删除此主题吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION) == fw::IDYES;
}

int ThemeListCtrl::DeleteRows(const QList<int>& items)
{
    // Just the first item is deleted, which fits AllowCommand's demand for exactly one selected
    // row; the list must not be empty.
    DeleteDataCheckTheme(Database(), NumberAt(items.first()));
    return items.first();
}

void ThemeListCtrl::Copy()
{
    QList<int> items;
    GetSelectedItems(items);
    if (items.isEmpty()) {
        return;
    }
    QList<DataCheckTheme> themes;
    for (int item : items) {
        themes.append({NumberAt(item), GetItemText(item, 1), GetItemText(item, 2)});
    }
    PutClipboardText(DataCheckThemesText(themes), kThemeClipboardFormat);
}

void ThemeListCtrl::OnPaste()
{
    QString text;
    if (!AllowCommand(fw::ID_EDIT_PASTE) || !GetClipboardText(text, kThemeClipboardFormat)) {
        return;
    }
    const QList<int> numbers = PasteDataCheckThemes(Database(), text);
    // The old selection is dropped because the pasted themes, under the numbers the paste
    // returned, are selected next.
    Refresh(false);
    QStringList texts;
    for (int number : numbers) {
        texts.append(QString::number(number));
    }
    SelectItemsByText(texts);
}

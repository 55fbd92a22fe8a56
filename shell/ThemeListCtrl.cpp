#include "shell/ThemeListCtrl.h"

#include "core/FileToolText.h"
#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/DataCheckThemeDialog.h"
#include "shell/DataCheckThemes.h"
#include "shell/Session.h"

#include <QAbstractItemView>

namespace {

constexpr int kThemeClipboardFormat = 537;

} // namespace

ThemeListCtrl::ThemeListCtrl(CDaoDatabase* db, QWidget* parent)
    : CLxListCtrl(parent)
    , m_db(db)
{
}

ThemeListCtrl::~ThemeListCtrl() = default;

int ThemeListCtrl::NumberAt(int item) const
{
    return TextToInt(GetItemText(item, 0));
}

void ThemeListCtrl::Refresh(bool keepSelection)
{
    QStringList selected;
    QList<int> items;
    GetSelectedItems(items);
    for (int item : items) {
        selected.append(GetItemText(item, 0));
    }
    DeleteAllItems();
    QMap<int, int> states;
    for (const DataCheckTheme& theme : LoadDataCheckThemes(m_db)) {
        const int state = m_states.value(theme.number, 0);
        AddRow({QString::number(theme.number), theme.title, theme.formula}, state);
        states[theme.number] = state;
    }
    m_states = states;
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

void ThemeListCtrl::PrepareContextMenu(fw::Menu& popup)
{
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    const int pos = popup.FindCommand(ID_ITEM_OPEN);
    if (pos >= 0) {
        QString text = popup.GetMenuString(pos);
        popup.ModifyCommand(ID_ITEM_OPEN, ID_ITEM_OPEN, text.replace(QStringLiteral("打开"), QStringLiteral("检测")));
    }
}

int ThemeListCtrl::GetClipboardFormat() const
{
    return kThemeClipboardFormat;
}

QString ThemeListCtrl::GetDataFilePath() const
{
    return m_db && m_db->IsOpen() ? m_db->GetName() : QString();
}

void ThemeListCtrl::GetIconIds(QList<int>& ids) const
{
    ids = {IDI_CHECK_NOT_CHECKED, IDI_CHECK_NOT_COMPUTABLE, IDI_CHECK_PASSED, IDI_CHECK_FAILED};
}

void ThemeListCtrl::OnNew()
{
    if (!AllowCommand(ID_ITEM_NEW)) {
        return;
    }
    for (;;) {
        DataCheckThemeDialog dialog(true, 0, m_db);
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        Refresh(false);
        SelectItemByText(QString::number(dialog.GetNumber()), false);
    }
    CurrentView()->setFocus();
}

void ThemeListCtrl::OnOpen()
{
    if (AllowCommand(ID_ITEM_OPEN)) {
        Q_EMIT CheckRequested();
    }
}

void ThemeListCtrl::OnModify()
{
    const int item = GetFirstSelectedIndex(*this);
    if (item < 0 || !AllowCommand(ID_ITEM_MODIFY)) {
        return;
    }
    DataCheckThemeDialog dialog(false, NumberAt(item), m_db);
    if (dialog.DoModal() == fw::IDOK) {
        Refresh(false);
        SelectItemByText(QString::number(dialog.GetNumber()), false);
    }
}

void ThemeListCtrl::OnDelete()
{
    const int item = GetFirstSelectedIndex(*this);
    if (item < 0 || !AllowCommand(ID_ITEM_DELETE)) {
        return;
    }
    if (fw::AfxMessageBox(QStringLiteral("真的以删除此主题吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    DeleteDataCheckTheme(m_db, NumberAt(item));
    Refresh(false);
    const int count = GetItemCount();
    if (count > 0) {
        const int row = std::min(item, count - 1);
        SetItemSelected(row, true);
        SetFocusedItem(row);
        EnsureVisible(row);
    }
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
    const QList<int> numbers = PasteDataCheckThemes(m_db, text);
    Refresh(false);
    QStringList texts;
    for (int number : numbers) {
        texts.append(QString::number(number));
    }
    SelectItemsByText(texts);
}

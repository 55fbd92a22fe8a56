/*
 * Shows an operator's rights as rows with check boxes and writes each change the user makes to the
 * database at once. Catalogue, operator and group key have to be set before Fill, which rebuilds
 * the rows and, in step with them, m_shownCodes and m_shownNames; OnCheckChanging finds the right
 * to write by using the row number in those lists. While m_filling is set, marks are accepted
 * without a write.
 */
#include "shell/RightCheckList.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/COperatorRec.h"
#include "shell/OperatorAdmin.h"

#include <exception>

RightCheckList::RightCheckList(CDaoDatabase* db, QWidget* parent)
    : CLxListCtrl(parent)
    , m_db(db)
{
    MapCommand(ID_GRANT_RIGHT, [this] { FlipSelected(); });
}

RightCheckList::~RightCheckList() = default;

void RightCheckList::SetCatalogue(const QStringList& codes, const QStringList& names)
{
    m_codes = codes;
    m_names = names;
}

void RightCheckList::Fill()
{
    // Without the flag the marks set below would be taken for grants and revocations.
    m_filling = true;
    DeleteAllItems();
    m_shownCodes.clear();
    m_shownNames.clear();
    for (int i : RightsShown(m_codes, m_operator, m_groupKey)) {
        m_shownCodes.append(m_codes[i]);
        m_shownNames.append(m_names.value(i));
        AddRow({m_names.value(i)}, 0);
        const bool held = m_operator == kAdministratorNo || CountOperatorRight(m_operator, m_codes[i], m_db) > 0;
        SetCheck(GetItemCount() - 1, held);
    }
    m_filling = false;
}

void RightCheckList::FlipSelected()
{
    QList<int> items;
    GetSelectedItems(items);
    // Each row turns on its own: a checked and a clear row selected together end up clear and
    // checked.
    for (int item : items) {
        SetCheck(item, !GetCheck(item));
    }
}

bool RightCheckList::OnCheckChanging(int item, bool checked)
{
    if (m_filling) {
        return true;
    }
    if (m_operator == kAdministratorNo || item < 0 || item >= m_shownCodes.size()) {
        return false;
    }
    try {
        SetOperatorRight(m_db, m_operator, m_shownCodes[item], m_shownNames[item], checked);
    } catch (const std::exception& e) {
        // Nothing was written, so the mark stays as it was.
        fw::ReportException(e);
        return false;
    }
    return true;
}

bool RightCheckList::AllowCommand(int id) const
{
    if (id == ID_GRANT_RIGHT) {
        return GetSelectedCount() > 0;
    }
    return true;
}

void RightCheckList::PrepareContextMenu(fw::Menu& popup)
{
    // Goes in before the cut command, so this has to come before the loop that removes cut.
    popup.InsertMenu(popup.FindCommand(fw::ID_EDIT_CUT), ID_GRANT_RIGHT, QStringLiteral("收授操作权"));
    for (int id : {int(ID_ITEM_OPEN), int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_DELETE), int(fw::ID_EDIT_CUT),
                   int(fw::ID_EDIT_COPY), int(fw::ID_EDIT_PASTE)}) {
        popup.RemoveCommand(id);
    }
    for (int pos = 0; pos < popup.GetMenuItemCount(); ++pos) {
        if (popup.Items().at(pos).IsSeparator()) {
            popup.RemoveMenu(pos);
            break;
        }
    }
}

void RightCheckList::GetIconIds(QList<int>& ids) const
{
    ids.append(IDI_RIGHT);
}

/*
 * Shows the operators of a year file and runs the commands to add, modify and delete them. Reload
 * fills m_operators and the rows together, so a row number is also the index into m_operators, and
 * the commands rely on that. The edit dialog does the storing itself; after OK the list is read
 * again at the operator concerned. The administrator is kept from deletion by his number.
 */
#include "shell/OperatorListCtrl.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/OperatorAdmin.h"
#include "shell/OperatorEditDialog.h"

OperatorListCtrl::OperatorListCtrl(CDaoDatabase* db, QWidget* parent)
    : RecordListCtrl(db, 512, {{60, QStringLiteral("代码")}, {100, QStringLiteral("姓  名")}}, parent)
{
}

OperatorListCtrl::~OperatorListCtrl() = default;

void OperatorListCtrl::Reload()
{
    m_operators.clear();
    DeleteAllItems();
    LoadOperators(m_operators, Database(), true);
    for (const COperatorRec& op : m_operators) {
        AddRow({op.Opno, op.Name}, 0);
    }
}

void OperatorListCtrl::OnNew()
{
    int row = GetFirstSelectedIndex(*this);
    // With nothing selected the last operator supplies the name first offered; an empty list
    // leaves it empty.
    if (row < 0) {
        row = int(m_operators.size()) - 1;
    }
    QString number = row >= 0 ? m_operators[row].Opno : QString();
    QString name = row >= 0 ? m_operators[row].Name : QString();
    for (;;) {
        QStringList numbers;
        for (const COperatorRec& op : m_operators) {
            numbers.append(op.Opno);
        }
        // The proposal is worked out anew in each round from the reloaded list: once 103 is added,
        // the next dialog offers 104. The name typed last is offered again.
        number = ProposeOperatorNumber(numbers);
        OperatorEditDialog dialog(Database(), number, name, true, nullptr);
        if (dialog.DoModal() != fw::IDOK) {
            return;
        }
        number = dialog.GetNumber();
        name = dialog.GetName();
        ReloadAt(number);
    }
}

void OperatorListCtrl::OnModify()
{
    const int row = GetFirstSelectedIndex(*this);
    if (row < 0) {
        return;
    }
    // A copy of the record keeps the old values for the comparison after the dialog.
    const COperatorRec before = m_operators[row];
    OperatorEditDialog dialog(Database(), before.Opno, before.Name, false, nullptr);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    if (dialog.GetNumber() == before.Opno && dialog.GetName() == before.Name) {
        return;
    }
    if (before.Opno == kAdministratorNo) {
        // When the administrator himself is logged on, the session holds his name as well and must
        // follow the change. His number needs no such step, because the edit dialog locks it.
        if (COperEnv* session = CurrentSession(); session && session->GetOperatorNo() == kAdministratorNo) {
            session->SetOperatorName(dialog.GetName());
        }
    }
    ReloadAt(dialog.GetNumber());
}

bool OperatorListCtrl::MayRun(int id) const
{
    if (id != ID_ITEM_DELETE) {
        return true;
    }
    const int row = GetFirstSelectedIndex(*this);
    // Above 0 rules out both no selection (-1) and the first row, the administrator's place.
    return row > 0 && m_operators[row].Opno != kAdministratorNo;
}

bool OperatorListCtrl::ConfirmDelete()
{
    return true;
}

int OperatorListCtrl::DeleteRows(const QList<int>&)
{
    // The selection decides which operator goes, not the list passed in. The row is used as an
    // index unchecked, so one must be selected, as MayRun requires.
    const int row = GetFirstSelectedIndex(*this);
    const COperatorRec op = m_operators[row];
    if (!DeleteOperator(GetApp(), Database(), op.Opno, op.Name)) {
        fw::AfxMessageBox(QStringLiteral("该操作员已有操作记录，不能删除！"), fw::MB_ICONERROR);
    }
    return row;
}

bool OperatorListCtrl::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
        // OnModify handles one row, so a multiple selection turns the command off.
        return GetSelectedCount() == 1;
    case ID_ITEM_DELETE: {
        const int row = GetFirstSelectedIndex(*this);
        return GetSelectedCount() == 1 && row >= 0 && m_operators.value(row).Opno != kAdministratorNo;
    }
    default:
        return true;
    }
}

void OperatorListCtrl::PrepareContextMenu(fw::Menu& popup)
{
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    popup.RemoveCommand(fw::ID_EDIT_COPY);
    popup.RemoveCommand(fw::ID_EDIT_PASTE);
}

void OperatorListCtrl::GetIconIds(QList<int>& ids) const
{
    ids.append(IDI_OPERATOR);
}

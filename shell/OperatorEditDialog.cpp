/*
 * Lets the administrator type an operator's number and name, and stores them before the dialog
 * closes. The data exchange moves the texts between the controls and the members, and ValidateOK
 * works on the members, so the exchange has to come first. ValidateOK checks the entry, then calls
 * AddOperator or ChangeOperator; a refusal or an error keeps the dialog open with what was typed.
 */
#include "shell/OperatorEditDialog.h"

#include "core/TableDeclaration.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/COperatorRec.h"
#include "shell/OperatorAdmin.h"
#include "ui/CFilterEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

// The number and name are kept twice: one pair follows the input, the old pair stays as it was, to
// find the stored row and to tell whether anything changed.
OperatorEditDialog::OperatorEditDialog(CDaoDatabase* db, const QString& number, const QString& name, bool isNew,
                                       QWidget* parent)
    : PlacementDialog(IDD_OPERATOR_EDIT, parent)
    , m_db(db)
    , m_number(number)
    , m_name(name)
    , m_oldNumber(number)
    , m_oldName(name)
    , m_isNew(isNew)
{
    setWindowTitle(isNew ? QStringLiteral("增加操作员...") : QStringLiteral("修改操作员..."));
    m_numberEdit = new QLineEdit(this);
    fw::SetControlId(m_numberEdit, IDC_OPERATOR_NUMBER);
    m_nameEdit = new CFilterEdit(this);
    fw::SetControlId(m_nameEdit, IDC_OPERATOR_NAME);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("代码："), this), 0, 0);
    grid->addWidget(m_numberEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("姓名："), this), 1, 0);
    grid->addWidget(m_nameEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    grid->addLayout(buttons, 2, 0, 1, 2);
}

OperatorEditDialog::~OperatorEditDialog() = default;

bool OperatorEditDialog::OnInitDialog()
{
    // The number and the name are taken as typed; OK refuses what the file's
    // columns cannot hold, with the limit, rather than cutting it.
    m_nameEdit->SetFilter(QStringLiteral("STRING NOT |[]'\""));
    // The limit comes from the opened file, as the name column may have another width there than
    // in a new one.
    fw::LimitToColumn(*m_nameEdit, OperatorNameWidth(m_db), QStringLiteral("姓名"));
    fw::LimitToDigits(*m_numberEdit, OperatorTable().ColumnWidth(QStringLiteral("OPNO")), QStringLiteral("代码"));
    PlacementDialog::OnInitDialog();
    UpdateData(false);
    // The administrator is recognised by his number, so it cannot be edited; the focus goes to the
    // name instead.
    if (!m_isNew && m_oldNumber == kAdministratorNo) {
        m_numberEdit->setEnabled(false);
        m_nameEdit->setFocus();
    } else {
        m_numberEdit->setFocus();
    }
    return true;
}

void OperatorEditDialog::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_OPERATOR_NUMBER, m_number);
    DDX_Text(save, IDC_OPERATOR_NAME, m_name);
}

bool OperatorEditDialog::ValidateOK()
{
    OperatorField field = OperatorField::Number;
    // This first check tells which field is wrong, so the focus can go to that control.
    const QString problem = CheckOperatorEntry(m_db, m_number, m_name, m_oldNumber, m_isNew, field);
    if (!problem.isEmpty()) {
        fw::AfxMessageBox(problem, fw::MB_ICONERROR);
        (field == OperatorField::Number ? static_cast<QWidget*>(m_numberEdit) : m_nameEdit)->setFocus();
        return false;
    }
    // The store checks again inside its write: a number taken meanwhile is
    // refused there.
    QString refused;
    try {
        // An unchanged existing operator matches neither branch: nothing is written or logged, and
        // OK still closes the dialog.
        if (m_isNew) {
            refused = AddOperator(m_db, m_number, m_name);
        } else if (m_number != m_oldNumber || m_name != m_oldName) {
            refused = ChangeOperator(GetApp(), m_db, m_oldNumber, m_number, m_name);
        }
    } catch (const std::exception& e) {
        fw::ReportException(e);
        return false;
    }
    // The store returns no field with its refusal; the focus goes to the number, which may have
    // been taken since the first check.
    if (!refused.isEmpty()) {
        fw::AfxMessageBox(refused, fw::MB_ICONERROR);
        m_numberEdit->setFocus();
        return false;
    }
    return true;
}

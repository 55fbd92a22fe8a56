/*
 * Puts the number word list into a dialog and steers Enter and Escape for it. OnInitDialog sets up
 * the columns and then loads the rows, and an OK that reaches ValidateOK is handed to the list's
 * OnModify.
 */
#include "budget/DocNumberWordDialog.h"

#include "budget/DocNumberWordList.h"
#include "platform/fw/ModalSeam.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

DocNumberWordDialog::DocNumberWordDialog(bool mayEdit, CDaoDatabase* db, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_list(new DocNumberWordList(mayEdit, db, this))
{
    setWindowTitle(QStringLiteral("注册文号字"));
    fw::SetControlId(m_list, IDC_LIST);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    // Enter goes to OK, which edits the selected word.
    SetEnterMovesFocus(false);
}

DocNumberWordDialog::~DocNumberWordDialog() = default;

bool DocNumberWordDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_list->InitColumns();
    m_list->Reload();
    return true;
}

bool DocNumberWordDialog::ValidateOK()
{
    m_list->OnModify();
    // False holds the dialog open while the editor that OnModify may have opened takes the typing.
    return false;
}

void DocNumberWordDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape in the open editor ends the edit, not the dialog.
    if (event->key() == Qt::Key_Escape && m_list->Editor()) {
        event->accept();
        return;
    }
    CLxDlg::keyPressEvent(event);
}

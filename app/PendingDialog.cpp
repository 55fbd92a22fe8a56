/*
 * Tells the user which module a command waits for and keeps the latest such call in one static
 * object.
 */
#include "app/PendingDialog.h"

#include "platform/fw/ModalSeam.h"

namespace {

PendingDialog& LastCall()
{
    static PendingDialog last;
    return last;
}

} // namespace

void PendingDialog::Show() const
{
    // Recorded before the box opens, so Last() is already current while it shows.
    LastCall() = *this;
    fw::AfxMessageBox(QStringLiteral("“%1”由%2提供，本程序尚未装入该模块。").arg(command, module),
                      fw::MB_OK | fw::MB_ICONINFORMATION);
}

const PendingDialog& PendingDialog::Last()
{
    return LastCall();
}

void PendingDialog::ClearLast()
{
    LastCall() = PendingDialog();
}

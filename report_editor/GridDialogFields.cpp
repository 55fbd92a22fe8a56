/*
 * Builds the edit for column letters and reports a refused entry at its field.
 */
#include "report_editor/GridDialogFields.h"

#include "platform/fw/Dialog.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"

CFilterEdit* MakeColumnLettersEdit(QWidget* parent, int id)
{
    auto* e = new CFilterEdit(parent);
    fw::SetControlId(e, id);
    e->SetFilter(QStringLiteral("STRING CHAR"));
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(60);
    // setText does not emit textEdited, so the handler does not call itself. It does move the
    // cursor to the end, hence the saved position.
    fw::ConnectControl(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const int pos = e->cursorPosition();
        e->setText(text.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

bool RefuseAtField(fw::Dialog& dialog, const QString& text, int focusId)
{
    fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONWARNING);
    if (QWidget* control = dialog.GetDlgItem(focusId)) {
        control->setFocus();
    }
    return false;
}

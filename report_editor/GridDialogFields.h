#pragma once
// Fields the row, column and size dialogs share.
class CFilterEdit;
class QString;
class QWidget;
namespace fw {
class Dialog;
}

// An edit of column letters: letters only, upper-cased as they are typed.
CFilterEdit* MakeColumnLettersEdit(QWidget* parent, int id);
// Shows the message, moves the focus to the control and returns false, as
// a refusing ValidateOK does.
bool RefuseAtField(fw::Dialog& dialog, const QString& text, int focusId);

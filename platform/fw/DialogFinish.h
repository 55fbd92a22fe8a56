#pragma once
// What every dialog of the program gets once its controls are made, in one
// place: a label written with a mnemonic ("&L.类别:", "名称(&N):") shows it
// as an underlined letter and moves the focus to the control it names; the
// dialog is at least as wide as its title needs.
#include <QString>

class QDialog;
class QLabel;
class QWidget;

namespace fw {

// Whether the text marks a mnemonic the program's way: "&L." or "&1." in
// front, or "(&N)" inside.
bool HasMnemonicMark(const QString& text);
// The text as shown without a mnemonic: the marking "&" gone, "&&" read as "&".
QString WithoutMnemonic(const QString& text);

// The control the label names: the next control beside or below it in its
// layout, else the next control in the focus order inside `within` (the
// label's window when nullptr); nullptr when none.
QWidget* MnemonicBuddyOf(QLabel& label, QWidget* within = nullptr);

// Gives every marked label of the window (a dialog, or a view's page) without
// a buddy the control it names, or takes the mark away when it names none.
void BindMnemonicLabels(QWidget& window);

// The width the title needs in the title bar, with room for the icon and
// the title bar's buttons.
int TitleWidthNeeded(const QDialog& dialog);

// All of the above.
void FinishDialog(QDialog& dialog);

} // namespace fw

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
// front, a letter in front of the caption ("&R文件正文"), or "(&N)" inside.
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

// The text fields of the window (a dialog, or a view's page) show their text
// selected when the window gives them the focus (opening, Tab, Enter moving
// on, a refusal putting the user back), so that typing replaces what they
// held; a click leaves the caret where it lands. Editors inside lists and
// grids keep their own caret.
void SelectTextOnFocus(QWidget& window);
// Selects the whole text of a line edit or an editable combo box; other
// controls are left as they are.
void SelectFieldText(QWidget& field);

// The order Tab and Enter move the focus in follows the window's layouts as
// the controls stand on screen: row by row, top to bottom, left to right.
void OrderFocusByLayout(QWidget& window);

// Enter, moving from field to field, passes the control by (a picker button
// beside a field, a field that only shows); Tab and a click still reach it.
void PassOnEnter(QWidget& control);
bool IsPassedOnEnter(const QWidget& control);

// How a text of several lines is stored: its line breaks as typed, one
// byte each, or as CR LF, two.
enum class StoredBreaks { AsTyped, CrLf };
// The field (a line, an editable combo box or a box of several lines) keeps
// a column of that many GBK bytes: a longer text is refused when the dialog
// is confirmed, with the caption and the limit in the message; it is never
// cut while typed.
void LimitToColumn(QWidget& field, int width, const QString& caption,
                   StoredBreaks breaks = StoredBreaks::AsTyped);
// The field takes letters, digits and signs (a password, a code of
// letters), at most that many: a longer text is refused when the dialog is
// confirmed, with the caption and the count in characters; never cut.
void LimitToCharacters(QWidget& field, int most, const QString& caption);
// The field takes a code or a number typed as digits, at most that many:
// letters or more digits are refused when the dialog is confirmed, with the
// caption and the length in the message (FieldLimits.h); what was typed is
// never cut or read as another number.
void LimitToDigits(QWidget& field, int mostDigits, const QString& caption);
// The field takes a number of at most that many digits before its point
// and after it: more are refused when the dialog is confirmed, with the
// caption and both limits in the message; never dropped while typed.
void LimitToNumber(QWidget& field, int mostIntegerDigits, int mostDecimals, const QString& caption);
// The first field of the window whose text its column or code rule does not
// hold, told to the user and given the focus with its text selected (its
// page brought forward); true when all fit.
bool FieldsFitTheirColumns(QWidget& window);

// The width the title needs in the title bar, with room for the icon and
// the title bar's buttons.
int TitleWidthNeeded(const QDialog& dialog);

// All of the above, for a dialog.
void FinishDialog(QDialog& dialog);

} // namespace fw

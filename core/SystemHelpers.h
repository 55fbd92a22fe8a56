#pragma once
// The clipboard in the system's numbered formats, the computer and user
// names, and the contrasting colour of a text colour.
#include <QColor>
#include <QString>

// Clipboard format numbers below 512 mean plain text; 512 and up are the
// system's private formats, carried as "application/x-lx-<number>" beside
// the plain text. FALSE when there is no clipboard (no GUI application).
bool PutClipboardText(const QString& text, int format);
// FALSE and an empty text when the clipboard holds nothing of that format.
bool GetClipboardText(QString& text, int format);
// Whether the clipboard holds text of that format.
bool IsClipboardFormatAvailable(int format);
// Empties the clipboard; FALSE when there is none.
bool EmptyClipboard();

// The host name (at most 15 characters); "" when it cannot be read.
QString GetComputerNameText();
// The logged-on user's name; "" when it cannot be read.
QString GetUserNameText();

// With keep set the colour itself; otherwise its partner in a fixed table
// of eight pairs (black/white, red/teal ...), and the window-text colour of
// the palette for any other colour.
QColor ContrastColor(const QColor& colour, bool keep);

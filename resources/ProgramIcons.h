#pragma once
// The program's own pictures: the product's icon, the form and list icons
// the templates and lists name by number, and the results of the data
// relation check. They are drawn, so they need a running GUI application.
#include <QIcon>

// The picture of a form, list or window icon number; null for a number the
// program does not name.
QIcon ProgramIcon(int id);

// The result images of the data relation check, drawn for the check list
// itself: it keeps its red cross for a failed check apart from the
// "reviewed" mark that shares the number in the document lists.
QIcon CheckStateIcon(int id);

// Enters every picture of the program into the resources; does nothing
// without a GUI application.
void RegisterProgramIcons();

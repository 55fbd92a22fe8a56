#pragma once
// The background pictures an installation may place beside the program:
// "<program>_Dlg<id>.bmp" for one dialog, "<program>_Dlg.bmp" for every
// dialog without its own, "<program>_MainFrm.bmp" for the main window.
#include <QString>

QString DialogBackgroundFile(int dialogId);
QString SharedDialogBackgroundFile();
QString MainFrameBackgroundFile();
// The dialog's own picture file, else the shared one, when it exists;
// "" when neither does.
QString FindDialogBackground(int dialogId);

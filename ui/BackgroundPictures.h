#pragma once
// The background pictures of the windows: "<program>_Dlg<id>.bmp" for one
// dialog, "<program>_Dlg.bmp" for every dialog without its own,
// "<program>_MainFrm.bmp" for the main window. A picture the user chooses
// is kept in his data folder (the program writes nothing into its own);
// one an installation places beside the program serves where the user has
// chosen none.
#include <QString>

// Where the user's choice is kept.
QString DialogBackgroundFile(int dialogId);
QString SharedDialogBackgroundFile();
QString MainFrameBackgroundFile();
// The dialog's own picture file, else the shared one, each the user's
// before the installation's, when it exists; "" when none does.
QString FindDialogBackground(int dialogId);
// The main window's picture, the user's before the installation's; "" when none.
QString FindMainFrameBackground();

#pragma once
// The folders the system proposes or looks up: the default data folder and the
// shell's special folders.
#include <QString>

// "$HOME/Quorel数据", without a trailing slash; the default data root is this
// folder followed by "/".
QString DefaultDataFolder();

// The program's folders among the user's, made when missing: its data (the
// settings database, the pictures chosen for its windows) in
// "$XDG_DATA_HOME/Quorel", its scratch files in "$XDG_CACHE_HOME/Quorel".
// The program writes nothing into the folder it is installed in.
QString UserDataFolder();
QString UserScratchFolder();

// The shell folder of the given number: 3 the desktop, 4 and 5 the user's
// application menu folder, 6 the temporary folder, 7 the current folder. The
// Windows, system, program-files and common-files folders (0, 1, 2, 8) have no
// counterpart and, like any other number, give "".
QString SpecialFolderPath(int which);

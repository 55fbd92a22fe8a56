#pragma once
// Qt's own dialogs (print, preview, page setup, file) speak the program's
// language: Qt's Chinese translations, from the folder Qt installs them in.
#include <QString>

// Installs Qt's Chinese translations on the application; false when the
// translation files are missing (the dialogs then stay in English). Called
// once at start, after the application object exists.
bool InstallQtTranslations();

// The folder Qt's translation files are read from.
QString QtTranslationsFolder();

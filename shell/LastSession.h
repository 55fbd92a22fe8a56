#pragma once
// The last session of the user, remembered under
// "Software\VaReder\<internal name>\<short version>": the year file, the
// operator's number (never his name or password), the data root, the
// file-dialog mode and the list style.
#include <QString>

// Each value that can be read replaces its output; true only when all five were read.
bool ReadLastSession(QString& path, QString& opno, const QString& internalName, const QString& shortVersion,
                     QString& dataRoot, int& fileDialogMode, int& listStyle);
// Writes the five values; false at the first that fails.
bool SaveLastSession(const QString& path, const QString& opno, const QString& internalName,
                     const QString& shortVersion, const QString& dataRoot, int fileDialogMode, int listStyle);

#pragma once
// Whole-file operations on existing files.
#include <QString>

// Whether the two paths lead to one file: where both lead to a file, the
// same device and node (however links and folders spell them); where one
// leads nowhere yet, the same absolute path once "." and ".." are walked.
// Never for an empty path. The one answer to "are these the same file".
bool PathsNameOneFile(const QString& a, const QString& b);
// Copies the file over the target in one step: afterwards the target is
// either what it was or the whole copy.
bool CopyFileOver(const QString& source, const QString& target);

#pragma once
// Whole-file operations on existing files.
#include <QString>

// Both paths name the same file (links resolved, and links to one file
// alike, when both exist; otherwise the absolute paths are compared).
bool IsSameFile(const QString& a, const QString& b);
// Copies the file over the target in one step: afterwards the target is
// either what it was or the whole copy.
bool CopyFileOver(const QString& source, const QString& target);

#pragma once
// The clipboard text in which lists and trees carry rows between lists and
// between year files: "复制" or "剪切", the source data file's path, "\n",
// then one line per row, each ended by "\n".
#include <QString>
#include <QStringList>

class CDaoDatabase;

QString BuildClipboardRows(bool cut, const QString& dataFilePath, const QStringList& rows);

// Reads a rows text. False when it is none: no copy or cut word (cut is then
// left as it was), or no line end after a path of at least two characters.
// Text after the last line end is no row.
bool ParseClipboardRows(const QString& text, QStringList& rows, bool& cut, QString& sourcePath);

// The rows as a rows text on the clipboard in the given format.
void PutClipboardRows(int format, bool cut, const QString& dataFilePath, const QStringList& rows);

// Reads the rows text on the clipboard in the given format. False, rows empty
// and sourcePath unchanged, when there is none. Cut rows are pasted once: the
// clipboard is emptied after reading them.
bool TakeClipboardRows(int format, QStringList& rows, bool& cut, QString& sourcePath);

// Whether a data file named by pasted rows may be opened: the list's own file,
// or an existing, readable year data file (a name of digits giving a year from
// 1990 on, the extension of the list's own file when it has one) that lies
// below the data root once its links are resolved and whose path the path
// checks accept. Any program can put text on the clipboard, so the
// path is never trusted as it stands.
bool IsOpenablePasteSource(const QString& sourcePath, const QString& ownDataFilePath);
// Why such a file may not be opened ("" when it may), for the user.
QString PasteSourceRefusal(const QString& sourcePath, const QString& ownDataFilePath);
// "打开源数据库：<path> 失败！" followed by the reason on a line of its own.
QString PasteSourceFailureText(const QString& sourcePath, const QString& reason);

// The year file pasted rows are read from: own when sourcePath names own's
// file, else the file at sourcePath opened into opened, for reading only,
// once PasteSourceRefusal allows it; nullptr, the user told why, when the
// path is refused or the file does not open.
CDaoDatabase* PasteSourceDatabase(const QString& sourcePath, CDaoDatabase* own, CDaoDatabase& opened);

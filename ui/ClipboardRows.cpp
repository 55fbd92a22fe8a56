/*
 * Writes rows of a list as one clipboard text with their source file's path, reads such a text
 * back, and decides which file pasted rows may be read from. TakeClipboardRows fetches the text
 * and leaves its reading to ParseClipboardRows. PasteSourceDatabase then takes the path: it
 * returns the list's own database for its own file, and otherwise opens the named file only when
 * PasteSourceRefusal gives no reason against it.
 */
#include "ui/ClipboardRows.h"

#include "core/CPathChecker.h"
#include "core/DatabaseAccess.h"
#include "core/FileHelpers.h"
#include "core/PathHelpers.h"
#include "core/SystemHelpers.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"

#include <QFileInfo>

namespace {

// Both words must have the same length, since ParseClipboardRows skips the size of the copy word
// after either of them.
const QString kCopyWord = QStringLiteral("复制");
const QString kCutWord = QStringLiteral("剪切");

bool IsYearFileTitle(const QString& title)
{
    if (title.isEmpty()) {
        return false;
    }
    // Only the digits 0 to 9 pass; toInt alone would also take a sign, as in "+2020".
    for (QChar c : title) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    bool ok = false;
    const int year = title.toInt(&ok);
    // "1990" passes and "1989" does not; a row of digits too long for an int, such as
    // "99999999999", leaves ok false.
    return ok && year >= 1990;
}

} // namespace

QString BuildClipboardRows(bool cut, const QString& dataFilePath, const QStringList& rows)
{
    QString text = cut ? kCutWord : kCopyWord;
    text += dataFilePath;
    text += QLatin1Char('\n');
    for (const QString& row : rows) {
        text += row;
        text += QLatin1Char('\n');
    }
    return text;
}

void PutClipboardRows(int format, bool cut, const QString& dataFilePath, const QStringList& rows)
{
    PutClipboardText(BuildClipboardRows(cut, dataFilePath, rows), format);
}

bool TakeClipboardRows(int format, QStringList& rows, bool& cut, QString& sourcePath)
{
    rows.clear();
    QString text;
    if (!GetClipboardText(text, format)) {
        return false;
    }
    // The path is parsed into a local, so the caller's sourcePath changes only on success.
    QString source;
    if (!ParseClipboardRows(text, rows, cut, source)) {
        rows.clear();
        return false;
    }
    sourcePath = source;
    if (cut) {
        EmptyClipboard();
    }
    return true;
}

bool ParseClipboardRows(const QString& text, QStringList& rows, bool& cut, QString& sourcePath)
{
    rows.clear();
    bool isCut = false;
    if (text.startsWith(kCopyWord)) {
        isCut = false;
    } else if (text.startsWith(kCutWord)) {
        isCut = true;
    } else {
        return false;
    }
    cut = isCut;
    const QString rest = text.mid(kCopyWord.size());
    const qsizetype end = rest.indexOf(QLatin1Char('\n'));
    // No line end gives -1 and an empty path gives 0, so this one test refuses both along with a
    // path of one character.
    if (end < 2) {
        return false;
    }
    sourcePath = rest.left(end);
    qsizetype start = end + 1;
    // Each row runs up to its line end. For "ab\nA\nB\n" end is 2, start goes 3, 5, 7 and the rows
    // are "A" and "B"; two line ends in a row give an empty row.
    for (;;) {
        const qsizetype next = rest.indexOf(QLatin1Char('\n'), start);
        if (next < 0) {
            break;
        }
        rows.append(rest.mid(start, next - start));
        start = next + 1;
    }
    return true;
}

QString PasteSourceRefusal(const QString& sourcePath, const QString& ownDataFilePath)
{
    if (sourcePath.isEmpty()) {
        return QStringLiteral("粘贴的内容未注明其数据文件。");
    }
    // The list's own file passes here, before the tests of place, name and extension, so none of
    // these can stop a paste within one file.
    if (!ownDataFilePath.isEmpty() && PathsNameOneFile(sourcePath, ownDataFilePath)) {
        return QString();
    }
    const QString missing = QStringLiteral("该文件已不存在或不能读取。");
    if (!QFileInfo::exists(sourcePath)) {
        return missing;
    }
    // Only a file below the data root, judged with its links resolved.
    if (BelowDataRoot(sourcePath).isEmpty()) {
        return QStringLiteral("只能从数据文件根目录（%1）下的年度数据文件粘贴。").arg(DataRootFolder());
    }
    CPathChecker checker(sourcePath);
    checker.CheckExisting();
    // Existence is not enough: a folder, a relative path, or a hidden or unreadable file gets the
    // same answer as a missing one.
    const QFileInfo info(sourcePath);
    if (checker.Status() != CPathChecker::NameExists || !info.isAbsolute() || !info.isFile() || !info.isReadable()
        || info.isHidden()) {
        return missing;
    }
    const QString ext = GetFileExt(sourcePath);
    if (!IsYearFileTitle(GetPathTitle(sourcePath)) || ext.isEmpty()) {
        return QStringLiteral("该文件不是年度数据文件。");
    }
    const QString own = GetFileExt(ownDataFilePath);
    // The extension is compared only when the list has a file of its own; without one, any
    // extension will do, but the year name is still required.
    if (!ownDataFilePath.isEmpty() && ext != own) {
        return QStringLiteral("该文件是另一种配置（%1）的年度数据文件，只能从本配置（%2）的年度数据文件粘贴。")
            .arg(QFileInfo(sourcePath).suffix(), QFileInfo(ownDataFilePath).suffix());
    }
    return QString();
}

bool IsOpenablePasteSource(const QString& sourcePath, const QString& ownDataFilePath)
{
    return PasteSourceRefusal(sourcePath, ownDataFilePath).isEmpty();
}

QString PasteSourceFailureText(const QString& sourcePath, const QString& reason)
{
    const QString failure = QStringLiteral("打开源数据库：") + sourcePath + QStringLiteral(" 失败！");
    return reason.isEmpty() ? failure : failure + QLatin1Char('\n') + reason;
}

CDaoDatabase* PasteSourceDatabase(const QString& sourcePath, CDaoDatabase* own, CDaoDatabase& opened)
{
    // A null or closed own counts as having no file, which also drops the extension test in
    // PasteSourceRefusal.
    const QString ownPath = own && own->IsOpen() ? own->GetName() : QString();
    if (PathsNameOneFile(sourcePath, ownPath)) {
        return own;
    }
    // The path comes from the clipboard: only a year data file is opened.
    const QString reason = PasteSourceRefusal(sourcePath, ownPath);
    DbOpenError error;
    // A refused path is never opened, and the engine's error text is used only when there was no
    // refusal.
    if (!reason.isEmpty() || !OpenDatabaseReadOnly(&opened, sourcePath, &error)) {
        fw::AfxMessageBox(PasteSourceFailureText(sourcePath, reason.isEmpty() ? error.text : reason), fw::MB_ICONERROR);
        return nullptr;
    }
    // The result points to the caller's object, so opened must live as long as the result is used.
    return &opened;
}

/*
 * Asks where an export goes and settles its type. AskExportFile proposes a path from the
 * remembered folder and the cleaned title, runs the dialog, then takes the type from the extension
 * of the path that comes back. Folder and type are kept in the user's registry for the next
 * export. The path reaches the caller only after the last check.
 */
#include "ui/AskExportFile.h"

#include "core/CRegistryKey.h"
#include "core/FileToolText.h"
#include "core/PathHelpers.h"
#include "core/TextHelpers.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CLxSaveAsDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kSaveAsDir = QStringLiteral("SaveAsDir");
const QString kSaveAsType = QStringLiteral("SaveAsType");

// The entries are joined in the order of the allowed types, each closing with its own "|".
QString FilterEntry(int type)
{
    switch (type) {
    case kExportText: return QStringLiteral("0 文本文件(*.txt)|*.txt|");
    case kExportSpreadsheet: return QStringLiteral("1 Excel文件(*.xlsx)|*.xlsx|");
    default: return QStringLiteral("2 Access数据库文件(*.mdb)|*.mdb|");
    }
}

// Without an application object the key is "", which makes ReadValue return "" and WriteValue do
// nothing, so the dialog still works but remembers nothing.
QString KeyPath()
{
    fw::App* app = fw::App::Instance();
    return app ? app->EngineKeyPath() : QString();
}

QString ReadValue(const QString& key, const QString& name)
{
    QString value;
    if (!key.isEmpty()) {
        CRegistryKey().ReadString(RegistryRoot::CurrentUser, key, name, value);
    }
    return value;
}

void WriteValue(const QString& key, const QString& name, const QString& value)
{
    if (!key.isEmpty()) {
        CRegistryKey().WriteString(RegistryRoot::CurrentUser, key, name, value);
    }
}

// Restores the process's current folder when the choice ends.
class CurrentFolderKeeper {
public:
    CurrentFolderKeeper() : m_folder(QDir::currentPath()) {}
    ~CurrentFolderKeeper() { QDir::setCurrent(m_folder); }

private:
    QString m_folder;
};

} // namespace

QString FileNameFromTitle(const QString& title)
{
    // Replacing comes before trimming, so a tab at the end turns into "_" and stays, while plain
    // blanks at the ends go: " a/b " becomes "a_b".
    static const QRegularExpression unfit(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    return QString(title).replace(unfit, QStringLiteral("_")).trimmed();
}

bool AskExportFile(QString& fileName, int& type, int& writer, const QList<int>& allowedTypes)
{
    // Declared before the dialog so that it is destroyed after it, on every return path.
    CurrentFolderKeeper keeper;
    const QString key = KeyPath();
    // Trailing separators come off because one is added again when the path is put together.
    const QString folder = TrimTrailingChars(ReadValue(key, kSaveAsDir), u"/\\");
    // Without a remembered folder the dialog starts where it would anyway.
    // A report's or form's name may hold separators ("收支/月报", "表\\12").
    const QString proposed = FileNameFromTitle(fileName);
    QString path = folder.isEmpty() ? proposed : folder + QLatin1Char('/') + proposed;
    const int remembered = TextToInt(ReadValue(key, kSaveAsType));

    if (allowedTypes.isEmpty()) {
        return false;
    }
    QString filter;
    for (int allowed : allowedTypes) {
        if (allowed < kExportText || allowed > kExportDatabase) {
            return false;
        }
        filter += FilterEntry(allowed);
    }
    // The extra "|" ends the list: the last entry closes with one of its own, so the filter ends
    // in "||".
    filter += QLatin1Char('|');
    // A remembered type that is not offered this time gives way to the first one offered. From
    // here on type may change even when the result is false, so a caller should use it only after
    // true.
    type = allowedTypes.contains(remembered) ? remembered : allowedTypes.first();
    const QString defaultExt = CLxSaveAsDlg::Extensions().value(type);
    path += QLatin1Char('.') + defaultExt;

    CLxSaveAsDlg dialog(defaultExt, path, filter);
    dialog.m_nType = type;
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    path = dialog.GetPathName();
    // The folder is remembered as soon as the dialog is accepted, even if the name is refused
    // below; the type is remembered only once the name has passed.
    WriteValue(key, kSaveAsDir, GetParentDir(path));

    const QString ext = GetFileExt(path);
    // The typed extension decides, not the type picked in the dialog; -1 stands for no match and
    // also keeps the loop running.
    type = -1;
    for (qsizetype i = 0; i < CLxSaveAsDlg::Extensions().size() && type < 0; ++i) {
        if (CLxSaveAsDlg::Extensions()[i].compare(ext, Qt::CaseInsensitive) == 0) {
            type = int(i);
        }
    }
    if (type < 0) {
        fw::AfxMessageBox(FormatString("“%s”，文件名不正确，没有带正确的扩展（类型）名！", path));
        return false;
    }
    if (TrimChars(GetPathTitle(path), u" \t\r\n").isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("空文件名！"), fw::MB_ICONERROR);
        return false;
    }
    WriteValue(key, kSaveAsType, QString::number(type));
    // The spreadsheet writer is part of the program, so every type has its writer.
    writer = type;

    const QFileInfo existing(path);
    if (existing.exists()) {
        if (existing.isDir()) {
            return false;
        }
        // The writer replaces the file once the new one is complete; that
        // needs the right to remove it from its folder.
        if (!QFileInfo(existing.absolutePath()).isWritable()) {
            fw::AfxMessageBox(FormatString("删除文件“%s”失败！", path));
            return false;
        }
    }
    fileName = path;
    return true;
}

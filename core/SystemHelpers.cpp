/*
 * Wraps the clipboard, the host and user names and a colour table in plain functions. The
 * clipboard functions share one lookup, which gives null without a GUI application, and one rule
 * for format numbers, so text put under a private number is found again under the same number.
 */
#include "core/SystemHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kFirstPrivateFormat = 512;

QString MimeOfFormat(int format)
{
    // Format 600 becomes "application/x-lx-600".
    return QStringLiteral("application/x-lx-%1").arg(format);
}

QClipboard* Clipboard()
{
    // QGuiApplication::clipboard needs a GUI application object; the cast also yields null when
    // there is no application at all.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

bool PutClipboardText(const QString& text, int format)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard) {
        return false;
    }
    auto* data = new QMimeData;
    data->setText(text);
    // The private form goes beside the plain text, so a program that knows only plain text can
    // still paste it.
    if (format >= kFirstPrivateFormat) {
        data->setData(MimeOfFormat(format), text.toUtf8());
    }
    // The clipboard takes ownership of data, so it must not be deleted here.
    clipboard->setMimeData(data);
    return true;
}

bool GetClipboardText(QString& text, int format)
{
    text.clear();
    QClipboard* clipboard = Clipboard();
    if (!clipboard) {
        return false;
    }
    const QMimeData* data = clipboard->mimeData();
    if (!data) {
        return false;
    }
    // A private format is matched exactly; plain text on the clipboard does not stand in for it.
    if (format >= kFirstPrivateFormat) {
        const QString mime = MimeOfFormat(format);
        if (!data->hasFormat(mime)) {
            return false;
        }
        text = QString::fromUtf8(data->data(mime));
        return true;
    }
    if (!data->hasText()) {
        return false;
    }
    text = data->text();
    return true;
}

bool IsClipboardFormatAvailable(int format)
{
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) {
        return false;
    }
    return format >= kFirstPrivateFormat ? data->hasFormat(MimeOfFormat(format)) : data->hasText();
}

bool EmptyClipboard()
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->clear();
    return true;
}

QString GetComputerNameText()
{
    return QSysInfo::machineHostName().left(15);
}

QString GetUserNameText()
{
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 when it has no fixed limit, hence the fallback size. The strings in
    // entry point into this buffer, so it must outlive the reading of pw_name.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
        return QString::fromLocal8Bit(found->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QColor ContrastColor(const QColor& colour, bool keep)
{
    if (keep) {
        return colour;
    }
    static const QRgb pairs[][2] = {
        {0x000000, 0xFFFFFF}, {0x800000, 0x00FFFF}, {0xFF0000, 0x008080}, {0x008000, 0xFF00FF},
        {0x808000, 0x0000FF}, {0x00FF00, 0x800080}, {0xFFFF00, 0x000080}, {0x808080, 0xC0C0C0},
    };
    // The alpha byte is masked off so that the comparison is by red, green and blue alone. The
    // pairs work both ways: 0xFF0000 gives 0x008080 and 0x008080 gives 0xFF0000, each returned
    // opaque.
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    for (const auto& pair : pairs) {
        if (rgb == pair[0]) {
            return QColor(QRgb(0xFF000000 | pair[1]));
        }
        if (rgb == pair[1]) {
            return QColor(QRgb(0xFF000000 | pair[0]));
        }
    }
    return QGuiApplication::palette().color(QPalette::WindowText);
}

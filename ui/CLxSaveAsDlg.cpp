/*
 * Drives a save dialog by a type number. m_nType, set before DoModal, picks the starting filter
 * entry; each change of entry comes back through a callback to OnTypeChange, which updates the
 * number and default extension and returns the name to show.
 */
#include "ui/CLxSaveAsDlg.h"

#include "core/FileToolText.h"
#include "core/PathHelpers.h"
#include "core/TextHelpers.h"

CLxSaveAsDlg::CLxSaveAsDlg(const QString& defaultExt, const QString& path, const QString& filter)
{
    m_request.open = false;
    m_request.defaultExt = defaultExt;
    m_request.fileName = path;
    m_request.filter = filter;
    m_request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The filter alternates display text and pattern, so every second part is kept, up to an empty
    // display text.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        m_entries.append(parts[i]);
    }
}

const QStringList& CLxSaveAsDlg::Extensions()
{
    static const QStringList extensions = {QStringLiteral("txt"), QStringLiteral("xlsx"), QStringLiteral("mdb")};
    return extensions;
}

int CLxSaveAsDlg::DoModal()
{
    const QString number = QString::number(m_nType);
    // Filter indexes count from 1; the first entry stands when no text starts with the number.
    m_request.filterIndex = 1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].startsWith(number)) {
            m_request.filterIndex = int(i) + 1;
            break;
        }
    }
    m_request.onTypeChange = [this](int filterIndex, const QString& typedName) {
        return OnTypeChange(m_entries.value(filterIndex - 1), typedName);
    };
    const bool ok = fw::FileDialog(m_request);
    m_request.onTypeChange = nullptr;
    return ok ? fw::IDOK : fw::IDCANCEL;
}

QString CLxSaveAsDlg::OnTypeChange(const QString& entryText, const QString& typedName)
{
    m_nType = TextToInt(TextBeforeWhitespace(entryText));
    const QString ext = Extensions().value(m_nType);
    if (ext.isEmpty()) {
        return typedName;
    }
    m_request.defaultExt = ext;
    QString name = typedName;
    const QString typedExt = GetFileExt(name);
    if (typedExt.compare(ext, Qt::CaseInsensitive) == 0) {
        return name;
    }
    // Only a known export extension is replaced: for xlsx, data.txt becomes data.xlsx but v1.5
    // becomes v1.5.xlsx.
    if (Extensions().contains(typedExt, Qt::CaseInsensitive)) {
        name = GetPathTitle(name);
    }
    name = TrimTrailingChars(name, u"/\\");
    return name + QLatin1Char('.') + ext;
}

#pragma once
// Writes the TEXT rows of a form as a tab-separated text file: no header,
// no title, no head/tail texts, no totals; CR LF between lines and none
// after the last; texts in GBK, as stored, unquoted.
#include <QString>

class FormExportSource;

class FormTextExport {
public:
    explicit FormTextExport(const FormExportSource& source) : m_source(source) {}

    // Writes the file beside its target and puts it in place only when it is
    // complete: on failure the old file (if any) stays as it was, no partial
    // file is left, and LastError() tells why.
    bool Write(const QString& path);
    QString LastError() const { return m_error; }

    // Characters GBK cannot hold are written as "?"; their number after Write.
    int UnmappableCount() const { return m_unmappable; }

private:
    const FormExportSource& m_source;
    QString m_error;
    int m_unmappable = 0;
};

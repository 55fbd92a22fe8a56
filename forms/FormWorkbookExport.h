#pragma once
// Writes a form as a spreadsheet (.xlsx): the title, the head rows, the
// column header, the TEXT rows, the totals and the tail rows, with merges,
// fonts, number formats and the table's borders. The rows stream to the
// file, so the memory used does not grow with the form.
#include <QString>

class FormExportSource;
struct LOGFONT;

class FormWorkbookExport {
public:
    explicit FormWorkbookExport(const FormExportSource& source) : m_source(source) {}

    // Same promise as FormTextExport::Write: nothing half-written is left.
    bool Write(const QString& path);
    QString LastError() const { return m_error; }

    // The point size a page-settings font gets in the workbook.
    static int FontSize(const LOGFONT& font);

private:
    const FormExportSource& m_source;
    QString m_error;
};

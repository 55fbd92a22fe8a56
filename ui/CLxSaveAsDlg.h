#pragma once
// The save dialog of exports: it hides the read-only box, asks before
// overwriting, starts with the entry of its current type chosen, and when
// the user picks another type it gives the typed name that type's extension.
// The filter's display texts begin with the type number and a blank.
#include "platform/fw/ModalSeam.h"

#include <QString>
#include <QStringList>

class CLxSaveAsDlg {
public:
    CLxSaveAsDlg(const QString& defaultExt, const QString& path, const QString& filter);

    // The export extensions in type order: text, spreadsheet, database.
    static const QStringList& Extensions();

    // IDOK or IDCANCEL, through the program's modal seam.
    int DoModal();
    QString GetPathName() const { return m_request.fileName; }
    const QString& GetDefaultExt() const { return m_request.defaultExt; }

    // The user chose the filter entry with this display text while the
    // name field held typedName: the current type and default extension
    // follow the entry, and the name field's next text is returned.
    QString OnTypeChange(const QString& entryText, const QString& typedName);

    int m_nType = 0; // the current type number

private:
    fw::FileDialogRequest m_request;
    QStringList m_entries; // display texts of the filter, in order
};

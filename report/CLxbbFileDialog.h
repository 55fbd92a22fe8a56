#pragma once
// The open dialog of report files with its "以只读方式打开" box.
#include <QString>
#include <QStringList>

class CLxbbFileDialog {
public:
    // Asks for a report (QRL) or sub-table (QRD) file; false when cancelled.
    bool DoModal();

    QString sPath;                 // the chosen file
    bool bReadOnlyChosen = false;  // shown when the dialog opens, the box's state once a file is taken
    bool bMultiSelect = false;     // several files may be chosen
    QStringList arrPaths;          // every chosen file (sPath is the first)
};

#pragma once
// The open dialog of report files with its "以只读方式打开" box.
#include <QString>

class CLxbbFileDialog {
public:
    // Asks for a report (QRL) or sub-table (QRD) file; false when cancelled.
    bool DoModal();

    QString sPath;                 // the chosen file
    bool bReadOnlyChosen = false;  // shown when the dialog opens, the box's state once a file is taken
};

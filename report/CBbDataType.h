#pragma once
// The report module descriptor: module 3, the second tab.
#include "shell/CLxDataType.h"

#include <QString>

class CBbDataType : public CLxDataType {
public:
    CBbDataType();
    ~CBbDataType() override;

    void RegisterTemplates() override;
    // The report tree in the template box.
    bool CreateModuleWindow(QWidget* templateBox) override;
    void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables) override;
    // The report layouts and catalogue (group 0, item 0), all or none; rows
    // whose keys the target holds already stay as they are, so a second run
    // adds nothing. The reports' figures (bbInfo6) stay behind.
    bool CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress) override;

    // The last range of cells copied from a report, with its format codes:
    // a paste takes it instead of the clipboard's plain text while the
    // clipboard still holds exactly its plain form.
    static QString& CopyBuffer();
};

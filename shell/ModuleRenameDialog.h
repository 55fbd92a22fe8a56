#pragma once
// Dialog 818: a new caption for the selected module's tab.
#include "ui/CLxDlg.h"

class ModuleRenameDialog : public CLxDlg {
    Q_OBJECT
public:
    explicit ModuleRenameDialog(const QString& label, QWidget* parent = nullptr);
    ~ModuleRenameDialog() override;

    const QString& Label() const { return m_label; }

protected:
    void DoDataExchange(bool save) override;

private:
    QString m_label;
};

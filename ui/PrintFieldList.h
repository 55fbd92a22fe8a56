#pragma once
// The item list of the print layout dialog: one row per item of the chosen
// layout, with commands to add, change and delete items, print the
// coordinate chart and restore the module's defaults.
#include "ui/CLxListCtrl.h"

class SpecialPrintDialog;

class PrintFieldList : public CLxListCtrl {
    Q_OBJECT
public:
    explicit PrintFieldList(SpecialPrintDialog* owner);
    ~PrintFieldList() override;

    // The rows of the layout's items, in ascending number; a layout without
    // items first gets its module's defaults written.
    void Fill();
    // The item number of a row (its first column).
    int ItemNumber(int row) const;
    // Selects the row of that item number; its index, -1 when none.
    int SelectNumber(int number);

    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& ids) const override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;

    void OnPrintChart();
    void OnRestoreDefaults();

private:
    SpecialPrintDialog* m_owner;
};

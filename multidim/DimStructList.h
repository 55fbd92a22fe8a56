#pragma once
// The list of dialog 952: every multi-dimensional account with its name,
// structure and balance direction. New, modify and delete assign, change
// and clear structures (dialog 953); nothing is cut, copied or pasted.
#include "ledger/CZwSubt.h"
#include "ui/CLxListCtrl.h"

class CDaoDatabase;

class DimStructList : public CLxListCtrl {
    Q_OBJECT
public:
    // chooser: the list of a dialog that picks one account.
    DimStructList(bool chooser, CDaoDatabase* db, QWidget* parent = nullptr);
    ~DimStructList() override;

    void SetupColumns();
    void Reload();
    // The row of the code, selected alone; -1 when none has it.
    int SelectCode(const QString& code);
    QString SelectedCode() const;

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& ids) const override;
    void OnNew() override;
    // Modify when maintaining; the chooser's OK when choosing.
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;

Q_SIGNALS:
    void OpenRequested();

private:
    void SelectRow(int item);

    bool m_chooser;
    CDaoDatabase* m_db;
};

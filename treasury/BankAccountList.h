#pragma once
// The list of dialog 927: the accounts a unit and a kind set allow, in the
// list order, grouped under their unit or kind. New adds accounts one after
// another, modify edits one (dialog 928), delete asks, then deletes one that
// no slip names.
#include "ui/CLxListCtrl.h"

class CDaoDatabase;

class BankAccountList : public CLxListCtrl {
    Q_OBJECT
public:
    BankAccountList(int mode, const QString& unit, int kinds, CDaoDatabase* db, QWidget* parent = nullptr);
    ~BankAccountList() override;

    // The twelve columns.
    void SetupColumns();
    void Refresh();
    // The row of the code selected alone; -1 when none.
    int SelectCode(const QString& code);

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    void CopyItems(bool cut) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;

Q_SIGNALS:
    void PickRequested();

private:
    void SelectRow(int item);

    int m_mode;
    QString m_unit;
    int m_kinds;
    CDaoDatabase* m_db;
};

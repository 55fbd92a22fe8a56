#pragma once
// The operators of a year file in the rights dialog: new operators (one
// after another until the administrator cancels), modify and delete.
#include "shell/COperatorRec.h"
#include "ui/CLxListCtrl.h"

#include <functional>

class CDaoDatabase;

class OperatorListCtrl : public CLxListCtrl {
    Q_OBJECT
public:
    explicit OperatorListCtrl(CDaoDatabase* db, QWidget* parent = nullptr);
    ~OperatorListCtrl() override;

    // Every operator, the administrator first, in number order.
    void Reload();
    const QList<COperatorRec>& Operators() const { return m_operators; }
    // The row of the operator, -1 when the list does not hold him.
    int FindRow(const QString& operatorNo) const;
    // Selects only that row and shows it.
    void SelectRow(int row);

    void OnNew() override;
    void OnModify() override;
    void OnDelete() override;
    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;

private:
    CDaoDatabase* m_db;
    QList<COperatorRec> m_operators;
};

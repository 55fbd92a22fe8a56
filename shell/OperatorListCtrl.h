#pragma once
// The operators of a year file in the rights dialog: new operators (one
// after another until the administrator cancels), modify and delete.
#include "shell/COperatorRec.h"
#include "ui/RecordListCtrl.h"

#include <functional>

class CDaoDatabase;

class OperatorListCtrl : public RecordListCtrl {
    Q_OBJECT
public:
    explicit OperatorListCtrl(CDaoDatabase* db, QWidget* parent = nullptr);
    ~OperatorListCtrl() override;

    // Every operator, the administrator first, in number order.
    void Reload() override;
    const QList<COperatorRec>& Operators() const { return m_operators; }
    // Selects only that row and shows it.
    using RecordListCtrl::SelectRow;

    void OnNew() override;
    void OnModify() override;
    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;

protected:
    // Delete removes the one selected operator other than the administrator, unasked.
    bool MayRun(int id) const override;
    bool ConfirmDelete() override;
    int DeleteRows(const QList<int>& items) override;

private:
    QList<COperatorRec> m_operators;
};

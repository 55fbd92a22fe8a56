#pragma once
// The rights of one operator on one tab of the rights dialog, one check box
// each: checking grants the right at once, clearing revokes it. The
// administrator's single right cannot be changed.
#include "ui/CLxListCtrl.h"

#include <QStringList>

class CDaoDatabase;

class RightCheckList : public CLxListCtrl {
    Q_OBJECT
public:
    explicit RightCheckList(CDaoDatabase* db, QWidget* parent = nullptr);
    ~RightCheckList() override;

    // The rights catalogue: codes and names in step.
    void SetCatalogue(const QStringList& codes, const QStringList& names);
    void SetOperator(const QString& operatorNo) { m_operator = operatorNo; }
    const QString& Operator() const { return m_operator; }
    // "00" for the shared rights, else a module number in two digits.
    void SetGroupKey(const QString& key) { m_groupKey = key; }
    const QString& GroupKey() const { return m_groupKey; }
    // Codes and names of the rows now shown.
    const QStringList& ShownCodes() const { return m_shownCodes; }
    const QStringList& ShownNames() const { return m_shownNames; }

    // The rows of the operator's group, checked where he holds the right.
    void Fill();
    // "收授操作权": flips the check of every selected row.
    void FlipSelected();

    bool OnCheckChanging(int item, bool checked) override;
    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;

private:
    CDaoDatabase* m_db;
    QStringList m_codes;
    QStringList m_names;
    QString m_operator;
    QString m_groupKey = QStringLiteral("00");
    QStringList m_shownCodes;
    QStringList m_shownNames;
    bool m_filling = false;
};

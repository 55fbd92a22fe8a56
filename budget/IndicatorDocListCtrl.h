#pragma once
// The stored indicator documents (YsZbDir headers) a filter selects,
// in the order of their document numbers, with their own commands: open,
// delete, review, cancel review and overlay print.
#include "budget/IndicatorStore.h"
#include "fiscal/DimLevels.h"
#include "ui/CLxListCtrl.h"

#include <QString>

#include <functional>

class CDaoDatabase;

class IndicatorDocListCtrl : public CLxListCtrl {
    Q_OBJECT
public:
    static constexpr int kReviewedIcon = 701;
    static constexpr int kUnreviewedIcon = 655;
    // The right to review and cancel reviews.
    static constexpr char kReviewRight[] = "60";

    // A review cuts unit codes by the levels given.
    IndicatorDocListCtrl(const DimLevels& levels, CDaoDatabase* db, QWidget* parent = nullptr);
    ~IndicatorDocListCtrl() override;

    // Set by the creator before the dialog opens.
    QString m_deleteRight;        // two digits of module 12; empty: nobody deletes
    QString m_operator;           // who deletes, reviews and cancels reviews
    // The operator's rights test of the budget module (two digits), which
    // the opening document hands in; without one nobody deletes or reviews.
    std::function<bool(const QString&)> m_hasRight;
    bool m_showBalance = false;   // the column 未分配数 (only documents still holding some)
    bool m_showOverlayPrint = false;
    int m_year = 0;               // the year the printed document numbers name
    bool m_twoMakers = false;
    bool m_showWordNumber = false;

    // The columns for the flags above.
    void SetupColumns();
    // Reads the headers of the filter again.
    void Reload(const IndicatorDocFilter& filter);
    void Reload() { Reload(m_filter); }
    // Selects exactly the rows of these processing numbers.
    void SelectNumbers(const QStringList& numbers);
    // The processing numbers of the selected rows.
    QStringList SelectedNumbers() const;

    // The column of each text.
    int MakerColumn() const { return m_showWordNumber ? 3 + (m_showBalance ? 1 : 0) : 2 + (m_showBalance ? 1 : 0); }
    int SecondMakerColumn() const { return m_twoMakers ? MakerColumn() + 1 : -1; }
    int ReviewerColumn() const { return MakerColumn() + (m_twoMakers ? 2 : 1); }

    bool HasRight(const QString& number) const;
    bool AllowCommand(int id) const override;
    bool IsCommandEnabled(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    int GetColumnFormat(int column) const override;
    void CopyItems(bool cut) override;
    void OnOpen() override;
    void OnDelete() override;
    void OnReview();
    void OnUnreview();
    void OnOverlayPrint();

Q_SIGNALS:
    void OpenRequested();

private:
    DimLevels m_levels;
    CDaoDatabase* m_db;
    IndicatorDocFilter m_filter;
};

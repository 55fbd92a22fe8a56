#pragma once
// The calculator of the detail table's formula columns: the report
// calculator with the entry-kind functions (y, yc, f, fd, n, ... in lower
// case for amounts, upper case for quantities) summed over the period sums
// that belong to the table row being evaluated, and scaled to the table's
// amount unit.
#include "multidim/DetailQueryResult.h"
#include "shell/CCaculateChild.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class CCkCaculate : public CCaculateChild {
public:
    CCkCaculate();
    ~CCkCaculate() override;

    bool CallUserFunction(const QString& name, const QString& args, QString& result, int& type) override;
    // The child sees the same sums, row and levels, but keeps its own unit
    // and decimals: values inside function arguments are neither scaled nor
    // rounded to the column.
    void CopyContextToChild(CCaculate& child) const override;
    std::unique_ptr<CCaculate> CreateChild() const override;

    // The value in the table's amount unit, rounded to the decimals.
    double ScaleAmount(double value) const;

    // The sums the functions read (borrowed) and, per output level 0 to 5,
    // the row kind shown there (0 to 4 an item position, 5 the account).
    void SetQueryResult(const DetailQueryResult* result, const std::array<int, 6>& levelOrder);

    int withQuantities = 1;
    // The current row's code at each output level ("" for none); a code may
    // list alternatives separated by ";".
    QStringList pathCodes{QString(), QString(), QString(), QString(), QString(), QString()};
    int decimals = 2;
    int amountUnit = 0;

private:
    struct LevelIndex;
    // The result rows that can match the current row: the narrowest range of
    // one output level's sorted keys, or every row.
    void CandidateRows(QList<int>& rows, bool& all) const;
    bool RowMatchesPath(int row) const;

    const DetailQueryResult* m_result = nullptr;
    std::array<int, 6> m_levelOrder{-1, -1, -1, -1, -1, -1};
    // Shared with children; built once per result on first use.
    std::shared_ptr<LevelIndex> m_index;
};

#pragma once
// The period sums of the detail table by items, one entry per group of
// journal rows: eight text lists (account, the five item positions, the
// row source and the remark) and ten real lists (money balance, period
// debit, period credit, cumulative debit, cumulative credit, then the same
// five for quantities). A document that has no quantities fills only the
// first five real lists.
#include <QList>
#include <QStringList>

#include <array>

struct DetailQueryResult {
    enum Text { kAccount = 0, kItem0 = 1, kSource = 6, kRemark = 7, kTextCount = 8 };
    enum Real {
        kBalance = 0, kPeriodDebit, kPeriodCredit, kYearDebit, kYearCredit,
        kQuantityBalance, kQuantityPeriodDebit, kQuantityPeriodCredit, kQuantityYearDebit, kQuantityYearCredit,
        kRealCount
    };

    std::array<QStringList, kTextCount> texts;
    std::array<QList<double>, kRealCount> reals;

    int RowCount() const { return int(texts[kAccount].size()); }
    void Clear()
    {
        for (QStringList& list : texts) {
            list.clear();
        }
        for (QList<double>& list : reals) {
            list.clear();
        }
    }
};

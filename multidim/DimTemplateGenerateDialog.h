#pragma once
// Voucher lines and item rows from an entry template in a year file whose
// accounts carry item dimensions. A template line's path names an account
// mask and up to five item masks ("acct\item0\...\item4"): the line is
// expanded over every lowest-level account the mask names and, for a
// multi-dimensional account, over every item combination the masks allow
// (posted combinations or items of the item table, per dimension). Each
// combination is evaluated as one item row; the account's line is the sum
// of its rows.
#include "fiscal/ItemLedger.h"
#include "fiscal/PmRow.h"
#include "vouchers/TemplateGenerateDialog.h"

#include <QList>
#include <QPair>

class DimTemplateGenerateDialog : public TemplateGenerateDialog {
    Q_OBJECT
public:
    // The items of the lines are those of the ledger module's level table.
    DimTemplateGenerateDialog(const ItemLedger& itemLedger, CDaoDatabase* db, const QString& templateNumber,
                              int year, int month, int day, QWidget* parent = nullptr);
    ~DimTemplateGenerateDialog() override;

    // Reads the template's lines and expands each path; false when the
    // template has no line. A path of more than six fields is told
    // ("科目“…”出错！") and left out.
    bool LoadEntries() override;
    // The line at the index replaced by its account lines with their
    // combinations.
    void ExpandTemplateLine(int index) override;
    // The current account line with its combinations: each combination an
    // item row, the line their sum.
    int EvaluateStep() override;

    // Appends an account line per matching account (OP "0" or "a") and, for
    // a multi-dimensional one, its combinations; the number of accounts
    // listed, 0 for a blank or unreadable mask.
    int ExpandTemplateLineOverAccounts(const TemplateEntryRecord& line, const QString& accountMask,
                                       const QStringList& itemMasks, TemplateEntryArray& accountLines,
                                       QList<QPair<int, int>>& pairs);
    // The combinations of one multi-dimensional account appended; their
    // number, -1 when a mask cannot be read.
    int ExpandTemplateLineOverItems(const TemplateEntryRecord& line, const QString& account,
                                    const QStringList& groups, const QStringList& itemMasks);

    const PmRowArray& GeneratedPmRows() const { return m_pmRows; }
    const TemplateEntryArray& CombinationLines() const { return m_combinations; }
    // (first, count) into the combination lines, one per account line.
    const QList<QPair<int, int>>& CombinationRanges() const { return m_ranges; }

private:
    // The line belongs to a later pass.
    int SkipToNextPass();

    ItemLedger m_itemLedger;
    TemplateEntryArray m_combinations;
    QList<QPair<int, int>> m_ranges;
    PmRowArray m_pmRows;
};

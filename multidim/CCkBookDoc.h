#pragma once
// The detail ledger of an account kept by items ("多维子目明细账", template
// 260): the journal of one combination of items (one code per position,
// each selecting its subtree) as a three-column, quantity or multi-column
// ledger, paging through the combinations that have rows. The ledger's
// layouts, row output, paging and printing are the general ledger's.
#include "books/CZwSanLDoc.h"
#include "fiscal/ConfiguredDocument.h"
#include "ledger/CZwSubt.h"

#include <QString>
#include <QStringList>

#include <array>

class CLxDocTemplate;

class CCkBookDoc : public CZwSanLDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    static constexpr int kTemplate = 260;
    static constexpr int kBookQueryTextCount = 19;

    CCkBookDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CCkBookDoc() override;

    // Reads (or resets) the 19 query texts.
    void InitQueryParameters() override;
    // "明 细 账", three heading rows.
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void AdjustColumns(FormDefinition& def) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    // Six texts: account and five item codes; one combination, unreviewed
    // vouchers included. Anything else, or an account not kept by items, is refused.
    bool AcceptArguments(QStringList arguments) override;
    // Dialog 959; the combinations to page through. FALSE on cancel or
    // when there is none ("空账页！").
    bool AskQueryParameters(int load) override;
    // The title step: the current combination's items, heading lines, head
    // fields, period caption and book kind.
    void SetLedgerTitle(int format) override;
    void PrepareAccount() override;
    int BuildRows() override;
    // The columns and rows of the multi-column ledger; the row count.
    int BuildMultiColumnRows(QList<MultiColumnLedgerRow>& rows);

    // The item codes of the current combination.
    QStringList CurrentItems() const;
    // What the item books read: the account, the item codes, the months and
    // the include-unreviewed flag.
    LedgerQuery ItemBookQuery() const;

    CZwSubt m_account{CZwSubt::kAccounts};
    QStringList m_itemCodes{QString(), QString(), QString(), QString(), QString()};
    QStringList m_itemNames{QString(), QString(), QString(), QString(), QString()};
    QStringList m_headingLines;
    std::array<QStringList, 5> m_combinations;
    int m_columnDimension = 0;
    bool m_summary = false;

private:
    // The head fields "日期" and "限制%d" placed for the heading lines.
    void PlaceHeadFields(FormDefinition& def) const;

    // Within the layout's own building the kind is left as it is.
    bool m_adjusting = false;
};

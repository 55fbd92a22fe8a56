#pragma once
// The balance and turnover table by dimension (template 106): for an
// account kept by items, the items one level (or every level) below the
// chosen item of one position, each with its opening, movement and closing
// figures; for a plain account the table of its sub-accounts as the general
// ledger gives it. Read-only.
#include "books/CZwFaShengEDoc.h"
#include "fiscal/ConfiguredDocument.h"
#include "ledger/CZwSubt.h"

#include <QString>
#include <QStringList>

class CLxDocTemplate;

class CCkFseDoc : public CZwFaShengEDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    static constexpr int kTemplate = 106;
    static constexpr int kQueryTextCount = 16;

    CCkFseDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CCkFseDoc() override;

    // Reads (or resets) the 16 query texts, dates rebased to the open year.
    void InitQueryParameters() override;
    // The heading lines and the quantity position of the query, and the
    // head fields "日期" and "限制%d" placed for the lines.
    void AdjustColumns(FormDefinition& def) override;
    // Foot fields only: page numbers, supervisor and preparer.
    void MakeDefaultNotes(FormDefinition& def) override;
    // Dialog 964; FALSE on cancel. OK stores the 16 query texts.
    bool AskQueryParameters(int load) override;
    void Compute(QStringList& codes, QStringList& names, BalanceArrays& values) override;
    // Back: out := the output item's code as the rows show it; FALSE at the
    // group level. With move the item becomes its parent.
    bool GoToParentAccount(QString& out, bool move) override;
    // Down into a row's item (its code as the rows show it); FALSE when it
    // has nothing below it.
    bool DrillDownAccount(const QString& code, bool apply) override;

    // TRUE when the chosen account is kept by items.
    bool IsDimAccount() const;
    // The row code of a listed item code: without its group digit except at
    // the third position, where the rows keep it.
    QString RowCodeOf(const QString& itemCode) const;
    // The item code (with group digit) of a row code.
    QString ItemCodeOf(const QString& rowCode) const;
    // Heading lines and quantity position from the account and item codes.
    void UpdateHeading();

    CZwSubt m_account{CZwSubt::kAccounts};
    QStringList m_itemCodes{QString(), QString(), QString(), QString(), QString()};
    int m_outputPosition = 0;
    QStringList m_headingLines;
    int m_quantityPosition = -1;
    bool m_quantity = false;
    bool m_quantityTotals = false;
};

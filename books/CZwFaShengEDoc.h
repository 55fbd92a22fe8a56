#pragma once
// The balance and movement table ("账户余额及发生额表"): the accounts one level
// below a chosen account, or its whole subtree, each with its opening
// balance, debit and credit movement within a date range and closing
// balance, with quantities (or foreign currency) and unit prices where the
// accounts carry them. Read-only; the view steps up to the parent account
// and down into a row's sub-accounts.
//
// The layout depends on what the rows carry: the form number is the format,
// with-movements + 4 × quantity kind, so each of the eight layouts keeps its
// own stored definition; the query texts live under form 0.
#include "books/ComputeBalanceTable.h"
#include "forms/CLxDoc.h"

#include <QString>
#include <QStringList>

class CZwFaShengEDoc : public CLxDoc {
    Q_OBJECT
public:
    // Column numbers (the last two digits of a column's id).
    enum : int {
        kCodeColumn = 2,
        kNameColumn = 3,
        kOpeningDirection = 4,
        kOpeningBalance = 20,
        kDebitAmountColumn = 23,
        kCreditAmountColumn = 24,
        kClosingDirection = 25,
        kClosingBalanceColumn = 26,
        kOpeningQuantity = 30,
        kDebitQuantityColumn = 33,
        kCreditQuantityColumn = 34,
        kClosingQuantityColumn = 36,
        kOpeningPrice = 40,
        kDebitPrice = 43,
        kCreditPrice = 44,
        kClosingPrice = 46,
    };
    // Extra cells after the shown ones, counted from 1.
    enum : int {
        kExtraName = 1,
        kExtraOpeningBalance = 2,
        kExtraClosingBalance = 3,
        kExtraOpeningQuantity = 4,
        kExtraClosingQuantity = 5,
    };

    CZwFaShengEDoc();
    ~CZwFaShengEDoc() override;

    void OnCloseDocument() override;
    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool AskQueryParameters(int load) override;
    void LoadRows() override;
    void MakeDefaultHeaderBlocks(FormDefinition& def) override;

    // The listed accounts (codes and names) with their six value arrays, and
    // the quantity kind; here the accounts below the chosen one. An engine
    // error is told and leaves the lists empty.
    virtual void Compute(QStringList& codes, QStringList& names, BalanceArrays& values);
    // The grid rows of the accounts with their six value arrays.
    virtual void FormatRows(const QStringList& codes, const QStringList& names, const BalanceArrays& values);
    // out := the chosen account; FALSE when none is chosen. With move the
    // chosen account becomes its parent (empty for a first-level account).
    virtual bool GoToParentAccount(QString& out, bool move);
    // TRUE when the account has sub-accounts; with apply it becomes the
    // chosen account.
    virtual bool DrillDownAccount(const QString& code, bool apply);

    // with movements + 4 × quantity kind.
    int Format() const { return m_formEntry.nForm; }
    // "Subt" for module kind 1, else "XM"; the journal "P0" or "PX".
    QString AccountTable() const;
    QString Journal() const;
    // The code in the row's code column; "" when the column is hidden.
    QString RowCode(int row) const;
    // The row's extra cell (from 1).
    QString ExtraCell(int row, int cell) const;

    QString m_accountCode;
    QString m_accountName;
    QString m_startDate;
    QString m_endDate;
    QString m_scope = QStringLiteral("1");
    int m_includeUnreviewed = 0;
    int m_secondState = 0;
    int m_dropBalanced = 0;
    int m_dropZeroMovement = 0;
    int m_withMovements = 0;
    int m_quantityKind = 0;

protected:
    // The code table's kind for the module kind.
    int AccountKind() const;
};

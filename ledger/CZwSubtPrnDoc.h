#pragma once
// The account table (template 109, "账户表"): a read-only form listing the
// chart of accounts (or the item chart of another module) as an indented
// tree under a start account, one level at a time. The start code is the
// form's single query text, so the form reopens at the level it was left.
#include "forms/CLxDoc.h"

#include <QString>
#include <QStringList>

class CLxDocTemplate;

class CZwSubtPrnDoc : public CLxDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 109;

    CZwSubtPrnDoc();
    ~CZwSubtPrnDoc() override;

    // The template with its one form, for the module to register.
    static CLxDocTemplate* CreateTemplate(int moduleNumber);

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    void MakeDefaultHeaderBlocks(FormDefinition& def) override;
    // Refuses a year file without accounts.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;

    void LoadAccountRows();
    // "Subt" for the ledger, "XM" for the other modules.
    QString AccountTable() const;
    // The account has at least one sub-account.
    bool HasSubAccounts(const QString& code) const;
    // The code in the code column of a row; "" when the column is hidden.
    QString RowCode(int row) const;

    // Sets the start code and keeps it as the query text.
    void SetStartCode(const QString& code);
    const QString& StartCode() const { return m_startCode; }

private:
    QString m_startCode;
};

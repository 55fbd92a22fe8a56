#pragma once
// The interest table ("利息计算表"): the accumulated daily balance (积数) of
// each account below a chosen one over a date range, and the interest on it
// at a rate in per mille. Module 1 reads Subt and P0, any other module XM
// and PX. The view moves through the account tree and posts the interest.
#include "books/InterestRow.h"
#include "forms/CLxDoc.h"

#include <QString>
#include <QStringList>

class CLxDocTemplate;

class CLxxmDoc3 : public CLxDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 108;
    static constexpr int kIcon = 632;
    static constexpr int kQueryTextCount = 15;
    // Column numbers (a column's id modulo 100).
    enum : int { kCodeColumn = 2, kNameColumn = 3, kBalanceColumn = 20, kInterestColumn = 21 };
    // Value cells after the shown ones.
    enum : int { kNameCell = 0, kBalanceCell = 1, kInterestCell = 2 };

    CLxxmDoc3();
    ~CLxxmDoc3() override;

    // The template with its one form, for a module that offers the table.
    static CLxDocTemplate* CreateTemplate(int moduleNumber);
    static QStringList DefaultQueryTexts(const QString& year);

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    // Dialog 866; FALSE on cancel, and the table does not open.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;

    // The rows built again from the members.
    void ComputeInterestTable();

    QString Journal() const;
    QString AccountTable() const;
    // The session's operator and his four-character rights, asked at the
    // moment of use: a login changes them under an open table.
    QString OperatorNo() const;
    bool HasRight(const QString& code) const;
    // The cell of a column number in a row; "" when the column is not shown.
    QString RowCell(int row, int columnId) const;
    QString ValueCell(int row, int cell) const;

    QString m_accountCode;
    QString m_accountName;
    QString m_startDate;
    QString m_endDate;
    int m_debitDirection = 1;
    int m_equalMonth = 1;
    int m_rateKind = 0;
    double m_dailyRate = 0.3;
    int m_allSubLevels = 0;
    int m_include = 0;
    int m_ownRecords = 0;
    int m_dropZero = 0;
};

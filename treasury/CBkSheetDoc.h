#pragma once
// The fiscal payment list (template 236, "财政支付业务清单"): the slip lines
// of a date range, narrowed by slip kind, department, payee bank, payee unit
// and accounts, one row per line with the names of its items and accounts;
// read-only, with the amount column summed by the view. The query is the
// form's eight query texts.
#include "forms/CLxDoc.h"
#include "fiscal/ConfiguredDocument.h"


class CBkSheetDoc : public CLxDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    static constexpr int kTemplate = 236;

    CBkSheetDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CBkSheetDoc() override;

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // The date column is always shown.
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    // Dialog 938; Cancel leaves the form shut.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;

    // The date of a line as the column shows it: what both ends of the
    // query share is left out.
    QString DateCellText(const QString& date) const;

    QString m_from;          // yyyymmdd, inclusive
    QString m_to;
    int m_kind = -1;         // -1 every direct-payment kind (0 to 3)
    QString m_bank;          // payee bank name or ""
    QString m_unit;          // payee unit with its group digit; "9" every unit
    QString m_payer;
    QString m_payee;
    QString m_department;    // with its group digit "8", or ""
};

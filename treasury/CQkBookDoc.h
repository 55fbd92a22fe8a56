#pragma once
// The payment ledger (template 227 of the extra-budgetary edition,
// "支付业务明细账"): for one expenditure or transfer subject and one budget
// unit, the indicator available, the appropriations and the quotas given
// and drawn in date order, with the year's totals and what remains.
// Read-only; the subject and unit are the form's two query texts.
#include "forms/CLxDoc.h"
#include "fiscal/ConfiguredDocument.h"

struct RoleTablePolicy;

class CQkBookDoc : public CLxDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    static constexpr int kTemplate = 227;

    CQkBookDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CQkBookDoc() override;

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // The summary is always shown.
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    // The item list (955) at the unit with the ledger subjects in its box;
    // Cancel leaves the form shut.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;

    // "科目：name" and "单位：name"; empty where the code is not found.
    void BuildHeadTexts();
    // The subjects the ledger is kept for (roles 2, 3 and the user roles),
    // as "code name".
    static QStringList LedgerSubjectEntries(const RoleTablePolicy& edition, CDaoDatabase* db);

    QString m_subject;
    QString m_unit;              // with its group digit "9"
    QString m_headTexts[2];
};

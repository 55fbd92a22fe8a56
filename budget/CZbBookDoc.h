#pragma once
// The indicator ledgers: read-only forms whose rows come from the indicator
// rows of YsZb. One document family serves every ledger, told apart by the
// template number (kind = template - 223): 0 指标总账, 1 上级指标账,
// 2 本级待分指标账, 3 单位指标账, 4 单位指标支出账, 5 上下级指标对账单,
// 6 三栏式指标账. This base is the ledger of kinds 1 and 2 and turns the
// ledger rows of every kind into cell texts.
#include "budget/IndicatorRow.h"
#include "fiscal/ConfiguredDocument.h"
#include "forms/CLxDoc.h"

#include <QList>
#include <QString>

class CLxDocTemplate;

class CZbBookDoc : public CLxDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    // The template of kind 0; the others follow in kind order.
    static constexpr int kFirstTemplate = 223;
    static constexpr int kQueryTextCount = 10;

    CZbBookDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CZbBookDoc() override;

    // The ledger's name by kind; "" outside 0 to 6.
    static QString LedgerName(int kind);

    void OnCloseDocument() override;
    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // 摘要 is always shown; 文号 is hidden in 单位指标支出账 (the number is
    // part of its summary).
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    // Dialog 926; FALSE on cancel (nothing opens).
    bool AskQueryParameters(int load) override;
    void LoadRows() override;
    // Amounts keep what the ledger gave them: a zero stays an empty cell.
    void FormatNumberColumns() override;

    // The head texts of the fields "科目" and "部门".
    virtual void UpdateHeadTexts();

    // The ledger rows as the document's rows: map[id - 1] is the shown
    // index of column id (or -1); amount k goes to column id 8 + k.
    void FillLedgerRows(const QList<int>& map, const IndicatorRowArray& rows);
    // The shown index of the column ids 1 to nFixedColumns.
    QList<int> ColumnMap() const;
    // Hides the matched rows, or shows them again.
    void ToggleHideMatched() { nOption = nOption == 0 ? 1 : 0; }
    // Takes the slips (0) or the vouchers (1) in or out; one source always
    // stays in.
    void ToggleSource(int index);

    int nGroup = 0;
    QString sDepartment;
    QString sSubject;
    int nOption = 0;
    int nKindFlags[3] = {1, 0, 0};
    int nKind = 0;
    QString sUnit;
    QString sSubjectHead;
    QString sUnitHead;
    int nFixedColumns = 10;
    int nSourceFlags[2] = {1, 1};

protected:
    // The ten columns of the base ledger (代码 … 待分数), without the
    // visibility pass.
    static void AppendBaseColumns(FormDefinition& def);
    // "类别：…" of the group, "" for the others.
    QString GroupHeadText() const;
    // The item's name; "" when it is not found.
    QString ItemName(const QString& code) const;
};

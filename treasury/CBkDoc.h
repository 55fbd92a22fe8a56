#pragma once
// The multi-line payment slips (template 231): 拨款明细表, 拨款通知单,
// 支付额度单, 额度单明细表 and 额度支付清算单. One open document shows one
// slip of YsMoney: its header in the head and tail fields and its lines in
// the grid, each line with ten hidden cells for the full codes and names
// behind the shown codes. Saving checks the header, the date and every line
// against the chart, the items, the key-subject roles and the bank
// accounts, runs the quota check and stores the slip in one transaction.
#include "forms/CLxDoc.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/PaymentSlipRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class CLxDocTemplate;

namespace fw {
class View;
}

class CBkDoc : public CLxDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 231;
    static constexpr int kQueryTextCount = 5;
    static constexpr int kHiddenCells = 10;

    // Column kinds (a column's id).
    enum Kind : int {
        kSummary = 10,
        kUnit = 11,
        kBudgetSubject = 12,
        kAmount = 13,
        kPayeeAccount = 14,
        kPayerAccount = 15,
        kDepartment = 16,
        kCategory = 17,
        kAccount = 18,
        kReceiptMethod = 19,
    };
    // The hidden cells behind the shown ones.
    enum Hidden : int {
        kAccountCode = 0,
        kAccountName = 1,
        kBudgetCode = 2,
        kBudgetName = 3,
        kDepartmentName = 4,
        kCategoryName = 5,
        kUnitName = 6,
        kPayerName = 7,
        kPayeeName = 8,
        kUnitCode = 9,
    };
    // The shown column of each kind 10 to 19, -1 when none.
    using ColumnIndex = std::array<int, 10>;

    CBkDoc();
    ~CBkDoc() override;

    // The template with its five forms; the frame shows the slip list above the form.
    static CLxDocTemplate* CreateTemplate(int moduleNumber);

    void OnCloseDocument() override;
    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    bool AskQueryParameters(int load) override;
    // Rows come from LoadSlip.
    void LoadRows() override;
    void UpdateNote(int field, QString& text, int argument) override;
    bool SaveData(int argument) override;
    bool GetSavePrompt(QString& text) override;

    // A new slip (isNew) or the stored slip numbered slipToLoad.
    void LoadSlip(bool isNew);
    // The first list view (kind 0) or form view (kind 1) of the document.
    fw::View* FindView(int kind) const;
    // 简省格式: a cell equal to the one above it is shown empty, and back.
    void CompactRepeatedCells();
    void ExpandRepeatedCells();

    // ---- saving and its checks ----------------------------------------------
    // "" when the head fields make a sound header (copied into it, Fs and TT set).
    QString CheckHeader();
    // "" when the date is in the year and its month open; sets TT.
    QString CheckSlipDate();
    // The valid lines and the messages of the others; FALSE when the layout
    // cannot be checked (said).
    bool BuildSlipRows(QList<PaymentSlipRow>& lines, QString& errors);
    bool PrepareRowCheck(ColumnIndex& columns, QList<KeySubjectRole>& roles);
    // "" for a blank row, "OK" with the line built, else one message line.
    QString ValidateSlipRow(int row, const ColumnIndex& columns, const QList<KeySubjectRole>& roles,
                            PaymentSlipRow& line);

    // ---- helpers for the views -----------------------------------------------
    // An item code: 0 missing, 1 there, 2 there and of the lowest level;
    // the item's name into name when it is there.
    static int ItemState(const QString& code, CDaoDatabase* db, QString* name = nullptr);
    int FormKind() const { return formNumber % 10; }
    bool IsExistingSlip() const { return m_nLoad != 0; }
    // The kind of a shown column, 0 when out of range.
    int ShownKind(int column) const;
    QString& Hidden(int row, int cell) { return m_rows[row][m_nShown + cell]; }
    QString HiddenText(int row, int cell) const { return m_rows.value(row).value(m_nShown + cell); }
    // The cell of the kind's shown column in the row, "" when not shown.
    QString CellOfKind(int row, int kind) const;
    // The name of the head or tail field of a cell, "" when none.
    QString NoteName(int row, int cell, bool tail) const;

    PaymentSlipRow header;
    PaymentSlipRow savedHeader;
    int formNumber = 0;
    QString monthFilter;
    QString slipToLoad;
    int compactFormat = 0;
    int showCode = 0;
    QString unitName;
    QString payerName;
    QString payeeName;
    QString makerText;
    QString reviewerText;
    int multiUnit = 0;
    int unitIndex = 0;
    QStringList units;

private:
    // Marks of a dimension cell: '0' for an existing lowest-level item.
    void FillCodeCell(QStringList& row, QString& mark, int column, int kind, const QString& code);
    // The successful save handed on to the list and the form view.
    void AfterSave(bool existing);
};

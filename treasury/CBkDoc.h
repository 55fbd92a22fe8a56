#pragma once
// The multi-line payment slips (template 231): 拨款明细表, 拨款通知单,
// 支付额度单, 额度单明细表 and 额度支付清算单. One open document shows one
// slip of YsMoney: its header in the head and tail fields and its lines in
// the grid, each line with ten hidden cells for the full codes and names
// behind the shown codes. Saving checks the header, the date and every line
// against the chart, the items, the key-subject roles and the bank
// accounts, runs the quota check and stores the slip in one transaction.
#include "forms/CLxDoc.h"
#include "fiscal/ConfiguredDocument.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/PaymentSlipRow.h"
#include "ledger/ChartAccess.h"
#include "treasury/SlipSession.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class CLxDocTemplate;
struct UserMessage;

namespace fw {
class View;
}

class CBkDoc : public CLxDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    // The chart's rights of the operator, as the account list opens.
    ChartAccess ChartRights(int kind) const;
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

    CBkDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CBkDoc() override;

    // What the slips take from the session; the views ask here.
    SlipSession Session() const;

    // The five forms of the slip window's template.
    static void AddForms(CLxDocTemplate& t);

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

    // ---- typed cells ----------------------------------------------------------
    // What the rules of a typed cell did, for the view to show: a beep for a
    // doubtful entry (an unknown code, or one not of the lowest level), the
    // totals row, the sizes of the head and tail.
    struct CellChange {
        bool beep = false;
        bool totals = false;
        bool resize = false;
    };
    // The cell's new text is in place; completes the line or the header by
    // the rules of its column or field.
    CellChange OnCellChanged(const QString& text, int row, int col, const QString& area);
    // The rules per field and column; each returns TRUE for a doubtful entry.
    void OnSlipNumberChanged(const QString& text, int row, int col, const QString& area);
    bool OnUnitFieldChanged(const QString& text, int row, int col, const QString& area);
    bool OnAccountFieldChanged(bool payee, const QString& text, int row, int col, const QString& area);
    // A code of the budget subject ("4-20101" carries its group), department,
    // category or unit column: the hidden codes and names, and for a subject
    // the line's account from the key-subject roles and the payer's account;
    // for a unit its basic account as the payee.
    bool OnCodeCellChanged(int kind, QString text, int row, int col);
    // An account: its name, and the budget subject's group it implies.
    bool OnAccountCellChanged(const QString& text, int row, int col);
    // Enter on the current cell opens the assist when its entry is not yet
    // sound: a doubtful code, an unknown account, a zero amount.
    bool NeedsAssist(int row, int col, const QString& area);
    // The group digit and code the item picker of a code cell starts from;
    // a typed group prefix is taken off the shown cell.
    int AssistGroup(int kind, int row, int col, QString& code);
    // The 凭证号 assist: the next free number into the header, "" with
    // refusal set when the slip's date allows none.
    QString TakeNextSlipNumber(QString& refusal);
    // The head item (单位, else 部门) or bank account (付款, else 收款) of
    // the header, from the fields, and set back into it.
    QString HeadItem(bool unit);
    void SetHeadItem(bool unit, const QString& code);
    QString HeadAccount(bool payer);
    void SetHeadAccount(bool payer, const QString& code);
    // A hidden cell of a line set as the pickers chose it.
    void SetHiddenText(int row, int cell, const QString& text);
    // The quota status of a line's account (the amount's assist); reads only.
    UserMessage LineQuotaStatus(int row);
    // The head field the caret starts at on a new slip, "" for none.
    QString StartField() const;
    // The doubt mark of a cell: '1' shows it blue.
    void SetCellMark(int row, int col, const QString& area, bool doubtful);
    void ToggleShowCode() { showCode = showCode ? 0 : 1; }
    void ToggleCompactFormat();
    // The slip the list chose ("" or several: an empty form that takes no
    // edits); TRUE when it is a new one.
    bool ChooseSlip(const QStringList& selected, const QString& newSlipText);
    // The month the slip list shows, by the month box's entry (0 every
    // month, 1 to 12 one month); FALSE when it is the month shown already.
    bool ChooseMonth(int entry);
    // The month box's entry of the month shown.
    int MonthEntry() const;
    // One unit on (step 1) or back (-1) through a notice's units; FALSE at an end.
    bool StepUnit(int step);
    void ShowUnit(int index) { unitIndex = index; }

    // ---- helpers for the views -----------------------------------------------
    // An item code: 0 missing, 1 there, 2 there and of the lowest level;
    // the item's name into name when it is there.
    int ItemState(const QString& code, CDaoDatabase* db, QString* name = nullptr) const;
    int FormKind() const { return formNumber % 10; }
    // The voucher note: "会计凭证：" and the voucher's number, led by its
    // month in brackets when that is not the slip's; empty without one.
    QString VoucherNoteText() const;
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

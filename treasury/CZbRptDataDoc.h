#pragma once
// The income data form (template 232 "收入数据", every edition but qkd): a
// month's upward-remitted income of this level (form 0 "上划收入表") or one
// lower unit's income (form 1 "下级单位收入表"), entered item by item and
// kept as income rows of the item journal (IncomeDataStore). Each grid row
// keeps the full item code (group digit and code) in a hidden cell. A table
// is edited by the operator who made it, with right "0116", until the
// month's lower-unit income voucher is registered.
#include "forms/CLxDoc.h"
#include "fiscal/ConfiguredDocument.h"
#include "fiscal/PmRow.h"

#include <optional>

class CZbRptDataDoc : public CLxDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    static constexpr int kTemplate = 232;
    enum { kCodeColumn = 1, kNameColumn = 2, kAmountColumn = 3 };

    CZbRptDataDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CZbRptDataDoc() override;

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    // The open dialog (933); the kind chosen there is the form opened.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;
    bool SaveData(int argument) override;
    // The query texts go back under form 0.
    void OnCloseDocument() override;

    // The grid as income rows; FALSE (told) while the code or the amount
    // column is not shown. Rows without an amount, with a code that is no
    // lowest-level item, or (lower units) without the group's account are
    // left out.
    bool BuildIncomeRows(PmRowArray& rows);
    // The code typed into a row's 科目 cell: "g-code" sets the group; the
    // hidden cell takes group and code, the name cell the item's name, and
    // a code that is no lowest-level item is marked (and beeps).
    void EnterCode(int row);
    // A typed "g-code" in the 科目 cell: the group goes into the hidden cell,
    // the code stays in the cell.
    void TakeTypedGroup(int row);
    // The code the item picker starts from: the hidden cell, else the form's
    // default group and the typed code.
    QString PickerStart(int row) const;
    // The picker's choice into the row (upward income always in group 2, a
    // group above 2 as 0), then entered as a typed code is.
    void SetPickedItem(int row, int pickedGroup, const QString& level);
    // The group a row's item belongs to: the hidden cell's first digit, or
    // the form's default (2 upward, 0 lower).
    int RowGroup(int row) const;
    QString HiddenCode(int row) const { return m_rows.value(row).value(m_nShown); }
    void SetHiddenCode(int row, const QString& code);
    QString RowCell(int row, int columnId) const;
    void SetRowCell(int row, int columnId, const QString& text);
    // A lowest-level item of PRG (its prefix finds exactly itself).
    static bool IsLeafItem(const QString& code, CDaoDatabase* db);
    // The words of the notes 制作员, 单位 and 时间 (the session's year and
    // the form's month); none for any other note.
    std::optional<QString> NoteWords(const QString& note) const;

    QString m_month;
    QString m_unit;          // with the group digit 9
    QString m_voucherText;   // the month's register entry, "" none
    int m_kind = 0;          // 0 upward-remitted, 1 lower unit
    QString m_maker;
    QString m_makerCaption;
    QString m_unitCaption;
};

#pragma once
// The accounting voucher whose lines on multi-dimensional accounts carry
// item rows (PM): a line's rows are those of its account and direction and
// split its amount over combinations of up to five items. The document
// keeps every row of the voucher with its item marks and names and the
// texts the attached table shows, follows the current line, and stores the
// rows with the voucher as one unit, refusing rows it could not keep.
#include "core/ParamRec.h"
#include "fiscal/ConfiguredDocument.h"
#include "ledger/CZwSubt.h"
#include "fiscal/PmRow.h"
#include "vouchers/CLxzwpzDoc.h"

#include <array>

class CCkDoc : public CLxzwpzDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    // Switches kept as items 12 to 14 of the query texts.
    enum { kSummarySwitch = 0, kCodeSwitch = 1, kPrintSwitch = 2 };
    static constexpr int kDimensions = 5;

    CCkDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CCkDoc() override;

    // The switches ("20000" on, "10000" off) go into the query texts first.
    void OnCloseDocument() override;
    // The base's defaults, the switches (on unless "10000") and the level
    // table as it is now.
    void InitQueryParameters() override;
    // A new voucher starts with one empty item row.
    void MakeInitialRows() override;
    void LoadLines() override;
    // Refused ("多维子目的级长发生了变化，操作无效！") while the level table
    // differs from the one the voucher opened with; the edits stay.
    bool SaveData(int argument) override;
    // The item rows of the lines; FALSE (told) when rows would be lost or
    // a line's amount differs from its rows' sum.
    bool SaveExtraRows(const VoucherRecord& header, const VoucherEntryArray& lines, CDaoDatabase* db) override;
    // Changed when the voucher's windows or its item rows were edited and
    // it may be written, whether or not its lines would store.
    bool GetSavePrompt(QString& text) override;
    // Whether the operator may open the ledger (module 1, right "01").
    bool MayOpenLedger() const;
    // A multi-dimensional line without an amount whose item rows hold
    // amounts: the rows the save could not keep, and why.
    QString LeftOutReason(int row) override;

    // Makes grid row the current line; 0 when the form lacks the account,
    // debit or credit column, else 2.
    int SelectLine(int row, const QString& area);
    void ApplyPmRows(const PmRowArray& rows);
    int AttachedFormNumber() const;
    int CountLineRows() const;
    // The array index of the line's k-th row; the array size when none.
    int LineRowIndex(int k) const;
    // The attached table's cell of the line's row; FALSE beyond its rows.
    bool GetAttachedCell(int row, int column, const QString& area, QString& text, QString& inputType, int& width,
                         int& decimals) const;
    bool SetAttachedCell(int row, int column, const QString& area, const QString& text);
    void AppendLineRow();
    void ResizeLineRows(int n);
    void MoveLineRows(int from, int to, int n);
    double SumLineAmounts(int first, int end) const;
    // The rows to store for the lines: a line's rows with their items
    // checked and the header's date, month, number and maker; each
    // multi-dimensional line's amount becomes its rows' sum, a later line of
    // the same account and direction and every nil line go. Rows refused
    // for their items are described in rejected.
    void CollectPmRows(const VoucherRecord& header, VoucherEntryArray& lines, PmRowArray& rows,
                       QStringList* rejected = nullptr) const;

    // The line's direction set where the user chose it (the debit or the
    // credit cell); rows of the line's account without a direction take it.
    void SetLineDirection(int direction);
    // The line's k-th row's item of the dimension looked up again (or,
    // without lookUp, marked unknown): its mark and name; TRUE when found.
    bool RefreshLineItem(int k, int dimension, bool lookUp = true);
    // The grid row's account is multi-dimensional (OP "a").
    bool IsMultiDimensionalAccount(const QString& account) const;

    bool GetSwitch(int which) const { return m_switches[which] != 0; }
    void SetSwitch(int which, bool on) { m_switches[which] = on ? 1 : 0; }
    const PmRowArray& PmRows() const { return m_pmRows; }
    const QString& Marks(int dimension) const { return m_marks[dimension]; }
    const QStringList& ItemNames(int dimension) const { return m_names[dimension]; }
    const CZwSubt& LineAccount() const { return m_lineAccount; }
    int LineDirection() const { return m_lineDirection; }
    int QuantityFlag() const { return m_quantityFlag; }
    int DimensionColumn(int dimension) const { return m_dimColumns[dimension]; }

private:
    void LoadPmPart();
    void ClearPmRows();
    void InsertRowAt(int index, const PmRow& row);
    void RemoveRowAt(int index);
    void RefreshTexts(int index);
    PmRow BlankLineRow() const;
    int DimensionColumnCount() const;
    // The dimension of an attached-table column, -1 when none.
    int DimensionOfColumn(int column) const;

    PmRowArray m_pmRows;
    std::array<QString, kDimensions> m_marks;
    std::array<QStringList, kDimensions> m_names;
    QStringList m_amountTexts;
    QStringList m_quantityTexts;
    QStringList m_priceTexts;
    CZwSubt m_lineAccount{CZwSubt::kAccounts};
    int m_quantityFlag = 0;
    int m_lineDirection = 0;
    std::array<int, kDimensions> m_dimColumns{};
    std::array<int, 3> m_switches{1, 1, 1};
    bool m_rowsEdited = false;
    QList<ParamRec> m_levelSnapshot;
};

#pragma once
// One account of the chart of accounts (table Subt), or with kind 0 one
// entry of the item chart XM of the same shape. Codes are hierarchical with
// levels joined by "-"; the code table base does the selects, inserts,
// deletes and recoding, this record adds its table, rules and where-used
// lists and the operations on multi-dimensional accounts (OP 'a': entries
// carry up to five item dimensions, one group digit each in K0 ... K4).
#include "core/CLxData.h"
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class CDaoDatabase;
class Condition;

class CZwSubt : public CLxData {
public:
    // 1 the chart of accounts ("Subt", key kind "SUBT"), 0 the item chart ("XM", "XM").
    enum { kItemChart = 0, kAccounts = 1 };
    // GBK bytes of an account's name (NA of Subt and XM).
    static constexpr int kNameBytes = 30;

    CZwSubt();
    explicit CZwSubt(int kind);
    CZwSubt(const CZwSubt& other);
    CZwSubt& operator=(const CZwSubt& other);
    ~CZwSubt() override;

    std::unique_ptr<CLxData> CreateObject() const override;
    void GetFieldNames(QString& table, QStringList& descriptors) override;
    void BindFields() override;
    // The account or an account below it carrying a dimension structure,
    // then every module's columns of the key kind.
    void GetReferences(QList<ReferenceRows>& entries) override;
    QString GetReferenceKind(const FieldLayout& layout) const override;
    void GetFieldRules(QList<FieldRule>& rules) override;
    // Quantity or currency accounting is only set on accounts without sub-accounts.
    void IsChanged(CDaoDatabase* db, CLxData& flags, const CLxData& values) override;
    // Every module's columns recoded; the journal's kept totals of the
    // accounts the rows leave and reach are made again in one grouped pass.
    void GetCodeUpdates(CDaoDatabase* db, const CLxData& old) override;

    // The subtree as the tree listings give it (names indented with indent),
    // each account with its code, level, name and auxiliary accounting only:
    // what a table of figures by account shows and sums by.
    void LoadFigureTree(CDaoDatabase* db, CLxDataArray& array, bool indent);

    int Kind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    // Named access to the values.
    int& Level() { return m_longs[0]; }
    int& ColumnDirection() { return m_longs[1]; }
    int& ColumnWidth() { return m_longs[2]; }
    QString& Code() { return m_texts[0]; }
    QString& Name() { return m_texts[1]; }
    QString& AccountKind() { return m_texts[2]; }
    QString& Auxiliary() { return m_texts[3]; }
    QString& UnitOrCurrency() { return m_texts[4]; }
    QString& MultiColumn() { return m_texts[5]; }
    QString& DimGroup(int dimension) { return m_texts[6 + dimension]; }
    const QString& Code() const { return m_texts[0]; }
    const QString& Name() const { return m_texts[1]; }
    const QString& AccountKind() const { return m_texts[2]; }
    const QString& DimGroup(int dimension) const { return m_texts[6 + dimension]; }
    int ColumnDirection() const { return m_longs[1]; }

    // Creates the chart under the table name, or brings an old chart (the
    // unit flag DW, two dimensions) to the current layout together with the
    // item tables. False when the upgrade was refused because no group digit
    // is free for the former item group 9, what to tell the operator in *why
    // when given.
    static bool CreateOrUpgradeTable(const QString& table, CDaoDatabase* db, UserMessage* why = nullptr);

    // The loads below leave a chart that cannot be read in Message().
    // TRUE when the account exists; the record then holds it (kind accounts).
    bool LoadAccount(const QString& code, CDaoDatabase* db);
    // TRUE when the account exists and is multi-dimensional; the record
    // then holds it with the full name of the account.
    bool LoadDimAccount(const QString& code, CDaoDatabase* db);
    // Every multi-dimensional account in code order, with full names.
    int LoadDimAccounts(CDaoDatabase* db, QList<CZwSubt>& accounts);
    // 1 when the account may take a dimension structure; 0 with the reason.
    int CheckDimAccount(QString& message, CDaoDatabase* db);
    // Gives the account the record's groups and column direction and makes
    // it multi-dimensional; 0 when the check refused, the reason to tell the
    // operator in *why when given.
    int SaveDimStructure(CDaoDatabase* db, UserMessage* why = nullptr);
    int UpdateDimStructure(const CZwSubt& old, CDaoDatabase* db);
    // 0 while the sub-account journal holds entries of the account, the
    // refusal in *why when given.
    int ClearDimStructure(CDaoDatabase* db, UserMessage* why = nullptr);
    // Flag d is set when a multi-dimensional account uses group digit d; a
    // chart that cannot be read sets none and leaves its error in Message().
    void UsedDimGroups(CDaoDatabase* db, std::array<bool, 10>& used);
    // The account and group digits the whole sub-account journal uses: ""
    // when it holds none, "=" when it holds several.
    void CollectDimCodes(CDaoDatabase* db);
    // One copy of this record per code, with the code put in.
    void MakeRecordsForCodes(const QStringList& codes, QList<CZwSubt>& records) const;

private:
    int m_kind = kItemChart;
};

// The labels of the ten dimension groups: the digit and the group's name.
void DimGroupNames(std::array<QString, 10>& labels, CDaoDatabase* db);
// The greatest length of each level's segment over every account code; the
// number of levels.
int AccountCodeStructure(QList<int>& lengths, CDaoDatabase* db);
// The name of the currency with that code; "" when there is none.
QString CurrencyName(const QString& code, CDaoDatabase* db);
// The name of the account with that code in the chart; "" when there is none.
QString AccountName(const QString& code, CDaoDatabase* db);
// The number of accounts of the chart (kind as CZwSubt's) that are the code
// or lie below it; with an empty code, of the whole chart. The code is bound,
// so any text selects only its own subtree. Engine errors reach the caller.
int CountChartAccounts(CDaoDatabase* db, int kind, const QString& code = {});
// The auxiliary accounting mark (FZ, trimmed) of the account with that code;
// "" when there is none. Engine errors reach the caller.
QString AccountAuxiliary(const QString& code, CDaoDatabase* db);
// The lowest-level accounts of the chart of accounts whose codes meet the
// condition (a where clause on KNO), in code order: vouchers post to those
// only, and a parent the condition names beside its children would count the
// same amount twice. Engine errors reach the caller.
QStringList LeafAccountsWhere(CDaoDatabase* db, const Condition& condition);

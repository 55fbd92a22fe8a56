#pragma once
// One budget-indicator record: a document header (a row of YsZbDir with the
// document's texts) or an indicator row (a row of YsZb). The flag `header`
// of the SQL operations says which table the record stands for.
#include "budget/IndicatorLedgerQuery.h"
#include "core/UserMessage.h"
#include "platform/jet/DaoTypes.h"

#include <QList>
#include <QString>

class CDaoDatabase;
class DimLevels;
class Condition;
class SortOrder;
struct RoleTablePolicy;
struct StoredIndicatorRow;
template <class Record>
class RecordRows;

// Documents travel between the store, the checks and the ledgers as arrays
// of records (IndicatorRowArray) copied by value.

// Document kinds (LB): the tens digit is the source of the indicator (0
// income budget, 1 superior indicators, 2 own-level reserve), the units
// digit 0 for an expenditure allocation to units and the tens digit again
// for the source document itself.
namespace IndicatorKind {
constexpr int Income = 0;               // "00" 收入预算编制
constexpr int Superior = 11;            // "11" 上级指标文书
constexpr int Reserve = 22;             // "22" 本级指标预留
constexpr int SuperiorAllocation = 10;  // "10" allocation from a superior document (DM names it)
constexpr int ReserveAllocation = 20;   // "20" allocation from the own-level reserve
constexpr int LegacyReserve = 2;        // "02" an older code for 22, corrected when met
// TRUE for the kinds above.
bool IsKnown(int kind);
} // namespace IndicatorKind

class IndicatorRow;
using IndicatorRowArray = QList<IndicatorRow>;

class IndicatorRow {
public:
    IndicatorRow();
    IndicatorRow(const IndicatorRow& other) = default;
    IndicatorRow& operator=(const IndicatorRow& other) = default;
    // Arrays of hundreds of thousands of rows grow and reorder by moves.
    IndicatorRow(IndicatorRow&& other) noexcept = default;
    IndicatorRow& operator=(IndicatorRow&& other) noexcept = default;
    virtual ~IndicatorRow();

    void Assign(const IndicatorRow& other);
    // Texts empty, numbers 0; the column amounts become 0.0 and keep their number.
    void Clear();
    // Adds the other's column amounts element by element, rounded to cents;
    // elements the other record does not hold are left as they are.
    void AddColumnAmounts(const IndicatorRow& other);
    bool Equals(const IndicatorRow& other) const;
    bool operator==(const IndicatorRow& other) const { return Equals(other); }
    bool operator!=(const IndicatorRow& other) const { return !Equals(other); }

    // The dimension code KNO0 … KNO4 by position.
    QString& Kno(int d);
    const QString& Kno(int d) const;
    QString& Opno(int i);
    const QString& Opno(int i) const;

    // Writes the record into YsZbDir (header) or YsZb (row); a row gets the
    // line number RN, the state MK and the origin JC. TP is trimmed first.
    // Engine errors reach the caller; a kind outside IndicatorKind or an
    // amount that is no number is refused the same way before anything runs.
    int Insert(bool header, int lineNumber, int state, int origin, CDaoDatabase* db, int options);
    // Rewrites the header stored under the old processing number (the
    // record's DH may be a new one).
    int UpdateHeader(const QString& oldNumber, CDaoDatabase* db, int options);

    // Older files kept the whole document number in WNZ ("财预〖2005〗12号"):
    // splits it into the word (WNZ, up to its first opening bracket) and the
    // number (WNO).
    void SplitLegacyDocumentNumber();

    // The store's operations on a header record (IndicatorStore.h has the
    // rest). TRUE when the header's DH fits the numbering regime of the file
    // and the letter of the document class; otherwise the message says why.
    bool CheckProcessingNumberPrefix(CDaoDatabase* db, int docClass, QString& message);
    // Writes the header (a new one, or over the one stored as oldNumber)
    // and its body and notes in one transaction, after the checks of the
    // processing number, the document number and the closed months; a
    // refusal leaves its message in told and the file as it was. Texts
    // longer than the stored limits are stored cut, told saying so. The
    // question about a document number in use goes to ask (without one:
    // No).
    bool SaveIndicatorDocument(CDaoDatabase* db, int docClass, bool isUpdate, const QString& oldNumber,
                               const UserQuestion& ask = {}, UserMessage* told = nullptr);
    // The same together with the document's rows and, for allocations, the
    // subject-transfer rows (to the income carrier unit of the edition's
    // role table): all of it or nothing is written.
    bool SaveIndicatorDocument(CDaoDatabase* db, const RoleTablePolicy& edition, int docClass, bool isUpdate,
                               const QString& oldNumber, const IndicatorRowArray& rows, const UserQuestion& ask = {},
                               UserMessage* told = nullptr);
    // The document's own save of its rows: the checks of what it may take
    // run in the same transaction, before anything is written, so that no
    // other program's save comes between a check and the write it allows.
    // An allocation (kinds 10 and 20) beyond what its source still holds is
    // saved only when ask, told every shortage, says so; the question waits
    // outside the transaction and the save checks again. A document of
    // class 4 that does not keep the totals it had (its units compared down
    // to their second level of the ledger module's level table) is refused
    // with told. The roles and the levels are the configuration's and the
    // ledger module's the document was handed.
    bool SaveCheckedIndicatorDocument(CDaoDatabase* db, const RoleTablePolicy& roles, const DimLevels& levels, int docClass,
                                      bool isUpdate, const QString& oldNumber, const IndicatorRowArray& rows,
                                      const UserQuestion& ask, UserMessage* told = nullptr);
    // Appends the headers (rows) the condition selects in the order of the
    // table's columns given (one the table does not declare is refused
    // before anything runs), each read into this work record and copied, so
    // that they keep its other fields. The condition's values are bound.
    // Returns the array's size.
    int LoadIndicatorHeaders(const Condition& where, const SortOrder& order, IndicatorRowArray& headers,
                             CDaoDatabase* db);
    int LoadIndicatorRows(const Condition& where, const SortOrder& order, IndicatorRowArray& rows, CDaoDatabase* db);
    // Appends the sums of the reviewed rows up to the month by month,
    // subject, kind and category (of the origin JC when 0 or more, else of
    // both), each as a row numbered "00000" with every other text empty.
    // Returns the array's size.
    int LoadReviewedTotals(int origin, const QString& month, IndicatorRowArray& rows, CDaoDatabase* db);
    // The header stored under the number with its body and notes; FALSE
    // when there is none.
    bool LoadIndicatorDocument(const QString& number, CDaoDatabase* db);

    // The indicator rows an indicator category item (code, and the fetch
    // formula kept in its Path) takes from the department budgets of the
    // units under the prefix: one row per unit and subject whose sum is not
    // 0, appended to rows. FALSE when the formula is not a fetch formula or
    // the query fails (nothing said).
    bool FetchFromDepartmentBudgets(const QString& unitPrefix, const QString& itemCode, const QString& itemPath,
                                    IndicatorRowArray& rows, CDaoDatabase* db);

    QString T;    // date yyyymmdd
    QString TT;   // accounting month "01" … "12"
    QString DH;   // processing number, the document's key
    QString DM;   // source document of a kind-10 allocation
    QString DK;   // source subject of an allocation row (rows only)
    QString WNZ;  // document-number word
    int WNO = 0;  // document number under the word
    QString Mry;  // summary
    QString KNO0, KNO1, KNO2, KNO3, KNO4;
    int LB = 0;   // document kind
    int OP = 0;   // operation category; 9 marks subject-transfer rows
    double MY = 0.0;
    QList<double> ColumnAmounts;  // per-column sums of the ledgers; never stored
    QString TP;   // title (header only)
    QString TXT;  // body text (header only, kept in YsZbFile0 … 3)
    QString NT;   // notes (header only)
    QString OPNO0, OPNO1, OPNO2, OPNO3;  // maker, second handler, reviewer, signer

    // ---- The indicator ledgers (指标总账, 上级指标账, 本级待分指标账) ----
    // Each row source sizes this work row's column amounts, appends the
    // ledger's rows in display order (subject headers, detail rows, the
    // year total last) and returns the number of rows.

    // The ledger of the query's kind: 0 指标总账; 1 with allocations
    // 上级指标账 with the allocations under each document; otherwise
    // 上级指标账 (1) or 本级待分指标账 (2), withAllocations adding them.
    // The subjects' header rows are cut by the levels given.
    int LoadIndicatorLedgerRows(const DimLevels& levels, const IndicatorLedgerQuery& query, IndicatorRowArray& rows,
                                CDaoDatabase* db);
    // The rows of a group (3 to 5; negative: every expenditure group) below
    // the subject and department codes; the codes are matched literally
    // except that "*" and "?" in them stay wildcards. subjectColumn holds
    // the subject (KNO0, or DK for the allocations of a subject).
    static Condition BuildLedgerFilter(int group, const QString& subject, const QString& department,
                                       const QString& subjectColumn = QStringLiteral("KNO0"));
    int LoadGeneralLedgerRows(const DimLevels& levels, const IndicatorLedgerQuery& query, IndicatorRowArray& rows,
                              CDaoDatabase* db);
    int LoadPendingLedgerRows(const DimLevels& levels, const IndicatorLedgerQuery& query, IndicatorRowArray& rows,
                              CDaoDatabase* db);
    int LoadSuperiorLedgerRows(const DimLevels& levels, const IndicatorLedgerQuery& query, IndicatorRowArray& rows,
                               CDaoDatabase* db);
    // The seven columns of 指标总账 from LB and MY, and the document number
    // in WNZ; the three columns 原指标, 已分指标, 待分数 likewise.
    void SpreadGeneralLedgerAmounts();
    void SpreadBalanceAmounts();
    // Headers before every subject's rows and their parents' headers (not
    // for the filter's own code or codes above it); a subject, document
    // number and unit shown once where rows repeat them. subject is the
    // ledger's subject code as typed ("*" and "?" wildcards). The levels
    // give each code's parent.
    static void InsertSubjectHeaderRows(const DimLevels& levels, const QString& subject, IndicatorRowArray& rows);
    // Each header sums the rows below it, without counting anything twice.
    static void SumSubjectHeaderRows(IndicatorRowArray& rows);
    // "    本年合计" over the detail rows, appended.
    void AppendYearTotalRow(IndicatorRowArray& rows);

    // ---- The unit, three-column and payment ledgers ----

    // 单位指标账 of a unit (and the units below it): the total, then one
    // column per category list (code prefixes without the group digit,
    // separated by ';'); a document's rows of one subject merged.
    int LoadUnitLedgerRows(const DimLevels& levels, const QString& unit, const QStringList& categoryLists,
                           IndicatorRowArray& rows, CDaoDatabase* db);
    // 单位指标支出账: indicators, expenditure and quotas of one unit, with
    // the payment slips and the vouchers as the query asks. 0 rows, no
    // total, when nothing is found. A chart that cannot be read for the
    // unpaid-quota role (of the edition's role table) goes to *why when
    // given; the slips then count as unissued.
    int LoadUnitExpenditureRows(const DimLevels& levels, const UnitExpenditureQuery& query, IndicatorRowArray& rows,
                                const RoleTablePolicy& edition, CDaoDatabase* db, UserMessage* why = nullptr);
    // 上下级指标对账单: what this file gave the unit against what the unit's
    // own year file (other) recorded as received.
    int LoadReconciliationRows(const DimLevels& levels, int hideMatched, const QString& unit, IndicatorRowArray& rows,
                               CDaoDatabase* db, CDaoDatabase* other);
    // 三栏式指标账: the query's kinds in date order with a running balance,
    // month and year-to-date lines.
    int LoadThreeColumnRows(const ThreeColumnLedgerQuery& query, IndicatorRowArray& rows, CDaoDatabase* db);
    // 支付业务明细账 (the payment ledger) of one subject and unit. Four
    // columns: 支付指标, 拨款数, 已下额度, 已支额度. The opening balance, the
    // vouchers no slip made and the slips in date order, then "  本年合计",
    // "  未下额度" and "  未支额度". 0 without rows when the subject's
    // key-subject role is not 2, 3 or 100, or is 2 while role 0 or 4 has no
    // subject. unit: the item code with its group digit. The roles are those
    // of the edition's role table. A chart that cannot be read goes to *why
    // when given.
    int BuildPaymentLedgerRows(const QString& account, const QString& unit, IndicatorRowArray& rows,
                               const RoleTablePolicy& edition, CDaoDatabase* db, UserMessage* why = nullptr);
    // A copy of this work row before the first row of a later subject, or of
    // the same subject and a later date.
    void InsertBySubjectAndDate(IndicatorRowArray& rows) const;
    // Every later row of the same subject and document number folded into
    // the first (MY added); the rows left.
    static int MergeSameDocumentRows(IndicatorRowArray& rows);

private:
    // Appends the YsZb rows the walk reads, each read into this work record
    // and copied; the work record holds the last of them afterwards.
    void ReadStoredRows(RecordRows<StoredIndicatorRow>& read, IndicatorRowArray& rows);
    // The ledger steps after loading; columns cleared on detail rows at the end.
    int FinishLedger(const DimLevels& levels, const QString& subject, IndicatorRowArray& rows,
                     const QList<int>& detailZeroColumns);
    void StartLedger(int columns);

    // checked: the levels the checks cut unit codes by; nullptr for none.
    bool SaveIndicatorDocument(CDaoDatabase* db, const RoleTablePolicy* edition, int docClass, bool isUpdate,
                               const QString& oldNumber, const IndicatorRowArray* rows, const DimLevels* checked,
                               const UserQuestion& ask, UserMessage* told);
};

// Merges rows of equal KNO<d> into the first of them (amounts summed);
// returns the number of rows left.
int MergeRowsByDimension(IndicatorRowArray& rows, int d);
// The rows of one document and kind, in line order.
int LoadDocumentRows(const QString& number, int kind, IndicatorRowArray& rows, CDaoDatabase* db);

#pragma once
// One bank or fund account of table YsBank, with the queries, rules and
// writes on the table. Kinds (jb): 0 单位一般账户, 1 单位基本账户 (one per
// unit), 2 财政账户 (tied to an accounting subject), 3 公用账户, 4 临时账户.
// Receipt methods (Fs): "0.拨款", "1.信汇", "2.电汇", "3.转账". Slips name
// accounts by code as payer (MNO0) and payee (MNO1).
#include "core/SortOrder.h"
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class Condition;
struct RoleTablePolicy;
template <class Record>
class RecordTable;

struct BankAccountRow {
    // As a filter (FilterList) jb holds a set of kinds as decimal digits
    // (-1 none) and Fs a receipt method or -1.
    int jb = 0;
    int Fs = 0;
    QString KNO;     // four digits, "0001"
    QString NA;      // nature of the funds
    QString DNO;     // unit item with its group digit "9"; kinds 0 and 1 only
    QString KKO;     // subject of a fiscal account
    QString BkAdr;
    QString BkNa;
    QString BkHa;
    QString BkNo;
    QString T0;      // opened, YYYYMMDD
    QString T1;      // closed; empty while in use

    void Clear() { *this = BankAccountRow(); }

    // Appends the rows the condition selects (its values bound) in the order
    // (the program's own list of columns, "" the engine's); returns the
    // array's size.
    static int SelectList(const Condition& where, const SortOrder& order, QList<BankAccountRow>& rows,
                          CDaoDatabase* db);
    // The accounts the filter's kinds, unit, method, name, bank and dates
    // select, in use only or closed only when asked, in the list order:
    // fiscal, public, the units' (basic first), temporary.
    static int FilterList(const BankAccountRow& filter, bool inUse, bool closed, QList<BankAccountRow>& rows,
                          CDaoDatabase* db);
    // The unit's basic account (unit item with its group digit).
    bool LoadUnitBasicAccount(const QString& unit, CDaoDatabase* db);
    // The first account tied to the subject bound to the key-subject role
    // of the edition's table; a chart that cannot be read goes to *why when
    // given.
    bool LoadByKeySubjectRole(int role, const RoleTablePolicy& edition, CDaoDatabase* db, UserMessage* why = nullptr);

    // The record as written obeys every rule; else FALSE with the rule's
    // message (stop icon) in why, when given, for the caller to show.
    bool Validate(CDaoDatabase* db, UserMessage* why = nullptr) const;
    // Writes the new account, the demotion of the unit's other basic
    // accounts with it, all or nothing; FALSE with the refusal in why.
    bool Insert(CDaoDatabase* db, UserMessage* why = nullptr) const;
    // Rewrites the account of the old code; the unit's other basic accounts
    // and the slips naming the old code follow in the same transaction.
    bool Update(const QString& oldCode, CDaoDatabase* db, UserMessage* why = nullptr) const;
    // A basic account makes the unit's other basic accounts general ones.
    void DemoteOtherBasicAccounts(CDaoDatabase* db) const;
    // The banks of every account but the fiscal ones, each once, ascending.
    static int ListBankNames(QStringList& names, CDaoDatabase* db);
    // The accounts a payee of the unit (unit item with its group digit) may
    // be paid to: every account of kind 3 and up and the unit's own basic and
    // general ones, by code; returns the array's size.
    static int SelectPayeeAccounts(const QString& unit, QList<BankAccountRow>& rows, CDaoDatabase* db);
    // The fiscal accounts (kind 2) by code; returns the array's size.
    static int SelectFiscalAccounts(QList<BankAccountRow>& rows, CDaoDatabase* db);
};

// The records of YsBank, each field on its column as fiscal/TreasuryTables
// declares the table.
const RecordTable<BankAccountRow>& BankAccountRows();

// TRUE and the record filled when the code exists; else the record unchanged.
bool LoadBankAccount(const QString& code, BankAccountRow& row, CDaoDatabase* db);
// One above the greatest numeric code, four digits ("0001" for none); ""
// (why says so) when that would pass "9999".
QString NextBankAccountCode(CDaoDatabase* db, UserMessage* why = nullptr);
// FALSE, why "账户%s在拨款单中被引用！", when a slip names the account.
bool DeleteBankAccount(const QString& code, CDaoDatabase* db, UserMessage* why = nullptr);

// The unit column of an account list: the unit's name (kinds 0 and 1) or
// the kind's name (2 to 4) on the first account of each run of one unit,
// or of one kind without unit; empty on the rest.
QStringList BankAccountUnitColumn(const QList<BankAccountRow>& rows, CDaoDatabase* db);
QString BankAccountKindName(int kind);
constexpr int BankAccountKindCount()
{
    return 5;
}
// The four receipt methods "0.拨款" ... "3.转账"; returns 4.
int ListReceiptMethods(QStringList& methods);

#pragma once
// What the account dialogs do to the chart of accounts (Subt with its
// journal P0, or with kind 0 the item chart XM with PX), without a window:
// the rows of one level with their opening balances, the rules for going
// below an account, adding and changing an account with its opening
// balance, the attributes of several accounts at once, delete, move and
// copy with their log entries, and the month range of the query mode. The
// dialogs show what these return; the refusals the account record hands back
// are shown here.
#include "ledger/ChartAccess.h"
#include "ledger/CZwSubt.h"
#include "ledger/OpeningBalance.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;

// One shown row of a level: the account and its six column texts.
struct AccountRow {
    CZwSubt account;
    QStringList texts;
    OpeningBalance balance;
};

// The opening totals of the rows of one level.
struct OpeningTotals {
    double debit = 0;
    double credit = 0;
};

// An account as dialog 861 saves it.
struct AccountEntry {
    QString prefix;        // the current level followed by "-", "" at the top
    QString formerCode;    // the account changed (not for a new one)
    QString formerName;
    QString codeText;      // the code's own part as typed
    QString name;
    bool isNew = true;
    // The opening balance is written (new: the amount is offered; existing:
    // opening mode with the opening fields offered).
    bool writeOpening = false;
    // The quantity is written with it (an existing account with FZ not "0").
    bool withQuantity = false;
    int direction = 1;
    double quantity = 0;
    double amount = 0;
    QString amountText;
    // Told back: the store refused the name rather than the code.
    bool nameRefused = false;
};

// How the opening fields of dialog 861 are laid out.
struct OpeningLayout {
    bool offered = false;   // the account may hold an opening balance here
    bool usable = false;    // the fields can be edited
    int layout = 0;         // 0 none, 1 amount only, 2 quantity, price and amount
    QString auxiliary;      // FZ deciding the labels
    QString unitText;       // the unit, or the currency's name
};

// The attributes of the selected accounts as dialog 862 starts with them.
struct AttributeStart {
    bool single = true;
    bool leaf = false;              // one account without sub-accounts
    bool columnSettings = false;    // the current level is a multi-column account
    bool hasCurrencies = false;
    QStringList currencies;         // "%-4s %s": code and name
    // Shared values; the flags say whether every selected account agrees.
    QString fz, fzn, dl;
    int dlf = 0;
    int dlw = 0;
    bool sameFz = true, sameFzn = true, sameDl = true, sameDlf = true, sameDlw = true;
};

// What the user chose in dialog 862. A state is 0 unchecked, 1 checked,
// 2 the third (untouched) state of a box over accounts that differ.
struct AttributeChoice {
    bool quantity = false;
    bool currency = false;
    QString unit;
    QString currencyEntry;   // the chosen combo entry, "" for none
    int multiColumn = 0;
    int columnDirection = 0;
    int width = 0;
};

class AccountMaintenance {
public:
    enum class SaveResult { BadCode, Refused, Saved, SavedWithoutOpening };
    // Failed: the record refused the write and said why.
    enum class AttributeResult { Deleted, MissingUnit, MissingCurrency, Failed, Saved };

    AccountMaintenance(int kind, CDaoDatabase* db, const ChartAccess& access);

    // The right code that lets an operator change a chart: "0211" for the
    // item chart, "0111" for the accounts with the general ledger installed,
    // "0702" without it.
    static QString ChartRightCode(int kind, bool hasLedgerModule);

    // A record of the chart (an empty code: none yet) that knows the
    // modules holding its codes.
    CZwSubt Record(const QString& code = QString()) const;

    int Kind() const { return m_kind; }
    CDaoDatabase* Database() const { return m_db; }
    // "Subt" / "XM", "P0" / "PX", the log's module 1 / 2.
    QString Table() const;
    QString Journal() const;
    int LogModule() const;

    // The operator may change the chart.
    bool HasMaintenanceRight() const { return m_access.mayMaintain; }
    const ChartAccess& Access() const { return m_access; }
    // Attributes need the right and, for accounts, the general ledger.
    bool AttributesOffered() const;

    bool CodeExists(const QString& code) const;
    // The account has no sub-accounts.
    bool IsLeaf(const QString& code) const;
    // Whether one may go below the account: it has sub-accounts, or it is a
    // lowest-level account without auxiliary accounting or dimensions that
    // the application accepts; never for codes of 25 bytes or more.
    bool CanEnter(const QString& code) const;
    // The record of an existing account; false when it is missing.
    bool Load(const QString& code, CZwSubt& account) const;

    // The accounts of a level ("" the top) with their column texts: the
    // auxiliary accounting and multi-column columns, or in opening mode the
    // opening balance of each account's subtree and the totals of the rows.
    void LoadLevel(const QString& level, bool openingMode, QList<AccountRow>& rows, OpeningTotals& totals) const;

    // ---- dialog 861 --------------------------------------------------------
    // The longest own part a code may have under the prefix; for an existing
    // account so much shorter that its whole subtree still fits 25 bytes.
    int MaxOwnLength(const QString& prefix, const QString& existingCode) const;
    // One more than the highest sibling number, or nines when that is too
    // long; "" when the code it comes to is taken.
    QString SuggestCode(const QString& prefix, int maxOwnLength) const;
    // The opening fields of a new account under the prefix (the selected
    // account, when there is one, decides the labels) or of an existing one.
    OpeningLayout OpeningFields(const QString& prefix, const QString& code, bool isNew, bool openingMode) const;
    // The code text read as an integer: FALSE for an empty text or a number
    // below 1; otherwise the text becomes that integer ("007" -> "7").
    static bool NormaliseCodeText(QString& codeText);
    // Adds or changes the account and writes its opening balance, with the
    // log entries; fullCode is the account's code afterwards.
    SaveResult SaveAccount(AccountEntry& entry, QString& fullCode) const;

    // ---- dialog 862 --------------------------------------------------------
    AttributeStart LoadAttributes(const QString& level, const QStringList& codes) const;
    // Writes the attributes into every selected account that still exists,
    // only those the user set (for several accounts only those they share or
    // were given), with the log entry.
    AttributeResult SaveAttributes(const QString& level, const QStringList& codes, const AttributeStart& start,
                                   const AttributeChoice& choice) const;

    // ---- the list ----------------------------------------------------------
    // TRUE with the account deletable; otherwise the reason.
    bool CanDelete(const QString& code, QString& message) const;
    // Deletes the account (re-coding or refusing as the record does) and logs it.
    bool DeleteAccount(const QString& code) const;
    // Moves (a cut within the file) or copies the account of the source file
    // to the target code, which a copy may change; copies lose their
    // dimension setting. Logged when done.
    bool PasteAccount(CDaoDatabase* sourceDb, const QString& code, QString& target, bool cut) const;

    // The query months as typed: TRUE with both rewritten as two digits;
    // otherwise the message and which edit is wrong (0 the first, 1 the last).
    static bool CheckQueryMonths(QString& first, QString& last, QString& message, int& wrongField);

private:
    // How many accounts the code and its sub-accounts are.
    int SubtreeSize(const QString& code) const;

    int m_kind;
    CDaoDatabase* m_db;
    ChartAccess m_access;
};

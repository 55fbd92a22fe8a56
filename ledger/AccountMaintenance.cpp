/*
 * Turns what the account dialogs ask for into queries and record calls on one of two charts; the
 * kind given at construction picks the table, the journal, the right code and the log numbers. An
 * instance remembers nothing between calls but that kind, the database and the access rights, so
 * each answer reflects the tables as they are then. Reads start from Record, which makes a record
 * holding only a code, and Load, which fills it. Writes run the record's own operation and
 * WriteLog inside one RunInTransactionIf, and show the record's message only after that has ended.
 * The values LoadAttributes returns must be handed back to SaveAttributes, which derives from them
 * what it may write.
 */
#include "ledger/AccountMaintenance.h"

#include "core/CLxDataArray.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "core/TextHelpers.h"
#include "ledger/Currency.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/CLxLog.h"
#include "shell/ModuleList.h"
#include "ui/UserMessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

// Codes of every level together fit the code column.
constexpr int kCodeBytes = 25;

// Text fields of the account record.
constexpr int kFz = 3;
constexpr int kFzn = 4;
constexpr int kDl = 5;
// Long fields.
constexpr int kDlf = 1;
// Both groups are positions in m_texts and m_longs. LoadAttributes reads through them and
// SaveAttributes writes its mask and values through them, so a change in the record's field order
// has to be followed here.
constexpr int kDlw = 2;

// An empty value counts the same as "0", so an account whose field was never filled is treated as
// a plain one.
bool NoAuxiliary(const QString& fz)
{
    return fz.isEmpty() || fz == QLatin1String("0");
}

// A year-file parameter as an integer, 1 when the row is missing.
int ParamInt(CDaoDatabase* db, int cs, int csn)
{
    ParamRec row;
    // Since a missing row gives 1, two missing parameters compare equal. OpeningFields depends on
    // this comparison: equal values keep an account of kind "1" from being edited.
    if (ParamRec(db).Load(cs, csn, row) == 0) {
        return 1;
    }
    return TextToInt(row.CsVal.trimmed(), 0);
}

// One more than a number given in decimal digits.
QString OneMore(QString digits)
{
    // The carry is done on the text, so the length of the number does not matter: "129" turns its
    // 9 into 0 and its 2 into 3, giving "130". When every digit was 9 the loop runs out and a 1 is
    // put in front, "99" becoming "100".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return QLatin1Char('1') + digits;
}

// Whether one number is below another, both in digits without leading zeros.
bool DigitsBelow(const QString& a, const QString& b)
{
    // Without leading zeros the longer number is the larger, so "9" is below "10", which a plain
    // text comparison would deny. An empty text is below every number, which lets SuggestCode
    // begin its search with "".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

// The database is borrowed: the pointer is kept and not deleted here, so it must outlive this
// object. The access rights are kept as a copy, so a later change of the caller's own has no
// effect.
AccountMaintenance::AccountMaintenance(int kind, CDaoDatabase* db, const ChartAccess& access)
    : m_kind(kind), m_db(db), m_access(access)
{
}

QString AccountMaintenance::ChartRightCode(int kind, bool hasLedgerModule)
{
    return kind != CZwSubt::kAccounts ? QStringLiteral("0211")
           : hasLedgerModule          ? QStringLiteral("0111")
                                      : QStringLiteral("0702");
}

QString AccountMaintenance::Table() const
{
    // This name is joined straight into the SQL text by the queries below, while codes travel as
    // parameters. It must therefore stay one of these constants.
    return m_kind == CZwSubt::kAccounts ? QStringLiteral("Subt") : QStringLiteral("XM");
}

QString AccountMaintenance::Journal() const
{
    return m_kind == CZwSubt::kAccounts ? QStringLiteral("P0") : QStringLiteral("PX");
}

int AccountMaintenance::LogModule() const
{
    // Log numbers are built from this as module * 100, with 1 added for an opening balance: 100
    // and 101 for the accounts, 200 and 201 for the item chart.
    return m_kind == CZwSubt::kAccounts ? 1 : 2;
}

CZwSubt AccountMaintenance::Record(const QString& code) const
{
    // Nothing is read from the database here. The key holders are set on each record because a
    // bare CZwSubt(m_kind) lacks them; such bare records serve below only as targets to be filled.
    CZwSubt record(m_kind);
    record.SetKeyHolders(m_access.holders);
    record.Code() = code;
    return record;
}

bool AccountMaintenance::AttributesOffered() const
{
    return HasMaintenanceRight() && (m_kind != CZwSubt::kAccounts || m_access.generalLedger);
}

bool AccountMaintenance::CodeExists(const QString& code) const
{
    const Condition own = Condition::Equals(QStringLiteral("KNO"), code);
    return SelectLong(m_db, QStringLiteral("Select Count(*) From %1 ").arg(Table()) + own.BoundWhere(), own.Params()) > 0;
}

int AccountMaintenance::SubtreeSize(const QString& code) const
{
    // The account itself is counted too: 0 means the code does not exist, 1 an account without
    // sub-accounts, more than 1 an account with some. IsLeaf and CanEnter both rely on these three
    // cases.
    const Condition subtree = Condition::CodeOrBelow(QStringLiteral("KNO"), code);
    return SelectLong(m_db, QStringLiteral("Select Count(*) From %1 ").arg(Table()) + subtree.BoundWhere(),
                      subtree.Params());
}

bool AccountMaintenance::IsLeaf(const QString& code) const
{
    // A missing code gives 0 and so is not a leaf either; false does not prove that there are
    // sub-accounts.
    return SubtreeSize(code) == 1;
}

bool AccountMaintenance::Load(const QString& code, CZwSubt& account) const
{
    // The target is replaced before anything can fail, so after a false result it no longer holds
    // what the caller had in it, only the code asked for.
    account = Record(code);
    // The top level is passed as an empty code. It has no record of its own, so LoadLevel and
    // LoadAttributes get false here without a query.
    if (code.isEmpty()) {
        return false;
    }
    const bool found = account.SelectFirst(m_db, CLxData::kSelf, false) > 0;
    ShowUserMessage(account.Message());
    return found;
}

bool AccountMaintenance::CanEnter(const QString& code) const
{
    // The length is counted in GBK bytes, as the column limit is, not in characters. A code that
    // fills the column leaves no room for a "-" and a further part.
    if (GbkLength(code) >= kCodeBytes) {
        return false;
    }
    const int subtree = SubtreeSize(code);
    // Existing sub-accounts settle the matter; the tests below are only for an account that would
    // get its first one.
    if (subtree > 1) {
        return true;
    }
    CZwSubt account(m_kind);
    if (subtree != 1 || !Load(code, account)) {
        return false;
    }
    // An account with auxiliary accounting or dimensions keeps its entries itself.
    if (!NoAuxiliary(account.Auxiliary()) || account.AccountKind() != QLatin1String("0")) {
        return false;
    }
    // Asked last, so the application is consulted only about an existing lowest-level account that
    // has passed the local rules.
    return ApproveAccountCode(code, Table());
}

void AccountMaintenance::LoadLevel(const QString& level, bool openingMode, QList<AccountRow>& rows,
                                   OpeningTotals& totals) const
{
    rows.clear();
    // Cleared before the mode is known, so outside opening mode the caller gets totals of zero and
    // not those of the level shown before.
    totals = OpeningTotals();
    CLxDataArray found;
    CZwSubt reader = Record(level);
    reader.SelectAll(m_db, found, CLxData::kChildren);
    ShowUserMessage(reader.Message());
    QList<CZwSubt> accounts;
    for (int i = 0; i < found.GetSize(); ++i) {
        CZwSubt account(m_kind);
        account.Assign(found[i]);
        accounts.append(account);
    }
    if (openingMode) {
        QList<OpeningBalance> balances;
        // The loop below takes balances[i] as the balance of accounts[i]. The loader has to
        // deliver one entry for each account in the same order, or amounts would appear beside the
        // wrong account.
        OpeningBalance(m_kind == CZwSubt::kAccounts ? 1 : 0).LoadChildOpeningBalances(level, accounts, balances, m_db);
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            const OpeningBalance& b = balances[i];
            QString price;
            // A price is shown only when the quantity is not practically zero and has the same
            // sign as the amount. Quantity 4 with amount 10 gives 2.5, and so does -4 with -10; 4
            // with -10 leaves the column empty.
            if (std::fabs(b.m_quantity) > 0.00001 && b.m_quantity * b.m_amount > 0.00001) {
                price = FormatNumber(b.m_amount / b.m_quantity, 0, 2, 4);
            }
            QString side = QStringLiteral("平");
            // The sign of the amount carries the side. An amount of -250 is shown as 250 on the
            // credit side and adds 250 to the credit total; one within 1e-6 of zero counts as
            // balanced and enters neither total.
            if (b.m_amount > 1e-6) {
                side = QStringLiteral("借");
                totals.debit += b.m_amount;
            } else if (std::fabs(b.m_amount) > 1e-6) {
                side = QStringLiteral("贷");
                totals.credit += std::fabs(b.m_amount);
            }
            // The texts must keep this order, because the list shows them by position. The amount
            // text has lost its sign, so the signed balance is kept beside it in the row.
            rows.append({accounts[i],
                         {accounts[i].Code(), accounts[i].Name(), FormatNumber(b.m_quantity, 0, 0, 4), price, side,
                          FormatNumber(std::fabs(b.m_amount), 0, 2, 0)},
                         b});
        }
        return;
    }
    // Columns 4 and 5 describe the sub-accounts as columns of a multi-column level.
    CZwSubt levelAccount(m_kind);
    // At the top level Load returns false, so the multi-column flag is not looked at and columns 4
    // and 5 stay empty.
    const bool columnsOfLevel = Load(level, levelAccount) && levelAccount.MultiColumn() == QLatin1String("1");
    for (CZwSubt& account : accounts) {
        QString auxiliary;
        const QString fz = account.Auxiliary();
        if (fz == QLatin1String("1")) {
            // Value "1" is accounting by quantity, with the unit in the brackets. Any other value
            // that is neither empty nor "0" is taken as a foreign currency, whose stored code is
            // turned into its name.
            auxiliary = QStringLiteral("数量(") + account.UnitOrCurrency() + QLatin1Char(')');
        } else if (!NoAuxiliary(fz)) {
            auxiliary = QStringLiteral("外币(") + CurrencyName(account.UnitOrCurrency(), m_db) + QLatin1Char(')');
        }
        const QString dl = account.MultiColumn();
        QString direction;
        QString width;
        if (columnsOfLevel) {
            // Only -1 stands for the credit side; every other stored value, an unset one included,
            // is shown as debit. A width of 0 leaves its column blank.
            direction = account.ColumnDirection() == -1 ? QStringLiteral("贷方") : QStringLiteral("借方");
            if (account.ColumnWidth() != 0) {
                width = FormatString("%d个汉字", account.ColumnWidth());
            }
        }
        rows.append({account,
                     {account.Code(), account.Name(), auxiliary,
                      dl.isEmpty() || dl == QLatin1String("0") ? QString() : QStringLiteral("多栏账"), direction, width},
                     OpeningBalance()});
    }
}

// ---- dialog 861 ------------------------------------------------------------------

int AccountMaintenance::MaxOwnLength(const QString& prefix, const QString& existingCode) const
{
    int room = kCodeBytes - GbkLength(prefix);
    if (!existingCode.isEmpty()) {
        CZwSubt account = Record(existingCode);
        // For prefix "101-" the room is 25 - 4 = 21. If account "101-2" (5 long) has "101-2-15" (8
        // long) as its longest code, 3 more are taken off, leaving 18, since the tail "-15"
        // follows the new code. The max keeps a shorter result from widening the room.
        room -= std::max(0, account.MaxCodeLength(m_db) - int(existingCode.size()));
    }
    return room;
}

QString AccountMaintenance::SuggestCode(const QString& prefix, int maxOwnLength) const
{
    // Mid counts from 1, so under the prefix "101-" the own part starts at position 5.
    const QString ownPart = prefix.isEmpty() ? QStringLiteral("KNO") : QStringLiteral("Mid(KNO,%1)").arg(prefix.size() + 1);
    // The prefix alone would also match codes further down, such as "101-2-15" under "101-". The
    // level condition keeps only direct siblings: the prefix without its "-" gives the parent's
    // level, and one is added.
    const Condition siblings =
        prefix.isEmpty()
            ? Condition::Equals(QStringLiteral("CLAS"), 1)
            : Condition::BeginsWith(QStringLiteral("KNO"), prefix) &&
                  Condition::Equals(QStringLiteral("CLAS"), CLxData::LevelOf(prefix.left(prefix.size() - 1)) + 1);
    const QString from = QStringLiteral(" From %1 ").arg(Table());
    QString highest;   // the highest sibling number in digits, "" for none
    // Max over no rows yields Null, so the maximum is asked for only once siblings are known to
    // exist.
    if (SelectLong(m_db, QStringLiteral("Select Count(*)") + from + siblings.BoundWhere(), siblings.Params()) > 0) {
        const QString value = QStringLiteral("Val(%1)").arg(ownPart);
        const double largest = SelectDouble(m_db, QStringLiteral("Select Max(%1)").arg(value) + from + siblings.BoundWhere(),
                                            siblings.Params());
        // A double counts exactly up to fifteen digits; beyond them the
        // highest is found among the digits of the long codes themselves.
        constexpr double kExact = 1e15;
        if (largest < kExact) {
            // A largest value below 1 means no sibling has a usable number; the empty text then
            // leads to the suggestion "1".
            highest = largest >= 1 ? QString::number(static_cast<qint64>(std::floor(largest))) : QString();
        } else {
            const Condition longOnes = siblings && Condition::Between(value, kExact, QVariant());
            CDaoRowReader rows(m_db, QStringLiteral("Select %1").arg(ownPart) + from + longOnes.BoundWhere(),
                               longOnes.Params());
            while (rows.MoveNext()) {
                QString digits = QString::fromUtf8(rows.GetUtf8(0));
                // The order matters: NormaliseCodeText strips the leading zeros that DigitsBelow
                // does not allow for. With highest still empty, the first readable code is always
                // taken.
                if (NormaliseCodeText(digits) && !DigitsBelow(digits, highest)) {
                    highest = digits;
                }
            }
        }
    }
    QString suggestion = highest.isEmpty() ? QStringLiteral("1") : OneMore(highest);
    // If the highest is 99 and the room is 2, "100" is too long and becomes "99"; when that code
    // exists, the result is empty. Without any room the run of nines is itself empty, and the test
    // below returns before a bare prefix is looked up.
    if (suggestion.size() > maxOwnLength) {
        suggestion = QString(std::max(0, maxOwnLength), QLatin1Char('9'));
    }
    // The run of nines may be taken already: then the level offers no code.
    return suggestion.isEmpty() || CodeExists(prefix + suggestion) ? QString() : suggestion;
}

OpeningLayout AccountMaintenance::OpeningFields(const QString& prefix, const QString& code, bool isNew,
                                                bool openingMode) const
{
    OpeningLayout out;
    CZwSubt account(m_kind);
    // For a new account the code is that of the selected account, which lends its auxiliary kind,
    // unit and OP setting; whether it is a leaf does not count then.
    const bool exists = Load(code, account);
    bool leaf = true;
    if (isNew) {
        // A new account is offered the fields at the top level or where the prefix already has
        // accounts. For a first sub-account, where nothing begins with the prefix yet, the journal
        // table has to exist.
        out.offered = prefix.isEmpty() ||
                      SelectLong(m_db, QStringLiteral("Select Count(*) From %1 ").arg(Table()) +
                                           Condition::BeginsWith(QStringLiteral("KNO"), prefix).Where()) > 0 ||
                      TableExists(m_db, Journal());
    } else {
        leaf = exists && IsLeaf(code);
        out.offered = leaf;
    }
    out.auxiliary = exists ? account.Auxiliary() : QStringLiteral("0");
    const QString op = exists ? account.AccountKind() : QStringLiteral("0");
    // OP "0" always allows editing, "1" only while parameters 1/2 and 1/6 differ, and any other
    // value not at all. The fields may thus be offered and laid out without being usable.
    const bool opAllows = op == QLatin1String("0") ||
                          (op == QLatin1String("1") && ParamInt(m_db, 1, 2) != ParamInt(m_db, 1, 6));
    out.usable = openingMode && out.offered && leaf && opAllows;
    if (!openingMode || !out.offered) {
        out.layout = 0;
    } else if (out.auxiliary == QLatin1String("1") || out.auxiliary == QLatin1String("2")) {
        out.layout = 2;
        // Both kinds share layout 2, but the stored text differs: a unit can be shown as it is,
        // while a currency code has to be looked up for its name.
        out.unitText = out.auxiliary == QLatin1String("1") ? account.UnitOrCurrency()
                                                           : CurrencyName(account.UnitOrCurrency(), m_db);
    } else if (out.auxiliary == QLatin1String("0")) {
        out.layout = 1;
    }
    return out;
}

bool AccountMaintenance::NormaliseCodeText(QString& codeText)
{
    // Read as a number is read, leading zeros and what follows the digits
    // dropped, but kept as the digits it has: a long code is never turned
    // into the largest number a machine word holds.
    qsizetype i = 0;
    // The steps follow each other as in " +007a": the space, one plus sign and the zeros are
    // skipped, the digits end at the "a", and "7" remains. A minus sign is not skipped, so "-5" is
    // refused.
    while (i < codeText.size() && codeText[i].isSpace()) {
        ++i;
    }
    if (i < codeText.size() && codeText[i] == u'+') {
        ++i;
    }
    while (i < codeText.size() && codeText[i] == u'0') {
        ++i;
    }
    qsizetype end = i;
    while (end < codeText.size() && codeText[end] >= u'0' && codeText[end] <= u'9') {
        ++end;
    }
    // Reached for an empty text, for zeros alone and for text that does not start with a number.
    // The caller's text is left as typed.
    if (end == i) {
        return false;
    }
    codeText = codeText.mid(i, end - i);
    return true;
}

namespace {

bool IsNameRefused(CZwSubt& account)
{
    // The record names the column that caused a refusal. It is tested for being empty first, so
    // that a failure tied to no column is not put down to the name.
    FieldLayout layout;
    account.GetFieldList(layout);
    return !account.RefusedColumn().isEmpty() && account.RefusedColumn() == layout.NameColumn();
}

} // namespace

AccountMaintenance::SaveResult AccountMaintenance::SaveAccount(AccountEntry& entry, QString& fullCode) const
{
    // The entry carries this answer back to the dialog, so a flag from an earlier attempt with the
    // same entry must not survive.
    entry.nameRefused = false;
    if (!NormaliseCodeText(entry.codeText)) {
        return SaveResult::BadCode;
    }
    fullCode = entry.prefix + entry.codeText;
    const int module = LogModule() * 100;
    const OpeningBalance writer(m_kind == CZwSubt::kAccounts ? 1 : 0);
    if (entry.isNew) {
        CZwSubt account = Record(fullCode);
        account.Name() = entry.name;
        // The level is worked out from the finished code, not taken from the dialog, so the two
        // cannot disagree.
        account.Level() = CLxData::LevelOf(fullCode);
        account.AccountKind() = QStringLiteral("0");
        account.Auxiliary() = QStringLiteral("0");
        account.MultiColumn() = QStringLiteral("0");
        // Each change with its log entry, together or not at all.
        const bool inserted = RunInTransactionIf(m_db, [&] {
            if (!account.Insert(m_db)) {
                return false;
            }
            WriteLog(module, QStringLiteral("增加科目：") + entry.name + QLatin1Char('(') + fullCode + QLatin1Char(')'));
            return true;
        });
        // The message and the refused column are read after the transaction has ended, so no
        // message box is open while it is still running.
        if (!inserted) {
            ShowUserMessage(account.Message());
            entry.nameRefused = IsNameRefused(account);
            return SaveResult::Refused;
        }
        // The balance has a transaction of its own. If it fails, the account stays stored and the
        // caller is told SavedWithoutOpening. An amount within 0.0001 of zero is not written, as a
        // new account has nothing to overwrite.
        if (entry.writeOpening && std::fabs(entry.amount) > 0.0001) {
            const bool opened = RunInTransactionIf(m_db, [&] {
                // The quantity is 0 because the account has just been created with auxiliary kind
                // "0".
                if (!writer.WriteOpeningBalance(fullCode, entry.direction, 0, entry.amount, m_access.author, m_db)) {
                    return false;
                }
                WriteLog(module + 1, QStringLiteral("录入科目") + entry.name + QLatin1Char('(') + fullCode +
                                          QStringLiteral(")的期初余额：") + entry.amountText);
                return true;
            });
            if (!opened) {
                return SaveResult::SavedWithoutOpening;
            }
        }
        return SaveResult::Saved;
    }
    CZwSubt stored(m_kind);
    if (!Load(entry.formerCode, stored)) {
        stored = Record(entry.formerCode);
    }
    // The change is made on a copy: fields the dialog does not show keep their stored values, and
    // the untouched record still tells ChangeCode what it is changing from.
    CZwSubt changed(stored);
    const bool renamed = RunInTransactionIf(m_db, [&] {
        // With code and name as before, the record is left alone; this happens when only the
        // opening balance was edited.
        if (fullCode != entry.formerCode || entry.name != entry.formerName) {
            changed.Code() = fullCode;
            changed.Name() = entry.name;
            if (!changed.ChangeCode(m_db, stored)) {
                return false;
            }
        }
        WriteLog(module, QStringLiteral("修改科目：") + entry.formerName + QLatin1Char('(') + entry.formerCode +
                              QStringLiteral(")成") + entry.name + QLatin1Char('(') + fullCode + QLatin1Char(')'));
        return true;
    });
    if (!renamed) {
        ShowUserMessage(changed.Message());
        entry.nameRefused = IsNameRefused(changed);
        return SaveResult::Refused;
    }
    // This must follow the change of code, since the balance is written under the new one. Unlike
    // for a new account a zero amount is written as well, so that an existing balance can be
    // cleared.
    if (entry.writeOpening) {
        const bool opened = RunInTransactionIf(m_db, [&] {
            if (!writer.WriteOpeningBalance(fullCode, entry.direction, entry.withQuantity ? entry.quantity : 0,
                                            entry.amount, m_access.author, m_db)) {
                return false;
            }
            WriteLog(module + 1,
                      QStringLiteral("将(") + fullCode + QStringLiteral(")的期初余额修改成：") + entry.amountText);
            return true;
        });
        if (!opened) {
            return SaveResult::SavedWithoutOpening;
        }
    }
    return SaveResult::Saved;
}

// ---- dialog 862 ------------------------------------------------------------------

AttributeStart AccountMaintenance::LoadAttributes(const QString& level, const QStringList& codes) const
{
    AttributeStart start;
    for (const Currency& c : CurrencyTable().Select(m_db, {}, SortOrder::ByNumber(QStringLiteral("WNO")))) {
        // SaveAttributes takes the code back as the text before the first space. A leading space
        // would make that part empty, hence the trimming.
        start.currencies << FormatString("%-4s %s", c.code.trimmed(), c.name.trimmed());
    }
    start.hasCurrencies = !start.currencies.isEmpty();
    CZwSubt levelAccount(m_kind);
    start.columnSettings = Load(level, levelAccount) && levelAccount.MultiColumn() == QLatin1String("1");

    start.single = codes.size() == 1;
    CLxData common;
    CLxData flags;
    if (start.single) {
        CZwSubt account(m_kind);
        Load(codes.first(), account);
        start.leaf = IsLeaf(codes.first());
        common.Assign(account);
        flags.Assign(account);
        // One account always agrees with itself, so every flag is set and the dialog shows each
        // value as shared.
        for (QString& t : flags.m_texts) {
            t = QStringLiteral("1");
        }
        for (int& n : flags.m_longs) {
            n = 1;
        }
    } else {
        QList<CZwSubt> records;
        Record().MakeRecordsForCodes(codes, records);
        CLxDataArray selection;
        for (const CZwSubt& r : records) {
            selection.Add(r);
        }
        CZwSubt reader(m_kind);
        reader.GetCommonFields(m_db, flags, common, selection);
        ShowUserMessage(reader.Message());
        // With no account left in the selection, blank records stand in, so that the fields below
        // are still read from defined values.
        if (selection.GetSize() == 0) {
            common.Assign(Record());
            flags.Assign(Record());
        }
    }
    start.fz = common.m_texts.value(kFz);
    start.fzn = common.m_texts.value(kFzn);
    start.dl = common.m_texts.value(kDl);
    start.dlf = common.m_longs.value(kDlf);
    start.dlw = common.m_longs.value(kDlw);
    start.sameFz = flags.m_texts.value(kFz) == QLatin1String("1");
    start.sameFzn = flags.m_texts.value(kFzn) == QLatin1String("1");
    start.sameDl = flags.m_texts.value(kDl) == QLatin1String("1");
    start.sameDlf = flags.m_longs.value(kDlf) == 1;
    start.sameDlw = flags.m_longs.value(kDlw) == 1;
    return start;
}

AccountMaintenance::AttributeResult AccountMaintenance::SaveAttributes(const QString&, const QStringList& codes,
                                                                       const AttributeStart& start,
                                                                       const AttributeChoice& choice) const
{
    CZwSubt first(m_kind);
    // Only the first account decides this: when it is gone the whole change is called off, even if
    // others of the selection still exist.
    if (codes.isEmpty() || !Load(codes.first(), first)) {
        return AttributeResult::Deleted;
    }
    const QString fz = choice.quantity ? QStringLiteral("1") : choice.currency ? QStringLiteral("2") : QStringLiteral("0");
    const QString firstFzn = fz == first.Auxiliary() ? first.UnitOrCurrency() : QString();
    // With several accounts the unit or currency may stay empty if the first one already has one
    // of the chosen kind. Each account then keeps its own, because the mask entry for it is
    // cleared further down.
    if (start.single || firstFzn.isEmpty()) {
        if (choice.quantity && choice.unit.trimmed().isEmpty()) {
            return AttributeResult::MissingUnit;
        }
        if (choice.currency && choice.currencyEntry.isEmpty()) {
            return AttributeResult::MissingCurrency;
        }
    }
    QString fzn;
    if (choice.quantity) {
        fzn = choice.unit;
    } else if (choice.currency) {
        fzn = choice.currencyEntry.section(QLatin1Char(' '), 0, 0);
    }
    // The box state becomes the stored direction: checked 1, unchecked -1. The third state becomes
    // 2, a marker which, for several accounts, takes the direction out of the mask below.
    const int dlf = choice.columnDirection == 1 ? 1 : choice.columnDirection == 0 ? -1 : 2;
    const QString dl = choice.multiColumn == 1 ? QStringLiteral("1")
                       : choice.multiColumn == 0 ? QStringLiteral("0")
                                                 : QString();

    // Only what the user set is written: the column direction and width only
    // where the level shows the accounts as columns, so that another
    // attribute never resets them.
    CZwSubt mask(m_kind);
    CZwSubt values(m_kind);
    const QString on = QStringLiteral("1");
    // Accounts of differing kinds keep theirs. So do accounts that share the currency kind while
    // no currencies are defined, since none could be chosen for them.
    const bool writeFz = start.single || (start.sameFz && !(start.fz == QLatin1String("2") && !start.hasCurrencies));
    if (writeFz) {
        mask.m_texts[kFz] = on;
        mask.m_texts[kFzn] = on;
    }
    mask.m_texts[kDl] = on;
    if (start.columnSettings) {
        mask.m_longs[kDlf] = 1;
        mask.m_longs[kDlw] = 1;
    }
    // For a single account an empty or zero entry is a real value and is written. For several it
    // means that nothing was chosen, so the mask entry is withdrawn and each account keeps what it
    // has.
    if (!start.single) {
        if (fz == QLatin1String("0") || fzn.isEmpty()) {
            mask.m_texts[kFzn].clear();
        }
        if (dl.isEmpty()) {
            mask.m_texts[kDl].clear();
        }
        if (dlf == 2) {
            mask.m_longs[kDlf] = 0;
        }
        if (choice.width == 0) {
            mask.m_longs[kDlw] = 0;
        }
    }
    values.m_texts[kFz] = fz;
    values.m_texts[kFzn] = fzn;
    values.m_texts[kDl] = dl;
    values.m_longs[kDlf] = dlf;
    values.m_longs[kDlw] = choice.width;

    QList<CZwSubt> records;
    Record().MakeRecordsForCodes(codes, records);
    CLxDataArray selection;
    for (const CZwSubt& r : records) {
        selection.Add(r);
    }
    CZwSubt editor = Record();
    QString text = QStringLiteral("修改科目：") + codes.first();
    // The log entry names at most two codes, however many were selected.
    if (codes.size() > 1) {
        text += QStringLiteral("、") + codes[1] + QStringLiteral("等");
    }
    const bool saved = RunInTransactionIf(m_db, [&] {
        if (!editor.UpdateSelected(m_db, mask, values, selection)) {
            return false;
        }
        WriteLog(LogModule() * 100, text + QStringLiteral("的属性。"));
        return true;
    });
    // Also a reload that failed before the edit went through.
    ShowUserMessage(editor.Message());
    if (!saved) {
        return AttributeResult::Failed;
    }
    return AttributeResult::Saved;
}

// ---- the list --------------------------------------------------------------------

bool AccountMaintenance::CanDelete(const QString& code, QString& message) const
{
    CZwSubt account = Record(code);
    return account.CanDelete(m_db, message) != 0;
}

bool AccountMaintenance::DeleteAccount(const QString& code) const
{
    CZwSubt account = Record(code);
    const bool deleted = RunInTransactionIf(m_db, [&] {
        // CanDelete is not asked again here; a refusal at this point comes from the record's own
        // Delete, and its message is shown below.
        if (!account.Delete(m_db)) {
            return false;
        }
        WriteLog(LogModule() * 100, QStringLiteral("删除科目：") + code);
        return true;
    });
    if (!deleted) {
        ShowUserMessage(account.Message());
        return false;
    }
    return true;
}

bool AccountMaintenance::PasteAccount(CDaoDatabase* sourceDb, const QString& code, QString& target, bool cut) const
{
    CZwSubt source = Record(code);
    // Read from the source database, which for a copy may be another one than the database written
    // to.
    source.SelectFirst(sourceDb, CLxData::kSelf, false);
    ShowUserMessage(source.Message());
    bool done = false;
    UserMessage refusal;
    // The target is captured by reference and read when this runs. In a copy it must therefore be
    // called after the target has been replaced, or the log would name the code first asked for.
    const auto logged = [&] {
        WriteLog(LogModule() * 100, (cut ? QStringLiteral("移动：") : QStringLiteral("复制：")) +
                                         QStringLiteral("科目：") + code + QStringLiteral("->") + target);
    };
    // A cut works entirely in this object's own database; the source database served only to read
    // the account above.
    if (cut) {
        CZwSubt moved(source);
        moved.Code() = target;
        done = RunInTransactionIf(m_db, [&] {
            if (!moved.ChangeCode(m_db, Record(code))) {
                return false;
            }
            logged();
            return true;
        });
        refusal = moved.Message();
    } else {
        done = RunInTransactionIf(m_db, [&] {
            CZwSubt copy = Record(target);
            if (!copy.PasteSubtree(m_db, sourceDb, source)) {
                // The copy record ends with the lambda, so its message is carried out before
                // returning.
                refusal = copy.Message();
                return false;
            }
            // The record may have settled on another code than the one asked for. The update
            // below, the log entry and the caller all need the final one.
            target = copy.Code();
            if (m_kind == CZwSubt::kAccounts) {
                // The copies are plain accounts: dimensions stay with the original.
                const Condition copies = Condition::CodeOrBelow(QStringLiteral("KNO"), target) &&
                                         Condition::NotEquals(QStringLiteral("OP"), QStringLiteral("0"));
                // dbFailOnError makes the statement raise an error instead of passing over rows it
                // cannot update.
                m_db->Execute(QStringLiteral("Update Subt Set OP='0',K0='',K1='',K2='',K3='',K4='' ") +
                                  copies.BoundWhere(),
                              dbFailOnError, copies.Params());
            }
            logged();
            return true;
        });
    }
    if (!done) {
        ShowUserMessage(refusal);
    }
    return done;
}

bool AccountMaintenance::CheckQueryMonths(QString& first, QString& last, QString& message, int& wrongField)
{
    long long from = 0;
    long long to = 0;
    if (!ScanInt(first, from) || from < 1 || from > 12) {
        message = QStringLiteral("起始月份必须在1～12之内，请重输！");
        wrongField = 0;
        return false;
    }
    if (!ScanInt(last, to) || to < 1 || to > 12) {
        message = QStringLiteral("终止月份必须在1～12之内，请重输！");
        wrongField = 1;
        return false;
    }
    // The months are compared as numbers; as typed text "9" would come after "10", and a range
    // from September to October would be refused.
    if (to < from) {
        message = QStringLiteral("终止月份不得小于起始月份，请重输！");
        wrongField = 1;
        return false;
    }
    // The caller's texts are rewritten only after all checks have passed, so a refused entry stays
    // as typed. Month 3 becomes "03", and 11 stays "11".
    first = FormatString(from < 10 ? "0%d" : "%2d", int(from));
    last = FormatString(to < 10 ? "0%d" : "%2d", int(to));
    return true;
}

/*
 * Keeps payment slips in the table YsMoney, one row per slip line, with the number, date, maker,
 * reviewer and voucher repeated on each row of a slip. A slip is found by its number within a
 * class: kinds 0 to 3 share one series of numbers, and each higher kind has its own. Saving,
 * deleting and reviewing do their checks and their change in one piece of work under RunStoreWork,
 * which a false result abandons. The refusal text is gathered inside the work and handed to the
 * caller's message after it. Headers are not stored separately but grouped from the rows.
 */
#include "treasury/PaymentSlipStore.h"

#include "core/SortOrder.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/RecordTable.h"
#include "core/ResultColumns.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryTables.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "vouchers/VoucherStore.h"

#include <cmath>
#include <iterator>

namespace {

// The greatest value that five digits can hold; NextSlipNumber stops there.
constexpr int kHighestNumber = 99999;
constexpr double kLeastAmount = 0.0001;

// Shared by the check before a replacement and the one after the first inserted row, so both
// refuse in the same words.
const QString& NumberTaken()
{
    static const QString text = QStringLiteral("该单号已被使用！");
    return text;
}

// For kinds 0 to 3 the kind does not narrow the search: 0 and 2 with the same number find the same
// slip. That is why the loaders without a kind can pass 0.
Condition SlipCondition(int kind, const QString& number)
{
    return SlipKindFilter(kind) && Condition::Equals(QStringLiteral("DH"), number);
}

// The kind's slips of the numbers, at most 200 from the first.
Condition SlipsOfNumbers(int kind, const QStringList& numbers, qsizetype first)
{
    // mid stops at the end of the list, so the last batch may be shorter.
    return SlipKindFilter(kind) && Condition::In(QStringLiteral("DH"), numbers.mid(first, 200));
}

// Goes by magnitude, so a line of -5.00 counts as well, while 0.00005 is taken for zero.
bool HasAmount(const PaymentSlipRow& line)
{
    return std::fabs(line.My) >= kLeastAmount;
}

bool AnyAmount(const QList<PaymentSlipRow>& lines)
{
    for (const PaymentSlipRow& line : lines) {
        if (HasAmount(line)) {
            return true;
        }
    }
    return false;
}

// A slip that would store no line is not a slip: refused before anything
// is written, so that a save never reports a slip that is not there.
bool RefuseEmptySlip(const PaymentSlipRow& header, UserMessage* why)
{
    if (why) {
        *why = {QStringLiteral("单据(%1)没有金额不为零的行，不能保存！").arg(header.DH), fw::MB_ICONERROR};
    }
    return false;
}

// Writes the rows inside the running transaction; FALSE with the refusal
// when the number is taken in the class.
bool WriteSlipRows(const PaymentSlipRow& header, const QList<PaymentSlipRow>& lines, const QString& maker,
                   CDaoDatabase* db, QString& refusal)
{
    // One statement with its values bound: the engine prepares it once for
    // every line and slip, and no text can change it.
    // Spelt as it always was, its columns and their order the declaration's.
    const RecordTable<PaymentSlipRow>& table = PaymentSlipTable();
    // The column list and the placeholders both come from the declaration, and table.Values must
    // give the values in that same order. A table of three columns would get "?,?,?".
    static const QString insert = QStringLiteral("Insert Into YsMoney(") + table->SelectList() +
                                  QStringLiteral(") Values(") +
                                  QStringList(table->Columns().size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                                  QLatin1Char(')');
    // Counts the stored rows, not the lines given, so RN has no gaps: amounts 5, 0 and 7 are
    // stored as RN 0 and 1. LoadSlipList relies on a row with RN 0 for the slip's Mry.
    int written = 0;
    for (const PaymentSlipRow& line : lines) {
        if (!HasAmount(line)) {
            continue;
        }
        // The line's own texts under the header's number, date and month,
        // made by the operator, neither reviewed, booked nor printed.
        PaymentSlipRow row = line;
        // Fs is not among the fields taken from the header. Each line must already carry a kind of
        // the header's class, or the count after the first row would not find it.
        row.DH = header.DH;
        row.T = header.T;
        row.TT = header.TT;
        row.OPNO0 = maker;
        row.OPNO1.clear();
        row.KTT.clear();
        row.Cer.clear();
        row.PR = 0;
        row.RN = written;
        // Rounds to two decimals by way of the text: 12.346 is stored as 12.35.
        row.My = QString::number(line.My, 'f', 2).toDouble();
        db->Execute(insert, dbFailOnError, table.Values(row));
        // The number check follows the first row, so a number another
        // program stored meanwhile is found here and the insert undone.
        if (written++ == 0
            && SelectLong(db, QStringLiteral("Select Count(*) From YsMoney ") + SlipCondition(header.Fs, header.DH).BoundWhere(),
                          SlipCondition(header.Fs, header.DH).Params())
                   != 1) {
            // The count includes the row just inserted, so 1 means the number was free. A line
            // stored earlier under the same number makes it 2 or more.
            refusal = NumberTaken();
            return false;
        }
    }
    return true;
}

// Why the slip may not be deleted (action "删除") or replaced ("修改"), ""
// when it may; each refusal says after it what would let the action go on.
QString DeleteRefusal(int kind, const QString& number, const QString& operatorNo, CDaoDatabase* db,
                      const QString& action)
{
    QList<PaymentSlipRow> lines;
    // Fills the slip's number into the message and puts the remedy, if there is one, on an
    // indented line below it.
    const auto said = [&](const char* text, const QString& remedy) {
        const QString refusal = QString::fromUtf8(text).arg(number);
        return remedy.isEmpty() ? refusal : refusal + QStringLiteral("\n\t") + remedy;
    };
    // The first obstacle found is the one reported. The voucher comes before the review because
    // CancelSlipReview refuses a slip that still has a voucher month, so the user is led through
    // the steps in a workable order.
    if (LoadSlipLines(kind, number, lines, db) == 0) {
        return said("单据(%1)已不存在！", QString());
    }
    // One row can speak for the slip, since the maker, review and voucher fields are written alike
    // to all its rows. The check above makes sure there is a last row.
    const PaymentSlipRow& state = lines.last();
    if (!state.Cer.isEmpty()) {
        return said("单据(%1)已生成记账凭证！",
                    QStringLiteral("若真的要%1，请先删除其记账凭证（%2月份第%3号）。").arg(action, state.KTT, state.Cer));
    }
    if (!state.OPNO1.isEmpty()) {
        return said("单据(%1)已经复核！", QStringLiteral("若真的要%1，请先由复核员%2取消复核。").arg(action, state.OPNO1));
    }
    if (state.OPNO0 != operatorNo) {
        return said("单据(%1)制作员不是当前操作员！", QStringLiteral("只有制作员%1能%2此单据。").arg(state.OPNO0, action));
    }
    // The last closed month itself counts as closed. The months are compared as texts, so both
    // must be written in the same form.
    if (state.TT <= LastClosedMonthText(db)) {
        return said("单据(%1)所在会计月已结账！", QStringLiteral("已结账月份的单据不能再%1。").arg(action));
    }
    return QString();
}

// Checks nothing itself; the callers run DeleteRefusal first, within the same work.
void DeleteRows(int kind, const QString& number, CDaoDatabase* db)
{
    const Condition slip = SlipCondition(kind, number);
    db->Execute(QStringLiteral("Delete From YsMoney ") + slip.BoundWhere(), dbFailOnError, slip.Params());
}

// With an empty refusal the caller's message stays untouched, as when a SlipWriteCheck said no and
// there is no text to pass on. The result is false in every case.
bool Refuse(const QString& refusal, UserMessage* why)
{
    if (!refusal.isEmpty() && why) {
        *why = {refusal, fw::MB_ICONERROR};
    }
    return false;
}

} // namespace

// Any kind up to 3, -1 included, gives the whole shared class; 8 gives the rows with Fs "8" alone.
// Fs is compared as text.
Condition SlipKindFilter(int kind)
{
    const QString fs = QStringLiteral("Fs");
    return kind > 3 ? Condition::Equals(fs, QString::number(kind)) : Condition::Between(fs, QVariant(), QStringLiteral("3"));
}

namespace {

// Compares with '0' and '9' directly because QChar::isDigit would also accept the digits of other
// scripts.
bool IsFiveDigits(const QString& number)
{
    if (number.size() != 5) {
        return false;
    }
    for (QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// The highest number of the kind's class. Numbers of the store's shape
// (five digits) sort as their values do, so while the lowest and the
// highest number of each kind have that shape the highest comes from two
// probes of the (Fs,DH) index per kind; a class holding numbers of another
// shape (an older or imported file) is read whole.
int HighestSlipNumber(int kind, CDaoDatabase* db)
{
    const QList<int> kinds = kind > 3 ? QList<int>{kind} : QList<int>{0, 1, 2, 3};
    int highest = 0;
    for (int k : kinds) {
        const QString from = QStringLiteral(" From YsMoney Where Fs=?");
        const JetParams fs = {QString::number(k)};
        const QString top = SelectText(db, QStringLiteral("Select Max(DH)") + from, fs);
        // A kind without slips has no highest number and adds nothing.
        if (top.isEmpty()) {
            continue;
        }
        // Text order misleads when lengths differ: of "00010" and "9" the text maximum is "9",
        // though 10 is the higher value. Such a class is read by value instead, and since that
        // query covers all its kinds, its result is returned at once.
        if (!IsFiveDigits(top) || !IsFiveDigits(SelectText(db, QStringLiteral("Select Min(DH)") + from, fs))) {
            const Condition ofClass = SlipKindFilter(kind);
            return SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(val(DH)),0) From YsMoney ")
                                      + ofClass.BoundWhere(), ofClass.Params());
        }
        highest = qMax(highest, top.toInt());
    }
    return highest;
}

} // namespace

// Only proposes a number and does not reserve it: two callers may get the same one, and the check
// in WriteSlipRows then refuses the later save. An empty result means the series is used up.
QString NextSlipNumber(int kind, CDaoDatabase* db, UserMessage* why)
{
    const int highest = HighestSlipNumber(kind, db);
    if (highest >= kHighestNumber) {
        // Wrapping to "00000" would only collide with the first slips.
        Refuse(QStringLiteral("单号已到99999，不能再编新单号！"), why);
        return QString();
    }
    // A highest number of 41 gives "00042", and a class without slips starts at "00001".
    return QString::number(highest + 1).rightJustified(5, QLatin1Char('0'));
}

// The lines come in RN order, which is the order they had when the slip was saved.
int LoadSlipLines(int kind, const QString& number, QList<PaymentSlipRow>& lines, CDaoDatabase* db)
{
    lines.clear();
    return LoadPaymentSlipRows(SlipCondition(kind, number), SortOrder::By(QStringLiteral("RN")), lines, db);
}

// The unit is compared with the whole of KNO4, so it must include its group digit, unlike the unit
// given to LoadMonthSlipList.
int LoadSlipLinesOfUnit(const QString& number, const QString& unit, QList<PaymentSlipRow>& lines, CDaoDatabase* db)
{
    lines.clear();
    return LoadPaymentSlipRows(SlipCondition(0, number) && Condition::Equals(QStringLiteral("KNO4"), unit),
                               SortOrder::By(QStringLiteral("RN")), lines, db);
}

// Lists each unit once, in the order of its first line. The list is not cleared, so units already
// in it are counted in the result.
int LoadSlipUnits(const QString& number, QStringList& units, CDaoDatabase* db)
{
    QList<PaymentSlipRow> lines;
    LoadSlipLines(0, number, lines, db);
    for (const PaymentSlipRow& line : lines) {
        if (!units.contains(line.KNO4)) {
            units.append(line.KNO4);
        }
    }
    return int(units.size());
}

// The record becomes the slip's first line with My replaced by the sum over all lines. When the
// slip does not exist, the result is 0 and both the record and the account class keep their
// values.
int LoadSlipSummary(PaymentSlipRow& record, const QString& number, int* accountClass, const RoleTablePolicy& edition,
                    CDaoDatabase* db)
{
    QList<PaymentSlipRow> lines;
    const int count = LoadSlipLines(0, number, lines, db);
    if (count == 0) {
        return 0;
    }
    double total = 0.0;
    for (const PaymentSlipRow& line : lines) {
        total += line.My;
    }
    record = lines.first();
    record.My = total;
    if (accountClass) {
        *accountClass = ClassifySlipAccounts(lines, edition, db);
    }
    return count;
}

// Gives 0 when no line's subject has a transfer or quota role, 1 when every line's has, 2 when the
// lines differ and -1 for no lines. Lines sorted as 1, 1, 0 end with 2 at the third.
int ClassifySlipAccounts(const QList<PaymentSlipRow>& lines, const RoleTablePolicy& edition, CDaoDatabase* db)
{
    if (lines.isEmpty()) {
        return -1;
    }
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, edition, db);
    int result = -1;
    for (const PaymentSlipRow& line : lines) {
        KeySubjectRole role;
        // A subject without a role counts as 0, the same as one with another role.
        const int sort = FindRoleBySubject(line.KNO, roles, role) && role.IsTransferOrQuotaRole() ? 1 : 0;
        if (result == -1) {
            result = sort;
        } else if (result != sort) {
            return 2;
        }
    }
    return result;
}

// Groups by the number alone, so the condition must keep to one class; otherwise slips of two
// classes with the same number would merge into one header. Headers are appended to the list, and
// the result counts those already in it.
int LoadSlipList(PaymentSlipRow& record, const Condition& where, QList<PaymentSlipRow>& headers, CDaoDatabase* db)
{
    // Walked row by row into the list: a month of thousands of slips is
    // neither held in a snapshot nor copied through a record set's fields.
    // Each value under its column's name; the order names the table's own DH.
    CDaoRowReader set(db, QStringLiteral("Select max(PR) As PR,max(Fs) As Fs,Rtrim(DH) As DH,Max(T) As T,Max(TT) As TT,"
                                         "Max(iif(RN=0,Mry,'')) As Mry,max(OPNO0) As OPNO0,max(OPNO1) As OPNO1,"
                                         "max(KTT) As KTT,max(Cer) As Cer,max(KNO1) As KNO1,max(KNO4) As KNO4,"
                                         "Max(MNO0) As MNO0,Max(MNO1) As MNO1 From YsMoney %1 "
                                         "Group By DH Order By YsMoney.DH")
                              .arg(where.BoundWhere()),
                      where.Params());
    // The order must match that of the member pointers in the loop below. The static_assert there
    // compares only the lengths, so two swapped names would compile and fill the wrong fields.
    static const char* const textColumns[] = {"DH",   "T",   "TT",   "Mry",  "OPNO0", "OPNO1",
                                              "KTT",  "Cer", "KNO1", "KNO4", "MNO0",  "MNO1"};
    int places[std::size(textColumns)];
    for (size_t i = 0; i < std::size(textColumns); ++i) {
        places[i] = ColumnOf(set, textColumns[i]);
    }
    const int pr = ColumnOf(set, "PR");
    const int fs = ColumnOf(set, "Fs");
    const qsizetype first = headers.size();
    while (set.MoveNext()) {
        // Starts as a copy of the record, so fields the query does not deliver, such as My, keep
        // the values the caller had in it.
        PaymentSlipRow& header = headers.emplace_back(record);
        header.PR = int(set.GetInt(pr));
        header.Fs = LX_Dbset::FetchedText(set, fs).trimmed().toInt();
        QString* texts[] = {&header.DH,    &header.T,     &header.TT,  &header.Mry, &header.OPNO0, &header.OPNO1,
                            &header.KTT,   &header.Cer,   &header.KNO1, &header.KNO4, &header.MNO0, &header.MNO1};
        static_assert(std::size(texts) == std::size(textColumns));
        for (size_t i = 0; i < std::size(texts); ++i) {
            *texts[i] = LX_Dbset::FetchedText(set, places[i]);
        }
    }
    // The record is left holding the last header, as callers filling it row
    // by row expect.
    if (headers.size() > first) {
        record = headers.last();
    }
    return int(headers.size());
}

// An empty month takes in the slips of every month.
int LoadClassSlipList(PaymentSlipRow& record, int kind, const QString& month, QList<PaymentSlipRow>& headers,
                      CDaoDatabase* db)
{
    Condition where = SlipKindFilter(kind);
    if (!month.isEmpty()) {
        where = where && Condition::Equals(QStringLiteral("TT"), month);
    }
    return LoadSlipList(record, where, headers, db);
}

// The kind is a text here: empty means all of 0 to 3, while "2" takes kind 2 alone, which
// SlipKindFilter would not do. The unit comes without its group digit, which is added before the
// comparison.
int LoadMonthSlipList(PaymentSlipRow& record, const QString& month, const QString& kind, bool unprintedOnly,
                      const QString& unit, QList<PaymentSlipRow>& headers, CDaoDatabase* db)
{
    Condition where = Condition::Equals(QStringLiteral("TT"), month);
    if (unprintedOnly) {
        where = where && Condition::Equals(QStringLiteral("PR"), 0);
    }
    if (kind.isEmpty()) {
        where = where && Condition::Between(QStringLiteral("Fs"), QVariant(), QStringLiteral("3"));
    } else {
        where = where && Condition::Equals(QStringLiteral("Fs"), kind);
    }
    if (!unit.isEmpty()) {
        where = where && Condition::Equals(QStringLiteral("KNO4"), QLatin1Char('9') + unit);
    }
    return LoadSlipList(record, where, headers, db);
}

bool LoadSlipHeader(PaymentSlipRow& record, int kind, const QString& number, CDaoDatabase* db)
{
    QList<PaymentSlipRow> headers;
    // Works on a copy, so the record changes only when the slip is found. One class and one number
    // give at most one group, hence the first header is the slip's.
    PaymentSlipRow header = record;
    if (LoadSlipList(header, SlipCondition(kind, number), headers, db) == 0) {
        return false;
    }
    record = headers.first();
    return true;
}

// Each empty text leaves its condition out. A negative kind means all of 0 to 3, and any other
// kind is taken alone. The unit is matched by the beginning of its code, the accounts and the
// department by their whole code, and the bank through the accounts that YsBank lists under its
// name.
int LoadSlipLinesForPeriod(int kind, const QString& payeeBank, const QString& unitPrefix, const QString& payer,
                           const QString& payee, const QString& department, const QString& first,
                           const QString& last, QList<PaymentSlipRow>& lines, CDaoDatabase* db)
{
    Condition where = Condition::Between(QStringLiteral("T"), first, last) &&
                      (kind < 0 ? Condition::Between(QStringLiteral("Fs"), QVariant(), QStringLiteral("3"))
                                : Condition::Equals(QStringLiteral("Fs"), QString::number(kind)));
    if (!unitPrefix.isEmpty()) {
        where = where && Condition::BeginsWith(QStringLiteral("KNO4"), unitPrefix);
    }
    if (!payer.isEmpty()) {
        where = where && Condition::Equals(QStringLiteral("MNO0"), payer);
    }
    if (!payee.isEmpty()) {
        where = where && Condition::Equals(QStringLiteral("MNO1"), payee);
    }
    if (!department.isEmpty()) {
        where = where && Condition::Equals(QStringLiteral("KNO1"), department);
    }
    if (!payeeBank.isEmpty()) {
        where = where && Condition::InQuery(QStringLiteral("MNO1"), QStringLiteral("Select KNO From YsBank"),
                                            Condition::Equals(QStringLiteral("BkNa"), payeeBank));
    }
    // Ordering by date, number and line keeps the lines of a slip together, so a reader can tell
    // slips apart by a change of number.
    return LoadPaymentSlipRows(where, SortOrder::ByColumns({QStringLiteral("T"), QStringLiteral("DH"), QStringLiteral("RN")}), lines, db);
}

bool InsertSlip(const PaymentSlipRow& header, const QList<PaymentSlipRow>& lines, const QString& operatorNo,
                CDaoDatabase* db, UserMessage* why, const SlipWriteCheck& check)
{
    if (!AnyAmount(lines)) {
        return RefuseEmptySlip(header, why);
    }
    QString refusal;
    if (RunStoreWork(db, [&] {
            // Emptied inside the work, so that a repeated run would not carry over the refusal of
            // an earlier one.
            refusal.clear();
            // The check is optional and runs before anything is written. When it fails, the
            // refusal stays empty and no message is set here, so the check has to give its own
            // reason.
            if (check && !check()) {
                return false;
            }
            return WriteSlipRows(header, lines, operatorNo, db, refusal);
        })) {
        return true;
    }
    return Refuse(refusal, why);
}

bool ReplaceSlip(const PaymentSlipRow& header, const PaymentSlipRow& oldHeader, const QList<PaymentSlipRow>& lines,
                 const QString& operatorNo, CDaoDatabase* db, UserMessage* why, const SlipWriteCheck& check)
{
    // A slip leaves the store only through DeleteSlip.
    if (!AnyAmount(lines)) {
        return RefuseEmptySlip(header, why);
    }
    // Kinds 1 and 3 are the same class, 3 and 8 are not. Moving a slip within the class keeps its
    // number valid.
    const bool sameClass = (header.Fs <= 3 && oldHeader.Fs <= 3) || header.Fs == oldHeader.Fs;
    QString refusal;
    if (RunStoreWork(db, [&] {
            refusal.clear();
            if (check && !check()) {
                return false;
            }
            // Asked only when the slip moves to another number or class; with both unchanged the
            // count would find the old slip itself.
            if ((!sameClass || header.DH != oldHeader.DH)
                && SelectLong(db,
                              QStringLiteral("Select Count(*) From YsMoney ") + SlipCondition(header.Fs, header.DH).BoundWhere(),
                              SlipCondition(header.Fs, header.DH).Params())
                       > 0) {
                refusal = NumberTaken();
                return false;
            }
            // The conditions for deletion are tested on the slip as stored, under its old kind and
            // number, not on the new header.
            refusal = DeleteRefusal(oldHeader.Fs, oldHeader.DH, operatorNo, db, QStringLiteral("修改"));
            if (!refusal.isEmpty()) {
                return false;
            }
            // The old rows must go before the new ones are written: with an unchanged number the
            // count in WriteSlipRows would otherwise include them and refuse. If the writing then
            // fails, the deletion is undone with it.
            DeleteRows(oldHeader.Fs, oldHeader.DH, db);
            return WriteSlipRows(header, lines, operatorNo, db, refusal);
        })) {
        return true;
    }
    return Refuse(refusal, why);
}

bool DeleteSlip(int kind, const QString& number, const QString& operatorNo, CDaoDatabase* db, UserMessage* why)
{
    QString refusal;
    if (RunStoreWork(db, [&] {
            // Tested in the same work as the deletion, so the state that was checked is the state
            // that is deleted.
            refusal = DeleteRefusal(kind, number, operatorNo, db, QStringLiteral("删除"));
            if (!refusal.isEmpty()) {
                return false;
            }
            DeleteRows(kind, number, db);
            return true;
        })) {
        return true;
    }
    return Refuse(refusal, why);
}

// Asks without deleting, for a caller that wants to know beforehand. The slip may change after the
// answer, so DeleteSlip tests again.
bool MayDeleteSlip(int kind, const QString& number, const QString& operatorNo, CDaoDatabase* db, UserMessage* why)
{
    const QString refusal = DeleteRefusal(kind, number, operatorNo, db, QStringLiteral("删除"));
    return refusal.isEmpty() || Refuse(refusal, why);
}

// Sets KTT and Cer together, and they must stay together: DeleteRefusal looks at Cer,
// CancelSlipReview at KTT. The bound values are matched by position, so those of the Set part come
// before those of the condition.
void SetSlipVoucher(int kind, const QString& number, const QString& month, const QString& voucher, CDaoDatabase* db)
{
    const Condition slip = SlipCondition(kind, number);
    db->Execute(QStringLiteral("Update YsMoney Set KTT=?,Cer=? ") + slip.BoundWhere(), dbFailOnError,
                JetParams{month, voucher} + slip.Params());
}

void SetSlipVouchers(int kind, const QStringList& numbers, const QString& month, const QString& voucher,
                     CDaoDatabase* db)
{
    // Goes through the numbers in batches of 200: 450 numbers take statements for 200, 200 and 50.
    // No transaction is opened here, so a caller that needs all or nothing has to provide one.
    for (qsizetype first = 0; first < numbers.size(); first += 200) {
        const Condition slips = SlipsOfNumbers(kind, numbers, first);
        db->Execute(QStringLiteral("Update YsMoney Set KTT=?,Cer=? ") + slips.BoundWhere(), dbFailOnError,
                    JetParams{month, voucher} + slips.Params());
    }
}

// A number without rows gets no entry in the result. The numbers should be distinct, since one
// repeated in a later batch would have its lines appended twice.
QHash<QString, QList<PaymentSlipRow>> LoadSlipsLines(int kind, const QStringList& numbers, CDaoDatabase* db)
{
    QHash<QString, QList<PaymentSlipRow>> slips;
    for (qsizetype first = 0; first < numbers.size(); first += 200) {
        QList<PaymentSlipRow> rows;
        // Sorted by number and then RN, so the lines appended under each number keep their order.
        LoadPaymentSlipRows(SlipsOfNumbers(kind, numbers, first), SortOrder::ByColumns({QStringLiteral("DH"), QStringLiteral("RN")}), rows, db);
        for (const PaymentSlipRow& row : rows) {
            slips[row.DH].append(row);
        }
    }
    return slips;
}

int ReviewSlip(int kind, const QString& number, const QString& operatorNo, CDaoDatabase* db)
{
    // The check runs inside the write's transaction, so a review another
    // program stored meanwhile is kept.
    bool reviewed = false;
    RunStoreWork(db, [&] {
        PaymentSlipRow header;
        reviewed = false;
        if (!LoadSlipHeader(header, kind, number, db)) {
            return false;
        }
        // An existing review is kept, whoever made it, and the function then returns 0.
        if (!header.OPNO1.isEmpty()) {
            reviewed = true;
            return false;
        }
        const Condition slip = SlipCondition(kind, number);
        db->Execute(QStringLiteral("Update YsMoney Set Opno1=? ") + slip.BoundWhere(), dbFailOnError,
                    JetParams{operatorNo} + slip.Params());
        return true;
    });
    return reviewed ? 0 : 1;
}

int CancelSlipReview(int kind, const QString& number, const QString& operatorNo, CDaoDatabase* db)
{
    // As for the review: a voucher, closed month or review another program
    // stored meanwhile refuses the cancel.
    bool refused = false;
    RunStoreWork(db, [&] {
        PaymentSlipRow header;
        refused = false;
        if (!LoadSlipHeader(header, kind, number, db)) {
            return false;
        }
        // Only the reviewer can take the review back, and only while the slip has no voucher month
        // and its own month is still open. A slip that was not reviewed has an empty OPNO1 and is
        // refused by the first test for any real operator.
        if (header.OPNO1 != operatorNo || !header.KTT.isEmpty() || header.TT <= LastClosedMonthText(db)) {
            refused = true;
            return false;
        }
        const Condition slip = SlipCondition(kind, number);
        db->Execute(QStringLiteral("Update YsMoney Set Opno1='' ") + slip.BoundWhere(), dbFailOnError, slip.Params());
        return true;
    });
    return refused ? 0 : 1;
}

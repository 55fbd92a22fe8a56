/*
 * Works out how much money a unit may still be granted or draw, and checks payment slips against
 * it. The figures are sums over the slips (YsMoney), the indicators (YsZb) and the journal (PM),
 * and each compute function fills an array whose later entries derive from earlier ones. The
 * status message and the overrun check pick the compute function by the account's role and the
 * edition's policy, so the two choices must stay in step. Storing a slip runs the overrun check
 * inside the store's transaction and repeats it after each question to the operator.
 */
#include "treasury/SlipQuota.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "fiscal/KeySubjectRole.h"
#include "platform/fw/ModalSeam.h"
#include "treasury/PaymentSlipStore.h"

#include <QStringList>

#include <cmath>

namespace {

// A sum over no rows is Null in the database, so the count decides and gives 0 instead. The blank
// at the end lets the where clause be appended directly.
const char kSlipSum[] = "Select iif(Count(*)>0,sum(my),0) From YsMoney ";
const char kIndicatorSum[] = "Select iif(Count(*)>0,sum(my),0) From YsZb ";
const char kJournalSum[] = "Select iif(Count(*)>0,sum(f*my),0) From PM ";
// The sign is turned, so an account whose signed sum f*my is negative gives a positive figure.
const char kJournalCredit[] = "Select iif(Count(*)>0,-sum(f*my),0) From PM ";

// Conditions are run bound: bound values let the engine use the (Fs,DH)
// index and the journal's item indexes.
Condition Eq(const char* column, const QString& value)
{
    return Condition::Equals(QLatin1String(column), value);
}

// The slips of a kind.
Condition Kind(int kind)
{
    return Condition::Equals(QStringLiteral("Fs"), QString::number(kind));
}

// The direct-payment kinds.
Condition DirectPayments()
{
    return Condition::Between(QStringLiteral("Fs"), QVariant(), QStringLiteral("3"));
}

// Leaves the edited slip's stored rows out of a YsMoney sum.
Condition LeaveOut(int kind, const QString& number)
{
    // A slip without a number has no stored rows to leave out, so no condition is made.
    if (number.isEmpty()) {
        return {};
    }
    // Without this an edited slip would count twice, once as stored and once as entered. With 500
    // granted and the slip stored at 100, a change to 120 must be checked against 500, not 400.
    return !(SlipKindFilter(kind) && Condition::Equals(QStringLiteral("DH"), number));
}

// Journal rows of posted vouchers.
Condition Posted()
{
    return Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0"));
}

// Journal rows of a voucher that no slip made.
Condition SpentElsewhere()
{
    // Vouchers made from slips are already in the slip sums; taking them from the journal as well
    // would subtract the same payment twice. Voucher numbers repeat over time, so a voucher is
    // matched by its period text and number joined.
    return Condition::NotEquals(QStringLiteral("Cer"), QString()) &&
           !Condition::InQuery(QStringLiteral("Rtrim(TT)+Rtrim(Cer)"), QStringLiteral("Select Rtrim(KTT)+Rtrim(Cer) From YsMoney"),
                               Condition());
}

// The journal condition on an account: most journal rows lie on the few
// accounts that slips use, so the account is compared through Rtrim, which
// leaves the engine the more selective item and unit indexes.
Condition PmAccount(const QString& subject)
{
    return Condition::Equals(QStringLiteral("Rtrim(KNO)"), subject);
}

// The journal rows of a month the pooling wizard pooled. The months are read
// on the caller's connection, so inside a store's transaction they are those
// the write sees.
Condition InPooledMonth(CDaoDatabase* db)
{
    QList<ParamRec> months;
    ParamRec(db).LoadList(ParamCode::PooledMonths, months);
    QList<Condition> any;
    for (const ParamRec& month : months) {
        // The period is text in the journal and a number in the parameter row, so Val makes the
        // two comparable.
        any << Condition::Equals(QStringLiteral("Val(TT)"), month.CsN);
    }
    return Condition::AnyOf(any);
}

double Sum(const char* head, const Condition& where, CDaoDatabase* db)
{
    // The text carries only placeholders; the values travel separately, and both must come from
    // the same condition to match in order.
    return SelectDouble(db, QLatin1String(head) + where.BoundWhere(), where.Params());
}

double SlipSum(const Condition& condition, const Condition& leaveOut, CDaoDatabase* db)
{
    return Sum(kSlipSum, condition && leaveOut, db);
}

// The subject of a built-in role in the edition's table, "" when it is not bound.
QString RoleSubject(int role, const RoleTablePolicy& edition, CDaoDatabase* db, KeySubjectRole* entry = nullptr)
{
    KeySubjectRole found;
    // When the role is not bound, entry is left as the caller made it, so callers test the
    // returned code before using it.
    if (!found.LoadByRole(role, QString(), edition, db)) {
        return QString();
    }
    if (entry) {
        *entry = found;
    }
    return found.m_subject.Code();
}

bool IsCheckedRole(int role, bool againstBalance)
{
    // Checked against the balance, only role 2 and the user-made roles have a limit; otherwise
    // roles 3, 6 and 7 have one as well.
    return againstBalance ? role == 2 || role >= KeySubjectRole::kUserRole
               : role == 2 || role == 3 || role == 6 || role == 7 || role >= KeySubjectRole::kUserRole;
}

// Label i describes figure i of the matching compute function, and the numbers in the texts count
// from 1: "(1-2-3-4)" is f[0] - f[1] - f[2] - f[3]. A change in the order of figures must be made
// here too.
const char* const kSubjectLabels[] = {"⒈已下单位指标数",      "⒉已下达单位额度",   "⒊财政直接支付数",
                                      "⒋其他转账支出数",      "⒌未下额度(1-2-3-4)", "⒍单位已支取额度",
                                      "⒎未支取额度(2-6)"};
const char* const kUnitLabels[] = {"⒈已经下达单位的额度数", "⒉单位已经支取的额度数", "⒊单位未支取额度数(1-2)",
                                   "⒋当前本单位账户余额数", "⒌未作凭证的直接支付数", "⒍未作凭证的已下额度数",
                                   "⒎剩余可下达额度(4-5-6)"};
// Figures reads one label per figure, so a list may not be shorter than the array shown with it.
const char* const kBalanceLabels[] = {"⒈上年该单位预算外结余", "⒉已提统筹的预算外收入", "⒊未提统筹的预算外收入",
                                      "⒋未提部份应提统筹收入", "⒌单位可用额度(1+2+3-4)", "⒍已下达单位预算外额度",
                                      "⒎预算外财政直接支付数", "⒏预算外其他转账支出数", "⒐未下达额度(5 - 6 - 7 - 8)",
                                      "⒑单位已支取预算外额度", "⒒单位未支取额度  (6-10)"};

UserMessage Figures(const char* heading, const char* const* labels, const double* figures, int count)
{
    QString text = QString::fromUtf8(heading);
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("　　%1：%2\n").arg(QString::fromUtf8(labels[i]), FormatNumber(figures[i], 0, 2, 2));
    }
    return {text, fw::MB_ICONINFORMATION};
}

// The lines of one unit and account (and budget subject where the limit
// depends on it), summed: a split amount is checked whole.
struct QuotaGroup {
    int role = 0;
    QString subject;
    QString budgetSubject;
    QString unit;
    double amount = 0.0;
};

QList<QuotaGroup> GroupLines(const QList<PaymentSlipRow>& lines, const SlipQuotaPolicy& quota, CDaoDatabase* db)
{
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, quota.roles, db);
    QList<QuotaGroup> groups;
    for (const PaymentSlipRow& line : lines) {
        KeySubjectRole role;
        // Lines on accounts without a checked role, or with a unit code of two characters or
        // fewer, have no limit and join no group.
        if (!FindRoleBySubject(line.KNO, roles, role) || !IsCheckedRole(role.m_role, quota.againstBalance) ||
            line.KNO4.size() <= 2) {
            continue;
        }
        // The same test chooses ComputeSubjectQuota in FindSlipQuotaOverruns. Only there does the
        // limit depend on the budget subject; elsewhere it stays empty, so lines with different
        // budget subjects fall into one group.
        const bool bySubject = !quota.againstBalance && (role.m_role == 2 || role.m_role == 3);
        const QString budgetSubject = bySubject ? line.KNO0 : QString();
        // Looked up anew for each line, because appending to the list may move its entries and
        // leave an older pointer dangling.
        QuotaGroup* group = nullptr;
        for (QuotaGroup& g : groups) {
            if (g.subject == line.KNO && g.unit == line.KNO4 && g.budgetSubject == budgetSubject) {
                group = &g;
                break;
            }
        }
        if (!group) {
            groups.append(QuotaGroup{role.m_role, line.KNO, budgetSubject, line.KNO4, 0.0});
            group = &groups.last();
        }
        // Two lines of 60 against a limit of 100 would each pass alone; together they make 120 and
        // are caught.
        group->amount += line.My;
    }
    return groups;
}

bool AskOverLimit(const QString& list, const UserQuestion& ask)
{
    // Nothing over the limit needs no question. With overruns and no way to ask, the answer is no.
    if (list.isEmpty()) {
        return true;
    }
    return ask && ask({QStringLiteral("下列（单位 - 科目）金额超标：\n\n%1\n继续吗？").arg(list),
                       fw::MB_ICONINFORMATION | fw::MB_YESNOCANCEL});
}

bool IsOver(double amount, double limit)
{
    // The margin absorbs the rounding of binary sums: 100.00 against 99.9999999 passes, 100.01
    // against 100.00 is over.
    return amount - 0.001 > limit;
}

} // namespace

void ComputeSubjectQuota(const SlipQuotaPolicy& quota, int kind, const QString& number, const QString& subject,
                         const QString& budgetSubject, const QString& unit, QuotaFigures& f, CDaoDatabase* db)
{
    f.fill(0.0);
    // Applies only to the slip sums below; the journal and indicator sums do not take it.
    const Condition x = LeaveOut(kind, number);
    KeySubjectRole balance;
    // Depends on how the subject of role 4 is set up: when its fourth dimension is group 9,
    // unposted indicator rows count too, unless their LB is 11.
    const bool byUnit = !RoleSubject(4, quota.roles, db, &balance).isEmpty() && balance.m_subject.DimGroup(4) == QLatin1String("9");
    const Condition notSuperior = Eq("Jc", QStringLiteral("1")) && Condition::NotEquals(QStringLiteral("LB"), QStringLiteral("11"));
    const Condition given = byUnit ? Posted() || notSuperior : Posted();
    // The year file may lack this table, and a query on it would fail; the indicator figure then
    // stays 0.
    if (TableExists(db, QStringLiteral("YsZb"))) {
        f[0] = Sum(kIndicatorSum, Eq("KNO0", budgetSubject) && Eq("KNO4", unit) && given, db);
    }
    const Condition codes = Eq("KNO", subject) && Eq("KNO0", budgetSubject) && Eq("KNO4", unit);
    f[1] = SlipSum(Kind(8) && codes, x, db);
    f[2] = SlipSum(DirectPayments() && codes, x, db);
    // Only vouchers that no slip made, because the payments made by slip are already in f[2].
    f[3] = Sum(kJournalSum,
               Posted() && PmAccount(subject) && Eq("KNO0", budgetSubject) && Eq("KNO4", unit) && SpentElsewhere(), db);
    // Indicators 1000, granted 400, paid directly 200 and spent elsewhere 50 leave 350 to grant.
    // If the unit has drawn 150 of its 400, f[6] is 250.
    f[4] = f[0] - f[1] - f[2] - f[3];
    f[5] = SlipSum(Kind(9) && codes, x, db);
    f[6] = f[1] - f[5];
}

void ComputeUnitQuota(const SlipQuotaPolicy& quota, int kind, const QString& number, const QString& subject,
                      const QString& unit, QuotaFigures& f, CDaoDatabase* db)
{
    f.fill(0.0);
    const Condition x = LeaveOut(kind, number);
    const Condition codes = Eq("KNO", subject) && Eq("KNO4", unit);
    const Condition noVoucher = Condition::Equals(QStringLiteral("Cer"), QString());
    const Condition voucher = Condition::NotEquals(QStringLiteral("Cer"), QString());
    f[0] = SlipSum(Kind(8) && codes, x, db);
    f[1] = SlipSum(Kind(9) && codes, x, db);
    f[2] = f[0] - f[1];
    // The account's balance for the unit in the posted journal. Slips without a voucher are not in
    // it yet, which is why f[4] and f[5] are taken off below.
    f[3] = Sum(kJournalCredit, Posted() && PmAccount(subject) && Eq("KNO4", unit), db);
    f[4] = SlipSum(DirectPayments() && noVoucher && codes, x, db);
    // With a subject bound to the unpaid-quota role, only grants without a voucher are still open.
    // Without one, the whole grant stays open until a draw on it has a voucher: 400 granted and
    // 150 drawn with voucher leave 250.
    if (!RoleSubject(quota.unpaidQuotaRole, quota.roles, db).isEmpty()) {
        f[5] = SlipSum(Kind(8) && noVoucher && codes, x, db);
    } else {
        f[5] = f[0] - SlipSum(Kind(9) && voucher && codes, x, db);
    }
    // A balance of 800 with 100 of direct payments and 300 of grants still open leaves 400 to
    // grant.
    f[6] = f[3] - f[4] - f[5];
}

void ComputeUnitBalanceQuota(const SlipQuotaPolicy& quota, int kind, const QString& number, const QString& subject,
                             const QString& unit, BalanceQuotaFigures& f, CDaoDatabase* db)
{
    f.fill(0.0);
    const QString income = RoleSubject(0, quota.roles, db);
    const QString balance = RoleSubject(4, quota.roles, db);
    // Without both roles or without the unit in PRG the figures stay 0, and the overrun check then
    // treats any amount above the margin as over.
    if (income.isEmpty() || balance.isEmpty()
        || SelectLong(db, QStringLiteral("Select Count(*) From PRG Where KNO=?"), {unit}) == 0) {
        return;
    }
    // The unit's Path text is read as a percentage; a text that gives 0 means nothing is held
    // back.
    const QString ratio = SelectText(db, QStringLiteral("Select Rtrim(Path) From PRG Where KNO=?"), {unit});
    const Condition a = Posted() && PmAccount(income) && Eq("KNO4", unit);
    const Condition pooled = InPooledMonth(db);
    f[0] = Sum(kJournalCredit, Posted() && PmAccount(balance) && Eq("KNO4", unit), db);
    // Income without a voucher number or in a pooled month counts as pooled. The next condition is
    // the exact opposite, so no row is added to both.
    f[1] = Sum(kJournalCredit, a && (Condition::Equals(QStringLiteral("Cer"), QString()) || pooled), db);
    f[2] = Sum(kJournalCredit, a && Condition::NotEquals(QStringLiteral("Cer"), QString()) && !pooled, db);
    // Only income not yet pooled still owes its share, rounded to cents: 20 percent of 1234.56 is
    // 246.912, so 246.91.
    f[3] = RoundTo(TextToDouble(ratio.trimmed()) * f[2] * 0.01, 2);
    f[4] = f[0] + f[1] + f[2] - f[3];
    QuotaFigures unitFigures;
    // Supplies the granted and drawn sums. The edited slip is already left out of them, as kind
    // and number are passed on.
    ComputeUnitQuota(quota, kind, number, subject, unit, unitFigures, db);
    const Condition x = LeaveOut(kind, number);
    f[5] = unitFigures[0];
    f[6] = SlipSum(DirectPayments() && Eq("KNO", subject) && Eq("KNO4", unit), x, db);
    f[7] = Sum(kJournalSum, Posted() && PmAccount(subject) && Eq("KNO4", unit) && SpentElsewhere(), db);
    // Continues from the usable amount in f[4]: 2000 usable, 800 granted, 300 paid directly and
    // 100 spent elsewhere leave 800.
    f[8] = f[4] - f[5] - f[6] - f[7];
    f[9] = unitFigures[1];
    f[10] = f[5] - f[9];
}

UserMessage SlipQuotaStatus(const SlipQuotaPolicy& quota, int kind, const QString& number, const QString& subject,
                            const QString& budgetSubject, const QString& unit, CDaoDatabase* db, UserMessage* why)
{
    // The figures' own role reads read the same chart: a failure is told once, here.
    KeySubjectRole role;
    // The role is loaded first because the later tests use it; a failed load reports through why.
    // An account without a limit gives an empty message, which is no error.
    if (!role.LoadBySubject(subject, quota.roles, db, why) || !IsCheckedRole(role.m_role, quota.againstBalance) ||
        unit.size() <= 2) {
        return {};
    }
    // The order of the cases matches FindSlipQuotaOverruns, so the figures shown are those the
    // check compares with.
    if (quota.againstBalance && role.m_role == 2) {
        BalanceQuotaFigures f;
        ComputeUnitBalanceQuota(quota, kind, number, subject, unit, f, db);
        return Figures("本单位本科目状况为：\n\n", kBalanceLabels, f.data(), int(f.size()));
    }
    QuotaFigures f;
    if (!quota.againstBalance && (role.m_role == 2 || role.m_role == 3)) {
        ComputeSubjectQuota(quota, kind, number, subject, budgetSubject, unit, f, db);
        return Figures("本单位本科目状况为：\n\n", kSubjectLabels, f.data(), int(f.size()));
    }
    ComputeUnitQuota(quota, kind, number, subject, unit, f, db);
    return Figures(quota.againstBalance ? "本单位本科目状况为：\n\n" : "本单位状况为：\n\n", kUnitLabels, f.data(),
                   int(f.size()));
}

QuotaOverruns FindSlipQuotaOverruns(const SlipQuotaPolicy& quota, int kind, const QString& number,
                                    const QList<PaymentSlipRow>& lines, CDaoDatabase* db)
{
    QuotaOverruns over;
    // The figures are computed once per group, not per line, so a slip with many lines on one unit
    // and account runs these queries once.
    for (const QuotaGroup& group : GroupLines(lines, quota, db)) {
        double limit = 0.0;
        QString code = group.subject;
        if (quota.againstBalance && group.role == 2) {
            BalanceQuotaFigures f;
            ComputeUnitBalanceQuota(quota, kind, number, group.subject, group.unit, f, db);
            // Kind 9 draws on money already granted, so its limit is what was granted less what
            // was drawn; other kinds are held to what can still be granted. The other two cases
            // split the same way.
            limit = kind == 9 ? f[10] : f[8];
        } else if (!quota.againstBalance && (group.role == 2 || group.role == 3)) {
            QuotaFigures f;
            ComputeSubjectQuota(quota, kind, number, group.subject, group.budgetSubject, group.unit, f, db);
            limit = kind == 9 ? f[6] : f[4];
            // Here the limit belongs to the budget subject, so the list names that instead of the
            // account, without its group digit.
            code = group.budgetSubject.mid(1);
        } else {
            QuotaFigures f;
            ComputeUnitQuota(quota, kind, number, group.subject, group.unit, f, db);
            limit = kind == 9 ? f[2] : f[6];
        }
        if (IsOver(group.amount, limit)) {
            // List and limits grow together, one entry each per overrun, which SameAs relies on.
            over.list += QStringLiteral("%1 - %2\n").arg(group.unit.mid(1), code);
            over.limits.append(limit);
        }
    }
    return over;
}

bool QuotaOverruns::SameAs(const QuotaOverruns& other) const
{
    if (list != other.list || limits.size() != other.limits.size()) {
        return false;
    }
    for (qsizetype i = 0; i < limits.size(); ++i) {
        // The list is compared as text, the limits with a margin so that rounding does not count
        // as a change. Amounts are not compared: within one store call the lines stay the same.
        if (std::abs(limits[i] - other.limits[i]) >= 0.001) {
            return false;
        }
    }
    return true;
}

bool CheckSlipQuota(const SlipQuotaPolicy& quota, int kind, const QString& number, const QList<PaymentSlipRow>& lines,
                    CDaoDatabase* db, const UserQuestion& ask)
{
    // Checks and asks without writing, so the figures can change before a later write;
    // StoreSlipWithinQuota repeats the check within the write.
    return AskOverLimit(FindSlipQuotaOverruns(quota, kind, number, lines, db).list, ask);
}

bool StoreSlipWithinQuota(const SlipQuotaPolicy& quota, int kind, const QString& number,
                          const QList<PaymentSlipRow>& lines, CDaoDatabase* db, const UserQuestion& ask,
                          const std::function<bool(const SlipWriteCheck&)>& store)
{
    // The figures are read inside the store's transaction, which holds the
    // file's write lock, so no other program's slip slips in between the
    // check and the write. The question waits outside it: the operator's Yes
    // covers the overruns he was shown, and the write goes on only while
    // they are still all there are.
    QuotaOverruns accepted;
    for (;;) {
        // Both start fresh each round, since the store may fail before it ever calls the check.
        QuotaOverruns found;
        bool refused = false;
        const bool stored = store([&] {
            found = FindSlipQuotaOverruns(quota, kind, number, lines, db);
            // In the first round nothing is accepted yet, so any overrun stops the write. Later
            // rounds let through only the overruns just confirmed.
            refused = !found.list.isEmpty() && !found.SameAs(accepted);
            return !refused;
        });
        // Not stored and not refused means the store failed for a reason of its own; asking about
        // limits would not help, so the failure goes back to the caller.
        if (stored || !refused) {
            return stored;
        }
        if (!AskOverLimit(found.list, ask)) {
            return false;
        }
        // The next round must find these overruns again. If the operator accepted a limit of 100
        // and another slip has since brought it to 80, the write is refused once more and he is
        // asked with the new state. The loop ends when the store succeeds or fails by itself, or
        // when he declines.
        accepted = found;
    }
}

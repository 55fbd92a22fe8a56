/*
 * Builds and stores a month's pooling voucher in two phases. MakeLines checks the month, the two
 * subjects and the review state, turns the month's income rows into debit and credit pairs kept in
 * m_rows, and sums them into one debit and one credit voucher line. OnVoucherSaved then stamps the
 * kept rows with the settled header and stores them together with the month's mark.
 * PooledMonthMessage guards both phases, as the month may be pooled by someone else in between.
 */
#include "treasury/PoolingVoucherWizard.h"

#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "fiscal/CCkKm.h"
#include "fiscal/KeySubjectRole.h"
#include "platform/fw/ModalSeam.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QHash>
#include <QSet>

#include <cmath>

PoolingVoucherWizard::PoolingVoucherWizard(CDaoDatabase* db, const QString& month, const VoucherMaker& maker,
                                           const Configuration& configuration, const ItemLedger& itemLedger,
                                           QWidget* parent)
    : VoucherDialog(db, month, QString(), maker, parent)
    , m_configuration(configuration)
    , m_itemLedger(itemLedger)
{
    SetExplanation(QStringLiteral("　　此处生成计提某月统筹收入的记账凭证：\r\n") + QStringLiteral("　　借：单位预算外收入\r\n")
                   + QStringLiteral("　　    贷：统筹收入\r\n")
                   + QStringLiteral("    这里计提的统筹收入＝单位预算外收入×统筹比\r\n")
                   + QStringLiteral("    统筹收入按单位和科目计提，仅提做了“统筹”标计的凭证，统筹比按单位设置。"));
}

PoolingVoucherWizard::~PoolingVoucherWizard() = default;

QString PoolingVoucherWizard::DefaultMonth(CDaoDatabase* db)
{
    QList<ParamRec> rows;
    ParamRec().LoadList(kPooledMonths, rows, db);
    // The last row loaded counts as the highest month, so this relies on the order LoadList gives.
    return rows.isEmpty() ? QStringLiteral("01") : ZeroString(rows.last().CsN, 2);
}

QString PoolingVoucherWizard::PooledMonthMessage(const QString& month, CDaoDatabase* db)
{
    ParamRec row;
    // The month is looked up as a number, so "03" and "3" find the same record.
    if (ParamRec().Load(kPooledMonths, month.toInt(), row, db) == 0) {
        return QString();
    }
    return QStringLiteral("本月计提统筹收入的凭证(%1_%2)已生成！").arg(row.CsNa.trimmed(), row.CsVal.trimmed());
}

bool PoolingVoucherWizard::ReadRatio(const QString& path, double& ratio)
{
    // A ratio converted by Str() keeps Jet's leading blank.
    const QString text = path.trimmed();
    bool digit = false;
    for (QChar c : text) {
        digit = digit || c.isDigit();
    }
    // The digit test stands beside IsNumber so that a text without any digit, such as a blank
    // Path, is refused whatever IsNumber makes of it. On refusal ratio keeps its old value.
    if (!digit || !IsNumber(text)) {
        return false;
    }
    ratio = TextToDouble(text);
    return true;
}

namespace {

// The units the rows name, read once for all rows: a month holds thousands
// of income rows over a few hundred units.
QHash<QString, CCkKm> LoadUnits(const DimLevels& levels, const PmRowArray& rows, CDaoDatabase* db)
{
    QStringList codes;
    QSet<QString> seen;
    for (const PmRow& row : rows) {
        const QString code = row.KNO4.trimmed();
        if (!seen.contains(code)) {
            seen.insert(code);
            codes << code;
        }
    }
    CCkKmArray items;
    UserMessage why;
    CCkKm::LoadByCodes(levels, codes, items, db, &why);
    // A loading problem is told here but does not stop the run; units that were not loaded turn up
    // in MakeLines's list of problems.
    ShowUserMessage(why);
    QHash<QString, CCkKm> units;
    for (const CCkKm& item : items) {
        // The first row of a code, as a lookup of the code would take it.
        if (!units.contains(item.KNO)) {
            units.insert(item.KNO, item);
        }
    }
    return units;
}

} // namespace

int PoolingVoucherWizard::MakeLines()
{
    CDaoDatabase* db = Database();
    const QString month = Header().TT;
    // Cleared before the checks, so that a refused run leaves no rows of an earlier one behind for
    // OnVoucherSaved to store.
    m_rows.clear();
    const QString pooled = PooledMonthMessage(month, db);
    if (!pooled.isEmpty()) {
        fw::AfxMessageBox(pooled, fw::MB_ICONERROR);
        return 0;
    }
    FirstMessageShown told;
    UserMessage why;
    const QString income = KeySubjectRole::AccountOfRole(0, m_configuration.Policies().roles, db, &why);
    told.Show(why);
    if (income.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("未定义单位预算外收入科目！"), fw::MB_ICONERROR);
        return 0;
    }
    const QString fund = KeySubjectRole::AccountOfRole(1, m_configuration.Policies().roles, db, &why);
    told.Show(why);
    if (fund.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("未定义统筹收入科目！"), fw::MB_ICONERROR);
        return 0;
    }
    if (CountUnreviewedOwnUnitRows(income, month, db) > 0) {
        fw::AfxMessageBox(QStringLiteral("本月或本月前还有未复核的本级单位预算外收入凭证！"), fw::MB_ICONERROR);
        return 0;
    }

    WaitPopup wait;
    wait.Show();
    PmRowArray loaded;
    LoadPoolingRows(month, income, loaded, db);
    const QString summary = QStringLiteral("提%1月统筹").arg(month);
    VoucherEntryArray& lines = EditLines();
    lines.clear();
    VoucherEntry debit;
    debit.summary = summary;
    debit.account = income;
    debit.direction = 1;
    debit.amount = 0;
    // The copy carries the summary over; the credit amount is set after the loop, once the debit
    // total is known.
    VoucherEntry credit = debit;
    credit.account = fund;
    credit.direction = -1;

    const QHash<QString, CCkKm> units = LoadUnits(m_itemLedger.Levels(), loaded, db);
    QString problems;
    for (PmRow& row : loaded) {
        if (std::fabs(row.MY) < 0.000001) {
            continue;
        }
        // These header values are provisional: OnVoucherSaved overwrites Cer, T and Opno once the
        // voucher is saved.
        row.T = Header().T;
        row.TT = Header().TT;
        row.Cer = Header().CER;
        row.Opno = Header().OPP;
        row.LY = Header().LY;
        row.bz = Header().bz;
        row.Mk = 0;
        // An income credit of 100.00 is pooled as a debit of 100.00.
        row.MY = -row.F * row.MY;
        // A stored row with F 1 has its sign turned by the line above: an income debit of 30.00
        // becomes -30.00 and lowers the pooled total.
        row.F = 1;
        const auto found = units.constFind(row.KNO4.trimmed());
        if (found == units.cend()) {
            // mid(1) leaves the group digit off the code shown to the user. The row is skipped, so
            // it adds nothing to the total or to m_rows.
            problems += QStringLiteral("%1单位不存在\n").arg(row.KNO4.trimmed().mid(1));
            continue;
        }
        const CCkKm& unit = found.value();
        double ratio = 0;
        if (!ReadRatio(unit.Path, ratio)) {
            problems += QStringLiteral("(%1)%2未定义统筹比\n").arg(row.KNO4.trimmed().mid(1), unit.NA.trimmed());
            continue;
        }
        row.Mry = QStringLiteral("提%1月统筹(%2％)").arg(month, unit.Path.trimmed());
        // Each row is rounded before it is added, so the voucher line equals the sum of its item
        // rows. With a ratio of 15, income of 1234.56 gives 185.184, stored as 185.18.
        row.MY = RoundTo(ratio * row.MY * 0.01, 2);
        debit.amount = RoundTo(debit.amount + row.MY, 2);
        m_rows.append(row);
        // The second row of the pair differs only in subject and direction, which keeps the item
        // rows balanced unit by unit.
        PmRow pooledRow = row;
        pooledRow.KNO = fund;
        pooledRow.F = -1;
        m_rows.append(pooledRow);
    }
    credit.amount = debit.amount;
    wait.Hide();
    // Any answer but Yes drops the rows made so far; Yes goes on with the remaining units and
    // leaves the problem ones out.
    if (!problems.isEmpty()
        && fw::AfxMessageBox(QStringLiteral("生成凭证过程中出现下列问题：\n%1\n继续吗？").arg(problems),
                             fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION)
            != fw::IDYES) {
        m_rows.clear();
        return 0;
    }
    if (m_rows.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("没有生成记账凭证：可能是本月没有本级单位预算外收入！"), fw::MB_ICONERROR);
        return 0;
    }
    // Appended last, so the exits after the clearing above leave the voucher without lines instead
    // of half made.
    lines << debit << credit;
    return 1;
}

void PoolingVoucherWizard::OnVoucherSaved()
{
    CDaoDatabase* db = Database();
    // Checked again inside the voucher's transaction: another user may have
    // pooled the month since the lines were made.
    const QString pooled = PooledMonthMessage(Header().TT, db);
    if (!pooled.isEmpty()) {
        RefuseSavedVoucher(pooled);
        return;
    }
    // The rows were made before the dialog settled the number.
    PmRowArray rows = m_rows;
    for (PmRow& row : rows) {
        row.Cer = Header().CER;
        row.T = Header().T;
        row.Opno = Header().OPP;
    }
    InsertPmRows(0, rows, db);
    const int number = Header().TT.toInt();
    ParamRec record;
    // Deleting before the insert keeps a single record per month number.
    record.Delete(kPooledMonths, number, db);
    record.Set(kPooledMonths, number, Header().TT, Header().CER);
    record.Insert(record, db);
}

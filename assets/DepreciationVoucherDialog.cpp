#include "assets/DepreciationVoucherDialog.h"

#include "assets/MonthlyDepreciation.h"
#include "platform/fw/ModalSeam.h"
#include "ui/WaitPopup.h"
#include "vouchers/VoucherStore.h"

#include <QMap>

#include <cmath>

namespace {

// The lines' amounts per account and direction, as the voucher keeps them.
QMap<QString, double> AmountsByAccount(const VoucherEntryArray& lines)
{
    QMap<QString, double> sums;
    for (const VoucherEntry& line : lines) {
        sums[line.account + QLatin1Char('|') + QString::number(line.direction)] += line.amount;
    }
    return sums;
}

} // namespace

DepreciationVoucherDialog::DepreciationVoucherDialog(CDaoDatabase* db, const QString& period, const VoucherMaker& maker)
    : VoucherDialog(db, period, QString(), maker, nullptr)
{
    SetExplanation(QStringLiteral("　　此处提供生成固定资产折旧凭证，折旧的计提根据固定资产") +
                   QStringLiteral("卡片，影响折旧数额的因素有固定资产的折旧方法、原值、残值、") +
                   QStringLiteral("使用年限(或总工作量)、折旧计提期(或当期折旧计提的工作量)等。") +
                   QStringLiteral("因此，在生成固定资产折旧凭证前应当确保固定资产卡片内容准确无误。"));
}

DepreciationVoucherDialog::~DepreciationVoucherDialog() = default;

int DepreciationVoucherDialog::MakeLines()
{
    const QString period = Header().TT;
    const QString summary = DepreciationSummary(period);
    // Nothing records which periods were charged but the vouchers themselves.
    const int earlier = CountMonthLinesWithSummary(period, summary, Database());
    m_earlierLines = earlier;
    if (earlier > 0 &&
        fw::AfxMessageBox(QStringLiteral("本期已有摘要为“%1”的凭证，真的要再生成一张折旧凭证吗？").arg(summary),
                          fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return 0;
    }
    // The books' year comes with the maker the opener handed in.
    const int year = Maker().year;
    QStringList shared;
    QString refused;
    {
        WaitPopup wait;
        wait.Show();
        refused = MakeDepreciationLines(Database(), period, year, EditLines(), &shared, &m_withoutCost, &m_uncharged);
    }
    if (!refused.isEmpty()) {
        fw::AfxMessageBox(refused, fw::MB_ICONWARNING);
        return 0;
    }
    if (!shared.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("下列固定资产卡片共用累计折旧科目，其折旧按该科目的全部余额封顶，"
                                         "计提额可能偏少，请核对：\n") +
                              shared.join(QLatin1Char('\n')),
                          fw::MB_ICONINFORMATION);
    }
    return 1;
}

void DepreciationVoucherDialog::OnVoucherSaved()
{
    // The charges are made again under the write lock, with everything
    // charged until now but this voucher: a run or a card saved by another
    // user since the lines were made would otherwise charge past what
    // remains, and a run of the month stored meanwhile was never asked about.
    const QString period = Header().TT;
    const int earlier = CountMonthLinesWithSummary(period, DepreciationSummary(period), Database()) -
                        int(Lines().size());
    VoucherEntryArray again;
    const QString refused =
        MakeDepreciationLines(Database(), period, Maker().year, again, nullptr, nullptr, nullptr, &Header());
    if (!refused.isEmpty()) {
        RefuseSavedVoucher(refused);
        return;
    }
    const QMap<QString, double> written = AmountsByAccount(Lines());
    const QMap<QString, double> due = AmountsByAccount(again);
    bool same = earlier == m_earlierLines && written.keys() == due.keys();
    for (auto it = written.cbegin(); same && it != written.cend(); ++it) {
        same = std::fabs(it.value() - due.value(it.key())) < 0.005;
    }
    if (!same) {
        RefuseSavedVoucher(QStringLiteral("生成凭证期间，固定资产卡片或已提折旧有了变化（可能另一用户刚计提了折旧），"
                                          "凭证未保存，请重新计提折旧。"));
    }
}

QString DepreciationVoucherDialog::NoLinesReason() const
{
    QString text;
    if (!m_withoutCost.isEmpty()) {
        text += QStringLiteral("\n下列固定资产卡片没有原值（截至本期，其资产科目没有已复核的余额），不能计提折旧：\n") +
                m_withoutCost.join(QLatin1Char('\n'));
    }
    if (!m_uncharged.isEmpty()) {
        text += QStringLiteral("\n下列固定资产卡片本期不计提折旧：\n") + m_uncharged.join(QLatin1Char('\n'));
    }
    return text;
}

QString DepreciationVoucherDialog::DoneNote() const
{
    // A card left out of the voucher is named, as when no card is charged.
    return NoLinesReason();
}

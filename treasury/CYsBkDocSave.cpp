// The save of the appropriation slip card: every check of the card's
// entries, then the store with the quota check in one transaction.
#include "treasury/CYsBkDoc.h"

#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "fiscal/CCkKm.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryEdition.h"
#include "shell/BusinessPeriods.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipQuota.h"
#include "ui/UserMessageBox.h"

bool CYsBkDoc::IsLeafItem(const QString& code, CDaoDatabase* db) const
{
    CCkKm item(m_itemLedger, code);
    UserMessage why;
    const bool found = item.Select(db, CCkKm::kExact, &why) == 1;
    ShowUserMessage(why);
    if (!found) {
        return false;
    }
    CCkKm below(m_itemLedger, code);
    const bool leaf = below.Select(db, CCkKm::kSubtree, &why) == 1;
    ShowUserMessage(why);
    return leaf;
}

bool CYsBkDoc::SaveCardSlip(const QString& yearText, int month, int day, QList<Refusal>& refusals)
{
    CDaoDatabase* db = m_pDatabase;
    // The checks work on a copy: whatever refuses, the card keeps the slip
    // as typed.
    PaymentSlipRow s = slip;
    // Every check runs, in its order, and the refusals are told together in
    // one box, so that the clerk mends the whole card in one round; the
    // focus goes to the first. A check that needs what an earlier one
    // refused is left out.
    refusals.clear();
    const auto refuse = [&refusals](const char* text, CardField field) {
        refusals.append({QString::fromUtf8(text), field});
    };
    const int year = TextToInt(yearText);
    if (yearText < QLatin1String("1900")) {
        refuse("年份不合适！", CardField::Year);
    }
    if (month < 1 || month > 12) {
        refuse("月份不合适！", CardField::Month);
    } else if (day < 1 || day > DaysInMonth(year, month)) {
        refuse("日期不合适！", CardField::Day);
    }
    if (refusals.isEmpty()) {
        const int period = PeriodOfDate(s.T, db);
        if (period < 1 || period > 12) {
            refuse("所录入时间不在本年度内！", CardField::Year);
        } else {
            ZeroPadNumber(period, s.TT, 2, true);
        }
    }
    ZeroPadText(s.DH, 5, true);
    if (s.My < 0.001) {
        refuse("未录入有效的金额！", CardField::Amount);
    }
    if (s.Mry.isEmpty()) {
        refuse("未指明款项用途！", CardField::Purpose);
    }
    KeySubjectRole role;
    UserMessage chart;
    const bool found = !s.KNO.isEmpty() && role.LoadBySubject(s.KNO, m_configuration.Policies().roles, db, &chart);
    ShowUserMessage(chart);
    const bool itemValid = found && role.m_role != 0 && role.m_role != 1 &&
                           role.m_subject.AccountKind().compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
    if (!itemValid) {
        refuse("未选择支出项目、或支出项目不正确！", CardField::Item);
    }
    for (QString* k : {&s.KNO0, &s.KNO1, &s.KNO2, &s.KNO3, &s.KNO4}) {
        if (k->size() <= 1) {
            k->clear();
        }
    }
    if (itemValid) {
        if (!role.m_subject.DimGroup(0).isEmpty() && s.KNO0.isEmpty()) {
            refuse("未录入预算科目！", CardField::BudgetCode);
        }
        if (!role.m_subject.DimGroup(2).isEmpty() && s.KNO2.isEmpty()) {
            refuse("未选择支出类别！", CardField::Category);
        }
        const int r = role.m_role;
        const bool groupOfAccount = m_configuration.Policies().slipForm.budgetGroupOfAccount;
        if (groupOfAccount && (r == 2 || r == 3 || r == 6 || r == 7) && !s.KNO0.isEmpty() &&
            s.KNO0.left(1) != QString::number((r - 2) % 4 + 3)) {
            refuse("预算科目与会计科目不匹配！", CardField::Item);
        }
    }
    if (s.KNO1.isEmpty() || !IsLeafItem(s.KNO1, db)) {
        refuse("未选择业务部门、业务部门不正确！", CardField::Department);
    }
    if (!s.KNO2.isEmpty() && !IsLeafItem(s.KNO2, db)) {
        refuse("支出类别不正确！", CardField::Category);
    }
    if (!s.KNO0.isEmpty() && !IsLeafItem(s.KNO0, db)) {
        refuse("预算科目不存在、或不是最低级！", CardField::BudgetCode);
    }
    if (s.KNO4.isEmpty() || !IsLeafItem(s.KNO4, db)) {
        refuse("预算单位为空、不存在、或不是最低级！", CardField::Unit);
    }
    BankAccountRow payer;
    if (!LoadBankAccount(s.MNO0, payer, db)) {
        refuse("未选择有效的付款账户！", CardField::Payer);
    }
    BankAccountRow payee;
    if (!LoadBankAccount(s.MNO1, payee, db)) {
        refuse("未选择有效的收款账户！", CardField::Payee);
    }
    if (!refusals.isEmpty()) {
        return false;
    }
    s.Fs = payee.Fs;
    s.OPNO0 = Session().operatorNo;
    const QList<PaymentSlipRow> lines{s};
    const QString leaveOut = existingSlip ? loadedSlip.DH : QString();
    // The quota is checked inside the transaction that stores the slip.
    UserMessage why;
    const SlipQuotaPolicy quota = m_configuration.Policies().slipQuota;
    const bool stored = StoreSlipWithinQuota(quota, s.Fs, leaveOut, lines, db, AskUser,
                                             [&](const SlipWriteCheck& check) {
                                                 return existingSlip
                                                            ? ReplaceSlip(s, loadedSlip, lines, s.OPNO0, db, &why, check)
                                                            : InsertSlip(s, lines, s.OPNO0, db, &why, check);
                                             });
    ShowUserMessage(why);
    if (!stored) {
        return false;
    }
    slip = s;
    payerAccount = payer;
    payeeAccount = payee;
    loadedSlip = s;
    // The list shows the slip's month, every kind, printed or not, every unit.
    QStringList& texts = QueryTexts();
    if (texts.size() >= kQueryTextCount) {
        texts[0] = s.TT;
        texts[4].clear();
        texts[5] = QStringLiteral("0");
    }
    unitFilter.clear();
    return true;
}

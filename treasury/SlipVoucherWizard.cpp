/*
 * Turns reviewed payment slips into one balanced voucher. MakeLines loads the chosen slips, works
 * out a debit and a credit account per row, and fills the dialog's lines and journalRows while
 * cutting slipNumbers down to the slips that contributed. CheckSlips runs it early to see whether
 * a voucher is possible. OnVoucherSaved reads the slips again, then writes the journal rows and
 * the link, so it depends on what the last MakeLines run left in journalRows and slipNumbers.
 */
#include "treasury/SlipVoucherWizard.h"

#include "fiscal/KeySubjectRole.h"
#include "platform/fw/ModalSeam.h"
#include "treasury/BankAccountRow.h"
#include "treasury/PaymentSlipStore.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QHash>
#include <QtMath>

SlipVoucherWizard::SlipVoucherWizard(CDaoDatabase* db, const QString& month, int kind, const SlipVoucherPolicy& policy,
                                     const VoucherMaker& maker, QWidget* parent)
    : VoucherDialog(db, month, QString(), maker, parent)
    , slipKind(kind)
    , m_policy(policy)
{
    SetExplanation(Explanation(m_policy, kind));
}

SlipVoucherWizard::~SlipVoucherWizard() = default;

QString SlipVoucherWizard::Explanation(const SlipVoucherPolicy& policy, int kind)
{
    QStringList pieces;
    if (policy.extraBudgetaryAccounts) {
        if (kind <= 3) {
            pieces = {"　　借：一般预算外支出\r\n", "　　    贷：财政专户存款\r\n", "    这里借方科目是单据中录入的会计科目\r\n",
                      "    贷方科目是付款银行账户对应的会计科目"};
        } else if (kind == 8) {
            pieces = {"　　借：一般预算外支出\r\n", "　　    贷：未支付额度\r\n", "    这里借方科目是单据中录入的会计科目"};
        } else if (kind == 9) {
            pieces = {"　　借：支付额度、\r\n", "　　    一般预算外支出\r\n", "　　    贷：财政专户存款\r\n",
                      "    这里借方科目是单据中录入的会计科目\r\n", "    贷方科目是付款账户对应的会计科目"};
        }
    } else if (kind <= 3) {
        pieces = {"　　借：一般(基金)预算支出\r\n", "　　    贷：国库预算(基金)存款\r\n",
                  "    这里借方科目是单据中录入的会计科目\r\n", "    贷方科目是付款银行账户对应的会计科目"};
    } else if (kind == 8) {
        pieces = {"　　借：一般(基金)预算支出\r\n", "　　    贷：未支付预算(基金)额度\r\n",
                  "    这里借方科目是单据中录入的会计科目\r\n",
                  "    贷方科目是单据中预算科目对应的未支付预算(基金)额度科目"};
    } else if (kind == 9) {
        pieces = {"　　借：未支付预算(基金)额度\r\n", "　　    一般(基金)预算支出\r\n", "　　    预算(基金)与下级往来\r\n",
                  "　　    贷：国库预算(基金)存款\r\n", "    这里借方科目是单据中录入的会计科目\r\n",
                  "    贷方科目是付款银行账户对应的会计科目"};
    }
    // Kinds without a text give an empty string, not the heading alone.
    if (pieces.isEmpty()) {
        return QString();
    }
    return QStringLiteral("　　根据被选择单据生成如下记账凭证：\r\n") + pieces.join(QString());
}

bool SlipVoucherWizard::CheckSlips()
{
    const bool any = MakeLines() != 0;
    // The rows left out were named; the dialog's own run does not name them again.
    m_unusableTold = true;
    return any;
}

// Builds everything anew from slipNumbers, so a second run after CheckSlips does not double lines
// or journal rows. The accounts come from the row's role (r0), the account bound to the matching
// quota role (s) and, except for kind 8, the payer's bank account.
int SlipVoucherWizard::MakeLines()
{
    CDaoDatabase* db = Database();
    const VoucherRecord& header = Header();
    VoucherEntryArray& lines = EditLines();
    WaitPopup wait;
    wait.Show();
    journalRows.clear();
    lines.clear();
    VoucherEntryArray credits;
    QStringList unusable;
    QStringList used;
    // Roles, counter accounts and payer accounts are read once for all rows.
    QList<KeySubjectRole> roles;
    UserMessage chart;
    KeySubjectRoleTable(roles, m_policy.roles, db, &chart);
    ShowUserMessage(chart);
    // Gives the account of the first entry with that role, or an empty string when there is none.
    const auto boundTo = [&roles](int role) {
        for (const KeySubjectRole& entry : roles) {
            if (entry.m_role == role) {
                return entry.m_subject.Code();
            }
        }
        return QString();
    };
    QHash<QString, QString> payerSubjects;
    // A number chosen twice still gives its lines once.
    slipNumbers.removeDuplicates();
    const QHash<QString, QList<PaymentSlipRow>> slips = LoadSlipsLines(slipKind, slipNumbers, db);
    for (const QString& number : slipNumbers) {
        const QList<PaymentSlipRow> rows = slips.value(number);
        // Every line carries the slip's review and voucher.
        if (rows.isEmpty() || rows.first().OPNO1.isEmpty() || !rows.first().Cer.isEmpty()) {
            // No message here: such a slip just drops out of slipNumbers below.
            continue;
        }
        bool contributed = false;
        for (const PaymentSlipRow& row : rows) {
            KeySubjectRole r0;
            if (row.KNO.isEmpty() || !FindRoleBySubject(row.KNO, roles, r0)) {
                // A row whose account has no role in the policy's table adds no lines and is not
                // named in the message.
                continue;
            }
            const QString s = boundTo(m_policy.QuotaRole(r0.m_role));
            if (slipKind == 8 && s.isEmpty()) {
                continue;
            }
            // The credit first: a row without one adds neither line, so the
            // voucher never holds a debit without its credit.
            QString credit;
            if (slipKind == 8) {
                credit = s;
            } else {
                // Failed lookups are kept too, as an empty string, so a payer account is loaded at
                // most once per run.
                auto known = payerSubjects.find(row.MNO0);
                if (known == payerSubjects.end()) {
                    BankAccountRow payer;
                    known = payerSubjects.insert(row.MNO0, LoadBankAccount(row.MNO0, payer, db) ? payer.KKO : QString());
                }
                credit = known.value();
            }
            if (credit.isEmpty()) {
                // The row number is shown one higher than stored: RN 0 of slip 12 reads "12-1".
                unusable << QStringLiteral("%1-%2").arg(number).arg(row.RN + 1);
                continue;
            }
            // Kind 9 debits the quota account when one is bound for the row's role, else the row's
            // own account.
            const bool quotaDebit = slipKind == 9 && !s.isEmpty();
            const QString debit = quotaDebit ? s : row.KNO;
            VoucherEntry line;
            line.summary = row.Mry;
            line.account = debit;
            line.direction = 1;
            line.amount = row.My;
            lines.append(line);

            PmRow journal;
            // The header is copied as it stands now, so these rows belong to the header of this
            // run.
            journal.T = header.T;
            journal.TT = header.TT;
            journal.Cer = header.CER;
            journal.Opno = header.OPP;
            journal.LY = header.LY;
            journal.bz = header.bz;
            journal.Mk = 0;
            journal.KNO = debit;
            journal.Mry = row.Mry;
            // Roles 2 and 3 keep the row's items only when its own account is debited; when the
            // quota account takes its place, only KNO4 goes along.
            if ((r0.m_role == 2 || r0.m_role == 3) && !quotaDebit) {
                journal.KNO0 = row.KNO0;
                journal.KNO1 = row.KNO1;
                // The category goes to the fourth item position.
                journal.KNO3 = row.KNO2;
            } else if (r0.m_role >= 4 && m_policy.departmentOnUnitAccounts) {
                journal.KNO1 = row.KNO1;
            }
            journal.KNO4 = row.KNO4;
            journal.F = 1;
            journal.MY = row.My;
            journalRows.append(journal);
            // Kind 8 also journals its credit side: a row of 500 gives F 1 on the debit account
            // and F -1 on the quota account, both with MY 500 and the same KNO4.
            if (slipKind == 8) {
                PmRow back = journal;
                back.KNO = s;
                back.KNO0.clear();
                back.KNO1 = m_policy.departmentOnUnitAccounts ? row.KNO1 : QString();
                back.KNO2.clear();
                back.KNO3.clear();
                back.F = -1;
                journalRows.append(back);
            }
            // The same entry is reused, so the credit takes over summary and amount; credits are
            // gathered apart to stand after all debits.
            line.account = credit;
            line.direction = -1;
            credits.append(line);
            contributed = true;
        }
        if (contributed) {
            used << number;
        }
    }
    // OnVoucherSaved checks and links just this list, so a slip without lines must not stay in it.
    slipNumbers = used;
    lines += credits;
    wait.Hide();
    if (!unusable.isEmpty() && !m_unusableTold) {
        fw::AfxMessageBox(QStringLiteral("以下单据行的付款账户不存在或对应科目未设置，未生成分录：\n") +
                              unusable.join(QStringLiteral("、")),
                          fw::MB_OK | fw::MB_ICONEXCLAMATION);
    }
    if (journalRows.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("无可生成记账凭证的拨款单！"), fw::MB_OK | fw::MB_ICONERROR);
        return 0;
    }
    double balance = 0;
    for (const VoucherEntry& l : lines) {
        balance += l.direction * l.amount;
    }
    // Amounts are doubles, so a difference below half a hundredth counts as balanced.
    if (qAbs(balance) >= 0.005) {
        fw::AfxMessageBox(QStringLiteral("借贷不平衡，不能生成记账凭证！"), fw::MB_OK | fw::MB_ICONERROR);
        return 0;
    }
    return 1;
}

// All slips are checked before the first write, so a refusal returns with no journal row or link
// written here.
void SlipVoucherWizard::OnVoucherSaved()
{
    CDaoDatabase* db = Database();
    // Read again inside the voucher's transaction: another user may have
    // made a voucher of one of the slips since the lines were built.
    const QHash<QString, QList<PaymentSlipRow>> slips = LoadSlipsLines(slipKind, slipNumbers, db);
    for (const QString& number : slipNumbers) {
        const QList<PaymentSlipRow> rows = slips.value(number);
        if (rows.isEmpty() || !rows.first().Cer.isEmpty() || rows.first().OPNO1.isEmpty()) {
            RefuseSavedVoucher(QStringLiteral("第%1号单据已生成记账凭证或已被修改，未生成凭证！").arg(number));
            return;
        }
    }
    InsertPmRows(0, journalRows, db);
    SetSlipVouchers(slipKind, slipNumbers, Header().TT, Header().CER, db);
}

/*
 * Two voucher dialogs turn income rows into accounting entries and keep the matching item rows in
 * PM. In both, MakeLines looks up the accounts by role, fills m_rows with item rows and derives
 * the voucher lines; OnVoucherSaved later stamps those rows with the final header and stores them,
 * so it relies on MakeLines having run. The first dialog starts from the lower units' rows already
 * in PM, the second from an income file. A missing account ends the work with a message before
 * anything is written.
 */
#include "treasury/IncomeVoucherWizards.h"

#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/CZwSubt.h"
#include "fiscal/CCkKm.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasurySettings.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/BusinessPeriods.h"
#include "treasury/IncomeDataStore.h"
#include "treasury/LowerUnitIncomeExport.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QFileInfo>

#include <cmath>

namespace {


// The account keeps its rows by unit: it has a fifth item dimension.
bool IncomeKeptByUnit(const QString& account, CDaoDatabase* db, FirstMessageShown& told)
{
    CZwSubt chart;
    const bool loaded = chart.LoadAccount(account, db);
    told.Show(chart.Message());
    // Index 4 is the fifth dimension, counting from 0. A chart that fails to load counts as not
    // kept by unit.
    return loaded && !chart.DimGroup(4).trimmed().isEmpty();
}

// Without the length test a lone "1" would pass, since it sorts between "01" and "12".
bool IsIncomeMonth(const QString& month)
{
    return month.size() == 2 && month >= QLatin1String("01") && month <= QLatin1String("12");
}

} // namespace

// ---- LowerIncomeVoucherWizard ----

LowerIncomeVoucherWizard::LowerIncomeVoucherWizard(const QString& month, CDaoDatabase* db, const VoucherMaker& maker,
                                                   const RoleTablePolicy& roles, QWidget* parent)
    : VoucherDialog(db, month, QStringLiteral("生成下级收入凭证"), maker, parent)
    , m_incomeMonth(month)
    , m_roles(roles)
{
    SetExplanation(QStringLiteral("　　当下级无国库时，本级的收入含下级的收入，期末清算后才能知") +
                   QStringLiteral("道下级的收入数。为了正确快捷地处理与下级的收入清算，用户应先") +
                   QStringLiteral("在“收入数据”处录入下级单位收入表，之后使用这里提供的") +
                   QStringLiteral("功能生成与下级的收入结算会计凭证。") + QStringLiteral("\r\n") +
                   QStringLiteral("　　生成下级收入结算凭证时，根据收入项目的“对应会计科目”生") +
                   QStringLiteral("成借方会计分录；若收入不按单位核算，根据收入项目的“对应与下级往来会计科目”生成") +
                   QStringLiteral("贷方会计分录，若收入按单位核算，生成增加对应单位收入的贷方分录。"));
}

LowerIncomeVoucherWizard::~LowerIncomeVoucherWizard() = default;

// Builds the rows in memory and writes nothing; a result of 0 means a required setting is missing.
// Starting from empty m_rows lets it run again without doubling amounts.
int LowerIncomeVoucherWizard::MakeLines()
{
    CDaoDatabase* db = Database();
    m_rows.clear();
    QString settlement[2];
    FirstMessageShown told;
    UserMessage why;
    // Roles 6 and 7 give the settlement accounts for item groups 0 and 1. Both are required, even
    // if the month turns out to hold income of one group.
    for (int i = 0; i < 2; ++i) {
        settlement[i] = KeySubjectRole::AccountOfRole(6 + i, m_roles, db, &why);
        told.Show(why);
        if (settlement[i].isEmpty()) {
            fw::AfxMessageBox(QStringLiteral("未设置%1与下级往来会计科目！").arg(i == 0 ? QStringLiteral("预算") : QStringLiteral("基金")),
                              fw::MB_ICONERROR);
            return 0;
        }
    }
    QString income[2];
    bool byUnit[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        income[i] = KeySubjectRole::AccountOfRole(i, m_roles, db, &why);
        told.Show(why);
        if (income[i].isEmpty()) {
            fw::AfxMessageBox(QStringLiteral("未设置%1预算收入对应的会计科目！").arg(i == 0 ? QStringLiteral("一般") : QStringLiteral("基金")),
                              fw::MB_ICONERROR);
            return 0;
        }
        // This stays parallel to income[], so the kind found for a row below picks both the
        // account and the way it is kept.
        byUnit[i] = IncomeKeptByUnit(income[i], db, told);
    }
    QString carrier;
    // The carrier unit is needed just for accounts kept by unit; otherwise its absence does not
    // stop the voucher.
    if (byUnit[0] || byUnit[1]) {
        carrier = GetIncomeCarrierUnit(m_roles, db, &why);
        told.Show(why);
        if (carrier.isEmpty()) {
            fw::AfxMessageBox(QStringLiteral("未设置本级收入承载单位！"), fw::MB_ICONERROR);
            return 0;
        }
    }
    WaitPopup wait;
    wait.Show();
    PmRowArray incomeRows;
    IncomeDataStore::LoadLowerUnitIncome(m_incomeMonth, incomeRows, db);
    PmRow blank;
    blank.T = Header().T;
    blank.TT = Header().TT;
    blank.Cer = Header().CER;
    blank.Opno = Header().OPP;
    blank.LY = Header().LY;
    blank.bz = Header().bz;
    blank.Mk = 0;
    // Rows agreeing in account, item, unit and direction are merged. With 100.00 and 50.00 of one
    // item from two units, the debits share the carrier or an empty unit and become 150.00, while
    // the credits stay apart by unit. Rounding after each addition keeps binary remainders from
    // piling up.
    const auto append = [this](const PmRow& row) {
        for (PmRow& kept : m_rows) {
            if (kept.KNO == row.KNO && kept.KNO0 == row.KNO0 && kept.KNO4 == row.KNO4 && kept.F == row.F) {
                kept.MY = RoundTo(kept.MY + row.MY, 2);
                return;
            }
        }
        m_rows.append(row);
    };
    for (const PmRow& in : incomeRows) {
        // Two separate choices: the row's account decides whether units are kept, and its item's
        // first digit decides which settlement account is used. An account other than the fund
        // income account is treated as kind 0.
        const int kind = in.KNO.trimmed() == income[1] ? 1 : 0;
        const bool kept = byUnit[kind];
        const int group = in.KNO0.startsWith(QLatin1Char('1')) ? 1 : 0;
        PmRow debit = blank;
        debit.Mry = QStringLiteral("应转出本月下级单位收入");
        debit.KNO = in.KNO.trimmed();
        debit.KNO0 = in.KNO0.trimmed();
        debit.KNO4 = kept ? carrier : QString();
        // The debit reverses the income row. A row with F -1 and 100.00 gives F 1 and 100.00 here
        // on the same account, and the credit below keeps F -1.
        debit.F = -in.F;
        debit.MY = in.MY;
        PmRow credit = blank;
        credit.Mry = QStringLiteral("本月收入");
        // For an account kept by unit, the credit stays on the same account and item, so the pair
        // moves the income from the carrier to the lower unit and the account total is unchanged.
        // Otherwise the credit goes to the settlement account of the group.
        credit.KNO = kept ? in.KNO.trimmed() : settlement[group];
        // Settlement rows drop the income item but keep the unit, so a unit's 60.00 and 40.00 from
        // two items of one group merge into one credit of 100.00.
        credit.KNO0 = kept ? in.KNO0.trimmed() : QString();
        credit.KNO4 = in.KNO4.trimmed();
        credit.F = in.F;
        credit.MY = in.MY;
        append(debit);
        append(credit);
    }
    VoucherEntryArray& lines = EditLines();
    lines.clear();
    // One voucher line per merged row keeps the voucher and the item rows equal in amount.
    for (const PmRow& row : m_rows) {
        VoucherEntry line;
        line.summary = row.Mry;
        line.account = row.KNO;
        line.direction = row.F;
        line.amount = row.MY;
        lines.append(line);
    }
    return 1;
}

void LowerIncomeVoucherWizard::OnVoucherSaved()
{
    CDaoDatabase* db = Database();
    PmRowArray rows = m_rows;
    // The header is read again because its values may differ from those MakeLines saw; the item
    // rows must carry the month and number of the voucher as saved.
    for (PmRow& row : rows) {
        row.T = Header().T;
        row.TT = Header().TT;
        row.Cer = Header().CER;
        row.Opno = Header().OPP;
    }
    InsertPmRows(0, rows, db);
    // The key is the month of the income, the stored value the month and number of the voucher.
    // Income of "03" booked in "04" is kept under 3 with "04", and IncomeDataOpenDialog finds it
    // under 3.
    const int number = m_incomeMonth.toInt();
    ParamRec record;
    // Deleting first keeps a single record per income month, so a new voucher replaces the
    // registered one.
    record.Delete(kRegister, number, db);
    record.Set(kRegister, number, Header().TT, Header().CER);
    record.Insert(record, db);
}

// ---- HigherIncomeLoadWizard ----

HigherIncomeLoadWizard::HigherIncomeLoadWizard(const VoucherMaker& maker, const RoleTablePolicy& roles,
                                               CDaoDatabase* db, QWidget* parent)
    : VoucherDialog(db, QStringLiteral("12"), QStringLiteral("生成收入会计记账凭证"), maker, parent)
    , m_operatorNo(maker.operatorNo)
    , m_roles(roles)
{
    SetExplanation(QStringLiteral("　　当本级无国库时，本级的实际收入数据只能由上级提供。当用户") +
                   QStringLiteral("收到上级提供的收入数据时，使用这里提供的功能载入收入数据。载") +
                   QStringLiteral("入收入数据时将会生成一张会计记账凭证。"));
}

HigherIncomeLoadWizard::~HigherIncomeLoadWizard() = default;

// The order of the result is a contract with MakeLines: 0 and 1 are the accounts with the higher
// level, 2 and 3 the income accounts, each pair ordered by item group. All missing roles are
// gathered into one message instead of stopping at the first.
bool HigherIncomeLoadWizard::TakeRoleAccounts(QString (&accounts)[4])
{
    CDaoDatabase* db = Database();
    static const char* const names[] = {"预算与上级往来", "基金与上级往来", "一般预算收入", "基金预算收入"};
    static const int roles[] = {10, 11, 0, 1};
    FirstMessageShown told;
    UserMessage why;
    QStringList missing;
    for (int i = 0; i < 4; ++i) {
        accounts[i] = KeySubjectRole::AccountOfRole(roles[i], m_roles, db, &why);
        told.Show(why);
        if (accounts[i].isEmpty()) {
            missing << QStringLiteral("未设置%1会计科目！").arg(QString::fromUtf8(names[i]));
        }
    }
    if (!missing.isEmpty()) {
        fw::AfxMessageBox(missing.join(QLatin1Char('\n')), fw::MB_ICONERROR);
        return false;
    }
    return true;
}

void HigherIncomeLoadWizard::LoadIncomeFile()
{
    CDaoDatabase* db = Database();
    // Every file books to the same roles: they are checked before anything is asked.
    QString accounts[4];
    if (!TakeRoleAccounts(accounts)) {
        return;
    }
    fw::FileDialogRequest request;
    request.open = true;
    request.defaultExt = QStringLiteral("xjsr");
    request.fileName = LastFolder(ParamCode::IncomeFileNumber, db);
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    request.filter = QStringLiteral("收入文件(*.xjsr)|*.xjsr||");
    if (!fw::FileDialog(request) || request.fileName.isEmpty()) {
        return;
    }
    const QString path = request.fileName;
    // The location is remembered before the file is read, so a file that is refused later still
    // sets it.
    RememberLastFolder(ParamCode::IncomeFileNumber, QStringLiteral("下级单位收入文件位置"), path, db);
    LoadIncomeFile(path);
}

bool HigherIncomeLoadWizard::ConfirmAnotherLoad(const QString& month)
{
    CDaoDatabase* db = Database();
    // This text must match the summary MakeLines writes, for instance "03月份收入"; if the two
    // differed, earlier loads would no longer be found.
    const QString summary = QStringLiteral("%1月份收入").arg(month);
    const QString voucher = IncomeDataStore::LoadedIncomeVoucher(month, summary, db);
    const bool upward = IncomeDataStore::HasUpwardIncome(month, summary, db);
    if (voucher.isEmpty() && !upward) {
        return true;
    }
    // An existing voucher takes precedence in the wording, since loading again adds another
    // voucher, whereas upward rows are merely replaced.
    const QString text = voucher.isEmpty()
        ? QStringLiteral("%1月的上划收入数据已经载入，再次载入将替换它们。\n继续吗？").arg(month)
        : QStringLiteral("%1月的收入数据已经载入，并生成了凭证(%2)。\n再次载入将再生成一张凭证，继续吗？").arg(month, voucher);
    return fw::AfxMessageBox(text, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2) == fw::IDYES;
}

// Reads both parts of the file, checks the items, and then either stores upward rows directly or
// opens the dialog to make a voucher. The lists are emptied first so that nothing of an earlier
// file remains.
void HigherIncomeLoadWizard::LoadIncomeFile(const QString& path)
{
    CDaoDatabase* db = Database();
    m_fileName = path;
    m_generalRows.clear();
    m_upwardRows.clear();
    m_rows.clear();
    // The file name is expected to begin with the month: "03income.xjsr" gives "03".
    const QString month = QFileInfo(path).fileName().left(2);
    UserMessage refused;
    if (ReadIncomeFile(0, path, m_generalRows, &refused) < 0 || ReadIncomeFile(1, path, m_upwardRows, &refused) < 0) {
        ShowUserMessage(refused);
        // The first part may have been read before the second was refused, so its rows are
        // dropped.
        m_generalRows.clear();
        return;
    }
    if (m_generalRows.isEmpty() && m_upwardRows.isEmpty()) {
        return;
    }
    // Every item must be a lowest-level item of this file's chart.
    QStringList unknown;
    for (const PmRowArray* list : {&m_upwardRows, &m_generalRows}) {
        for (const PmRow& row : *list) {
            if (!CCkKm::IsLeafItem(row.KNO0, db)) {
                // An item found in several rows is listed once in the message.
                if (!unknown.contains(row.KNO0)) {
                    unknown << row.KNO0;
                }
            }
        }
    }
    if (!unknown.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("收入数据文件中的下列收入项目在本账套中不存在或不是最低级：\n%1")
                              .arg(unknown.join(QLatin1Char('\n'))),
                          fw::MB_ICONERROR);
        return;
    }
    m_rows = m_upwardRows + m_generalRows;
    VoucherRecord& header = EditHeader();
    // Without general rows there is nothing to book, so no dialog appears. The month must then
    // come from the file name, as the user has no chance to enter it.
    if (m_generalRows.isEmpty()) {
        if (!IsIncomeMonth(month)) {
            fw::AfxMessageBox(QStringLiteral("数据文件名中的月份信息被删除！"), fw::MB_ICONERROR);
            return;
        }
        if (!ConfirmAnotherLoad(month)) {
            return;
        }
        header.T = GetPeriodDateText(db, month.toInt(), true);
        header.TT = month;
        header.OPP = m_operatorNo;
        try {
            // MakeLines prepares the rows and OnVoucherSaved is called directly to store them,
            // without a voucher being saved. If an account is missing, MakeLines gives 0 and
            // nothing is written.
            RunInTransaction(db, [&] {
                if (MakeLines()) {
                    OnVoucherSaved();
                }
            });
        } catch (const CDaoException& e) {
            fw::AfxMessageBox(e.GetErrorMessage(), fw::MB_ICONERROR);
        }
        return;
    }
    // A name without a usable month is no obstacle here: the dialog opens with the header as it
    // stands, and the question about an earlier load is skipped.
    if (IsIncomeMonth(month)) {
        if (!ConfirmAnotherLoad(month)) {
            return;
        }
        header.T = GetPeriodDateText(db, month.toInt(), true);
        header.TT = month;
    }
    DoModal();
}

// Completes the loaded rows in place and sums groups 0 and 1 for the voucher. The accounts are
// looked up again because LoadIncomeFile keeps its own copy local.
int HigherIncomeLoadWizard::MakeLines()
{
    QString accounts[4];
    if (!TakeRoleAccounts(accounts)) {
        return 0;
    }
    WaitPopup wait;
    wait.Show();
    const QString summary = QStringLiteral("%1月份收入").arg(Header().TT);
    double totals[2] = {0, 0};
    for (PmRow& row : m_rows) {
        // Groups 0 to 2 are expected: any group but 2 is used directly as an index into accounts
        // and totals.
        const int group = row.KNO0.left(1).toInt();
        row.T = Header().T;
        row.TT = Header().TT;
        row.Mry = summary;
        row.Opno = Header().OPP;
        row.LY = Header().LY;
        row.bz = Header().bz;
        row.Mk = 0;
        if (group == 2) {
            // Upward rows carry no account and take the mark "0 00" of rows entered in the form,
            // so they belong to no voucher and stay out of the totals.
            row.KNO.clear();
            row.Cer = QStringLiteral("0 00");
        } else {
            row.KNO = accounts[2 + group];
            row.Cer = Header().CER;
            totals[group] = RoundTo(totals[group] + row.MY, 2);
        }
    }
    VoucherEntryArray& lines = EditLines();
    lines.clear();
    // Each total is booked twice with opposite directions, so the voucher balances. Totals of
    // 300.00 and 50.00 give 300.00 and 50.00 with direction 1 on accounts 0 and 1, then the same
    // amounts with -1 on accounts 2 and 3. A zero total still gets its two lines.
    const struct {
        int account;
        int direction;
        double amount;
    } made[] = {{0, 1, totals[0]}, {1, 1, totals[1]}, {2, -1, totals[0]}, {3, -1, totals[1]}};
    for (const auto& m : made) {
        VoucherEntry line;
        line.summary = summary;
        line.account = accounts[m.account];
        line.direction = m.direction;
        line.amount = m.amount;
        lines.append(line);
    }
    return 1;
}

void HigherIncomeLoadWizard::OnVoucherSaved()
{
    CDaoDatabase* db = Database();
    const QString month = Header().TT;
    PmRowArray rows = m_rows;
    for (PmRow& row : rows) {
        row.T = Header().T;
        row.TT = month;
        row.Opno = Header().OPP;
        // Only rows booked by the voucher take its number; overwriting "0 00" would tie the upward
        // rows to a voucher that does not contain them.
        if (row.Cer != QLatin1String("0 00")) {
            row.Cer = Header().CER;
        }
    }
    IncomeDataStore::StoreLoadedIncome(month, rows, db);
}

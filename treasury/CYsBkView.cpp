#include "treasury/CYsBkView.h"

#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "multidim/ClassificationGroup.h"
#include "multidim/KeySubjectRole.h"
#include "platform/fw/ModalSeam.h"
#include "shell/BusinessPeriods.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "treasury/BankAccountCombos.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/CZysDataType.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipQuota.h"
#include "ui/CFilterEdit.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// The item up to its first blank of a list whose items begin with a code.
QString SelectedCode(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : TextBeforeWhitespace(box->currentText());
}

// Selects the first item that begins with the code; an empty code, or one
// no item begins with, leaves nothing selected and answers false.
bool SelectCode(QComboBox* box, const QString& code)
{
    for (int i = 0; !code.isEmpty() && i < box->count(); ++i) {
        if (box->itemText(i).startsWith(code)) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    box->setCurrentIndex(-1);
    return false;
}

// An item that exists and has nothing below it.
bool IsLeafItem(const QString& code, CDaoDatabase* db)
{
    CCkKm item(code);
    if (item.Select(db, CCkKm::kExact) != 1) {
        return false;
    }
    CCkKm below(code);
    return below.Select(db, CCkKm::kSubtree) == 1;
}

} // namespace

CYsBkFrmView::CYsBkFrmView()
{
    auto edit = [this](int id, const char* rule, int limit, int decimals = -1) {
        auto* e = new CFilterEdit(this);
        fw::SetControlId(e, id);
        e->SetFilter(QString::fromLatin1(rule), limit, decimals);
        e->resize(60, 22);
        return e;
    };
    auto combo = [this](int id) {
        auto* c = new QComboBox(this);
        fw::SetControlId(c, id);
        c->resize(200, 22);
        return c;
    };
    m_year = edit(IDC_YEAR, "STRING DIGIT", 4);
    m_month = edit(IDC_MONTH, "STRING DIGIT", 2);
    m_day = edit(IDC_DAY, "STRING DIGIT", 2);
    m_number = edit(IDC_NUMBER, "STRING DIGIT", 5);
    m_payer = combo(IDC_PAYER);
    m_payee = combo(IDC_PAYEE);
    m_amount = edit(IDC_AMOUNT, "NUMBER", 14, 2);
    m_purpose = edit(IDC_PURPOSE, "STRING", 40);
    m_purpose->resize(300, 22);
    m_budgetCode = edit(IDC_BUDGET_CODE, "STRING DIGIT", 10);
    m_item = combo(IDC_ITEM);
    m_dept = combo(IDC_DEPT);
    m_unitCode = edit(IDC_UNIT_CODE, "STRING DIGIT", 15);
    m_unitName = edit(IDC_UNIT_NAME, "STRING", 60);
    m_unitName->setReadOnly(true);
    m_categoryCode = edit(IDC_CATEGORY_CODE, "STRING DIGIT", 15);
    m_save = new QPushButton(QStringLiteral("确认(&S)"), this);
    fw::SetControlId(m_save, IDC_SAVE);

    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_budgetCode, &QLineEdit::textChanged, this, [this] { OnBudgetCodeChange(); });
    connect(m_amount, &QLineEdit::textChanged, this, [this] { OnAmountChange(); });
    connect(m_unitCode, &QLineEdit::textChanged, this, [this] { OnPayeeUnitChange(); });
    connect(m_payer, &QComboBox::activated, this, [this] { OnPayerAccountCloseUp(); });
    connect(m_payee, &QComboBox::activated, this, [this] { OnPayeeAccountCloseUp(); });
}

CYsBkFrmView::~CYsBkFrmView() = default;

CYsBkDoc* CYsBkFrmView::GetSlipDocument() const
{
    return qobject_cast<CYsBkDoc*>(GetDocument());
}

void CYsBkFrmView::OnInitialUpdate()
{
    CLxCardFrmView::OnInitialUpdate();
    InitControls();
    if (CYsBkDoc* doc = GetSlipDocument()) {
        doc->takeControls = [this] { ExchangeSlip(1); };
        doc->saveCard = [this] { return Save(); };
        ExchangeSlip(0);
        ExchangeSlip(1);
        doc->loadedSlip = doc->slip;
        ApplyEditState();
    }
}

void CYsBkFrmView::InitControls()
{
    CYsBkDoc* doc = GetSlipDocument();
    CDaoDatabase* db = doc ? doc->m_pDatabase : nullptr;
    FillFiscalAccountCombo(m_payer, db);
    m_item->clear();
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, db);
    for (const KeySubjectRole& r : roles) {
        if (r.m_role >= 2 && r.m_role != 4 && r.m_role != 5 && !r.m_subject.Code().isEmpty()) {
            m_item->addItem(r.m_subject.Code() + QLatin1Char(' ') + r.m_subject.Name());
        }
    }
    m_dept->clear();
    CCkKmArray depts;
    const QString group = QString::number(ClassificationGroup(2));
    CCkKm(group).LoadArray(db, depts, CCkKm::kSubtree);
    for (const CCkKm& d : depts) {
        if (d.KNO.size() <= 1) {
            continue;
        }
        m_dept->addItem(d.KNO.mid(1) + QLatin1Char(' ') + d.NA);
    }
}

void CYsBkFrmView::ExchangeSlip(int direction)
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    PaymentSlipRow& s = doc->slip;
    if (direction == 1) {
        s.My = TextToDouble(m_amount->text());
        QString y, m, d;
        ZeroPadNumber(TextToInt(m_year->text()), y, 4, true);
        ZeroPadNumber(TextToInt(m_month->text()), m, 2, true);
        ZeroPadNumber(TextToInt(m_day->text()), d, 2, true);
        s.T = y + m + d;
        s.DH = m_number->text();
        ZeroPadText(s.DH, 5, true);
        s.Mry = DropBrokenDbcsTail(m_purpose->text());
        s.KNO = SelectedCode(m_item);
        if (s.KNO0.isEmpty()) {
            s.KNO0 = QStringLiteral("3");
        }
        s.KNO0 = s.KNO0.left(1) + m_budgetCode->text();
        s.KNO1 = m_dept->currentIndex() < 0 ? QString()
                                            : QString::number(ClassificationGroup(2)) + SelectedCode(m_dept);
        s.KNO2 = m_categoryCode->text().isEmpty() ? QString()
                                                  : QString::number(ClassificationGroup(1)) + m_categoryCode->text();
        s.KNO4 = m_unitCode->text().isEmpty() ? QString() : QStringLiteral("9") + m_unitCode->text();
        s.MNO0 = SelectedCode(m_payer);
        s.MNO1 = SelectedCode(m_payee);
        return;
    }
    m_exchanging = true;
    m_amount->setText(FormatNumber(s.My, 0, 0, 2).remove(QLatin1Char(',')).trimmed());
    m_year->setText(s.T.left(4));
    m_month->setText(s.T.mid(4, 2));
    m_day->setText(s.T.mid(6));
    m_number->setText(s.DH);
    m_purpose->setText(s.Mry);
    m_budgetCode->setText(s.KNO0.mid(1));
    if (!SelectCode(m_item, s.KNO)) {
        s.KNO.clear();
    }
    if (!SelectCode(m_dept, s.KNO1.mid(1))) {
        s.KNO1.clear();
    }
    if (!SelectCode(m_payer, s.MNO0)) {
        s.MNO0.clear();
    }
    m_unitCode->setText(s.KNO4.mid(1));
    FillPayeeAccountCombo(m_payee, s.KNO4, doc->m_pDatabase);
    if (!SelectCode(m_payee, s.MNO1)) {
        s.MNO1.clear();
    }
    CCkKm unit(s.KNO4);
    m_unitName->setText(!s.KNO4.isEmpty() && unit.Select(doc->m_pDatabase, CCkKm::kExact) > 0 ? unit.NA : QString());
    m_categoryCode->setText(s.KNO2.mid(1));
    m_exchanging = false;
}

QList<QWidget*> CYsBkFrmView::EntryControls() const
{
    return {m_save, m_item, m_dept, m_payer, m_payee, m_purpose, m_unitCode, m_year,
            m_month, m_day, m_number, m_amount, m_budgetCode, m_categoryCode};
}

void CYsBkFrmView::ApplyEditState()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    doc->UpdateReadOnlyFlag();
    const bool editable = !doc->IsReadOnly();
    for (QWidget* w : EntryControls()) {
        w->setEnabled(editable);
    }
    m_categoryCode->setEnabled(editable && doc->categoryEnabled);
}

void CYsBkFrmView::OnUpdate(fw::View* sender)
{
    CLxCardFrmView::OnUpdate(sender);
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || doc->m_layout.cells.isEmpty()) {
        return;
    }
    const int d = doc->IsShapeB() ? 1 : 0;
    PlaceControlInCell(m_year, 3, 10, false);
    PlaceControlInCell(m_month, 3, 110, false);
    PlaceControlInCell(m_day, 3, 190, false);
    PlaceControlInCell(m_number, 5, 10, false);
    PlaceControlInCell(m_payer, 8, 10, false);
    PlaceControlInCell(m_payee, 15 + 2 * d, 10, false);
    PlaceControlInCell(m_amount, 22 + 4 * d, 10, false);
    PlaceControlInCell(m_purpose, 24 + 4 * d, 10, false);
    PlaceControlInCell(m_budgetCode, 26 + 4 * d, 7, false);
    const QRect caption = doc->m_layout.GetCellRect(23 + 4 * d, false);
    const int l = caption.left();
    const int b = caption.bottom();
    OffsetControl(m_item, l + 100, b + 20);
    OffsetControl(m_dept, l + 100, b + 50);
    OffsetControl(m_unitCode, l + 100, b + 80);
    OffsetControl(m_unitName, l + 100, b + 110);
    OffsetControl(m_categoryCode, l + 100, b + 140);
    const QRect subject = doc->m_layout.GetCellRect(26 + 4 * d, false);
    OffsetControl(m_save, subject.left() + 10, subject.bottom() + 180);
}

void CYsBkFrmView::OnBudgetCodeChange()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || m_exchanging) {
        return;
    }
    ExchangeSlip(1);
    doc->budgetItem.KNO = doc->slip.KNO0;
    if (doc->budgetItem.Select(doc->m_pDatabase, CCkKm::kExact) == 0) {
        doc->budgetItem.Clear();
    }
    doc->BuildCardLayout(0);
    update();
}

void CYsBkFrmView::OnAmountChange()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || m_exchanging) {
        return;
    }
    doc->slip.My = TextToDouble(m_amount->text());
    doc->m_layout.cells[doc->WordsCell()].sText = AmountInWords(doc->slip.My);
    update();
}

void CYsBkFrmView::OnPayeeUnitChange()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || m_exchanging) {
        return;
    }
    ExchangeSlip(1);
    CCkKm unit(doc->slip.KNO4);
    m_unitName->setText(!m_unitCode->text().isEmpty() && unit.Select(doc->m_pDatabase, CCkKm::kExact) > 0 ? unit.NA
                                                                                                          : QString());
    const int index = FillPayeeAccountCombo(m_payee, doc->slip.KNO4, doc->m_pDatabase);
    m_payee->setCurrentIndex(m_payee->count() > 0 ? qMax(0, index) : -1);
    OnPayeeAccountCloseUp();
}

void CYsBkFrmView::OnPayerAccountCloseUp()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    const QString before = doc->slip.MNO0;
    ExchangeSlip(1);
    if (doc->slip.MNO0 != before) {
        if (!LoadBankAccount(doc->slip.MNO0, doc->payerAccount, doc->m_pDatabase)) {
            doc->payerAccount.Clear();
        }
        doc->BuildCardLayout(0);
        OnUpdate(nullptr);
        update();
    }
}

void CYsBkFrmView::OnPayeeAccountCloseUp()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    const QString before = doc->slip.MNO1;
    ExchangeSlip(1);
    if (doc->slip.MNO1 != before) {
        if (!LoadBankAccount(doc->slip.MNO1, doc->payeeAccount, doc->m_pDatabase)) {
            doc->payeeAccount.Clear();
        }
        doc->BuildCardLayout(0);
        OnUpdate(nullptr);
        update();
    }
}

bool CYsBkFrmView::Refuse(const QString& text, QWidget* focus)
{
    fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONSTOP);
    if (focus) {
        focus->setFocus();
    }
    return false;
}

bool CYsBkFrmView::Save()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return false;
    }
    CDaoDatabase* db = doc->m_pDatabase;
    doc->UpdateReadOnlyFlag();
    if (doc->IsReadOnly()) {
        return Refuse(QStringLiteral("文档是只读的！"), nullptr);
    }
    ExchangeSlip(1);
    // The checks work on a copy: whatever refuses, the card keeps the slip
    // as typed.
    PaymentSlipRow s = doc->slip;
    if (m_year->text() < QLatin1String("1900")) {
        return Refuse(QStringLiteral("年份不合适！"), m_year);
    }
    const int year = TextToInt(m_year->text());
    const int month = TextToInt(m_month->text());
    const int day = TextToInt(m_day->text());
    if (month < 1 || month > 12) {
        return Refuse(QStringLiteral("月份不合适！"), m_month);
    }
    if (day < 1 || day > DaysInMonth(year, month)) {
        return Refuse(QStringLiteral("日期不合适！"), m_day);
    }
    const int period = PeriodOfDate(s.T, db);
    if (period < 1 || period > 12) {
        return Refuse(QStringLiteral("所录入时间不在本年度内！"), m_year);
    }
    ZeroPadNumber(period, s.TT, 2, true);
    ZeroPadText(s.DH, 5, true);
    if (s.My < 0.001) {
        return Refuse(QStringLiteral("未录入有效的金额！"), m_amount);
    }
    if (s.Mry.isEmpty()) {
        return Refuse(QStringLiteral("未指明款项用途！"), m_purpose);
    }
    KeySubjectRole role;
    if (s.KNO.isEmpty() || !role.LoadBySubject(s.KNO, db) || role.m_role == 0 || role.m_role == 1 ||
        role.m_subject.AccountKind().compare(QLatin1String("a"), Qt::CaseInsensitive) != 0) {
        return Refuse(QStringLiteral("未选择支出项目、或支出项目不正确！"), m_item);
    }
    for (QString* k : {&s.KNO0, &s.KNO1, &s.KNO2, &s.KNO3, &s.KNO4}) {
        if (k->size() <= 1) {
            k->clear();
        }
    }
    if (!role.m_subject.DimGroup(0).isEmpty() && s.KNO0.isEmpty()) {
        return Refuse(QStringLiteral("未录入预算科目！"), m_budgetCode);
    }
    if (!role.m_subject.DimGroup(2).isEmpty() && s.KNO2.isEmpty()) {
        return Refuse(QStringLiteral("未选择支出类别！"), m_categoryCode);
    }
    const int r = role.m_role;
    if (!CZysDataType::IsQkdEdition() && (r == 2 || r == 3 || r == 6 || r == 7) && !s.KNO0.isEmpty() &&
        s.KNO0.left(1) != QString::number((r - 2) % 4 + 3)) {
        return Refuse(QStringLiteral("预算科目与会计科目不匹配！"), m_item);
    }
    if (s.KNO1.isEmpty() || !IsLeafItem(s.KNO1, db)) {
        return Refuse(QStringLiteral("未选择业务部门、业务部门不正确！"), m_dept);
    }
    if (!s.KNO2.isEmpty() && !IsLeafItem(s.KNO2, db)) {
        return Refuse(QStringLiteral("支出类别不正确！"), m_categoryCode);
    }
    if (!s.KNO0.isEmpty() && !IsLeafItem(s.KNO0, db)) {
        return Refuse(QStringLiteral("预算科目不存在、或不是最低级！"), m_budgetCode);
    }
    if (s.KNO4.isEmpty() || !IsLeafItem(s.KNO4, db)) {
        return Refuse(QStringLiteral("预算单位为空、不存在、或不是最低级！"), m_unitCode);
    }
    BankAccountRow payer;
    if (!LoadBankAccount(s.MNO0, payer, db)) {
        return Refuse(QStringLiteral("未选择有效的付款账户！"), m_payer);
    }
    BankAccountRow payee;
    if (!LoadBankAccount(s.MNO1, payee, db)) {
        return Refuse(QStringLiteral("未选择有效的收款账户！"), m_payee);
    }
    s.Fs = payee.Fs;
    CLxApp* app = GetApp();
    s.OPNO0 = app ? app->GetOperEnv().GetOperatorNo() : QString();
    const QList<PaymentSlipRow> lines{s};
    const QString leaveOut = doc->existingSlip ? doc->loadedSlip.DH : QString();
    const bool quotaOk = CZysDataType::IsQkdEdition() ? CheckQkdSlipQuota(s.Fs, leaveOut, lines, db)
                                                       : CheckSlipQuota(s.Fs, leaveOut, lines, db);
    if (!quotaOk) {
        return false;
    }
    const bool stored = doc->existingSlip ? ReplaceSlip(s, doc->loadedSlip, lines, db) : InsertSlip(s, lines, db);
    m_item->setFocus();
    if (!stored) {
        return false;
    }
    doc->slip = s;
    doc->payerAccount = payer;
    doc->payeeAccount = payee;
    doc->loadedSlip = s;
    // Printing asks only after the slip is stored.
    if (doc->printOnSave && fw::AfxMessageBox(QStringLiteral("要套打银行凭证吗？"),
                                              fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) == fw::IDYES) {
        doc->OnCmdMsg(43125, fw::CmdKind::Run, nullptr);
    }
    return true;
}

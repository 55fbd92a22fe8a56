/*
 * Moves an appropriation slip between the card's controls and the document, and turns what the
 * clerk types, picks or filters into document calls, redraws and list refills. ExchangeSlip is the
 * hub: handlers first push the controls into the document, then act on the document's slip and
 * refresh what depends on it. While code fills the controls, m_exchanging silences the textChanged
 * handlers, so pickers set a code under the flag and then call its handler themselves.
 * OnInitialUpdate has to fill the combo lists before a slip is shown, because showing one selects
 * codes in those lists. Save runs the checks, lets the document store the slip and then brings
 * filters and list into line with it.
 */
#include "treasury/CYsBkView.h"

#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "fiscal/ClassificationGroup.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "shell/BusinessPeriods.h"
#include "fiscal/DimItemListDialog.h"
#include "treasury/BankAccountCombos.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/CYsBkListView.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipOverlayPrint.h"
#include "treasury/SlipQuota.h"
#include "ui/CFilterEdit.h"
#include "ui/PrintDC.h"
#include "ui/UserMessageBox.h"
#include "ui/WordComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

// The item up to its first blank of a list whose items begin with a code.
QString SelectedCode(const QComboBox* box)
{
    // An item "12 abc" gives "12"; no selection gives an empty text, which the slip then carries
    // as no code.
    return box->currentIndex() < 0 ? QString() : TextBeforeWhitespace(box->currentText());
}

// Selects the first item that begins with the code; an empty code, or one
// no item begins with, leaves nothing selected and answers false.
bool SelectCode(QComboBox* box, const QString& code)
{
    // The empty code has to be kept out of the loop: every text starts with the empty one, so the
    // first item would be chosen for a slip that names none.
    for (int i = 0; !code.isEmpty() && i < box->count(); ++i) {
        if (box->itemText(i).startsWith(code)) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    box->setCurrentIndex(-1);
    return false;
}

} // namespace

CYsBkFrmView::CYsBkFrmView()
{
    // Each control gets its id as it is made, because OnUpdate and the labels' placing look some
    // of them up by id through fw::FindControl.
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
    // The date's parts are named as the save's checks name them.
    m_year = edit(IDC_YEAR, "STRING DIGIT", -1);
    m_year->SetDateField(QStringLiteral("年份"), fw::DateLayout::Year);
    m_month = edit(IDC_MONTH, "STRING DIGIT", -1);
    m_month->SetDateField(QStringLiteral("月份"), fw::DateLayout::Month);
    m_day = edit(IDC_DAY, "STRING DIGIT", -1);
    m_day->SetDateField(QStringLiteral("日期"), fw::DateLayout::Day);
    // The number, the purpose and the codes are taken as typed; what their
    // columns cannot hold is refused by the save with the limit.
    m_number = edit(IDC_NUMBER, "STRING DIGIT", -1);
    fw::LimitToDigits(*m_number, 5, QStringLiteral("单号"));
    m_payer = combo(IDC_PAYER);
    m_payee = combo(IDC_PAYEE);
    m_amount = edit(IDC_AMOUNT, "NUMBER", 14, 2);
    // The purpose keeps the words clerks type often; the characters that
    // would break the word store's list cannot be typed.
    m_purpose = new WordComboBox(this);
    m_purpose->setEditable(true);
    m_purposeEdit = new CFilterEdit(m_purpose);
    m_purposeEdit->SetFilter(QStringLiteral("STRING NOT '|[]\\"));
    fw::LimitToColumn(*m_purposeEdit, 40, QStringLiteral("用途"));
    // The combo box takes ownership of this edit and deletes the one setEditable made. Text is
    // read and set through m_purposeEdit from here on, while focus and the Enter filter belong to
    // m_purpose.
    m_purpose->setLineEdit(m_purposeEdit);
    fw::SetControlId(m_purpose, IDC_PURPOSE);
    m_purpose->resize(300, 22);
    m_budgetCode = edit(IDC_BUDGET_CODE, "STRING DIGIT", -1);
    fw::LimitToDigits(*m_budgetCode, 10, QStringLiteral("预算科目"));
    m_item = combo(IDC_ITEM);
    m_dept = combo(IDC_DEPT);
    m_unitCode = edit(IDC_UNIT_CODE, "STRING DIGIT", -1);
    fw::LimitToDigits(*m_unitCode, 15, QStringLiteral("受款单位"));
    m_unitName = edit(IDC_UNIT_NAME, "STRING", 60);
    m_unitName->setReadOnly(true);
    m_categoryCode = edit(IDC_CATEGORY_CODE, "STRING DIGIT", -1);
    fw::LimitToDigits(*m_categoryCode, 15, QStringLiteral("支出类别"));
    auto button = [this](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        fw::SetControlId(b, id);
        // Enter is handled by eventFilter, so no button may take it as an auto-default button when
        // the card stands in a dialog.
        b->setAutoDefault(false);
        return b;
    };
    // The labels come after the controls they name, so each is given its
    // control rather than left to the focus order.
    auto label = [this](int id, const QString& text, QWidget* names = nullptr) {
        auto* l = new QLabel(text, this);
        fw::SetControlId(l, id);
        // The buddy makes the mnemonic work: Alt+2 on the label "&2." moves the focus to m_item.
        // The labels of year, month and day name no control and get a null buddy.
        l->setBuddy(names);
        l->adjustSize();
        m_labels.append({l, id});
        return l;
    };
    m_save = button(IDC_SAVE, QStringLiteral("确认(&S)"));
    // Enter reaches the hidden default button.
    m_default = button(IDC_DEFAULT, QStringLiteral("默认按扭"));
    m_pickBudget = button(IDC_PICK_BUDGET, QStringLiteral("…"));
    m_pickUnit = button(IDC_PICK_UNIT, QStringLiteral("…"));
    m_temporary = button(IDC_TEMPORARY_ACCOUNT, QStringLiteral("临时账户"));
    m_pickCategory = button(IDC_PICK_CATEGORY, QStringLiteral("…"));
    m_overlay = button(IDC_OVERLAY_PRINT, QStringLiteral("套打凭证(&P)"));
    for (QPushButton* b : {m_pickBudget, m_pickUnit, m_pickCategory}) {
        b->setFixedSize(28, 22);
    }
    m_categoryName = edit(IDC_CATEGORY_NAME, "STRING", 60);
    m_categoryName->setReadOnly(true);
    m_unitName->resize(200, 22);
    m_categoryName->resize(200, 22);
    label(1007, QStringLiteral("年"));
    label(1009, QStringLiteral("月"));
    label(1011, QStringLiteral("日"));
    label(1014, QStringLiteral("&2.支出项目："), m_item);
    label(1016, QStringLiteral("&3.业务部门："), m_dept);
    label(1024, QStringLiteral("&4.受款单位："), m_unitCode);
    label(1042, QStringLiteral("&5.支出类别："), m_categoryCode);
    m_filterGroup = new QGroupBox(QStringLiteral("拨款单目录框过滤条件"), this);
    fw::SetControlId(m_filterGroup, IDC_FILTER_GROUP);
    m_filterGroup->resize(300, 200);
    // The frame is a sibling of the filter controls, not their parent. Lowering it puts it at the
    // bottom of the stacking order, so that it cannot cover them.
    m_filterGroup->lower();
    m_monthFilter = combo(IDC_MONTH_FILTER);
    label(1001, QStringLiteral("&T.月    份："), m_monthFilter);
    m_monthFilter->resize(60, 22);
    m_unprinted = new QCheckBox(QStringLiteral("&F.未 打 印："), this);
    fw::SetControlId(m_unprinted, IDC_UNPRINTED_FILTER);
    // Right-to-left puts the box after its text, in line with the other filters, whose labels also
    // stand on the left.
    m_unprinted->setLayoutDirection(Qt::RightToLeft);
    m_unprinted->adjustSize();
    m_kindFilter = combo(IDC_KIND_FILTER);
    label(1031, QStringLiteral("&D.单据类别："), m_kindFilter);
    m_kindFilter->resize(100, 22);
    m_unitFilter = edit(IDC_UNIT_FILTER, "STRING", 15);
    label(1033, QStringLiteral("&W.受款单位："), m_unitFilter);
    m_unitFilter->setReadOnly(true);
    m_unitFilter->resize(48, 22);
    m_pickUnitFilter = button(IDC_PICK_UNIT_FILTER, QStringLiteral("…"));
    m_pickUnitFilter->setFixedSize(28, 22);
    m_clearUnitFilter = button(IDC_CLEAR_UNIT_FILTER, QStringLiteral("清空"));
    m_clearUnitFilter->resize(48, 22);
    // A hidden button still answers click() as long as it is enabled. It is not among
    // EntryControls, so Enter goes on working on a read-only slip.
    m_default->hide();
    // findChildren sees just the widgets that exist by now, so this loop has to stay behind the
    // creation of the last control. One made later would not pass its Enter key to eventFilter.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w->installEventFilter(this);
    }

    // The signals differ in when they fire. textChanged comes for setText too, so its handlers
    // need the m_exchanging test; activated comes for the user's choice alone, so code that
    // selects an item must call the close-up handler itself.
    fw::ConnectControl(m_save, &QPushButton::clicked, this, [this] { Save(); });
    fw::ConnectControl(m_budgetCode, &QLineEdit::textChanged, this, [this] { OnBudgetCodeChange(); });
    fw::ConnectControl(m_amount, &QLineEdit::textChanged, this, [this] { OnAmountChange(); });
    fw::ConnectControl(m_unitCode, &QLineEdit::textChanged, this, [this] { OnPayeeUnitChange(); });
    fw::ConnectControl(m_payer, &QComboBox::activated, this, [this] { OnPayerAccountCloseUp(); });
    fw::ConnectControl(m_payee, &QComboBox::activated, this, [this] { OnPayeeAccountCloseUp(); });
    fw::ConnectControl(m_default, &QPushButton::clicked, this, [this] { OnEnterKey(); });
    fw::ConnectControl(m_pickBudget, &QPushButton::clicked, this, [this] { OnPickBudgetSubject(); });
    fw::ConnectControl(m_pickUnit, &QPushButton::clicked, this, [this] { OnPickPayeeUnit(); });
    fw::ConnectControl(m_temporary, &QPushButton::clicked, this, [this] { OnTemporaryAccount(); });
    fw::ConnectControl(m_pickCategory, &QPushButton::clicked, this, [this] { OnPickCategory(); });
    fw::ConnectControl(m_categoryCode, &QLineEdit::textChanged, this, [this] { OnCategoryChange(); });
    fw::ConnectControl(m_overlay, &QPushButton::clicked, this, [this] { OnOverlayPrint(); });
    fw::ConnectControl(m_monthFilter, &QComboBox::activated, this, [this] { OnMonthFilterCloseUp(); });
    fw::ConnectControl(m_kindFilter, &QComboBox::activated, this, [this] { OnKindFilterCloseUp(); });
    fw::ConnectControl(m_unprinted, &QCheckBox::clicked, this, [this] { OnUnprintedFilter(); });
    fw::ConnectControl(m_pickUnitFilter, &QPushButton::clicked, this, [this] { OnPickUnitFilter(); });
    fw::ConnectControl(m_clearUnitFilter, &QPushButton::clicked, this, [this] { OnClearUnitFilter(); });
    // Each keystroke in the date goes to the document at once. Without the flag, filling the year
    // in ExchangeSlip(0) would push the card back while month, day and codes still show the
    // previous slip, and so overwrite the new one.
    for (CFilterEdit* e : {m_year, m_month, m_day}) {
        fw::ConnectControl(e, &QLineEdit::textChanged, this, [this] {
            if (!m_exchanging) {
                ExchangeSlip(1);
            }
        });
    }
    fw::ConnectControl(m_item, &QComboBox::activated, this, [this] { ExchangeSlip(1); });
}

CYsBkFrmView::~CYsBkFrmView() = default;

CYsBkDoc* CYsBkFrmView::GetSlipDocument() const
{
    // Null when no document is attached or it is of another class; that is why nearly every
    // handler tests the result before it does anything.
    return qobject_cast<CYsBkDoc*>(GetDocument());
}

void CYsBkFrmView::OnInitialUpdate()
{
    CLxCardFrmView::OnInitialUpdate();
    // The lists must be filled before a row is selected below, since SelectCode can choose only
    // among items already there.
    InitControls();
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // These give the document its way into the card: read the controls, save, show its slip. They
    // are in place before a row is selected, because selecting one has its slip shown.
    doc->takeControls = [this] { ExchangeSlip(1); };
    doc->saveCard = [this] { return Save(); };
    doc->showSlip = [this] { ShowSlip(); };
    doc->ForgetShownSlip();
    // The list beside the card chooses the slip: its last row, or the card
    // shows what the document holds when the list has none.
    if (CYsBkListView* list = ListView()) {
        // From no slip: a new one takes none of the form's remembered
        // defaults, which need not name what the card's lists offer.
        doc->slip.Clear();
        const int rows = list->GetListCtrl().GetItemCount();
        if (rows > 0) {
            list->SelectRow(rows - 1);
        } else {
            list->LoadSelectedSlip();
        }
        // Selecting the row has shown the slip already, so ShowSlip is not called again here.
        return;
    }
    // Reached only when no list pane belongs to the document; the card then shows the slip the
    // document holds.
    ShowSlip();
}

// Looks through the document's views on each call and keeps no pointer, so callers must accept
// null when the card stands without its list.
CYsBkListView* CYsBkFrmView::ListView() const
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return nullptr;
    }
    for (fw::View* view : doc->Views()) {
        if (auto* list = qobject_cast<CYsBkListView*>(view)) {
            return list;
        }
    }
    return nullptr;
}

// The order matters. Controls are filled and placed, then read back, and only then does
// TakeShownSlip keep its copy. A list may not offer a code of the loaded slip; reading back first
// makes the copy match what the controls can hold, so that such a slip does not look edited before
// anyone has touched it. The edit state comes last, for the slip now shown.
void CYsBkFrmView::ShowSlip()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    RefillPayeeAccounts();
    ExchangeSlip(0);
    OnUpdate(nullptr);
    update();
    ExchangeSlip(1);
    doc->TakeShownSlip();
    ApplyEditState();
}

int CYsBkFrmView::RefillPayeeAccounts()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return -1;
    }
    // The flag is saved and put back rather than cleared, so that a call made during an exchange
    // does not switch the handlers on again halfway.
    const bool exchanging = m_exchanging;
    m_exchanging = true;
    const int index = FillPayeeAccountCombo(m_payee, doc->slip.KNO4, doc->m_pDatabase);
    m_exchanging = exchanging;
    return index;
}

// Fills the lists that do not depend on a slip and sets the filter controls from the document's
// query texts. It also runs without a document, leaving the document's own lists empty. The month
// to select is left to ExchangeSlip(0).
void CYsBkFrmView::InitControls()
{
    CYsBkDoc* doc = GetSlipDocument();
    CDaoDatabase* db = doc ? doc->m_pDatabase : nullptr;
    m_purpose->Init(1, 9391, db, QString());
    m_purposeEdit->setContextMenuPolicy(Qt::NoContextMenu);
    FillFiscalAccountCombo(m_payer, db);
    m_item->clear();
    if (doc) {
        m_item->addItems(doc->ItemEntries());
    }
    // The conditional yields a temporary list, which the reference keeps alive to the end of the
    // method. It is a copy, so filter changes in the document after this line do not show in it.
    const QStringList& texts = doc ? doc->QueryTexts() : QStringList();
    m_kindFilter->clear();
    FillReceiptMethodCombo(m_kindFilter);
    // The entry for all kinds goes in front after the fill, so it is index 0 and
    // OnKindFilterCloseUp can read an index below 1 as no filter. Its leading blanks keep it from
    // matching a kind's code.
    m_kindFilter->insertItem(0, QStringLiteral("  全部"));
    m_kindFilter->setCurrentIndex(0);
    // value() answers an empty text for a position the list does not reach, so short query texts
    // leave the entry for all kinds selected and the box below unchecked.
    if (!texts.value(4).isEmpty()) {
        SelectCode(m_kindFilter, texts.value(4));
    }
    m_unprinted->setChecked(texts.value(5) == QLatin1String("1"));
    m_monthFilter->clear();
    for (int m = 1; m <= 12; ++m) {
        // Two digits with a leading zero: month 3 becomes "03". ExchangeSlip hands this text to
        // the document as the filter and looks it up again by its beginning, so both sides must
        // keep the same form.
        m_monthFilter->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    }
    m_unitFilter->setText(doc ? doc->unitFilter : QString());
    // The payee accounts depend on the slip's unit and are filled when a slip is shown.
    m_payee->clear();
    m_dept->clear();
    if (doc) {
        m_dept->addItems(doc->DepartmentEntries());
    }
}

// Direction 1 reads every entry at once, so a handler that needs one field still brings the whole
// slip up to date. Any other value fills the controls, and the entries the lists cannot show are
// dropped from the document.
void CYsBkFrmView::ExchangeSlip(int direction)
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    using Field = CYsBkDoc::CardField;
    if (direction == 1) {
        CYsBkDoc::CardEntries e;
        e.amount = m_amount->text();
        e.year = m_year->text();
        e.month = m_month->text();
        e.day = m_day->text();
        e.number = m_number->text();
        e.purpose = m_purposeEdit->text();
        e.item = SelectedCode(m_item);
        e.budgetCode = m_budgetCode->text();
        e.department = SelectedCode(m_dept);
        e.category = m_categoryCode->text();
        e.unit = m_unitCode->text();
        e.payer = SelectedCode(m_payer);
        e.payee = SelectedCode(m_payee);
        doc->TakeCardEntries(e);
        // The month filter travels with the slip's entries, so each push of the card sets it too.
        // OnMonthFilterCloseUp relies on this and makes no call of its own to set it.
        doc->SetListFilter(CYsBkDoc::kMonthFilter,
                           m_monthFilter->currentIndex() < 0 ? QString() : m_monthFilter->currentText());
        return;
    }
    // From here to the end the textChanged handlers must stay silent: the first setText would
    // otherwise push a card half old and half new over the slip being shown.
    m_exchanging = true;
    const CYsBkDoc::CardEntries e = doc->ShownCardEntries();
    m_amount->setText(e.amount);
    m_year->setText(e.year);
    m_month->setText(e.month);
    m_day->setText(e.day);
    m_number->setText(e.number);
    m_purposeEdit->setText(e.purpose);
    m_budgetCode->setText(e.budgetCode);
    // A code the list does not offer leaves the box empty. The document is told to drop the entry,
    // so that slip and control agree instead of the slip keeping a code nobody can see.
    if (!SelectCode(m_item, e.item)) {
        doc->DropCardEntry(Field::Item);
    }
    if (!SelectCode(m_dept, e.department)) {
        doc->DropCardEntry(Field::Department);
    }
    if (!SelectCode(m_payer, e.payer)) {
        doc->DropCardEntry(Field::Payer);
    }
    m_unitCode->setText(e.unit);
    const PaymentSlipRow& s = doc->slip;
    // The accounts offered belong to the slip's unit, so the list must be refilled before the
    // payee is looked for in it; the previous unit's list need not contain the account.
    FillPayeeAccountCombo(m_payee, s.KNO4, doc->m_pDatabase);
    if (!SelectCode(m_payee, e.payee)) {
        doc->DropCardEntry(Field::Payee);
    }
    m_unitName->setText(doc->ShownUnitName());
    m_categoryCode->setText(e.category);
    m_categoryName->setText(doc->ShownCategoryName());
    const QStringList& texts = doc->QueryTexts();
    // A month that is none of "01" to "12" selects nothing, and the document's filter is then
    // emptied to match. Without query texts the box keeps its choice.
    if (texts.size() > 0 && !SelectCode(m_monthFilter, texts[0])) {
        doc->SetListFilter(CYsBkDoc::kMonthFilter, QString());
    }
    m_unitFilter->setText(doc->unitFilter);
    // The flag ends up false whatever it was before. A caller that wants the handlers silent after
    // this call has to set it again.
    m_exchanging = false;
}

// The category code and its picker are left out because they depend on categoryEnabled as well.
// The filters and the print button are left out so that they stay usable on a read-only slip.
QList<QWidget*> CYsBkFrmView::EntryControls() const
{
    return {m_pickUnit, m_pickBudget, m_save, m_item, m_dept, m_payer, m_payee, m_purpose, m_unitCode, m_temporary,
            m_year, m_month, m_day, m_number, m_amount, m_budgetCode};
}

void CYsBkFrmView::ApplyEditState()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // The flag is brought up to date first, as IsReadOnly is then asked about the slip now on the
    // card.
    doc->UpdateReadOnlyFlag();
    const bool editable = !doc->IsReadOnly();
    for (QWidget* w : EntryControls()) {
        w->setEnabled(editable);
    }
    m_categoryCode->setEnabled(editable && doc->categoryEnabled);
    m_pickCategory->setEnabled(editable && doc->categoryEnabled);
}

// Places the controls against the cells of the current layout, so it has to run after
// BuildCardLayout whenever the cells may have moved. Without cells there is nothing to place
// against and the controls stay where they are.
void CYsBkFrmView::OnUpdate(fw::View* sender)
{
    CLxCardFrmView::OnUpdate(sender);
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || doc->m_layout.cells.isEmpty()) {
        return;
    }
    // Shape B numbers its later cells higher: by 2 at the payee and by 4 from the amount on. The
    // payee thus moves from cell 15 to 17, the amount from 22 to 26 and the budget code from 26 to
    // 30. A new control needs the shift that holds at its own cell.
    const int d = doc->IsShapeB() ? 1 : 0;
    QWidget* label1007 = fw::FindControl(this, 1007);
    QWidget* label1009 = fw::FindControl(this, 1009);
    QWidget* label1011 = fw::FindControl(this, 1011);
    // The three date edits and their labels share cell 3 and differ just in the offset, which
    // rises from 10 to 230 in reading order.
    PlaceControlInCell(m_year, 3, 10, false);
    PlaceControlInCell(label1007, 3, 70, false);
    PlaceControlInCell(m_month, 3, 110, false);
    PlaceControlInCell(label1009, 3, 150, false);
    PlaceControlInCell(m_day, 3, 190, false);
    PlaceControlInCell(label1011, 3, 230, false);
    PlaceControlInCell(m_number, 5, 10, false);
    PlaceControlInCell(m_payer, 8, 10, false);
    PlaceControlInCell(m_payee, 15 + 2 * d, 10, false);
    PlaceControlInCell(m_amount, 22 + 4 * d, 10, false);
    PlaceControlInCell(m_purpose, 24 + 4 * d, 10, false);
    PlaceControlInCell(m_budgetCode, 26 + 4 * d, 7, false);
    PlaceControlInCell(m_pickBudget, 26 + 4 * d, 70, false);
    // The lower panel hangs from the bottom left corner of this cell, with rows 30 apart. For a
    // corner at (20, 400) the item's label goes to (20, 420), its box to (120, 420) and the
    // department row to 450.
    const QRect caption = doc->m_layout.GetCellRect(23 + 4 * d, false);
    const int l = caption.left();
    const int b = caption.bottom();
    const auto at = [this](int id, int x, int y) { OffsetControl(fw::FindControl(this, id), x, y); };
    at(1014, l, b + 20);
    OffsetControl(m_item, l + 100, b + 20);
    at(1016, l, b + 50);
    OffsetControl(m_dept, l + 100, b + 50);
    at(1024, l, b + 80);
    OffsetControl(m_unitCode, l + 100, b + 80);
    OffsetControl(m_pickUnit, l + 180, b + 80);
    OffsetControl(m_temporary, l + 220, b + 80);
    OffsetControl(m_unitName, l + 100, b + 110);
    at(1042, l, b + 140);
    OffsetControl(m_categoryCode, l + 100, b + 140);
    OffsetControl(m_pickCategory, l + 180, b + 140);
    OffsetControl(m_categoryName, l + 100, b + 170);
    // The filter block hangs from the budget code's cell. Its frame, 300 by 200, starts at b2 + 10
    // and so ends at b2 + 210; the last row starts at b2 + 180. Another row would need a taller
    // frame in the constructor.
    const QRect subject = doc->m_layout.GetCellRect(26 + 4 * d, false);
    const int l2 = subject.left();
    const int b2 = subject.bottom();
    OffsetControl(m_filterGroup, l2, b2 + 10);
    at(1001, l2 + 30, b2 + 40);
    OffsetControl(m_monthFilter, l2 + 130, b2 + 40);
    OffsetControl(m_unprinted, l2 + 30, b2 + 70);
    at(1031, l2 + 30, b2 + 100);
    OffsetControl(m_kindFilter, l2 + 130, b2 + 100);
    at(1033, l2 + 30, b2 + 130);
    OffsetControl(m_unitFilter, l2 + 130, b2 + 130);
    OffsetControl(m_pickUnitFilter, l2 + 180, b2 + 130);
    OffsetControl(m_clearUnitFilter, l2 + 220, b2 + 130);
    OffsetControl(m_save, l2 + 10, b2 + 180);
    OffsetControl(m_overlay, l2 + 130, b2 + 180);
}

void CYsBkFrmView::OnDraw(PrintDC& dc)
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || !dc.IsPrinting()) {
        CLxCardFrmView::OnDraw(dc);
        return;
    }
    // On paper the values stand in the cells the controls cover on screen.
    doc->BuildCardLayout(1);
    CLxCardFrmView::OnDraw(dc);
    // The screen layout has to come back after printing, since painting and OnUpdate go on using
    // the document's one layout.
    doc->BuildCardLayout(0);
}

// Runs at each keystroke. The typed code must be in the slip before TakeBudgetItem looks at it,
// and the background is rebuilt after that, so the card draws the item of the new code.
void CYsBkFrmView::OnBudgetCodeChange()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || m_exchanging) {
        return;
    }
    ExchangeSlip(1);
    doc->TakeBudgetItem();
    doc->BuildCardLayout(0);
    update();
}

void CYsBkFrmView::OnAmountChange()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || m_exchanging) {
        return;
    }
    // Just the amount is handed over here, as a number; the other entries wait for the next
    // ExchangeSlip(1).
    doc->SetAmount(TextToDouble(m_amount->text()));
    update();
}

// A new unit brings its own name and its own payee accounts. The exchange comes first because both
// are drawn from the unit code in the slip.
void CYsBkFrmView::OnPayeeUnitChange()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || m_exchanging) {
        return;
    }
    ExchangeSlip(1);
    m_unitName->setText(doc->ShownUnitName());
    const int index = FillPayeeAccountCombo(m_payee, doc->slip.KNO4, doc->m_pDatabase);
    // The index the fill answered is preferred. If it is negative, qMax turns -1 into 0 and the
    // first account is taken; an empty list selects nothing.
    m_payee->setCurrentIndex(m_payee->count() > 0 ? qMax(0, index) : -1);
    // setCurrentIndex does not fire activated, so the handler is called here to bring the chosen
    // account into the slip and onto the drawn form.
    OnPayeeAccountCloseUp();
}

void CYsBkFrmView::OnPayerAccountCloseUp()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // The old code is copied before the exchange overwrites it. activated also fires when the same
    // item is chosen again, and the comparison then spares the reload and redraw.
    const QString before = doc->slip.MNO0;
    ExchangeSlip(1);
    if (doc->slip.MNO0 != before) {
        doc->TakePayerAccount();
        doc->BuildCardLayout(0);
        // Another account may change the form's shape, so the controls are placed anew, and that
        // only after the cells have been rebuilt.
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
        // If the account cannot be loaded, for instance because none is selected, the old details
        // are cleared. Otherwise the form would go on showing the previous payee's account.
        if (!LoadBankAccount(doc->slip.MNO1, doc->payeeAccount, doc->m_pDatabase)) {
            doc->payeeAccount.Clear();
        }
        doc->BuildCardLayout(0);
        OnUpdate(nullptr);
        update();
    }
}

// Both results are written only after OK. On cancel they keep what the caller put in, so callers
// test the answer before using them.
bool CYsBkFrmView::PickItem(int mode, const QString& at, QString& code, int& group)
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return false;
    }
    DimItemListDialog picker(doc->GetItemLedger(), doc->m_pDatabase, mode, at, false, false, this);
    if (picker.DoModal() != fw::IDOK) {
        return false;
    }
    group = picker.Group();
    code = picker.CurrentLevel();
    return true;
}

bool CYsBkFrmView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter with Shift, Ctrl or Alt passes through. The keypad modifier is not tested, so the
        // Enter key of the number pad counts as plain Enter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // click() does not move the focus, so OnEnterKey can still tell in which control the
            // key was pressed. Returning true keeps the key from that control.
            m_default->click();
            return true;
        }
    }
    return CLxCardFrmView::eventFilter(watched, event);
}

void CYsBkFrmView::OnEnterKey()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // The codes tested below are read from the slip, so what was just typed must be there first.
    ExchangeSlip(1);
    QWidget* focus = focusWidget();
    CDaoDatabase* db = doc->m_pDatabase;
    if (focus == m_budgetCode) {
        // Only a code with no finer ones below it lets the clerk move on; an empty or higher-level
        // code opens the picker instead.
        if (!doc->slip.KNO0.isEmpty() && doc->IsLeafItem(doc->slip.KNO0, db)) {
            m_unitCode->setFocus();
        } else {
            doc->budgetItem.Clear();
            OnPickBudgetSubject();
        }
    } else if (focus == m_unitCode) {
        if (!doc->slip.KNO4.isEmpty() && doc->IsLeafItem(doc->slip.KNO4, db)) {
            m_payee->setFocus();
        } else {
            OnPickPayeeUnit();
        }
    } else if (focus == m_save) {
        Save();
    } else {
        // Picker buttons land here too: Enter on one moves on, and Space or a click opens it.
        focusNextChild();
    }
}

void CYsBkFrmView::OnPickBudgetSubject()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    ExchangeSlip(1);
    QString code;
    int group = 0;
    // Items of groups other than 3 and 4 are no budget subjects here; picking one has the same
    // effect as cancelling.
    if (!PickItem(1, doc->slip.KNO0, code, group) || (group != 3 && group != 4)) {
        return;
    }
    // The picked code comes without its group digit, so the group is handed over beside it; the
    // code alone could not tell the two groups apart.
    doc->SetBudgetSubject(group, code);
    // Setting the text silently and calling the handler by hand makes it run exactly once.
    // textChanged would not fire if the code stayed the same, for example when the same digits are
    // picked in group 4 instead of 3, and the item would then not be taken.
    m_exchanging = true;
    m_budgetCode->setText(code);
    m_exchanging = false;
    OnBudgetCodeChange();
    m_budgetCode->setFocus();
}

void CYsBkFrmView::OnPickPayeeUnit()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // The picker's start is worked out by the document, so the unit just typed has to reach it
    // first.
    ExchangeSlip(1);
    const QString start = doc->PayeeUnitPickerStart();
    QString code;
    int group = 0;
    if (!PickItem(1, start, code, group)) {
        return;
    }
    m_exchanging = true;
    m_unitCode->setText(code);
    m_exchanging = false;
    OnPayeeUnitChange();
    m_unitCode->setFocus();
}

void CYsBkFrmView::OnTemporaryAccount()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    ExchangeSlip(1);
    BankAccountEditDialog dialog(doc->GetItemLedger(), true, QString(), doc->Session().year, doc->m_pDatabase,
                                 [doc](int kind) { return doc->ChartRights(kind); }, this);
    BankAccountRow preset;
    preset.Clear();
    preset.jb = 4;
    preset.Fs = 3;
    dialog.StartFrom(preset);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    // The account just entered can be selected only after the list has been read again. If the
    // refilled list does not offer it, SelectCode leaves nothing selected, and the handler then
    // takes an empty payee into the slip.
    RefillPayeeAccounts();
    SelectCode(m_payee, dialog.Account().KNO);
    OnPayeeAccountCloseUp();
    m_payee->setFocus();
}

void CYsBkFrmView::OnPickCategory()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    ExchangeSlip(1);
    const QString group = QString::number(ClassificationGroup(1));
    QString code;
    int picked = 0;
    // The picker opens at the slip's category, or at the top of the classification group when the
    // slip has none yet.
    if (!PickItem(1, doc->slip.KNO2.isEmpty() ? group : doc->slip.KNO2, code, picked)) {
        return;
    }
    m_exchanging = true;
    m_categoryCode->setText(code);
    m_exchanging = false;
    OnCategoryChange();
    // The category is the last entry, so the focus goes to the save button and the next Enter
    // saves.
    m_save->setFocus();
}

void CYsBkFrmView::OnCategoryChange()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || m_exchanging) {
        return;
    }
    ExchangeSlip(1);
    m_categoryName->setText(doc->ShownCategoryName());
}

void CYsBkFrmView::RefillList()
{
    if (CYsBkListView* list = ListView()) {
        list->FillItems();
    }
}

void CYsBkFrmView::OnMonthFilterCloseUp()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // The exchange stores the new month as a side effect, so the old one is read beforehand.
    // Choosing "03" again refills nothing; changing "03" to "04" does.
    const QString before = doc->QueryTexts().value(0);
    ExchangeSlip(1);
    if (doc->QueryTexts().value(0) != before) {
        RefillList();
    }
}

void CYsBkFrmView::OnKindFilterCloseUp()
{
    CYsBkDoc* doc = GetSlipDocument();
    // With fewer query texts than the filters need there is no place to keep the choice, so
    // nothing is done.
    if (!doc || doc->QueryTexts().size() < CYsBkDoc::kQueryTextCount) {
        return;
    }
    // Index 0 is the entry for all kinds and gives an empty filter. Other items give their first
    // character, so this relies on kind codes being one character long.
    const QString kind = m_kindFilter->currentIndex() < 1 ? QString() : m_kindFilter->currentText().left(1);
    if (doc->SetListFilter(CYsBkDoc::kKindFilter, kind)) {
        RefillList();
    }
}

void CYsBkFrmView::OnUnprintedFilter()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || doc->QueryTexts().size() < CYsBkDoc::kQueryTextCount) {
        return;
    }
    // The same "1" is what InitControls looks for when it restores the check mark.
    const QString unprinted = m_unprinted->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (doc->SetListFilter(CYsBkDoc::kUnprintedFilter, unprinted)) {
        RefillList();
    }
}

void CYsBkFrmView::OnPickUnitFilter()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    QString code;
    int group = 0;
    // The filter is kept without its group digit while the picker starts at a full code, so 9 is
    // put in front: a filter "0102" starts at "90102", an empty one at the group itself.
    if (!PickItem(2, QStringLiteral("9") + doc->unitFilter, code, group)) {
        return;
    }
    doc->SetUnitFilter(code);
    m_unitFilter->setText(code);
    RefillList();
    if (CYsBkListView* list = ListView()) {
        list->setFocus();
    }
}

void CYsBkFrmView::OnClearUnitFilter()
{
    CYsBkDoc* doc = GetSlipDocument();
    // If the document answers false, the text, the list and the focus are left alone.
    if (!doc || !doc->SetUnitFilter(QString())) {
        return;
    }
    m_unitFilter->clear();
    RefillList();
    if (CYsBkListView* list = ListView()) {
        list->setFocus();
    }
}

void CYsBkFrmView::OnOverlayPrint()
{
    if (CYsBkListView* list = ListView()) {
        // Printing is run as the list's command because it works on the rows selected there, not
        // on what the card shows.
        list->OnCmdMsg(CYsBkListView::ID_OVERLAY_PRINT, fw::CmdKind::Run, nullptr);
    }
}

// The answer is false in every case, so a check can report and leave in one statement. The focus
// is set after the message box has closed, as closing it would hand the focus back to where it
// was. A null widget leaves the focus alone.
bool CYsBkFrmView::Refuse(const QString& text, QWidget* focus)
{
    fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONSTOP);
    if (auto* date = qobject_cast<CFilterEdit*>(focus); date && date->IsDateField()) {
        // A refused part of the date is typed over.
        date->ShowRefused();
    } else if (focus) {
        focus->setFocus();
    }
    return false;
}

QWidget* CYsBkFrmView::FieldWidget(CYsBkDoc::CardField field) const
{
    switch (field) {
    case CYsBkDoc::CardField::Year: return m_year;
    case CYsBkDoc::CardField::Month: return m_month;
    case CYsBkDoc::CardField::Day: return m_day;
    case CYsBkDoc::CardField::Amount: return m_amount;
    case CYsBkDoc::CardField::Purpose: return m_purpose;
    case CYsBkDoc::CardField::Item: return m_item;
    case CYsBkDoc::CardField::BudgetCode: return m_budgetCode;
    case CYsBkDoc::CardField::Category: return m_categoryCode;
    case CYsBkDoc::CardField::Department: return m_dept;
    case CYsBkDoc::CardField::Unit: return m_unitCode;
    case CYsBkDoc::CardField::Payer: return m_payer;
    case CYsBkDoc::CardField::Payee: return m_payee;
    // A refusal that belongs to no field gives null, which Refuse takes as a message without a
    // change of focus.
    case CYsBkDoc::CardField::None: break;
    }
    return nullptr;
}

// The checks go from the cheap to the full one: read-only state, one selected row, field lengths,
// then the document's own rules while storing. Up to the store a failure leaves the slip as typed,
// ready to be corrected and saved again.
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
    CYsBkListView* list = ListView();
    // The card belongs to one row, so with none or several selected it would be unclear which slip
    // is meant. Without a list pane the test does not apply.
    if (list && list->GetListCtrl().GetSelectedCount() != 1) {
        return Refuse(QStringLiteral("列表 框中没有唯一的选择项！"), list);
    }
    // This applies the limits given to the edits in the constructor, such as 5 digits for the
    // number. It comes before the exchange, so an entry that is too long does not reach the slip
    // by way of Save.
    if (!fw::FieldsFitTheirColumns(*this)) {
        return false;
    }
    ExchangeSlip(1);
    QList<CYsBkDoc::Refusal> refusals;
    const bool stored = doc->SaveCardSlip(m_year->text(), TextToInt(m_month->text()), TextToInt(m_day->text()),
                                          refusals);
    if (!refusals.isEmpty()) {
        QStringList texts;
        for (const CYsBkDoc::Refusal& r : refusals) {
            texts << r.text;
        }
        // The refusals are shown together, one per line, and the focus goes to the field of the
        // first, so the clerk can mend several in one go.
        return Refuse(texts.join(QLatin1Char('\n')), FieldWidget(refusals.first().field));
    }
    m_item->setFocus();
    if (!stored) {
        return false;
    }
    // A copy, because selecting a row further down makes the card follow the list and may put
    // another slip into the document.
    const PaymentSlipRow s = doc->slip;
    // Printing asks only after the slip is stored.
    if (doc->printOnSave && fw::AfxMessageBox(QStringLiteral("要套打银行凭证吗？"),
                                              fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) == fw::IDYES) {
        SlipOverlayPrint(s.DH, doc->Session().Print(doc->GetConfiguration().Policies().slipPrint), db);
    }
    // The filter controls go back to all kinds, printed or not, and every unit, so that they do
    // not show a filter that would hide the slip just saved. The values set here run no filter
    // handler, so there is no refill until FillItems below.
    m_exchanging = true;
    SelectCode(m_monthFilter, s.TT);
    m_kindFilter->setCurrentIndex(0);
    m_unprinted->setChecked(false);
    m_unitFilter->clear();
    m_exchanging = false;
    if (list) {
        // Read before the list is refilled, for the same reason as the copy above: afterwards the
        // document may hold a different slip.
        const bool wasNew = !doc->existingSlip;
        list->FillItems();
        // A new slip is followed by the next one, with the same entries.
        list->SelectNumbers({wasNew ? CYsBkListView::NewSlipText() : s.DH});
        if (wasNew) {
            m_item->setFocus();
        }
    }
    return true;
}

/*
 * Lays edit controls over the cells of the drawn card and carries values between them and the
 * document's m_card. ShowValues fills the controls from the record and TakeValues reads them back;
 * handlers take the values first, because a later ShowValues would overwrite unsaved typing. While
 * m_showing is true, text set by the code does not set off the handlers for account fields.
 * ValidateAssetCard checks the record, saves it, loads it again and makes the result the new
 * m_saved, the state later edits are compared with.
 */
#include "assets/CAstCardFrmView.h"

#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "forms/CardLayout.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "assets/AssetCardRecord.h"
#include "assets/CAstCardChildFrm.h"
#include "assets/CAstCardDoc.h"
#include "assets/CAstCardListView.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "ui/CFilterEdit.h"
#include "ui/PrintDC.h"
#include "ui/UserMessageBox.h"
#include "ui/WordComboBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

// Texts the word lists keep may not carry these.
const char* const kWordFilter = "STRING NOT '|[]\\";
constexpr int kRemarkLimit = 250;
// Controls start this far right of their cell's left edge.
constexpr int kCellMargin = 10;
// OnUpdate takes this width off the fields that have a button beside them.
constexpr int kPickButtonWidth = 26;

// Group commas are removed before the conversion, so "1,234.50" gives 1234.5. Empty or unreadable
// text gives 0, which the save then refuses for the quantity and the life but accepts for the
// amounts.
double NumberOf(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return plain.trimmed().toDouble();
}

// The card's document knows whether its operator may edit cards.
bool HasEditRight(CAstCardDoc* doc)
{
    return doc && !doc->IsReadOnly();
}

// A stored value is shown as it is, even one the field's typing rules
// would refuse (a card written before a rule, or by another program):
// refused, the field would keep the previous card's text.
void ShowStored(CFilterEdit* edit, const QString& text)
{
    // The type and both limits are read before the filter is lifted, because the last call has to
    // put the same rules back. Setting the text emits textChanged, so callers hold m_showing
    // meanwhile.
    const QString type = edit->InputType();
    const int limit1 = edit->Limit1();
    const int limit2 = edit->Limit2();
    edit->SetFilter(QString());
    edit->setText(text);
    edit->SetFilter(type, limit1, limit2);
}

void ShowStored(QComboBox* box, const QString& text)
{
    // The cast fails for a box whose line edit is missing or of another class; the text is then
    // set directly, as there is no filter to lift.
    if (auto* edit = qobject_cast<CFilterEdit*>(box->lineEdit())) {
        ShowStored(edit, text);
    } else {
        box->setEditText(text);
    }
}

} // namespace

// Creates the controls and connects them, but fills no list and sets no typing rule: the word
// lists need the database of the document, which the view does not have while it is constructed.
// InitControls does that part.
CAstCardFrmView::CAstCardFrmView()
{
    MapCommand(CAstCardChildFrm::ID_OTHER_PANE, [this] {
        if (auto* frame = qobject_cast<CAstCardChildFrm*>(GetParentFrame())) {
            frame->ActivateOtherPane(this);
        }
    });
    auto edit = [this](int id) {
        auto* e = new CFilterEdit(this);
        fw::SetControlId(e, id);
        e->resize(120, 22);
        return e;
    };
    auto words = [this](int id) {
        auto* c = new WordComboBox(this);
        fw::SetControlId(c, id);
        c->resize(160, 22);
        return c;
    };
    auto button = [this](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        fw::SetControlId(b, id);
        b->resize(kPickButtonWidth, 22);
        return b;
    };
    m_categoryLabel = new QLabel(QStringLiteral("固定资产类组对应的会计科目："), this);
    m_categoryCode = edit(IDC_CATEGORY_CODE);
    m_categoryCode->setReadOnly(true);
    m_categoryName = edit(IDC_CATEGORY_NAME);
    m_categoryName->setReadOnly(true);
    m_pickCategory = button(IDC_PICK_CATEGORY, QStringLiteral("&B"));
    m_code = edit(IDC_CODE);
    m_pickCode = button(IDC_PICK_CODE, QStringLiteral("..."));
    m_spec = words(IDC_SPEC);
    m_place = words(IDC_PLACE);
    m_dept = words(IDC_DEPT);
    m_quantity = edit(IDC_QUANTITY);
    m_unit = words(IDC_UNIT);
    m_price = edit(IDC_PRICE);
    m_install = edit(IDC_INSTALL);
    m_residual = edit(IDC_RESIDUAL);
    m_deprAccount = edit(IDC_DEPR_ACCOUNT);
    m_pickDepr = button(IDC_PICK_DEPR, QStringLiteral("..."));
    m_expenseAccount = edit(IDC_EXPENSE_ACCOUNT);
    m_pickExpense = button(IDC_PICK_EXPENSE, QStringLiteral("..."));
    m_purchase = edit(IDC_PURCHASE);
    m_method = new QComboBox(this);
    fw::SetControlId(m_method, IDC_METHOD);
    m_method->resize(130, 22);
    m_workUnit = words(IDC_WORK_UNIT);
    m_life = edit(IDC_LIFE);
    m_periods = edit(IDC_PERIODS);
    m_remark = new QPlainTextEdit(this);
    fw::SetControlId(m_remark, IDC_REMARK);
    m_hiddenOk = button(IDC_OK_HIDDEN, QString());

    fw::ConnectControl(m_pickCode, &QPushButton::clicked, this, &CAstCardFrmView::OnPickCode);
    fw::ConnectControl(m_pickDepr, &QPushButton::clicked, this, &CAstCardFrmView::OnPickDepreciationAccount);
    fw::ConnectControl(m_pickExpense, &QPushButton::clicked, this, &CAstCardFrmView::OnPickExpenseAccount);
    fw::ConnectControl(m_pickCategory, &QPushButton::clicked, this, &CAstCardFrmView::OnPickCategory);
    fw::ConnectControl(m_hiddenOk, &QPushButton::clicked, this, &CAstCardFrmView::OnEnterKey);
    // ShowValues sets this field first, while the other controls still hold the previous card.
    // Without the m_showing test the handler would run at that moment, and its TakeValues would
    // write the previous card's values over the record being shown.
    fw::ConnectControl(m_code, &QLineEdit::textChanged, this, [this] {
        if (!m_showing) {
            OnAssetCodeChanged();
        }
    });
    fw::ConnectControl(m_deprAccount, &QLineEdit::textChanged, this, [this] {
        if (!m_showing) {
            OnDepreciationAccountChanged();
        }
    });
    fw::ConnectControl(m_expenseAccount, &QLineEdit::textChanged, this, [this] {
        if (!m_showing) {
            OnExpenseAccountChanged();
        }
    });
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // ShowValues can set the method without running this handler and needs no m_showing test here.
    fw::ConnectControl(m_method, QOverload<int>::of(&QComboBox::activated), this, [this] { OnMethodChanged(); });
    // The remark column holds 250 bytes: a longer remark is taken as typed
    // and refused by the save with the limit.
    fw::LimitToColumn(*m_remark, kRemarkLimit, QStringLiteral("备注"));
}

CAstCardFrmView::~CAstCardFrmView() = default;

CAstCardDoc* CAstCardFrmView::GetAssetDocument() const
{
    return qobject_cast<CAstCardDoc*>(GetDocument());
}

// Searches all descendants for the id and gives null when none carries it. Callers that cast the
// result must pass the id of a control of that class.
QWidget* CAstCardFrmView::Control(int id) const
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (fw::ControlId(child) == id) {
            return child;
        }
    }
    return nullptr;
}

void CAstCardFrmView::InitControls()
{
    CAstCardDoc* doc = GetAssetDocument();
    // Without a document the word lists are set up with a null database.
    CDaoDatabase* db = doc ? doc->m_pDatabase : nullptr;
    m_hiddenOk->hide();
    // Every text is taken as typed; what its column cannot hold is refused
    // by the save with the limit.
    struct WordList {
        WordComboBox* box;
        int list;
        int limit;
        bool barred;
        const char16_t* caption;
    };
    const WordList lists[] = {{m_spec, 9773, 60, true, u"规格特征"},  {m_place, 9776, 60, true, u"存放地点"},
                              {m_dept, 9771, 30, true, u"使用部门"},  {m_unit, 9775, 10, false, u"单位"},
                              {m_workUnit, 9774, 10, true, u"工作量单位"}};
    for (const WordList& w : lists) {
        w.box->Init(1, w.list, db, QString());
        // The combo box takes ownership of the new line edit and deletes the one it had, so this
        // must come after Init and before event filters are installed below. ShowStored relies on
        // the class of this line edit to find the typing rules.
        auto* filter = new CFilterEdit(w.box);
        filter->SetFilter(w.barred ? QString::fromLatin1(kWordFilter) : QStringLiteral("STRING"));
        fw::LimitToColumn(*filter, w.limit, QString::fromUtf16(w.caption));
        filter->setContextMenuPolicy(Qt::NoContextMenu);
        w.box->setLineEdit(filter);
        w.box->setCurrentIndex(-1);
    }
    m_method->clear();
    // The position in this list is the number stored as the card's method, so the order must not
    // change. Position 1 is the method that measures work done, the only one with a work unit.
    m_method->addItems({QStringLiteral("平均年限法"), QStringLiteral("工作量法"), QStringLiteral("年数总和法"),
                        QStringLiteral("双倍余额递减法")});
    const std::pair<CFilterEdit*, const char16_t*> codes[] = {
        {m_code, u"代码"}, {m_deprAccount, u"累计折旧科目"}, {m_expenseAccount, u"折旧费用科目"}};
    for (const auto& [e, caption] : codes) {
        e->SetFilter(QStringLiteral("STRING 0123456789-"));
        fw::LimitToCharacters(*e, 25, QString::fromUtf16(caption));
    }
    // The year and month of the purchase: digits, the month refused as a
    // month while typed; a value stored otherwise is refused by the save's
    // check, which says the form.
    m_purchase->SetDateField(QStringLiteral("购建年月"), fw::DateLayout::YearMonth);
    // Counts take as many digits as typed and are refused at the save with
    // the digits they keep, never stopped at the fifteenth.
    const std::pair<CFilterEdit*, const char16_t*> counts[] = {
        {m_quantity, u"数量"}, {m_life, u"使用年限(或总工作量)"}, {m_periods, u"本期折旧期长(或工作量)"}};
    for (const auto& [e, caption] : counts) {
        e->SetFilter(QStringLiteral("NUMBER"), -1, -1);
        fw::LimitToNumber(*e, 14, 6, QString::fromUtf16(caption));
    }
    for (CFilterEdit* e : {m_price, m_install, m_residual}) {
        e->SetFilter(QStringLiteral("NUMBER"), 14, 2);
    }
    // Enter in a field moves on (or opens its account chooser), never saves.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Runs last so that the line edits just given to the word boxes are found as well. The
        // remark is kept out because Enter starts a new line there.
        if (w != m_remark && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))) {
            w->installEventFilter(this);
        }
    }
}

void CAstCardFrmView::OnInitialUpdate()
{
    // The order matters: the typing rules must exist before values are shown, and the method must
    // be shown before EnableControls, which reads it to decide on the work unit.
    CLxCardFrmView::OnInitialUpdate();
    InitControls();
    ShowValues();
    EnableControls();
    if (CAstCardDoc* doc = GetAssetDocument()) {
        // The card as first shown becomes the state that later edits are compared with.
        doc->m_saved = doc->m_card;
    }
}

void CAstCardFrmView::OnUpdate(fw::View* sender)
{
    CLxCardFrmView::OnUpdate(sender);
    CardLayout* layout = GetCardLayout();
    // The cells are indexed by number below, so nothing is placed until LayoutCard has made all of
    // them.
    if (!layout || layout->cells.size() < CAstCardDoc::kCellCount) {
        return;
    }
    // The category above the card.
    int x = kCellMargin;
    // This row starts at the measured width of the caption, and each step is the width of the
    // field plus a gap of 4: 90 and 4, then 220 and 4.
    m_categoryLabel->adjustSize();
    m_categoryLabel->move(x, 4);
    x += m_categoryLabel->width() + 4;
    m_categoryCode->setGeometry(x, 2, 90, 22);
    x += 94;
    m_categoryName->setGeometry(x, 2, 220, 22);
    x += 224;
    m_pickCategory->setGeometry(x, 2, 30, 22);

    struct Placement {
        QWidget* control;
        int cell;
        bool leavesButton;
    };
    const Placement placements[] = {
        {m_code, CAstCardDoc::kCodeCell, true},
        {m_spec, CAstCardDoc::kSpecCell, false},
        {m_place, CAstCardDoc::kPlaceCell, false},
        {m_dept, CAstCardDoc::kDeptCell, false},
        {m_quantity, CAstCardDoc::kQuantityCell, false},
        {m_unit, CAstCardDoc::kUnitCell, false},
        {m_price, CAstCardDoc::kPriceCell, false},
        {m_install, CAstCardDoc::kInstallCell, false},
        {m_residual, CAstCardDoc::kResidualCell, false},
        {m_deprAccount, CAstCardDoc::kDeprAccountCell, true},
        {m_expenseAccount, CAstCardDoc::kExpenseAccountCell, true},
        {m_purchase, CAstCardDoc::kPurchaseCell, false},
        {m_method, CAstCardDoc::kMethodCell, false},
        {m_workUnit, CAstCardDoc::kWorkUnitCell, false},
        {m_life, CAstCardDoc::kLifeCell, false},
        {m_periods, CAstCardDoc::kPeriodsCell, false},
    };
    for (const Placement& p : placements) {
        const QRect cell = layout->GetCellRect(p.cell, false);
        // Each control is as wide as its cell allows and keeps that size.
        const int width = std::max(20, cell.width() - 2 * kCellMargin - (p.leavesButton ? kPickButtonWidth : 0));
        // The height only shrinks to fit: a field 22 high becomes 18 in a cell 20 high, and none
        // goes below 16 unless it was lower already.
        p.control->resize(width, std::min(p.control->height(), std::max(16, cell.height() - 2)));
        PlaceControlInCell(p.control, p.cell, kCellMargin, false);
    }
    const QRect remark = layout->GetCellRect(CAstCardDoc::kRemarkCell, false);
    // Sized apart from the others, because the remark fills the height of its cell instead of
    // keeping that of a single line.
    m_remark->resize(std::max(20, remark.width() - 2 * kCellMargin), std::max(20, remark.height() - 6));
    PlaceControlInCell(m_remark, CAstCardDoc::kRemarkCell, kCellMargin, false);
    // Each "..." button ends where the cell named for it begins.
    PlaceControlInCell(m_pickCode, CAstCardDoc::kCodeButtonCell, -30, false);
    PlaceControlInCell(m_pickDepr, CAstCardDoc::kDeprNameCell, -30, false);
    PlaceControlInCell(m_pickExpense, CAstCardDoc::kExpenseNameCell, -30, false);
}

void CAstCardFrmView::OnDraw(PrintDC& dc)
{
    CAstCardDoc* doc = GetAssetDocument();
    // On screen the controls show the values over blank cells, so the base drawing is enough.
    if (!doc || !dc.IsPrinting()) {
        CLxCardFrmView::OnDraw(dc);
        return;
    }
    // Printing needs the values in the cells themselves. They are read from the controls first, so
    // unsaved typing is printed too, and the blank cells are put back afterwards because the
    // screen uses the same layout.
    TakeValues();
    doc->LayoutCard(true);
    CLxCardFrmView::OnDraw(dc);
    doc->LayoutCard(false);
}

void CAstCardFrmView::TakeValues()
{
    CAstCardDoc* doc = GetAssetDocument();
    if (!doc) {
        return;
    }
    // Only values with a control are taken. The account names, the cost and the accumulated
    // depreciation keep what the last load or name lookup gave them. No check is made here, so the
    // record may hold values that the save will refuse.
    AssetCardRecord& c = doc->m_card;
    c.KNO = m_code->text();
    c.ggtz = m_spec->currentText();
    c.cfdd = m_place->currentText();
    c.sybm = m_dept->currentText();
    c.nu = NumberOf(m_quantity->text());
    c.dw = m_unit->currentText();
    c.mmy = NumberOf(m_price->text());
    c.Amy = NumberOf(m_install->text());
    c.zy = NumberOf(m_residual->text());
    c.MO = m_deprAccount->text();
    c.ZO = m_expenseAccount->text();
    c.BT = m_purchase->text();
    // With nothing chosen this is -1, which ValidateAssetCard refuses.
    c.method = m_method->currentIndex();
    c.gb = m_workUnit->currentText();
    c.uy = NumberOf(m_life->text());
    c.zt = NumberOf(m_periods->text());
    c.bz = m_remark->toPlainText();
}

void CAstCardFrmView::ShowValues()
{
    CAstCardDoc* doc = GetAssetDocument();
    if (!doc) {
        return;
    }
    // The earlier value is put back at the end rather than false, so a call made while a caller
    // already holds the flag does not release it too soon.
    const bool showing = m_showing;
    m_showing = true;
    const AssetCardRecord& c = doc->m_card;
    m_categoryCode->setText(doc->m_categoryCode);
    m_categoryName->setText(doc->m_categoryName);
    ShowStored(m_code, c.KNO);
    ShowStored(m_spec, c.ggtz);
    ShowStored(m_place, c.cfdd);
    ShowStored(m_dept, c.sybm);
    ShowStored(m_quantity, FormatNumberPlain(c.nu));
    ShowStored(m_unit, c.dw);
    ShowStored(m_price, FormatNumberPlain(c.mmy));
    ShowStored(m_install, FormatNumberPlain(c.Amy));
    ShowStored(m_residual, FormatNumberPlain(c.zy));
    ShowStored(m_deprAccount, c.MO);
    ShowStored(m_expenseAccount, c.ZO);
    ShowStored(m_purchase, c.BT);
    // A method outside 0 to 3 is shown as no choice.
    m_method->setCurrentIndex(c.method >= 0 && c.method < 4 ? c.method : -1);
    ShowStored(m_workUnit, c.gb);
    ShowStored(m_life, FormatNumberPlain(c.uy));
    ShowStored(m_periods, FormatNumberPlain(c.zt));
    // Setting the text again would move the cursor to the start and drop the undo history, and
    // this method runs at each change of an account field. An equal remark is therefore left
    // alone.
    if (m_remark->toPlainText() != c.bz) {
        m_remark->setPlainText(c.bz);
    }
    m_showing = showing;
}

void CAstCardFrmView::ShowNewCard()
{
    // The document has already cleared the record and rebuilt the cells. The values come first
    // here too, because EnableControls reads the method that is shown.
    ShowValues();
    OnUpdate(nullptr);
    EnableControls();
    m_code->setFocus();
}

void CAstCardFrmView::EnableControls()
{
    // The category button is not in this list, so an operator without the edit right can still
    // look at other categories. The work unit is set apart below, as it also depends on the
    // method.
    const bool editable = HasEditRight(GetAssetDocument());
    for (QWidget* w : std::initializer_list<QWidget*>{m_code, m_spec, m_place, m_dept, m_quantity, m_unit, m_price,
                                                       m_install, m_residual, m_deprAccount, m_expenseAccount,
                                                       m_purchase, m_method, m_life, m_periods, m_remark, m_pickCode,
                                                       m_pickDepr, m_pickExpense}) {
        w->setEnabled(editable);
    }
    m_workUnit->setEnabled(editable && m_method->currentIndex() == 1);
}

void CAstCardFrmView::Refuse(const QString& text, int focusId)
{
    // The message comes before the focus, so that the field to correct has the focus once the box
    // is closed.
    fw::AfxMessageBox(text, fw::MB_ICONERROR);
    QWidget* control = Control(focusId);
    if (auto* date = qobject_cast<CFilterEdit*>(control); date && date->IsDateField()) {
        // The refused part of the date is typed over.
        date->ShowRefused();
    } else if (control) {
        control->setFocus();
    }
}

bool CAstCardFrmView::ValidateAssetCard()
{
    CAstCardDoc* doc = GetAssetDocument();
    // The column limits are tested on the controls before anything is taken. From here on each
    // refusal returns false with the typed values in m_card and m_saved untouched, so the card
    // still counts as changed.
    if (!doc || !fw::FieldsFitTheirColumns(*this)) {
        return false;
    }
    TakeValues();
    AssetCardRecord& c = doc->m_card;
    CDaoDatabase* db = doc->m_pDatabase;
    // The small margin lets rounding noise pass: -0.000001 is accepted as zero, -0.01 is refused.
    // The other amounts are tested the same way.
    if (c.zy < -0.00001) {
        Refuse(QStringLiteral("残值应不小于零！"), IDC_RESIDUAL);
        return false;
    }
    if (c.zt < -0.00001) {
        Refuse(QStringLiteral("本期折旧期长(或工作量)应不小于零！"), IDC_PERIODS);
        return false;
    }
    // A life of 0 spreads the cost over no month: every run would charge it whole.
    if (c.uy < 0.0000005) {
        Refuse(QStringLiteral("使用年限(或总工作量)应大于零！"), IDC_LIFE);
        return false;
    }
    // The bound lies just under 1, so that a quantity of 1 with a rounding error is not refused;
    // 0.5 is.
    if (c.nu < 0.9999) {
        Refuse(QStringLiteral("数量应不小于1！"), IDC_QUANTITY);
        return false;
    }
    if (c.mmy < -0.00001) {
        Refuse(QStringLiteral("买价应不小于零！"), IDC_PRICE);
        return false;
    }
    if (c.Amy < -0.00001) {
        Refuse(QStringLiteral("安装费应不小于零！"), IDC_INSTALL);
        return false;
    }
    if (c.method < 0 || c.method > 3) {
        Refuse(QStringLiteral("折旧方法不正确！"), IDC_METHOD);
        return false;
    }
    if (c.dw.isEmpty()) {
        Refuse(QStringLiteral("未给出固定资产计量单位！"), IDC_UNIT);
        return false;
    }
    // The other methods have no work unit. One left over is removed from the record and the box
    // together, so that the next TakeValues does not bring it back.
    if (c.method != 1) {
        c.gb.clear();
        m_workUnit->setEditText(QString());
    } else if (c.gb.isEmpty()) {
        Refuse(QStringLiteral("未给出固定资产工作量的计量单位！"), IDC_WORK_UNIT);
        return false;
    }
    // An empty text passes this digit test and is caught by the length. With six digits certain,
    // comparing texts orders them like numbers: "201601" passes, "201613" fails as "13" is above
    // "12", and "099912" fails as "0999" is below "1000".
    const bool digits = std::all_of(c.BT.cbegin(), c.BT.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (!digits || c.BT.size() != 6 || c.BT.left(4) < QLatin1String("1000") || c.BT.mid(4) < QLatin1String("01") ||
        c.BT.mid(4) > QLatin1String("12")) {
        Refuse(QStringLiteral("未录入有效的固定资产购建年月！应为六位数字，年在前、月在后，如“201601”，现在是“%1”。")
                   .arg(c.BT),
               IDC_PURCHASE);
        return false;
    }
    const struct {
        const QString& code;
        const char* refusal;
        int id;
    } accounts[] = {
        {c.KNO, "固定资产应为最低级会计科目！", IDC_CODE},
        {c.MO, "累计折旧科目应为最低级会计科目！", IDC_DEPR_ACCOUNT},
        {c.ZO, "折旧费科目应为最低级会计科目！", IDC_EXPENSE_ACCOUNT},
    };
    for (const auto& account : accounts) {
        UserMessage unread;
        // An error in reading the chart is shown first. Each of the three codes must pass, and the
        // first that does not stops the save with the focus in its field.
        const bool lowest = IsLowestLevelAccount(account.code, db, &unread);
        ShowUserMessage(unread);
        if (!lowest) {
            Refuse(QString::fromUtf8(account.refusal), account.id);
            return false;
        }
    }
    m_code->setFocus();
    // Tested after the checks, so an unchanged card still has to be valid, but it is not written
    // again.
    if (c.IsEqual(doc->m_saved)) {
        return true;
    }
    // Only the card loaded under its code may be replaced: a new card, or
    // one recoded, under the code of another card is refused.
    UserMessage refused;
    // Two kinds of failure are kept apart: a false result means that another card holds the code,
    // and its text is shown at the code field, while an error of the database engine arrives as an
    // exception. Both keep the window on the unsaved card.
    try {
        if (!c.Save(db, doc->m_saved.KNO, &refused)) {
            Refuse(refused.text, IDC_CODE);
            return false;
        }
    } catch (const CDaoException& e) {
        // The transaction left the stored card as it was.
        fw::ReportException(e);
        return false;
    }
    // Worked out before m_saved is replaced below. A new card has an empty code there, so it
    // counts as a new code as well.
    const bool newCode = doc->m_saved.KNO != c.KNO;
    // The cost and depreciation shown are those of the code saved under.
    doc->LoadCard(c.KNO);
    doc->LayoutCard(false);
    ShowValues();
    // Taken after the reload, so the next comparison starts from what the database returned rather
    // than from what was typed.
    doc->m_saved = doc->m_card;
    // The list shows codes and account names, so it is filled again only when the code changed;
    // the saved card is then selected in it.
    if (newCode) {
        if (CAstCardListView* list = doc->ListView()) {
            list->LoadItems();
            list->SelectCode(doc->m_card.KNO);
        }
    }
    update();
    return true;
}

// ---- handlers ----------------------------------------------------------------------------

void CAstCardFrmView::RefreshAccountName(int editId)
{
    CAstCardDoc* doc = GetAssetDocument();
    if (!doc) {
        return;
    }
    // ShowValues below writes all the controls from the record, so what was typed in the other
    // fields must be in the record first.
    TakeValues();
    AssetCardRecord& c = doc->m_card;
    // Both are references into m_card: writing to name changes the record directly. An id that is
    // neither the code nor the depreciation account is taken as the expense account.
    const QString& code = editId == IDC_CODE ? c.KNO : editId == IDC_DEPR_ACCOUNT ? c.MO : c.ZO;
    QString& name = editId == IDC_CODE           ? c.assetName
                    : editId == IDC_DEPR_ACCOUNT ? c.depreciationAccountName
                                                 : c.expenseAccountName;
    if (!code.isEmpty()) {
        UserMessage unread;
        const QString fullName = AccountFullName(code, doc->m_pDatabase, &unread);
        ShowUserMessage(unread);
        // A code that names no account keeps the name found before, which is the usual case while
        // a longer code is still being typed.
        if (!fullName.isEmpty()) {
            name = fullName;
        }
    }
    ShowValues();
    // The name has no control of its own and is drawn as cell text, so the cells are rebuilt and
    // the view repainted.
    doc->LayoutCard(false);
    update();
}

void CAstCardFrmView::OnAssetCodeChanged()
{
    // Only the name follows the typing. The cost and the accumulated depreciation are read again
    // when the card is loaded.
    RefreshAccountName(IDC_CODE);
}

void CAstCardFrmView::OnDepreciationAccountChanged()
{
    RefreshAccountName(IDC_DEPR_ACCOUNT);
}

void CAstCardFrmView::OnExpenseAccountChanged()
{
    RefreshAccountName(IDC_EXPENSE_ACCOUNT);
}

void CAstCardFrmView::PickAccount(int editId)
{
    CAstCardDoc* doc = GetAssetDocument();
    if (!doc) {
        return;
    }
    TakeValues();
    // The cast is unchecked, so editId must be one of the three account fields, which are all
    // CFilterEdit.
    auto* edit = static_cast<CFilterEdit*>(Control(editId));
    AccountListDialog chooser(
        doc->m_pDatabase, AccountListOptions{.kind = CZwSubt::kAccounts, .pickPolicy = 1, .initialCode = edit->text()},
        doc->ChartRights(CZwSubt::kAccounts), this);
    if (chooser.DoModal() == fw::IDOK && !chooser.m_selectedCodes.isEmpty()) {
        const bool showing = m_showing;
        // The flag keeps setText from running the change handler, and the refresh is called once
        // by hand instead. It therefore also runs when the picked code equals the text already
        // there, where textChanged would not be sent.
        m_showing = true;
        edit->setText(chooser.m_selectedCodes.first());
        m_showing = showing;
        RefreshAccountName(editId);
    }
    // The focus returns to the field after Cancel too.
    edit->setFocus();
}

void CAstCardFrmView::OnPickCode()
{
    PickAccount(IDC_CODE);
}

void CAstCardFrmView::OnPickDepreciationAccount()
{
    PickAccount(IDC_DEPR_ACCOUNT);
}

void CAstCardFrmView::OnPickExpenseAccount()
{
    PickAccount(IDC_EXPENSE_ACCOUNT);
}

void CAstCardFrmView::OnPickCategory()
{
    CAstCardDoc* doc = GetAssetDocument();
    if (!doc) {
        return;
    }
    // Needed before ShowValues further down, which would otherwise put the older record values
    // over unsaved typing.
    TakeValues();
    AccountListDialog chooser(
        doc->m_pDatabase,
        AccountListOptions{.kind = CZwSubt::kAccounts, .pickPolicy = 2, .initialCode = doc->m_categoryCode},
        doc->ChartRights(CZwSubt::kAccounts), this);
    // Cancel, an empty selection and the category already shown all end here, so the list is not
    // read again for nothing.
    if (chooser.DoModal() != fw::IDOK || chooser.m_selectedCodes.isEmpty() ||
        chooser.m_selectedCodes.first() == doc->m_categoryCode) {
        return;
    }
    // The category must be set before the list is filled, and ShowValues then brings its code and
    // name into the two read-only fields.
    doc->SetCategory(chooser.m_selectedCodes.first());
    ShowValues();
    if (CAstCardListView* list = doc->ListView()) {
        list->LoadItems();
        if (!doc->m_codes.isEmpty()) {
            list->SelectCode(doc->m_codes.first());
        }
    }
}

void CAstCardFrmView::OnMethodChanged()
{
    TakeValues();
    // The unit is cleared after TakeValues, which has just copied the old one from the box into
    // the record. Both places are emptied, as in the save.
    if (m_method->currentIndex() != 1) {
        if (CAstCardDoc* doc = GetAssetDocument()) {
            doc->m_card.gb.clear();
        }
        m_workUnit->setEditText(QString());
    }
    // The same rule as in EnableControls; the two must be kept alike.
    m_workUnit->setEnabled(HasEditRight(GetAssetDocument()) && m_method->currentIndex() == 1);
}

void CAstCardFrmView::OnEnterKey()
{
    CAstCardDoc* doc = GetAssetDocument();
    if (!doc) {
        return;
    }
    TakeValues();
    QWidget* focus = focusWidget();
    // An id of 0 stands for no focused control and simply moves the focus on.
    const int id = focus ? fw::ControlId(focus) : 0;
    if (id == IDC_CODE || id == IDC_DEPR_ACCOUNT || id == IDC_EXPENSE_ACCOUNT) {
        const QString code = static_cast<QLineEdit*>(focus)->text();
        UserMessage unread;
        const bool lowest = IsLowestLevelAccount(code, doc->m_pDatabase, &unread);
        ShowUserMessage(unread);
        // In an account field Enter moves on only when the code is a lowest-level account.
        // Otherwise the chooser opens, and returning here leaves the focus in the field, where
        // PickAccount puts it.
        if (!lowest) {
            PickAccount(id);
            return;
        }
    }
    focusNextChild();
}

bool CAstCardFrmView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                // OnEnterKey acts on the control that has the focus, so the focus is first set to
                // the one that received the key.
                w->setFocus();
            }
            OnEnterKey();
            // The key is consumed here, so neither the field nor a default button sees it. Other
            // keys and events go on to the base class.
            return true;
        }
    }
    return CLxCardFrmView::eventFilter(watched, event);
}

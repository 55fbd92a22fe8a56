/*
 * Holds one appropriation slip, the records its codes refer to, and the grid of cells that draws
 * it as a card. ChooseSlip puts a stored or a new slip into slip, LoadRows looks up its maker,
 * accounts and budget item, and BuildCardLayout turns all of these into cell texts. The card's
 * entries travel through TakeCardEntries and ShownCardEntries, which add and remove the group
 * digit in front of the codes. Saving and showing are handed to the callbacks saveCard,
 * takeControls and showSlip. Code that changes a slip field must also refresh the record and cells
 * derived from it.
 */
#include "treasury/CYsBkDoc.h"

#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "forms/CLxCardFrmView.h"
#include "forms/CLxDocTemplate.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryEdition.h"
#include "ledger/CZwDataType.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "resources/Resource.h"
#include "shell/Session.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipOverlayPrint.h"
#include "treasury/TreasuryRights.h"
#include "treasury/TreasurySetupHints.h"
#include "ui/UserMessageBox.h"

#include <QApplication>
#include <QContextMenuEvent>

namespace {

// Cell styles: captions are centred and left out of overlay printing,
// values are left-aligned and printed.
enum Style { kCaption, kValue, kPrintedCaption };
enum : int { kAlignLeft = 0, kAlignCentre = 6 };

// The first four numbers place the cell on a grid 1580 wide and 60 high, with rows of 10. The
// second four are its border lines: 0 in the header line, mostly 1 inside the table and 2 along
// its outer edge.
struct CellSpec {
    int left, top, right, bottom;
    int l, t, r, b;
    Style style;
};

void Put(CardCell& cell, const QString& text, const CellSpec& s)
{
    // A printed caption is centred like any caption but keeps the overlay mark of a value, so it
    // also appears when only values are printed on a ready-made form.
    const bool value = s.style == kValue;
    cell.Set(text, {s.left, s.top, s.right, s.bottom}, {s.l, s.t, s.r, s.b},
             {.overlay = s.style == kCaption ? 0 : 1,
              .align = value ? kAlignLeft : kAlignCentre,
              .plainText = 1,
              .extra = {1, 1, 0, 0, 0}});
}

QString Utf(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

CYsBkDoc::CYsBkDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger)
{
    MapCommand(ID_SAVE_OVERLAY_PRINT, [this] { ToggleSaveOverlayPrint(); });
    MapUpdate(ID_SAVE_OVERLAY_PRINT, [this](fw::CmdUI& ui) { ui.SetCheck(printOnSave ? 1 : 0); });
    // One slip is one card: there is nothing to save under another name.
    MapUpdate(fw::ID_FILE_SAVE_AS, [](fw::CmdUI& ui) { ui.Enable(false); });
}

CYsBkDoc::~CYsBkDoc() = default;

// Gathers what the slip functions need to know about the operator. With nobody logged on, the
// operator and unit are empty and the year is 0.
SlipSession CYsBkDoc::Session() const
{
    const COperEnv* session = CurrentSession();
    SlipSession slips = MakeSlipSession(session ? session->GetOperatorNo() : QString(), session ? session->GetYear() : 0,
                                        session ? session->GetUnitName() : QString(), HasModuleRight);
    slips.layoutDefaults = SlipLayoutDefaultsOf(FormModule());
    return slips;
}

void CYsBkDoc::OnCloseDocument()
{
    // Slots 0, 4 and 5 are left alone here, so what SetListFilter stored in the texts is not lost
    // on closing.
    QStringList& texts = QueryTexts();
    if (texts.size() != kQueryTextCount) {
        texts.resize(kQueryTextCount);
    }
    // These slots are the ones InitQueryParameters reads back, so both places must change
    // together.
    texts[1] = slip.KNO;
    texts[2] = slip.MNO0;
    texts[3] = slip.T;
    texts[6] = unitFilter;
    texts[7] = QString::number(printOnSave);
    CLxCardDoc::OnCloseDocument();
}

void CYsBkDoc::InitQueryParameters()
{
    m_layout.nInsetLeft = 10;
    m_layout.nInsetTop = 20;
    m_layout.nInsetRight = 10;
    m_layout.nInsetBottom = 200;
    // The card takes five sixths of the main window, matching the list's sixth in the frame, less
    // 15: a client area of 1200 by 900 gives a card of 985 by 810. Without a main window the
    // layout keeps the size it had.
    fw::App* app = fw::App::Instance();
    if (QWidget* main = app ? app->GetMainWnd() : nullptr) {
        const QSize client = main->contentsRect().size();
        m_layout.nCardWidth = client.width() * 5 / 6 - 15;
        m_layout.nCardHeight = client.height() * 9 / 10;
    }
    COperEnv* session = CurrentSession();
    QStringList& texts = QueryTexts();
    // A list of the wrong length is replaced as a whole, never patched, so the defaults must
    // supply exactly kQueryTextCount texts for the indexes below.
    if (texts.size() != kQueryTextCount) {
        const int year = session ? session->GetYear() : 0;
        texts = QStringList{QStringLiteral("01"),
                            QStringLiteral("501"),
                            QStringLiteral("0001"),
                            YearDateToday(year),
                            QStringLiteral("0"),
                            QString(),
                            QString(),
                            QStringLiteral("0")};
    }
    slip.KNO = texts[1];
    slip.MNO0 = texts[2];
    // The last slip's date, unless it was last year's (a text the new
    // year's file carried over).
    slip.T = YearDateProposed(texts[3], session ? session->GetYear() : 0);
    slip.OPNO0 = session ? session->GetOperatorNo() : QString();
    unitFilter = texts[6];
    printOnSave = TextToInt(texts[7], 0);
    // Counts as one line, so that the slip prepared here can pass the test in IsReadOnly before
    // any slip has been chosen.
    slipLineCount = 1;
}

// A slip can be edited by the operator who made it, with right 61, as long as KTT and OPNO1 are
// empty. It must also consist of one line: with none, or with several, the single card cannot
// stand for what is stored.
bool CYsBkDoc::IsReadOnly()
{
    COperEnv* session = CurrentSession();
    const QString me = session ? session->GetOperatorNo() : QString();
    // A reviewed slip is final: the store refuses to replace it, so the card
    // does not let the clerk type edits that would be thrown away.
    const bool editable = HasModuleRight(1, QStringLiteral("61")) && slip.OPNO0 == me && slip.KTT.isEmpty() &&
                          slip.OPNO1.isEmpty() && slipLineCount == 1;
    return !editable;
}

// The load value is ignored, as the same subjects are needed either way. When they are missing the
// operator sees first what is missing, with a hint on setting it up, then a general message, and
// the method returns false.
bool CYsBkDoc::AskQueryParameters(int)
{
    UserMessage missing;
    if (!CheckExpenditureSubjects(m_configuration.Policies().roles, m_pDatabase, &missing)) {
        missing.text += ExpenditureRolesHint(m_configuration.Policies().treasury, m_pDatabase);
        ShowUserMessage(missing);
        fw::AfxMessageBox(Utf("未定义收支项目与会计科目的关系，即“子目结构”！"), fw::MB_OK | fw::MB_ICONSTOP);
        return false;
    }
    categoryEnabled = HasExpenseCategoryDimension(m_configuration.Policies().roles, m_pDatabase) ? 1 : 0;
    return true;
}

void CYsBkDoc::LoadRows()
{
    // Starts from an empty maker, so that the name of the previous slip's maker does not remain
    // when the operator is not found.
    maker = SlipMaker();
    if (!slip.OPNO0.isEmpty()) {
        // The record read holds the stored password; only number and name
        // are kept.
        COperatorRec found;
        if (FindOperator(slip.OPNO0, found, m_pDatabase)) {
            maker.Opno = found.Opno;
            maker.Name = found.Name;
        }
    }
    if (slip.MNO0.isEmpty()) {
        payerAccount.Clear();
    } else {
        LoadBankAccount(slip.MNO0, payerAccount, m_pDatabase);
    }
    if (slip.MNO1.isEmpty()) {
        payeeAccount.Clear();
    } else {
        LoadBankAccount(slip.MNO1, payeeAccount, m_pDatabase);
    }
    // The exact lookup needs the full code in KNO before Select is called. When nothing is found
    // the item is cleared, so the card does not show a code's leftovers as a valid subject.
    if (slip.KNO0.isEmpty()) {
        budgetItem.Clear();
    } else {
        budgetItem.KNO = slip.KNO0;
        UserMessage why;
        const int found = budgetItem.Select(m_pDatabase, CCkKm::kExact, &why);
        ShowUserMessage(why);
        if (found == 0) {
            budgetItem.Clear();
        }
    }
    // Must come last, because the cells take copies of the texts looked up above.
    BuildCardLayout(0);
}

// The document cannot save by itself: without the saveCard callback it reports failure.
bool CYsBkDoc::SaveData(int)
{
    return saveCard ? saveCard() : false;
}

bool CYsBkDoc::GetSavePrompt(QString&)
{
    // The read-only test comes first, so a slip that may not be edited never asks to be saved. The
    // controls are then read into slip, since otherwise the comparison below would miss what was
    // just typed.
    UpdateReadOnlyFlag();
    if (IsReadOnly()) {
        return false;
    }
    if (takeControls) {
        takeControls();
    }
    // Asks for saving when the entries differ from the slip as loaded, but not when PR has changed
    // since then.
    return slip.Differs(loadedSlip) && slip.PR == loadedSlip.PR;
}

void CYsBkDoc::OnCardContextMenu(QWidget*, int x, int y)
{
    // The card shows the menu of the slip list beside it, and the list takes
    // the focus, so that the keys the menu shows act on the list's slips.
    for (fw::View* view : Views()) {
        // Skips the card itself, which would otherwise be sent its own menu event again. The first
        // other view gets the event, with the point converted from screen to view coordinates, and
        // the search ends there.
        if (qobject_cast<CLxCardFrmView*>(view)) {
            continue;
        }
        view->setFocus();
        const QPoint global(x, y);
        QContextMenuEvent event(QContextMenuEvent::Mouse, view->mapFromGlobal(global), global);
        QApplication::sendEvent(view, &event);
        return;
    }
}

// The title follows the payee's account, so payeeAccount must be loaded before the title is asked
// for. An Fs other than 0, 1 or 2 gives the transfer title.
QString CYsBkDoc::GetCardTitle(int)
{
    switch (payeeAccount.Fs) {
    case 0:
        return Utf("拨款凭证");
    case 1:
        return Utf("信汇凭证");
    case 2:
        return Utf("电汇凭证");
    default:
        return Utf("转账凭证");
    }
}

// Leaves out the leading group digit: KNO0 "3201" shows as "(201)" followed by the item's name. A
// lone group digit means that no subject is chosen and gives an empty text.
QString CYsBkDoc::BudgetSubjectText() const
{
    if (slip.KNO0.size() <= 1) {
        return QString();
    }
    return QStringLiteral("(%1)%2").arg(slip.KNO0.mid(1), budgetItem.NA);
}

void CYsBkDoc::ToggleSaveOverlayPrint()
{
    // Any value other than 0 turns into 0, so a stored text such as "2" still switches off at the
    // first use.
    printOnSave = printOnSave == 0 ? 1 : 0;
}

// Writes the cells of one of two card shapes in a fixed order. With fill 1 the texts are complete,
// as for paper; otherwise the places that the card view covers with its own controls stay empty.
// Other code finds cells by index, so a cell added or moved here shifts the ones after it.
void CYsBkDoc::BuildCardLayout(CardCellArray& cells, int fill) const
{
    const bool b = IsShapeB();
    const bool filled = fill == 1;
    // Must equal the number of add calls below: 28 cells in the first shape and 32 in shape B, one
    // fewer of each when filled, because the empty cell for the budget code is then left out. With
    // too small a count, add would write past the end.
    const int count = (b ? kCellsB : kCellsA) - (filled ? 1 : 0);
    cells.resize(count);
    // Used for texts that a control shows on screen; drawing them in the cell as well would put
    // them there twice.
    const auto only = [filled](const QString& text) { return filled ? text : QString(); };
    QString date;
    if (filled) {
        date = QStringLiteral("%1年 %2月 %3日").arg(slip.T.left(4), slip.T.mid(4, 2), slip.T.mid(6));
    }
    QString amount;
    if (filled) {
        amount = QStringLiteral("￥") + FormatNumber(slip.My, 0, 2, 2).trimmed();
    }
    // Worked out whether filled or not, as no entry control shows the amount in words.
    const QString words = AmountInWords(slip.My);
    int i = 0;
    const auto add = [&](const QString& text, CellSpec s) { Put(cells[i++], text, s); };
    // The header line, without lines.
    add(Utf("开单："), {0, 0, 100, 10, 0, 0, 0, 0, kPrintedCaption});
    add(maker.Name, {100, 0, 350, 10, 0, 0, 0, 0, kValue});
    add(b ? Utf("委托日期：") : Utf("拨款日期："), {350, 0, 520, 10, 0, 0, 0, 0, kCaption});
    add(date, {520, 0, 1250, 10, 0, 0, 0, 0, kValue});
    add(Utf("№"), {1250, 0, 1310, 10, 0, 0, 0, 0, kCaption});
    add(only(slip.DH), {1310, 0, 1580, 10, 0, 0, 0, 0, kValue});
    const BankAccountRow& payer = payerAccount;
    const BankAccountRow& payee = payeeAccount;
    // The first shape has 14 cells here. Shape B has 18, because it splits the bottom row of each
    // party into a place and a bank.
    if (!b) {
        add(Utf("付\\款\\单\\位"), {0, 10, 90, 40, 2, 2, 1, 1, kCaption});
        add(Utf("全  称"), {90, 10, 205, 20, 1, 2, 1, 1, kCaption});
        add(only(payer.BkHa), {205, 10, 790, 20, 1, 2, 1, 1, kValue});
        add(Utf("帐  号"), {90, 20, 205, 30, 1, 1, 1, 1, kCaption});
        add(payer.BkNo, {205, 20, 790, 30, 1, 1, 1, 1, kValue});
        add(Utf("开  户\\银  行"), {90, 30, 205, 40, 1, 1, 1, 1, kCaption});
        add(payer.BkNa, {205, 30, 790, 40, 1, 1, 1, 1, kValue});
        add(Utf("收\\款\\单\\位"), {790, 10, 880, 40, 1, 2, 1, 1, kCaption});
        add(Utf("全  称"), {880, 10, 995, 20, 1, 2, 1, 1, kCaption});
        add(only(payee.BkHa), {995, 10, 1580, 20, 1, 2, 2, 1, kValue});
        add(Utf("帐  号"), {880, 20, 995, 30, 1, 1, 1, 1, kCaption});
        add(payee.BkNo, {995, 20, 1580, 30, 1, 1, 2, 1, kValue});
        add(Utf("开  户\\银  行"), {880, 30, 995, 40, 1, 1, 1, 1, kCaption});
        add(payee.BkNa, {995, 30, 1580, 40, 1, 1, 2, 1, kValue});
    } else {
        add(Utf("汇\\款\\人"), {0, 10, 90, 40, 2, 2, 1, 1, kCaption});
        add(Utf("全  称"), {90, 10, 205, 20, 1, 2, 1, 1, kCaption});
        add(only(payer.BkHa), {205, 10, 790, 20, 1, 2, 1, 1, kValue});
        add(Utf("帐  号\\或住址"), {90, 20, 205, 30, 1, 1, 1, 1, kCaption});
        add(payer.BkNo, {205, 20, 790, 30, 1, 1, 1, 1, kValue});
        add(Utf("汇  出\\地  点"), {90, 30, 205, 40, 1, 1, 1, 1, kCaption});
        add(payer.BkAdr, {205, 30, 460, 40, 1, 1, 1, 1, kValue});
        add(Utf("汇出行\\名  称"), {460, 30, 580, 40, 1, 1, 1, 1, kCaption});
        add(payer.BkNa, {580, 30, 790, 40, 1, 1, 1, 1, kValue});
        add(Utf("收\\款\\人"), {790, 10, 880, 40, 1, 2, 1, 1, kCaption});
        add(Utf("全  称"), {880, 10, 995, 20, 1, 2, 1, 1, kCaption});
        add(only(payee.BkHa), {995, 10, 1580, 20, 1, 2, 2, 1, kValue});
        add(Utf("帐  号\\或住址"), {880, 20, 995, 30, 1, 1, 1, 1, kCaption});
        add(payee.BkNo, {995, 20, 1580, 30, 1, 1, 2, 1, kValue});
        add(Utf("汇  入\\地  点"), {880, 30, 995, 40, 1, 1, 1, 1, kCaption});
        add(payee.BkAdr, {995, 30, 1250, 40, 1, 1, 1, 1, kValue});
        add(Utf("汇入行\\名  称"), {1250, 30, 1370, 40, 1, 1, 1, 1, kCaption});
        add(payee.BkNa, {1370, 30, 1580, 40, 1, 1, 2, 1, kValue});
    }
    add(Utf("金额人民币\\（大写）"), {0, 40, 205, 50, 2, 1, 1, 1, kCaption});
    // This cell has index 21 in the first shape and 25 in shape B, and WordsCell must name the
    // same index, since SetAmount writes to it directly.
    add(words, {205, 40, 1140, 50, 1, 1, 1, 1, kValue});
    add(amount, {1140, 40, 1580, 50, 1, 1, 2, 1, kValue});
    add(b ? Utf("汇款用途") : Utf("用途"), {0, 50, 205, 60, 2, 1, 1, 2, kCaption});
    add(only(slip.Mry), {205, 50, 790, 60, 1, 1, 1, 2, kValue});
    add(Utf("科目"), {790, 50, 875, 60, 1, 1, 1, 2, kCaption});
    // The filled card gives the subject the whole width from 875. On screen the part up to 1100 is
    // kept free for the entry, and the text starts after it.
    if (filled) {
        add(BudgetSubjectText(), {875, 50, 1580, 60, 0, 1, 2, 2, kValue});
    } else {
        // The budget code entry of the card view sits in the empty cell.
        add(QString(), {875, 50, 1100, 60, 1, 1, 0, 2, kCaption});
        add(BudgetSubjectText(), {1100, 50, 1580, 60, 0, 1, 2, 2, kValue});
    }
}

// One chosen text is either the entry for a new slip, recognised by newSlipText, or the number of
// a stored slip. No choice or several give an empty card with a line count of 0, which IsReadOnly
// locks.
void CYsBkDoc::ChooseSlip(const QStringList& chosen, const QString& newSlipText)
{
    CDaoDatabase* db = m_pDatabase;
    if (chosen.size() == 1) {
        const QString text = chosen.first();
        existingSlip = text != newSlipText ? 1 : 0;
        if (existingSlip) {
            PaymentSlipRow s;
            // Loaded into a separate row first, so that a slip that cannot be found leaves an
            // empty card and not a half-filled one.
            slipLineCount = LoadSlipSummary(s, text, nullptr, m_configuration.Policies().roles, db);
            if (slipLineCount == 0) {
                s.Clear();
            }
            slip = s;
        } else {
            // A new slip keeps the entries of the slip shown before.
            PaymentSlipRow& s = slip;
            // Clearing the marks that IsReadOnly tests, and setting the maker and line count
            // below, makes the copied slip editable for an operator with the right.
            s.OPNO1.clear();
            s.KTT.clear();
            s.Cer.clear();
            s.PR = 0;
            COperEnv* session = CurrentSession();
            s.T = YearDateToday(session ? session->GetYear() : 0);
            UserMessage why;
            s.DH = NextSlipNumber(0, db, &why);
            ShowUserMessage(why);
            s.OPNO0 = session ? session->GetOperatorNo() : QString();
            slipLineCount = 1;
        }
    } else {
        existingSlip = 1;
        slip.Clear();
        slipLineCount = 0;
    }
    // The slip must be complete before this, as the accounts, item and cells are derived from its
    // codes. Without a view to show it, the document takes the slip as shown by itself.
    LoadRows();
    if (showSlip) {
        showSlip();
    } else {
        TakeShownSlip();
    }
}

// The filter value is itself the slot number in the query texts. Returns true when the text really
// changed, so a caller can skip a needless reload.
bool CYsBkDoc::SetListFilter(ListFilter filter, const QString& value)
{
    QStringList& texts = QueryTexts();
    if (texts.size() <= filter || texts[filter] == value) {
        return false;
    }
    texts[filter] = value;
    return true;
}

bool CYsBkDoc::SetUnitFilter(const QString& unitCode)
{
    if (unitCode == unitFilter) {
        return false;
    }
    unitFilter = unitCode;
    return true;
}

// Turns the texts of the entry controls into slip fields; ShownCardEntries is its counterpart. The
// records and cells derived from the codes are not refreshed here.
void CYsBkDoc::TakeCardEntries(const CardEntries& e)
{
    PaymentSlipRow& s = slip;
    s.My = TextToDouble(e.amount);
    QString y, m, d;
    // Padding gives the parts a fixed width, month 3 becoming "03", which ShownCardEntries needs
    // to cut T at positions 4 and 6.
    ZeroPadNumber(TextToInt(e.year), y, 4, true);
    ZeroPadNumber(TextToInt(e.month), m, 2, true);
    ZeroPadNumber(TextToInt(e.day), d, 2, true);
    s.T = y + m + d;
    s.DH = e.number;
    // The number 12 is stored as "00012".
    ZeroPadText(s.DH, 5, true);
    s.Mry = DropBrokenDbcsTail(e.purpose);
    s.KNO = e.item;
    // The group digit of the current subject is kept and the code after it replaced: "3201" with
    // the entry 305 becomes "3305". An empty field starts in group 3.
    if (s.KNO0.isEmpty()) {
        s.KNO0 = QStringLiteral("3");
    }
    s.KNO0 = s.KNO0.left(1) + e.budgetCode;
    // An empty entry stores an empty code, not a bare group digit, so tests with isEmpty work.
    // KNO0 is the exception and always keeps its digit.
    s.KNO1 = e.department.isEmpty() ? QString() : QString::number(ClassificationGroup(2)) + e.department;
    s.KNO2 = e.category.isEmpty() ? QString() : QString::number(ClassificationGroup(1)) + e.category;
    s.KNO4 = e.unit.isEmpty() ? QString() : QStringLiteral("9") + e.unit;
    s.MNO0 = e.payer;
    s.MNO1 = e.payee;
}

CYsBkDoc::CardEntries CYsBkDoc::ShownCardEntries() const
{
    const PaymentSlipRow& s = slip;
    CardEntries e;
    // Thousands commas are taken out, so the text can go back through TextToDouble in
    // TakeCardEntries.
    e.amount = FormatNumber(s.My, 0, 0, 2).remove(QLatin1Char(',')).trimmed();
    e.year = s.T.left(4);
    e.month = s.T.mid(4, 2);
    e.day = s.T.mid(6);
    e.number = s.DH;
    e.purpose = s.Mry;
    e.item = s.KNO;
    // Cutting one character undoes the prefix added in TakeCardEntries, so group numbers must have
    // a single digit. An empty code stays empty.
    e.budgetCode = s.KNO0.mid(1);
    e.department = s.KNO1.mid(1);
    e.category = s.KNO2.mid(1);
    e.unit = s.KNO4.mid(1);
    e.payer = s.MNO0;
    e.payee = s.MNO1;
    return e;
}

// Forgets one entry of the slip. For payer and payee the looked-up account is cleared and the
// cells rebuilt too, or the card would go on showing the old bank details. Fields without a case
// are left unchanged.
void CYsBkDoc::DropCardEntry(CardField field)
{
    switch (field) {
    case CardField::Item:
        slip.KNO.clear();
        break;
    case CardField::Department:
        slip.KNO1.clear();
        break;
    case CardField::Payer:
        // The account cells beside the box show the account the slip names.
        slip.MNO0.clear();
        payerAccount.Clear();
        BuildCardLayout(0);
        break;
    case CardField::Payee:
        slip.MNO1.clear();
        payeeAccount.Clear();
        BuildCardLayout(0);
        break;
    default:
        break;
    }
}

// Looks the item up again after KNO0 has changed, by the same exact search as LoadRows. The cells
// are not rebuilt, so they keep the former text until BuildCardLayout runs.
void CYsBkDoc::TakeBudgetItem()
{
    budgetItem.KNO = slip.KNO0;
    UserMessage why;
    const int found = budgetItem.Select(m_pDatabase, CCkKm::kExact, &why);
    ShowUserMessage(why);
    if (found == 0) {
        budgetItem.Clear();
    }
}

// Replaces the words in the one cell that depends on them, without rebuilding the layout. The
// cells must already exist, so LoadRows has to run first.
void CYsBkDoc::SetAmount(double amount)
{
    slip.My = amount;
    m_layout.cells[WordsCell()].sText = AmountInWords(slip.My);
}

void CYsBkDoc::TakePayerAccount()
{
    // A failed lookup clears the account, so the previous payer's details do not stay beside the
    // new code.
    if (!LoadBankAccount(slip.MNO0, payerAccount, m_pDatabase)) {
        payerAccount.Clear();
    }
}

void CYsBkDoc::SetBudgetSubject(int group, const QString& code)
{
    // Group 3 with code 201 gives "3201"; the group must be one digit, because readers of KNO0 cut
    // off one character.
    slip.KNO0 = QString::number(group) + code;
}

// Gives the picker a place to start, the root of group 9 when no unit is chosen. This writes the
// bare digit into the slip, but ShownCardEntries shows it as an empty unit and TakeCardEntries
// then turns it back into an empty code.
QString CYsBkDoc::PayeeUnitPickerStart()
{
    if (slip.KNO4.isEmpty()) {
        slip.KNO4 = QStringLiteral("9");
    }
    return slip.KNO4;
}

QStringList CYsBkDoc::ItemEntries()
{
    QList<KeySubjectRole> roles;
    UserMessage chart;
    KeySubjectRoleTable(roles, m_configuration.Policies().roles, m_pDatabase, &chart);
    ShowUserMessage(chart);
    QStringList entries;
    for (const KeySubjectRole& r : roles) {
        // Offers the subjects with role 2, 3, or 6 and above; a role without a subject code is
        // left out, as it would give a blank choice.
        if (r.m_role >= 2 && r.m_role != 4 && r.m_role != 5 && !r.m_subject.Code().isEmpty()) {
            entries << r.m_subject.Code() + QLatin1Char(' ') + r.m_subject.Name();
        }
    }
    return entries;
}

QStringList CYsBkDoc::DepartmentEntries()
{
    CCkKmArray depts;
    UserMessage why;
    // Loads the group's root with everything below it. The codes are listed without the group
    // digit, which is the form that TakeCardEntries expects for a department.
    CCkKm(m_itemLedger, QString::number(ClassificationGroup(2))).LoadArray(m_pDatabase, depts, CCkKm::kSubtree, &why);
    ShowUserMessage(why);
    QStringList entries;
    for (const CCkKm& d : depts) {
        // The group's root is no department.
        if (d.KNO.size() > 1) {
            entries << d.KNO.mid(1) + QLatin1Char(' ') + d.NA;
        }
    }
    return entries;
}

namespace {

// Finds the name for a full code, group digit included. An empty or unknown code gives an empty
// name; messages from the lookup are shown to the operator here, so callers need not handle them.
QString ItemNameOf(const DimLevels& levels, const QString& code, CDaoDatabase* db)
{
    if (code.isEmpty()) {
        return QString();
    }
    CCkKm item(levels, code);
    UserMessage why;
    const bool found = item.Select(db, CCkKm::kExact, &why) > 0;
    ShowUserMessage(why);
    return found ? item.NA : QString();
}

} // namespace

QString CYsBkDoc::ShownUnitName()
{
    return ItemNameOf(m_itemLedger.Levels(), slip.KNO4, m_pDatabase);
}

QString CYsBkDoc::ShownCategoryName()
{
    return ItemNameOf(m_itemLedger.Levels(), slip.KNO2, m_pDatabase);
}

ChartAccess CYsBkDoc::ChartRights(int kind) const
{
    return CZwDataType::DocumentChartAccess(*this, kind);
}

/*
 * Runs the window in which one voucher is typed, numbered, reviewed, stepped through and printed.
 * A changed cell passes through OnCellChanged, which normalises the voucher number, looks up the
 * account or works out the related amounts. Head fields go into the document's header with
 * UpdateNotes(0) before the header is read, and come back with UpdateNotes(1) after it has
 * changed. An account can switch the grid between two column layouts, so columns are found by id
 * at the moment of use rather than by a remembered position. Lines from templates and the exchange
 * transfer take the same path as typed text.
 */
#include "vouchers/CLxzwpzView.h"

#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/InputValidation.h"
#include "core/NumberFormat.h"
#include "forms/CFormDataType.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormEntry.h"
#include "forms/FormNote.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "ledger/VoucherCategory.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/AppModuleList.h"
#include "shell/CLxLog.h"
#include "ui/PrintDC.h"
#include "ui/PrintRun.h"
#include "ui/UserMessageBox.h"
#include "vouchers/CLxzwpzChild.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/EntryTemplateDialog.h"
#include "vouchers/ExchangeGainLoss.h"
#include "vouchers/TemplateDirEditDialog.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateEntryRecord.h"
#include "vouchers/TemplateGenerateDialog.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTotals.h"

#include <QComboBox>
#include <QStringList>
#include <QTimer>

#include <iterator>
#include <utility>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLedgerModule = 1;
// Joined with the module number when the exchange transfer is logged: 1 * 100 + 6 gives code 106.
constexpr int kTransferLogCode = 6;
constexpr int kLedgerTemplate = 102;

// The document's column ids, taken from its enum so that the two sets cannot drift apart. They
// compare with what ColumnIdAt returns, not with a position in the grid.
enum : int {
    kSummary = CLxzwpzDoc::kSummary,
    kAccount = CLxzwpzDoc::kAccount,
    kQuantity = CLxzwpzDoc::kQuantity,
    kRate = CLxzwpzDoc::kRate,
    kDebit = CLxzwpzDoc::kDebit,
    kCredit = CLxzwpzDoc::kCredit,
};

const QString kText = QStringLiteral("TEXT");
// The number field is found by this note name, wherever the form definition places it in the head
// or foot.
const QString kNumberField = QStringLiteral("凭证号");

// Two names are accepted for the area below the grid. Code here that places the cursor or draws
// there passes FOOT.
bool IsHeadOrFoot(const QString& area)
{
    return area == u"HEAD" || area == u"FOOT" || area == u"TAIL";
}

// The date is spread over three fields, and leaving one of them may change the proposed voucher
// number.
bool IsDateField(const QString& name)
{
    return name == u"制证年" || name == u"制证月" || name == u"制证日";
}

// A number as the cells hold it: no separators, at most the decimals.
QString CellNumber(double value, int mostDecimals)
{
    return CLxDoc::StripSeparators(FormatNumber(value, 0, 0, mostDecimals));
}

// Values come from cell texts and divisions, so a tiny remainder has to count as nothing: 0.01 is
// an amount, 0.00000001 is not. It also guards the division by the quantity in RecalcAmountCells.
bool NonZero(double value)
{
    return std::fabs(value) > 1e-7;
}

} // namespace

// Binds the commands to their handlers. The two numbering commands test the cursor themselves and
// do nothing away from the number field, whatever a menu showed. Review, cancel and toggle share
// one handler, which picks the direction from the header.
CLxzwpzView::CLxzwpzView()
{
    MapCommand(ID_SEQUENTIAL_VOUCHER_NUMBERS, [this] {
        if (IsOnNumberField()) {
            GenerateVoucherNumber(0);
        }
    });
    MapCommand(ID_MAX_VOUCHER_NUMBER, [this] {
        if (IsOnNumberField()) {
            GenerateVoucherNumber(1);
        }
    });
    MapCommand(ID_ACCOUNTS, [this] { OnAccounts(); });
    MapCommand(ID_ENTRY_TEMPLATES, [this] { OnEntryTemplate(); });
    MapCommand(ID_SAVE_AS_TEMPLATE, [this] { OnSaveAsTemplate(); });
    MapCommand(ID_OPEN_LEDGER, [this] { OnOpenLedger(); });
    MapCommand(ID_GO_BACK, [this] { OnStepVoucher(false); });
    MapCommand(ID_GO_FORWARD, [this] { OnStepVoucher(true); });
    MapCommand(ID_VOUCHER_REVIEW, [this] { OnReviewToggle(); });
    MapCommand(ID_VOUCHER_UNREVIEW, [this] { OnReviewToggle(); });
    MapCommand(ID_REVIEW_TOGGLE, [this] { OnReviewToggle(); });
    MapCommand(ID_EXCHANGE_TRANSFER, [this] { OnExchangeTransfer(); });
    MapCommand(fw::ID_FILE_PRINT, [this] { OnPrintVouchers(false); });
    MapCommand(ID_OVERLAY_PRINT, [this] { OnPrintVouchers(true); });
    MapCommand(CLxzwpzChild::IDC_FETCH_FLAG, [this] { OnFetchFlagChosen(); });
    const int updated[] = {ID_OPEN_LEDGER,      ID_MAX_VOUCHER_NUMBER, ID_ACCOUNTS,
                           ID_ENTRY_TEMPLATES,  ID_VOUCHER_REVIEW,     ID_VOUCHER_UNREVIEW,
                           ID_SEQUENTIAL_VOUCHER_NUMBERS, ID_EXCHANGE_TRANSFER, ID_SAVE_AS_TEMPLATE};
    // The id is captured by value, so that each handler keeps its own command after the loop has
    // moved on. The rules themselves stay in IsContextCommandEnabled.
    for (int id : updated) {
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.Enable(IsContextCommandEnabled(id)); });
    }
    MapUpdate(CLxzwpzChild::IDC_FETCH_FLAG, [this](fw::CmdUI& ui) { ui.Enable(bEditable != 0); });
}

CLxzwpzView::~CLxzwpzView() = default;

// Hands over factories rather than objects: document, frame and view come into being when the
// template calls them. The template is allocated here and returned, so the caller takes charge of
// the pointer. Form 0 is registered; form 1 is reached later through SwitchQuantityForm.
CLxDocTemplate* CLxzwpzView::CreateTemplate(int moduleNumber)
{
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [] { return new CLxzwpzDoc; }, [] { return new CLxzwpzChild; }, [] { return new CLxzwpzView; },
        kTemplate, 0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("记账凭证"), QStringLiteral("记账凭证"), 0, QStringLiteral("0114"), 636, 0);
    return t;
}

// Null when the view has no document or one of another type, which is why the methods here test
// the result before using it.
CLxzwpzDoc* CLxzwpzView::GetVoucherDocument() const
{
    return qobject_cast<CLxzwpzDoc*>(GetDocument());
}

// Null when the view sits in another kind of frame. Callers then go on without the box, and the
// header keeps the flag.
QComboBox* CLxzwpzView::FetchFlagCombo() const
{
    auto* frame = qobject_cast<CLxzwpzChild*>(GetParentFrame());
    return frame ? frame->FetchFlagCombo() : nullptr;
}

// Goes from the grid position through the shown map to the column definition and takes the id
// modulo 100, so a column numbered 120 would count as 20, the debit. An unmapped position gives
// -1, which matches none of the column ids.
int CLxzwpzView::ColumnIdAt(int col) const
{
    const CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return -1;
    }
    const int c = doc->m_shownMap.value(col, -1);
    return c >= 0 && c < doc->m_definition.m_columns.size() ? doc->m_definition.m_columns[c].ColumnId() % 100 : -1;
}

bool CLxzwpzView::IsOnNumberField() const
{
    return FieldNameAt(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea()) == kNumberField;
}

// ---- the grid ------------------------------------------------------------------------------------------------

void CLxzwpzView::RefreshFromDocument()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        CForthView::RefreshFromDocument();
        return;
    }
    nFormFootRows = 1;
    // With m_nLoad at 0, as for a new voucher, the cursor is put on the number field. This also
    // happens when SwitchQuantityForm refreshes in the middle of typing, so that method notes the
    // cursor beforehand and puts it back afterwards.
    if (!doc->m_nLoad) {
        int row = 0;
        int cell = 0;
        int tail = 0;
        if (doc->FindNote(kNumberField, row, cell, tail)) {
            Cursor().SetCell(row, cell, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
        }
    }
    bAppendWithoutTest = 0;
    CForthView::RefreshFromDocument();
    if (QComboBox* combo = FetchFlagCombo()) {
        // The clamp concerns the box alone: a header value of 12 selects entry 9, and this line
        // leaves the 12 in the header.
        combo->setCurrentIndex(std::clamp(TextToInt(doc->m_edited.bz), 0, 9));
        combo->setEnabled(bEditable != 0);
    }
}

void CLxzwpzView::GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1,
                          int& limit2, bool forEditing)
{
    CForthView::GetCell(row, col, area, text, type, limit1, limit2, forEditing);
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !IsHeadOrFoot(area)) {
        return;
    }
    // The base class has already filled in the text and the limits; what changes here is the kind
    // of input the field accepts. Callers that want the text alone, such as GenerateVoucherNumber,
    // pass through here as well.
    const QString name = FieldNameAt(row, col, area);
    if (IsDateField(name) || name == u"附件数") {
        type = QStringLiteral("STRING DIGIT");
    } else {
        // The characters that would break the stored texts.
        type = QStringLiteral("STRING NOT |[]'\"");
    }
}

// Head and foot cells pass at once. In the grid, ids 3 to 9 are refused, which keeps the looked-up
// account name from being typed over, and the summary is free. The remaining columns depend on the
// row's account.
bool CLxzwpzView::CanEditCell(int row, int col, const QString& area)
{
    if (area != kText) {
        return true;
    }
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return false;
    }
    const int id = ColumnIdAt(col);
    if (id >= 3 && id <= 9) {
        return false;
    }
    if (id == kSummary) {
        return true;
    }
    // Without an account column there is no account to judge the row by, so its amounts stay
    // closed.
    if (doc->FindShownColumn(kAccount) < 0) {
        return false;
    }
    if (id == kAccount) {
        const int amounts[] = {kQuantity, kRate, kDebit, kCredit};
        const bool holdsValue = std::any_of(std::begin(amounts), std::end(amounts), [&](int other) {
            return std::fabs(TextToDouble(doc->RowCell(row, other))) > 0.00001;
        });
        // A row without quantity, rate or amount may have its account replaced whatever the
        // account is. Once the row holds a value, say a debit of 100, the account cell falls
        // through to the same test as the amount cells.
        if (!holdsValue) {
            return true;
        }
    }
    return doc->GetAccountOpAttribute(doc->RowCell(row, kAccount));
}

void CLxzwpzView::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    // The base class takes the text first; the reactions below may then overwrite the cell with a
    // corrected text.
    CForthView::OnCellChanged(text, row, col, area);
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return;
    }
    if (IsHeadOrFoot(area)) {
        const QString field = FieldNameAt(row, col, area);
        if (field == kNumberField) {
            QString number = text;
            // The number is normalised in place, so the cell has to be written again to show the
            // form it was brought into.
            NormalizeVoucherNumber(number, doc->m_pDatabase);
            SetCellText(row, col, area, number);
            update();
        } else if (IsDateField(field) && doc->FollowDateWithNumber()) {
            // FollowDateWithNumber returns true when it has changed the number field, a cell other
            // than the one just left, so the whole window is redrawn.
            update();
        }
        return;
    }
    if (area != kText) {
        return;
    }
    const int id = ColumnIdAt(col);
    if (id == kAccount) {
        if (!doc->GetAccountOpAttribute(text)) {
            // An account with multi-dimensional sub-accounts is entered elsewhere.
            SetCellText(row, col, area, QString());
            RedrawTextCell(row, col);
            return;
        }
        CheckAccountCell(text, row, col);
    } else if (id >= 10 && id <= 49) {
        // The range 10 to 49 takes in quantity 10, rate 14, debit 20 and credit 22. A change in
        // one can rewrite another, so the totals are redrawn whichever was typed.
        RecalcAmountCells(text, row, col);
        RedrawTotals();
    }
}

// Looks the code up and keeps the result in the row: the full name, the attribute that
// OnCellActivated later reads, and a mark for GetAreaFont. An empty code is not an error; it
// clears name and attribute and resets the mark. Callers that go through many rows pass beep as
// false.
void CLxzwpzView::CheckAccountCell(const QString& text, int row, int col, bool beep)
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || row < 0 || row >= doc->GetRowCount()) {
        return;
    }
    const QString code = text.trimmed();
    QString fullName;
    int found = 0;
    QString attribute;
    if (!code.isEmpty()) {
        CZwSubt account(CZwSubt::kAccounts);
        account.Code() = code;
        QStringList codes;
        QStringList names;
        found = account.LoadFullName(doc->m_pDatabase, fullName, codes, names);
        ShowUserMessage(account.Message());
        attribute = AccountAuxiliary(code, doc->m_pDatabase);
    }
    QStringList& cells = doc->m_rows[row];
    // The cells behind the shown ones are counted from m_nShown: with 5 shown columns the name is
    // at index 5 and the attribute at 6. A row too short to have the cell is left as it is.
    if (doc->m_nShown + CLxzwpzDoc::kAttributeCell < cells.size()) {
        cells[doc->m_nShown + CLxzwpzDoc::kAttributeCell] = attribute;
    }
    // A lookup result other than 1 counts as unknown. The code stays in the cell and is marked, so
    // the user can correct it.
    const bool unknown = found != 1 && !code.isEmpty();
    if (unknown && beep) {
        fw::MessageBeep();
    }
    QString& marks = doc->m_rowMarks[row];
    if (col >= 0 && col < marks.size()) {
        marks[col] = unknown ? QLatin1Char('1') : QLatin1Char('0');
    }
    // The name has one home at a time: the name column when the layout shows it, otherwise the
    // hidden cell from which DrawCellCustom paints it over the account code.
    const int nameColumn = doc->FindShownColumn(CLxzwpzDoc::kAccountName);
    if (nameColumn >= 0) {
        cells[nameColumn] = fullName;
        RedrawTextCell(row, nameColumn);
    } else if (doc->m_nShown + CLxzwpzDoc::kNameCell < cells.size()) {
        cells[doc->m_nShown + CLxzwpzDoc::kNameCell] = fullName;
    }
    RedrawTextCell(row, col);
}

// Run after the account list closes, since names, codes and attributes held in the rows may no
// longer match the accounts.
void CLxzwpzView::RecheckAccountCells()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    const int col = doc ? doc->FindShownColumn(kAccount) : -1;
    if (col < 0) {
        return;
    }
    bool unknown = false;
    for (int row = 0; row < doc->GetRowCount(); ++row) {
        CheckAccountCell(doc->RowCell(row, kAccount), row, col, false);
        const QString marks = doc->m_rowMarks.value(row);
        // The mark that CheckAccountCell has just set is read back, so that several unknown
        // accounts cause one beep after the loop instead of one per row.
        unknown = unknown || (col < marks.size() && marks.at(col) != QLatin1Char('0'));
    }
    if (unknown) {
        fw::MessageBeep();
    }
    // An account may have gained or lost its quantity or currency in the dialog, which can call
    // for the other layout.
    if (bEditable) {
        SwitchQuantityForm();
    }
    update();
}

// Keeps quantity, rate and amount of a row in agreement, starting from the column that was edited.
// The results are written with SetCellText and not through OnCellChanged, so a correction does not
// set off another round.
void CLxzwpzView::RecalcAmountCells(const QString& text, int row, int col)
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return;
    }
    const int edited = ColumnIdAt(col);
    const auto read = [&](int id, bool& exists) {
        const int c = doc->FindShownColumn(id);
        exists = c >= 0;
        if (!exists) {
            return 0.0;
        }
        // For the edited column the text handed in is used, so the result does not depend on what
        // the row holds for that cell.
        return TextToDouble(c == col ? text : doc->m_rows.value(row).value(c));
    };
    bool hasQ = false, hasP = false, hasD = false, hasC = false;
    const double q = read(kQuantity, hasQ);
    double p = read(kRate, hasP);
    double d = read(kDebit, hasD);
    double c = read(kCredit, hasC);
    const auto write = [&](int id, const QString& value) {
        const int at = doc->FindShownColumn(id);
        if (at >= 0) {
            SetCellText(row, at, kText, value);
            RedrawTextCell(row, at);
        }
    };
    // The rate is kept without a sign: -7.1 is rewritten as 7.1 before it enters the products
    // below.
    if (p < 0) {
        p = -p;
        write(kRate, CellNumber(p, 6));
    }
    // A line is either debit or credit. Typing an amount on one side empties the other, while a
    // blank or zero leaves the other side alone. The local value is cleared too, because the steps
    // below choose the side by it.
    if (edited == kDebit && hasC && NonZero(d)) {
        c = 0;
        write(kCredit, QString());
    }
    if (edited == kCredit && hasD && NonZero(c)) {
        d = 0;
        write(kDebit, QString());
    }
    // The rate follows from the amount: a debit of 100 with quantity 4 gives 25. A negative
    // quotient, as with quantity -4, becomes 0. The quantity is tested first, since it is the
    // divisor.
    if ((edited == kQuantity || edited == kDebit || edited == kCredit) && hasP && NonZero(q)) {
        const double amount = NonZero(d) ? d : c;
        p = std::max(amount / q, 0.0);
        write(kRate, CellNumber(p, 6));
    }
    // The amount follows from the rate: quantity 4 with a typed rate of 30 gives 120, written to
    // the credit if that side holds a value and to the debit otherwise. After a quantity of 3 is
    // typed beside a debit of 100, the rate was derived just above, and the product gives 100
    // again.
    if ((edited == kQuantity || edited == kRate) && hasD && hasC) {
        if (!IsAmountInRange(p * q)) {
            // The amount cell keeps what it had rather than an amount it cannot take.
            fw::AfxMessageBox(AmountRangeMessage(), fw::MB_ICONEXCLAMATION);
            return;
        }
        write(NonZero(c) ? kCredit : kDebit, CellNumber(p * q, 2));
    }
}

void CLxzwpzView::OnCellActivated(int row, int col, const QString& area)
{
    CForthView::OnCellActivated(row, col, area);
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !bEditable || area != kText || ColumnIdAt(col) != kRate || row < 0 || row >= doc->GetRowCount()) {
        return;
    }
    const QStringList& cells = doc->m_rows[row];
    // A rate is proposed on rows whose attribute cell is 2, and then just for an empty rate cell,
    // so that a rate already entered is not overwritten by passing through.
    if (cells.value(doc->m_nShown + CLxzwpzDoc::kAttributeCell) != u"2" || !cells.value(col).isEmpty()) {
        return;
    }
    // The check also moves the head fields into the header, so the rate is looked up for the date
    // on screen. An unsound date merely means no proposal; no message interrupts the move between
    // cells.
    if (!doc->CheckVoucherDateField().isEmpty()) {
        return;
    }
    const double rate = GetLatestRate(doc->m_edited.T, doc->RowCell(row, kAccount), doc->m_pDatabase);
    // A rate this close to zero is treated as none found, and the cell stays empty for typing.
    if (std::fabs(rate) < 1e-6) {
        return;
    }
    const QString text = CellNumber(rate, 6);
    SetCellText(row, col, area, text);
    // Passing the proposal on as if typed brings the amount along: a rate of 7.1 in a row with
    // quantity 100 fills in 710.
    OnCellChanged(text, row, col, area);
    RedrawTextCell(row, col);
}

void CLxzwpzView::OnCellDeactivated(int row, int col, const QString& area)
{
    CForthView::OnCellDeactivated(row, col, area);
    // The pending flag holds further departures back while one switch is waiting, so quick moves
    // between account cells queue a single rebuild.
    if (!bEditable || area != kText || ColumnIdAt(col) != kAccount || m_switchPending) {
        return;
    }
    // The caret is on its way to a cell of the present layout: the layout
    // changes once it has arrived.
    m_switchPending = true;
    // The view is given as the timer's context, so Qt drops the call if the view is destroyed
    // before it runs.
    QTimer::singleShot(0, this, [this] {
        m_switchPending = false;
        SwitchQuantityForm();
    });
}

// Moves the voucher to the layout its accounts call for, without losing what has been typed. If
// the form already fits, nothing is touched, so it may be called after any account change.
void CLxzwpzView::SwitchQuantityForm()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return;
    }
    const int form = doc->HasQuantityAccount() ? 1 : 0;
    if (form == doc->m_formEntry.nForm) {
        return;
    }
    // The typed head fields are saved in the header before the layout is rebuilt, and
    // UpdateNotes(1) further down puts them into the new fields.
    doc->UpdateNotes(0);
    VoucherEntryArray lines;
    QStringList names;
    QString attributes;
    QString marks;
    // The rows are read while the old layout still tells which cell belongs to which column. After
    // SetFormNumber the same positions would mean other columns, so the rows are cleared first and
    // refilled last.
    doc->CollectRows(lines, names, attributes, marks);
    doc->m_rows.clear();
    doc->m_rowMarks.clear();
    doc->SetFormNumber(form);
    printSettings.m_sFieldMode = QString::number(form);
    doc->AppendLineRows(lines, names, attributes, marks);
    // The grid keeps at least one row, so the cursor has a place to stand.
    if (doc->GetRowCount() == 0) {
        doc->AddBlankRow();
    }
    doc->UpdateNotes(1);
    // The caret stays where the user was typing, also on a new voucher.
    const QString area = Cursor().szCurArea();
    const int row = Cursor().nCurRow();
    const int col = Cursor().nCurCol();
    RefreshFromDocument();
    if (area == kText) {
        const int shown = std::max(doc->m_nShown - 1, 0);
        // The new layout may be narrower: a cursor in column 6 goes to column 4 when 5 columns are
        // shown.
        Cursor().SetCell(std::clamp(row, 0, std::max(nTextRows - 1, 0)), std::clamp(col, 0, shown), area);
    } else {
        Cursor().SetCell(row, col, area);
    }
    LoadCurrentCell();
    UpdateScrollSizes(true);
    update();
}

void CLxzwpzView::FillNoteText(FormNote& note)
{
    CForthView::FillNoteText(note);
    const CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return;
    }
    if (note.sNote == u"制证员") {
        note.sWords = doc->m_preparerText;
    } else if (note.sNote == u"复核员" || note.sNote == u"记账员") {
        // One text serves both fields: whoever reviews the voucher also appears as its bookkeeper.
        note.sWords = doc->m_reviewerText;
    }
}

// The parameters come column first here, unlike in the other cell methods of this view. A mark
// other than 0, set by CheckAccountCell for an unknown account, turns the text blue.
COLORREF CLxzwpzView::GetAreaFont(int col, int row, const QString& area)
{
    const CLxzwpzDoc* doc = GetVoucherDocument();
    if (doc && area == kText) {
        const QString marks = doc->m_rowMarks.value(row);
        if (col >= 0 && col < marks.size() && marks[col] != u'0') {
            return RGB(0, 0, 255);
        }
    }
    return CForthView::GetAreaFont(col, row, area);
}

// ---- menus and keys -------------------------------------------------------------------------------------

void CLxzwpzView::AddContextMenuItems(fw::Menu& popup)
{
    // The position moves on with each insertion, so the items keep the order written here and
    // stand ahead of Cut.
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_SEQUENTIAL_VOUCHER_NUMBERS, QStringLiteral("查找连续可用凭证号(&Y)\tF2"));
    popup.InsertMenu(at++, ID_MAX_VOUCHER_NUMBER, QStringLiteral("查找最大凭证号(&M)\tCtrl+F2"));
    popup.InsertMenu(at++, ID_ACCOUNTS, QStringLiteral("会计科目...(&S)"));
    popup.InsertMenu(at++, ID_ENTRY_TEMPLATES, QStringLiteral("分录模板..."));
    popup.InsertMenu(at++, ID_SAVE_AS_TEMPLATE, QStringLiteral("保存为分录模板..."));
    popup.InsertMenu(at++, ID_OPEN_LEDGER, QStringLiteral("查分类账"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_GO_BACK, QStringLiteral("上一张凭证\tCtrl+PgUp"));
    popup.InsertMenu(at++, ID_GO_FORWARD, QStringLiteral("下一张凭证\tCtrl+PgDown"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_VOUCHER_REVIEW, QStringLiteral("复核登账\tF11"));
    popup.InsertMenu(at++, ID_VOUCHER_UNREVIEW, QStringLiteral("取消复核\tF11"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_EXCHANGE_TRANSFER, QStringLiteral("结转汇兑损益"));
    popup.InsertSeparator(at);
}

// Holds the rules for the menu and for the update handlers set up in the constructor.
// OnExchangeTransfer asks it again before acting, so a change here affects that command itself and
// not just its appearance.
bool CLxzwpzView::IsContextCommandEnabled(int command)
{
    const CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return false;
    }
    switch (command) {
    case ID_SEQUENTIAL_VOUCHER_NUMBERS:
    case ID_MAX_VOUCHER_NUMBER: return bEditable && IsOnNumberField();
    case ID_ACCOUNTS: return true;
    case ID_ENTRY_TEMPLATES:
        return doc->HasLedgerRight(QStringLiteral("21")) || doc->HasLedgerRight(QStringLiteral("22"));
    case ID_SAVE_AS_TEMPLATE: return doc->HasLedgerRight(QStringLiteral("22"));
    case ID_OPEN_LEDGER: return Cursor().InText() && doc->HasLedgerRight(QStringLiteral("01"));
    case ID_GO_BACK:
    // A voucher key takes 7 characters, so a longer text means at least two vouchers to step
    // between; with 7 or fewer there is nowhere to go.
    case ID_GO_FORWARD: return doc->StepKeys().size() > 7;
    case ID_VOUCHER_REVIEW:
        // The operator recorded in OPP cannot review the same voucher, and one whose OPN is filled
        // is not reviewed twice. OnReviewToggle applies the same conditions.
        return doc->OperatorNo() != doc->m_edited.OPP && doc->m_edited.OPN.isEmpty()
            && doc->HasLedgerRight(QStringLiteral("17"));
    case ID_VOUCHER_UNREVIEW:
        // The review can be cancelled by the operator who made it, while the voucher's period lies
        // after the last closed month. The two periods are compared as text.
        return doc->OperatorNo() == doc->m_edited.OPN && LastClosedMonthText(doc->m_pDatabase) < doc->m_edited.TT
            && doc->HasLedgerRight(QStringLiteral("18"));
    case ID_EXCHANGE_TRANSFER:
        return Cursor().InText() && doc->HasLedgerRight(QStringLiteral("24")) && bEditable;
    default: return true;
    }
}

// Returns true when the key has been used up by opening the account list. That happens in the
// account column for an empty code or one that is not found; with a known code the result is false
// and the key is left to the caller.
bool CLxzwpzView::OnEnterKey()
{
    const CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !Cursor().InText() || ColumnIdAt(Cursor().nCurCol()) != kAccount) {
        return false;
    }
    CZwSubt account(CZwSubt::kAccounts);
    account.Code() = doc->RowCell(Cursor().nCurRow(), kAccount).trimmed();
    if (!account.Code().isEmpty()) {
        const int found = account.SelectFirst(doc->m_pDatabase, CLxData::kSelf, false);
        ShowUserMessage(account.Message());
        if (found > 0) {
            return false;
        }
    }
    OnAccounts();
    return true;
}

// Fills the current cell according to its kind: a number in the number field, the neighbour's text
// in the summary, the balance in an empty amount cell. Other grid cells open the account list, as
// do those of a voucher that cannot be edited.
void CLxzwpzView::ActivateCell()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return;
    }
    if (IsHeadOrFoot(Cursor().szCurArea())) {
        if (IsOnNumberField()) {
            GenerateVoucherNumber(0);
        }
        return;
    }
    if (!Cursor().InText()) {
        return;
    }
    if (!bEditable) {
        OnAccounts();
        return;
    }
    const int id = ColumnIdAt(Cursor().nCurCol());
    if (id == kSummary) {
        FillFromNeighbourCell();
        return;
    }
    if (id != kDebit && id != kCredit) {
        OnAccounts();
        return;
    }
    const int row = Cursor().nCurRow();
    // Both sides must be empty: the row then adds nothing to the balance, and no amount is lost,
    // as writing one side would clear the other.
    if (!doc->RowCell(row, kDebit).trimmed().isEmpty() || !doc->RowCell(row, kCredit).trimmed().isEmpty()
        || !CanEditCell(row, Cursor().nCurCol(), kText)) {
        return;
    }
    const double sum = BalancingAmount();
    if (!IsAmountInRange(sum)) {
        // More than the cell takes, and more than the journal keeps to the cent.
        fw::AfxMessageBox(AmountRangeMessage(), fw::MB_ICONEXCLAMATION);
        return;
    }
    // The balance is debit less credit. With debits of 500 and credits of 300 a credit cell
    // receives 200, and a debit cell -200; either makes the two sides equal.
    const QString text = CellNumber(id == kCredit ? sum : -sum, 2);
    SetCellText(Cursor().nCurRow(), Cursor().nCurCol(), kText, text);
    OnCellChanged(text, Cursor().nCurRow(), Cursor().nCurCol(), kText);
    SetCurrentCell(Cursor().nCurRow(), Cursor().nCurCol(), 0, kText);
    LoadCurrentCell();
    RedrawTextCell(Cursor().nCurRow(), Cursor().nCurCol());
    RedrawTotals();
    bModified = 1;
}

double CLxzwpzView::BalancingAmount() const
{
    const CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return 0;
    }
    // Summed in cents: a running sum of doubles drifts by cents once it
    // passes what a double keeps to the cent, even when the result does not.
    long long cents = 0;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        const double debit = TextToDouble(doc->RowCell(r, kDebit));
        const double credit = TextToDouble(doc->RowCell(r, kCredit));
        if (!IsAmountInRange(debit) || !IsAmountInRange(credit)) {
            // The infinite value stands for a sum that cannot be formed, so that the caller's
            // range test turns it down with the usual message.
            return HUGE_VAL;
        }
        // Whole cents are added up: a debit of 100.10 against a credit of 30.05 gives 10010 - 3005
        // = 7005, returned as 70.05.
        cents += AmountToCents(debit) - AmountToCents(credit);
    }
    return double(cents) / 100;
}

// ---- numbering -------------------------------------------------------------------------------------------

void CLxzwpzView::GenerateVoucherNumber(int mode)
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !bEditable) {
        return;
    }
    CDaoDatabase* db = doc->m_pDatabase;
    // The number and date on screen are taken into the header first, since both the category and
    // the period of the search come from there.
    doc->UpdateNotes(0);
    QString number = doc->m_edited.CER;
    QString message = NormalizeVoucherNumber(number, db);
    if (message.isEmpty()) {
        message = CheckVoucherDate(doc->m_edited, db);
    }
    // The date is checked only once the number is in order. Either message ends the search before
    // the header's number is replaced.
    if (!message.isEmpty()) {
        fw::AfxMessageBox(message + QStringLiteral("\n无法产生凭证号！"));
        return;
    }
    const QString category = CategoryOfVoucherNumber(number, db);
    // The search stays within the typed number's category and the voucher's period. Mode 0, the F2
    // command, asks for the first free number; mode 1 asks for the next one.
    doc->m_edited.CER = mode ? NextVoucherNumber(category, doc->m_edited.TT, db)
                             : FirstFreeVoucherNumber(category, doc->m_edited.TT, db);
    doc->UpdateNotes(1);
    int row = 0;
    int cell = 0;
    int tail = 0;
    if (doc->FindNote(kNumberField, row, cell, tail)) {
        const QString area = tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD");
        QString text, type;
        int limit1 = 0, limit2 = 0;
        // The text is read back from the field after UpdateNotes(1) and sent through the cell
        // handlers, so a found number is treated like a typed one.
        GetCell(row, cell, area, text, type, limit1, limit2, false);
        OnCellChanged(text, row, cell, area);
        OnCellActivated(row, cell, area);
        SetCurrentCell(row, cell, 0, area);
        LoadCurrentCell();
    }
    bModified = 1;
    update();
}

// ---- lines from elsewhere --------------------------------------------------------------------------------

bool CLxzwpzView::AppendVoucherLines(const VoucherEntryArray& lines)
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return false;
    }
    // An empty list is refused before a row is touched. The false result also keeps
    // OnExchangeTransfer from logging a transfer without lines.
    if (lines.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("没有有效的凭证分录行！"));
        return false;
    }
    const int at = std::clamp(Cursor().nCurRow(), 0, std::max(nTextRows - 1, 0));
    SetCurrentCell(at, 0, 0, kText);
    const int count = int(lines.size());
    // The old row count is noted before the grid grows, because InsertRows needs the last row as
    // it was before.
    const int oldRows = nTextRows;
    ResizeRows(count);
    InsertRows(at, oldRows - 1, count);
    nTextRows = doc->GetRowCount();
    for (int i = 0; i < count; ++i) {
        const VoucherEntry& line = lines[i];
        const int row = at + i;
        // The layout may change at the account cell; the columns after it keep their order.
        for (int col = 0; col < doc->m_nShown; ++col) {
            if (!bAppendWithoutTest && !CanEditCell(row, col, kText)) {
                continue;
            }
            // The id is looked up for each cell, and the loop reads the column count afresh,
            // because the account cell may have changed the layout in between. The rate has no
            // case of its own: writing an amount beside a quantity derives it, so 710 with
            // quantity 100 gives 7.1.
            const int id = ColumnIdAt(col);
            QString text;
            switch (id) {
            case kSummary: text = line.summary; break;
            case kAccount: text = line.account; break;
            case kDebit: text = line.direction > 0 ? CellNumber(line.amount, 2) : QString(); break;
            case kCredit: text = line.direction < 0 ? CellNumber(line.amount, 2) : QString(); break;
            case kQuantity: text = CellNumber(line.quantity, 4); break;
            default: break;
            }
            QString current, type;
            int limit1 = 0, limit2 = 0;
            GetCell(row, col, kText, current, type, limit1, limit2, false);
            // A text the cell's type does not accept is skipped, and the rest of the line is still
            // entered.
            if (!ValidateByType(text, QString(), 0, type, limit1, limit2)) {
                continue;
            }
            SetCellText(row, col, kText, text);
            OnCellChanged(text, row, col, kText);
            if (id == kAccount) {
                // Switched at once and not through the timer of OnCellDeactivated, because the
                // quantity column must exist before the loop reaches it.
                SwitchQuantityForm();
            }
        }
    }
    nTextRows = doc->GetRowCount();
    // The cursor lands below the inserted lines: three lines put in at row 2 lead to row 5, or to
    // the last row if there is none.
    SetCurrentCell(std::min(at + count, nTextRows - 1), 0, 0, kText);
    LoadCurrentCell();
    UpdateScrollSizes(true);
    EnsureCurrentCellVisible();
    RedrawTotals();
    update();
    bModified = 1;
    return true;
}

// ---- commands ----------------------------------------------------------------------------------------------

void CLxzwpzView::OnAccounts()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return;
    }
    // The list serves for choosing when the cursor is on an account cell that can be edited.
    // Otherwise it opens for viewing, and the answer does not change the voucher.
    const bool pick = Cursor().InText() && ColumnIdAt(Cursor().nCurCol()) == kAccount && bEditable;
    const int row = Cursor().nCurRow();
    const int col = Cursor().nCurCol();
    AccountListDialog dialog(doc->m_pDatabase,
                             AccountListOptions{.kind = CZwSubt::kAccounts,
                                                .pickPolicy = pick ? 1 : 0,
                                                .initialCode = pick ? doc->RowCell(row, kAccount) : QString()},
                             doc->ChartRights(CZwSubt::kAccounts), this);
    const int answer = dialog.DoModal();
    // The dialog may have recoded, renamed or deleted the rows' accounts.
    RecheckAccountCells();
    if (answer != fw::IDOK || !pick || dialog.m_selectedCodes.isEmpty()) {
        return;
    }
    const QString code = dialog.m_selectedCodes.first();
    SetCellText(row, col, kText, code);
    // The chosen code takes the same way as a typed one, so the name, the attribute and the mark
    // are looked up for it.
    OnCellChanged(code, row, col, kText);
    OnCellActivated(row, col, kText);
    SetCurrentCell(row, col, 0, kText);
    LoadCurrentCell();
    RedrawTextCell(row, col);
    bModified = 1;
}

void CLxzwpzView::OnEntryTemplate()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !Cursor().InText() || !bEditable) {
        return;
    }
    const QString number = ChooseEntryTemplate(doc);
    if (number.isEmpty()) {
        return;
    }
    // The date was brought up to date by the check in ChooseEntryTemplate. It is cut by position:
    // 20240315 gives year 2024, month 3 and day 15.
    const QString& date = doc->m_edited.T;
    TemplateGenerateDialog generate(doc->m_pDatabase, number, date.left(4).toInt(), date.mid(4, 2).toInt(),
                                    date.mid(6, 2).toInt(), this);
    if (generate.DoModal() != fw::IDOK) {
        return;
    }
    TakeFetchFlag(doc, generate.FetchFlag());
    AppendVoucherLines(generate.GeneratedLines());
}

// Returns an empty text when the user cancels, when no stored template answers to the number, or
// when the voucher's date is unsound. The date case shows its message here, so the caller can
// simply stop.
QString CLxzwpzView::ChooseEntryTemplate(CLxzwpzDoc* doc)
{
    CDaoDatabase* db = doc->m_pDatabase;
    const bool maintain = doc->HasOperatorRight(QString::fromLatin1(EntryTemplateDialog::kMaintainRight));
    EntryTemplateDialog picker(db, true, maintain, [doc](int kind) { return doc->ChartRights(kind); }, this);
    if (picker.DoModal() != fw::IDOK) {
        return {};
    }
    const QString number = picker.ChosenNumber();
    TemplateDirRecord chosen;
    if (number.isEmpty() || chosen.ReadEntryTemplates(number, db).isEmpty()) {
        return {};
    }
    const QString message = doc->CheckVoucherDateField();
    if (!message.isEmpty()) {
        fw::AfxMessageBox(message);
        return {};
    }
    return number;
}

void CLxzwpzView::TakeFetchFlag(CLxzwpzDoc* doc, int flag)
{
    // The header takes the flag as given; the limit of 0 to 9 applies to the entry shown in the
    // box.
    doc->m_edited.bz = QString::number(flag);
    if (QComboBox* combo = FetchFlagCombo()) {
        combo->setCurrentIndex(std::clamp(flag, 0, 9));
    }
}

void CLxzwpzView::OnSaveAsTemplate()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return;
    }
    CDaoDatabase* db = doc->m_pDatabase;
    VoucherEntryArray lines;
    // The count of bad rows is not used: the template is built from the valid lines, and a voucher
    // still in progress can serve as a source.
    doc->CheckVoucherRows(lines);
    if (lines.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("无有效分录行！"), fw::MB_ICONINFORMATION);
        return;
    }
    TemplateDirRecord header;
    // The first line's summary is in the header when the dialog opens, as a starting value.
    header.NA = lines.first().summary;
    TemplateDirEditDialog dialog(db, header, true, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    const QString number = dialog.Record().N;
    // The entries are written in one transaction so that they belong together. Numbering starts at
    // 1, and the direction is reduced to -1 or 1; amounts and quantities are not carried into the
    // template.
    RunInTransaction(db, [&] {
        for (int i = 0; i < lines.size(); ++i) {
            TemplateEntryRecord entry;
            entry.RN = QString::number(i + 1);
            entry.MRY = lines[i].summary;
            entry.KNO = lines[i].account;
            entry.F = lines[i].direction < 0 ? -1 : 1;
            TemplateEntryRecord::InsertTemplateEntry(number, entry, db);
        }
    });
}

void CLxzwpzView::OnOpenLedger()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !Cursor().InText()) {
        return;
    }
    const QString code = doc->RowCell(Cursor().nCurRow(), kAccount).trimmed();
    if (code.isEmpty()) {
        return;
    }
    CFormDataType* module = doc->FormModule();
    FormEntry entry;
    // A missing form module and a module without the ledger form are answered alike, with a
    // message naming the template and the account.
    if (!module || !module->FindForm(entry, kLedgerTemplate, 0)) {
        fw::AfxMessageBox(QStringLiteral("系统中没有分类账（文档模板%1），无法查看科目“%2”的分类账！")
                              .arg(kLedgerTemplate)
                              .arg(code),
                          fw::MB_ICONINFORMATION);
        return;
    }
    module->OpenForm(kLedgerTemplate, 0, {QStringLiteral("01"), QStringLiteral("12"), code});
}

void CLxzwpzView::OnStepVoucher(bool forward)
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return;
    }
    // The cursor goes to the first cell before other rows are loaded, so it cannot point to a row
    // that the next voucher does not have.
    SetCurrentCell(0, 0, 0, kText);
    // Nothing is refreshed when there is no voucher in that direction or the user keeps the one on
    // screen.
    if (!doc->MoveToVoucher(forward)) {
        return;
    }
    RefreshFromDocument();
    nTextRows = doc->GetRowCount();
    Cursor().SetCell(0, 0, kText);
    LoadCurrentCell();
    // The voucher stepped to is untouched in every pane of the window.
    doc->ForgetUnsavedEdits();
    UpdateScrollSizes(true);
    update();
}

// The header decides which way the toggle goes: an empty OPN leads to a review, the operator's own
// entry there to its cancellation. In other cases, such as a voucher reviewed by someone else,
// nothing happens and no message appears.
void CLxzwpzView::OnReviewToggle()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !doc->UpdateReadOnlyFlag()) {
        return;
    }
    CDaoDatabase* db = doc->m_pDatabase;
    VoucherRecord& header = doc->m_edited;
    const QString op = doc->OperatorNo();
    QString message;
    if (header.OPN.isEmpty() && op != header.OPP) {
        if (!doc->HasLedgerRight(QStringLiteral("17"))) {
            return;
        }
        // The stored voucher is changed first. The header and the reviewer's text follow after
        // success, so a refusal leaves the window as it was.
        if (!ReviewVoucher(message, header.TT, header.CER, db, op, doc->Modules())) {
            fw::AfxMessageBox(message);
            return;
        }
        header.OPN = op;
        header.MK = QStringLiteral("4");
        doc->m_reviewerText = doc->OperatorName() + QLatin1Char('(') + op + QLatin1Char(')');
    } else if (LastClosedMonthText(db) < header.TT && op == header.OPN) {
        if (!doc->HasLedgerRight(QStringLiteral("18"))) {
            return;
        }
        if (!CancelVoucherReview(message, header.TT, header.CER, db, op, doc->Modules())) {
            fw::AfxMessageBox(message);
            return;
        }
        header.OPN.clear();
        header.MK = QStringLiteral("0");
        doc->m_reviewerText.clear();
    } else {
        return;
    }
    // The stored voucher is the one on screen.
    doc->m_loaded = header;
    update();
}

void CLxzwpzView::OnExchangeTransfer()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !IsContextCommandEnabled(ID_EXCHANGE_TRANSFER)) {
        return;
    }
    // Besides checking the date, this brings the header up to date, so the period used below is
    // the one on screen.
    const QString message = doc->CheckVoucherDateField();
    if (!message.isEmpty()) {
        fw::AfxMessageBox(message);
        return;
    }
    // A month transferred already is transferred again only when the user
    // says so, as a depreciation run is.
    const QString earlier = EarlierExchangeTransfer(doc->m_edited.TT, doc->m_pDatabase);
    if (!earlier.isEmpty() &&
        fw::AfxMessageBox(QStringLiteral("本期已有摘要为“%1”的凭证，真的要再结转汇兑损益吗？").arg(earlier),
                          fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    VoucherEntryArray lines;
    // The transfer fills the list, and AppendVoucherLines puts it into the voucher at the cursor.
    // The lines are then part of the edited voucher and are stored when it is saved.
    ExchangeGainLossTransfer(doc->m_edited.TT, lines, doc->m_pDatabase);
    // Only a transfer that produced lines is logged.
    if (AppendVoucherLines(lines)) {
        WriteLog(kLedgerModule * 100 + kTransferLogCode, QStringLiteral("结转汇兑损益"));
    }
}

// Called after a voucher has been printed, while the run is still open. It does nothing here, and
// OnPrintVouchers does not look at the result.
bool CLxzwpzView::OnVoucherPrinted(bool overlay, PrintRun& run)
{
    (void)overlay;
    (void)run;
    return true;
}

void CLxzwpzView::OnPrintVouchers(bool overlay)
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return;
    }
    // Keys are 7 characters long, so a selection of 21 characters means three vouchers. An empty
    // selection still prints the voucher on screen.
    const int count = std::max(int(doc->m_selection.size() / 7), 1);
    // One document: asked where to once, every voucher chosen in it.
    PrintRun run;
    // The scope object lasts until the method returns, so the vouchers of the loop share one run.
    const RunScope inRun(*this, run);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            SetPrintDirect(1);
        }
        if (overlay) {
            OnOverlayPrint();
        } else {
            OnFilePrint();
        }
        // A declined print or a stopped run ends the loop before the window steps on, leaving the
        // voucher concerned on screen.
        if (!GetPrintAccepted() || run.Stopped()) {
            break;
        }
        OnVoucherPrinted(overlay, run);
        if (count > 1) {
            OnStepVoucher(true);
        }
    }
    // Reached after a break as well. Left switched on, direct printing would carry over to the
    // next print command.
    SetPrintDirect(0);
}

void CLxzwpzView::OnFetchFlagChosen()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    QComboBox* combo = FetchFlagCombo();
    if (!doc || !combo || !bEditable) {
        return;
    }
    int index = combo->currentIndex();
    // A box without a selection is set to its first entry, so the header receives 0 and not -1.
    if (index < 0) {
        index = 0;
        combo->setCurrentIndex(0);
    }
    // The voucher counts as modified only if the flag differs from the header's, so choosing the
    // same entry again leaves it unchanged.
    if (TextToInt(doc->m_edited.bz) != index) {
        doc->m_edited.bz = QString::number(index);
        bModified = 1;
    }
}

// ---- drawing -----------------------------------------------------------------------------------------------

void CLxzwpzView::DrawNotes(PrintDC& dc)
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !dc.IsPrinting()) {
        CForthView::DrawNotes(dc);
        return;
    }
    const int perPage = GetVisibleRowCount(true);
    // The page count is rounded up: 12 rows at 5 a page give (12 + 4) / 5 = 3 pages. A page
    // starting at row 5 is number 5 / 5 + 1 = 2.
    const int pages = perPage > 0 ? (nTextRows + perPage - 1) / perPage : 1;
    const int page = perPage > 0 ? GetFirstVisibleRow(&dc) / perPage + 1 : 1;
    const QList<FormNote> notes = definition.m_notes;
    for (const FormNote& stored : notes) {
        // On paper the number is part of the text built for the leading field below, so the number
        // field and its suffix are left out to avoid printing it twice.
        if (stored.sNote == kNumberField || stored.sNote == u"凭证号后缀") {
            continue;
        }
        // The changes go into a copy, so that page numbers and names do not end up in the form
        // definition.
        FormNote note = stored;
        ResolveNoteField(dc, note);
        FillNoteText(note);
        if (note.sNote == u"凭证号前导") {
            // From two pages on, the page is added behind the number, as in (2/3); a voucher on
            // one page gets the number alone.
            note.sWords = QStringLiteral("第") + doc->m_edited.CER
                + (pages >= 2 ? QStringLiteral("(%1/%2)").arg(page).arg(pages) : QString()) + QStringLiteral("号");
        }
        if (note.sWords.isEmpty() || note.bIsSystem != 0 || (bOverlay && !note.bIsUse)) {
            continue;
        }
        DrawAreaCellText(note.nRow, note.Position() * 10, dc, note.sWords, QStringLiteral("PERCENT"),
                         note.bIsTail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
    }
}

bool CLxzwpzView::DrawCellCustom(PrintDC& dc, int row, int col, const QString& area)
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc) {
        return false;
    }
    if (IsHeadOrFoot(area)) {
        if (!dc.IsPrinting()) {
            return false;
        }
        const QList<QList<int>>& fields = area == u"HEAD" ? doc->m_headCellFields : doc->m_tailCellFields;
        // While printing, the number field is reported as already drawn although nothing is
        // painted, because DrawNotes prints the number in the leading field. A position without a
        // field yields an empty note and is left to the normal drawing.
        return doc->m_definition.m_notes.value(fields.value(row).value(col, -1)).sNote == kNumberField;
    }
    if (area != kText || ColumnIdAt(col) != kAccount || doc->FindShownColumn(CLxzwpzDoc::kAccountName) >= 0) {
        return false;
    }
    // Without the name column the account column shows the name.
    const int c = doc->m_shownMap.value(col, -1);
    // The code stays in the cell for editing and lookups, while the drawing shows the name that
    // CheckAccountCell put in the hidden cell.
    DrawAreaCellText(row, col, dc, doc->m_rows.value(row).value(doc->m_nShown + CLxzwpzDoc::kNameCell),
                     doc->m_alignments.value(c, QStringLiteral("LEFT")), area);
    return true;
}

void CLxzwpzView::DrawTotals(PrintDC& dc)
{
    if (CLxzwpzDoc* doc = GetVoucherDocument()) {
        DrawVoucherTotals(*this, *doc, dc);
    }
}

void CLxzwpzView::SumAmountColumns(PrintDC& dc, double& debit, double& credit)
{
    // Both sums are set before the document is tested, so the caller gets zeros rather than old
    // values when there is none.
    debit = 0;
    credit = 0;
    if (CLxzwpzDoc* doc = GetVoucherDocument()) {
        SumVoucherAmounts(*this, *doc, dc, debit, credit);
    }
}

void CLxzwpzView::DrawTotalsArea(PrintDC& dc)
{
    if (CLxzwpzDoc* doc = GetVoucherDocument()) {
        DrawVoucherTotalsArea(*this, *doc, dc, kSummary);
    }
}

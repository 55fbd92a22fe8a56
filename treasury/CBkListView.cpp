/*
 * Lists the slips of one form and turns the user's choice into the slip the document loads.
 * LoadItems fills the list from the store, and a changed selection runs through
 * OnSelectionChanged, which offers to save edits, and OnItemChanged, which loads the slip. The
 * list's commands work on the selected numbers, and those that change or print stored slips refill
 * the list afterwards. m_selected holds the selection last acted on, and m_quiet holds back
 * OnSelectionChanged while code rather than the user changes the list.
 */
#include "treasury/CBkListView.h"

#include "forms/CForthView.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/CBkDoc.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipOverlayPrint.h"
#include "treasury/SlipVoucherWizard.h"
#include "treasury/SlipWindow.h"
#include "treasury/TreasuryRights.h"
#include "ui/CLxListCtrl.h"
#include "ui/PrintRun.h"
#include "ui/UserMessageBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>

namespace {

// The text of the row for a new slip also serves as its mark: ChooseSlip, SelectedNumbers and
// OnSelectionChanged compare with it to tell that row from a stored number.
const QString& NewSlipText()
{
    static const QString text = QStringLiteral("新单");
    return text;
}

} // namespace

CBkListView::CBkListView()
{
    // Each command mapped here gets its enabling from IsCommandEnabled, so a new one needs a case
    // there as well.
    const auto map = [this](int id, std::function<void()> run) {
        MapCommand(id, std::move(run));
        MapUpdate(id, [this](fw::CmdUI& ui) { ui.Enable(IsCommandEnabled(ui.id)); });
    };
    map(ID_OVERLAY_PRINT, [this] { OnOverlayPrint(); });
    map(ID_QUOTA_PRINT_BANK, [this] { OnQuotaOverlayPrint(0); });
    map(ID_QUOTA_PRINT_PAYER, [this] { OnQuotaOverlayPrint(1); });
    map(ID_REVIEW, [this] { OnReview(false); });
    map(ID_CANCEL_REVIEW, [this] { OnReview(true); });
    map(ID_GENERATE_VOUCHERS, [this] { OnGenerateVouchers(); });
    map(fw::ID_FILE_PRINT, [this] { OnFilePrint(); });
    // The unit steps of form 1 belong to the form.
    for (int id : {int(ID_GO_BACK), int(ID_GO_FORWARD)}) {
        // These two are mapped without an update rule. At the first or last unit StepUnit returns
        // FALSE and the form is not reloaded.
        MapCommand(id, [this, id] {
            CBkDoc* doc = GetSlipDocument();
            SlipWindow* window = Window();
            if (doc && window && doc->StepUnit(id == ID_GO_BACK ? -1 : 1)) {
                window->ReloadSlip(false);
            }
        });
    }
}

CBkListView::~CBkListView() = default;

CBkDoc* CBkListView::GetSlipDocument() const
{
    return qobject_cast<CBkDoc*>(GetDocument());
}

// Null when the list stands in another kind of frame, so callers must test it.
SlipWindow* CBkListView::Window() const
{
    return dynamic_cast<SlipWindow*>(GetParentFrame());
}

void CBkListView::OnInitialUpdate()
{
    // Rows and selection that arise while the base class sets up the list must not load a slip.
    m_quiet = true;
    CLxListView::OnInitialUpdate();
    m_quiet = false;
    CLxListCtrl& list = GetListCtrl();
    // The list style is set before the selection is connected, as the connection is made to the
    // view that is current at that moment.
    list.SetViewType(CLxListCtrl::ListStyle);
    if (QAbstractItemView* view = list.CurrentView()) {
        if (QItemSelectionModel* selection = view->selectionModel()) {
            fw::ConnectControl(selection, &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
        }
    }
    CBkDoc* doc = GetSlipDocument();
    SlipWindow* window = Window();
    if (doc && window && window->MonthCombo()) {
        window->MonthCombo()->setCurrentIndex(doc->MonthEntry());
    }
}

void CBkListView::GetColumns(QList<int>& widths, QStringList& titles)
{
    widths = {80};
    titles = {QStringLiteral("单号")};
}

// Leaves nothing selected and m_selected empty. A caller must then either restore the selection
// with SelectQuietly, which keeps the form as it is, or select rows and call OnSelectionChanged to
// load the slip.
void CBkListView::LoadItems()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc || !doc->m_pDatabase) {
        return;
    }
    // The flag is put back to its former value, not to false, since a caller may already be quiet
    // and still need to be.
    const bool quiet = m_quiet;
    m_quiet = true;
    CLxListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    m_images.clear();
    PaymentSlipRow record;
    QList<PaymentSlipRow> headers;
    LoadClassSlipList(record, doc->FormKind(), doc->monthFilter, headers, doc->m_pDatabase);
    // The row for a new slip comes last, and only for an operator with the right to make slips.
    // Form 1 never has it.
    if (doc->formNumber != 1 && doc->Session().rights.make) {
        PaymentSlipRow fresh;
        fresh.DH = NewSlipText();
        headers.append(fresh);
    }
    const bool byVoucher = doc->formNumber == 0 || doc->formNumber == 1;
    for (const PaymentSlipRow& h : headers) {
        const bool marked = byVoucher ? !h.KTT.isEmpty() : !h.OPNO1.isEmpty();
        // The two signs add up to an index from 0 to 3, in the order of the ids in GetIconIds. A
        // marked slip with PR above 0 gives 1 + 2 = 3. What marks a slip depends on the form: KTT
        // on forms 0 and 1, OPNO1 on the others.
        const int image = (marked ? 1 : 0) + (h.PR > 0 ? 2 : 0);
        AddRow({h.DH}, image);
        m_images << image;
    }
    m_selected.clear();
    m_quiet = quiet;
}

void CBkListView::PrepareContextMenu(fw::Menu& popup)
{
    CBkDoc* doc = GetSlipDocument();
    // The Cut entry is only the anchor for the new entries. It is removed with the other unused
    // ones at the end, so the position has to be found before that.
    int at = CForthView::PositionBefore(popup, fw::ID_EDIT_CUT);
    if (doc && (doc->formNumber == 0 || doc->formNumber == 1)) {
        popup.InsertMenu(at++, ID_OVERLAY_PRINT, QStringLiteral("套打银行凭证"));
    }
    if (doc && doc->formNumber == 8) {
        popup.InsertMenu(at++, ID_QUOTA_PRINT_BANK, QStringLiteral("套打单位开户行凭证"));
        popup.InsertMenu(at++, ID_QUOTA_PRINT_PAYER, QStringLiteral("套打付款行凭证"));
    }
    popup.InsertMenu(at++, ID_REVIEW, QStringLiteral("复核"));
    popup.InsertMenu(at++, ID_CANCEL_REVIEW, QStringLiteral("取消复核"));
    popup.InsertMenu(at++, ID_GENERATE_VOUCHERS, QStringLiteral("生成记账凭证"));
    popup.InsertSeparator(at);
    for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_OPEN), int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_COPY),
                   int(fw::ID_EDIT_PASTE)}) {
        popup.RemoveCommand(id);
    }
}

// The order is fixed by the image index LoadItems computes: plain, marked, PR above 0, both.
void CBkListView::GetIconIds(QList<int>& ids) const
{
    const CBkDoc* doc = GetSlipDocument();
    ids = {doc ? doc->m_formEntry.nIconId : 668, 701, 675, 676};
}

bool CBkListView::AllowCommand(int id) const
{
    if (id == ID_ITEM_DELETE) {
        const CBkDoc* doc = GetSlipDocument();
        return doc && doc->Session().rights.make;
    }
    return true;
}

bool CBkListView::IsCommandEnabled(int id) const
{
    CBkDoc* doc = GetSlipDocument();
    const bool selected = GetListCtrl().GetSelectedCount() > 0;
    QString prompt;
    // Printing, review and vouchers go by slip number to the stored slip, so they wait until the
    // form has no unsaved edits. Without a document this is false and the default rights apply.
    const bool clean = doc && !doc->GetSavePrompt(prompt);
    const SlipRights rights = doc ? doc->Session().rights : SlipRights();
    switch (id) {
    case ID_ITEM_DELETE:
        return rights.make && selected;
    case ID_OVERLAY_PRINT:
    case ID_QUOTA_PRINT_BANK:
    case ID_QUOTA_PRINT_PAYER:
        return selected && clean;
    case ID_REVIEW:
    case ID_CANCEL_REVIEW:
        return rights.review && selected && clean;
    case ID_GENERATE_VOUCHERS:
        return rights.vouchers && selected && clean;
    case fw::ID_FILE_PRINT:
        return true;
    default:
        return CLxListView::IsCommandEnabled(id);
    }
}

// The row for a new slip is left out, as it has no number in the store. The result can therefore
// be empty although rows are selected.
QStringList CBkListView::SelectedNumbers() const
{
    QStringList texts;
    GetSelectedTexts(texts);
    QStringList numbers;
    for (const QString& t : texts) {
        const QString number = t.section(QLatin1Char('\t'), 0, 0);
        if (number != NewSlipText()) {
            numbers << number;
        }
    }
    return numbers;
}

void CBkListView::SelectQuietly(const QStringList& texts)
{
    const bool quiet = m_quiet;
    m_quiet = true;
    CLxListCtrl& list = GetListCtrl();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        list.SetItemSelected(i, texts.contains(list.GetItemText(i, 0)));
    }
    m_quiet = quiet;
    // The selection is read back from the list instead of copied from texts, because some of them
    // may not be listed any more. If "00012" falls outside the month now shown, m_selected does
    // not contain it.
    m_selected.clear();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (list.IsItemSelected(i)) {
            m_selected << list.GetItemText(i, 0);
        }
    }
}

// Finds out whether the selection really differs from the last one, settles unsaved edits, and
// only then loads. Calling it once too often does no harm: the second call finds the same
// selection and returns.
void CBkListView::OnSelectionChanged()
{
    if (m_quiet) {
        return;
    }
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    CLxListCtrl& list = GetListCtrl();
    QStringList now;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (list.IsItemSelected(i)) {
            now << list.GetItemText(i, 0);
        }
    }
    if (now == m_selected) {
        return;
    }
    // The shown slip chosen again needs no question.
    const QString shown = doc->IsExistingSlip() ? doc->savedHeader.DH : NewSlipText();
    const bool same = now.size() == 1 && now.first() == shown;
    QString prompt;
    if (!same && doc->GetSavePrompt(prompt)) {
        const QStringList before = m_selected;
        // Saving can refill the list, and the selection changes from that must not come back into
        // this method while it is still running.
        m_quiet = true;
        const bool saved = doc->SaveModified();
        m_quiet = false;
        if (!saved) {
            // Cancel, or a save that was refused, keeps the slip shown.
            SelectQuietly(before);
            return;
        }
        // The save may have refilled the list and lost the user's choice, so the rows are selected
        // again before the slip is loaded.
        SelectQuietly(now);
    }
    m_selected = now;
    OnItemChanged();
}

// With a slip form open the window reloads, so that the form follows the document. Without one the
// document loads the slip by itself.
void CBkListView::OnItemChanged()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    const bool isNew = doc->ChooseSlip(m_selected, NewSlipText());
    if (SlipWindow* window = Window(); window && window->SlipForm()) {
        window->ReloadSlip(isNew);
    } else {
        doc->LoadSlip(isNew);
    }
}

void CBkListView::OnMonthCloseUp(int item)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    if (!doc->ChooseMonth(item)) {
        return;
    }
    // The form keeps the slip it shows.
    const QStringList selected = m_selected;
    // Only the list is filled anew. OnSelectionChanged is not called, so neither the save question
    // nor a reload follows, even when the shown slip is not in the chosen month.
    LoadItems();
    SelectQuietly(selected);
}

// Works in two passes, a check and then the deletion. With five slips selected and two refused by
// the check, the question speaks of three. Refused slips are collected in kept and stay selected
// afterwards.
void CBkListView::DeleteSelected()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc || !IsCommandEnabled(ID_ITEM_DELETE)) {
        return;
    }
    const QStringList numbers = SelectedNumbers();
    if (numbers.isEmpty()) {
        return;
    }
    // The slips that will be refused are refused before the question, which
    // then counts only the slips that can go.
    QStringList refusals;
    QStringList kept;
    QStringList deletable;
    for (const QString& number : numbers) {
        UserMessage why;
        if (MayDeleteSlip(doc->FormKind(), number, doc->Session().operatorNo, doc->m_pDatabase, &why)) {
            deletable << number;
        } else {
            refusals << why.text;
            kept << number;
        }
    }
    if (!refusals.isEmpty()) {
        fw::AfxMessageBox(refusals.join(QLatin1Char('\n')), fw::MB_ICONERROR);
    }
    if (deletable.isEmpty()
        || fw::AfxMessageBox(QStringLiteral("真的要删除这 %1 张凭证吗？").arg(deletable.size()),
                             fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION)
               != fw::IDYES) {
        return;
    }
    // Each slip alone, each with the store's checks; a refusal names its slip.
    for (const QString& number : deletable) {
        UserMessage why;
        if (!DeleteSlip(doc->FormKind(), number, doc->Session().operatorNo, doc->m_pDatabase, &why)) {
            ShowUserMessage(why);
            kept << number;
        }
    }
    // Nothing was deleted, so the list and the form stay as they are.
    if (kept.size() == numbers.size()) {
        return;
    }
    LoadItems();
    GetListCtrl().SelectItemsByText(kept);
    OnSelectionChanged();
}

void CBkListView::OnOverlayPrint()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc || !IsCommandEnabled(ID_OVERLAY_PRINT)) {
        return;
    }
    const QStringList numbers = SelectedNumbers();
    // Copied before the refill, because LoadItems clears m_selected. The refill brings the icons
    // up to date after printing, and the quiet selection leaves the form alone.
    const QStringList selected = m_selected;
    for (const QString& number : numbers) {
        SlipOverlayPrint(number, doc->Session().Print(doc->GetConfiguration().Policies().slipPrint), doc->m_pDatabase);
    }
    LoadItems();
    SelectQuietly(selected);
}

void CBkListView::OnQuotaOverlayPrint(int variant)
{
    CBkDoc* doc = GetSlipDocument();
    // The command is tested again here, under the id that belongs to the variant: 0 is the print
    // for the unit's bank, anything else the one for the paying bank.
    if (!doc || !IsCommandEnabled(variant == 0 ? ID_QUOTA_PRINT_BANK : ID_QUOTA_PRINT_PAYER)) {
        return;
    }
    const QStringList numbers = SelectedNumbers();
    const QStringList selected = m_selected;
    for (const QString& number : numbers) {
        QuotaSlipOverlayPrint(variant, number, doc->Session().Print(doc->GetConfiguration().Policies().slipPrint), doc->m_pDatabase);
    }
    LoadItems();
    SelectQuietly(selected);
}

void CBkListView::OnReview(bool cancel)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc || !IsCommandEnabled(cancel ? ID_CANCEL_REVIEW : ID_REVIEW)) {
        return;
    }
    QStringList done;
    for (const QString& number : SelectedNumbers()) {
        const int result = cancel ? CancelSlipReview(doc->FormKind(), number, doc->Session().operatorNo, doc->m_pDatabase)
                                  : ReviewSlip(doc->FormKind(), number, doc->Session().operatorNo, doc->m_pDatabase);
        // Only slips with a result other than 0 are selected again after the refill; the others
        // drop out of the selection, which shows the operator which ones went through.
        if (result != 0) {
            done << number;
        }
    }
    LoadItems();
    GetListCtrl().SelectItemsByText(done);
    OnSelectionChanged();
}

void CBkListView::OnGenerateVouchers()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc || !IsCommandEnabled(ID_GENERATE_VOUCHERS)) {
        return;
    }
    // The listed month is the voucher's; with all months listed the clerk types it.
    SlipVoucherWizard wizard(doc->m_pDatabase, doc->monthFilter, doc->formNumber % 10,
                             doc->GetConfiguration().Policies().slipVoucher, doc->Session().Maker(), this);
    wizard.slipNumbers = SelectedNumbers();
    // The slips are checked before the dialog opens, so a failed check shows no dialog. Both that
    // and a cancelled dialog leave the list untouched.
    if (!wizard.CheckSlips() || wizard.DoModal() != fw::IDOK) {
        return;
    }
    LoadItems();
    GetListCtrl().SelectItemsByText(wizard.slipNumbers);
    OnSelectionChanged();
}

void CBkListView::OnFilePrint()
{
    CBkDoc* doc = GetSlipDocument();
    SlipWindow* window = Window();
    CForthView* form = window ? window->SlipForm() : nullptr;
    if (!doc || !form) {
        return;
    }
    // Other forms hold a single page set and print directly. Form 1 goes through all units of the
    // notice, and without units prints nothing.
    if (doc->formNumber != 1) {
        form->OnFilePrint();
        return;
    }
    const int count = int(doc->units.size());
    if (count == 0) {
        return;
    }
    const int start = doc->unitIndex;
    // One document: asked where to once, every unit's notice in it.
    PrintRun run;
    // Ties the form's printing to this run until the method returns. It is declared after run and
    // so ends before it.
    const CLxFormView::RunScope inRun(*form, run);
    // 0 lets the first unit ask for the printer. After that unit is accepted the loop sets 1, so
    // the remaining ones print without asking.
    form->SetPrintDirect(0);
    bool stopped = false;
    for (int n = 0; n < count; ++n) {
        form->OnFilePrint();
        if (!form->GetPrintAccepted() || run.Stopped()) {
            // Giving up at the first unit counts as a plain cancel and brings no message; from the
            // second unit on, some notices are already printed and the user is told.
            stopped = n > 0;
            break;
        }
        form->SetPrintDirect(1);
        // Starts at the unit shown and wraps round. With three units and unit 1 shown the order is
        // 1, 2, 0, and the last step is back at 1, so a full run needs no reset below.
        doc->ShowUnit((doc->unitIndex + 1) % count);
        window->ReloadSlip(false);
    }
    // The next print must ask again, whether the run was finished or stopped.
    form->SetPrintDirect(0);
    if (doc->unitIndex != start) {
        // The unit shown before the run is shown again.
        doc->ShowUnit(start);
        window->ReloadSlip(false);
    }
    if (stopped) {
        fw::AfxMessageBox(QStringLiteral("打印已中止，其余单位的通知单没有打印。"), fw::MB_ICONINFORMATION);
    }
}

void CBkListView::OnDelete()
{
    DeleteSelected();
}

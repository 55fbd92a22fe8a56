/*
 * Shows the slips of the document's month as rows and turns the chosen rows into the slip on the
 * card. A click reaches OnSelectionChanged, which lets the document save pending edits, selects
 * the rows again and hands their numbers to ChooseSlip. Printing, review, voucher making and
 * deletion act on slip numbers through the database, then refill the list and choose rows again.
 * Two members tie this together: m_quiet silences the selection handler while code changes rows,
 * and m_shownItems remembers the rows last accepted. Rows are carried across a refill by number,
 * because their positions may shift.
 */
#include "treasury/CYsBkListView.h"

#include "core/DateText.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipOverlayPrint.h"
#include "treasury/SlipVoucherWizard.h"
#include "treasury/TreasuryRights.h"
#include "ui/CLxListCtrl.h"
#include "ui/UserMessageBox.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QItemSelectionModel>

#include <algorithm>

// This text is both the label of the new slip's row and its key: the first column is compared with
// it to tell that row from stored slips, so rows and comparisons must share this one string.
const QString& CYsBkListView::NewSlipText()
{
    static const QString text = QStringLiteral("新单");
    return text;
}

// The menu state and the handlers both ask IsCommandEnabled, so a command that arrives while
// disabled does nothing.
CYsBkListView::CYsBkListView()
{
    MapCommand(ID_OVERLAY_PRINT, [this] { OnOverlayPrint(); });
    MapCommand(ID_REVIEW, [this] { ReviewSelected(ID_REVIEW); });
    MapCommand(ID_CANCEL_REVIEW, [this] { ReviewSelected(ID_CANCEL_REVIEW); });
    MapCommand(ID_GENERATE_VOUCHER, [this] { OnGenerateVoucher(); });
    for (int id : {int(ID_OVERLAY_PRINT), int(ID_REVIEW), int(ID_CANCEL_REVIEW), int(ID_GENERATE_VOUCHER)}) {
        MapUpdate(id, [this](fw::CmdUI& ui) { ui.Enable(IsCommandEnabled(ui.id)); });
    }
}

CYsBkListView::~CYsBkListView() = default;

CYsBkDoc* CYsBkListView::GetSlipDocument() const
{
    return qobject_cast<CYsBkDoc*>(GetDocument());
}

void CYsBkListView::OnInitialUpdate()
{
    // Filling the list during the base update must not count as a choice by the user; the handler
    // connected below reacts only once m_quiet is false.
    m_quiet = true;
    CLxListView::OnInitialUpdate();
    CLxListCtrl& list = GetListCtrl();
    list.AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    if (QAbstractItemView* view = list.CurrentView()) {
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        if (QItemSelectionModel* selection = view->selectionModel()) {
            fw::ConnectControl(selection, &QItemSelectionModel::selectionChanged, this, [this] {
                if (!m_quiet) {
                    OnSelectionChanged();
                }
            });
        }
    }
    m_quiet = false;
}

void CYsBkListView::contextMenuEvent(QContextMenuEvent* event)
{
    GetListCtrl().OnContextMenu(event->globalPos());
    event->accept();
}

// The number must stay the first column: SelectedNumbers and ItemsOf read column 0 as the slip's
// key. The order also has to match the texts LoadItems passes to AddRow.
void CYsBkListView::GetColumns(QList<int>& widths, QStringList& titles)
{
    widths = {60, 40, 40, 150};
    titles = {QStringLiteral("单号"), QStringLiteral("制作"), QStringLiteral("复核"), QStringLiteral("会计凭证")};
}

void CYsBkListView::LoadItems()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // The earlier value is put back at the end rather than false, so a caller that was already
    // quiet stays quiet.
    const bool quiet = m_quiet;
    m_quiet = true;
    CLxListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    const QStringList& texts = doc->QueryTexts();
    QList<PaymentSlipRow> slips;
    PaymentSlipRow record;
    // The indexes 0, 4 and 5 are the document's ListFilter values; value() gives an empty string
    // where a text is missing, and the flag is then false.
    LoadMonthSlipList(record, texts.value(0), texts.value(4), texts.value(5) == QLatin1String("1"), doc->unitFilter, slips,
                      doc->m_pDatabase);
    if (doc->Session().rights.make) {
        PaymentSlipRow fresh;
        fresh.DH = NewSlipText();
        slips.append(fresh);
    }
    for (const PaymentSlipRow& s : slips) {
        // KTT "03" with Cer "12" shows as "03_12"; without KTT the column stays empty.
        const QString voucher = s.KTT.isEmpty() ? QString() : QStringLiteral("%1_%2").arg(s.KTT, s.Cer);
        // The reviewed mark shows from the review on, before a voucher is
        // made of the slip as well as after.
        const bool reviewed = !s.OPNO1.isEmpty() || !s.KTT.isEmpty();
        // The two marks add up to 0 to 3: a reviewed slip with PR 0 gives 1, and with PR 1 gives
        // 3. GetIconIds lists four ids for these four values.
        const int icon = (reviewed ? 1 : 0) + (s.PR > 0 ? 2 : 0);
        AddRow({s.DH, s.OPNO0, s.OPNO1, voucher}, icon);
    }
    // The old positions mean nothing in the new rows. Left in place, they could make
    // OnSelectionChanged take a click on the same position for no change.
    m_shownItems.clear();
    m_quiet = quiet;
}

// Keeps the chosen rows by number over a reload, so the numbers must be read before LoadItems
// deletes the rows. The card is left alone; callers that need it reloaded follow with
// SelectNumbers or LoadSelectedSlip.
void CYsBkListView::FillItems()
{
    const QStringList numbers = SelectedNumbers();
    LoadItems();
    SelectQuietly(ItemsOf(numbers));
}

// Gives positions in ascending order. A number the list no longer holds, such as a deleted slip's,
// is passed over.
QList<int> CYsBkListView::ItemsOf(const QStringList& numbers) const
{
    const CLxListCtrl& list = GetListCtrl();
    QList<int> items;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (numbers.contains(list.GetItemText(i, 0))) {
            items << i;
        }
    }
    return items;
}

// Does not ask about unsaved edits; of the ways to choose rows here, only OnSelectionChanged calls
// SaveModified first.
void CYsBkListView::SelectRow(int item)
{
    SelectQuietly({item});
    LoadSelectedSlip();
}

void CYsBkListView::PrepareContextMenu(fw::Menu& popup)
{
    // The cut entry marks the place, so it is looked up before it is removed below. With cut at 3,
    // the five commands take 3 to 7, the separator 8, and cut moves to 9.
    int at = popup.FindCommand(fw::ID_EDIT_CUT);
    if (at < 0) {
        at = popup.GetMenuItemCount();
    }
    const std::pair<int, const char*> added[] = {{ID_OVERLAY_PRINT, "套打凭证"},
                                                 {ID_REVIEW, "复核"},
                                                 {ID_CANCEL_REVIEW, "取消复核"},
                                                 {ID_GENERATE_VOUCHER, "生成记账凭证"},
                                                 {CYsBkDoc::ID_SAVE_OVERLAY_PRINT, "存盘时套打凭证"}};
    for (const auto& [id, text] : added) {
        popup.InsertMenu(at++, id, QString::fromUtf8(text));
    }
    popup.InsertSeparator(at);
    for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_OPEN), int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_COPY),
                   int(fw::ID_EDIT_PASTE)}) {
        popup.RemoveCommand(id);
    }
}

void CYsBkListView::GetIconIds(QList<int>& ids) const
{
    ids = {635, 701, 675, 676};
}

// Only the answer of GetSavePrompt counts here; its text is discarded.
bool CYsBkListView::HasUnsavedChanges() const
{
    CYsBkDoc* doc = GetSlipDocument();
    QString prompt;
    return doc && doc->GetSavePrompt(prompt);
}

bool CYsBkListView::IsCommandEnabled(int id) const
{
    const CYsBkDoc* doc = GetSlipDocument();
    const int selected = GetListCtrl().GetSelectedCount();
    switch (id) {
    case ID_ITEM_DELETE:
        return doc && doc->Session().rights.make && selected == 1;
    // Printing, review and vouchers work from the stored slip by its number, so edits still on the
    // card would be left out; they wait until nothing is unsaved.
    case ID_OVERLAY_PRINT:
        return selected > 0 && !HasUnsavedChanges();
    case ID_REVIEW:
    case ID_CANCEL_REVIEW:
        return doc && doc->Session().rights.review && selected > 0 && !HasUnsavedChanges();
    case ID_GENERATE_VOUCHER:
        return selected > 0 && doc && doc->Session().rights.vouchers && !HasUnsavedChanges();
    default:
        return CLxListView::IsCommandEnabled(id);
    }
}

void CYsBkListView::OnDelete()
{
    DeleteSelected();
}

QStringList CYsBkListView::SelectedNumbers() const
{
    const CLxListCtrl& list = GetListCtrl();
    QList<int> items;
    list.GetSelectedItems(items);
    QStringList numbers;
    for (int item : items) {
        numbers << list.GetItemText(item, 0);
    }
    return numbers;
}

// Makes exactly these rows the selection and records them as shown, without loading a slip. Each
// row changed may signal a new selection, which m_quiet holds back.
void CYsBkListView::SelectQuietly(const QList<int>& items)
{
    CLxListCtrl& list = GetListCtrl();
    const bool quiet = m_quiet;
    m_quiet = true;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        list.SetItemSelected(i, items.contains(i));
    }
    if (!items.isEmpty()) {
        list.SetFocusedItem(items.last());
        list.EnsureVisible(items.last());
    }
    m_shownItems = items;
    m_quiet = quiet;
}

void CYsBkListView::SelectNumbers(const QStringList& numbers)
{
    SelectQuietly(ItemsOf(numbers));
    LoadSelectedSlip();
}

void CYsBkListView::OnSelectionChanged()
{
    CYsBkDoc* doc = GetSlipDocument();
    CLxListCtrl& list = GetListCtrl();
    QList<int> items;
    list.GetSelectedItems(items);
    if (!doc || items == m_shownItems) {
        return;
    }
    // The slip on the card stays chosen: nothing to load.
    if (items.size() == 1) {
        const QString text = list.GetItemText(items.first(), 0);
        // Compares with loadedSlip, not slip, because the number in slip can be changed by the
        // card's entries. If several rows or none were shown before, the document holds an empty
        // slip, so the shortcut needs exactly one.
        const bool shown = doc->existingSlip ? text == doc->loadedSlip.DH && !text.isEmpty()
                                             : text == NewSlipText();
        if (shown && m_shownItems.size() == 1) {
            m_shownItems = items;
            return;
        }
    }
    // Edits on the card are not dropped unasked; Cancel, or a save the card
    // refuses, keeps the rows chosen before.
    const QList<int> before = m_shownItems;
    // Read before SaveModified, since a save may refill the list and change both selection and
    // positions.
    const QStringList chosen = SelectedNumbers();
    if (!doc->SaveModified()) {
        SelectQuietly(before);
        return;
    }
    // A save refilled the list: choose the same rows again by their numbers.
    QStringList wanted = chosen;
    wanted.removeAll(QString());
    SelectNumbers(wanted);
}

void CYsBkListView::LoadSelectedSlip()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    CLxListCtrl& list = GetListCtrl();
    QList<int> items;
    list.GetSelectedItems(items);
    m_shownItems = items;
    QStringList texts;
    for (int item : items) {
        texts << list.GetItemText(item, 0);
    }
    // The number of texts decides what the card gets: one shows that slip or a new one, none or
    // several an empty slip.
    doc->ChooseSlip(texts, NewSlipText());
}

void CYsBkListView::OnOverlayPrint()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || !IsCommandEnabled(ID_OVERLAY_PRINT)) {
        return;
    }
    const QStringList numbers = SelectedNumbers();
    for (const QString& number : numbers) {
        if (number != NewSlipText()) {
            SlipOverlayPrint(number, doc->Session().Print(doc->GetConfiguration().Policies().slipPrint), doc->m_pDatabase);
        }
    }
    FillItems();
    SelectNumbers(numbers);
}

void CYsBkListView::ReviewSelected(int id)
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || !IsCommandEnabled(id)) {
        return;
    }
    QStringList kept;
    for (const QString& number : SelectedNumbers()) {
        if (number == NewSlipText()) {
            continue;
        }
        const int done = id == ID_REVIEW ? ReviewSlip(0, number, doc->Session().operatorNo, doc->m_pDatabase)
                                         : CancelSlipReview(0, number, doc->Session().operatorNo, doc->m_pDatabase);
        // Slips whose call returned 0 leave the selection; the others stay chosen after the
        // refill. If none remain, the card is given an empty slip.
        if (done != 0) {
            kept << number;
        }
    }
    FillItems();
    SelectNumbers(kept);
}

void CYsBkListView::OnGenerateVoucher()
{
    CYsBkDoc* doc = GetSlipDocument();
    if (!doc || !IsCommandEnabled(ID_GENERATE_VOUCHER)) {
        return;
    }
    SlipVoucherWizard wizard(doc->m_pDatabase, doc->QueryTexts().value(0), 0,
                             doc->GetConfiguration().Policies().slipVoucher, doc->Session().Maker(), this);
    wizard.slipNumbers = SelectedNumbers();
    wizard.slipNumbers.removeAll(NewSlipText());
    // CheckSlips comes first, so a refusal there means the dialog does not open; on that or a
    // cancel, list and card stay as they are.
    if (!wizard.CheckSlips() || wizard.DoModal() != fw::IDOK) {
        return;
    }
    FillItems();
    SelectNumbers(wizard.slipNumbers);
}

void CYsBkListView::DeleteSelected()
{
    CYsBkDoc* doc = GetSlipDocument();
    CLxListCtrl& list = GetListCtrl();
    if (!doc || !doc->Session().rights.make || list.GetSelectedCount() != 1) {
        return;
    }
    const int item = list.GetFirstSelectedItem();
    const QString number = list.GetItemText(item, 0);
    if (number == NewSlipText()) {
        return;
    }
    // A slip that will be refused is refused before the question.
    UserMessage why;
    if (!MayDeleteSlip(0, number, doc->Session().operatorNo, doc->m_pDatabase, &why)) {
        ShowUserMessage(why);
        return;
    }
    if (fw::AfxMessageBox(QStringLiteral("真的要删除%1月份第%2号凭证吗？").arg(doc->QueryTexts().value(0), number),
                          fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    if (!DeleteSlip(0, number, doc->Session().operatorNo, doc->m_pDatabase, &why)) {
        ShowUserMessage(why);
        return;
    }
    FillItems();
    // The row that moved up into the gap is chosen next. With rows 0 to 4 and row 3 deleted, four
    // remain and min(3, 3) picks row 3, the new slip's row. An empty list gives -1 and selects
    // nothing.
    const int next = std::min(item, list.GetItemCount() - 1);
    SelectQuietly(next >= 0 ? QList<int>{next} : QList<int>{});
    LoadSelectedSlip();
}

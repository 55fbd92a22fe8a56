/*
 * Shows stored indicator documents as rows and runs delete, review, cancel review and overlay
 * print on the selected ones. SetupColumns and Reload read the same public flags, so these must be
 * set before either runs and stay unchanged between them. A row is identified by the processing
 * number in column 0, which SelectedNumbers collects for the store functions. Delete, review and
 * cancel review work through those numbers, read the list again with the kept filter and select
 * rows by number. AllowCommand decides from the rights and the row texts whether a command is
 * offered.
 */
#include "budget/IndicatorDocListCtrl.h"

#include "budget/BudgetRights.h"
#include "budget/IndicatorBalance.h"
#include "budget/IndicatorDocPrinter.h"
#include "budget/IndicatorNotice.h"
#include "budget/IndicatorStore.h"
#include "core/NumberFormat.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <memory>

IndicatorDocListCtrl::IndicatorDocListCtrl(const DimLevels& levels, CDaoDatabase* db, QWidget* parent)
    : CLxListCtrl(parent)
    , m_levels(levels)
    , m_db(db)
{
    // Only the commands special to this list are mapped here; open and delete have their own
    // overrides, OnOpen and OnDelete.
    MapCommand(ID_INDICATOR_REVIEW, [this] { OnReview(); });
    MapCommand(ID_INDICATOR_UNREVIEW, [this] { OnUnreview(); });
    MapCommand(ID_INDICATOR_OVERLAY_PRINT, [this] { OnOverlayPrint(); });
}

IndicatorDocListCtrl::~IndicatorDocListCtrl() = default;

void IndicatorDocListCtrl::SetupColumns()
{
    QList<int> widths{60};
    QStringList titles{QStringLiteral("单号")};
    // The summary column gives up 90 for the word number and 70 for the balance: 375 without them,
    // 215 with both. The column order built here must match the texts in Reload and the arithmetic
    // of MakerColumn; with both optional columns shown the maker is column 4.
    int summary = 375;
    if (m_showWordNumber) {
        widths << 110;
        titles << QStringLiteral("文号");
        summary -= 90;
    }
    if (m_showBalance) {
        summary -= 70;
    }
    widths << summary;
    titles << QStringLiteral("摘要");
    if (m_showBalance) {
        widths << 110;
        titles << QStringLiteral("未分配数");
    }
    widths << 50;
    titles << (m_twoMakers ? QStringLiteral("制作1") : QStringLiteral("制作"));
    if (m_twoMakers) {
        widths << 50;
        titles << QStringLiteral("制作2");
    }
    widths << 50;
    titles << QStringLiteral("复核");
    SetColumns(widths, titles);
    // A source is chosen alone.
    SetSingleSelection(m_showBalance);
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

int IndicatorDocListCtrl::GetColumnFormat(int column) const
{
    // Number, word number and summary fill columns 0 to 2, so the balance is column 3; without the
    // word number it moves to 2.
    const int balanceColumn = m_showWordNumber ? 3 : 2;
    return m_showBalance && column == balanceColumn ? LVCFMT_RIGHT : LVCFMT_LEFT;
}

void IndicatorDocListCtrl::GetIconIds(QList<int>& ids) const
{
    // The order matters: Reload gives a row icon 0 while it has no reviewer and 1 once it has one.
    ids = {kUnreviewedIcon, kReviewedIcon};
}

void IndicatorDocListCtrl::Reload(const IndicatorDocFilter& filter)
{
    // Kept so that Reload() without arguments can repeat the same query after a command.
    m_filter = filter;
    const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    // The rows go before the database is tested, so a null database leaves an empty list.
    DeleteAllItems();
    if (!m_db) {
        return;
    }
    IndicatorRowArray headers;
    LoadIndicatorDocList(filter, m_showBalance, headers, m_db);
    for (const IndicatorRow& h : headers) {
        QStringList texts{h.DH};
        if (m_showWordNumber) {
            texts << FormatDocumentNumber(h);
        }
        texts << h.Mry;
        if (m_showBalance) {
            texts << FormatNumber(h.MY, 0, 2, 2);
        }
        texts << h.OPNO0;
        if (m_twoMakers) {
            texts << h.OPNO1;
        }
        texts << h.OPNO2;
        AddRow(texts, h.OPNO2.isEmpty() ? 0 : 1);
    }
}

// Rows whose number is not given are deselected, and numbers without a row are passed over, so a
// caller may name documents the last reload dropped. If none matches, the focused item is left
// alone.
void IndicatorDocListCtrl::SelectNumbers(const QStringList& numbers)
{
    int first = -1;
    for (int item = 0; item < GetItemCount(); ++item) {
        // A single-selection list takes the first of them.
        const bool chosen = numbers.contains(GetItemText(item, 0)) && !(IsSingleSelection() && first >= 0);
        SetItemSelected(item, chosen);
        if (chosen && first < 0) {
            first = item;
        }
    }
    if (first >= 0) {
        SetFocusedItem(first);
        EnsureVisible(first);
    }
}

QStringList IndicatorDocListCtrl::SelectedNumbers() const
{
    QList<int> items;
    GetSelectedItems(items);
    QStringList numbers;
    for (int item : items) {
        numbers << GetItemText(item, 0);
    }
    return numbers;
}

bool IndicatorDocListCtrl::IsCommandEnabled(int id) const
{
    // Open is decided by AllowCommand alone; the other commands also go through the base class.
    if (id == ID_ITEM_OPEN) {
        return AllowCommand(id);
    }
    return CLxListCtrl::IsCommandEnabled(id);
}

bool IndicatorDocListCtrl::HasRight(const QString& number) const
{
    // The callback is tested first because calling an empty std::function throws; without one the
    // right counts as missing.
    return m_hasRight && m_hasRight(number);
}

bool IndicatorDocListCtrl::AllowCommand(int id) const
{
    const int selected = GetSelectedCount();
    // This is -1 unless exactly one row is selected, and the tests on maker and reviewer apply to
    // a single row only. With three rows selected the command is offered on the right alone, and
    // its handler calls the store for each document separately.
    const int one = selected == 1 ? GetFirstSelectedItem() : -1;
    const QString& me = m_operator;
    switch (id) {
    case ID_ITEM_OPEN:
        return !m_showBalance || selected == 1;
    case ID_ITEM_DELETE:
        if (selected < 1 || m_deleteRight.isEmpty() || !HasRight(m_deleteRight)) {
            return false;
        }
        return one < 0 || GetItemText(one, MakerColumn()) == me;
    case ID_INDICATOR_REVIEW:
        if (selected < 1 || !HasRight(QString::fromLatin1(kReviewRight))) {
            return false;
        }
        return one < 0 || GetItemText(one, ReviewerColumn()).isEmpty();
    case ID_INDICATOR_UNREVIEW: {
        if (selected < 1 || !HasRight(QString::fromLatin1(kReviewRight))) {
            return false;
        }
        if (one < 0) {
            return true;
        }
        const QString reviewer = GetItemText(one, ReviewerColumn());
        // With two makers, a document without a reviewer can still have its second maker's step
        // cancelled, but only by that maker. Once a reviewer is entered, the test below asks for
        // the reviewer instead.
        if (m_twoMakers && reviewer.isEmpty()) {
            return GetItemText(one, SecondMakerColumn()) == me;
        }
        return reviewer == me;
    }
    case ID_INDICATOR_OVERLAY_PRINT:
        return m_showOverlayPrint && selected > 0;
    case ID_ITEM_NEW:
    case ID_ITEM_MODIFY:
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_PASTE:
        return false;
    default:
        return true;
    }
}

void IndicatorDocListCtrl::PrepareContextMenu(fw::Menu& popup)
{
    // The new entries go in front of Cut, and at++ keeps them in sequence: with Cut at 5, review
    // takes 5, cancel review 6 and the separator 7. Cut marks the place, so it is removed only
    // after the inserts.
    int at = popup.FindCommand(fw::ID_EDIT_CUT);
    if (at < 0) {
        at = popup.GetMenuItemCount();
    }
    popup.InsertMenu(at++, ID_INDICATOR_REVIEW, QStringLiteral("复核"));
    popup.InsertMenu(at++, ID_INDICATOR_UNREVIEW,
                     m_twoMakers ? QStringLiteral("取消复核或操作二") : QStringLiteral("取消复核"));
    popup.InsertSeparator(at++);
    if (m_showOverlayPrint) {
        popup.InsertMenu(at++, ID_INDICATOR_OVERLAY_PRINT, QStringLiteral("套打指标文书"));
        popup.InsertSeparator(at++);
    }
    for (int id : {int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_COPY), int(fw::ID_EDIT_PASTE), int(ID_ITEM_NEW),
                   int(ID_ITEM_MODIFY)}) {
        popup.RemoveCommand(id);
    }
}

void IndicatorDocListCtrl::CopyItems(bool)
{
    // Documents are not copied between lists.
}

void IndicatorDocListCtrl::OnOpen()
{
    if (IsCommandEnabled(ID_ITEM_OPEN)) {
        Q_EMIT OpenRequested();
    }
}

// Each document goes through the store's own checks; one that is refused
// keeps its row selected, and why it was refused is shown once.
void IndicatorDocListCtrl::OnDelete()
{
    if (!IsCommandEnabled(ID_ITEM_DELETE)) {
        return;
    }
    const QStringList numbers = SelectedNumbers();
    const QString question = QStringLiteral("真的要删除这 %1 个指标文书吗？").arg(numbers.size());
    // No and Cancel both leave the documents untouched.
    if (fw::AfxMessageBox(question, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    QStringList kept;
    for (const QString& number : numbers) {
        UserMessage told;
        if (!DeleteIndicatorDocument(false, number, m_operator, m_db, AskUser, &told)) {
            ShowUserMessage(told);
            kept << number;
        }
    }
    Reload();
    SelectNumbers(kept);
}

void IndicatorDocListCtrl::OnReview()
{
    if (!IsCommandEnabled(ID_INDICATOR_REVIEW)) {
        return;
    }
    QStringList changed;
    for (const QString& number : SelectedNumbers()) {
        UserMessage told;
        if (ReviewIndicatorDocument(m_levels, number, m_operator, m_db, &told)) {
            changed << number;
        }
        // Also called after a successful review, so a message left by one is passed on too.
        ShowUserMessage(told);
    }
    Reload();
    // Selects the documents that were reviewed, whereas OnDelete selects those that were refused.
    SelectNumbers(changed);
}

void IndicatorDocListCtrl::OnUnreview()
{
    if (!IsCommandEnabled(ID_INDICATOR_UNREVIEW)) {
        return;
    }
    QStringList changed;
    for (const QString& number : SelectedNumbers()) {
        if (UnreviewIndicatorDocument(number, m_operator, m_db)) {
            changed << number;
        }
    }
    Reload();
    SelectNumbers(changed);
}

void IndicatorDocListCtrl::OnOverlayPrint()
{
    if (!IsCommandEnabled(ID_INDICATOR_OVERLAY_PRINT)) {
        return;
    }
    IndicatorDocPrinter printer;
    // The year is copied into the lambda, which therefore needs no access to this list when the
    // printer calls it.
    printer.m_loadDocument = [year = m_year](const QString& number, CDaoDatabase* db, IndicatorDocFields& doc) {
        return LoadIndicatorDocFields(number, year, db, doc);
    };
    printer.PrintDocuments(SelectedNumbers(), m_db);
}

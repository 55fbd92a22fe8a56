/*
 * Fills a two-column list from the database and turns the selection of a single row into loading
 * that card into the document and the card pane. Rows and the document's m_codes and m_names run
 * in parallel, so an index found in m_codes is used directly as a row number. A selection made by
 * the user passes through OnItemChanged, which saves the card shown before it loads another.
 * Selections made by the code itself run under m_quiet, so that they don't start that save and
 * load again.
 */
#include "assets/CAstCardListView.h"

#include "assets/AssetCardRecord.h"
#include "assets/CAstCardChildFrm.h"
#include "assets/CAstCardDoc.h"
#include "assets/CAstCardFrmView.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/CLxListCtrl.h"
#include "ui/WaitPopup.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>
#include <memory>

CAstCardListView::CAstCardListView()
{
    MapCommand(CAstCardChildFrm::ID_OTHER_PANE, [this] {
        if (auto* frame = qobject_cast<CAstCardChildFrm*>(GetParentFrame())) {
            frame->ActivateOtherPane(this);
        }
    });
}

CAstCardListView::~CAstCardListView() = default;

CAstCardDoc* CAstCardListView::GetCardDocument() const
{
    return qobject_cast<CAstCardDoc*>(GetDocument());
}

void CAstCardListView::OnInitialUpdate()
{
    CLxListView::OnInitialUpdate();
    CLxListCtrl& list = GetListCtrl();
    if (QAbstractItemView* view = list.CurrentView()) {
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        if (QItemSelectionModel* selection = view->selectionModel()) {
            fw::ConnectControl(selection, &QItemSelectionModel::selectionChanged, this, [this] {
                if (!m_quiet) {
                    OnItemChanged();
                }
            });
        }
    }
    // The document already holds this card, so its row is only marked; going through OnItemChanged
    // is not needed.
    if (CAstCardDoc* doc = GetCardDocument()) {
        const int item = doc->m_codes.indexOf(doc->m_card.KNO);
        if (item >= 0) {
            SelectQuietly(item);
        }
    }
}

void CAstCardListView::GetColumns(QList<int>& widths, QStringList& titles)
{
    widths = {100, 250};
    titles = {QStringLiteral("代码"), QStringLiteral("名称")};
}

void CAstCardListView::LoadItems()
{
    CAstCardDoc* doc = GetCardDocument();
    if (!doc) {
        return;
    }
    const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    // The earlier value is put back at the end instead of false, so a fill started inside another
    // quiet section doesn't end that section early.
    const bool quiet = m_quiet;
    m_quiet = true;
    CLxListCtrl& list = GetListCtrl();
    // A card's name is shown whole, however long.
    list.ShowWholeTexts(1);
    list.DeleteAllItems();
    // The document's lists are refilled before the rows are added, which keeps row i equal to
    // entry i of m_codes.
    AssetCardRecord::ListCodes(doc->m_categoryCode, doc->m_codes, doc->m_names, doc->m_pDatabase);
    for (int i = 0; i < doc->m_codes.size(); ++i) {
        // Every card shows the form's icon.
        AddRow({doc->m_codes[i], doc->m_names[i]}, 0);
    }
    m_quiet = quiet;
}

void CAstCardListView::PrepareContextMenu(fw::Menu& popup)
{
    for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_OPEN), int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_COPY),
                   int(fw::ID_EDIT_PASTE)}) {
        popup.RemoveCommand(id);
    }
}

void CAstCardListView::GetIconIds(QList<int>& ids) const
{
    CAstCardDoc* doc = GetCardDocument();
    // The list has this one icon, which is why LoadItems gives each row icon index 0.
    ids = {doc ? doc->m_formEntry.nIconId : 674};
}

bool CAstCardListView::AllowCommand(int id) const
{
    if (id == ID_ITEM_DELETE) {
        CAstCardDoc* doc = GetCardDocument();
        return doc && !doc->IsReadOnly();
    }
    return true;
}

bool CAstCardListView::IsCommandEnabled(int id) const
{
    if (id == ID_ITEM_DELETE) {
        return AllowCommand(id) && GetListCtrl().GetSelectedCount() > 0;
    }
    return CLxListView::IsCommandEnabled(id);
}

void CAstCardListView::OnDelete()
{
    DeleteSelected();
}

void CAstCardListView::ShowContextMenu(QPoint globalPos)
{
    GetListCtrl().OnContextMenu(globalPos);
}

// Passing -1 matches no row, so the loop clears the whole selection and the focus stays where it
// was.
void CAstCardListView::SelectQuietly(int item)
{
    CLxListCtrl& list = GetListCtrl();
    const bool quiet = m_quiet;
    m_quiet = true;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        list.SetItemSelected(i, i == item);
    }
    if (item >= 0) {
        list.SetFocusedItem(item);
        list.EnsureVisible(item);
    }
    m_quiet = quiet;
}

// Unlike SelectQuietly this leaves m_quiet alone, so the change reaches OnItemChanged and the card
// pane follows.
int CAstCardListView::SelectCode(const QString& code)
{
    CAstCardDoc* doc = GetCardDocument();
    const int item = doc ? doc->m_codes.indexOf(code) : -1;
    if (item >= 0) {
        CLxListCtrl& list = GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (i != item) {
                list.SetItemSelected(i, false);
            }
        }
        list.SetItemSelected(item, true);
        list.SetFocusedItem(item);
        list.EnsureVisible(item);
    }
    return item;
}

void CAstCardListView::OnItemChanged()
{
    CAstCardDoc* doc = GetCardDocument();
    CLxListCtrl& list = GetListCtrl();
    // With no row or several rows selected the card pane keeps its present card.
    if (!doc || list.GetSelectedCount() != 1) {
        return;
    }
    // The code is kept as text because the save below may refill the list, after which a row
    // number could point to another card.
    const QString chosen = list.GetItemText(list.GetFirstSelectedItem(), 0);
    if (chosen == doc->m_card.KNO) {
        return;
    }
    // Edits of the card shown so far are not dropped unasked; Cancel, or a
    // save the card refuses, keeps that card.
    const QString shown = doc->m_card.KNO;
    if (!doc->SaveModified()) {
        const int back = doc->m_codes.indexOf(doc->m_card.KNO);
        // If the card's present code isn't listed, the row of the code it had before the save is
        // marked. With 001 changed to an unlisted 009, 009 gives -1 and the row of 001 is selected
        // again.
        SelectQuietly(back >= 0 ? back : doc->m_codes.indexOf(shown));
        return;
    }
    // A save under a new code filled the list again.
    SelectQuietly(doc->m_codes.indexOf(chosen));
    doc->LoadCard(chosen);
    doc->LayoutCard(false);
    if (CAstCardFrmView* card = doc->CardView()) {
        card->ShowValues();
        card->OnUpdate(nullptr);
        // Copied after ShowValues, so m_saved matches the card as it stands once the controls are
        // filled.
        doc->m_saved = doc->m_card;
        card->EnableControls();
    }
}

void CAstCardListView::DeleteSelected()
{
    CAstCardDoc* doc = GetCardDocument();
    if (!doc || doc->IsReadOnly()) {
        return;
    }
    CLxListCtrl& list = GetListCtrl();
    QList<int> items;
    list.GetSelectedItems(items);
    if (items.isEmpty()) {
        return;
    }
    if (fw::AfxMessageBox(QStringLiteral("真的要删除被选择固定资产卡片吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION) !=
        fw::IDYES) {
        return;
    }
    // The rows stay in place while the database records go, so the collected row numbers remain
    // valid through the loop; LoadItems then rebuilds the list once.
    for (int item : items) {
        AssetCardRecord::Delete(list.GetItemText(item, 0), doc->m_pDatabase);
    }
    LoadItems();
    if (items.size() == 1 && list.GetItemCount() > 0) {
        // The row that moved up into the gap is chosen, or the last one if the end was deleted:
        // removing row 4 of rows 0 to 4 leaves four, and min(4, 3) gives row 3.
        const int item = std::min(items.first(), list.GetItemCount() - 1);
        SelectCode(doc->m_codes.value(item));
    }
}

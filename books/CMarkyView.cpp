/*
 * Shows the search results and leads from a found row to its voucher. Painting, menu and commands
 * all work from the document's stored rows, including the cells behind the shown columns. The
 * voucher command is checked by the same test when its state is updated and when it runs.
 */
#include "books/CMarkyView.h"

#include "books/CMarkyDoc.h"
#include "books/VoucherDrillDown.h"
#include "forms/FormNote.h"
#include "ledger/CZwDataType.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/BookViewIds.h"

CMarkyView::CMarkyView()
{
    MapCommand(ID_VIEW_VOUCHER, [this] { OnViewVoucher(); });
    MapCommand(ID_BOOK_RELOAD, [this] { OnRefresh(); });
    MapUpdate(ID_VIEW_VOUCHER, [this](fw::CmdUI& ui) { ui.Enable(IsContextCommandEnabled(ID_VIEW_VOUCHER)); });
}

CMarkyView::~CMarkyView() = default;

CMarkyDoc* CMarkyView::GetSearchDocument() const
{
    return qobject_cast<CMarkyDoc*>(GetDocument());
}

void CMarkyView::FillNoteText(FormNote& note)
{
    const CMarkyDoc* doc = GetSearchDocument();
    // Only the condition note is filled here, with the text the search dialog produced.
    if (doc && note.sNote == u"条件") {
        note.sWords = doc->m_caption;
    }
}

bool CMarkyView::ShownCellText(int row, int col, QString& text) const
{
    const CMarkyDoc* doc = GetSearchDocument();
    // Replaces the painted text only. The row keeps its code, and a hidden code column never
    // matches a real column index.
    if (!doc || col != doc->FindShownColumn(CMarkyDoc::kCode) || doc->FindShownColumn(CMarkyDoc::kName) >= 0) {
        return false;
    }
    text = doc->m_rows.value(row).value(doc->m_nShown + CMarkyDoc::kNameCell);
    return true;
}

void CMarkyView::AddContextMenuItems(fw::Menu& popup)
{
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_VIEW_VOUCHER, QStringLiteral("查凭证"));
    popup.InsertSeparator(at);
    // Looked up after the insertions above, which have moved this position.
    popup.InsertMenu(PositionBefore(popup, fw::ID_EDIT_SELECT_ALL), ID_BOOK_RELOAD, QStringLiteral("刷新"));
}

bool CMarkyView::IsContextCommandEnabled(int command)
{
    switch (command) {
    // The search handles neither account step.
    case ID_PREVIOUS_ACCOUNT:
    case ID_NEXT_ACCOUNT: return false;
    case ID_VIEW_VOUCHER: return CanViewVoucher();
    default: return true;
    }
}

// Needs a ledger module, the cursor among the rows, a shown voucher column and a voucher number in
// the current row.
bool CMarkyView::CanViewVoucher() const
{
    const CMarkyDoc* doc = GetSearchDocument();
    return doc && LedgerModuleOf(*doc) && Cursor().InText() && doc->FindShownColumn(CMarkyDoc::kVoucher) >= 0 &&
           !doc->RowCell(Cursor().nCurRow(), CMarkyDoc::kVoucher).isEmpty();
}

// Built from the hidden date cell, so it works with the year, month and day columns hidden. The
// voucher number comes from the shown column, which CanViewVoucher requires.
QString CMarkyView::VoucherKey(int row) const
{
    const CMarkyDoc* doc = GetSearchDocument();
    if (!doc) {
        return QString();
    }
    return VoucherOpenKey(doc->m_rows.value(row).value(doc->m_nShown + CMarkyDoc::kDateCell),
                          doc->RowCell(row, CMarkyDoc::kVoucher), doc->m_pDatabase);
}

void CMarkyView::OnViewVoucher()
{
    // Tested again because a command can arrive without its menu item having been enabled.
    if (!CanViewVoucher()) {
        return;
    }
    OpenVoucherForm(LedgerModuleOf(*GetSearchDocument()), VoucherKey(Cursor().nCurRow()));
}

void CMarkyView::OnRefresh()
{
    Reload();
}

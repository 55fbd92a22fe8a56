/*
 * Shows a ledger document and lets the operator change its switches from the context menu. A
 * command changes a flag in the document and then calls Reload, so that the rows follow the flag;
 * the check marks in the menu are read from the same flags. The document is fetched through a
 * checked cast on each use, and the methods that need it do nothing of their own when it is of
 * another class.
 */
#include "budget/CZbBookView.h"

#include "budget/CZbBookDoc.h"
#include "forms/FormNote.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"

CZbBookView::CZbBookView()
{
    MapCommand(kHideMatched, [this] { OnHideMatched(); });
    MapCommand(kIncludeSlips, [this] { OnIncludeSlips(); });
    MapCommand(kIncludeVouchers, [this] { OnIncludeVouchers(); });
    for (int id : {int(kHideMatched), int(kIncludeSlips), int(kIncludeVouchers)}) {
        // Each handler holds its own copy of id; a reference would point to a loop variable that
        // is gone when the menu opens.
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.SetCheck(IsContextCommandChecked(id) ? 1 : 0); });
    }
}

CZbBookView::~CZbBookView() = default;

CZbBookDoc* CZbBookView::GetLedgerDocument() const
{
    return qobject_cast<CZbBookDoc*>(GetDocument());
}

void CZbBookView::FillNoteText(FormNote& note)
{
    const CZbBookDoc* doc = GetLedgerDocument();
    if (!doc) {
        return;
    }
    // The notes are matched by the very names that MakeDefaultNotes gives them; others, such as
    // 页码, stay as they are.
    if (note.sNote == u"科目") {
        note.sWords = doc->sSubjectHead;
    } else if (note.sNote == u"部门") {
        note.sWords = doc->sUnitHead;
    }
}

void CZbBookView::AddContextMenuItems(fw::Menu& popup)
{
    const CZbBookDoc* doc = GetLedgerDocument();
    if (!doc) {
        return;
    }
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    if (doc->nKind == 4) {
        // The position moves on with each item, so they keep this order and the separator falls
        // behind them.
        popup.InsertMenu(at++, kIncludeSlips, QStringLiteral("包含资金拨拨付凭证"));
        popup.InsertMenu(at++, kIncludeVouchers, QStringLiteral("包含记账凭证"));
        popup.InsertSeparator(at);
    } else if (doc->nKind == 5) {
        popup.InsertMenu(at++, kHideMatched, QStringLiteral("不显示核对相符的记录"));
        popup.InsertSeparator(at);
    }
}

bool CZbBookView::IsContextCommandChecked(int command)
{
    const CZbBookDoc* doc = GetLedgerDocument();
    if (doc) {
        switch (command) {
        case kHideMatched: return doc->nOption != 0;
        case kIncludeSlips: return doc->nSourceFlags[0] != 0;
        case kIncludeVouchers: return doc->nSourceFlags[1] != 0;
        default: break;
        }
    }
    return CForthView::IsContextCommandChecked(command);
}

void CZbBookView::OnHideMatched()
{
    if (CZbBookDoc* doc = GetLedgerDocument()) {
        doc->ToggleHideMatched();
        Reload();
    }
}

void CZbBookView::ToggleSource(int index)
{
    CZbBookDoc* doc = GetLedgerDocument();
    if (!doc) {
        return;
    }
    doc->ToggleSource(index);
    Reload();
}

void CZbBookView::OnIncludeSlips()
{
    ToggleSource(0);
}

void CZbBookView::OnIncludeVouchers()
{
    ToggleSource(1);
}

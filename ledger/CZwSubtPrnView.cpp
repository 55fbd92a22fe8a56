#include "ledger/CZwSubtPrnView.h"

#include "core/AccountScope.h"
#include "core/DateText.h"
#include "core/TextHelpers.h"
#include "forms/FormNote.h"
#include "ledger/CZwSubtPrnDoc.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/GbkText.h"
#include "resources/Resource.h"

#include <algorithm>

namespace {

constexpr int kCodeColumn = 2;

} // namespace

CZwSubtPrnView::CZwSubtPrnView()
{
    MapCommand(ID_GO_BACK, [this] { OnBackLevel(); });
    MapCommand(ID_GO_FORWARD, [this] { OnForwardLevel(); });
    MapCommand(ID_TREE_REFRESH, [this] { OnReloadAccounts(); });
    MapUpdate(ID_GO_BACK, [this](fw::CmdUI& ui) { ui.Enable(CanGoBack()); });
    MapUpdate(ID_GO_FORWARD, [this](fw::CmdUI& ui) { ui.Enable(CanGoForward()); });
}

CZwSubtPrnView::~CZwSubtPrnView() = default;

CZwSubtPrnDoc* CZwSubtPrnView::GetAccountDocument() const
{
    return qobject_cast<CZwSubtPrnDoc*>(GetDocument());
}

void CZwSubtPrnView::RefreshFromDocument()
{
    CForthView::RefreshFromDocument();
    const CZwSubtPrnDoc* doc = GetAccountDocument();
    const int column = doc ? doc->FindShownColumn(kCodeColumn) : -1;
    if (column < 0 || column >= arColumnWidth.size()) {
        return;
    }
    int widest = 0;
    for (int row = 0; row < doc->GetRowCount(); ++row) {
        widest = std::max(widest, GbkLength(doc->RowCode(row)));
    }
    arColumnWidth[column] = std::max(arColumnWidth[column], widest);
}

void CZwSubtPrnView::FillNoteText(FormNote& note)
{
    if (note.sNote == u"日期") {
        note.sWords = NowText(QStringLiteral("%Y 年 %m 月 %d 日"));
    }
}

void CZwSubtPrnView::AddContextMenuItems(fw::Menu& popup)
{
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_GO_FORWARD, QStringLiteral("前进"));
    popup.InsertMenu(at++, ID_GO_BACK, QStringLiteral("后退"));
    popup.InsertSeparator(at);
    popup.InsertMenu(PositionBefore(popup, fw::ID_EDIT_SELECT_ALL), ID_TREE_REFRESH, QStringLiteral("刷新"));
}

bool CZwSubtPrnView::IsContextCommandEnabled(int command)
{
    switch (command) {
    case ID_GO_BACK: return CanGoBack();
    case ID_GO_FORWARD: return CanGoForward();
    default: return true;
    }
}

bool CZwSubtPrnView::CanGoBack() const
{
    const CZwSubtPrnDoc* doc = GetAccountDocument();
    return doc && !doc->StartCode().isEmpty();
}

bool CZwSubtPrnView::CanGoForward() const
{
    const CZwSubtPrnDoc* doc = GetAccountDocument();
    if (!doc || !Cursor().InText() || doc->FindShownColumn(kCodeColumn) < 0) {
        return false;
    }
    return doc->HasSubAccounts(doc->RowCode(Cursor().nCurRow()));
}

void CZwSubtPrnView::OnBackLevel()
{
    CZwSubtPrnDoc* doc = GetAccountDocument();
    if (!CanGoBack() || doc->FindShownColumn(kCodeColumn) < 0) {
        return;
    }
    const QString left = doc->StartCode();
    doc->SetStartCode(ParentCode(left));
    Reload();
    ShowRowOfCode(left, [doc](int r) { return doc->RowCode(r); }, doc->GetRowCount());
}

void CZwSubtPrnView::OnForwardLevel()
{
    if (!CanGoForward()) {
        return;
    }
    CZwSubtPrnDoc* doc = GetAccountDocument();
    doc->SetStartCode(doc->RowCode(Cursor().nCurRow()));
    Cursor().SetRow(0);
    Reload();
}

void CZwSubtPrnView::OnReloadAccounts()
{
    Reload();
}

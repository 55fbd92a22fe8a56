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
    // The rows are read again: the widest code of them, by its characters.
    m_widestCode.clear();
    const CZwSubtPrnDoc* doc = GetAccountDocument();
    if (!doc) {
        return;
    }
    int widest = 0;
    for (int row = 0; row < doc->GetRowCount(); ++row) {
        const QString code = doc->RowCode(row);
        const int length = GbkLength(code);
        if (length > widest) {
            widest = length;
            m_widestCode = code;
        }
    }
}

QList<int> CZwSubtPrnView::LaidOutWidths(bool printing)
{
    QList<int> widths = CForthView::LaidOutWidths(printing);
    const CZwSubtPrnDoc* doc = GetAccountDocument();
    const int code = doc ? doc->FindShownColumn(kCodeColumn) : -1;
    if (m_widestCode.isEmpty() || code < 0 || code >= widths.size()) {
        return widths;
    }
    // The code column takes the character units its widest code takes in
    // the text font, whatever width the form or the page setup keeps; a
    // cell's text is a unit narrower than its column.
    const int T = std::max(GetCharUnit(printing), 1);
    const qint64 text = GetTextWidth(m_widestCode, QStringLiteral("TEXT"), printing);
    qint64 units = (text + T - 1) / T;
    if (printing) {
        // On paper the page's width is shared among the columns by their
        // units and each share is cut to whole characters: the code column
        // takes as many units as make its share hold the code and its gap.
        const std::array<int, 4> m = GetMargins(true);
        const qint64 page = GetPageSize(true).width() - m[0] - m[2];
        const qint64 need = text + 2 * T;
        qint64 others = 1;
        for (int k = 0; k < widths.size(); ++k) {
            if (k != code) {
                others += widths[k] + 1;
            }
        }
        // A page narrower than the code alone keeps the form's width.
        units = page > need ? (need * others + page - need - 1) / (page - need) - 1 : widths[code];
    }
    widths[code] = int(std::max<qint64>(widths[code], units));
    return widths;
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

#include "treasury/CQkView.h"

#include "multidim/CCkDoc.h"
#include "platform/COLORREF.h"
#include "platform/fw/CmdTarget.h"
#include "resources/Resource.h"
#include "ui/PrintDC.h"

#include <QPainter>

CQkView::CQkView()
{
    MapCommand(ID_TOGGLE_POOLING, [this] { OnTogglePooling(); });
    MapUpdate(ID_TOGGLE_POOLING, [this](fw::CmdUI& ui) { OnUpdateTogglePooling(ui); });
}

CQkView::~CQkView() = default;

void CQkView::OnTogglePooling()
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (!doc || !VoucherPooling::Toggle(*doc)) {
        return;
    }
    // The window's edit mark: the document then counts the voucher as edited.
    bModified = 1;
    update();
}

void CQkView::OnUpdateTogglePooling(fw::CmdUI& ui)
{
    CLxzwpzDoc* doc = GetVoucherDocument();
    const VoucherPooling::State state = doc ? VoucherPooling::StateOf(*doc) : VoucherPooling::State{};
    ui.Enable(state.enabled);
    ui.SetCheck(state.checked ? 1 : 0);
}

void CQkView::OnDraw(PrintDC& dc)
{
    CCkView::OnDraw(dc);
    CLxzwpzDoc* doc = GetVoucherDocument();
    if (dc.IsPrinting() || !doc || !IsPooled(doc->m_edited.LY)) {
        return;
    }
    // The corner of the window in the scrolled drawing's coordinates, so the
    // marker stays put while the voucher scrolls under it.
    const QPoint corner = dc.Painter().transform().inverted().map(QPoint(0, 0));
    const QRect marker(corner, QSize(60, 30));
    const COLORREF oldBack = dc.SetBkColor(RGB(255, 255, 0));
    const unsigned oldAlign = dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.ExtTextOut(corner.x() + 30, corner.y() + 6, ETO_OPAQUE | ETO_CLIPPED, marker, QStringLiteral("统筹"));
    dc.SetTextAlign(oldAlign);
    dc.SetBkColor(oldBack);
}

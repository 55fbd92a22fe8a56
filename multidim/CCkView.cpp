/*
 * Runs the voucher entry grid for lines that may carry sub-account rows, and keeps a second pane,
 * the attached view, in step with it. The two meet through their document: this view looks the
 * pane up there and tells it which row to show after a cursor move, a step to another voucher, a
 * print run or a template. The account and direction of the current line decide whether the pane
 * accepts input. Templates work both ways: one command turns a stored template into lines and PM
 * rows, another writes the current lines and rows out as template entries.
 */
#include "multidim/CCkView.h"

#include "core/DbTransaction.h"
#include "core/TextHelpers.h"
#include "forms/CLxDocTemplate.h"
#include "multidim/CCkDoc.h"
#include "multidim/CCkKjView.h"
#include "multidim/CCkpzChild.h"
#include "multidim/VoucherPanes.h"
#include "multidim/DimTemplateGenerateDialog.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "vouchers/TemplateDirEditDialog.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateEntryRecord.h"


#include <QKeyEvent>

#include <algorithm>

namespace {

const QString kVoucherBody = QStringLiteral("TEXT");
constexpr int kDebitId = CLxzwpzDoc::kDebit;
constexpr int kCreditId = CLxzwpzDoc::kCredit;

} // namespace

CCkView::CCkView()
{
    // The panes are looked up when the command runs, not here, so the view needs no frame around
    // it while it is being constructed.
    const auto otherPane = [this] {
        if (VoucherPanes* panes = VoucherPanesOf(this)) {
            panes->ActivateOtherPane(this);
        }
    };
    MapCommand(ID_SWITCH_PANE, otherPane);
    MapCommand(fw::ID_NEXT_PANE, otherPane);
    MapCommand(ID_GO_BACK, [this] { OnStep(false); });
    MapCommand(ID_GO_FORWARD, [this] { OnStep(true); });
    MapCommand(ID_ENTRY_TEMPLATES, [this] { OnEntryTemplate(); });
    MapCommand(ID_SAVE_AS_TEMPLATE, [this] { OnMakeTemplate(); });
    MapCommand(fw::ID_FILE_PAGE_SETUP, [this] { OnFilePageSetup(); });
}

CCkView::~CCkView() = default;

CLxDocTemplate* CCkView::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The factory runs after this call has returned, so it captures the configuration and item
    // ledger by value; references to the parameters could dangle by then.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CCkDoc(configuration, itemLedger); }, [] { return new CCkpzChild; }, [] { return new CCkView; }, kTemplate,
        0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("记账凭证"), QStringLiteral("记账凭证"), 0, QStringLiteral("0114"), 636, 0);
    return t;
}

CCkDoc* CCkView::GetCkDocument() const
{
    return qobject_cast<CCkDoc*>(GetDocument());
}

// Searches the document's views on each call instead of keeping a pointer, so no stale pane can be
// held. Null without a document or such a pane, which callers must test for.
CCkKjView* CCkView::AttachedView() const
{
    const CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return nullptr;
    }
    for (fw::View* view : doc->Views()) {
        if (auto* attached = qobject_cast<CCkKjView*>(view)) {
            return attached;
        }
    }
    return nullptr;
}

void CCkView::RefreshFromDocument()
{
    CLxzwpzView::RefreshFromDocument();
    if (CCkKjView* attached = AttachedView()) {
        attached->RefreshFromDocument();
        attached->update();
    }
}

void CCkView::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    CCkDoc* doc = GetCkDocument();
    if (!doc || area != kVoucherBody) {
        CLxzwpzView::OnCellChanged(text, row, col, area);
        if (CCkKjView* attached = AttachedView()) {
            attached->UpdateScrollSizes(true);
        }
        return;
    }
    // Body edits call the grid's base handler directly, bypassing the ledger view's, because the
    // account check and the amount totals are run below in this view's own order.
    CForthView::OnCellChanged(text, row, col, area);
    const int id = ColumnIdAt(col);
    if (id == CLxzwpzDoc::kAccount) {
        int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
        // A selection from column 0 to the last column counts as whole rows, in whichever
        // direction it was drawn; the limit on repeated accounts is then skipped.
        const bool wholeRows = GetSelectionRange(row0, col0, row1, col1) && std::min(col0, col1) == 0
                               && std::max(col0, col1) >= nColumns - 1;
        const QString code = text.trimmed();
        if (!wholeRows && !doc->GetAccountOpAttribute(code)) {
            // At most two lines of a multi-dimensional account: one per direction.
            int others = 0;
            for (int r = 0; r < doc->GetRowCount(); ++r) {
                if (r != row && doc->RowCell(r, CLxzwpzDoc::kAccount).trimmed() == code) {
                    ++others;
                }
            }
            // The edited row is left out of the count. With the code already on rows 0 and 1,
            // entering it on row 2 gives 2, so the cell is emptied and the account check below is
            // not reached.
            if (others >= 2) {
                SetCellText(row, col, area, QString());
                RedrawTextCell(row, col);
                return;
            }
            if (CCkKjView* attached = AttachedView()) {
                attached->ShowLine(row, area);
            }
        }
        CheckAccountCell(text, row, col);
    } else if (id >= 10 && id <= 49) {
        RecalcAmountCells(text, row, col);
        RedrawTotals();
    }
}

void CCkView::keyPressEvent(QKeyEvent* event)
{
    // Control characters such as Enter, Tab and Backspace lie below the space character and, like
    // Ctrl and Alt combinations, still reach the base view.
    const bool typed = !event->text().isEmpty() && event->text().front() >= u' '
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    CCkDoc* doc = GetCkDocument();
    const int row = Cursor().nCurRow();
    const int id = ColumnIdAt(Cursor().nCurCol());
    if (!typed || !doc || !bEditable || !Cursor().InText() || (id != kDebitId && id != kCreditId)
        || !doc->IsMultiDimensionalAccount(doc->RowCell(row, CLxzwpzDoc::kAccount))) {
        CLxzwpzView::keyPressEvent(event);
        return;
    }
    // The key is swallowed, so the amount stays unchanged. The flag is set before the message box
    // opens and cleared on the next cell activation, so repeated typing in one cell shows the
    // message once.
    event->accept();
    if (!m_itemsAmountTold) {
        m_itemsAmountTold = true;
        fw::AfxMessageBox(QStringLiteral("此科目按子目核算，金额请按F6在附表中录入！"), fw::MB_ICONINFORMATION);
    }
}

void CCkView::OnCellActivated(int row, int col, const QString& area)
{
    m_itemsAmountTold = false;
    CLxzwpzView::OnCellActivated(row, col, area);
    CCkDoc* doc = GetCkDocument();
    CCkKjView* attached = AttachedView();
    if (!doc || !attached) {
        return;
    }
    attached->ShowLine(row, area);
    if (!bEditable) {
        return;
    }
    // Locked first, so that the early returns below leave the pane closed to input; only the
    // matching amount column opens it again.
    attached->bEditable = 0;
    const int id = ColumnIdAt(col);
    if (area != kVoucherBody || id < 20 || doc->FindShownColumn(kDebitId) < 0 || doc->FindShownColumn(kCreditId) < 0
        || !doc->IsMultiDimensionalAccount(doc->LineAccount().Code())) {
        return;
    }
    // A line without a direction takes it from the first amount column entered: debit gives 1,
    // credit -1. Any other column leaves it open and the pane locked.
    if (doc->LineDirection() == 0) {
        if (id == kDebitId) {
            doc->SetLineDirection(1);
        } else if (id == kCreditId) {
            doc->SetLineDirection(-1);
        } else {
            return;
        }
        attached->SetLineRowCount();
    }
    // With direction 1 the pane is editable while the cursor is in the debit column and locked in
    // the credit column; -1 is the reverse.
    const int direction = doc->LineDirection();
    attached->bEditable = (direction > 0 && id == kDebitId) || (direction < 0 && id == kCreditId) ? 1 : 0;
    attached->update();
}

void CCkView::AddContextMenuItems(fw::Menu& popup)
{
    CLxzwpzView::AddContextMenuItems(popup);
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    // The index moves past the new entry, so the separator lands between it and Cut.
    popup.InsertMenu(at++, ID_SWITCH_PANE, QStringLiteral("窗口切换\tF6"));
    popup.InsertSeparator(at);
}

bool CCkView::IsContextCommandEnabled(int command)
{
    return CLxzwpzView::IsContextCommandEnabled(command) ? true : false;
}

bool CCkView::OnVoucherPrinted(bool overlay, PrintRun& run)
{
    CCkDoc* doc = GetCkDocument();
    CCkKjView* attached = AttachedView();
    if (!doc || !attached || !doc->GetSwitch(CCkDoc::kPrintSwitch)) {
        return true;
    }
    // The tables go into the voucher's document.
    const CLxFormView::RunScope inRun(*attached, run);
    // Each line must be shown in the pane before its table is printed, since the print command
    // acts on what the pane holds. Direct printing is switched on just for that command.
    for (int row = 0; row < doc->GetRowCount(); ++row) {
        attached->ShowLine(row, kVoucherBody);
        if (!doc->IsMultiDimensionalAccount(doc->RowCell(row, CLxzwpzDoc::kAccount))) {
            continue;
        }
        attached->SetPrintDirect(1);
        fw::ExecuteCommand(attached, overlay ? int(ID_OVERLAY_PRINT) : int(fw::ID_FILE_PRINT));
        attached->SetPrintDirect(0);
    }
    // The loop leaves the pane on the last row, so it is brought back to the cursor's line.
    attached->ShowLine(Cursor().nCurRow(), Cursor().szCurArea());
    update();
    return true;
}

void CCkView::OnStep(bool forward)
{
    OnStepVoucher(forward);
    if (CCkKjView* attached = AttachedView()) {
        attached->ShowLine(0, Cursor().szCurArea());
    }
}

void CCkView::OnEntryTemplate()
{
    CCkDoc* doc = GetCkDocument();
    if (!doc || Cursor().szCurArea() != kVoucherBody || doc->m_nReadOnly || !bEditable) {
        return;
    }
    const QString number = ChooseEntryTemplate(doc);
    if (number.isEmpty()) {
        return;
    }
    // The date is read as yyyymmdd: "20240315" gives 2024, 3 and 15.
    const QString& date = doc->m_edited.T;
    DimTemplateGenerateDialog generate(doc->GetItemLedger(), doc->m_pDatabase, number, date.mid(0, 4).toInt(),
                                       date.mid(4, 2).toInt(), date.mid(6, 2).toInt(), this);
    if (generate.DoModal() != fw::IDOK) {
        return;
    }
    // The PM rows enter the document before their lines are appended, and the pane is refreshed
    // after both. The append flag must be reset once the generated lines are in.
    doc->ApplyPmRows(generate.GeneratedPmRows());
    bAppendWithoutTest = 1;
    AppendVoucherLines(generate.GeneratedLines());
    bAppendWithoutTest = 0;
    if (CCkKjView* attached = AttachedView()) {
        attached->ShowLine(Cursor().nCurRow(), Cursor().szCurArea());
    }
    TakeFetchFlag(doc, generate.FetchFlag());
}

void CCkView::OnMakeTemplate()
{
    CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return;
    }
    CDaoDatabase* db = doc->m_pDatabase;
    VoucherEntryArray lines;
    doc->CheckVoucherRows(lines);
    PmRowArray rows;
    doc->CollectPmRows(VoucherRecord(), lines, rows);
    if (lines.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("无有效分录行！"), fw::MB_ICONINFORMATION);
        return;
    }
    TemplateDirRecord header;
    header.NA = lines.first().summary;
    TemplateDirEditDialog dialog(db, header, true, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    const QString number = dialog.Record().N;
    // The entries are written in one transaction, numbered from 1 across all lines. Amounts are
    // not stored, only summary, account path and direction.
    RunInTransaction(db, [&] {
        int rn = 0;
        const auto insert = [&](const VoucherEntry& line, const QString& path) {
            TemplateEntryRecord entry;
            entry.RN = QString::number(++rn);
            entry.MRY = line.summary;
            entry.KNO = path;
            entry.F = line.direction < 0 ? -1 : 1;
            TemplateEntryRecord::InsertTemplateEntry(number, entry, db);
        };
        // A line with two matching PM rows followed by a line with none gives entries 1 and 2 with
        // six-part paths and entry 3 with the bare account code.
        for (const VoucherEntry& line : lines) {
            bool any = false;
            for (const PmRow& row : rows) {
                if (row.KNO != line.account || row.F != line.direction) {
                    continue;
                }
                any = true;
                // The multi-argument form fills all places in one pass, so a percent sign inside a
                // code is not taken for a placeholder.
                insert(line, QStringLiteral("%1\\%2\\%3\\%4\\%5\\%6")
                                 .arg(row.KNO, row.KNO0, row.KNO1, row.KNO2, row.KNO3, row.KNO4));
            }
            if (!any) {
                insert(line, line.account);
            }
        }
    });
}

void CCkView::OnFilePageSetup()
{
    CLxzwpzView::OnFilePageSetup();
    if (CCkKjView* attached = AttachedView()) {
        attached->StoreColumnWidths();
    }
}

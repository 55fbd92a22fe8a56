/*
 * Keeps the card being edited in m_card and, in m_saved, the copy that tells whether it was
 * changed. InitQueryParameters restores the category and the card code, LoadRows reads that card,
 * and LayoutCard turns it into the cells that are drawn. The card view writes its controls into
 * m_card and does the checking and saving, so SaveData and GetSavePrompt go through that view.
 * Wherever m_card is replaced, m_saved has to follow, or the user is asked to save a change nobody
 * made.
 */
#include "assets/CAstCardDoc.h"

#include "core/NumberFormat.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "assets/CAstCardChildFrm.h"
#include "assets/CAstCardFrmView.h"
#include "assets/CAstCardListView.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"

#include <QPoint>

#include <algorithm>
#include <iterator>

namespace {

// The default category: the fixed-asset account of the standard chart.
const char* const kDefaultCategory = "171";

// The card's grid: 900 wide, 120 high, rows 10 high.
constexpr int kGridWidth = 900;
// LayoutCard compares the right and bottom of each cell with these two sizes to find the outer
// edge, so they must stay equal to the largest coordinates in its table.
constexpr int kGridHeight = 120;

enum : int { kAlignLeft = 0, kAlignRight = 2, kAlignCentre = 6 };

// The padding of the fixed width is trimmed off, since the alignment of the cell places the
// amount.
QString CardAmount(double value, int leastDecimals, int mostDecimals)
{
    return FormatNumber(value, 24, leastDecimals, mostDecimals).trimmed();
}

} // namespace

// Save follows the read-only flag the base keeps: right 30 of module 1, as
// does New, which makes a new card in the window.
CAstCardDoc::CAstCardDoc()
{
    MapCommand(fw::ID_FILE_NEW, [this] { NewCard(); });
    MapUpdate(fw::ID_FILE_NEW, [this](fw::CmdUI& ui) { ui.Enable(!IsReadOnly()); });
}

CAstCardDoc::~CAstCardDoc() = default;

CLxDocTemplate* CAstCardDoc::CreateTemplate(int moduleNumber)
{
    // Looks for the one entry numbered kTemplate and takes names, right and icon from it; a list
    // without that entry gives a null template. The factory for the view makes only the list, as
    // the child frame creates the card view itself.
    for (const LedgerFormTemplate& t : CZwDataType::FormTemplates()) {
        if (t.templateNumber != kTemplate) {
            continue;
        }
        auto* cards = new CLxDocTemplate(
            IDR_LEDGER, [] { return new CAstCardDoc; }, [] { return new CAstCardChildFrm; },
            [] { return new CAstCardListView; }, kTemplate, t.acceptsUserForms);
        cards->m_nModule = moduleNumber;
        cards->AddForm(0, QString::fromUtf8(t.formName), QString::fromUtf8(t.description), t.noNew,
                       QString::fromLatin1(t.rightCode), t.icon, 0);
        return cards;
    }
    return nullptr;
}

QString CAstCardDoc::MethodName(int method)
{
    static const char* const names[] = {"平均年限法", "工作量法", "年数和法", "双倍余额递减法"};
    // A number outside 0 to 3 gives an empty text. That happens on a new form too: with nothing
    // chosen in the method box the record holds -1.
    return method >= 0 && method < 4 ? QString::fromUtf8(names[method]) : QString();
}

void CAstCardDoc::OnCloseDocument()
{
    QStringList& texts = QueryTexts();
    // The two texts are stored before the base class closes the document, in the order
    // InitQueryParameters reads them: category first, card code second.
    texts = QStringList{m_categoryCode, m_card.KNO};
    CLxCardDoc::OnCloseDocument();
}

void CAstCardDoc::InitQueryParameters()
{
    m_layout.nCardWidth = 662;
    m_layout.nCardHeight = 470;
    m_layout.nInsetLeft = 10;
    m_layout.nInsetTop = 30;
    m_layout.nInsetRight = 10;
    m_layout.nInsetBottom = 0;
    QStringList& texts = QueryTexts();
    // Anything but exactly two texts counts as nothing remembered, and the default category with
    // no card is used.
    if (texts.size() != 2) {
        texts = QStringList{QString::fromLatin1(kDefaultCategory), QString()};
    }
    m_categoryCode = texts[0];
    m_card.Clear();
    // Only the code is set here; LoadRows later reads the card stored under it.
    m_card.KNO = texts[1];
    UpdateReadOnlyFlag();
}

bool CAstCardDoc::IsReadOnly()
{
    return !HasModuleRight(1, QStringLiteral("30"));
}

ChartAccess CAstCardDoc::ChartRights(int kind) const
{
    return CZwDataType::DocumentChartAccess(*this, kind);
}

bool CAstCardDoc::AskQueryParameters(int)
{
    AccountListDialog chooser(
        m_pDatabase, AccountListOptions{.kind = CZwSubt::kAccounts, .pickPolicy = 2, .initialCode = m_categoryCode},
        ChartRights(CZwSubt::kAccounts));
    // Cancel returns before SetCategory, so the category and its name stay as they were.
    if (chooser.DoModal() != fw::IDOK) {
        return false;
    }
    const QString code = chooser.m_selectedCodes.isEmpty() ? QString() : chooser.m_selectedCodes.first();
    if (!code.isEmpty()) {
        SetCategory(code);
    } else {
        // An OK without a selection keeps the code but reads its name again.
        SetCategory(m_categoryCode);
    }
    return true;
}

void CAstCardDoc::SetCategory(const QString& code)
{
    // The code is set even when the chart cannot be read; the name is then empty, and LoadRows
    // tries again because it looks up a missing name.
    m_categoryCode = code;
    UserMessage unread;
    m_categoryName = AccountFullName(code, m_pDatabase, &unread);
    ShowUserMessage(unread);
}

void CAstCardDoc::LoadCard(const QString& cardCode)
{
    // The code may be the current card's own, which the load clears.
    const QString code = cardCode;
    UserMessage unread;
    const bool loaded = m_card.Load(true, code, m_pDatabase, &unread);
    ShowUserMessage(unread);
    if (!loaded) {
        m_card.KNO = code;
    }
}

void CAstCardDoc::LoadRows()
{
    // After InitQueryParameters alone the category has a code but no name yet. A name that
    // SetCategory has already found is not read a second time.
    if (m_categoryName.isEmpty() && !m_categoryCode.isEmpty()) {
        UserMessage unread;
        m_categoryName = AccountFullName(m_categoryCode, m_pDatabase, &unread);
        ShowUserMessage(unread);
    }
    LoadCard(m_card.KNO);
    // Copied after the load, so the two records start equal even for a code without a card, where
    // both hold just that code.
    m_saved = m_card;
    LayoutCard(false);
}

void CAstCardDoc::LayoutCard(bool withValues)
{
    // The table below, the texts and the Cell numbers of the header share one index: entry 11 is
    // the box, the text and kCostCell at once. A cell added in one place must be added in all
    // three, and kCellCount raised, or later texts land in the wrong boxes.
    struct Spec {
        int left, top, right, bottom;
        int align;
    };
    // Captions centred, texts left, amounts right; in the order of the cells.
    static const Spec specs[kCellCount] = {
        {0, 0, 100, 10, kAlignCentre},    {100, 0, 300, 10, kAlignLeft},     {300, 0, 400, 10, kAlignCentre},
        {400, 0, 900, 10, kAlignLeft},    {0, 10, 100, 20, kAlignCentre},    {100, 10, 900, 20, kAlignLeft},
        {0, 20, 100, 30, kAlignCentre},   {100, 20, 450, 30, kAlignLeft},    {450, 20, 550, 30, kAlignCentre},
        {550, 20, 900, 30, kAlignLeft},   {0, 30, 100, 40, kAlignCentre},    {100, 30, 300, 40, kAlignRight},
        {300, 30, 400, 40, kAlignCentre}, {400, 30, 600, 40, kAlignRight},   {600, 30, 700, 40, kAlignCentre},
        {700, 30, 900, 40, kAlignLeft},   {0, 40, 100, 50, kAlignCentre},    {100, 40, 300, 50, kAlignRight},
        {300, 40, 400, 50, kAlignCentre}, {400, 40, 600, 50, kAlignRight},   {600, 40, 700, 50, kAlignCentre},
        {700, 40, 900, 50, kAlignRight},  {0, 50, 100, 60, kAlignCentre},    {100, 50, 300, 60, kAlignLeft},
        {300, 50, 900, 60, kAlignLeft},   {0, 60, 100, 70, kAlignCentre},    {100, 60, 300, 70, kAlignLeft},
        {300, 60, 900, 70, kAlignLeft},   {0, 70, 100, 80, kAlignCentre},    {100, 70, 300, 80, kAlignLeft},
        {300, 70, 400, 80, kAlignCentre}, {400, 70, 600, 80, kAlignLeft},    {600, 70, 700, 80, kAlignCentre},
        {700, 70, 900, 80, kAlignLeft},   {0, 80, 100, 90, kAlignCentre},    {100, 80, 300, 90, kAlignRight},
        {300, 80, 400, 90, kAlignCentre}, {400, 80, 600, 90, kAlignRight},   {600, 80, 800, 90, kAlignCentre},
        {800, 80, 900, 90, kAlignRight},  {0, 90, 50, 120, kAlignCentre},    {50, 90, 900, 120, kAlignLeft},
    };
    const AssetCardRecord& c = m_card;
    QString remark = c.bz;
    // A line typed into the remark breaks the printed line as "\" does.
    remark.replace(QStringLiteral("\r\n"), QStringLiteral("\\")).replace(QLatin1Char('\n'), QLatin1Char('\\'));
    const QString texts[kCellCount] = {
        QStringLiteral("代码"),          c.KNO,
        QStringLiteral("名称"),          c.assetName,
        QStringLiteral("规格特征"),      c.ggtz,
        QStringLiteral("存放地点"),      c.cfdd,
        QStringLiteral("使用部门"),      c.sybm,
        QStringLiteral("原值"),          CardAmount(c.assetCost, 2, 2),
        QStringLiteral("数量"),          CardAmount(c.nu, 0, 6),
        QStringLiteral("单位"),          c.dw,
        QStringLiteral("买价"),          CardAmount(c.mmy, 2, 2),
        QStringLiteral("安装费"),        CardAmount(c.Amy, 2, 2),
        QStringLiteral("残值"),          CardAmount(c.zy, 2, 2),
        QStringLiteral("累计折\\旧科目"), c.MO,
        c.depreciationAccountName,       QStringLiteral("折旧费\\用科目"),
        c.ZO,                            c.expenseAccountName,
        QStringLiteral("购建年月"),      c.BT,
        QStringLiteral("折旧方法"),      MethodName(c.method),
        QStringLiteral("工作量\\单位"),   c.gb,
        QStringLiteral("使用年限或\\总工作量"), CardAmount(c.uy, 0, 6),
        QStringLiteral("已提折旧"),      CardAmount(c.accumulatedDepreciation, 2, 2),
        QStringLiteral("折旧计提期或当期工作量"), CardAmount(c.zt, 0, 6),
        QStringLiteral("备\\注"),        remark,
    };
    static const int controlCells[] = {kCodeCell,      kSpecCell,        kPlaceCell,         kDeptCell,
                                       kQuantityCell,  kUnitCell,        kPriceCell,         kInstallCell,
                                       kResidualCell,  kDeprAccountCell, kExpenseAccountCell, kPurchaseCell,
                                       kMethodCell,    kWorkUnitCell,    kLifeCell,          kPeriodsCell,
                                       kRemarkCell};
    // The cells are rebuilt from nothing at each call, so repeated calls do not pile them up.
    m_layout.cells.clear();
    for (int i = 0; i < kCellCount; ++i) {
        const Spec& s = specs[i];
        QString text = texts[i];
        // A cell under a control is left blank on screen, as its text would otherwise be drawn
        // behind the control and go stale while the user types. Printing asks for the values,
        // because there the cell alone carries the text.
        if (!withValues && std::find(std::begin(controlCells), std::end(controlCells), i) != std::end(controlCells)) {
            text.clear();
        }
        // Lines on the card's outer edge are 2 wide, inner lines 1.
        const int leftBorder = s.left == 0 ? 2 : 1;
        // An inner right or bottom border is 0 because the neighbour draws that line as its own
        // left or top. The first cell (0, 0, 100, 10) gets 2, 2, 0, 0, and the cell beside it,
        // starting at 100, draws the line between them with its left border of 1.
        const int topBorder = s.top == 0 ? 2 : 1;
        const int rightBorder = s.right == kGridWidth ? 2 : 0;
        const int bottomBorder = s.bottom == kGridHeight ? 2 : 0;
        CardCell cell;
        cell.Set(text, {s.left, s.top, s.right, s.bottom}, {leftBorder, topBorder, rightBorder, bottomBorder},
                 {.overlay = 1, .align = s.align, .plainText = i == kRemarkCell ? 0 : 1});
        m_layout.cells << cell;
    }
}

void CAstCardDoc::NewCard()
{
    if (IsReadOnly()) {
        return;
    }
    // The edits of the card shown are not dropped unasked; Cancel, or a
    // save the card refuses, keeps that card.
    if (!SaveModified()) {
        return;
    }
    // Both records become empty, so the new card starts unchanged. The empty code in m_saved also
    // goes to Save later as the edited code, which marks the card as new and keeps it from
    // replacing a stored one.
    m_card.Clear();
    m_saved = m_card;
    LayoutCard(false);
    if (CAstCardListView* list = ListView()) {
        list->SelectNone();
    }
    if (CAstCardFrmView* view = CardView()) {
        view->ShowNewCard();
    }
}

bool CAstCardDoc::SaveData(int)
{
    // The checks and the write are done by the card view, since the values still sit in its
    // controls. Without that view the save counts as failed.
    CAstCardFrmView* view = CardView();
    return view && view->ValidateAssetCard();
}

bool CAstCardDoc::GetSavePrompt(QString& text)
{
    text.clear();
    if (IsReadOnly()) {
        return false;
    }
    // The record lags behind the typing, so the controls are read before the comparison; otherwise
    // fresh edits would go unnoticed. The text stays empty, and only the result says whether there
    // is something to save.
    if (CAstCardFrmView* view = CardView()) {
        view->TakeValues();
    }
    return m_card.Differs(m_saved);
}

void CAstCardDoc::OnCardContextMenu(QWidget*, int x, int y)
{
    // The menu belongs to the list, so a click on the card area opens the same one at that point.
    if (CAstCardListView* list = ListView()) {
        list->ShowContextMenu(QPoint(x, y));
    }
}

QString CAstCardDoc::GetCardTitle(int)
{
    return QStringLiteral("固定资产卡片");
}

int CAstCardDoc::GetTitleCellSize(int)
{
    return 10;
}

// Searches the open views at each call instead of keeping a pointer that could outlive its view.
// The result is null while no card view is attached, so callers must test it.
CAstCardFrmView* CAstCardDoc::CardView() const
{
    for (fw::View* view : Views()) {
        if (auto* card = qobject_cast<CAstCardFrmView*>(view)) {
            return card;
        }
    }
    return nullptr;
}

CAstCardListView* CAstCardDoc::ListView() const
{
    for (fw::View* view : Views()) {
        if (auto* list = qobject_cast<CAstCardListView*>(view)) {
            return list;
        }
    }
    return nullptr;
}

/*
 * Builds the main window's bars around the document area and carries the template box's layout
 * from one run to the next. The constructor only maps commands; OnCreate then makes the status
 * bar, the toolbar and the template box, and OnCreateClient puts a picture behind the documents if
 * there is one. On close the box's width, height and dock side are written as one row of three
 * numbers, which RestoreTemplateBoxLayout reads back, checks and applies. The free functions at
 * the end find the status bar and toolbar by the control IDs given to them on creation, so those
 * IDs must stay in step.
 */
#include "shell/CLxMainFrm.h"

#include "core/DbTransaction.h"
#include "core/FileHelpers.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/CLxTemplateBox.h"
#include "shell/CMdiClient.h"
#include "shell/COperEnv.h"
#include "ui/BackgroundPictures.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

// One code for both stored rows; the two numbers below tell the layout row from the selected tab
// row.
const int kLayoutCode = ParamCode::TemplateBox;
const int kBoxLayoutNumber = ParamCode::BoxLayoutNumber;
const int kSelectedTabNumber = ParamCode::SelectedTabNumber;
// Used as a pair, both when no layout is stored and when the stored size fails the range check in
// RestoreTemplateBoxLayout.
const int kDefaultBoxWidth = 250;
const int kDefaultBoxHeight = 150;
// Bits of a stored side number that are kept; the others are cleared before DockAt sees it.
const int kDockSideMask = 0xE81F;

// The leading numbers of a text as "%d%d%d" reads them: at most count,
// stopping at the first thing that is not a number.
QList<int> ScanInts(const QString& text, int count)
{
    // Anchored where the last match ended, so the scan cannot jump over text to a later number:
    // "250 150 7" gives three values, "12 -3x4" gives only 12 and -3.
    static const QRegularExpression number(QStringLiteral("\\G\\s*([+-]?\\d+)"));
    QList<int> values;
    qsizetype at = 0;
    while (values.size() < count) {
        const QRegularExpressionMatch m = number.match(text, at, QRegularExpression::NormalMatch,
                                                       QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) {
            break;
        }
        // A number too large for int becomes 0 and still takes its place in the list.
        values.append(m.captured(1).toInt());
        at = m.capturedEnd();
    }
    return values;
}

// A new QPixmap has undefined contents, so it must be filled before anything is drawn on it.
QPixmap Canvas(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A sheet of paper with a folded corner.
void DrawSheet(QPainter& p, const QRectF& r)
{
    // The top right corner is cut by 3 units. The outline uses the caller's pen, and the brush is
    // left white, so a caller that draws on must set its own.
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// The toolbar's pictures, drawn at 16 x 16.
QIcon ToolIcon(int command)
{
    // Outlines sit on half coordinates so that a pen 1 wide covers one row or column of pixels
    // instead of blurring over two. A command without a case gives a fully transparent icon.
    QPixmap pixmap = Canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    switch (command) {
    case fw::ID_FILE_NEW:
        DrawSheet(p, QRectF(3.5, 1.5, 9, 13));
        break;
    case fw::ID_FILE_OPEN: {
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        p.setBrush(QColor(250, 225, 130));
        // The front is drawn after the back and its top edge is shifted 2 to the right, which
        // makes the folder look open.
        QPainterPath lid;
        lid.moveTo(3.5, 7.5);
        lid.lineTo(15.5, 7.5);
        lid.lineTo(13.5, 13.5);
        lid.lineTo(1.5, 13.5);
        lid.closeSubpath();
        p.drawPath(lid);
        break;
    }
    case fw::ID_EDIT_COPY:
        DrawSheet(p, QRectF(1.5, 1.5, 8, 10));
        // Drawn second, so this sheet covers the lower right part of the first.
        DrawSheet(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case fw::ID_EDIT_PASTE:
        p.setBrush(QColor(190, 140, 80));
        p.drawRect(QRectF(2.5, 2.5, 9, 12));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4.5, 1.5, 5, 2));
        DrawSheet(p, QRectF(7.5, 6.5, 7, 8));
        break;
    case ID_CALCULATOR:
        p.setBrush(QColor(220, 220, 225));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setBrush(QColor(170, 210, 170));
        p.drawRect(QRectF(5.5, 3.5, 5, 3));
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Keys start at x 5, 7, 9 and y 8, 10, 12; the last ends at 10.2, 13.2, inside the
                // body drawn above. fillRect ignores the pen, so they get no outline.
                p.fillRect(QRectF(5 + col * 2, 8 + row * 2, 1.2, 1.2), QColor(40, 40, 40));
            }
        }
        break;
    case fw::ID_APP_ABOUT:
    case fw::ID_CONTEXT_HELP:
        p.setBrush(command == fw::ID_APP_ABOUT ? QColor(70, 120, 200) : QColor(250, 240, 150));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        // Text takes its colour from the pen, so the pen changes only after the disc has got its
        // dark outline.
        p.setPen(command == fw::ID_APP_ABOUT ? Qt::white : QColor(40, 40, 40));
        p.setFont(QFont(QStringLiteral("Sans"), 8, QFont::Bold));
        p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter,
                   command == fw::ID_APP_ABOUT ? QStringLiteral("i") : QStringLiteral("?"));
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

// The docking bars' caption buttons: 0 hide, 1 minimise while docked at the
// left or right, 2 minimise while docked at the top or bottom.
QList<QIcon> CaptionButtonImages()
{
    // The position in the list is the button's meaning, so the order of the images must not
    // change.
    QList<QIcon> images;
    for (int i = 0; i < 3; ++i) {
        QPixmap pixmap = Canvas(13);
        QPainter p(&pixmap);
        p.setPen(QPen(Qt::black, 1.5));
        if (i == 0) {
            p.drawLine(QPointF(3, 3), QPointF(10, 10));
            p.drawLine(QPointF(10, 3), QPointF(3, 10));
        } else if (i == 1) {
            p.drawLine(QPointF(3, 9), QPointF(10, 9));
        } else {
            p.drawLine(QPointF(4, 3), QPointF(4, 10));
        }
        images.append(QIcon(pixmap));
    }
    return images;
}

} // namespace

// The bars do not exist yet; the lambdas read the members when they run. The update handlers for
// the toolbar and the template box test for null and show no check mark until OnCreate has made
// them.
CLxMainFrm::CLxMainFrm()
{
    setObjectName(QStringLiteral("CLxMainFrm"));
    MapCommand(ID_VIEW_TOOLBAR, [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); });
    MapUpdate(ID_VIEW_TOOLBAR, [this](fw::CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_toolBar && m_toolBar->isVisible() ? 1 : 0);
    });
    MapCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    MapUpdate(ID_VIEW_STATUS_BAR, [this](fw::CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(statusBar()->isVisible() ? 1 : 0);
    });
    MapCommand(ID_VIEW_TEMPLATE_BOX, [this] { m_templateBox->setVisible(!m_templateBox->isVisible()); });
    MapUpdate(ID_VIEW_TEMPLATE_BOX, [this](fw::CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_templateBox && m_templateBox->isVisible() ? 1 : 0);
    });
    MapCommand(ID_CHANGE_BACKGROUND, [this] { OnChangeBackground(); });
    // Greyed on the same condition that makes OnChangeBackground return at once.
    MapUpdate(ID_CHANGE_BACKGROUND, [](fw::CmdUI& ui) { ui.Enable(!MainFrameBackgroundFile().isEmpty()); });
    MapCommand(fw::ID_APP_EXIT, [this] { close(); });
}

CLxMainFrm::~CLxMainFrm() = default;

int CLxMainFrm::OnCreate()
{
    if (fw::MainFrame::OnCreate() == -1) {
        return -1;
    }
    // Stops at the first failure, and -1 reports it. The template box comes last, so the other two
    // bars are there when its Create hands it to the application.
    if (!CreateStatusBar() || !CreateToolBar() || !CreateTemplateBox()) {
        return -1;
    }
    return 0;
}

bool CLxMainFrm::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    // The command's ID doubles as the control ID; HideMainFrameBars and
    // RestoreMainFrameBarsAfterLastDocument look the bar up by it.
    fw::SetControlId(bar, ID_VIEW_STATUS_BAR);
    bar->setObjectName(QStringLiteral("StatusBar"));
    // Stays empty until OnUpdateFrameTitle writes the operator into it.
    m_operatorPane = new QLabel(bar);
    m_operatorPane->setObjectName(QStringLiteral("OperatorPane"));
    auto* caps = new QLabel(fw::LoadStringResource(fw::ID_INDICATOR_CAPS), bar);
    auto* num = new QLabel(fw::LoadStringResource(fw::ID_INDICATOR_NUM), bar);
    // The lock keys' state is not known here: the indicators stay grey.
    caps->setEnabled(false);
    num->setEnabled(false);
    // Keeps room for the operator while the pane is empty: a NUM label 30 pixels wide reserves
    // 150.
    m_operatorPane->setMinimumWidth(5 * num->sizeHint().width());
    // Permanent widgets stand at the right and are not covered by temporary status messages.
    bar->addPermanentWidget(m_operatorPane);
    bar->addPermanentWidget(caps);
    bar->addPermanentWidget(num);
    return true;
}

bool CLxMainFrm::CreateToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("工具栏"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    fw::SetControlId(m_toolBar, ID_VIEW_TOOLBAR);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setIconSize(QSize(16, 16));
    // An id of 0 stands for a separator; the loop moves on before its null tip is read. A new
    // button also needs a case in ToolIcon, or its picture stays blank.
    const struct {
        int id;
        const char* tip;
    } buttons[] = {
        {fw::ID_FILE_NEW, "新建"},   {fw::ID_FILE_OPEN, "打开"},  {0, nullptr},
        {fw::ID_EDIT_COPY, "复制"},  {fw::ID_EDIT_PASTE, "粘贴"}, {0, nullptr},
        {ID_CALCULATOR, "计算器"},   {0, nullptr},
        {fw::ID_APP_ABOUT, "关于"},  {fw::ID_CONTEXT_HELP, "帮助"},
    };
    for (const auto& b : buttons) {
        if (b.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = fw::CommandAction(b.id, QString::fromUtf8(b.tip), m_toolBar);
        action->setIcon(ToolIcon(b.id));
        action->setToolTip(QString::fromUtf8(b.tip));
        m_toolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    return true;
}

bool CLxMainFrm::CreateTemplateBox()
{
    m_templateBox = new CLxTemplateBox(this);
    m_templateBox->SetButtonImages(CaptionButtonImages());
    const unsigned style = CLxBar::WS_CHILD | CLxBar::WS_VISIBLE | CLxBar::CBRS_ALIGN_TOP;
    // 250 x 200 is only the size at creation; RestoreTemplateBoxLayout later sets the stored or
    // default one.
    if (!m_templateBox->Create(this, ID_VIEW_TEMPLATE_BOX, QStringLiteral("文档模板目录"), 250, 200, style)) {
        return false;
    }
    m_templateBox->EnableDocking(CLxBar::CBRS_ALIGN_ANY);
    // Sets the starting side, which a stored layout may replace later.
    m_templateBox->DockAt(fw::AFX_IDW_DOCKBAR_LEFT);
    return true;
}

bool CLxMainFrm::OnCreateClient()
{
    if (!fw::MainFrame::OnCreateClient()) {
        return false;
    }
    // A picture file wins over the application's own bitmap. With neither, no CMdiClient is made
    // and MdiClient() stays null.
    const QString picture = FindMainFrameBackground();
    if (!picture.isEmpty()) {
        AttachMdiClient()->LoadBackground(picture);
    } else if (CLxApp* app = GetApp(); app && app->GetClientBackground() != 0) {
        AttachMdiClient()->SetBackgroundBitmap(app->GetClientBackground());
    }
    return true;
}

CMdiClient* CLxMainFrm::AttachMdiClient()
{
    // Made on first need and then reused, so a later change of picture works on the same attached
    // object.
    if (!m_mdiClient) {
        m_mdiClient = new CMdiClient(this);
        m_mdiClient->Attach(MdiArea());
    }
    return m_mdiClient;
}

void CLxMainFrm::OnUpdateFrameTitle(bool addToTitle)
{
    CLxApp* app = GetApp();
    if (!app) {
        fw::MainFrame::OnUpdateFrameTitle(addToTitle);
        return;
    }
    const COperEnv& env = app->GetOperEnv();
    // The two texts go into one arg call, so a "%2" inside the product name is not taken for a
    // placeholder. Product P, version 2, unit U and file F give "P(2)：U(F)".
    QString title = QStringLiteral("%1(%2)：").arg(app->GetProductName(), app->GetVersion());
    CDaoDatabase* year = app->GetYearDatabase();
    // The open year database names the file; otherwise the path in the operator environment does.
    // If that is empty too, the title ends after the colon.
    const QString file = year && year->IsOpen() ? year->GetName() : env.GetFilePath();
    if (!file.isEmpty()) {
        title += env.GetUnitName() + QLatin1Char('(') + file + QLatin1Char(')');
    }
    SetFrameTitleText(title, addToTitle);
    // The title may be updated before CreateStatusBar has run. Without an operator number the pane
    // is cleared, even if a name is set.
    if (m_operatorPane) {
        m_operatorPane->setText(env.GetOperatorNo().isEmpty()
                                    ? QString()
                                    : QStringLiteral("操作：") + env.GetOperatorNo() + QLatin1Char(',')
                                          + env.GetOperatorName());
    }
}

void CLxMainFrm::StoreTemplateBoxLayout()
{
    CLxApp* app = GetApp();
    CDaoDatabase* db = app ? app->GetSettingsDatabase() : nullptr;
    if (!db || !m_templateBox) {
        return;
    }
    const bool floating = m_templateBox->IsFloating();
    // One pair of numbers stands for three sizes. Docked, the width comes from the vertical size
    // and the height from the horizontal one: 260 x 400 and 700 x 160 are stored as 260 and 160.
    const int width = floating ? m_templateBox->FloatSize().width() : m_templateBox->VertSize().width();
    const int height = floating ? m_templateBox->FloatSize().height() : m_templateBox->HorzSize().height();
    int index = m_templateBox->Tabs()->currentIndex();
    // currentIndex() is -1 when there are no tabs; 0 is stored then.
    if (index < 0 || index >= m_templateBox->TabCount()) {
        index = 0;
    }
    // Each row is replaced by deleting and inserting it. Outside a transaction, a failure between
    // the two would lose the setting.
    RunInTransaction(db, [&] {
        ParamRec param(db);
        ParamRec row;
        param.Delete(kLayoutCode, kBoxLayoutNumber);
        // The order width, height, side is what RestoreTemplateBoxLayout expects from ScanInts.
        row.Set(kLayoutCode, kBoxLayoutNumber, QString(),
                QStringLiteral("%1 %2 %3").arg(width).arg(height).arg(m_templateBox->GetDockSide()));
        param.Insert(row);
        param.Delete(kLayoutCode, kSelectedTabNumber);
        row.Set(kLayoutCode, kSelectedTabNumber, QStringLiteral("初始模块标签索引"), QString::number(index));
        param.Insert(row);
    });
}

void CLxMainFrm::RestoreTemplateBoxLayout()
{
    CLxApp* app = GetApp();
    CDaoDatabase* db = app ? app->GetSettingsDatabase() : nullptr;
    if (!m_templateBox) {
        return;
    }
    int width = kDefaultBoxWidth;
    int height = kDefaultBoxHeight;
    int side = fw::AFX_IDW_DOCKBAR_LEFT;
    // Without a settings database the method goes on with the defaults, so the box is still docked
    // and sized.
    if (db) {
        ParamRec row;
        if (ParamRec(db).Load(kLayoutCode, kBoxLayoutNumber, row) == 1) {
            // Missing numbers keep their defaults: "300 200" sets the size and leaves the side at
            // the left.
            const QList<int> values = ScanInts(row.CsVal, 3);
            width = values.value(0, width);
            height = values.value(1, height);
            side = values.value(2, side);
        }
    }
    QRect client = rect();
    if (menuBar()) {
        client.setHeight(client.height() - menuBar()->height());
    }
    // The size is tested as if it were a point. A client area of 1200 x 900 allows widths 200 to
    // 999 and heights 150 to 749, so 300 x 100 fails on its height and both values fall back to
    // 250 x 150. The defaults are not tested again.
    const QRect middle(QPoint(client.width() / 6, client.height() / 6),
                       QPoint(5 * client.width() / 6 - 1, 5 * client.height() / 6 - 1));
    if (!middle.contains(QPoint(width, height))) {
        width = kDefaultBoxWidth;
        height = kDefaultBoxHeight;
    }
    side &= kDockSideMask;
    // Takes its argument by value and adds where the box stands now, so the wanted layout itself
    // stays as it was.
    const auto placed = [&](BoxLayout layout) {
        layout.placedSide = m_templateBox->GetDockSide();
        layout.floating = m_templateBox->isFloating();
        layout.placedWidth = m_templateBox->width();
        layout.placedHeight = m_templateBox->height();
        return layout;
    };
    // Each login restores the layout: where the box stands as the last
    // restore left it, docking and sizing it again would only lay out and
    // paint the window anew.
    const BoxLayout wanted{side, width, height};
    // True only if the same layout is asked for again and the box has not been moved, floated or
    // resized since. The first call is always a change: a masked side cannot be negative, while
    // m_restoredBox starts with -1.
    const bool unchanged = placed(wanted) == m_restoredBox;
    const QSize size(width, height);
    if (!unchanged) {
        // Docking keeps the size the box had where it was; the stored one follows.
        m_templateBox->DockAt(side);
    }
    // Set on both paths, so all three sizes agree with the stored one even when the return below
    // skips ApplySize.
    m_templateBox->SetHorzSize(size);
    m_templateBox->SetVertSize(size);
    m_templateBox->SetFloatSize(size);
    if (unchanged) {
        return;
    }
    m_templateBox->ApplySize();
    // Measured after ApplySize; taken earlier, it would hold the old size and the next restore
    // would not recognise its own result.
    m_restoredBox = placed(wanted);
}

bool CLxMainFrm::OnClose()
{
    // Nothing stops the close: a setting that cannot be stored is reported.
    try {
        // One try covers both steps: a CDaoException from the layout also skips the module
        // settings, and one from a module skips the modules after it.
        StoreTemplateBoxLayout();
        if (CLxApp* app = GetApp()) {
            for (CLxDataType* dt : app->DataTypes()) {
                dt->SaveModuleSettings();
            }
        }
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    return fw::MainFrame::OnClose();
}

void CLxMainFrm::OnChangeBackground()
{
    const QString target = MainFrameBackgroundFile();
    if (target.isEmpty()) {
        return;
    }
    fw::FileDialogRequest request;
    request.open = true;
    request.title = QStringLiteral("选择框架背景图案");
    request.okText = QStringLiteral("&S.选定");
    request.defaultExt = QStringLiteral("bmp");
    request.fileName = target;
    request.filter = QStringLiteral("位图文件(*.bmp)|*.bmp||");
    // Choosing the current background file itself counts as a cancel, so the file is not copied
    // onto itself.
    if (!fw::FileDialog(request) || PathsNameOneFile(request.fileName, target)) {
        return;
    }
    if (!CopyFileOver(request.fileName, target)) {
        fw::AfxMessageBox(QStringLiteral("拷贝文件失败！"), fw::MB_ICONERROR);
        return;
    }
    // Reached only after a successful copy, so a failed one leaves the old picture showing. The
    // copy is loaded, not the file the user picked.
    AttachMdiClient()->LoadBackground(target);
}

void CLxMainFrm::ShowContextMenu(const QPoint& globalPos)
{
    fw::MenuPtr menu = fw::Menu::Load(IDR_MAINFRAME_CONTEXT);
    // The popup is the first entry of the loaded menu; if either is missing, nothing is shown.
    fw::MenuPtr popup = menu ? menu->GetSubMenu(0) : nullptr;
    if (popup) {
        fw::TrackPopupMenu(*popup, globalPos, this);
    }
}

void CLxMainFrm::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu bar is outside the frame's client area.
    if (menuBar() && menuBar()->geometry().contains(event->pos())) {
        fw::MainFrame::contextMenuEvent(event);
        return;
    }
    event->accept();
    ShowContextMenu(event->globalPos());
}

void HideMainFrameBars(bool templateBox)
{
    fw::App* app = fw::App::Instance();
    fw::MainFrame* main = app ? app->GetMainWnd() : nullptr;
    if (!main) {
        return;
    }
    // Looked up by control ID through the base frame class, so a bar that is not found is simply
    // passed over.
    for (int id : {int(ID_VIEW_STATUS_BAR), int(ID_VIEW_TOOLBAR)}) {
        if (QWidget* bar = fw::FindControl(main, id)) {
            bar->setVisible(false);
        }
    }
    if (templateBox && IsTemplateBoxVisible()) {
        ShowTemplateBox(false);
    }
}

void RestoreMainFrameBarsAfterLastDocument()
{
    fw::App* app = fw::App::Instance();
    fw::MainFrame* main = app ? app->GetMainWnd() : nullptr;
    // Does nothing while a document window is still listed, so the last one must have left
    // ChildFrames() before this is called.
    if (!main || !main->ChildFrames().isEmpty()) {
        return;
    }
    for (int id : {int(ID_VIEW_TOOLBAR), int(ID_VIEW_STATUS_BAR)}) {
        if (QWidget* bar = fw::FindControl(main, id)) {
            bar->setVisible(true);
        }
    }
    if (!IsTemplateBoxVisible()) {
        ShowTemplateBox(true);
    }
    auto* lxMain = qobject_cast<CLxMainFrm*>(main);
    if (CLxTemplateBox* box = lxMain ? lxMain->TemplateBox() : nullptr) {
        // The tab does not change; selecting it again puts the module's popup back into the menu,
        // which SelectModuleTab leaves out while a document is active. It also enables the page,
        // and a disabled widget could not take the focus set below.
        box->SelectModuleTab(box->SelectedTab());
        if (QWidget* window = box->CurrentModuleWindow()) {
            window->setFocus();
        }
    }
}

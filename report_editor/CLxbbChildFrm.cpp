/*
 * Builds the frame around a report: toolbar and format bar on top, a splitter of views in the
 * middle, a status bar below. Register supplies the report module with factories for the frame and
 * the view, plus a callback that writes status text. OnCreate calls the base class first and then
 * adds the bars, so the combo notices are connected once the format bar exists. What the combo
 * boxes send goes to the command targets of whichever view is active at that moment. A failed step
 * in creation makes OnCreate return -1.
 */
#include "report_editor/CLxbbChildFrm.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "report/CLxbbDocTemplate.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportFormatCommands.h"
#include "report_editor/CReportFormatBar.h"
#include "report_editor/CReportSplitter.h"
#include "resources/ReportCalcIds.h"
#include "resources/ReportSumIds.h"
#include "resources/Resource.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

CLxbbChildFrm::CLxbbChildFrm()
{
    // The commands are mapped here, before OnCreate has built the format bar, so both handlers
    // test the pointer each time they run.
    MapCommand(ID_VIEW_FORMAT_BAR, [this] {
        if (m_formatBar) {
            m_formatBar->setVisible(!m_formatBar->isVisible());
        }
    });
    MapUpdate(ID_VIEW_FORMAT_BAR, [this](fw::CmdUI& ui) { ui.SetCheck(m_formatBar && m_formatBar->isVisible() ? 1 : 0); });
}

CLxbbChildFrm::~CLxbbChildFrm() = default;

// Stores the accelerator table under IDR_REPORT and returns three callables: one makes the frame,
// one makes a view, and one shows text in pane 0.
ReportWindows CLxbbChildFrm::Register()
{
    // The report window's keys; the view handles the moving and editing keys itself.
    fw::AccelTable keys;
    keys.Add(QKeyCombination(Qt::ControlModifier, Qt::Key_Return), ID_EDIT_CELL_FORMULA);
    keys.Add(QStringLiteral("Ctrl+C"), fw::ID_EDIT_COPY);
    keys.Add(QStringLiteral("Ctrl+X"), fw::ID_EDIT_CUT);
    keys.Add(QStringLiteral("Ctrl+V"), fw::ID_EDIT_PASTE);
    keys.Add(QStringLiteral("Ctrl+Z"), fw::ID_EDIT_UNDO);
    keys.Add(QStringLiteral("Ctrl+Y"), fw::ID_EDIT_REDO);
    keys.Add(QStringLiteral("Ctrl+S"), fw::ID_FILE_SAVE);
    // Closes the report as 文件 › 关闭 does, as in every document window.
    keys.Add(QStringLiteral("Ctrl+F4"), fw::ID_FILE_CLOSE);
    keys.Add(QStringLiteral("Ctrl+P"), fw::ID_FILE_PRINT);
    keys.Add(QStringLiteral("F2"), ID_EDIT_STATE_TEXT);
    keys.Add(QStringLiteral("F3"), ID_EDIT_STATE_SUBTABLE);
    keys.Add(QStringLiteral("F4"), ID_EDIT_STATE_FETCH);
    keys.Add(QStringLiteral("F5"), ID_REPORT_CALCULATION);
    keys.Add(QStringLiteral("F7"), ID_REPORT_AUDIT);
    keys.Add(QStringLiteral("F8"), ID_REPORT_SUMMATION);
    fw::RegisterAcceleratorResource(IDR_REPORT, keys);
    return {[] { return new CLxbbChildFrm; }, [] { return new CLxbbView; },
            [](fw::ChildFrame* frame, const QString& text) {
                // The callback receives a general child frame, so a frame of another class is
                // passed over without an error.
                if (auto* report = dynamic_cast<CLxbbChildFrm*>(frame)) {
                    report->SetPaneText(0, text);
                    // repaint draws at once instead of waiting for the event loop, so the text
                    // shows even while the caller is still busy.
                    report->repaint();
                }
            }};
}

// Null until CreateFormatBar has run; the same holds for the other two combo accessors.
QComboBox* CLxbbChildFrm::FaceCombo() const
{
    return m_formatBar ? m_formatBar->FaceCombo() : nullptr;
}

QComboBox* CLxbbChildFrm::SizeCombo() const
{
    return m_formatBar ? m_formatBar->SizeCombo() : nullptr;
}

QComboBox* CLxbbChildFrm::PercentCombo() const
{
    return m_formatBar ? m_formatBar->PercentCombo() : nullptr;
}

// Returns -1 when the base class or one of the bars fails, and 0 on success. The base call comes
// first because the code below relies on the frame's layout being there.
int CLxbbChildFrm::OnCreate(fw::CreateContext& context)
{
    if (CLxChildFrm::OnCreate(context) == -1) {
        return -1;
    }
    if (!CreateStatusBar() || !CreateMainToolBar() || !CreateFormatBar()) {
        return -1;
    }
    // Bars above the panes, the status bar below them.
    auto* box = qobject_cast<QBoxLayout*>(layout());
    // Inserting at 0 and then at 1 puts the toolbar first and the format bar under it, and pushes
    // whatever the layout already held further down. addWidget then appends the status bar at the
    // end.
    box->insertWidget(0, m_toolBar);
    box->insertWidget(1, m_formatBar);
    box->addWidget(m_statusBar);
    RouteComboNotices();
    return 0;
}

// Makes all four views of the two by two splitter up front, each from the same create context, and
// hands them to their places by row and column. Split is called after every place has its view. A
// view that cannot be created stops the work and returns false.
bool CLxbbChildFrm::OnCreateClient(fw::CreateContext& context)
{
    m_splitter = new CReportSplitter(this);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            auto* view = static_cast<CLxbbView*>(CreateView(context, context.newView));
            if (view == nullptr) {
                return false;
            }
            m_splitter->SetPane(r, c, view);
        }
    }
    m_splitter->Split(1, 1);
    layout()->addWidget(m_splitter);
    return true;
}

bool CLxbbChildFrm::CreateStatusBar()
{
    m_statusBar = new QStatusBar(this);
    fw::SetControlId(m_statusBar, ID_VIEW_STATUS_BAR);
    m_statusBar->setSizeGripEnabled(false);
    // The loop variable is a reference to the pointer, so each new label is stored in m_panes
    // itself; SetPaneText and PaneText depend on these being set.
    for (QLabel*& pane : m_panes) {
        pane = new QLabel(m_statusBar);
    }
    auto* caps = new QLabel(fw::LoadStringResource(fw::ID_INDICATOR_CAPS), m_statusBar);
    auto* num = new QLabel(fw::LoadStringResource(fw::ID_INDICATOR_NUM), m_statusBar);
    caps->setEnabled(false);
    num->setEnabled(false);
    // Pane 2, the current cell, is five halves of the Caps Lock pane wide,
    // and never narrower than the widest cell it names.
    const int widest = m_panes[2]->fontMetrics().horizontalAdvance(QStringLiteral("WW栏,900行")) + 8;
    // The product is taken before the integer division, so a Caps Lock label 25 pixels wide gives
    // 125 / 2 = 62. If the sample text needs 80 pixels, the pane becomes 80 wide.
    m_panes[2]->setFixedWidth(std::max(caps->sizeHint().width() * 5 / 2, widest));
    // The stretch factor of 1 lets pane 0 take the spare width, while the other two keep their own
    // size.
    m_statusBar->addWidget(m_panes[0], 1);
    m_statusBar->addWidget(m_panes[1]);
    m_statusBar->addWidget(m_panes[2]);
    m_statusBar->addPermanentWidget(caps);
    m_statusBar->addPermanentWidget(num);
    return true;
}

bool CLxbbChildFrm::CreateMainToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("报表工具栏"), this);
    m_toolBar->setObjectName(QStringLiteral("ReportToolBar"));
    m_toolBar->setIconSize(QSize(16, 15));
    struct Button {
        int id;
        const char* tip;
    };
    // The order here is the order on the toolbar, and an id of 0 stands for a separator. The tips
    // are read with fromUtf8, so the literals must be compiled as UTF-8.
    static const Button buttons[] = {
        {57600, "新建"},       {57601, "打开"},       {57603, "保存"},       {0, nullptr},
        {43313, "母表文本"},   {43314, "子表文本"},   {43316, "取数公式"},   {43315, "审核公式"},
        {0, nullptr},          {43325, "按行打印"},   {43326, "按栏打印"},   {0, nullptr},
        {57609, "打印预览"},   {57607, "打印"},       {0, nullptr},          {43319, "报表计算"},
        {43320, "报表审核"},   {43323, "报表汇总"},   {43002, "计算器"},     {0, nullptr},
        {57635, "剪切"},       {57634, "复制"},       {57637, "粘贴"},       {0, nullptr},
        {57643, "撤消"},       {57644, "重复"},       {0, nullptr},          {57664, "关于"},
        {57669, "帮助"},       {0, nullptr},          {43339, "粗外框"},     {43340, "细外框"},
        {0, nullptr},          {43341, "粗网格"},     {43342, "细网格"},     {43343, "无网格线"},
        {33354, "无边框线"},
    };
    for (const Button& b : buttons) {
        if (b.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        // The same text serves as the action's caption and, in the next step, as its tool tip.
        QAction* action = fw::CommandAction(b.id, QString::fromUtf8(b.tip), m_toolBar);
        action->setToolTip(QString::fromUtf8(b.tip));
        m_toolBar->addAction(action);
    }
    return true;
}

bool CLxbbChildFrm::CreateFormatBar()
{
    m_formatBar = new CReportFormatBar(this);
    fw::SetControlId(m_formatBar, ID_VIEW_FORMAT_BAR);
    return m_formatBar->Create();
}

// Must run after CreateFormatBar, because the bar is the sender of both signals. The lambdas look
// the view up when a notice arrives, so a change of active pane needs no new connection.
void CLxbbChildFrm::RouteComboNotices()
{
    // The active view handles what the combo boxes send.
    const auto active = [this] { return qobject_cast<CLxbbView*>(GetActiveView()); };
    fw::ConnectControl(m_formatBar, &CReportFormatBar::SelEndOk, this, [active] {
        CLxbbView* view = active();
        // Without an active report view, or with a view that has no document and so no command
        // targets, the notice is dropped.
        if (ReportCommandTargets* targets = view ? view->Commands() : nullptr) {
            targets->format.OnComboSelEndOk();
        }
    });
    fw::ConnectControl(m_formatBar, &CReportFormatBar::CloseUp, this, [active](int id) {
        CLxbbView* view = active();
        if (view == nullptr) {
            return;
        }
        ReportCommandTargets* targets = view->Commands();
        if (targets == nullptr) {
            return;
        }
        ReportFormatCommands* format = &targets->format;
        switch (id) {
        case IDC_REPORT_FACE: format->OnFaceCloseUp(); break;
        case IDC_REPORT_SIZE: format->OnSizeCloseUp(); break;
        // Every id other than the face and size boxes ends here, so a further combo box on the bar
        // would need a case of its own.
        default: format->OnPercentCloseUp(); break;
        }
    });
}

void CLxbbChildFrm::SetPaneText(int pane, const QString& text)
{
    // A pane number outside 0 to 2 is ignored here, and PaneText answers it with an empty string.
    if (pane >= 0 && pane < 3) {
        m_panes[pane]->setText(text);
    }
}

QString CLxbbChildFrm::PaneText(int pane) const
{
    return pane >= 0 && pane < 3 ? m_panes[pane]->text() : QString();
}

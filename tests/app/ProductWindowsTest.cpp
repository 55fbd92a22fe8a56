// The main window as a user meets it after the login: document windows fill
// the client area above the status bar, the window menu arranges them, and
// a report saved into the year file shows in the report tree at once.
#include "app/CLxqkApp.h"
#include "core/SystemFolders.h"
#include "forms/CFormDataType.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/Resources.h"
#include "platform/fw/View.h"
#include "platform/fw/Dialog.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDoc.h"
#include "report/CLxbbTree.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "shell/CLxDataType.h"
#include "shell/CLxTemplateBox.h"
#include "shell/ModuleList.h"
#include "tests/app/CashWithdrawal.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "vouchers/VoucherListDialog.h"
#include "vouchers/VoucherStore.h"
#include "ledger/CZwSubt.h"
#include "tests/shell/SessionTestSupport.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Answers the query a form asks before it opens as a user who only wants to
// see the form: every voucher of every month, OK everywhere else.
class AcceptQueries : public lxtest::UiScript {
public:
    int RunModal(QDialog& dialog) override
    {
        ExpectDialog(0, [](QDialog& d) {
            if (auto* vouchers = dynamic_cast<VoucherListDialog*>(&d)) {
                vouchers->Combo(VoucherListDialog::IDC_MONTH)->setCurrentIndex(0);
                vouchers->OnComboChosen(VoucherListDialog::IDC_MONTH);
                vouchers->List()->SelectAll();
            }
            static_cast<fw::Dialog&>(d).OnOK();
        });
        return UiScript::RunModal(dialog);
    }
};

class ProductWindows : public producttest::ProductFixture {
protected:
    ProductWindows() : ProductFixture(QStringLiteral("窗口单位")) {}
    void SetUp() override
    {
        savedCurrent = QDir::currentPath();
        ProductFixture::SetUp();
    }
    void TearDown() override
    {
        ProductFixture::TearDown();
        QDir::setCurrent(savedCurrent);
    }

    // The menu bar's popup whose title starts with the text.
    static QMenu* Popup(CLxMainFrm& frame, const QString& title)
    {
        for (QAction* a : frame.menuBar()->actions()) {
            if (a->menu() && a->text().startsWith(title)) {
                return a->menu();
            }
        }
        return nullptr;
    }
    static QAction* Command(QMenu* menu, int id)
    {
        for (QAction* a : menu->actions()) {
            if (fw::ActionCommand(a) == id) {
                return a;
            }
        }
        return nullptr;
    }

    QString savedCurrent;
};

TEST_F(ProductWindows, DocumentWindowsFillTheClientAreaAboveTheStatusBarAndTheWindowMenuArrangesThem)
{
    CLxqkApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->TemplateBox()->Tabs()->setCurrentIndex(1);   // the reports
    frame->resize(1000, 700);
    frame->show();
    QApplication::processEvents();

    // A new report through 文件 › 新建.
    QAction* make = Command(Popup(*frame, QStringLiteral("文件")), fw::ID_FILE_NEW);
    ASSERT_TRUE(make);
    make->trigger();
    QApplication::processEvents();
    ASSERT_EQ(frame->ChildFrames().size(), 1);

    // The picture as the user sees it: the status bar is the window's last
    // row, the client area reaches down to it, the active window fills it.
    const QImage shot = frame->grab().toImage();
    shot.save(root + QStringLiteral("/main-window.png"));
    QStatusBar* bar = frame->statusBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect barRect(bar->mapTo(frame, QPoint()), bar->size());
    EXPECT_EQ(barRect.bottom(), frame->rect().bottom());
    const QRect area(frame->MdiArea()->mapTo(frame, QPoint()), frame->MdiArea()->size());
    EXPECT_GE(area.bottom() + 1, barRect.top() - 2);
    QMdiSubWindow* active = frame->MdiArea()->currentSubWindow();
    ASSERT_TRUE(active);
    EXPECT_TRUE(active->isMaximized());
    EXPECT_EQ(active->size(), frame->MdiArea()->viewport()->size());
    EXPECT_LE(frame->minimumSizeHint().height(), frame->height());

    // 窗口 of the menu the form windows (vouchers, books, summaries) show:
    // cascade, tile and icons are offered and work; the list names the
    // window, checked as the active one, however often the menu opens.
    frame->SetMenu(fw::Menu::Load(IDR_FORM_MENU));
    QMenu* windows = Popup(*frame, QStringLiteral("窗口"));
    ASSERT_TRUE(windows);
    Q_EMIT windows->aboutToShow();
    for (int id : {int(fw::ID_WINDOW_CASCADE), int(fw::ID_WINDOW_TILE_HORZ), int(fw::ID_WINDOW_ARRANGE)}) {
        ASSERT_TRUE(Command(windows, id)) << id;
        EXPECT_TRUE(Command(windows, id)->isEnabled()) << id;
    }
    Command(windows, fw::ID_WINDOW_CASCADE)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(active->isMaximized());
    Command(windows, fw::ID_WINDOW_TILE_HORZ)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(active->geometry(), frame->MdiArea()->viewport()->rect());

    Q_EMIT windows->aboutToShow();
    QAction* first = Command(windows, fw::AFX_IDM_FIRST_MDICHILD);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(Command(windows, fw::AFX_IDM_FIRST_MDICHILD + 1));
    active->showMinimized();
    first->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(active->isMinimized());
    EXPECT_EQ(frame->MdiArea()->currentSubWindow(), active);

    app.CloseAllDocuments(true);
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

// The program's own icon marks the main window, the application and a
// document window opened through 文件 › 新建, where the toolkit's logo
// would otherwise show.
TEST_F(ProductWindows, ADocumentWindowOpenedThroughTheMenuCarriesTheProgramsIcon)
{
    CLxqkApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->TemplateBox()->Tabs()->setCurrentIndex(1);   // the reports
    frame->show();
    QApplication::processEvents();
    QAction* make = Command(Popup(*frame, QStringLiteral("文件")), fw::ID_FILE_NEW);
    ASSERT_TRUE(make);
    make->trigger();
    QApplication::processEvents();
    QMdiSubWindow* window = frame->MdiArea()->currentSubWindow();
    ASSERT_TRUE(window);

    const QIcon own = fw::LoadIconResource(IDR_MAINFRAME);
    ASSERT_FALSE(own.isNull());
    const QImage picture = own.pixmap(16, 16).toImage();
    const QImage toolkits = QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(16, 16).toImage();
    EXPECT_NE(picture, toolkits);
    EXPECT_EQ(window->windowIcon().pixmap(16, 16).toImage(), picture);
    EXPECT_EQ(frame->windowIcon().pixmap(16, 16).toImage(), picture);
    EXPECT_EQ(QApplication::windowIcon().pixmap(16, 16).toImage(), picture);

    app.CloseAllDocuments(true);
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

// A form window of each kind a bookkeeper opens first, through the form
// list's context menu as a user does, in a main window smaller than the
// form's page: the main window keeps its size, the status bar stays its last
// row and the form window fills the client area down to it.
TEST_F(ProductWindows, AFormWindowFillsTheClientAreaWithoutEnlargingTheMainWindow)
{
    CLxqkApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->resize(1000, 700);
    frame->show();
    QApplication::processEvents();
    const QSize size = frame->size();
    // Two accounts and one voucher, for the summary to show.
    CDaoDatabase* year = app.GetOperEnv().GetDatabase();
    ASSERT_TRUE(producttest::StoreCashWithdrawal(year));

    struct Case {
        int templateNumber;
        const char* what;
    };
    const Case cases[] = {{100, "voucher"}, {101, "voucher summary"}};
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool opened = false;
        for (int i = 0; i < tabs->count() && !opened; ++i) {
            auto* module = dynamic_cast<CFormDataType*>(app.DataTypes().at(i));
            CLxTemplateList* list = module ? module->TemplateList() : nullptr;
            if (list == nullptr) {
                continue;
            }
            tabs->setCurrentIndex(i);
            for (int row = 0; row < list->GetItemCount() && !opened; ++row) {
                int templateNumber = 0;
                FormEntry entry;
                if (!module->GetFormAt(row, templateNumber, entry) || templateNumber != c.templateNumber) {
                    continue;
                }
                for (const QString& right : {entry.sRightCode, COperEnv::ModuleRightCode(module->GetModuleNumber(),
                                                                                         QStringLiteral("16"))}) {
                    app.GetOperEnv().GetDatabase()->Execute(
                        QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
                }
                app.GetOperEnv().LoadRights();
                list->Refill();
                for (int other = 0; other < list->GetItemCount(); ++other) {
                    list->SetItemSelected(other, false);
                }
                list->SelectRow(row, true);
                AcceptQueries ui;
                ui.ExpectPopupMenu(entry.nNoNew ? QStringLiteral("打开(&O)...") : QStringLiteral("新增(&N)..."));
                for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
                    if (rows->isVisible()) {
                        const QPoint at(rows->viewport()->width() / 2, rows->viewport()->height() / 2);
                        QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
                        QApplication::sendEvent(rows->viewport(), &event);
                    }
                }
                QApplication::processEvents();
                opened = frame->MDIGetActive() != nullptr;
            }
        }
        ASSERT_TRUE(opened);
        frame->grab().save(root + QStringLiteral("/form-window-%1.png").arg(c.templateNumber));
        EXPECT_EQ(frame->size(), size);
        EXPECT_LE(frame->minimumSizeHint().height(), frame->height());
        EXPECT_LE(frame->minimumSizeHint().width(), frame->width());
        QMdiSubWindow* active = frame->MdiArea()->currentSubWindow();
        ASSERT_TRUE(active);
        EXPECT_EQ(active->size(), frame->MdiArea()->viewport()->size());
        // The status bar the user sees is the form window's own: the last
        // row of the main window, the form's page reaching down to it.
        fw::ChildFrame* child = frame->MDIGetActive();
        auto* bar = child->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(bar && bar->isVisible());
        const QRect barRect(bar->mapTo(frame, QPoint()), bar->size());
        EXPECT_EQ(barRect.bottom(), frame->rect().bottom());
        EXPECT_LE(bar->height(), 2 * bar->sizeHint().height());
        // The lowest pane of the window (a window may split into panes).
        fw::View* view = nullptr;
        for (fw::View* pane : child->findChildren<fw::View*>()) {
            if (!view || pane->mapTo(frame, QPoint(0, pane->height())).y() > view->mapTo(frame, QPoint(0, view->height())).y()) {
                view = pane;
            }
        }
        ASSERT_TRUE(view);
        EXPECT_EQ(view->mapTo(frame, QPoint(0, view->height())).y(), barRect.top());
        // Cascaded through 窗口, the window stays inside the client area.
        QMenu* windows = Popup(*frame, QStringLiteral("窗口"));
        ASSERT_TRUE(windows);
        Q_EMIT windows->aboutToShow();
        QAction* cascade = Command(windows, fw::ID_WINDOW_CASCADE);
        ASSERT_TRUE(cascade && cascade->isEnabled());
        cascade->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(active->isMaximized());
        EXPECT_TRUE(frame->MdiArea()->viewport()->rect().contains(active->geometry()))
            << active->geometry().width() << "x" << active->geometry().height();
        EXPECT_EQ(frame->size(), size);
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

TEST_F(ProductWindows, AReportSavedIntoTheYearFileShowsInTheReportTreeAtOnce)
{
    CLxqkApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->TemplateBox()->Tabs()->setCurrentIndex(1);
    auto* tree = qobject_cast<CLxbbTree*>(frame->TemplateBox()->CurrentModuleWindow());
    ASSERT_TRUE(tree);
    const auto labels = [tree] {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            out << (*it)->text(0);
        }
        return out;
    };
    const QStringList before = labels();

    // A report of the report module, as its template makes it.
    CLxbbDoc doc;
    doc.SetModule(dynamic_cast<CBbDataType*>(FindDataType(kReportModuleNumber)));
    ASSERT_TRUE(doc.Module());
    doc.SetDatabase(app.GetYearDatabase());
    ASSERT_TRUE(doc.OnNewDocument());
    doc.bInDatabase = 1;
    doc.bbData.sNa = QStringLiteral("收支月报");
    ASSERT_TRUE(doc.SaveWithDialog(QString(), 7, 1));

    const QStringList after = labels();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.join('\n').contains(QStringLiteral("收支月报"))) << after.join('|').toStdString();
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

} // namespace

#pragma once
// A configuration of the program started on a fresh year file of its own
// extension, logged in as the bookkeeper, and driven as a user drives it:
// forms opened from the template box's lists with their context menu,
// commands chosen from the menu bar, a window printed into a file or saved
// as a workbook. The template box steps stand alone too, for a test that
// starts its program itself.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "fiscal/DimItemListDialog.h"
#include "forms/CFormDataType.h"
#include "forms/CForthView.h"
#include "forms/CLxDoc.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "ui/FolderBrowseDialog.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/common/WorkbookReadBack.h"
#include "tests/shell/SessionTestSupport.h"
#include "treasury/CYsBkChildFrm.h"
#include "treasury/CYsBkDoc.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonObject>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace producttest {

// The context menu of the list's rows, asked for by a right click in their middle.
inline void RightClickList(CLxTemplateList* list)
{
    for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
        if (rows->isVisible()) {
            const QPoint at(rows->viewport()->width() / 2, rows->viewport()->height() / 2);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
            QApplication::sendEvent(rows->viewport(), &event);
        }
    }
}

// The head or tail field of a form view the caret stands in; "" elsewhere.
inline QString FieldAtCaret(const CForthView* view)
{
    return view->FieldNameAt(view->Cursor().nCurRow(), view->Cursor().nCurCol(), view->Cursor().szCurArea());
}

// A click of the left button on a head or tail field of a form view, as
// the mouse gives it.
inline void ClickFormField(CForthView* view, const QString& name)
{
    int row = 0, cell = 0, tail = 0;
    ASSERT_TRUE(view->GetFormDocument() && view->GetFormDocument()->FindNote(name, row, cell, tail))
        << name.toStdString();
    const QRect rect = view->GetCellRect(row, cell, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
    const QPoint at = rect.center() - QPoint(view->GetScrollX(), view->GetScrollRow());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &click);
    }
}

// A form's row in the template box: its module's list, the module and the
// form's entry.
struct FormRow {
    CLxTemplateList* list = nullptr;
    CFormDataType* module = nullptr;
    FormEntry entry;
};

// The row of the template's form (of any form of it with formNumber -1)
// alone selected in its module's list, the module's tab in front; no list
// when no module lists it.
inline FormRow SelectFormRow(CLxMainFrm& frame, CLxApp& app, int templateNumber, int formNumber = -1)
{
    QTabWidget* tabs = frame.TemplateBox()->Tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        auto* module = dynamic_cast<CFormDataType*>(app.DataTypes().value(i));
        CLxTemplateList* list = module ? module->TemplateList() : nullptr;
        if (list == nullptr) {
            continue;
        }
        tabs->setCurrentIndex(i);
        frame.TemplateBox()->setVisible(true);
        list->Refill();
        for (int row = 0; row < list->GetItemCount(); ++row) {
            int number = 0;
            FormEntry entry;
            if (!module->GetFormAt(row, number, entry) || number != templateNumber
                || (formNumber >= 0 && entry.nForm != formNumber)) {
                continue;
            }
            for (int other = 0; other < list->GetItemCount(); ++other) {
                list->SetItemSelected(other, false);
            }
            list->SelectRow(row, true);
            return {list, module, entry};
        }
    }
    return {};
}

// The form's row chosen in its module's list and the form opened from the
// list's context menu (新增 for a form that takes new documents, unless
// openStored, else 打开); what the form asks first is expected by `asked`.
// The document opened, or nullptr.
inline fw::Document* OpenFormFromList(CLxMainFrm& frame, CLxApp& app, int templateNumber, int formNumber,
                                      lxtest::UiScript& ui, const std::function<void(lxtest::UiScript&)>& asked = {},
                                      bool openStored = false)
{
    const FormRow form = SelectFormRow(frame, app, templateNumber, formNumber);
    if (form.list == nullptr) {
        ADD_FAILURE() << "no module lists form " << templateNumber << "/" << formNumber;
        return nullptr;
    }
    ui.ExpectPopupMenu(form.entry.nNoNew || openStored ? QStringLiteral("打开(&O)...") : QStringLiteral("新增(&N)..."));
    if (asked) {
        asked(ui);
    }
    RightClickList(form.list);
    QApplication::processEvents();
    fw::ChildFrame* child = frame.MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

// 拨款单 opened from its module's list, the messages it shows first
// answered with OK: its window (list and card), or nullptr.
inline CYsBkChildFrm* OpenSlipWindow(CLxMainFrm& frame, CLxApp& app, const QStringList& messages = {})
{
    lxtest::UiScript ui;
    fw::Document* doc = OpenFormFromList(frame, app, CYsBkDoc::kTemplate, 0, ui, [&messages](lxtest::UiScript& asked) {
        for (const QString& text : messages) {
            asked.ExpectMessage(text, fw::IDOK);
        }
    });
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    return qobject_cast<CYsBkDoc*>(doc) ? qobject_cast<CYsBkChildFrm*>(frame.MDIGetActive()) : nullptr;
}

class ConfigurationScenario : public ProductFixture {
protected:
    // maker: the configuration whose program makes the year file, with
    // every right it offers granted to the bookkeeper (a department's file
    // comes from the treasury office's); empty: a plain test file.
    ConfigurationScenario(const QString& unit, const QString& code, const QString& maker = QString())
        : ProductFixture(unit, true, code), m_maker(maker)
    {
    }

    void SetUp() override
    {
        ProductFixture::SetUp();
        if (!m_maker.isEmpty()) {
            MakeYearFileAs(m_maker, yearFile);
        }
        app = MakeProductApp(extension);
        ASSERT_TRUE(app);
        {
            lxtest::UiScript login;
            sessiontest::ExpectLogin(login, yearFile, QStringLiteral("102"));
            ASSERT_TRUE(app->InitInstance());
        }
        frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd());
        ASSERT_TRUE(frame);
        frame->resize(1100, 780);
        frame->show();
    }
    void TearDown() override
    {
        CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }

    // A fresh 2016 year file at the path, made by the program of the code as
    // its login's 新建 makes one; no program may be running.
    static void MakeYearFileAs(const QString& code, const QString& path)
    {
        QFile::remove(path);
        std::unique_ptr<CLxProductApp> made = MakeProductApp(code);
        ASSERT_TRUE(made);
        made->SetIdentity();
        made->CreateDataTypes();
        sessiontest::MakeYearFile(*made, path, 2016);
    }
    CDaoDatabase* Year() { return app->GetOperEnv().GetDatabase(); }
    // The running program ended and the configuration of the code started
    // on another year file, the bookkeeper logged in: one program at a time,
    // as one user works with two installations. opno: the operator who logs in.
    void Stop()
    {
        CloseRunningProduct(app, frame);
        frame = nullptr;
    }
    void Restart(const QString& code, const QString& file, const QString& opno = QStringLiteral("102"))
    {
        Stop();
        app = MakeProductApp(code);
        ASSERT_TRUE(app);
        {
            lxtest::UiScript login;
            sessiontest::ExpectLogin(login, file, opno);
            ASSERT_TRUE(app->InitInstance());
        }
        frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd());
        ASSERT_TRUE(frame);
        frame->resize(1100, 780);
        frame->show();
    }
    void Grant(const QStringList& rights)
    {
        for (const QString& right : rights) {
            Year()->Execute(QStringLiteral("Delete From PWR Where OPNO='102' And PWR=%1").arg(SqlQuote(right)));
            Year()->Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
        }
        app->GetOperEnv().LoadRights();
    }
    // Every right of the module: the bookkeeper keeps its books.
    void GrantModule(int module)
    {
        QStringList rights;
        for (int right = 0; right < 100; ++right) {
            rights << COperEnv::ModuleRightCode(module, QStringLiteral("%1").arg(right, 2, 10, QLatin1Char('0')));
        }
        Grant(rights);
    }
    // Selects the tab of the module and returns its list.
    CLxTemplateList* ShowModule(int module)
    {
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            auto* dt = dynamic_cast<CFormDataType*>(app->DataTypes().value(i));
            if (dt && dt->GetModuleNumber() == module) {
                tabs->setCurrentIndex(i);
                frame->TemplateBox()->setVisible(true);
                dt->TemplateList()->Refill();
                return dt->TemplateList();
            }
        }
        return nullptr;
    }
    // The row of the template's form alone selected in its module's list
    // (of any form of it with formNumber -1).
    FormRow SelectFormRow(int templateNumber, int formNumber = -1)
    {
        return producttest::SelectFormRow(*frame, *app, templateNumber, formNumber);
    }
    // Chooses the form's row in its module's list and opens it from the
    // list's context menu (新增 for a form that takes new documents, unless
    // openStored, else 打开); then what the form asks first is expected by
    // `asked`. The document opened, or nullptr.
    fw::Document* OpenForm(int templateNumber, int formNumber, lxtest::UiScript& ui,
                           const std::function<void(lxtest::UiScript&)>& asked = {}, bool openStored = false)
    {
        return OpenFormFromList(*frame, *app, templateNumber, formNumber, ui, asked, openStored);
    }
    // 拨款单 opened from its module's list: its window, or nullptr.
    CYsBkChildFrm* OpenSlipWindow() { return producttest::OpenSlipWindow(*frame, *app); }
    // The slip document of a slip window.
    static CYsBkDoc* SlipDocument(CYsBkChildFrm* slips)
    {
        return slips ? qobject_cast<CYsBkDoc*>(slips->GetActiveDocument()) : nullptr;
    }
    static void RightClickList(CLxTemplateList* list) { producttest::RightClickList(list); }
    // The menu-bar item that sends the command, every menu on the way shown;
    // chosen only when enabled.
    bool ChooseCommand(int id)
    {
        std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
            for (QAction* action : actions) {
                if (QMenu* menu = action->menu()) {
                    Q_EMIT menu->aboutToShow();
                    if (QAction* found = find(menu->actions())) {
                        return found;
                    }
                } else if (fw::ActionCommand(action) == id) {
                    return action;
                }
            }
            return nullptr;
        };
        app->UpdateCommandUI();
        QAction* action = find(frame->menuBar()->actions());
        if (action == nullptr || !action->isEnabled()) {
            ADD_FAILURE() << "command " << id << (action ? " is grey" : " is on no menu");
            return false;
        }
        action->trigger();
        return true;
    }
    // Ctrl+P in the view, the file typed into the print dialog's own file
    // field: the pages go there.
    static void PrintWithCtrlP(QWidget* view, const QString& pdf)
    {
        lxtest::UiScript ui;
        lxtest::ExpectPrintDialogTypedFile(ui, pdf);
        view->setFocus();
        uitest::PressKey(view, Qt::Key_P, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // 文件 › 打印 with the view in focus, the pages into the PDF file.
    void PrintWithFileMenu(QWidget* view, const QString& pdf)
    {
        lxtest::UiScript ui;
        lxtest::PdfPrintHost host(pdf);
        lxtest::ExpectPrintDialog(ui, {});
        view->setFocus();
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_PRINT));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // 文件 › 另存为 into the workbook, read back by python: the values of
    // its cells.
    QStringList SaveAsWorkbook(const QString& python, const QString& book)
    {
        {
            lxtest::UiScript ui;
            ui.ExpectFileDialog([book](fw::FileDialogRequest& r) {
                r.fileName = book;
                return true;
            });
            ui.ExpectMessage(fw::IDOK);   // what was written where
            EXPECT_TRUE(ChooseCommand(fw::ID_FILE_SAVE_AS));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        const QJsonObject cells = lxtest::ReadBackWorkbook(python, book).value(QStringLiteral("cells")).toObject();
        QStringList texts;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            texts << it.value().toObject().value(QStringLiteral("value")).toString();
        }
        return texts;
    }
    // 数据汇总 (chosen next) answered as the user exports the lower units'
    // income of a month into a folder: the month chosen, the lower units'
    // node, 卸出下级单位收入数据 from its context menu, the folder typed.
    static void ExpectLowerIncomeExport(lxtest::UiScript& ui, const QString& month, const QString& folder)
    {
        ui.ExpectDialog(0, [month](QDialog& d) {
            auto& units = dynamic_cast<DimItemListDialog&>(d);
            auto* box = lxtest::Control<QComboBox>(d, DimItemListDialog::IDC_MONTH);
            ASSERT_TRUE(box);
            box->setCurrentIndex(box->findText(month, Qt::MatchStartsWith));
            Q_EMIT box->activated(box->currentIndex());
            units.CodeList().SelectItemsByText({QStringLiteral("2")});
            units.CodeList().OnContextMenu(units.CodeList().mapToGlobal(QPoint(20, 20)));
            d.reject();
        });
        ui.ExpectPopupMenu(QStringLiteral("卸出下级单位收入数据 ..."));
        ui.ExpectDialog(IDD_FOLDER_BROWSE, [folder](QDialog& d) {
            lxtest::Edit(d, FolderBrowseDialog::IDC_FOLDER)->setText(folder);
            lxtest::Click(d, fw::IDOK);
        });
    }
    void CloseDocuments()
    {
        app->CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    std::unique_ptr<CLxProductApp> app;
    CLxMainFrm* frame = nullptr;

private:
    QString m_maker;
};

} // namespace producttest

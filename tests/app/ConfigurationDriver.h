#pragma once
// A configuration of the program started on a fresh year file of its own
// extension, logged in as the bookkeeper, and driven as a user drives it:
// forms opened from the template box's lists with their context menu,
// commands chosen from the menu bar.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "fiscal/DimItemListDialog.h"
#include "forms/CFormDataType.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"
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
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenuBar>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace producttest {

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
    // Chooses the form's row in its module's list and opens it from the
    // list's context menu (新增 for a form that takes new documents, unless
    // openStored, else 打开); then what the form asks first is expected by
    // `asked`. The document opened, or nullptr.
    fw::Document* OpenForm(int templateNumber, int formNumber, lxtest::UiScript& ui,
                           const std::function<void(lxtest::UiScript&)>& asked = {}, bool openStored = false)
    {
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            auto* module = dynamic_cast<CFormDataType*>(app->DataTypes().value(i));
            CLxTemplateList* list = module ? module->TemplateList() : nullptr;
            if (list == nullptr) {
                continue;
            }
            tabs->setCurrentIndex(i);
            frame->TemplateBox()->setVisible(true);
            list->Refill();
            for (int row = 0; row < list->GetItemCount(); ++row) {
                int number = 0;
                FormEntry entry;
                if (!module->GetFormAt(row, number, entry) || number != templateNumber || entry.nForm != formNumber) {
                    continue;
                }
                for (int other = 0; other < list->GetItemCount(); ++other) {
                    list->SetItemSelected(other, false);
                }
                list->SelectRow(row, true);
                ui.ExpectPopupMenu(entry.nNoNew || openStored ? QStringLiteral("打开(&O)...") : QStringLiteral("新增(&N)..."));
                if (asked) {
                    asked(ui);
                }
                RightClickList(list);
                QApplication::processEvents();
                fw::ChildFrame* child = frame->MDIGetActive();
                return child ? child->GetActiveDocument() : nullptr;
            }
        }
        ADD_FAILURE() << "no module lists form " << templateNumber << "/" << formNumber;
        return nullptr;
    }
    static void RightClickList(CLxTemplateList* list)
    {
        for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
            if (rows->isVisible()) {
                const QPoint at(rows->viewport()->width() / 2, rows->viewport()->height() / 2);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
                QApplication::sendEvent(rows->viewport(), &event);
            }
        }
    }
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

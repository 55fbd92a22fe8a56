#pragma once
// A year file under the budget module with the main window, its module list
// and the rights of the ledgers, where the indicator ledgers open as a user
// opens them: the form chosen on the module's list, 打开 from the list's
// context menu, the query answered by a script.
#include "budget/CZbBookDoc.h"
#include "budget/CZbBookView.h"
#include "budget/IndicatorLedgerQueryDialog.h"
#include "budget/ThreeColumnLedgerQueryDialog.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormNote.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/budget/BudgetModuleYear.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

namespace budgettest {

// What dialog 926 is given: the 类别 row (0 blank, 1 一般预算支出 …), the
// subject typed without its group digit, the department row and the option.
struct LedgerQuery {
    int groupRow = 1;
    const char* subject = "";
    int departmentRow = 0;
    bool option = false;
};

class LedgerWindowYear : public BudgetModuleYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        // A program of this test's own, its settings in the test's user folders.
        fw::App::SetProgramPath(lxtest::MakeTempDir(QStringLiteral("ledgerwindow")) + QStringLiteral("/quorel"));
        Open();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        frame->show();
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (app.DataTypes().value(i) == app.budget) {
                tabs->setCurrentIndex(i);
            }
        }
        Exec({"INSERT INTO PWR(OPNO,PWR) VALUES('102','1262')", "INSERT INTO PWR(OPNO,PWR) VALUES('102','0101')"});
        COperEnv& env = app.GetOperEnv();
        env.SetFilePath(path);
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, app.edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('320','一般公共服务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('32001','人大事务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3200102','一般行政管理事务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3200103','机关服务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','行政政法科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('802','教育科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('91','本级','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('92','下级','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','一乡','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9202','二乡','','')"});
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        Flush();
        BudgetModuleYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The form of the template chosen on the module's list and opened with
    // 打开 from the list's context menu; the dialog answered by the script.
    CZbBookDoc* OpenFromList(int templateNumber, int dialogId, std::function<void(QDialog&)> script)
    {
        return qobject_cast<CZbBookDoc*>(OpenFormFromList(templateNumber, dialogId, std::move(script)));
    }
    // The same for any form document; a dialogId below 0 expects no dialog,
    // and the open may show that many message boxes (answered OK).
    CLxDoc* OpenFormFromList(int templateNumber, int dialogId, std::function<void(QDialog&)> script,
                             int messages = 0)
    {
        CLxTemplateList* list = app.budget->TemplateList();
        EXPECT_TRUE(list);
        if (!list) {
            return nullptr;
        }
        list->Refill();
        int row = -1;
        for (int r = 0; r < list->GetItemCount(); ++r) {
            list->SetItemSelected(r, false);
            if (list->RowTemplate(r) == templateNumber) {
                row = r;
            }
        }
        EXPECT_GE(row, 0) << templateNumber;
        list->SelectRow(row, true);
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        if (dialogId >= 0) {
            ui.ExpectDialog(dialogId, std::move(script));
        }
        for (int m = 0; m < messages; ++m) {
            ui.ExpectMessage(fw::IDOK);
        }
        ListContextMenu(list);
        QApplication::processEvents();
        fw::ChildFrame* child = frame->MDIGetActive();
        return child ? qobject_cast<CLxDoc*>(child->GetActiveDocument()) : nullptr;
    }
    // The context menu of the module's list, opened over its rows.
    static void ListContextMenu(CLxTemplateList* list)
    {
        for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
            if (rows->isVisible()) {
                const QPoint at(rows->viewport()->width() / 2, rows->viewport()->height() / 2);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
                QApplication::sendEvent(rows->viewport(), &event);
            }
        }
    }
    CZbBookDoc* OpenLedger(int templateNumber, LedgerQuery q)
    {
        return OpenFromList(templateNumber, IndicatorLedgerQueryDialog::IDD, [q](QDialog& d) {
            lxtest::Control<QComboBox>(d, IndicatorLedgerQueryDialog::IDC_CLASS)->setCurrentIndex(q.groupRow);
            lxtest::Control<QLineEdit>(d, IndicatorLedgerQueryDialog::IDC_SUBJECT)->setText(QString::fromUtf8(q.subject));
            lxtest::Control<QComboBox>(d, IndicatorLedgerQueryDialog::IDC_DEPARTMENT)->setCurrentIndex(q.departmentRow);
            lxtest::Control<QCheckBox>(d, IndicatorLedgerQueryDialog::IDC_INCLUDE_DISTRIBUTION)->setChecked(q.option);
            static_cast<IndicatorLedgerQueryDialog&>(d).OnCommand(fw::IDOK);
        });
    }
    static CZbBookView* ViewOf(CLxDoc* doc)
    {
        return doc && !doc->Views().isEmpty() ? qobject_cast<CZbBookView*>(doc->Views().first()) : nullptr;
    }
    // The shown cells of each row joined by "|".
    static QStringList Rows(const CLxDoc* doc)
    {
        QStringList rows;
        for (const QStringList& row : doc->m_rows) {
            rows << row.mid(0, doc->m_nShown).join(QLatin1Char('|'));
        }
        return rows;
    }
    static QString Caption(const CLxDoc* doc, int shown)
    {
        return CLxDoc::ColumnCaption(doc->m_definition.m_columns.value(doc->m_shownMap.value(shown)));
    }
    QString Head(CZbBookView* view, const QString& caption)
    {
        FormNote note(0, 0, 0, 1, 0, caption, QStringLiteral("?"));
        view->FillNoteText(note);
        return note.sWords;
    }
    // One indicator row written as the store writes them.
    void Put(const QString& dh, int kind, const QString& subject, const QString& department, const QString& unit,
             double amount, int number, const QString& date = QStringLiteral("20160315"))
    {
        IndicatorRow r;
        r.T = date;
        r.TT = date.mid(4, 2);
        r.DH = dh;
        r.WNZ = QStringLiteral("财预");
        r.WNO = number;
        r.Mry = QStringLiteral("下达");
        r.LB = kind;
        r.OP = 1;
        r.KNO0 = subject;
        r.DK = subject;
        r.KNO1 = department;
        r.KNO2 = QStringLiteral("601");
        r.KNO4 = unit;
        r.MY = amount;
        r.Insert(false, line++, 0, 0, &db, dbFailOnError);
    }

    lxtest::UiScript ui;
    CLxMainFrm* frame = nullptr;
    int line = 0;
};

} // namespace budgettest

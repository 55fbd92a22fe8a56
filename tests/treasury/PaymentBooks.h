/*
 * Sets up a small accounting year behind a real main window and drives its forms as a user does,
 * through the form list, dialogs and menus. SetUp builds the year file, the window, the
 * environment and the rows in that order, and TearDown closes the documents before the widgets go.
 * A test writes slips with PayLine and Slip, opens a form with OpenFromList while a UiScript
 * answers what pops up, and reads the grid through Cell, Column and ColumnSum. ChooseMenu then
 * acts on the active form, which is how printing and saving are reached. The helpers share app,
 * db, frame and box.
 */
#pragma once
// A year of the extra-budgetary edition with units, departments, bank
// accounts, key-subject roles and slips, a main window and the treasury
// module's form list, for the fiscal payment list and the payment ledger.
#include "forms/CFormDataType.h"
#include "forms/CLxDoc.h"
#include "forms/CLxTemplateList.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/UiScript.h"
#include "tests/common/WorkbookReadBack.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/PaymentSlipStore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>

namespace treasurytest {

// A derived SetUp must call this one and test HasFatalFailure before going on: a failed ASSERT
// leaves just the function it stands in, so frame may still be null and the rows unwritten.
class PaymentBooks : public SlipYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        const QString bin = lxtest::MakeTempDir(QStringLiteral("paymentbooks"));
        // The program path is static state that outlives the fixture, so it is moved into a
        // temporary directory before the settings database is opened and emptied again in
        // TearDown.
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        OpenWithTables(edition);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        app.GetOperEnv().SetFilePath(path);
        app.GetOperEnv().SetYear(2017);
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        // Rights are loaded after the operator is set and before the environment is closed.
        // Operator 102 is also the one Slip stores and reviews under.
        env.LoadRights();
        env.Close();
        // The first digit of a PRG code is its group: 9 units, 3 budget subjects, 8 departments, 7
        // categories. Accounts 0002 and 0003 belong to units 9101 and 9102, the others to no unit.
        // The doubled quote stores the bank name 中国'农行, which differs from the bank of account
        // 0004 by the quote alone, so a query that mishandles quotes picks the wrong lines.
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','一单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','二单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3201','行政运行','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3202','专项业务','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','业务一处','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('802','业务二处','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('701','工资福利','','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0001','','财政','F1','财政零余额','人行','','20170101','','2','0','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0002','9101','基本','A1','一单位户','中国''农行','','20170101','','1','1','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0003','9102','基本','B1','二单位户','工行','','20170101','','1','2','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0004','','公用','P1','公用户','中国农行','','20170101','','3','0','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0005','','临时','T1','临时户','建行','','20170101','','4','0','')"});
        Account(QStringLiteral("301"), QStringLiteral("结余"));
        Account(QStringLiteral("401"), QStringLiteral("收入"));
        // Role 3 stays unbound here; tests that need a second ledger subject bind 521 to it
        // themselves.
        Role(4, QStringLiteral("301-1"));
        Role(0, QStringLiteral("401-1"));
        Role(2, QStringLiteral("501"));
    }
    void TearDown() override
    {
        // Flush must follow the closing so that documents waiting for deferred deletion go while
        // the frame and the database still exist.
        app.CloseAllDocuments(true);
        Flush();
        delete box;
        box = nullptr;
        TreasuryYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    static void Flush()
    {
        // processEvents does not reliably carry out deleteLater requests when no event loop is
        // running, so they are sent explicitly first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A slip stored and reviewed; payee account, department and category
    // of every line as given.
    void Slip(int kind, const QString& number, const QString& date, QList<PaymentSlipRow> lines, bool review = true)
    {
        // The kind given to Slip wins over the one in the lines, which is why PayLine can leave it
        // at 0.
        for (PaymentSlipRow& l : lines) {
            l.Fs = kind;
        }
        ASSERT_TRUE(InsertSlip(Header(kind, number, date), lines, QStringLiteral("102"), &db));
        if (review) {
            ReviewSlip(kind, number, QStringLiteral("102"), &db);
        }
    }
    static PaymentSlipRow PayLine(const QString& unit, double amount, const QString& payee = QStringLiteral("0002"),
                                  const QString& summary = QStringLiteral("付款"),
                                  const QString& budgetSubject = QStringLiteral("3201"))
    {
        PaymentSlipRow l = Line(0, QStringLiteral("501"), budgetSubject, unit, amount, summary);
        l.MNO1 = payee;
        l.KNO1 = QStringLiteral("801");
        l.KNO2 = QStringLiteral("701");
        return l;
    }
    // The form opened as the user opens it: its row chosen in the module's
    // form list, 打开 from the list's context menu; the query dialog is
    // answered by the script.
    CLxDoc* OpenFromList(int templateNumber, lxtest::UiScript& ui, int dialogId,
                         std::function<void(QDialog&)> query)
    {
        // The module window is built at the first opening and reused by later ones in the same
        // test.
        if (box == nullptr) {
            box = new QWidget;
            EXPECT_TRUE(Module().CreateModuleWindow(box));
        }
        CLxTemplateList* list = Module().TemplateList();
        if (list == nullptr) {
            ADD_FAILURE() << "no form list";
            return nullptr;
        }
        list->Refill();
        int found = -1;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            // The whole list is deselected, not just searched, so that the menu command applies to
            // the one row selected afterwards. The first row of the template wins.
            list->SetItemSelected(row, false);
            if (list->RowTemplate(row) == templateNumber && found < 0) {
                found = row;
            }
        }
        if (found < 0) {
            ADD_FAILURE() << "template " << templateNumber << " is not listed";
            return nullptr;
        }
        list->SelectRow(found, true);
        // Both answers are queued before the event is sent, because the menu and the dialog come
        // up while sendEvent is still running.
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        ui.ExpectDialog(dialogId, std::move(query));
        for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
            QWidget* target = rows->viewport();
            const QPoint at(target->width() / 2, target->height() / 2);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &event);
            break;
        }
        Flush();
        // The result is the document of whichever child window is active. After a cancelled query
        // it is null only if no earlier form is still open.
        fw::ChildFrame* child = frame->MDIGetActive();
        return child ? qobject_cast<CLxDoc*>(child->GetActiveDocument()) : nullptr;
    }
    // A cell of a row by its column number ("" when the column is hidden).
    static QString Cell(const CLxDoc* doc, int row, int column)
    {
        // A row out of range gives "" as well, so an empty result alone does not prove that the
        // row exists.
        const int shown = doc->FindShownColumn(column);
        return shown < 0 ? QString() : doc->m_rows.value(row).value(shown);
    }
    static QStringList Column(const CLxDoc* doc, int column)
    {
        QStringList cells;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            cells << Cell(doc, r, column);
        }
        return cells;
    }
    static double ColumnSum(const CLxDoc* doc, int column)
    {
        double sum = 0;
        for (const QString& cell : Column(doc, column)) {
            sum += QString(cell).remove(QLatin1Char(',')).toDouble();
        }
        return sum;
    }

    // Chooses a menu item of the main window's bar by the captions the user
    // reads, each menu shown on the way so that its items are brought up to
    // date; false when an item is missing or grey.
    bool ChooseMenu(const QStringList& path)
    {
        QList<QAction*> actions = frame->menuBar()->actions();
        QAction* found = nullptr;
        for (const QString& caption : path) {
            found = nullptr;
            for (QAction* action : actions) {
                // The text after the tab is the shortcut and is ignored, while the ampersand stays
                // part of the caption, as in 文件(&F).
                if (action->text().section(QLatin1Char('\t'), 0, 0) == caption) {
                    found = action;
                    break;
                }
            }
            if (found == nullptr) {
                ADD_FAILURE() << "no menu item " << caption.toStdString();
                return false;
            }
            if (QMenu* menu = found->menu()) {
                // The items are fetched after the signal, since its handlers may change them.
                Q_EMIT menu->aboutToShow();
                actions = menu->actions();
            }
        }
        if (!found->isEnabled()) {
            ADD_FAILURE() << "menu item " << path.join(QLatin1Char('/')).toStdString() << " is grey";
            return false;
        }
        found->trigger();
        return true;
    }

    // Every value of the first sheet of a workbook, as texts (numbers with
    // two decimals).
    static QStringList WorkbookTexts(const QString& python, const QString& path)
    {
        const QJsonObject cells = lxtest::ReadBackWorkbook(python, path).value(QStringLiteral("cells")).toObject();
        QStringList values;
        // Values come in the order of the JSON keys, not of the sheet, so test them by
        // containment.
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonValue v = it.value().toObject().value(QStringLiteral("value"));
            if (v.isDouble()) {
                values << QString::number(v.toDouble(), 'f', 2);
            } else if (v.isString()) {
                values << v.toString();
            }
        }
        return values;
    }
    // The open form saved through 文件/另存为 into path.
    void SaveAsThroughMenu(const QString& path)
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([path](fw::FileDialogRequest& r) {
            r.fileName = path;
            return true;
        });
        ui.ExpectMessage(fw::IDOK);   // what was written where
        ASSERT_TRUE(ChooseMenu({QStringLiteral("文件(&F)"), QStringLiteral("另存为(&L)")}));
    }

    CLxMainFrm* frame = nullptr;
    QWidget* box = nullptr;
    QString edition = QStringLiteral("qkd");
};

} // namespace treasurytest

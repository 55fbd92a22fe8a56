// A user reads the books of an account kept by items in the real program:
// the balance table by items and the detail ledger of every combination,
// each opened from its row in the module's form list, its query answered
// in its dialog. Each combination's ledger closes at the engine's figure.
#include "app/CLxqkApp.h"
#include "books/LedgerRow.h"
#include "core/DatabaseAccess.h"
#include "forms/CFormDataType.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "multidim/CCkBookDoc.h"
#include "multidim/CCkBookView.h"
#include "multidim/CCkFseDoc.h"
#include "multidim/DimBalanceQueryDialog.h"
#include "multidim/DimBookOpenDialog.h"
#include "fiscal/PmRow.h"
#include "platform/fw/ChildFrame.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

void RightClickCentre(QWidget* target)
{
    const QPoint at(target->width() / 2, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

class DimBookMenuScenario : public producttest::ProductFixture {
protected:
    DimBookMenuScenario() : ProductFixture(QStringLiteral("子目账簿单位"), true) {}

    // Two accounts kept by two dimensions over three months: openings, vouchers,
    // an unreviewed line and a line of a unit taken in (JC '1').
    void Fill(CDaoDatabase* db)
    {
        // Codes of the product's level table: groups 1 and 2 open with three digits.
        for (const auto& [code, name] : {std::pair{"1001", "甲"}, {"100101", "甲一"}, {"100102", "甲二"},
                                         {"1002", "乙"}, {"2001", "办公室"}, {"2002", "财务科"}}) {
            db->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                        {QString::fromUtf8(code), QString::fromUtf8(name)});
        }
        for (const auto& [code, name] : {std::pair{"503", "项目支出"}, {"504", "项目收入"}}) {
            db->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                       "Values(?,?,1,'a','0','','0',1,0,'1','2','','','')"),
                        dbFailOnError, {QString::fromUtf8(code), QString::fromUtf8(name)});
        }
        struct Line {
            const char* month;
            const char* number;
            const char* account;
            const char* first;
            const char* second;
            int f;
            double amount;
            const char* mk;
            const char* jc;
        };
        const Line lines[] = {
            {"01", "", "503", "100101", "2001", 1, 100, "4", "0"},
            {"01", "", "503", "100102", "2002", -1, 15, "4", "0"},
            {"01", "0001", "503", "100101", "2002", 1, 40, "4", "0"},
            {"02", "0001", "503", "100102", "2002", 1, 30, "4", "0"},
            {"02", "0002", "503", "100101", "2001", -1, 12.5, "4", "0"},
            {"03", "0001", "503", "100101", "2001", 1, 8, "4", "0"},
            {"03", "0002", "503", "1002", "2001", 1, 60, "4", "0"},
            // Neither shows in the books read without the unreviewed lines.
            {"03", "0003", "503", "100101", "2001", 1, 1000, "0", "0"},
            {"03", "0000", "503", "100101", "2001", 1, 2000, "4", "1"},
            {"02", "0003", "504", "100101", "2001", -1, 70, "4", "0"},
        };
        for (const Line& l : lines) {
            const QString month = QString::fromLatin1(l.month);
            db->Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,"
                                       "bz,JC) Values(?,?,1,'摘要',?,?,?,'','','',?,?,0,?,?,'102','0','0',?)"),
                        dbFailOnError,
                        {QStringLiteral("2016") + month + QStringLiteral("10"), QString::fromLatin1(l.number),
                         QString::fromLatin1(l.account), QString::fromLatin1(l.first), QString::fromLatin1(l.second),
                         l.f, l.amount, QString::fromLatin1(l.mk), month, QString::fromLatin1(l.jc)});
        }
    }

    // Gives the operator every right of the module listing the form and
    // chooses the form's row on the module's tab; nullptr when no module lists it.
    CLxTemplateList* ChooseForm(CLxqkApp& app, CLxMainFrm* frame, int number, FormEntry& chosen)
    {
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            auto* module = dynamic_cast<CFormDataType*>(app.DataTypes().at(i));
            CLxTemplateList* list = module ? module->TemplateList() : nullptr;
            if (list == nullptr) {
                continue;
            }
            QStringList rights;
            for (int right = 0; right < 100; ++right) {
                rights << COperEnv::ModuleRightCode(module->GetModuleNumber(),
                                                    QStringLiteral("%1").arg(right, 2, 10, QLatin1Char('0')));
            }
            int found = -1;
            for (int row = 0; row < list->GetItemCount(); ++row) {
                int templateNumber = 0;
                FormEntry entry;
                if (module->GetFormAt(row, templateNumber, entry)) {
                    rights << entry.sRightCode;
                    if (templateNumber == number && found < 0) {
                        found = row;
                        chosen = entry;
                    }
                }
            }
            if (found < 0) {
                continue;
            }
            tabs->setCurrentIndex(i);
            for (const QString& right : rights) {
                app.GetOperEnv().GetDatabase()->Execute(
                    QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
            }
            app.GetOperEnv().LoadRights();
            list->Refill();
            frame->TemplateBox()->setVisible(true);
            for (int other = 0; other < list->GetItemCount(); ++other) {
                list->SetItemSelected(other, false);
            }
            list->SelectRow(found, true);
            return list;
        }
        return nullptr;
    }

    // 打开 from the form list's context menu, as the user opens a form;
    // the form's query is answered by script.
    void OpenFromList(CLxTemplateList* list, const FormEntry& entry, lxtest::UiScript& ui, int dialog,
                      std::function<void(QDialog&)> script)
    {
        ui.ExpectPopupMenu(entry.nNoNew ? QStringLiteral("打开(&O)...") : QStringLiteral("新增(&N)..."));
        ui.ExpectDialog(dialog, std::move(script));
        for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
            if (rows->isVisible()) {
                RightClickCentre(rows->viewport());
                break;
            }
        }
        QApplication::processEvents();
    }
};

TEST_F(DimBookMenuScenario, EachCombinationsLedgerClosesAtItsBalanceTableRowAndTheEngineFigures)
{
    {
        // The items and rows as an earlier session left them: the program
        // makes the item tables at the first login.
        CLxqkApp first;
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, yearFile, QStringLiteral("102"));
        ASSERT_TRUE(first.InitInstance());
        Fill(first.GetOperEnv().GetDatabase());
        first.ExitInstance();
    }
    CLxqkApp app;
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, yearFile, QStringLiteral("102"));
        ASSERT_TRUE(app.InitInstance());
    }
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->resize(1000, 760);
    frame->show();
    CDaoDatabase* db = app.GetOperEnv().GetDatabase();
    ASSERT_TRUE(db);
    lxtest::UiScript ui;

    // The engine's figures: the closing balance of each combination and the
    // balance table of the first position's first-level items.
    const QList<QStringList> combinations{{"100101", "2001"}, {"100101", "2002"}, {"100102", "2002"}, {"1002", "2001"}};
    const QList<double> closings{95.5, 40, 15, 60};
    for (int c = 0; c < combinations.size(); ++c) {
        QList<LedgerRow> rows;
        ASSERT_GT(PmRow::ComputeAmountLedger(
                      LedgerQuery{.accounts = "503", .startMonth = "01", .endMonth = "12", .items = combinations[c]},
                      rows, db),
                  0);
        EXPECT_DOUBLE_EQ(rows.last().balance, closings[c]) << combinations[c].join('/').toStdString();
    }

    // The balance table by items at the first position.
    FormEntry entry;
    CLxTemplateList* list = ChooseForm(app, frame, CCkFseDoc::kTemplate, entry);
    ASSERT_TRUE(list);
    using Q = DimBalanceQueryDialog;
    OpenFromList(list, entry, ui, Q::IDD, [](QDialog& q) {
        Q& d = static_cast<Q&>(q);
        for (auto [id, text] : {std::pair{Q::IDC_START_YEAR, "2016"}, {Q::IDC_START_MONTH, "01"},
                                {Q::IDC_START_DAY, "01"}, {Q::IDC_END_YEAR, "2016"}, {Q::IDC_END_MONTH, "12"},
                                {Q::IDC_END_DAY, "31"}}) {
            lxtest::Edit(d, id)->setText(QString::fromUtf8(text));
        }
        lxtest::Control<QRadioButton>(d, Q::IDC_WITH_MOVEMENTS)->click();
        lxtest::Edit(d, Q::IDC_DIM_ACCOUNT)->setText(QStringLiteral("503"));
        d.LoadAccount();
        lxtest::Control<QComboBox>(d, Q::IDC_DIM_OUTPUT)->setCurrentIndex(0);
        d.OnCommand(fw::IDOK);
    });
    fw::ChildFrame* child = frame->MDIGetActive();
    ASSERT_TRUE(child);
    auto* table = qobject_cast<CCkFseDoc*>(child->GetActiveDocument());
    ASSERT_TRUE(table);
    {
        // Each row is the engine's: 甲 collects its three combinations, 乙 its one.
        QStringList codes{QStringLiteral("1001"), QStringLiteral("1002")};
        QStringList names{QStringLiteral("甲"), QStringLiteral("乙")};
        BalanceArrays values;
        bool quantity = false;
        ASSERT_EQ(PmRow::ComputeBalanceTurnover(
                      LedgerQuery{.accounts = "503", .startDate = "20160101", .endDate = "20161231"}, false, false,
                      db, 0, 0, quantity, codes, names, values),
                  2);
        EXPECT_DOUBLE_EQ(values[kClosingBalance][0], closings[0] + closings[1] + closings[2]);
        EXPECT_DOUBLE_EQ(values[kClosingBalance][1], closings[3]);
        ASSERT_EQ(table->GetRowCount(), codes.size());
        for (int r = 0; r < codes.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(table->RowCode(r), codes[r]);
            EXPECT_EQ(table->ExtraCell(r, CZwFaShengEDoc::kExtraClosingBalance),
                      QString::asprintf("%.2f", values[kClosingBalance][r]));
        }
    }
    app.CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    // The detail ledger with a page per combination, stepped through with
    // the view's key; each closes at the engine's balance.
    list = ChooseForm(app, frame, CCkBookDoc::kTemplate, entry);
    ASSERT_TRUE(list);
    using P = DimBookOpenDialog;
    OpenFromList(list, entry, ui, P::IDD, [](QDialog& q) {
        auto& d = static_cast<P&>(q);
        lxtest::Edit(d, P::IDC_ACCOUNT)->setText(QStringLiteral("503"));
        d.LoadAccount();
        lxtest::Control<QComboBox>(d, P::IDC_START_MONTH)->setCurrentIndex(0);
        lxtest::Control<QComboBox>(d, P::IDC_END_MONTH)->setCurrentIndex(11);
        lxtest::Control<QCheckBox>(d, P::IDC_ITEM_PAGES)->click();
        d.OnCommand(fw::IDOK);
    });
    child = frame->MDIGetActive();
    ASSERT_TRUE(child);
    auto* book = qobject_cast<CCkBookDoc*>(child->GetActiveDocument());
    ASSERT_TRUE(book);
    ASSERT_EQ(book->m_accountCount, combinations.size());
    auto* view = qobject_cast<CCkBookView*>(book->Views().value(0));
    ASSERT_TRUE(view);
    for (int c = 0; c < combinations.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(book->CurrentItems().mid(0, 2), combinations[c]);
        const QString closing = QString::number(closings[c]);
        bool shown = false;
        for (const QStringList& row : book->m_rows) {
            for (const QString& cell : row) {
                bool ok = false;
                const double value = QString(cell).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
                shown = shown || (ok && std::fabs(value - closings[c]) < 0.005);
            }
        }
        EXPECT_TRUE(shown) << closing.toStdString();
        // Neither the unreviewed line nor the unit's line reaches the book.
        for (const QStringList& row : book->m_rows) {
            for (const QString& cell : row) {
                EXPECT_FALSE(cell.contains(QLatin1String("1000")) || cell.contains(QLatin1String("2000")))
                    << cell.toStdString();
            }
        }
        if (c + 1 < combinations.size()) {
            // The view's key for the next account, Ctrl+PgDown.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
            QApplication::sendEvent(view, &press);
            QApplication::processEvents();
        }
    }
    app.CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace

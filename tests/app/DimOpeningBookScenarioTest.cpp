// A bookkeeper of the real program keeps an account by items: enters its
// opening balances per item through the settings menu (the book-open dialog,
// the item list and the item's dialog), then opens the detail ledger by item
// and the balance table by item from the treasury tab, prints every page of
// the ledger and drills into the table. Each printed combination closes at
// the balance its row in the table shows.
#include "app/CLxqkApp.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "forms/CFormDataType.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "multidim/CCkBookDoc.h"
#include "multidim/CCkBookView.h"
#include "multidim/CCkFseDoc.h"
#include "multidim/CCkFseView.h"
#include "fiscal/CCkKm.h"
#include "multidim/CCkType.h"
#include "multidim/DimBalanceQueryDialog.h"
#include "multidim/DimBookOpenDialog.h"
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "resources/BookViewIds.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Book = DimBookOpenDialog;
using Opening = DimOpeningBalanceDialog;
using List = DimItemListDialog;
using Edit = DimItemEditDialog;
using Query = DimBalanceQueryDialog;

// The menu-bar item that sends the command, every menu on the way shown;
// chosen only when enabled.
bool ChooseCommand(QMenuBar* bar, int id)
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
    QAction* action = find(bar->actions());
    if (action == nullptr || !action->isEnabled()) {
        ADD_FAILURE() << "command " << id << (action ? " is grey" : " is on no menu");
        return false;
    }
    action->trigger();
    return true;
}

class DimOpeningBookScenario : public producttest::ProductFixture {
protected:
    DimOpeningBookScenario() : ProductFixture(QStringLiteral("子目单位"), true) {}

    void SetUp() override
    {
        ProductFixture::SetUp();
        app = std::make_unique<CLxqkApp>();
        frame = producttest::StartAsBookkeeper<CLxMainFrm>(*app, yearFile);
        ASSERT_TRUE(frame);
        frame->show();
        // Items of the budget-revenue group (1) and the expenditure group (3)
        // and an account kept by both, as the item and account dialogs leave them.
        for (auto [code, name] : {std::pair{"1001", "甲"}, {"100101", "甲一"}, {"100102", "甲二"}, {"3001", "北区"},
                                  {"300101", "北一"}}) {
            CCkKm item(app->LedgerModule()->ItemLevels(), QString::fromUtf8(code));
            item.NA = QString::fromUtf8(name);
            ASSERT_TRUE(item.Add(Year())) << code;
        }
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                       "Values('503','项目支出',1,'a','0','','0',1,0,'1','3','','','')"));
    }
    void TearDown() override
    {
        producttest::CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }

    CDaoDatabase* Year() { return app->GetOperEnv().GetDatabase(); }
    void Grant(const QStringList& rights)
    {
        for (const QString& right : rights) {
            Year()->Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
        }
        app->GetOperEnv().LoadRights();
    }
    // A journal line of a reviewed voucher of the month.
    void Post(const QString& month, const QString& number, const QStringList& items, int f, double amount)
    {
        Year()->Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,"
                                       "bz,JC) Values(?,?,1,'x','503',?,?,'','','',?,?,0,'4',?,'102','0','0','0')"),
                        dbFailOnError,
                        {QStringLiteral("2016") + month + QStringLiteral("10"), number, items.value(0), items.value(1),
                         f, amount, month});
    }
    // Opens the form of the template from the treasury tab's list with its
    // context menu, the query answered by the script.
    fw::Document* OpenFromTemplateBox(int templateNumber, lxtest::UiScript& ui, int dialog,
                                      std::function<void(QDialog&)> query)
    {
        // The form's right and the module's right of its books granted first.
        const producttest::FormRow form = producttest::SelectFormRow(*frame, *app, templateNumber);
        if (form.list == nullptr) {
            ADD_FAILURE() << "template " << templateNumber << " is in no tab";
            return nullptr;
        }
        Grant({form.entry.sRightCode, COperEnv::ModuleRightCode(form.module->GetModuleNumber(), QStringLiteral("16"))});
        return producttest::OpenFormFromList(*frame, *app, templateNumber, form.entry.nForm, ui,
                                             [&](lxtest::UiScript& asked) { asked.ExpectDialog(dialog, std::move(query)); });
    }

    static QStringList Shown(List& d)
    {
        QStringList out;
        for (int i = 0; i < d.CodeList().GetItemCount(); ++i) {
            out << d.CodeList().GetItemText(i, 0);
        }
        return out;
    }
    static void Select(List& d, const QString& code)
    {
        d.CodeList().CurrentView()->selectionModel()->clearSelection();
        d.CodeList().SelectItemsByText({code});
    }
    static QStringList Codes(const CCkFseDoc* doc)
    {
        QStringList out;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            out << doc->RowCode(r);
        }
        return out;
    }

    std::unique_ptr<CLxqkApp> app;
    CLxMainFrm* frame = nullptr;
};

TEST_F(DimOpeningBookScenario, OpeningBalancesByItemReachTheLedgerItsPrintAndTheBalanceTable)
{
    Grant({QStringLiteral("0112"), QStringLiteral("0111"), QStringLiteral("0141")});
    frame->TemplateBox()->Tabs()->setCurrentIndex(0);

    // 设置 › 录入子目期初余额: the account, the first position's items to
    // receive balances, the lowest-level item of the second position.
    lxtest::UiScript ui;
    ui.ExpectDialog(Book::IDD, [](QDialog& q) {
        auto* d = dynamic_cast<Opening*>(&q);
        ASSERT_TRUE(d);
        lxtest::Edit(*d, Book::IDC_ACCOUNT)->setText(QStringLiteral("503"));
        d->LoadAccount();
        auto* positions = lxtest::Control<QComboBox>(*d, Book::IDC_COLUMN_POSITION);
        positions->setCurrentIndex(0);
        d->OnPositionChosen();
        lxtest::Edit(*d, Book::CodeId(1))->setText(QStringLiteral("00101"));
        d->RefreshItem(1);
        d->OnCommand(fw::IDOK);
    });
    // The item list of group 1 with balances: into 甲, each leaf's balance
    // typed into its dialog (借 100, 贷 40).
    const struct {
        const char* code;
        int direction;
        const char* amount;
    } balances[] = {{"00101", 0, "100"}, {"00102", 1, "40"}};
    ui.ExpectDialog(List::IDD, [&balances](QDialog& q) {
        auto* list = dynamic_cast<List*>(&q);
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->WithBalances());
        EXPECT_EQ(list->Group(), 1);
        EXPECT_EQ(Shown(*list), QStringList{QStringLiteral("001")});
        Select(*list, QStringLiteral("001"));
        lxtest::Click(*list, fw::IDOK);
        ASSERT_EQ(Shown(*list), (QStringList{QStringLiteral("00101"), QStringLiteral("00102")}));
        for (const auto& b : balances) {
            Select(*list, QString::fromUtf8(b.code));
            lxtest::Click(*list, List::IDC_MODIFY);
        }
        EXPECT_DOUBLE_EQ(list->BalanceTotal(), 60);
        // Close goes back a level first, then closes.
        lxtest::Click(*list, List::IDC_CLOSE);
        EXPECT_EQ(list->CurrentLevel(), QString());
        lxtest::Click(*list, List::IDC_CLOSE);
    });
    for (const auto& b : balances) {
        ui.ExpectDialog(Edit::IDD, [b](QDialog& e) {
            auto& edit = static_cast<Edit&>(e);
            EXPECT_TRUE(edit.OpeningMode());
            lxtest::Control<QComboBox>(edit, Edit::IDC_DIRECTION)->setCurrentIndex(b.direction);
            lxtest::Edit(edit, Edit::IDC_AMOUNT)->setText(QString::fromUtf8(b.amount));
            lxtest::Click(edit, fw::IDOK);
        });
    }
    // The book-open dialog comes back for the next entry; Cancel ends.
    ui.ExpectDialog(Book::IDD, [](QDialog& q) { q.reject(); });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("录入子目期初余额 ...")}));
    EXPECT_DOUBLE_EQ(SelectDouble(Year(), QStringLiteral("Select Sum(MY*F) From PM Where KNO='503' And CER=''")), 60);
    EXPECT_DOUBLE_EQ(SelectDouble(Year(), QStringLiteral("Select Sum(MY*F) From PM Where KNO0='100101' And "
                                                         "KNO1='300101' And CER=''")),
                     100);

    // A month of vouchers on both combinations.
    Post(QStringLiteral("02"), QStringLiteral("0001"), {"100101", "300101"}, 1, 25);
    Post(QStringLiteral("02"), QStringLiteral("0002"), {"100102", "300101"}, -1, 10);

    // The detail ledger by item, a page per combination.
    auto* book = qobject_cast<CCkBookDoc*>(OpenFromTemplateBox(CCkBookDoc::kTemplate, ui, Book::IDD, [](QDialog& q) {
        auto* d = dynamic_cast<DimPeriodDialog*>(&q);
        ASSERT_TRUE(d);
        lxtest::Edit(*d, Book::IDC_ACCOUNT)->setText(QStringLiteral("503"));
        d->LoadAccount();
        lxtest::Control<QCheckBox>(*d, Book::IDC_ITEM_PAGES)->click();
        d->OnCommand(fw::IDOK);
    }));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->m_accountCount, 2);
    auto* ledger = qobject_cast<CCkBookView*>(book->Views().value(0));
    ASSERT_TRUE(ledger);
    QList<QStringList> combinations;
    for (int c = 0; c < book->m_accountCount; ++c) {
        combinations << book->CurrentItems();
        if (c + 1 == book->m_accountCount) {
            break;
        }
        // 下一个账户 from the ledger's context menu.
        lxtest::UiScript stepping;
        stepping.ExpectPopupMenu(int(ID_NEXT_ACCOUNT));
        const QPoint at(ledger->width() / 2, ledger->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, ledger->mapToGlobal(at));
        QApplication::sendEvent(ledger, &event);
    }
    EXPECT_EQ(combinations[0].mid(0, 2), (QStringList{"100101", "300101"}));
    EXPECT_EQ(combinations[1].mid(0, 2), (QStringList{"100102", "300101"}));
    const int start = book->m_currentAccount;
    // One print command, one document: a page for each combination.
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("dimopeningprint")) + QStringLiteral("/book.pdf");
    {
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript printing;
        lxtest::ExpectPrintDialog(printing, {});
        ASSERT_TRUE(ChooseCommand(frame->menuBar(), fw::ID_FILE_PRINT));
        ASSERT_EQ(host.requests.size(), 2);
    }
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 2);
    app->CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The balance table by the first position, then into 甲 from its context menu.
    auto* table = qobject_cast<CCkFseDoc*>(OpenFromTemplateBox(CCkFseDoc::kTemplate, ui, Query::IDD, [](QDialog& q) {
        auto& d = static_cast<Query&>(q);
        for (auto [id, text] : {std::pair{Query::IDC_START_YEAR, "2016"}, {Query::IDC_START_MONTH, "01"},
                                {Query::IDC_START_DAY, "01"}, {Query::IDC_END_YEAR, "2016"},
                                {Query::IDC_END_MONTH, "12"}, {Query::IDC_END_DAY, "31"}}) {
            lxtest::Edit(d, id)->setText(QString::fromUtf8(text));
        }
        lxtest::Control<QRadioButton>(d, Query::IDC_WITH_MOVEMENTS)->click();
        lxtest::Edit(d, Query::IDC_DIM_ACCOUNT)->setText(QStringLiteral("503"));
        d.LoadAccount();
        lxtest::Control<QComboBox>(d, Query::IDC_DIM_OUTPUT)->setCurrentIndex(0);
        d.OnCommand(fw::IDOK);
    }));
    ASSERT_TRUE(table);
    auto* view = qobject_cast<CCkFseView*>(table->Views().value(0));
    ASSERT_TRUE(view);
    EXPECT_EQ(Codes(table), QStringList{QStringLiteral("001")});
    view->Cursor().SetRow(0);
    auto rightClick = [view] {
        const QPoint at(view->width() / 2, view->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
    };
    ui.ExpectPopupMenu(QStringLiteral("子目余额"));
    rightClick();
    ASSERT_EQ(Codes(table), (QStringList{QStringLiteral("00101"), QStringLiteral("00102")}));

    // Each printed combination's pages name its item and close at its row's balance.
    QStringList codes, names;
    BalanceArrays values;
    table->Compute(codes, names, values);
    for (int c = 0; c < combinations.size(); ++c) {
        const QStringList& items = combinations[(start + c) % combinations.size()];
        const QString printed = lxtest::PdfText(pdf, c + 1);
        const int row = int(codes.indexOf(items[0].mid(1)));
        ASSERT_GE(row, 0) << items.join(',').toStdString();
        const double closing = values[kClosingBalance][row];
        EXPECT_DOUBLE_EQ(closing, items[0] == QLatin1String("100101") ? 125 : -50);
        EXPECT_TRUE(printed.contains(items[0].mid(1))) << printed.toStdString();
        const QString amount = FormatNumber(std::fabs(closing), 0, 2, 2).trimmed();
        ASSERT_FALSE(amount.isEmpty());
        EXPECT_TRUE(printed.contains(amount)) << amount.toStdString() << "\n" << printed.toStdString();
        // The opening balance typed in 956 heads the page.
        const QString opening = FormatNumber(items[0] == QLatin1String("100101") ? 100 : 40, 0, 2, 2).trimmed();
        EXPECT_TRUE(printed.contains(opening)) << opening.toStdString() << "\n" << printed.toStdString();
    }

    // Back to the level above: the same rows as before.
    ui.ExpectPopupMenu(QStringLiteral("后退"));
    rightClick();
    EXPECT_EQ(Codes(table), QStringList{QStringLiteral("001")});
}

} // namespace

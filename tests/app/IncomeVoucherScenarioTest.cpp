// The program as a unit's accountant uses it: the voucher window opened
// from the template list, an income line on the account bound to the income
// role typed through its item table, and Ctrl+S. The line takes its item
// rows' sum and is stored with them; a line whose rows cannot be kept is
// named and nothing is stored.
#include "app/CLxqkApp.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "forms/CFormDataType.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "multidim/CCkDoc.h"
#include "multidim/CCkType.h"
#include "multidim/CCkKjView.h"
#include "fiscal/CCkKm.h"
#include "multidim/CCkView.h"
#include "multidim/CCkpzChild.h"
#include "fiscal/DimLevels.h"
#include "fiscal/KeySubjectRole.h"
#include "platform/fw/ChildFrame.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/UiScript.h"
#include "tests/fiscal/ItemPickerScript.h"
#include "tests/shell/SessionTestSupport.h"
#include "fiscal/TreasuryEdition.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Runs the whole program behind a login and works it through Qt events sent straight to its
// widgets. Each test calls OpenNewVoucher for the pane, then TypeVoucher to fill two lines, and
// goes on in the item table attached to the second line. Results are read in two places: the
// pane's document for what is shown, and the year database for what was stored.
class IncomeVoucherScenario : public producttest::ProductFixture {
protected:
    IncomeVoucherScenario() : ProductFixture(QStringLiteral("收入单位"), true) {}

    void SetUp() override
    {
        // The login comes first because Year() takes its database from the running app, so Exec
        // and the saves below need a session already open.
        ProductFixture::SetUp();
        app = std::make_unique<CLxqkApp>();
        ASSERT_TRUE(sessiontest::StartWithLogin(*app, yearFile));
        frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd());
        ASSERT_TRUE(frame);
        frame->resize(1100, 900);
        frame->show();
        Flush();
        // Cash, and 4001 bound to the income role: income item, department, unit.
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101','现金',1,'0','0')"));
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF) VALUES('4001','事业收入',1,'0','0',-1)"));
        QList<KeySubjectRole> roles;
        // The list is filled from the configuration's own roles, and its first entry is taken as
        // the base. On an empty list value(0) gives a default-constructed role instead of failing.
        KeySubjectRoleTable(roles, app->GetConfiguration().Policies().roles, Year());
        KeySubjectRole income = roles.value(0);
        income.m_role = 0;
        income.m_subject.Code() = QStringLiteral("4001");
        UserMessage why;
        ASSERT_TRUE(income.Save(Year(), &why)) << why.text.toStdString();
        const QList<std::tuple<int, int, const char*>> items{
            {0, 1, "服务收费"}, {0, 2, "培训收费"}, {8, 1, "财务科"}, {9, 1, "本级"}, {9, 2, "分院"}};
        for (const auto& [group, n, name] : items) {
            // A stored item code is the group digit followed by the typed code, so the tests type
            // Typed(9, 1) but look for '9' plus that text in the tables.
            CCkKm item(app->LedgerModule()->ItemLevels(), QString::number(group) + Typed(group, n));
            item.NA = QString::fromUtf8(name);
            UserMessage refused;
            ASSERT_TRUE(item.Add(Year(), &refused)) << refused.text.toStdString();
        }
    }
    void TearDown() override
    {
        // The running program is closed before the base fixture is torn down, the reverse of the
        // order in SetUp.
        producttest::CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }
    static void Flush()
    {
        // processEvents alone does not carry out deleteLater when no event loop is running, so
        // deferred deletions are sent explicitly before the remaining events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    CDaoDatabase* Year() { return app->GetOperEnv().GetDatabase(); }
    // The n-th first-level item of a group as typed (without its group digit).
    QString Typed(int group, int n) const
    {
        // The width is that of the group's first level: if it were 2, Typed(9, 2) would be "02"
        // and the full code "902".
        return QString::number(n).rightJustified(app->LedgerModule()->ItemLevels().CodeLength(group, 0), QLatin1Char('0'));
    }
    void Exec(const QString& sql) { Year()->Execute(sql); }
    int Count(const QString& sql) { return SelectLong(Year(), sql); }

    // A new voucher from the template list's context menu, as a user opens it.
    CCkView* OpenNewVoucher()
    {
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            // The same index serves for the tab and the data type, so both must be in one order.
            // Modules that are no form type, or have no template list, are skipped.
            auto* module = dynamic_cast<CFormDataType*>(app->DataTypes().at(i));
            CLxTemplateList* list = module ? module->TemplateList() : nullptr;
            if (!list) {
                continue;
            }
            // The tab is brought to the front first, since further down only a visible item view
            // gets the context menu event.
            tabs->setCurrentIndex(i);
            for (int row = 0; row < list->GetItemCount(); ++row) {
                int templateNumber = 0;
                FormEntry entry;
                // Only the row of template 100 is used; GetFormAt also fills the entry whose right
                // code is granted next.
                if (!module->GetFormAt(row, templateNumber, entry) || templateNumber != 100) {
                    continue;
                }
                for (const QString& right :
                     {entry.sRightCode, COperEnv::ModuleRightCode(module->GetModuleNumber(), QStringLiteral("16"))}) {
                    // Operator 102 gets two rights, the form's own and the module's "16". They are
                    // written directly to the table, so the session learns of them only through
                    // LoadRights, and the list is refilled after that.
                    Exec(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
                }
                app->GetOperEnv().LoadRights();
                list->Refill();
                // Every other row is deselected so that the selection is exactly the template's
                // row when the menu opens.
                for (int other = 0; other < list->GetItemCount(); ++other) {
                    list->SetItemSelected(other, false);
                }
                list->SelectRow(row, true);
                lxtest::UiScript ui;
                // The menu's answer is queued before the event goes out: sendEvent returns only
                // after the handler has run, which is too late to add one.
                ui.ExpectPopupMenu(QStringLiteral("新增(&N)..."));
                for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
                    if (rows->isVisible()) {
                        const QPoint at(rows->viewport()->width() / 2, rows->viewport()->height() / 2);
                        QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
                        QApplication::sendEvent(rows->viewport(), &event);
                    }
                }
                Flush();
                fw::ChildFrame* child = frame->MDIGetActive();
                // The pane is null when no child window became active or it holds no voucher view;
                // callers assert on it before typing.
                CCkView* pane = child ? child->findChild<CCkView*>() : nullptr;
                if (pane) {
                    child->showMaximized();
                    Flush();
                }
                return pane;
            }
        }
        return nullptr;
    }
    static void Key(QWidget* view, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        // Only the press is sent, without a release. Flushing after each key lets the updates it
        // posted finish before the next one arrives.
        QApplication::sendEvent(view, &press);
        Flush();
    }
    static void Type(QWidget* view, const QString& text)
    {
        for (const QChar c : text) {
            // The character travels in the event's text with key code 0, which lets Chinese
            // summaries and digits take the same path.
            Key(view, 0, Qt::NoModifier, QString(c));
        }
    }
    static void TabTo(CCkView* pane, int columnId)
    {
        // At most 12 tabs are pressed, so a column that cannot be reached ends in a failure and
        // not in an endless loop. The assertion leaves only this helper; the caller carries on.
        for (int n = 0; n < 12 && pane->ColumnIdAt(pane->Cursor().nCurCol()) != columnId; ++n) {
            Key(pane, Qt::Key_Tab);
        }
        ASSERT_EQ(pane->ColumnIdAt(pane->Cursor().nCurCol()), columnId);
    }
    static void TabToKind(CCkKjView* table, int kind)
    {
        // Kinds, not column positions, are searched for: 0 and 4 are the item columns whose codes
        // are stored as KNO0 and KNO4.
        for (int n = 0; n < 8 && table->KindOfColumn(table->Cursor().nCurCol()) != kind; ++n) {
            Key(table, Qt::Key_Tab);
        }
        ASSERT_EQ(table->KindOfColumn(table->Cursor().nCurCol()), kind);
    }
    // Cash debited on the first line, 4001 credited on the second through
    // one item row of its table (the first income item, the unit typed,
    // or with pick chosen with F2 from the item list).
    void TypeVoucher(CCkView* pane, const QString& unit, bool pick = false)
    {
        CCkDoc* doc = pane->GetCkDocument();
        // Date and number are set on the document, not typed. The tests find the stored voucher
        // again by this number, 0001.
        doc->m_edited.T = QStringLiteral("20160315");
        doc->m_edited.CER = QStringLiteral("0001");
        doc->UpdateNotes(1);
        pane->setFocus();
        pane->SetCurrentCell(0, doc->FindShownColumn(CLxzwpzDoc::kSummary), 0, QStringLiteral("TEXT"));
        Flush();
        Type(pane, QStringLiteral("收费"));
        Key(pane, Qt::Key_Tab);
        Type(pane, QStringLiteral("101"));
        TabTo(pane, CLxzwpzDoc::kDebit);
        Type(pane, QStringLiteral("500"));
        // Down opens the second line; a click puts the caret in its summary.
        Key(pane, Qt::Key_Down);
        ASSERT_EQ(pane->Cursor().nCurRow(), 1);
        pane->SetCurrentCell(1, doc->FindShownColumn(CLxzwpzDoc::kSummary), 0, QStringLiteral("TEXT"));
        Flush();
        Type(pane, QStringLiteral("收费"));
        Key(pane, Qt::Key_Tab);
        Type(pane, QStringLiteral("4001"));
        TabTo(pane, CLxzwpzDoc::kCredit);
        // F6 is pressed while the caret is in the credit column of the 4001 line; from here on
        // keys go to the attached table, not to the pane.
        Key(pane, Qt::Key_F6);
        CCkKjView* table = pane->AttachedView();
        ASSERT_TRUE(table && table->bEditable);
        TabToKind(table, 0);
        Type(table, Typed(0, 1));
        TabToKind(table, 4);
        if (pick) {
            lxtest::UiScript picker;
            // The answer is registered before F2 is pressed. It also checks that the list opened
            // on group 9, the units, before choosing one.
            picker.ExpectDialog(DimItemListDialog::IDD, [unit](QDialog& d) {
                EXPECT_EQ(static_cast<DimItemListDialog&>(d).Group(), 9);
                lxtest::ChooseItem(d, unit);
            });
            Key(table, Qt::Key_F2);
            EXPECT_TRUE(picker.Done());
        } else {
            // An empty unit sends no key at all and leaves the cell blank, which the test of the
            // missing unit relies on.
            Type(table, unit);
        }
        TabToKind(table, CCkKjView::kAmountKind);
        // The row's 500 equals the cash debit of the first line, so the voucher balances once the
        // row counts.
        Type(table, QStringLiteral("500"));
    }

    std::unique_ptr<CLxqkApp> app;
    // Borrowed from the app's main window; it is handed over together with the app when the
    // program is closed.
    CLxMainFrm* frame = nullptr;
};

// An amount typed into a row of the table beyond what the program keeps:
// the key that went too far is refused, and while the refusal shows the
// cell, the table's total and the voucher's line all show the digits typed
// before it, which stay; after it, a click on the cell puts the caret
// there and what is typed next is taken.
TEST_F(IncomeVoucherScenario, ATooLargeAmountInTheTableIsRefusedWithoutShowingAnotherAndTypingGoesOn)
{
    CCkView* pane = OpenNewVoucher();
    ASSERT_TRUE(pane);
    TypeVoucher(pane, Typed(9, 1));
    CCkDoc* doc = pane->GetCkDocument();
    CCkKjView* table = pane->AttachedView();
    ASSERT_EQ(doc->RowCell(1, CLxzwpzDoc::kCredit), QStringLiteral("500"));
    const int amountColumn = table->ColumnOfKind(CCkKjView::kAmountKind);
    // Reads the amount through the document's cell text for the first item row, so each call gives
    // the value of that moment.
    const auto cell = [&] {
        QString text, type;
        int limit1 = 0, limit2 = 0;
        doc->GetAttachedCell(0, amountColumn, QStringLiteral("TEXT"), text, type, limit1, limit2);
        return text;
    };
    // The amount cell entered anew and its 500 rubbed out.
    Key(table, Qt::Key_Home);
    // TabToKind presses nothing when the cursor is already on the wanted column, so Home moves it
    // away first.
    TabToKind(table, CCkKjView::kAmountKind);
    Key(table, Qt::Key_End);
    for (int i = 0; i < 3; ++i) {
        Key(table, Qt::Key_Backspace);
    }
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(AmountRangeMessage(), fw::IDOK);
        QStringList behind;
        // The three values are taken while the message box is still open, because a wrong figure
        // shown only then would be gone afterwards.
        ui.WhileMessageShows([&](const QString&) {
            behind << cell() << doc->RowCell(1, CLxzwpzDoc::kCredit)
                   << QString::number(doc->SumLineAmounts(0, doc->CountLineRows()), 'f', 2);
        });
        // The first 14 digits fit and the 15th, the 5, is refused. The loop then stops, so "6.78"
        // is never sent.
        for (const QChar c : QStringLiteral("1234567890123456.78")) {
            // Typed at speed: the keys after the refused one reach the message box.
            if (!ui.Messages().isEmpty()) {
                break;
            }
            Type(table, QString(c));
        }
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        // Three values mean that the refusal appeared exactly once.
        ASSERT_EQ(behind.size(), 3);
        for (const QString& shown : behind) {
            // Only the beginning is compared, as the sum is formatted with two decimals and ends
            // in ".00".
            EXPECT_TRUE(shown.startsWith(QStringLiteral("12345678901234"))) << behind.join(' ').toStdString();
        }
    }
    EXPECT_EQ(cell(), QStringLiteral("12345678901234"));
    // A click on the amount cell, then 700 typed: taken.
    const QRect at = table->GetCellRect(0, amountColumn, QStringLiteral("TEXT"));
    // The scroll offsets are subtracted to turn the cell's rectangle into a position within the
    // widget.
    const QPoint centre = at.center() - QPoint(table->GetScrollX(), table->GetScrollRow());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(centre), QPointF(table->mapToGlobal(centre)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(table, &click);
    }
    Flush();
    Key(table, Qt::Key_End);
    // Fourteen backspaces, one for each digit that was kept.
    for (int i = 0; i < 14; ++i) {
        Key(table, Qt::Key_Backspace);
    }
    Type(table, QStringLiteral("700"));
    EXPECT_EQ(cell(), QStringLiteral("700"));
    Key(table, Qt::Key_Tab);
    EXPECT_EQ(doc->RowCell(1, CLxzwpzDoc::kCredit), QStringLiteral("700"));
}

// The good case: the line's credit comes from its item row, saving shows no message, and both the
// line in P0 and its row in PM are stored.
TEST_F(IncomeVoucherScenario, AnIncomeLineTypedThroughItsItemTableIsStoredWithItsRows)
{
    CCkView* pane = OpenNewVoucher();
    ASSERT_TRUE(pane);
    TypeVoucher(pane, Typed(9, 1));
    CCkDoc* doc = pane->GetCkDocument();
    EXPECT_EQ(doc->RowCell(1, CLxzwpzDoc::kCredit), QStringLiteral("500"));
    lxtest::UiScript ui;
    // Ctrl+S goes to the attached table, where the caret is after typing, so saving has to work
    // from there too.
    Key(pane->AttachedView(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where CER='0001' And KNO='4001' And F=-1 And MY=500")), 1);
    // Both codes are put in by a single arg call and get their group digit from the text of the
    // query, 0 for the income item and 9 for the unit.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where CER='0001' And KNO='4001' And KNO0='0%1' And "
                                   "KNO4='9%2' And F=-1 And MY=500")
                        .arg(Typed(0, 1), Typed(9, 1))),
              1);
}

// Choosing from the list must have the same effect as typing: the row gets the unit's name and its
// amount reaches the line.
TEST_F(IncomeVoucherScenario, AUnitPickedWithF2CountsTheRowIntoTheLine)
{
    CCkView* pane = OpenNewVoucher();
    ASSERT_TRUE(pane);
    TypeVoucher(pane, Typed(9, 2), true);
    CCkDoc* doc = pane->GetCkDocument();
    // Names are kept per item row of the document, so the line's first row is translated to its
    // index there before the lookup.
    EXPECT_EQ(doc->ItemNames(4).value(doc->LineRowIndex(0)), QStringLiteral("分院"));
    EXPECT_EQ(doc->RowCell(1, CLxzwpzDoc::kCredit), QStringLiteral("500"));
    lxtest::UiScript ui;
    Key(pane->AttachedView(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where CER='0001' And KNO4='9%1' And F=-1 And MY=500")
                        .arg(Typed(9, 2))),
              1);
}

TEST_F(IncomeVoucherScenario, AnIncomeLineWithoutAUnitIsNamedAndNothingIsStored)
{
    CCkView* pane = OpenNewVoucher();
    ASSERT_TRUE(pane);
    TypeVoucher(pane, QString());
    // The row holds 500 but no unit, so it is not counted and the line's credit stays empty.
    EXPECT_EQ(pane->GetCkDocument()->RowCell(1, CLxzwpzDoc::kCredit), QString());
    lxtest::UiScript ui;
    // Any text is accepted here; what the message has to name is checked below: the second line,
    // its account and the amount left out.
    ui.ExpectMessage(fw::IDOK);
    Key(pane->AttachedView(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui.Done());
    const QString shown = ui.Messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("第2行（4001）")) && shown.contains(QStringLiteral("500.00")))
        << shown.toStdString();
    // The cash line is complete by itself, yet it must not be stored either: the voucher is kept
    // whole or not at all.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), 0);
}

} // namespace

// The multi-dimensional voucher window: the voucher pane above, the line's
// item table below; the account rule, the direction of a new line, the
// table's arithmetic and item picker, templates over items both ways, and
// printing the attached tables with the voucher.
#include "forms/CLxDocTemplate.h"
#include "multidim/CCkBookDoc.h"
#include "multidim/CCkDoc.h"
#include "multidim/CCkKjView.h"
#include "multidim/CCkView.h"
#include "multidim/CCkpzChild.h"
#include "multidim/DimTemplateGenerateDialog.h"
#include "fiscal/KeySubjectRole.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Dialog.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "core/NumberFormat.h"
#include "resources/FormResource.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/fiscal/ItemPickerScript.h"
#include "tests/multidim/MultidimFixture.h"
#include "vouchers/EntryTemplateDialog.h"
#include "vouchers/TemplateDirEditDialog.h"
#include "vouchers/TemplateDirList.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateEntryRecord.h"
#include "vouchers/VoucherListDialog.h"
#include "fiscal/TreasuryEdition.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointF>
#include <QRegularExpression>
#include <QSplitter>

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;

// Unscoped copies of the document's column ids, so they pass as plain ints. They are ids, not
// positions on screen: Go turns one into a shown column with FindShownColumn, and RowCell takes
// the id as it is.
enum : int {
    kSummary = CLxzwpzDoc::kSummary,
    kAccount = CLxzwpzDoc::kAccount,
    kDebit = CLxzwpzDoc::kDebit,
    kCredit = CLxzwpzDoc::kCredit,
};

// Counts the warning beeps, everything else answered by the responder
// installed before it.
class BeepCounter : public fw::UiResponder {
public:
    // The responder handed back by InstallResponder is kept as the one to forward to, and the
    // destructor installs it again. Nested responders must therefore be destroyed in the reverse
    // order of their making, or an outdated one is put back.
    BeepCounter() : m_next(fw::InstallResponder(this)) {}
    ~BeepCounter() override { fw::InstallResponder(m_next); }
    int MessageBox(const fw::MessageBoxRequest& request) override
    {
        // With no earlier responder the calls still get an answer: a message is OKed, a modal
        // dialog is cancelled, a file dialog fails and a popup menu chooses nothing.
        return m_next ? m_next->MessageBox(request) : fw::IDOK;
    }
    int RunModal(QDialog& dialog) override { return m_next ? m_next->RunModal(dialog) : fw::IDCANCEL; }
    bool FileDialog(fw::FileDialogRequest& request) override { return m_next && m_next->FileDialog(request); }
    int TrackPopupMenu(const fw::PopupMenuRequest& request) override
    {
        return m_next ? m_next->TrackPopupMenu(request) : 0;
    }
    // The one call that is not forwarded; the count starts at zero when the counter is made, so
    // beeps from earlier steps of a test do not enter it.
    void Beep() override { ++beeps; }
    int beeps = 0;

private:
    fw::UiResponder* m_next;
};

// Fixture with a year's database, an operator, the main frame and the voucher template. Its
// helpers drive the two panes through key, mouse and menu events. A document comes from OpenNew,
// OpenStored or OpenChosen; Pane and Table then find its views, and Go, Type and TypeInTable enter
// data. The pane and table pointers belong to one document and must be fetched again after another
// is opened.
class VoucherWindow : public MultidimYear {
protected:
    // The order matters: the database rows come first, then the operator's rights are read from
    // them, then the frame is built, and last the template is added to the application.
    void SetUp() override
    {
        RegisterProgramResources();
        MultidimYear::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be tested here before its database is used.
        if (HasFatalFailure()) {
            return;
        }
        // 101 is the ordinary account that balances the vouchers, with no items attached. 501 is
        // the multi-dimensional one, tied to the groups 1 and 2.
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101','现金',1,'0','0')"));
        AddDimAccount(QStringLiteral("501"), QStringLiteral("项目支出"), {"1", "2"});
        // The first digit of a code is its group and the rest is what gets typed in the table:
        // 0101 in the column of group 1 means item 10101, and 02 in the column of group 2 means
        // item 202.
        for (const auto& [code, name] : QList<QPair<const char*, const char*>>{
                 {"101", "道路"}, {"10101", "东路"}, {"10102", "西路"}, {"102", "桥梁"}, {"201", "办公室"},
                 {"202", "工程科"}}) {
            AddItem(QString::fromUtf8(code), QString::fromUtf8(name));
        }
        Exec(QStringLiteral("INSERT INTO CerCls(CNO,NA) VALUES('1','记账')"));
        // The operator's rights are replaced as a whole, so a test does not depend on what the
        // base fixture granted. The rows must be in place before LoadRights reads them below.
        Exec(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const char* right : {"0101", "0114", "0116", "0117", "0118", "0121", "0122"}) {
            Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','%1')").arg(QString::fromLatin1(right)));
        }
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("员102"));
        env.LoadRights();
        env.Close();
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1100, 1300);
        voucher = CCkView::CreateTemplate(1, Config(), LedgerItems());
        // The module is set before the template is registered, and so before a document can be
        // opened from it.
        voucher->m_module = app.ledger;
        app.AddDocTemplate(voucher);
    }
    // Documents are closed and their windows really deleted while the database of the base fixture
    // still exists; the base TearDown comes last for that reason.
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        Flush();
        MultidimYear::TearDown();
    }
    static void Flush()
    {
        // processEvents does not carry out deferred deletions in Qt, so they are sent explicitly.
        // They go first, and the events they leave behind are handled by the next call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    CCkDoc* OpenNew()
    {
        // The second argument 0 asks for a blank voucher; OpenChosen passes 1 there and is
        // answered by the voucher list.
        auto* doc = static_cast<CCkDoc*>(voucher->OpenForm(voucher->m_forms.first(), 0, 1, 0));
        Flush();
        if (doc) {
            // The header is written straight into the edited record, so UpdateNotes has to follow
            // to bring the window in line with it. TT and CER together form the key used later: 03
            // and 1001 give 03_1001.
            doc->m_edited.T = QStringLiteral("20170315");
            doc->m_edited.TT = QStringLiteral("03");
            doc->m_edited.CER = QStringLiteral("1001");
            doc->UpdateNotes(1);
            Roomy(doc);
        }
        return doc;
    }
    // Room for the voucher's rows in the upper pane.
    void Roomy(CLxDoc* doc)
    {
        frame->show();
        if (auto* child = qobject_cast<CCkpzChild*>(Pane(doc)->GetParentFrame())) {
            child->showMaximized();
            // The sizes are set after maximizing, because the splitter shares out the height the
            // window has at that moment.
            child->Splitter()->setSizes({700, 400});
            Flush();
        }
    }
    CCkDoc* OpenStored(const QString& key)
    {
        // The key is TT, an underscore and CER, such as 03_1001. The result is null when nothing
        // opens, and callers that go on to use it must check.
        auto* doc = static_cast<CCkDoc*>(voucher->OpenFormWithArguments(voucher->m_forms.first(), {key}, 1));
        Flush();
        if (doc) {
            Roomy(doc);
        }
        return doc;
    }
    static CCkView* Pane(CLxDoc* doc)
    {
        // Looks for the view by its type, so the order of the document's views does not matter.
        // Null when the document has no such view, and most callers use the result unchecked.
        for (fw::View* v : doc->Views()) {
            if (auto* pane = qobject_cast<CCkView*>(v)) {
                return pane;
            }
        }
        return nullptr;
    }
    static CCkKjView* Table(CLxDoc* doc)
    {
        for (fw::View* v : doc->Views()) {
            if (auto* table = qobject_cast<CCkKjView*>(v)) {
                return table;
            }
        }
        return nullptr;
    }
    static void Key(QWidget* view, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        // Only the press is sent, synchronously and without a release. Flushing after each key
        // lets the work it queued finish before the next key arrives, as it would with a person
        // typing.
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(view, &press);
        Flush();
    }
    static void Type(QWidget* view, const QString& text)
    {
        // The key code is 0 and the character travels as the event's text. Nothing is cleared
        // first: the characters go in at the caret, so a filled cell has to be emptied before it
        // is typed anew.
        for (const QChar c : text) {
            Key(view, 0, Qt::NoModifier, QString(c));
        }
    }
    // Puts the caret of the voucher pane in a cell given by zero-based row and column id. Leaving
    // the previous cell makes its text take effect, so tests also call Go merely to finish what
    // they typed.
    static void Go(CLxzwpzView* view, int row, int columnId)
    {
        auto* doc = view->GetVoucherDocument();
        // Rows are added until the index exists: row 2 of a voucher with one row needs two more,
        // for a count of 3.
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        // The view keeps its own row count, which has to follow the document's before the caret
        // can be put in a row just added.
        view->nTextRows = doc->GetRowCount();
        view->SetCurrentCell(row, doc->FindShownColumn(columnId), 0, QStringLiteral("TEXT"));
        Flush();
    }
    // The table's cell typed over, the caret left on it.
    static void TypeInTable(CCkKjView* table, int row, int kind, const QString& text)
    {
        table->setFocus();
        table->SetCurrentCell(row, table->ColumnOfKind(kind), 0, QStringLiteral("TEXT"));
        Flush();
        // From the end of the cell twelve backspaces empty it. A cell holding more than twelve
        // characters would keep its beginning, and the new text would be appended to that.
        Key(table, Qt::Key_End);
        for (int n = 0; n < 12; ++n) {
            Key(table, Qt::Key_Backspace);
        }
        Type(table, text);
        // Leaving the cell commits it.
        const int away = kind == CCkKjView::kAmountKind ? 0 : table->ColumnOfKind(CCkKjView::kAmountKind);
        // The column moved to differs from the one typed in: an amount is left for column 0,
        // another kind for the amount column. Moving to the same cell would not count as leaving
        // it.
        table->SetCurrentCell(row, away, 0, QStringLiteral("TEXT"));
        Flush();
    }
    // The command chosen from the view's context menu.
    static void Choose(CThirdView* view, int command)
    {
        // The script has to exist before the menu opens, since it answers in the user's place.
        // Done then tells whether the menu was really asked for.
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(command);
        view->OnContextMenuPopup(view->mapToGlobal(QPoint(20, 20)));
        Flush();
        EXPECT_TRUE(ui.Done()) << command;
    }
    // A line of 501 on the debit side with its items and amounts typed in
    // the table under it.
    void EnterItemLine(CCkView* pane, int row, const QList<QStringList>& items)
    {
        // Each entry of items holds the item of group 1, the item of group 2 and the amount, all
        // as typed: 0101, 01 and 30 give a row of 10101 and 201 with 30.
        Go(pane, row, kSummary);
        Type(pane, QStringLiteral("付款"));
        Go(pane, row, kAccount);
        Type(pane, QStringLiteral("501"));
        // Standing in the debit cell gives the new line its direction, and only with a direction
        // does the table accept typing. Without this step the assertion on bEditable below fails.
        Go(pane, row, kDebit);
        CCkKjView* table = Table(pane->GetVoucherDocument());
        // A fatal assertion here leaves only this helper; the calling test continues, and its
        // later checks will then fail too.
        ASSERT_TRUE(table->bEditable);
        for (int k = 0; k < items.size(); ++k) {
            if (k > 0) {
                // The line starts with one row, so Ctrl+Enter is pressed only from the second item
                // row on.
                Key(table, Qt::Key_Return, Qt::ControlModifier);
            }
            TypeInTable(table, k, 0, items[k][0]);
            TypeInTable(table, k, 1, items[k][1]);
            TypeInTable(table, k, CCkKjView::kAmountKind, items[k][2]);
        }
        // The caret goes back to the debit cell of the same line, so the table still shows this
        // line's rows when the helper returns.
        pane->setFocus();
        Go(pane, row, kDebit);
    }
    // The entry of the main frame's menu bar that sends the command.
    QAction* MenuEntry(int command)
    {
        // The menus are searched level by level through a queue: a submenu is appended and looked
        // into later, and the first entry with the command is returned. Null when the menu bar has
        // no such entry, so callers assert on the result.
        QList<QMenu*> menus;
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->menu()) {
                menus << top->menu();
            }
        }
        while (!menus.isEmpty()) {
            for (QAction* entry : menus.takeFirst()->actions()) {
                if (entry->menu()) {
                    menus << entry->menu();
                } else if (fw::ActionCommand(entry) == command) {
                    return entry;
                }
            }
        }
        return nullptr;
    }
    // The right rule of the grid column dragged by dx pixels with the mouse.
    static void DragColumnRule(CLxFormView* view, int col, int dx)
    {
        const QString text = QStringLiteral("TEXT");
        // The right rule of a column is the left edge of the next one. Grid positions do not know
        // about scrolling, so the scroll offset is taken off to get a point in the widget; y lies
        // halfway down the first text row.
        const int x = view->GetColumnX(col + 1, false, text, 0) - view->GetScrollX();
        const int y = (view->GetRowY(0, nullptr, text) + view->GetRowY(1, nullptr, text)) / 2;
        // The buttons argument is the state after the event, as Qt reports it: the left button is
        // held during the press and the move and no longer on release.
        const auto send = [view](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        };
        send(QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(x + dx, y), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(x + dx, y), Qt::NoButton);
        Flush();
    }
    QList<int> StoredWidths(int flag, const QString& key)
    {
        // Ordered by NFIELD, so the index in the result is the column. The list is empty when no
        // widths are stored under the flag and key.
        QList<int> widths;
        for (const QString& w : Texts(QStringLiteral("Select CStr(NWIDTH) From FIELDWIDTH Where NFLAG=%1 And "
                                                     "Trim(SFIELDMODE)='%2' Order By NFIELD")
                                          .arg(flag)
                                          .arg(key))) {
            widths << w.toInt();
        }
        return widths;
    }
    // A stored voucher of the number: a 501 line with these item rows, the
    // cash line against it.
    void StoreVoucher(const QString& number, const QList<QStringList>& items, const QString& total)
    {
        CCkDoc* doc = OpenNew();
        ASSERT_TRUE(doc);
        // OpenNew has already set 1001; the wanted number replaces it and the header is refreshed
        // again.
        doc->m_edited.CER = number;
        doc->UpdateNotes(1);
        CCkView* pane = Pane(doc);
        EnterItemLine(pane, 0, items);
        Go(pane, 1, kSummary);
        Type(pane, QStringLiteral("付款"));
        Go(pane, 1, kAccount);
        Type(pane, QStringLiteral("101"));
        Go(pane, 1, kCredit);
        Type(pane, total);
        // Leaving the credit cell commits the total before the save. The total has to equal the
        // sum of the item amounts, as 30 and 12.5 against 42.5, for the two lines to balance.
        Go(pane, 1, kSummary);
        ASSERT_TRUE(doc->SaveData(0));
        // The window is closed so that the test reads the voucher back from the database and not
        // from this document.
        doc->OnCloseDocument();
        Flush();
    }
    // The vouchers of these keys, chosen in the voucher list.
    CCkDoc* OpenChosen(const QStringList& keys)
    {
        lxtest::UiScript ui;
        // The answers are scripted before OpenForm runs, because the list dialog is shown from
        // inside that call.
        ui.ExpectDialog(VoucherListDialog::IDD, [keys](QDialog& d) {
            auto& list = static_cast<VoucherListDialog&>(d);
            list.Combo(VoucherListDialog::IDC_MONTH)->setCurrentIndex(0);
            // The handler is called by hand after the index is set, so the list is refilled for
            // the chosen month before the keys are looked up in it.
            list.OnComboChosen(VoucherListDialog::IDC_MONTH);
            list.List()->SelectItemsByText(keys);
            list.OnOK();
        });
        auto* doc = static_cast<CCkDoc*>(voucher->OpenForm(voucher->m_forms.first(), 1, 1, 0));
        Flush();
        if (doc) {
            Roomy(doc);
        }
        return doc;
    }
    // The PDF of the voucher printed by the command (the item table, printed
    // after it, is the file's last job).
    QString PrintVoucher(CCkView* pane, int command, const QString& name)
    {
        const QString pdf = lxtest::MakeTempDir(QStringLiteral("ckoverlay")) + QLatin1Char('/') + name;
        // The host and the script take effect for as long as they live, so both must be made
        // before the command and stay until the events are flushed.
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript print;
        lxtest::ExpectPrintDialog(print, {});
        fw::ExecuteCommand(pane, command);
        Flush();
        // One request is for the voucher and one for its item table, so the helper suits only
        // vouchers whose table is printed.
        EXPECT_EQ(host.requests.size(), 2) << name.toStdString();
        return pdf;
    }
    QStringList StoredPm()
    {
        // One string per item row with account, first item, second item and signed amount. F is 1
        // for debit and -1 for credit, so a debit of 25 reads 501 10101 201 25 and a credit would
        // end in -25.
        return Texts(QStringLiteral("Select Rtrim(KNO)+' '+Rtrim(KNO0)+' '+Rtrim(KNO1)+' '+CStr(F*MY) From PM "
                                    "Order By RN"));
    }

    // Made anew by SetUp for each test and handed to the application together with the template;
    // TearDown closes the documents but deletes neither of the two itself.
    CLxMainFrm* frame = nullptr;
    CLxDocTemplate* voucher = nullptr;
};

TEST_F(VoucherWindow, TheWindowSplitsIntoTheVoucherAndItsTableAndF6SwitchesPanes)
{
    CCkDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    ASSERT_TRUE(pane && table);
    auto* child = qobject_cast<CCkpzChild*>(pane->GetParentFrame());
    ASSERT_TRUE(child && child->Splitter());
    EXPECT_EQ(child->Splitter()->orientation(), Qt::Vertical);
    EXPECT_EQ(child->Splitter()->widget(0), pane);
    EXPECT_EQ(child->Splitter()->widget(1), table);
    // An ordinary line: the table is the greeting pane, disabled.
    EXPECT_FALSE(table->isEnabled());
    // Both directions are taken here through the context menus of the panes. The child frame's
    // active view shows where the switch led.
    Choose(pane, CCkView::ID_SWITCH_PANE);
    EXPECT_EQ(child->GetActiveView(), table);
    Choose(table, CCkKjView::ID_SWITCH_PANE);
    EXPECT_EQ(child->GetActiveView(), pane);
}

TEST_F(VoucherWindow, AMultiDimensionalAccountStandsOnAtMostTwoLines)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    // The rule acts when the account cell is left, so each round types the account and then steps
    // to the summary.
    for (int row = 0; row < 3; ++row) {
        Go(pane, row, kAccount);
        Type(pane, QStringLiteral("501"));
        Go(pane, row, kSummary);
    }
    EXPECT_EQ(doc->RowCell(0, kAccount), QStringLiteral("501"));
    EXPECT_EQ(doc->RowCell(1, kAccount), QStringLiteral("501"));
    EXPECT_EQ(doc->RowCell(2, kAccount), QString()) << "a third line is emptied";
    // Pasting whole rows skips the test.
    pane->OnSelectAll();
    // The text is put in the cell and the change handler called directly, as no key is typed in a
    // paste. With the whole voucher selected, the same third line that was emptied above now keeps
    // its account.
    pane->SetCellText(2, doc->FindShownColumn(kAccount), QStringLiteral("TEXT"), QStringLiteral("501"));
    pane->OnCellChanged(QStringLiteral("501"), 2, doc->FindShownColumn(kAccount), QStringLiteral("TEXT"));
    EXPECT_EQ(doc->RowCell(2, kAccount), QStringLiteral("501"));
}

TEST_F(VoucherWindow, TheCreditCellOfALineWithoutDirectionMakesItsRowsCreditRows)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    // Typing the account and leaving for the summary gives no direction yet: the table is enabled
    // because the account has items, but it stays closed to typing until an amount cell is
    // entered.
    Go(pane, 0, kAccount);
    Type(pane, QStringLiteral("501"));
    Go(pane, 0, kSummary);
    EXPECT_EQ(doc->LineDirection(), 0);
    EXPECT_TRUE(table->isEnabled());
    EXPECT_FALSE(table->bEditable);
    Go(pane, 0, kCredit);
    EXPECT_EQ(doc->LineDirection(), -1);
    EXPECT_TRUE(table->bEditable);
    ASSERT_GE(doc->CountLineRows(), 1);
    // PmRows holds the item rows of the whole voucher; LineRowIndex turns the row number within
    // the current line into an index there. The two must not be mixed once a voucher has several
    // item lines.
    EXPECT_EQ(doc->PmRows()[doc->LineRowIndex(0)].F, -1);
}

TEST_F(VoucherWindow, TheTableMarksItemsAndPushesItsTotalToTheLine)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    EnterItemLine(pane, 0, {{"0101", "01", "30"}, {"0102", "02", "12.5"}});
    // 30 and 12.5 add up to 42.5, shown without a trailing zero. The total arrives in the line
    // without a key being typed in its debit cell.
    EXPECT_EQ(doc->RowCell(0, kDebit), QStringLiteral("42.5"));
    // Marks gives one character per item row of the voucher for the column kind asked for, 1 for a
    // known item and 0 for an unknown one; mid picks the character of a single row.
    EXPECT_EQ(doc->Marks(0).mid(doc->LineRowIndex(0), 1), QStringLiteral("1"));
    // A one-character item is marked unknown without a beep; an unknown
    // longer one beeps.
    BeepCounter counter;
    // A reference, so that each check below reads the count as it stands then.
    const int& beeps = counter.beeps;
    Go(pane, 0, kDebit);
    // Neither 9 nor 99 exists in group 2, which holds only 201 and 202. The two entries differ
    // just in length, and that decides about the beep.
    TypeInTable(table, 1, 1, QStringLiteral("9"));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(doc->Marks(1).mid(doc->LineRowIndex(1), 1), QStringLiteral("0"));
    TypeInTable(table, 1, 1, QStringLiteral("99"));
    EXPECT_EQ(beeps, 1);
    // The unknown item's row leaves the total.
    EXPECT_EQ(doc->RowCell(0, kDebit), QStringLiteral("30"));
    // An unknown item is also visible on screen: its cell is drawn in blue.
    EXPECT_EQ(table->GetAreaFont(table->ColumnOfKind(1), 1, QStringLiteral("TEXT")), RGB(0, 0, 255));
    // The summary column goes with its switch, and the table's shape with it.
    EXPECT_EQ(doc->AttachedFormNumber(), 17);
    Choose(table, CCkKjView::ID_SUMMARY_SWITCH);
    EXPECT_FALSE(doc->GetSwitch(CCkDoc::kSummarySwitch));
    EXPECT_EQ(doc->AttachedFormNumber(), 12);
    // Without the summary the items move one column to the left. Columns should therefore be
    // looked up by kind with ColumnOfKind and not by a fixed number.
    EXPECT_EQ(table->ColumnOfKind(0), 0);
    EXPECT_EQ(table->nColumns, 3);
    EXPECT_EQ(table->GetFormDefinition()->m_headerBlocks.value(2).sWords, QStringLiteral("金额"));
}

TEST_F(VoucherWindow, TheTablesColumnWidthsAreStoredWithThePageSetupAndTakenAtTheNextOpening)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    EnterItemLine(pane, 0, {{"0101", "01", "30"}});
    ASSERT_EQ(doc->AttachedFormNumber(), 17);
    // Widths in character units for the summary, the two items and the amount. They are the
    // defaults, which makes any later difference the result of the drag.
    ASSERT_EQ(table->arColumnWidth, (QList<int>{16, 26, 26, 10}));
    const QList<int> voucherWidths = pane->arColumnWidth;

    // The first item column made wider with the mouse, then 页面设置 from the menu.
    table->setFocus();
    // Column 1 is the first item column, as the summary stands in column 0. Three character units
    // to the right turn its 26 into 29.
    DragColumnRule(table, 1, 3 * table->GetCharUnit(false));
    const QList<int> dragged = table->arColumnWidth;
    ASSERT_EQ(dragged.value(1), 29);
    QAction* pageSetup = MenuEntry(fw::ID_FILE_PAGE_SETUP);
    ASSERT_TRUE(pageSetup);
    {
        lxtest::UiScript ui;
        // The dialog is confirmed without a change, so what gets stored are the widths the table
        // already has on screen.
        ui.ExpectDialog(IDD_FORM_PAGE_SETUP, [](QDialog& d) { static_cast<fw::Dialog&>(d).OnCommand(fw::IDOK); });
        pageSetup->trigger();
        Flush();
        EXPECT_TRUE(ui.Done());
    }
    // The widths are filed under the table's flag and the number of its attached form, 17 for the
    // columns with a summary. Another column set has another number and so its own widths.
    EXPECT_EQ(StoredWidths(table->nFlag, QStringLiteral("17")), dragged);
    EXPECT_EQ(table->arColumnWidth, dragged);
    EXPECT_EQ(table->printSettings.m_sFieldMode, QStringLiteral("17")) << "the table keeps its own key";
    EXPECT_EQ(table->printSettings.PageLeft, pane->printSettings.PageLeft) << "and takes the voucher's paper";
    // The command stores the voucher's own widths as well, under its own flag and key, and the
    // drag in the table has not touched them.
    EXPECT_EQ(StoredWidths(pane->nFlag, pane->printSettings.m_sFieldMode), voucherWidths);

    // Moving to another line and back keeps them; so does a new window.
    Go(pane, 1, kSummary);
    Go(pane, 0, kDebit);
    EXPECT_EQ(table->arColumnWidth, dragged);
    doc->OnCloseDocument();
    Flush();
    doc = OpenNew();
    pane = Pane(doc);
    table = Table(doc);
    // Checked before an item account is entered: even then the page settings must hold one width
    // for each column of the table.
    EXPECT_EQ(table->printSettings.m_fieldWidths.size(), table->nColumns);
    Go(pane, 0, kAccount);
    // Only with an item account does the table take the shape of form 17, and with it the widths
    // stored before the window was closed.
    Type(pane, QStringLiteral("501"));
    Go(pane, 0, kDebit);
    EXPECT_EQ(table->arColumnWidth, dragged);
    EXPECT_EQ(table->printSettings.m_fieldWidths, dragged) << "the page is printed with them";

    // Another set of columns keeps its defaults.
    Choose(table, CCkKjView::ID_SUMMARY_SWITCH);
    ASSERT_EQ(doc->AttachedFormNumber(), 12);
    // Form 12 has nothing stored under its key, so it shows the two items and the amount at 26, 26
    // and 10; the 29 dragged under form 17 does not carry over.
    EXPECT_EQ(table->arColumnWidth, (QList<int>{26, 26, 10}));
}

TEST_F(VoucherWindow, TheFootRowRulesTheCaptionAndAmountColumns)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    EnterItemLine(pane, 0, {{"0101", "01", "30"}});
    ASSERT_EQ(table->nColumns, 4);
    // A colour used for nothing else in the picture, so that rule pixels can be told from text.
    // RGB and qRgb order red and blue differently, but green is the middle byte in both, so the
    // two values agree once the alpha byte is masked off.
    constexpr QRgb kRule = qRgb(0, 200, 0);
    table->printSettings.FormLine = int(RGB(0, 200, 0));
    const QString foot = QStringLiteral("FORMFOOT");
    // Draws the table into an image and follows the left edge of the column through the foot row.
    // It is true only if each pixel tested has the rule's colour.
    const auto ruled = [&](int col) {
        QImage image(table->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        table->RenderScreen(&image);
        const int x = table->GetColumnX(col, false, QStringLiteral("TEXT"), 0) - table->GetScrollX();
        const int top = table->GetRowRuleY(0, nullptr, foot) - table->GetScrollRow();
        const int bottom = table->GetRowRuleY(1, nullptr, foot) - table->GetScrollRow();
        int rule = 0;
        // The ends are left out, where the horizontal rules cross. With top 100 and bottom 120 the
        // loop runs from 102 to 118, which is 17 pixels or bottom - top - 3; the extra test for
        // more than zero rejects a row too low to hold any.
        for (int y = top + 2; y < bottom - 1; ++y) {
            rule += (image.pixel(x, y) & 0xFFFFFF) == (kRule & 0xFFFFFF) ? 1 : 0;
        }
        return rule == bottom - top - 3 && rule > 0;
    };
    // Summary (the caption's column), two items, amount.
    EXPECT_TRUE(ruled(1)) << "right of the caption";
    EXPECT_FALSE(ruled(2)) << "between the items";
    EXPECT_TRUE(ruled(3)) << "left of the amount";
    // Without the summary the caption stands in the first item column.
    Choose(table, CCkKjView::ID_SUMMARY_SWITCH);
    ASSERT_EQ(table->nColumns, 3);
    // The switch has given the table another set of columns, so the rule colour is set again
    // before the next picture is taken.
    table->printSettings.FormLine = int(RGB(0, 200, 0));
    // The caption now shares its column with the first item, so the rule to its right is the one
    // between the items, which was missing in the foot row above.
    EXPECT_EQ(table->FootCaptionColumn(), 0);
    EXPECT_TRUE(ruled(1));
    EXPECT_TRUE(ruled(2));
}

TEST_F(VoucherWindow, OverlayPrintingPutsTheTablesValuesWhereTheFormHasThem)
{
    StoreVoucher(QStringLiteral("1001"), {{"0101", "01", "30"}, {"0102", "02", "12.5"}}, QStringLiteral("42.5"));
    CCkDoc* doc = OpenStored(QStringLiteral("03_1001"));
    ASSERT_TRUE(doc);
    CCkView* pane = Pane(doc);
    Go(pane, 0, kSummary);
    // The ordinary print is the measure for the overlay: the later checks compare text and
    // positions of the two files.
    const QString full = PrintVoucher(pane, fw::ID_FILE_PRINT, QStringLiteral("full.pdf"));
    QAction* overlayEntry = MenuEntry(ID_OVERLAY_PRINT);
    ASSERT_TRUE(overlayEntry);
    const QString overlay = lxtest::MakeTempDir(QStringLiteral("ckoverlay")) + QStringLiteral("/overlay.pdf");
    {
        // From the window's menu, as the user prints over the form.
        lxtest::PdfPrintHost host(overlay);
        lxtest::UiScript print;
        lxtest::ExpectPrintDialog(print, {});
        pane->setFocus();
        overlayEntry->trigger();
        Flush();
        EXPECT_EQ(host.requests.size(), 2);
    }
    // Overlay is a state of one print only; left on, it would strip the next ordinary print of its
    // headings and rules.
    EXPECT_EQ(Table(doc)->bOverlay, 0);

    // Each print is one document: the voucher's page, then its table's.
    constexpr int tablePage = 2;
    ASSERT_EQ(lxtest::PdfPageCount(full), 2);
    ASSERT_EQ(lxtest::PdfPageCount(overlay), 2);
    // White space is removed because text taken from a PDF may be broken up between characters,
    // which would defeat a plain search for a phrase.
    const QString fullText = lxtest::PdfText(full, tablePage).remove(QRegularExpression(QStringLiteral("\\s")));
    const QString overlayText = lxtest::PdfText(overlay, tablePage).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(fullText.contains(QStringLiteral("记账凭证附表"))) << fullText.toStdString();
    EXPECT_TRUE(fullText.contains(QStringLiteral("合计")));
    // Over a printed form: no title, headings or caption, the values and the total.
    EXPECT_FALSE(overlayText.contains(QStringLiteral("记账凭证附表"))) << overlayText.toStdString();
    EXPECT_FALSE(overlayText.contains(QStringLiteral("合计")));
    EXPECT_FALSE(overlayText.contains(QStringLiteral("金额")));
    for (const char* value : {"东路", "西路", "办公室", "工程科", "30.00", "12.50", "42.50"}) {
        EXPECT_TRUE(overlayText.contains(QString::fromUtf8(value))) << value;
    }
    // Each value stands where the full print has it.
    const auto where = [](const QString& pdf) {
        // Collects the upper left corner of each word on the table's page. A word may occur more
        // than once, so each text has a list of positions.
        QMap<QString, QList<QPointF>> at;
        for (const lxtest::PdfWord& w : lxtest::PdfWords(pdf)) {
            if (w.page == tablePage) {
                at[w.text] << QPointF(w.xMin, w.yMin);
            }
        }
        return at;
    };
    const auto fullAt = where(full);
    const auto overlayAt = where(overlay);
    for (const char* value : {"东路", "西路", "工程科", "30.00", "12.50", "42.50"}) {
        const QString word = QString::fromUtf8(value);
        // The counts must agree before the positions are compared in pairs; otherwise the loop
        // below would reach past the end of the shorter list.
        ASSERT_EQ(overlayAt.value(word).size(), fullAt.value(word).size()) << value;
        for (int i = 0; i < fullAt.value(word).size(); ++i) {
            // Positions are in points of 1/72 inch, so half a point allows for rounding and no
            // more.
            EXPECT_NEAR(overlayAt[word][i].x(), fullAt[word][i].x(), 0.5) << value;
            EXPECT_NEAR(overlayAt[word][i].y(), fullAt[word][i].y(), 0.5) << value;
        }
    }
    // No rules: right of the total the paper stays blank.
    constexpr int dpi = 144;
    for (const QString& pdf : {full, overlay}) {
        const QImage page = lxtest::PdfPageImage(pdf, tablePage, dpi);
        const QList<QPointF> total = where(pdf).value(QStringLiteral("42.50"));
        ASSERT_FALSE(total.isEmpty());
        int x = 0;
        for (const lxtest::PdfWord& w : lxtest::PdfWords(pdf)) {
            if (w.page == tablePage && w.text == u"42.50") {
                x = int(w.xMax * dpi / 72) + 1;
                const int y = int((w.yMin + w.yMax) / 2 * dpi / 72);
                // Walks right from the total at half its height until a dark pixel or the edge of
                // the page. In the full print it is stopped by a rule; over a form it has to reach
                // the edge.
                while (x < page.width() && qGray(page.pixel(x, y)) > 128) {
                    ++x;
                }
            }
        }
        // One comparison covers both files: the edge is reached exactly when the file is the
        // overlay.
        EXPECT_EQ(x >= page.width(), pdf == overlay) << pdf.toStdString();
    }
}

TEST_F(VoucherWindow, CtrlPageKeysInTheTableStepThroughTheChosenVouchers)
{
    // The two vouchers differ in their number of item rows, one against two, so the row count of
    // the table tells which of them it shows. 5 and 7 make the 12 of the second.
    StoreVoucher(QStringLiteral("1001"), {{"0101", "01", "30"}}, QStringLiteral("30"));
    StoreVoucher(QStringLiteral("1002"), {{"0102", "02", "5"}, {"02", "01", "7"}}, QStringLiteral("12"));
    CCkDoc* doc = OpenChosen({QStringLiteral("03_1001"), QStringLiteral("03_1002")});
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->m_edited.CER, QStringLiteral("1001"));
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    Go(pane, 0, kSummary);
    ASSERT_EQ(table->nTextRows, 1);
    // F6 to the table, then the keys pressed there.
    Key(pane, Qt::Key_F6);
    auto* child = qobject_cast<CCkpzChild*>(pane->GetParentFrame());
    ASSERT_EQ(child->GetActiveView(), table);
    // The key goes to the table, not to the voucher pane, and still has to change the voucher in
    // both.
    Key(table, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("1002"));
    EXPECT_EQ(table->nTextRows, 2) << "the table shows the new voucher's first line";
    EXPECT_EQ(doc->ItemNames(0).value(doc->LineRowIndex(0)), QStringLiteral("西路"));
    EXPECT_EQ(doc->ItemNames(0).value(doc->LineRowIndex(1)), QStringLiteral("桥梁"));
    // The caret must not keep a row number from the previous voucher, which may have had more rows
    // than the new one.
    EXPECT_EQ(table->Cursor().nCurRow(), 0);
    Key(table, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("1001"));
    EXPECT_EQ(table->nTextRows, 1);
    EXPECT_EQ(doc->ItemNames(0).value(doc->LineRowIndex(0)), QStringLiteral("东路"));
}

TEST_F(VoucherWindow, QuantityTimesPriceGivesTheAmount)
{
    // The definition of group 2 is saved before the document opens; the line of 501 then reports a
    // quantity flag of 1, and the table has columns for quantity and price.
    SaveDimGroupDefinition(&db, 2, 1, QStringLiteral("部门"));
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    Go(pane, 0, kAccount);
    Type(pane, QStringLiteral("501"));
    Go(pane, 0, kDebit);
    ASSERT_EQ(doc->QuantityFlag(), 1);
    TypeInTable(table, 0, 0, QStringLiteral("0101"));
    TypeInTable(table, 0, 1, QStringLiteral("01"));
    TypeInTable(table, 0, CCkKjView::kQuantityKind, QStringLiteral("3"));
    TypeInTable(table, 0, CCkKjView::kPriceKind, QStringLiteral("2.5"));
    // 3 times 2.5 gives 7.5, stored in the item row and passed on to the voucher line without the
    // amount being typed.
    EXPECT_DOUBLE_EQ(doc->PmRows()[doc->LineRowIndex(0)].MY, 7.5);
    EXPECT_EQ(doc->RowCell(0, kDebit), QStringLiteral("7.5"));
    // An amount over a zero quantity gives the price 0.
    TypeInTable(table, 0, CCkKjView::kQuantityKind, QStringLiteral("0"));
    TypeInTable(table, 0, CCkKjView::kAmountKind, QStringLiteral("9"));
    QString text, type;
    int width = 0, decimals = 0;
    // The price is read through the cell, as the user sees it, and compared as a number, so the
    // check does not depend on how a zero is written.
    ASSERT_TRUE(doc->GetAttachedCell(0, table->ColumnOfKind(CCkKjView::kPriceKind), QStringLiteral("TEXT"), text, type,
                                     width, decimals));
    EXPECT_EQ(TextToDouble(text), 0.0) << text.toStdString();
    EXPECT_EQ(doc->RowCell(0, kDebit), QStringLiteral("9"));
}

TEST_F(VoucherWindow, StoringTheVoucherAsATemplateKeepsItsItemRowsAsPaths)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    {
        // A voucher without a valid line cannot become a template: the command answers with a
        // message and the name dialog is never reached.
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(CLxzwpzView::ID_SAVE_AS_TEMPLATE);
        ui.ExpectMessage(QStringLiteral("无有效分录行！"), fw::IDOK);
        pane->OnContextMenuPopup(pane->mapToGlobal(QPoint(20, 20)));
        EXPECT_TRUE(ui.Done());
    }
    EnterItemLine(pane, 0, {{"0101", "01", "10"}, {"0102", "01", "20"}, {"02", "02", "30"}});
    Go(pane, 1, kSummary);
    Type(pane, QStringLiteral("付款"));
    Go(pane, 1, kAccount);
    Type(pane, QStringLiteral("101"));
    Go(pane, 1, kCredit);
    Type(pane, QStringLiteral("60"));
    // Leaves the credit cell so that its 60, the sum of 10, 20 and 30, is in the document before
    // the template is made.
    Go(pane, 1, kSummary);
    lxtest::UiScript ui;
    ui.ExpectPopupMenu(CLxzwpzView::ID_SAVE_AS_TEMPLATE);
    ui.ExpectDialog(TemplateDirEditDialog::IDD, [](QDialog& d) { static_cast<TemplateDirEditDialog&>(d).OnOK(); });
    pane->OnContextMenuPopup(pane->mapToGlobal(QPoint(20, 20)));
    EXPECT_TRUE(ui.Done());
    // Each item row becomes a template line of its own, so one voucher line with three rows gives
    // three, and the cash line is the fourth. The path holds the account and five item places
    // divided by backslashes, with unused places left empty. FML is empty because the amounts are
    // not kept.
    EXPECT_EQ(Texts(QStringLiteral("Select CStr(RN)+'|'+Trim(MRY)+'|'+Trim(KNO)+'|'+CStr(F)+'|'+Trim(FML) From AutCer "
                                   "Order By RN")),
              (QStringList{"1|付款|501\\10101\\201\\\\\\|1|", "2|付款|501\\10102\\201\\\\\\|1|",
                           "3|付款|501\\102\\202\\\\\\|1|", "4|付款|101|-1|"}));
}

TEST_F(VoucherWindow, ATemplateOverItemsFillsTheLinesAndTheirTables)
{
    TemplateDirRecord dir;
    dir.N = QStringLiteral("4");
    dir.NA = QStringLiteral("分摊");
    dir.bz = 3;
    ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(dir, &db));
    TemplateEntryRecord debit;
    debit.RN = QStringLiteral("1");
    debit.MRY = QStringLiteral("\"分摊\"");
    // The star stands for the rest of a code: 1010* takes in 10101 and 10102 but not 102. The one
    // template line therefore yields two item rows of 25 each, 50 in total, which the credit line
    // matches.
    debit.KNO = QStringLiteral("501\\1010*\\201");
    debit.F = 1;
    debit.FML = QStringLiteral("25");
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry(QStringLiteral("4"), debit, &db));
    // A copy of the debit line, so the summary is shared and only number, account, direction and
    // amount are replaced.
    TemplateEntryRecord credit = debit;
    credit.RN = QStringLiteral("2");
    credit.KNO = QStringLiteral("101");
    credit.F = -1;
    credit.FML = QStringLiteral("50");
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry(QStringLiteral("4"), credit, &db));

    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    Go(pane, 0, kSummary);
    lxtest::UiScript ui;
    ui.ExpectPopupMenu(ID_ENTRY_TEMPLATES);
    ui.ExpectDialog(EntryTemplateDialog::IDD, [](QDialog& d) {
        auto& picker = static_cast<EntryTemplateDialog&>(d);
        picker.DirList()->SelectKey(QStringLiteral("4"));
        fw::ExecuteCommand(picker.DirList(), ID_ITEM_OPEN);
    });
    ui.ExpectDialog(TemplateGenerateDialog::IDD, [](QDialog& d) {
        lxtest::Click(d, fw::IDOK);
        lxtest::Click(d, fw::IDOK);
    });
    pane->OnContextMenuPopup(pane->mapToGlobal(QPoint(20, 20)));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(doc->RowCell(0, kAccount), QStringLiteral("501"));
    // Two rows of 25 are gathered in a single voucher line; the credit line has no items and takes
    // its 50 directly.
    EXPECT_EQ(doc->RowCell(0, kDebit), QStringLiteral("50"));
    EXPECT_EQ(doc->RowCell(1, kCredit), QStringLiteral("50"));
    EXPECT_EQ(doc->m_edited.bz, QStringLiteral("3"));

    // The second row's first item picked anew from the item list.
    Go(pane, 0, kDebit);
    ASSERT_TRUE(table->bEditable);
    ASSERT_EQ(doc->CountLineRows(), 2);
    table->setFocus();
    // The caret decides what the picker does: the column gives the group to choose from, and the
    // row is the one that receives the item.
    table->SetCurrentCell(1, table->ColumnOfKind(0), 0, QStringLiteral("TEXT"));
    {
        lxtest::UiScript pick;
        pick.ExpectPopupMenu(ID_DIM_ITEMS);
        pick.ExpectDialog(DimItemListDialog::IDD, [](QDialog& d) {
            EXPECT_EQ(static_cast<DimItemListDialog&>(d).Group(), 1);
            lxtest::ChooseItem(d, QStringLiteral("02"));
        });
        table->OnContextMenuPopup(table->mapToGlobal(QPoint(20, 20)));
        Flush();
        EXPECT_TRUE(pick.Done());
    }
    // The item is stored with its group digit: 02 chosen in group 1 becomes 102. The name kept
    // beside it must change with the code.
    EXPECT_EQ(doc->PmRows()[doc->LineRowIndex(1)].KNO0, QStringLiteral("102"));
    EXPECT_EQ(doc->ItemNames(0).value(doc->LineRowIndex(1)), QStringLiteral("桥梁"));

    // Saved, reopened and printed with its table: rows, line and page agree.
    ASSERT_TRUE(doc->SaveData(0));
    // Only the second row has changed its item; both keep their 25, so the voucher line in P0
    // still adds up to 50.
    EXPECT_EQ(StoredPm(), (QStringList{"501 10101 201 25", "501 102 201 25"}));
    EXPECT_DOUBLE_EQ(Sum(QStringLiteral("Select Sum(MY) From P0 Where KNO='501' And CER='1001'")), 50);
    doc->OnCloseDocument();
    Flush();
    CCkDoc* again = OpenStored(QStringLiteral("03_1001"));
    ASSERT_TRUE(again);
    // Reopened from the database, the voucher must have its two item rows back before it is
    // printed.
    EXPECT_EQ(again->PmRows().size(), 2);
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("ckprint")) + QStringLiteral("/v.pdf");
    {
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript print;
        lxtest::ExpectPrintDialog(print, {});
        fw::ExecuteCommand(Pane(again), fw::ID_FILE_PRINT);
        Flush();
        // The voucher, then (without a dialog) the table of its item line,
        // one document of their pages.
        EXPECT_EQ(host.requests.size(), 2);
    }
    // Page 1 is the voucher and page 2 the item table. The title of the table must be on the
    // second page and missing on the first, which shows that the two are not mixed.
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 2);
    const QString voucherPage = lxtest::PdfText(pdf, 1).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(voucherPage.contains(QStringLiteral("第1001号"))) << voucherPage.toStdString();
    EXPECT_FALSE(voucherPage.contains(QStringLiteral("记账凭证附表")));
    const QString page = lxtest::PdfText(pdf, 2).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(page.contains(QStringLiteral("科目：项目支出"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("第1001号")));
    EXPECT_TRUE(page.contains(QStringLiteral("记账凭证附表"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("东路")));
    EXPECT_TRUE(page.contains(QStringLiteral("桥梁")));
    EXPECT_TRUE(page.contains(QStringLiteral("50.00"))) << "the page total";
}

TEST_F(VoucherWindow, WithThePrintSwitchOffNoTableIsPrinted)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    EnterItemLine(pane, 0, {{"0101", "01", "10"}});
    Go(pane, 1, kAccount);
    Type(pane, QStringLiteral("101"));
    Go(pane, 1, kCredit);
    Type(pane, QStringLiteral("10"));
    // Back to the item line, so that the table belongs to it and its context menu offers the
    // switch.
    Go(pane, 0, kSummary);
    Choose(Table(doc), CCkKjView::ID_PRINT_SWITCH);
    EXPECT_FALSE(doc->GetSwitch(CCkDoc::kPrintSwitch));
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("ckprint")) + QStringLiteral("/off.pdf");
    {
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript print;
        lxtest::ExpectPrintDialog(print, {});
        fw::ExecuteCommand(pane, fw::ID_FILE_PRINT);
        Flush();
        // A single request means the table was not even started; the search of the text afterwards
        // confirms that it was not put on the voucher's page.
        EXPECT_EQ(host.requests.size(), 1) << "the voucher alone";
    }
    EXPECT_FALSE(lxtest::PdfText(pdf, 1).contains(QStringLiteral("记账凭证附表")));
}

} // namespace

namespace {

TEST_F(VoucherWindow, TheTableOpensTheDetailLedgerOfTheRowsItems)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    EnterItemLine(pane, 0, {{"0102", "02", "10"}});
    table->SetCurrentCell(0, table->ColumnOfKind(CCkKjView::kAmountKind), 0, QStringLiteral("TEXT"));
    lxtest::UiScript ui;
    ui.ExpectPopupMenu(ID_OPEN_LEDGER);
    table->OnContextMenuPopup(table->mapToGlobal(QPoint(20, 20)));
    Flush();
    CCkBookDoc* ledger = nullptr;
    // The ledger opens from a template of its own, so the templates of the whole application are
    // searched and the first document of the ledger type is kept.
    for (fw::DocTemplate* t : app.DocTemplates()) {
        for (fw::Document* d : t->Documents()) {
            ledger = ledger ? ledger : dynamic_cast<CCkBookDoc*>(d);
        }
    }
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->m_accountCode, QStringLiteral("501"));
    // The ledger takes both items of the row with their group digits: 0102 and 02 as typed arrive
    // as 10102 and 202.
    EXPECT_EQ(ledger->CurrentItems().mid(0, 2), (QStringList{"10102", "202"}));
}

} // namespace

namespace {

TEST_F(VoucherWindow, ATableOfSeveralPagesCarriesThePageInTheNumber)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    PmRowArray rows;
    // Ninety rows are more than one page holds. They are handed to the document directly instead
    // of being typed, with the two items alternating.
    for (int i = 0; i < 90; ++i) {
        PmRow row;
        row.KNO = QStringLiteral("501");
        row.KNO0 = i % 2 ? QStringLiteral("10101") : QStringLiteral("10102");
        row.KNO1 = QStringLiteral("201");
        row.F = 1;
        row.MY = 1;
        rows << row;
    }
    // The rows are there before the voucher line is. They carry account 501 and direction 1, so
    // the line takes them over once it has that account and the caret stands in its debit cell.
    doc->ApplyPmRows(rows);
    Go(pane, 0, kAccount);
    Type(pane, QStringLiteral("501"));
    Go(pane, 0, kDebit);
    ASSERT_EQ(doc->CountLineRows(), 90);
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("ckpages")) + QStringLiteral("/t.pdf");
    {
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript print;
        lxtest::ExpectPrintDialog(print, {});
        fw::ExecuteCommand(pane, fw::ID_FILE_PRINT);
        Flush();
    }
    // The voucher's page, then the table's.
    const int pages = lxtest::PdfPageCount(pdf) - 1;
    // With a single page the number would be printed plain, without the page in brackets, so at
    // least two are needed for the check to mean anything.
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        // Page p of the table is page p + 1 of the file. With two table pages the numbers read
        // 1001(1/2) and 1001(2/2).
        const QString page = lxtest::PdfText(pdf, p + 1).remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_TRUE(page.contains(QStringLiteral("第1001(%1/%2)号").arg(p).arg(pages))) << page.toStdString();
    }
}

} // namespace

namespace {

// The unit's income account 4001, bound to the income role: its lines split
// over income items and units, and are credited.
class IncomeVoucherWindow : public VoucherWindow {
protected:
    void SetUp() override
    {
        // The base fixture opens the database and the window first; the account, role and items
        // are added to them before a document is opened.
        VoucherWindow::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF) VALUES('4001','事业收入',1,'0','0',-1)"));
        QList<KeySubjectRole> roles;
        KeySubjectRoleTable(roles, Config().Policies().roles, &db);
        // Taken from the list as a copy and then bound to 4001; only Save writes the binding to
        // the database.
        KeySubjectRole income = roles.value(0);
        income.m_role = 0;
        income.m_subject.Code() = QStringLiteral("4001");
        ASSERT_TRUE(income.Save(&db));
        // Three further groups by first digit: 0 for income items, 8 with a single department and
        // 9 for units. 01 typed in the unit column means 901.
        for (const auto& [code, name] : QList<QPair<const char*, const char*>>{
                 {"001", "服务收费"}, {"002", "培训收费"}, {"801", "财务科"}, {"901", "本级"}, {"902", "分院"}}) {
            AddItem(QString::fromUtf8(code), QString::fromUtf8(name));
        }
        // The level lengths are read again because codes have been added since the ledger was set
        // up.
        app.ledger->LoadLevelLengths(&db);
    }
    // Tab through the voucher row until the caret stands in the column.
    static void TabTo(CCkView* pane, int columnId)
    {
        // The number of tabs is limited so that a caret which never reaches the column fails the
        // assertion below instead of looping for ever.
        for (int n = 0; n < 12 && pane->ColumnIdAt(pane->Cursor().nCurCol()) != columnId; ++n) {
            Key(pane, Qt::Key_Tab);
        }
        ASSERT_EQ(pane->ColumnIdAt(pane->Cursor().nCurCol()), columnId);
    }
    // A cash line typed in the voucher pane: summary, account, debit.
    static void TypeCashLine(CCkView* pane, int row, const QString& amount)
    {
        Go(pane, row, kSummary);
        Type(pane, QStringLiteral("收费"));
        Key(pane, Qt::Key_Tab);
        Type(pane, QStringLiteral("101"));
        TabTo(pane, kDebit);
        Type(pane, amount);
        // The last Tab leaves the debit cell and so commits the amount.
        Key(pane, Qt::Key_Tab);
    }
    // Tab in the table until the caret stands in the column of the kind.
    static void TabToKind(CCkKjView* table, int kind)
    {
        for (int n = 0; n < 8 && table->KindOfColumn(table->Cursor().nCurCol()) != kind; ++n) {
            Key(table, Qt::Key_Tab);
        }
        ASSERT_EQ(table->KindOfColumn(table->Cursor().nCurCol()), kind);
    }
    // The income line: summary and account typed, the caret tabbed to the
    // credit cell, F6 into the table, each item row typed there (income
    // item, unit, amount; Tab between the cells, Ctrl+Enter for the next
    // row). The caret stays in the last amount typed.
    void TypeIncomeLine(CCkView* pane, int row, const QList<QStringList>& items)
    {
        Go(pane, row, kSummary);
        Type(pane, QStringLiteral("收费"));
        Key(pane, Qt::Key_Tab);
        Type(pane, QStringLiteral("4001"));
        // The caret arrives in the credit cell by Tab, as with a person typing; standing there
        // gives the line its credit direction and opens the table.
        TabTo(pane, kCredit);
        CCkKjView* table = Table(pane->GetVoucherDocument());
        Key(pane, Qt::Key_F6);
        ASSERT_EQ(qobject_cast<CCkpzChild*>(pane->GetParentFrame())->GetActiveView(), table);
        ASSERT_TRUE(table->bEditable);
        for (int k = 0; k < items.size(); ++k) {
            if (k > 0) {
                Key(table, Qt::Key_Return, Qt::ControlModifier);
                // Ctrl+Home and then k times Down lead to row k wherever Ctrl+Enter has left the
                // caret; for the third item row, k = 2, that is two steps down from the first.
                Key(table, Qt::Key_Home, Qt::ControlModifier);
                for (int down = 0; down < k; ++down) {
                    Key(table, Qt::Key_Down);
                }
            }
            ASSERT_EQ(table->Cursor().nCurRow(), k);
            // Only income item, unit and amount are typed. The department column is left alone,
            // since its group has just one item and the stored row shows that it is filled in as
            // 801.
            TabToKind(table, 0);
            Type(table, items[k][0]);
            TabToKind(table, 4);
            // An empty string types nothing, which is how a test leaves the unit out.
            Type(table, items[k][1]);
            TabToKind(table, CCkKjView::kAmountKind);
            Type(table, items[k][2]);
        }
    }
    // Ctrl+S refused with one message; its text.
    QString RefusedSave(QWidget* view)
    {
        lxtest::UiScript ui;
        // Any message text is accepted here and answered with OK; the caller judges the wording
        // from the text returned.
        ui.ExpectMessage(fw::IDOK);
        Key(view, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(ui.Done());
        return ui.Messages().join(QLatin1Char('\n'));
    }
    // Adds the row counts of the voucher directory, the lines and the item rows. Since none can be
    // negative, 0 means that a refused save has left nothing in any of the three.
    int Stored() { return Count(QStringLiteral("Select Count(*) From CerDir")) + Count(QStringLiteral("Select Count(*) From P0")) +
                          Count(QStringLiteral("Select Count(*) From PM")); }
};

TEST_F(IncomeVoucherWindow, TheItemRowsTypedInTheTableMakeTheIncomeLinesCreditAndCtrlSStoresThem)
{
    CCkDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    pane->setFocus();
    TypeCashLine(pane, 0, QStringLiteral("800"));
    TypeIncomeLine(pane, 1, {{"01", "01", "500"}, {"02", "02", "300"}});
    ASSERT_EQ(doc->LineDirection(), -1);
    // The line follows its rows as they are typed; the table has a row per item row.
    EXPECT_EQ(doc->RowCell(1, kCredit), QStringLiteral("800"));
    EXPECT_EQ(table->nTextRows, 2);
    EXPECT_EQ(doc->CountLineRows(), 2);

    // Ctrl+S with the caret still in the table's last amount.
    lxtest::UiScript ui;
    // The key is sent while the last amount is still being edited, without first leaving the cell,
    // so the save itself has to commit it. The script expects no message, and one that came up
    // would show in Messages.
    Key(table, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Texts(QStringLiteral("Select CStr(RN)+'|'+Trim(KNO)+'|'+CStr(F)+'|'+CStr(MY) From P0 Where CER='1001' "
                                   "Order By RN")),
              (QStringList{"1|101|1|800", "2|4001|-1|800"}));
    // 500 and 300 appear negative because F is -1 for these rows, while the credit line in P0
    // holds their sum 800 with the sign kept apart in F.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO)+' '+Rtrim(KNO0)+' '+Rtrim(KNO1)+' '+Rtrim(KNO4)+' '+CStr(F*MY) From PM "
                                   "Order By RN")),
              (QStringList{"4001 001 801 901 -500", "4001 002 801 902 -300"}));
}

TEST_F(IncomeVoucherWindow, TheItemTypedLastIsCommittedBySaveFromTheMenu)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    CCkKjView* table = Table(doc);
    pane->setFocus();
    TypeCashLine(pane, 0, QStringLiteral("500"));
    // The unit is passed empty, so the row has an item and an amount but is not yet complete.
    TypeIncomeLine(pane, 1, {{"01", "", "500"}});
    // No unit yet: the row is not accepted and the line waits for it.
    EXPECT_EQ(doc->RowCell(1, kCredit), QString());
    // Back to the unit (as a click puts the caret there) and typed; then at once 保存.
    table->SetCurrentCell(0, table->ColumnOfKind(4), 0, QStringLiteral("TEXT"));
    Flush();
    Type(table, QStringLiteral("01"));
    QAction* save = MenuEntry(fw::ID_FILE_SAVE);
    ASSERT_TRUE(save);
    lxtest::UiScript ui;
    // The caret is still in the unit cell when the menu command comes. Only if the save commits
    // that cell is the row accepted, its 500 passed to the line and the voucher balanced.
    save->trigger();
    Flush();
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Texts(QStringLiteral("Select Trim(KNO)+'|'+CStr(F)+'|'+CStr(MY) From P0 Where CER='1001' Order By RN")),
              (QStringList{"101|1|500", "4001|-1|500"}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where KNO='4001' And KNO4='901' And F=-1 And MY=500")), 1);
    // Both panes must count as unmodified afterwards, including the table, whose last cell was
    // committed during the save.
    EXPECT_EQ(pane->bModified, 0);
    EXPECT_EQ(table->bModified, 0);
}

TEST_F(IncomeVoucherWindow, AnIncomeLineWhoseRowsCannotBeKeptRefusesTheSaveAndNamesIt)
{
    // Each case balances the cash line by an income line whose item row the
    // save could not keep; the refusal names that line and nothing is stored.
    struct Case {
        const char* what;
        QStringList items;  // income item, unit, amount
        bool noDepartments;
    } const cases[] = {
        {"an unknown income item", {"09", "01", "500"}, false},
        {"no unit", {"01", "", "500"}, false},
        {"a department group without items", {"01", "01", "500"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.noDepartments) {
            // The deletion is not undone between rounds, which is why this case stands last: cases
            // after it would be refused for the missing department as well. It is done before the
            // document opens.
            Exec(QStringLiteral("Delete From PRG Where KNO='801'"));
        }
        CCkDoc* doc = OpenNew();
        ASSERT_TRUE(doc);
        CCkView* pane = Pane(doc);
        pane->setFocus();
        TypeCashLine(pane, 0, QStringLiteral("500"));
        TypeIncomeLine(pane, 1, {c.items});
        EXPECT_EQ(doc->RowCell(1, kCredit), QString()) << "the row is not accepted";
        const QString shown = RefusedSave(Table(doc));
        EXPECT_TRUE(shown.contains(QStringLiteral("第2行")) && shown.contains(QStringLiteral("4001")) &&
                    shown.contains(QStringLiteral("500.00")))
            << shown.toStdString();
        EXPECT_EQ(Stored(), 0);
        // The refused voucher is thrown away, so that the next case starts from a new document
        // with the same number.
        app.CloseAllDocuments(true);
        Flush();
    }
}

TEST_F(IncomeVoucherWindow, APlainLineWithOnlyAnAccountOrOnlyAnAmountRefusesTheSave)
{
    CCkDoc* doc = OpenNew();
    CCkView* pane = Pane(doc);
    pane->setFocus();
    TypeCashLine(pane, 0, QStringLiteral("500"));
    Go(pane, 1, kSummary);
    Type(pane, QStringLiteral("收费"));
    Key(pane, Qt::Key_Tab);
    Type(pane, QStringLiteral("101"));
    // Tab commits the account and no amount follows, which leaves a line with only an account.
    Key(pane, Qt::Key_Tab);
    QString shown = RefusedSave(pane);
    EXPECT_TRUE(shown.contains(QStringLiteral("第2行")) && shown.contains(QStringLiteral("101"))) << shown.toStdString();
    EXPECT_EQ(Stored(), 0);
    // An amount without an account is named as well.
    Go(pane, 1, kAccount);
    Key(pane, Qt::Key_End);
    // Four backspaces are enough for the three characters of 101.
    for (int n = 0; n < 4; ++n) {
        Key(pane, Qt::Key_Backspace);
    }
    TabTo(pane, kCredit);
    // The amount balances the cash line, so the refusal must come from the missing account and not
    // from a difference between the two sides.
    Type(pane, QStringLiteral("500"));
    Key(pane, Qt::Key_Tab);
    shown = RefusedSave(pane);
    EXPECT_TRUE(shown.contains(QStringLiteral("第2行"))) << shown.toStdString();
    EXPECT_EQ(Stored(), 0);
    // Completed, the voucher is stored.
    Go(pane, 1, kAccount);
    Type(pane, QStringLiteral("101"));
    Go(pane, 1, kSummary);
    lxtest::UiScript ui;
    Key(pane, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    // Both lines, the cash line and the completed second one, are stored only now; the two
    // refusals before left the same document usable.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), 2);
}

} // namespace

// The slip window opened from the treasury module: the list above the form,
// the month filter in the toolbar, typed codes that complete themselves,
// the assist command and the Enter key, names and marks as drawn, the
// clipboard, and the list's delete, review, overlay print and printing.
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Menu.h"
#include "platform/jet/JetConnection.h"
#include "resources/FormResource.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/treasury/SlipFormFixture.h"
#include "treasury/BankAccountList.h"
#include "treasury/BankAccountListDialog.h"
#include "treasury/CBkChildFrm.h"
#include "treasury/CBkListView.h"
#include "treasury/CBkView.h"
#include "treasury/PaymentSlipStore.h"
#include "ui/CLxListCtrl.h"
#include "ui/CPrintItem.h"
#include "vouchers/VoucherDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolBar>

namespace treasurytest {
namespace {

// Drives the slip window as a user would: the main frame is built, the module opens a form, and
// the tests act through the list, the toolbar combo, cells, keys, menus and print commands. Start
// opens the year file and the frame; OpenForm then fills doc, frm, list and view, which the
// helpers use. A choice in the list loads the slip into doc, and view shows and edits it. Prompts
// run inside the call that raises them, so a UiScript is filled before the action. Results are
// read from the document, the database and printed PDFs.
const QString k501 = QStringLiteral("501");
const QString k320101 = QStringLiteral("320101");

class SlipFormWindow : public SlipFormYear {
protected:
    void SetUp() override { Start(QStringLiteral("qkd")); }
    void Start(const QString& edition)
    {
        // Resources are registered before LoadFrame needs them, and the program path is moved into
        // a temporary folder before the settings database is opened, so the path in force by then
        // is the test's own.
        RegisterProgramResources();
        const QString bin = lxtest::MakeTempDir(QStringLiteral("slipwindow"));
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        OpenSlipYear(edition);
        // An ASSERT that fails inside OpenSlipYear only returns from that function, so Start has
        // to look for the failure itself before it builds a frame on a year that did not open.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1200, 800);
        // OpenSlipYear leaves the operator environment closed after it has loaded the rights, so
        // the file path and the year are set here before a form is opened.
        app.GetOperEnv().SetFilePath(path);
        app.GetOperEnv().SetYear(2017);
    }
    void TearDown() override
    {
        // The documents are closed and their deferred deletions run before the base fixture is
        // taken down, so no view outlives the year it shows. The program path is reset last; it is
        // set through a static function and would otherwise carry over into the next test.
        app.CloseAllDocuments(true);
        Flush();
        SlipYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    static void Flush()
    {
        // Outside a running event loop processEvents does not carry out deleteLater, so the
        // deferred deletions are sent explicitly before the other events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    CBkDoc* OpenForm(int form)
    {
        // The pointers are reached from the document: its view gives the child frame, and the
        // frame gives list and form. A null return means that one of them is missing, so tests
        // assert on the result before they touch the pointers.
        CLxDoc* opened = Module().OpenForm(CBkDoc::kTemplate, form, {});
        Flush();
        doc = qobject_cast<CBkDoc*>(opened);
        if (!doc) {
            return nullptr;
        }
        frm = qobject_cast<CBkChildFrm*>(doc->FindView(1)->GetParentFrame());
        list = frm ? frm->ListView() : nullptr;
        view = frm ? frm->FormView() : nullptr;
        return frm && list && view ? doc : nullptr;
    }
    QStringList Items() const
    {
        QStringList items;
        CLxListCtrl& ctrl = list->GetListCtrl();
        for (int i = 0; i < ctrl.GetItemCount(); ++i) {
            items << ctrl.GetItemText(i, 0);
        }
        return items;
    }
    // One click's worth of selection change.
    void Select(const QStringList& numbers)
    {
        CLxListCtrl& ctrl = list->GetListCtrl();
        QAbstractItemView* items = ctrl.CurrentView();
        QItemSelection chosen;
        for (int i = 0; i < ctrl.GetItemCount(); ++i) {
            if (numbers.contains(ctrl.GetItemText(i, 0))) {
                const QModelIndex at = items->model()->index(i, 0);
                chosen.select(at, at);
            }
        }
        // The whole set is applied in one call. Choosing items one by one would pass through
        // intermediate selections, and a change of selection can load a slip or ask to save.
        // Numbers that are not in the list are passed over, so unknown ones alone clear the
        // selection.
        items->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Flush();
    }
    void ListMenu(int command)
    {
        // The script must hold its answer before the menu opens, since the call returns only after
        // the menu is answered. Done then proves that the menu did appear. A command that raises
        // further prompts needs its own script in place of this helper.
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(command);
        list->GetListCtrl().OnContextMenu(list->mapToGlobal(QPoint(5, 5)));
        EXPECT_TRUE(ui.Done());
    }
    void StoreSlip(int kind, const QString& number, int lines = 1, const QString& unit = QStringLiteral("9101"))
    {
        // Lines alternate between the general and the fund group: even ones are 501 with 320101,
        // odd ones 502 with 420101, with amounts 10, 11, 12 and so on. Two lines thus give 10 and
        // 11, one of each group.
        QList<PaymentSlipRow> rows;
        for (int i = 0; i < lines; ++i) {
            rows << Line(kind, i % 2 ? QStringLiteral("502") : k501, i % 2 ? QStringLiteral("420101") : k320101, unit,
                         10 + i);
        }
        ASSERT_TRUE(InsertSlip(Header(kind, number), rows, QStringLiteral("102"), &db));
    }
    // The current cell becomes the field or cell given, then its text as typed.
    void TypeInto(int row, int col, const QString& area, const QString& text)
    {
        // The order matters: the cursor moves first, so that leaving the former cell is settled,
        // then the text goes into the document, and last comes OnCellChanged, which completes and
        // checks it.
        frm->SetActiveView(view);
        view->SetCurrentCell(row, col, 0, area);
        doc->SetCellText(row, col, area, text);
        view->OnCellChanged(text, row, col, area);
    }
    void TypeCell(int row, int kind, const QString& text)
    {
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        TypeInto(row, doc->FindShownColumn(kind), QStringLiteral("TEXT"), text);
    }
    void GoToField(const QString& name)
    {
        int row = 0;
        int cell = 0;
        int tail = 0;
        ASSERT_TRUE(doc->FindNote(name, row, cell, tail));
        frm->SetActiveView(view);
        view->SetCurrentCell(row, cell, 0, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
    }
    void TypeField(const QString& name, const QString& text)
    {
        int row = 0;
        int cell = 0;
        int tail = 0;
        ASSERT_TRUE(doc->FindNote(name, row, cell, tail));
        TypeInto(row, cell, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"), text);
    }
    QChar FieldMark(const QString& name)
    {
        int row = 0;
        int cell = 0;
        int tail = 0;
        doc->FindNote(name, row, cell, tail);
        // A row without marks gives an empty string, and a mark string too short for the cell
        // gives a null character, so neither is read past its end. The tests compare with 1 for a
        // doubtful entry and 0 for an accepted one.
        const QString marks = (tail ? doc->m_tailMarks : doc->m_headMarks).value(row);
        return cell < marks.size() ? marks[cell] : QChar();
    }
    void FormMenu(int command)
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(command);
        view->OnContextMenuPopup(view->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(ui.Done());
    }
    void Key(int key)
    {
        // Sent straight to the form view and handled before the call returns, so the test needs
        // neither keyboard focus nor a wait.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    }
    QString ScreenText()
    {
        // The size is fixed first so that the painted text does not depend on how the splitter
        // divided the window.
        view->resize(1400, 700);
        return lxtest::PaintedText([this](QPaintDevice* device) { view->RenderScreen(device); });
    }
    // With spaces and line ends gone, one search can span neighbouring cells, as in 甲单位基金事务, where
    // the unit and the subject stand in two columns.
    static QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

    // The fixture deletes none of these itself. Start sets frame; the other four are valid from
    // OpenForm until the documents are closed, so a test that closes them must call OpenForm
    // before using them again.
    CLxMainFrm* frame = nullptr;
    CBkDoc* doc = nullptr;
    CBkChildFrm* frm = nullptr;
    CBkListView* list = nullptr;
    CBkView* view = nullptr;
};

TEST_F(SlipFormWindow, TheListStandsAboveTheFormAndTheMonthComboAfterHelp)
{
    StoreSlip(0, QStringLiteral("00001"));
    ASSERT_TRUE(OpenForm(0));
    EXPECT_EQ(frm->Splitter()->orientation(), Qt::Vertical);
    EXPECT_EQ(frm->Splitter()->widget(0), list);
    EXPECT_EQ(frm->Splitter()->widget(1), view);
    EXPECT_EQ(list->GetListCtrl().GetViewType(), int(CLxListCtrl::ListStyle));
    QComboBox* combo = frm->MonthCombo();
    ASSERT_TRUE(combo);
    // One empty entry for no filter and twelve months, so the index equals the month number.
    ASSERT_EQ(combo->count(), 13);
    EXPECT_EQ(combo->itemText(0), QString());
    EXPECT_EQ(combo->itemText(1), QStringLiteral("01月"));
    EXPECT_EQ(combo->itemText(12), QStringLiteral("12月"));
    EXPECT_EQ(combo->width(), 60);
    // The last item, "新单", is chosen: a new slip starts on the payer field.
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("00001"), QStringLiteral("新单")}));
    EXPECT_FALSE(doc->IsExistingSlip());
    // The next number after the stored 00001, proposed without being stored.
    EXPECT_EQ(doc->header.DH, QStringLiteral("00002"));
    EXPECT_EQ(view->FieldName(view->Cursor().nCurRow(), view->Cursor().nCurCol(), view->Cursor().szCurArea()),
              QStringLiteral("付款"));

    // A bar without the context-help button gets no combo.
    QToolBar bare;
    // A bar whose only button is print has no place for the combo: nothing is returned and no
    // action is added.
    bare.addAction(fw::CommandAction(fw::ID_FILE_PRINT, QStringLiteral("打印"), &bare));
    EXPECT_EQ(CBkChildFrm::PlaceMonthCombo(&bare), nullptr);
    EXPECT_EQ(bare.actions().size(), 1);
}

TEST_F(SlipFormWindow, TheMonthFilterListsOneMonthAndIsKept)
{
    StoreSlip(0, QStringLiteral("00001"));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00002"), QStringLiteral("20170412")),
                           {Line(0, k501, k320101, QStringLiteral("9101"), 5)}, QStringLiteral("102"), &db));
    ASSERT_TRUE(OpenForm(0));
    frm->MonthCombo()->setCurrentIndex(3);
    // setCurrentIndex alone does not send activated, which Qt reserves for a choice by the user,
    // so the signal is raised by hand. Index 3 stands for March because index 0 is the empty
    // entry.
    Q_EMIT frm->MonthCombo()->activated(3);
    EXPECT_EQ(doc->monthFilter, QStringLiteral("03"));
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("00001"), QStringLiteral("新单")}));
    // The filter has to survive closing the form, and both the document and the combo must show it
    // when the form is opened anew.
    app.CloseAllDocuments(true);
    Flush();
    ASSERT_TRUE(OpenForm(0));
    EXPECT_EQ(doc->monthFilter, QStringLiteral("03"));
    EXPECT_EQ(frm->MonthCombo()->currentIndex(), 3);
}

TEST_F(SlipFormWindow, SelectingTwoSlipsEmptiesTheFormAndOneLoadsIt)
{
    StoreSlip(0, QStringLiteral("00001"), 2);
    StoreSlip(0, QStringLiteral("00002"), 3);
    ASSERT_TRUE(OpenForm(0));
    Select({QStringLiteral("00001"), QStringLiteral("00002")});
    // With two slips chosen no single one can be edited, so the form falls back to one blank line
    // and refuses input, even though neither slip is reviewed.
    EXPECT_EQ(doc->GetRowCount(), 1);
    EXPECT_TRUE(doc->IsRowEmpty(0));
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_FALSE(view->CanEditCell(0, 0, QStringLiteral("TEXT")));
    Select({QStringLiteral("00002")});
    EXPECT_EQ(doc->GetRowCount(), 3);
    EXPECT_EQ(doc->header.DH, QStringLiteral("00002"));
    EXPECT_TRUE(view->CanEditCell(0, 0, QStringLiteral("TEXT")));
}

// A slip chosen in the list is read as the file stands at that moment: names
// another program or this one changed since the last choice show, and the
// form holds nothing of the file between choices.
TEST_F(SlipFormWindow, EachSlipChosenShowsTheNamesTheFileHoldsThenAndHoldsNothingAfter)
{
    StoreSlip(0, QStringLiteral("00001"), 2);
    StoreSlip(0, QStringLiteral("00002"), 1);
    ASSERT_TRUE(OpenForm(0));
    const auto choose = [&](const QString& number) {
        Select({number});
        EXPECT_EQ(doc->header.DH, number);
        // Checked after each choice, because a read still held open would keep the file from other
        // programs; the rename through a second connection below depends on this.
        EXPECT_FALSE(db.Connection()->ReadsTogether()) << "the form kept the file locked after loading " << qPrintable(number);
    };
    choose(QStringLiteral("00001"));
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kBudgetName), QStringLiteral("人大事务"));
    EXPECT_EQ(doc->HiddenText(1, CBkDoc::kBudgetName), QStringLiteral("基金事务"));
    {
        // Another program renames a budget subject; it must get the file at once.
        CDaoDatabase other;
        // A second connection to the same file stands in for the other program. It goes out of
        // scope before the next choice, so the form reads a change that is already finished.
        ASSERT_TRUE(OpenDatabase(&other, path));
        other.Execute(QStringLiteral("Update PRG Set Na=? Where KNO=?"), dbFailOnError,
                      {QStringLiteral("人大常委会事务"), QStringLiteral("320101")});
    }
    choose(QStringLiteral("00002"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kBudgetName), QStringLiteral("人大常委会事务"));
    // This program renames an account between two choices.
    db.Execute(QStringLiteral("Update Subt Set NA=? Where KNO=?"), dbFailOnError,
               {QStringLiteral("一般支出"), QStringLiteral("502")});
    // Slip 00002 was shown in between, so this choice is a real change of selection and loads
    // 00001 again. Its second line has account 502, the one just renamed.
    choose(QStringLiteral("00001"));
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kBudgetName), QStringLiteral("人大常委会事务"));
    EXPECT_EQ(doc->HiddenText(1, CBkDoc::kAccountName), QStringLiteral("一般支出"));
}

TEST_F(SlipFormWindow, LeavingAnEditedSlipAsksToSaveAndCancelStays)
{
    StoreSlip(0, QStringLiteral("00001"), 2);
    ASSERT_TRUE(OpenForm(0));
    Select({QStringLiteral("00001")});
    TypeCell(0, CBkDoc::kAmount, QStringLiteral("99"));
    // The question hangs on this flag, which the test sets itself after the edit.
    view->bModified = 1;
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDCANCEL);
        Select({QStringLiteral("新单")});
    }
    // After Cancel both the document and the list selection must be back on 00001; otherwise the
    // list would point at the new slip while the form still holds the edited one.
    EXPECT_EQ(doc->header.DH, QStringLiteral("00001"));
    EXPECT_EQ(list->SelectedNumbers(), QStringList{QStringLiteral("00001")});
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDYES);
        ui.ExpectMessage(fw::IDYES);  // the quota of the qkd edition
        Select({QStringLiteral("新单")});
    }
    // Yes stores the edit before the change of slip goes on: the first line's 10 became 99, and
    // the form then holds the new slip.
    EXPECT_EQ(Stored().first(), QStringLiteral("00001|0|99.00"));
    EXPECT_FALSE(doc->IsExistingSlip());
}

TEST_F(SlipFormWindow, DeletingThreeSlipsKeepsTheReviewedOneSelected)
{
    for (const char* n : {"00001", "00002", "00003"}) {
        StoreSlip(0, QString::fromLatin1(n));
    }
    ASSERT_EQ(ReviewSlip(0, QStringLiteral("00002"), QStringLiteral("102"), &db), 1);
    ASSERT_TRUE(OpenForm(0));
    Select({QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")});
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(ID_ITEM_DELETE);
        // The reviewed slip is refused first, saying what to do; the
        // question counts the two that can go.
        ui.ExpectMessage(QStringLiteral("单据(00002)已经复核！\n\t若真的要删除，请先由复核员102取消复核。"), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("真的要删除这 2 张凭证吗？"), fw::IDYES);
        // The menu is opened here and not through ListMenu, because the two messages follow from
        // the same command and must be queued in the script that answers the menu.
        list->GetListCtrl().OnContextMenu(list->mapToGlobal(QPoint(5, 5)));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // Only the reviewed slip is left; it stays selected and is loaded, so list and form agree
    // after the deletion.
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("00002|0|10.00")}));
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("00002"), QStringLiteral("新单")}));
    EXPECT_EQ(list->SelectedNumbers(), QStringList{QStringLiteral("00002")});
    EXPECT_EQ(doc->header.DH, QStringLiteral("00002"));
}

TEST_F(SlipFormWindow, ImagesFollowVoucherReviewAndPrintMarks)
{
    StoreSlip(0, QStringLiteral("00001"));
    StoreSlip(0, QStringLiteral("00002"));
    SetSlipVoucher(0, QStringLiteral("00001"), QStringLiteral("03"), QStringLiteral("0007"), &db);
    // A slip of kind 8 with the same number, reviewed: it must not change the image of 00001 in
    // form 0.
    StoreSlip(8, QStringLiteral("00001"));
    ASSERT_EQ(ReviewSlip(8, QStringLiteral("00001"), QStringLiteral("102"), &db), 1);
    Exec(QStringLiteral("UPDATE YsMoney SET PR=1 WHERE Fs='0' AND DH='00002'"));
    ASSERT_TRUE(OpenForm(0));
    QList<int> ids;
    list->GetIconIds(ids);
    EXPECT_EQ(ids, (QList<int>{668, 701, 675, 676}));
    // The images in this form add up: 1 for a voucher, 2 for a print. 00001 has a voucher and
    // shows 1, 00002 has PR 1 and shows 2, the new entry shows 0. Printing 00001 as well makes it
    // 1 + 2 = 3 below.
    EXPECT_EQ(list->ItemImages(), (QList<int>{1, 2, 0}));
    // An overlay print adds the printed mark.
    Select({QStringLiteral("00001")});
    {
        lxtest::PdfPrintHost host(lxtest::MakeTempDir(QStringLiteral("slipoverlay")) + QStringLiteral("/o.pdf"));
        ListMenu(CBkListView::ID_OVERLAY_PRINT);
    }
    EXPECT_EQ(list->ItemImages(), (QList<int>{3, 2, 0}));
    EXPECT_EQ(list->SelectedNumbers(), QStringList{QStringLiteral("00001")});
    // The voucher field: the slip's month or another.
    FormNote note(0, 0, 82, 0, 0, QStringLiteral("会计凭证"), QStringLiteral("系统生成"));
    view->FillNoteText(note);
    EXPECT_EQ(note.sWords, QStringLiteral("会计凭证：0007"));
    // The slip's voucher was in the slip's own month 03, which shows the number alone. With month
    // 04 the month is put before it in brackets.
    doc->header.KTT = QStringLiteral("04");
    view->FillNoteText(note);
    EXPECT_EQ(note.sWords, QStringLiteral("会计凭证：(04)0007"));
}

TEST_F(SlipFormWindow, TheQuotaSlipListPrintsBothBankFormsFromItsMenu)
{
    StoreSlip(8, QStringLiteral("00001"));
    StoreSlip(8, QStringLiteral("00002"), 1, QStringLiteral("9102"));
    ASSERT_TRUE(OpenForm(8));
    Select({QStringLiteral("00001"), QStringLiteral("00002")});
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("quotaoverlay")) + QStringLiteral("/o.pdf");
    {
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript ui;
        // Form 8 has two overlay prints, so the item is chosen by its text. Both slips are
        // selected, and a PR of 1 is expected on both afterwards.
        ui.ExpectPopupMenu(QStringLiteral("套打单位开户行凭证"));
        list->GetListCtrl().OnContextMenu(list->mapToGlobal(QPoint(5, 5)));
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(DH)+':'+CStr(PR) From YsMoney Where Fs='8' Order By DH")),
              (QStringList{QStringLiteral("00001:1"), QStringLiteral("00002:1")}));
    EXPECT_TRUE(lxtest::PdfText(pdf).contains(QStringLiteral("10.00"))) << lxtest::PdfText(pdf).toStdString();
    EXPECT_EQ(list->ItemImages(), (QList<int>{2, 2, 0}));
    EXPECT_EQ(list->SelectedNumbers(), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
    // The paying bank's form of one slip counts that slip alone.
    Select({QStringLiteral("00002")});
    {
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("套打付款行凭证"));
        list->GetListCtrl().OnContextMenu(list->mapToGlobal(QPoint(5, 5)));
        EXPECT_TRUE(ui.Done());
    }
    // PR counts prints whichever of the two forms was used: 00002 goes from 1 to 2, while 00001,
    // not selected this time, stays at 1.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(DH)+':'+CStr(PR) From YsMoney Where Fs='8' Order By DH")),
              (QStringList{QStringLiteral("00001:1"), QStringLiteral("00002:2")}));
}

TEST_F(SlipFormWindow, ReviewFromTheListMakesTheSlipReadOnly)
{
    StoreSlip(0, QStringLiteral("00001"));
    ASSERT_TRUE(OpenForm(0));
    Select({QStringLiteral("00001")});
    EXPECT_FALSE(doc->IsReadOnly());
    ListMenu(CBkListView::ID_REVIEW);
    // The review writes the operator into OPNO1, and cancelling it empties the field again. The
    // slip stays selected, and the form has to take over the new state without another choice in
    // the list.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(OPNO1) From YsMoney")), QStringList{QStringLiteral("102")});
    EXPECT_EQ(list->SelectedNumbers(), QStringList{QStringLiteral("00001")});
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(doc->reviewerText, QStringLiteral("(102)×××"));
    ListMenu(CBkListView::ID_CANCEL_REVIEW);
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(OPNO1) From YsMoney")), QStringList{QString()});
    EXPECT_FALSE(doc->IsReadOnly());
}

// What is typed into a budget cell and what it must become: the text left in the cell, the full
// code kept hidden, the account filled in and the mark of the cell.
struct CodeCase {
    const char* typed;
    const char* cell;
    const char* full;
    const char* account;
    QChar mark;
};

TEST_F(SlipFormWindow, TypedBudgetSubjectsTakeTheirGroupAndFillTheAccount)
{
    ASSERT_TRUE(OpenForm(0));
    // 4-20101 names its group, giving 420101 and the fund account 502. Without a prefix group 3 is
    // taken: 20101 becomes 320101 with account 501. 201 becomes 3201, which has subjects below it,
    // and 329999 does not exist, so both are marked 1, yet the account is still filled from the
    // group.
    const CodeCase cases[] = {
        {"4-20101", "20101", "420101", "502", u'0'},
        {"20101", "20101", "320101", "501", u'0'},
        {"201", "201", "3201", "501", u'1'},
        {"29999", "29999", "329999", "501", u'1'},
    };
    int row = 0;
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeCell(row, CBkDoc::kBudgetSubject, QString::fromUtf8(c.typed));
        const int col = doc->FindShownColumn(CBkDoc::kBudgetSubject);
        EXPECT_EQ(doc->m_rows[row][col], QString::fromUtf8(c.cell));
        EXPECT_EQ(doc->HiddenText(row, CBkDoc::kBudgetCode), QString::fromUtf8(c.full));
        EXPECT_EQ(doc->CellOfKind(row, CBkDoc::kAccount), QString::fromUtf8(c.account));
        EXPECT_EQ(doc->HiddenText(row, CBkDoc::kAccountCode), QString::fromUtf8(c.account));
        EXPECT_EQ(doc->m_rowMarks[row][col], c.mark);
        ++row;
    }
    // An account of the fund role checks the subject again in group 4.
    TypeCell(1, CBkDoc::kAccount, QStringLiteral("502"));
    // The group digit follows the account: 320101 becomes 420101, which exists, so the mark stays
    // 0. In row 2 the marked 3201 likewise turns into 4201.
    EXPECT_EQ(doc->HiddenText(1, CBkDoc::kBudgetCode), QStringLiteral("420101"));
    EXPECT_EQ(doc->m_rowMarks[1][doc->FindShownColumn(CBkDoc::kBudgetSubject)], u'0');
    TypeCell(2, CBkDoc::kAccount, QStringLiteral("502"));
    EXPECT_EQ(doc->HiddenText(2, CBkDoc::kBudgetCode), QStringLiteral("4201"));
    // An account bound to no role is marked.
    TypeCell(3, CBkDoc::kAccount, QStringLiteral("999"));
    EXPECT_EQ(doc->m_rowMarks[3][doc->FindShownColumn(CBkDoc::kAccount)], u'1');
    EXPECT_EQ(doc->HiddenText(3, CBkDoc::kAccountName), QString());
    // A unit: its name, or a mark for a unit with units below it.
    TypeCell(0, CBkDoc::kUnit, QStringLiteral("101"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kUnitName), QStringLiteral("甲单位"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kUnitCode), QStringLiteral("101"));
    // Unit 1 stands for 91, with 9101 and 9102 below it, so it cannot carry a line.
    TypeCell(1, CBkDoc::kUnit, QStringLiteral("1"));
    EXPECT_EQ(doc->m_rowMarks[1][doc->FindShownColumn(CBkDoc::kUnit)], u'1');
}

TEST_F(SlipFormWindow, PayerFieldsBeepMarkAndOfferTheFiscalAccounts)
{
    ASSERT_TRUE(OpenForm(0));
    // 0009 is not in YsBank: the name stays empty and the field is marked, but the code is kept,
    // as the check after the picker shows.
    TypeField(QStringLiteral("付款"), QStringLiteral("0009"));
    EXPECT_EQ(doc->payerName, QString());
    EXPECT_EQ(FieldMark(QStringLiteral("付款")), u'1');
    // GetAreaFont takes the column before the row, the other way round from SetCurrentCell. Blue
    // is how a marked entry is drawn.
    EXPECT_EQ(view->GetAreaFont(view->Cursor().nCurCol(), view->Cursor().nCurRow(), QStringLiteral("HEAD")),
              RGB(0, 0, 255));
    // F2 opens the picker of fiscal accounts; a cancelled picker changes nothing.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(BankAccountListDialog::IDD, [](QDialog& d) {
            EXPECT_TRUE(dynamic_cast<BankAccountListDialog*>(&d));
            d.reject();
        });
        Key(Qt::Key_F2);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(doc->header.MNO0, QStringLiteral("0009"));
    TypeField(QStringLiteral("付款"), QStringLiteral("0001"));
    EXPECT_EQ(doc->payerName, QStringLiteral("财政"));
    EXPECT_EQ(FieldMark(QStringLiteral("付款")), u'0');
    // The slip number field pads what is typed.
    TypeField(QStringLiteral("凭证号"), QStringLiteral("7"));
    EXPECT_EQ(Note(*doc, QStringLiteral("凭证号")), QStringLiteral("00007"));
}

TEST_F(SlipFormWindow, AssistOnTheSlipNumberRefusesAWrongDate)
{
    ASSERT_TRUE(OpenForm(0));
    int row = 0;
    int cell = 0;
    int tail = 0;
    ASSERT_TRUE(doc->FindNote(QStringLiteral("制证月"), row, cell, tail));
    // Written straight into the header cells, past the checks that typing would run, so that the
    // wrong month is met by the number command itself.
    doc->m_headRows[row][cell] = QStringLiteral("13");
    GoToField(QStringLiteral("凭证号"));
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(ID_ACTIVATE_CELL);
        ui.ExpectMessage(QStringLiteral("月份超界\n无法产生凭证号！"), fw::IDOK);
        view->OnContextMenuPopup(view->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(ui.Done());
    }
    doc->m_headRows[row][cell] = QStringLiteral("03");
    // Stored after the form was opened, so 00005 can only come from a fresh look at the file when
    // F2 is pressed.
    StoreSlip(0, QStringLiteral("00004"));
    GoToField(QStringLiteral("凭证号"));
    Key(Qt::Key_F2);
    EXPECT_EQ(Note(*doc, QStringLiteral("凭证号")), QStringLiteral("00005"));
    EXPECT_EQ(view->bModified, 1);
}

TEST_F(SlipFormWindow, EnterOnAnEmptyAmountShowsTheLineQuotaAndWritesNothing)
{
    ASSERT_TRUE(OpenForm(0));
    TypeCell(0, CBkDoc::kUnit, QStringLiteral("101"));
    TypeCell(0, CBkDoc::kBudgetSubject, QStringLiteral("20101"));
    // The unit and the subject were typed first, and the subject filled in the account, so the
    // line has what its quota is looked up by. The amount cell is still empty, which is what makes
    // Enter show the quota here.
    view->SetCurrentCell(0, doc->FindShownColumn(CBkDoc::kAmount), 0, QStringLiteral("TEXT"));
    const int before = Count(QStringLiteral("Select Count(*) From YsMoney"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        Key(Qt::Key_Return);
        EXPECT_TRUE(ui.Done());
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("本单位本科目状况为"))) << ui.Messages()[0].toStdString();
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), before);
    // A filled amount moves on without a question.
    TypeCell(0, CBkDoc::kAmount, QStringLiteral("12"));
    view->SetCurrentCell(0, doc->FindShownColumn(CBkDoc::kAmount), 0, QStringLiteral("TEXT"));
    // With an amount of 12 in the cell the key is left to its usual move. A message raised here
    // would find no script to answer it.
    EXPECT_FALSE(view->OnEnterKey());
}

TEST_F(SlipFormWindow, CodesShowAsNamesAndCopiedSubjectsKeepTheirGroup)
{
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")),
                           {Line(0, QStringLiteral("502"), QStringLiteral("420101"), QStringLiteral("9101"), 5),
                            Line(0, QStringLiteral("502"), QStringLiteral("420101"), QStringLiteral("9101"), 6)},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(OpenForm(0));
    Select({QStringLiteral("00001")});
    QString screen = Squeezed(ScreenText());
    EXPECT_TRUE(screen.contains(QStringLiteral("甲单位基金事务"))) << screen.toStdString();
    // The payer and payee fields show the accounts' names; their edit boxes the codes.
    EXPECT_TRUE(screen.contains(QStringLiteral("付款：财政收款：甲基本户"))) << screen.toStdString();
    // The field itself keeps the code; only the drawing replaces it by the account's name.
    EXPECT_EQ(Note(*doc, QStringLiteral("付款")), QStringLiteral("0001"));
    EXPECT_FALSE(screen.contains(QStringLiteral("(20101)")));
    FormMenu(CBkView::ID_SHOW_CODE);
    EXPECT_EQ(doc->showCode, 1);
    screen = Squeezed(ScreenText());
    EXPECT_TRUE(screen.contains(QStringLiteral("(101)甲单位(20101)基金事务"))) << screen.toStdString();

    const int budget = doc->FindShownColumn(CBkDoc::kBudgetSubject);
    view->SetCurrentCell(0, budget, 0, QStringLiteral("TEXT"));
    // A selection inside one cell, from position 0 to 5, copies the shown text 20101 as it stands.
    // The selection over two cells further down puts the group before each code, because the shown
    // text alone does not tell 420101 from 320101.
    view->Cursor().SetAnchorPos(0);
    view->Cursor().SetCaret(5);
    ASSERT_TRUE(view->CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QStringLiteral("20101"));
    view->Cursor().SetAnchorCell(0, budget, QStringLiteral("TEXT"));
    view->Cursor().SetRow(1);
    view->Cursor().SetColumn(budget);
    ASSERT_TRUE(view->CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4-20101\n4-20101\n"));

    // Pasted into a new slip of form 18: the groups are kept.
    app.CloseAllDocuments(true);
    Flush();
    // The clipboard outlives the closed form. In the new grid a bare 20101 would be taken for
    // group 3, so the hidden 420101 at the end proves that the prefix was read.
    ASSERT_TRUE(OpenForm(18));
    const int col = doc->FindShownColumn(CBkDoc::kBudgetSubject);
    doc->AddBlankRow();
    // The blank row was added to the document directly, so the view has to be refreshed before a
    // cell of it is selected.
    view->RefreshFromDocument();
    frm->SetActiveView(view);
    view->SetCurrentCell(0, col, 0, QStringLiteral("TEXT"));
    view->Cursor().SetAnchorCell(0, col, view->Cursor().szAnchorArea());
    view->PasteFromClipboard();
    ASSERT_GE(doc->GetRowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(doc->m_rows[r][col], QStringLiteral("20101"));
        EXPECT_EQ(doc->HiddenText(r, CBkDoc::kBudgetCode), QStringLiteral("420101"));
    }
}

TEST_F(SlipFormWindow, CompactFormatFromTheContextMenu)
{
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")),
                           {Line(0, k501, k320101, QStringLiteral("9101"), 5), Line(0, k501, k320101, QStringLiteral("9101"), 6),
                            Line(0, k501, k320101, QStringLiteral("9101"), 7)},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(OpenForm(0));
    Select({QStringLiteral("00001")});
    FormMenu(CBkView::ID_COMPACT);
    EXPECT_EQ(doc->compactFormat, 1);
    // The three lines differ only in their amounts, so the account of the later ones is blanked.
    // The second use of the same command must bring 501 back.
    EXPECT_EQ(doc->CellOfKind(2, CBkDoc::kAccount), QString());
    EXPECT_TRUE(view->IsContextCommandChecked(CBkView::ID_COMPACT));
    FormMenu(CBkView::ID_COMPACT);
    EXPECT_EQ(doc->CellOfKind(2, CBkDoc::kAccount), k501);
}

TEST_F(SlipFormWindow, PrintedPagesCarryTheSlipNumberAndPage)
{
    ASSERT_TRUE(OpenForm(0));
    const QString folder = lxtest::MakeTempDir(QStringLiteral("slipprint"));
    for (int lines : {1, 120}) {
        SCOPED_TRACE(lines);
        // Both rounds use the same number, so the first round's slip is deleted before the second
        // is stored, and the list is loaded again because the table was changed behind its back.
        Exec(QStringLiteral("DELETE FROM YsMoney"));
        StoreSlip(0, QStringLiteral("00012"), lines);
        list->LoadItems();
        Select({QStringLiteral("00012")});
        ASSERT_EQ(doc->GetRowCount(), lines);
        const QString pdf = folder + QStringLiteral("/p%1.pdf").arg(lines);
        {
            lxtest::PdfPrintHost host(pdf);
            lxtest::UiScript ui;
            lxtest::ExpectPrintDialog(ui, {});
            fw::ExecuteCommand(list, fw::ID_FILE_PRINT);
        }
        const int pages = lxtest::PdfPageCount(pdf);
        // A single page shows the bare number, 第00012号; several pages show page and total with it,
        // as in 第00012(1/2)号.
        if (lines == 1) {
            ASSERT_EQ(pages, 1);
            EXPECT_TRUE(Squeezed(lxtest::PdfText(pdf, 1)).contains(QStringLiteral("第00012号")));
            continue;
        }
        ASSERT_GE(pages, 2);
        for (int p = 1; p <= pages; ++p) {
            const QString page = Squeezed(lxtest::PdfText(pdf, p));
            EXPECT_TRUE(page.contains(QStringLiteral("第00012(%1/%2)号").arg(p).arg(pages))) << page.toStdString();
            EXPECT_EQ(page.count(QStringLiteral("00012")), 1) << "the number field itself is not printed";
        }
    }
}

} // namespace
} // namespace treasurytest

namespace treasurytest {
namespace {

TEST_F(SlipFormWindow, TheNoticePrintsOneUnitAfterAnotherAfterOneDialog)
{
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")),
                           {Line(0, k501, k320101, QStringLiteral("9101"), 5), Line(0, k501, k320101, QStringLiteral("9102"), 6),
                            Line(0, k501, k320101, QStringLiteral("9201"), 7)},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(OpenForm(1));
    EXPECT_EQ(Items(), QStringList{QStringLiteral("00001")}) << "no new slip in the notice";
    Select({QStringLiteral("00001")});
    // The units of one slip, in the order they are stepped through. The document holds the lines
    // of one unit at a time, so after one step it shows only the line of 9102.
    ASSERT_EQ(doc->units, (QStringList{QStringLiteral("9101"), QStringLiteral("9102"), QStringLiteral("9201")}));
    fw::ExecuteCommand(view, ID_GO_FORWARD);
    ASSERT_EQ(doc->unitIndex, 1);
    EXPECT_EQ(doc->header.KNO4, QStringLiteral("9102"));
    EXPECT_EQ(doc->GetRowCount(), 1);
    EXPECT_EQ(doc->CellOfKind(0, CBkDoc::kAmount), QStringLiteral("6"));
    const QString folder = lxtest::MakeTempDir(QStringLiteral("notice"));
    {
        lxtest::PdfPrintHost host(folder + QStringLiteral("/n.pdf"));
        lxtest::UiScript ui;
        lxtest::ExpectPrintDialog(ui, {});
        fw::ExecuteCommand(list, fw::ID_FILE_PRINT);
        EXPECT_TRUE(ui.Done());
    }
    // One document, a unit's notice a page, from the unit shown on.
    ASSERT_EQ(lxtest::PdfPageCount(folder + QStringLiteral("/n.pdf")), 3);
    // Printing starts at the unit on screen and wraps round: 9102 with 6.00, 9201 with 7.00, then
    // 9101 with 5.00.
    const char* amounts[] = {"6.00", "7.00", "5.00"};
    for (int page = 1; page <= 3; ++page) {
        const QString printed = lxtest::PdfText(folder + QStringLiteral("/n.pdf"), page);
        EXPECT_TRUE(printed.contains(QString::fromLatin1(amounts[page - 1]))) << printed.toStdString();
    }
    EXPECT_EQ(doc->unitIndex, 1) << "the unit shown before is shown again";
    EXPECT_EQ(doc->header.KNO4, QStringLiteral("9102"));
    // Back to 0 after the run; the print that follows has to get its dialog again.
    EXPECT_EQ(view->bPrintDirect, 0);
    {
        // A cancelled dialog prints nothing and leaves the unit as it was.
        lxtest::PdfPrintHost host(folder + QStringLiteral("/c.pdf"));
        lxtest::UiScript ui;
        lxtest::PrintDialogAnswer cancel;
        cancel.ok = false;
        lxtest::ExpectPrintDialog(ui, cancel);
        fw::ExecuteCommand(list, fw::ID_FILE_PRINT);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(doc->unitIndex, 1);
    EXPECT_TRUE(doc->IsReadOnly());
}

TEST_F(SlipFormWindow, TheNoticeStepsUnitsFromTheListAndTheFormAlike)
{
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")),
                           {Line(0, k501, k320101, QStringLiteral("9101"), 5), Line(0, k501, k320101, QStringLiteral("9102"), 6)},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(OpenForm(1));
    Select({QStringLiteral("00001")});
    ASSERT_EQ(doc->units.size(), 2);
    // The list routes the unit steps to the form through the window.
    frm->SetActiveView(list);
    EXPECT_TRUE(fw::QueryCommand(list, ID_GO_FORWARD).enabled);
    fw::ExecuteCommand(list, ID_GO_FORWARD);
    EXPECT_EQ(doc->unitIndex, 1);
    EXPECT_EQ(doc->header.KNO4, QStringLiteral("9102"));
    EXPECT_EQ(doc->CellOfKind(0, CBkDoc::kAmount), QStringLiteral("6"));
    fw::ExecuteCommand(list, ID_GO_FORWARD);
    EXPECT_EQ(doc->unitIndex, 1) << "the last unit stays";
    // The form goes back the same way.
    frm->SetActiveView(view);
    // Run with the form active, so both routes must lead to the same unit index, header and grid.
    fw::ExecuteCommand(view, ID_GO_BACK);
    EXPECT_EQ(doc->unitIndex, 0);
    EXPECT_EQ(doc->header.KNO4, QStringLiteral("9101"));
    EXPECT_EQ(doc->CellOfKind(0, CBkDoc::kAmount), QStringLiteral("5"));
}

TEST_F(SlipFormWindow, DoubtfulEntriesBeepOnceEachAndShowBlue)
{
    ASSERT_TRUE(OpenForm(0));
    lxtest::UiScript ui;
    // The beeps of one entry: the caret is on the cell first, then the text
    // is typed.
    const auto beepsOf = [&](int row, int kind, const QString& text) {
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        const int col = doc->FindShownColumn(kind);
        frm->SetActiveView(view);
        view->SetCurrentCell(row, col, 0, QStringLiteral("TEXT"));
        // The transcript holds the records since ui was created, so a single entry is measured as
        // the difference between two counts. The first count is taken after the cursor moved,
        // which leaves out beeps from leaving the previous cell.
        const auto count = [&ui] {
            int beeps = 0;
            for (const fw::ScriptedResponder::Record& r : ui.Transcript()) {
                beeps += r.kind == fw::ScriptedResponder::Kind::Beep ? 1 : 0;
            }
            return beeps;
        };
        const int before = count();
        doc->SetCellText(row, col, u"TEXT", text);
        view->OnCellChanged(text, row, col, QStringLiteral("TEXT"));
        return count() - before;
    };
    const int budget = doc->FindShownColumn(CBkDoc::kBudgetSubject);
    EXPECT_EQ(beepsOf(0, CBkDoc::kBudgetSubject, QStringLiteral("201")), 1);
    EXPECT_EQ(view->GetAreaFont(budget, 0, QStringLiteral("TEXT")), RGB(0, 0, 255));
    EXPECT_EQ(beepsOf(0, CBkDoc::kBudgetSubject, QStringLiteral("20101")), 0);
    EXPECT_NE(view->GetAreaFont(budget, 0, QStringLiteral("TEXT")), RGB(0, 0, 255));
    // An account that moves the subject into a group without it: one beep.
    EXPECT_EQ(beepsOf(1, CBkDoc::kBudgetSubject, QStringLiteral("20102")), 0);
    // 20102 is fine in group 3 as 320102, but account 502 moves it to 420102, which the fixture
    // does not have. One beep is raised for the whole entry, and it is the subject's cell that
    // turns blue although the account was typed.
    EXPECT_EQ(beepsOf(1, CBkDoc::kAccount, QStringLiteral("502")), 1);
    EXPECT_EQ(view->GetAreaFont(budget, 1, QStringLiteral("TEXT")), RGB(0, 0, 255));
    EXPECT_EQ(beepsOf(2, CBkDoc::kAccount, QStringLiteral("999")), 1);
    EXPECT_EQ(beepsOf(2, CBkDoc::kUnit, QStringLiteral("999")), 1);
    EXPECT_EQ(beepsOf(2, CBkDoc::kUnit, QStringLiteral("101")), 0);
    EXPECT_EQ(beepsOf(0, CBkDoc::kAmount, QStringLiteral("12")), 0);
    EXPECT_TRUE(ui.Done());
}

class TreasurySlipWindow : public SlipFormWindow {
protected:
    void SetUp() override { Start(QStringLiteral("tvd")); }
};

TEST_F(TreasurySlipWindow, ALowerUnitsLineTakesTheAccountOfRoleTenWhenBound)
{
    ASSERT_TRUE(OpenForm(0));
    // The unit goes in before the subject: the account is filled when the subject is entered, and
    // the choice depends on the unit already in the line. Unit 201 is 9201, a lower unit.
    TypeCell(0, CBkDoc::kUnit, QStringLiteral("201"));
    TypeCell(0, CBkDoc::kBudgetSubject, QStringLiteral("20101"));
    EXPECT_EQ(doc->CellOfKind(0, CBkDoc::kAccount), k501) << "role 10 has no account: role 2's";
    // Bound while the form is open, so the next entry has to look the role up in its present
    // state.
    Role(10, QStringLiteral("203"));
    TypeCell(1, CBkDoc::kUnit, QStringLiteral("201"));
    TypeCell(1, CBkDoc::kBudgetSubject, QStringLiteral("20101"));
    EXPECT_EQ(doc->CellOfKind(1, CBkDoc::kAccount), QStringLiteral("203"));
    TypeCell(2, CBkDoc::kUnit, QStringLiteral("101"));
    TypeCell(2, CBkDoc::kBudgetSubject, QStringLiteral("20101"));
    EXPECT_EQ(doc->CellOfKind(2, CBkDoc::kAccount), k501) << "a unit under 1 keeps the expenditure role";
}

} // namespace
} // namespace treasurytest

namespace treasurytest {
namespace {

TEST_F(SlipFormWindow, AClerkEntersASlipOfMarchAndTheReviewerPrintsIt)
{
    // The fiscal account pays from the special-account deposit.
    Account(QStringLiteral("102"), QStringLiteral("财政专户存款"));
    // Links the fiscal account 0001 to account 102, which becomes the paying side of the voucher
    // at the end.
    Exec(QStringLiteral("UPDATE YsBank SET KKO='102' WHERE KNO='0001'"));
    StoreSlip(0, QStringLiteral("00001"));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00002"), QStringLiteral("20170412")),
                           {Line(0, k501, k320101, QStringLiteral("9101"), 5)}, QStringLiteral("102"), &db));
    ASSERT_TRUE(OpenForm(0));
    frm->MonthCombo()->setCurrentIndex(3);
    Q_EMIT frm->MonthCombo()->activated(3);
    Select({QStringLiteral("新单")});
    ASSERT_FALSE(doc->IsExistingSlip());
    // The filter hides 00002, the April slip, but numbering still counts it, so the new slip is
    // 00003.
    EXPECT_EQ(doc->header.DH, QStringLiteral("00003"));
    // The payer from the picker of fiscal accounts, the payee typed.
    GoToField(QStringLiteral("付款"));
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(BankAccountListDialog::IDD, [](QDialog& d) {
            auto& picker = dynamic_cast<BankAccountListDialog&>(d);
            // Of the three bank accounts in the fixture only 0001 is fiscal, so the payer picker
            // offers one item.
            ASSERT_EQ(picker.List()->GetItemCount(), 1);
            picker.List()->SetItemSelected(0, true);
            static_cast<fw::Dialog&>(d).OnOK();
        });
        Key(Qt::Key_F2);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Note(*doc, QStringLiteral("付款")), QStringLiteral("0001"));
    EXPECT_EQ(doc->payerName, QStringLiteral("财政"));
    TypeField(QStringLiteral("收款"), QStringLiteral("0002"));
    TypeField(QStringLiteral("制证月"), QStringLiteral("3"));
    TypeField(QStringLiteral("制证日"), QStringLiteral("15"));
    // Five lines: units and subjects typed, accounts filled from the roles.
    const char* subjects[] = {"20101", "4-20101", "20102", "4-20101", "20101"};
    // Even rows get unit 101 and general subjects, odd rows unit 102 and 4-20101 of the fund
    // group. With amounts of 10 to 50, account 501 receives 10 + 30 + 50 = 90 and 502 receives 20
    // + 40 = 60.
    for (int r = 0; r < 5; ++r) {
        TypeCell(r, CBkDoc::kSummary, QStringLiteral("经费%1").arg(r));
        TypeCell(r, CBkDoc::kUnit, r % 2 ? QStringLiteral("102") : QStringLiteral("101"));
        TypeCell(r, CBkDoc::kBudgetSubject, QString::fromUtf8(subjects[r]));
    }
    EXPECT_EQ(doc->CellOfKind(1, CBkDoc::kAccount), QStringLiteral("502"));
    EXPECT_EQ(doc->CellOfKind(2, CBkDoc::kAccount), k501);
    // The quota of the first line, from the context menu on its empty amount.
    view->SetCurrentCell(0, doc->FindShownColumn(CBkDoc::kAmount), 0, QStringLiteral("TEXT"));
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(ID_ACTIVATE_CELL);
        ui.ExpectMessage(fw::IDOK);
        view->OnContextMenuPopup(view->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(ui.Done());
    }
    for (int r = 0; r < 5; ++r) {
        TypeCell(r, CBkDoc::kAmount, QString::number(10 * (r + 1)));
    }
    view->bModified = 1;
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);  // the lines of role 2 are over the quota of the qkd edition
        ASSERT_TRUE(fw::ExecuteCommand(view, fw::ID_FILE_SAVE));
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Stored(QStringLiteral("DH='00003'")).size(), 5);
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO0)+'|'+Rtrim(KNO4)+'|'+Rtrim(KNO)+'|'+Rtrim(T)+'|'+Rtrim(TT) From YsMoney "
                                   "Where DH='00003' Order By RN")),
              (QStringList{QStringLiteral("320101|9101|501|20170315|03"), QStringLiteral("420101|9102|502|20170315|03"),
                           QStringLiteral("320102|9101|501|20170315|03"), QStringLiteral("420101|9102|502|20170315|03"),
                           QStringLiteral("320101|9101|501|20170315|03")}));
    // The list shows the March slips and a fresh new slip is ready.
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("00001"), QStringLiteral("00003"), QStringLiteral("新单")}));
    EXPECT_FALSE(doc->IsExistingSlip());
    EXPECT_EQ(doc->header.DH, QStringLiteral("00004"));
    EXPECT_EQ(doc->header.MNO0, QStringLiteral("0001")) << "the next slip keeps the accounts";

    // The reviewer reviews both March slips and prints them on the bank's form.
    Select({QStringLiteral("00001"), QStringLiteral("00003")});
    ListMenu(CBkListView::ID_REVIEW);
    // One line of 00001 and five of 00003, six in all; the April slip stays out.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where TT='03' And OPNO1='102'")), 6);
    EXPECT_EQ(list->SelectedNumbers(), (QStringList{QStringLiteral("00001"), QStringLiteral("00003")}));
    EXPECT_EQ(list->ItemImages(), (QList<int>{0, 0, 0})) << "form 0 marks vouchered slips, not reviewed ones";
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("slipscenario")) + QStringLiteral("/o.pdf");
    {
        lxtest::PdfPrintHost host(pdf);
        ListMenu(CBkListView::ID_OVERLAY_PRINT);
    }
    EXPECT_EQ(list->ItemImages(), (QList<int>{2, 2, 0}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where DH='00003' And PR=1")), 5);
    // The last slip printed stands on the bank's form where the layout puts it.
    CPrintItem number;
    ASSERT_EQ(number.LoadItem(9601, 1003, &db), 1);
    {
        const auto words = lxtest::PdfWords(pdf);
        const auto word = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "00003"; });
        ASSERT_NE(word, words.end()) << lxtest::PdfText(pdf).toStdString();
        // The layout gives positions in tenths of a millimetre from the printable area, so the
        // unprintable margin is added. The tolerance of 5 is half a millimetre.
        EXPECT_NEAR(lxtest::PointsToTenthMm(word->xMin), lxtest::PdfPrintHost(QString()).unprintable + number.x, 5);
        EXPECT_NEAR(lxtest::PointsToTenthMm(word->yMin), lxtest::PdfPrintHost(QString()).unprintable + number.y, 5);
    }

    // One voucher of both slips, dated 31 March, from the same menu.
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(CBkListView::ID_GENERATE_VOUCHERS);
        ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
            EXPECT_EQ(lxtest::Edit(d, VoucherDialog::IDC_MONTH)->text(), QStringLiteral("03"));
            lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("31"));
            lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("2"));
            lxtest::Click(d, fw::IDOK);
        });
        ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
        list->GetListCtrl().OnContextMenu(list->mapToGlobal(QPoint(5, 5)));
        EXPECT_TRUE(ui.Done());
    }
    // Both slips go into one voucher. 501 gets 90 from 00003 and 10 from 00001, together 100; 502
    // gets 60; the paying account 102 stands on the other side, -1, with the sum of 160. The count
    // of 3 further down shows that P0 holds one row for each of these accounts.
    EXPECT_EQ(Texts(QStringLiteral("Select RTrim(KNO)+'|'+CStr(F)+'|'+Format(Sum(MY),'0.00') From P0 Group By KNO,F Order By KNO")),
              (QStringList{QStringLiteral("102|-1|160.00"), QStringLiteral("501|1|100.00"), QStringLiteral("502|1|60.00")}));
    EXPECT_EQ(Texts(QStringLiteral("Select RTrim(KNO)+'|'+Format(Sum(MY),'0.00') From PM Group By KNO Order By KNO")),
              (QStringList{QStringLiteral("501|100.00"), QStringLiteral("502|60.00")}));
    EXPECT_EQ(Texts(QStringLiteral("Select Distinct Rtrim(DH)+':'+Rtrim(KTT) From YsMoney Where Cer<>'' Order By 1")),
              (QStringList{QStringLiteral("00001:03"), QStringLiteral("00003:03")}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where TT='03' And Cer=''")), 0);
    // The slips that got the voucher stay selected and carry its mark.
    EXPECT_EQ(list->SelectedNumbers(), (QStringList{QStringLiteral("00001"), QStringLiteral("00003")}));
    EXPECT_EQ(list->ItemImages(), (QList<int>{3, 3, 0}));
    // Making it again finds nothing usable and says so before the voucher's
    // date, number and attachments are asked; nothing more is stored.
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(CBkListView::ID_GENERATE_VOUCHERS);
        // The only prompt expected after the menu; a voucher dialog opening first would not match
        // the script.
        ui.ExpectMessage(QStringLiteral("无可生成记账凭证的拨款单！"), fw::IDOK);
        list->GetListCtrl().OnContextMenu(list->mapToGlobal(QPoint(5, 5)));
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), 3);
}

} // namespace
} // namespace treasurytest

namespace treasurytest {
namespace {

TEST_F(SlipFormWindow, PastedCodesAreCheckedAsTypedOnes)
{
    ASSERT_TRUE(OpenForm(0));
    const int col = doc->FindShownColumn(CBkDoc::kBudgetSubject);
    frm->SetActiveView(view);
    view->SetCurrentCell(0, col, 0, QStringLiteral("TEXT"));
    // The group prefix is part of the pasted text; it leaves the cell and goes into the hidden
    // code, as with typing.
    QApplication::clipboard()->setText(QStringLiteral("4-29999"));
    view->PasteFromClipboard();
    // Pasted into the cell as if typed: checked when the cell is left.
    view->SetCurrentCell(0, col + 1, 0, QStringLiteral("TEXT"));
    // 429999 does not exist, hence the mark, but the prefix 4 is enough to choose account 502.
    EXPECT_EQ(doc->m_rows[0][col], QStringLiteral("29999"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kBudgetCode), QStringLiteral("429999"));
    EXPECT_EQ(doc->m_rowMarks[0][col], u'1');
    EXPECT_EQ(view->GetAreaFont(col, 0, QStringLiteral("TEXT")), RGB(0, 0, 255));
    EXPECT_EQ(doc->CellOfKind(0, CBkDoc::kAccount), QStringLiteral("502")) << "the fund group's account";
}

} // namespace
} // namespace treasurytest

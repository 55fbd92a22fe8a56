// The appropriation slip window as clerks use it: the list of slips beside
// the card, reached through the module's form list, the list's context menu
// and the card's buttons. Slips are entered one after the other, printed on
// the bank's form, reviewed by a second operator, filtered and deleted.
#include "books/AmountLedger.h"
#include "core/NumberFormat.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/Controls.h"
#include "tests/common/FixedClock.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/fiscal/ItemPickerScript.h"
#include "tests/treasury/SlipYear.h"
#include "fiscal/DimItemListDialog.h"
#include "treasury/CYsBkChildFrm.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/CYsBkListView.h"
#include "treasury/CYsBkView.h"
#include "treasury/PaymentSlipStore.h"
#include "vouchers/VoucherDialog.h"
#include "vouchers/VoucherReview.h"
#include "ui/CLxListCtrl.h"
#include "ui/CPrintItem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <optional>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Prints into a PDF file but takes the default layout codes and names from the application rather
// than from the base class, so a slip printed by the window uses the layouts the program itself
// would offer. It keeps a reference to the application, which must outlive it; TearDown therefore
// resets the host before the base fixture goes down.
class WindowPrintHost : public lxtest::PdfPrintHost {
public:
    WindowPrintHost(const QString& file, CLxApp& app) : PdfPrintHost(file), m_app(app) {}
    void GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                              CDaoDatabase* db) override
    {
        m_app.GetDefaultParameters(flag, layoutCode, codes, names, db);
    }

private:
    CLxApp& m_app;
};

// Puts the real main frame on a year file with one payer, two payees and an operator 102 who holds
// the rights the tests need. The helpers drive the window through its controls and events, while
// results are read back from the database, the document and the list.
class SlipWindow : public SlipYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        const QString bin = lxtest::MakeTempDir(QStringLiteral("slipwindow"));
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        OpenWithTables(QStringLiteral("qkd"));
        // An ASSERT inside a helper returns from that helper alone, so SetUp has to look for the
        // failure itself before it goes on with a database that may not be open.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1400, 900);
        app.GetOperEnv().SetFilePath(path);
        app.GetOperEnv().SetYear(2017);
        Role(2, QStringLiteral("501"));
        Role(3, QStringLiteral("502"));
        Role(6, QStringLiteral("2011"));
        Account(QStringLiteral("102"), QStringLiteral("财政专户存款"));
        // The payee accounts decide the form of payment. Unit 9201 has account 0011 with Fs 1, a
        // 信汇 account, and unit 9202 has 0012 with Fs 0. Typing unit 201 or 202 on the card thus
        // picks one form or the other. Account 0001 is the payer and is tied to the deposit
        // account 102.
        ExecAll({"INSERT INTO YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0001','','财政','财政局','1111','工行','城东','20170101','','2','0','102')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0011','9201','信汇户','甲单位户','A1','农行','乙地','20170101','','0','1','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0012','9202','拨款户','乙单位户','B1','建行','丙地','20170101','','0','0','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('332001','教育支出','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','一科','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','甲单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9202','乙单位','','')",
                 "INSERT INTO PWR(OPNO,PWR) VALUES('102','0160')"});
        // The clerk enters, reviews and makes vouchers of slips.
        for (const char* right : {"16", "61", "62"}) {
            Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102',%1)")
                     .arg(SqlQuote(COperEnv::ModuleRightCode(1, QString::fromLatin1(right)))));
        }
        Indicator(QStringLiteral("332001"), QStringLiteral("9201"), 100000);
        Indicator(QStringLiteral("332001"), QStringLiteral("9202"), 100000);
        // The rights must be in PWR by now, because Login loads them once from the table; a right
        // inserted later has no effect until the next Login.
        Login(QStringLiteral("102"));
    }
    void TearDown() override
    {
        // The documents are closed and their windows deleted while the application and the
        // database still exist. After that the print host goes, and the base fixture comes last.
        app.CloseAllDocuments(true);
        Flush();
        host.reset();
        SlipYear::TearDown();
        // The program path is set through a static function and would otherwise carry this test's
        // temporary directory into the next one.
        fw::App::SetProgramPath(QString());
    }
    void Login(const QString& number)
    {
        COperEnv& env = app.GetOperEnv();
        // The environment opens the file to take up the operator and his rights, then closes its
        // own access again. From there on the application works on the fixture's db, the same
        // database the tests query.
        ASSERT_TRUE(env.Open(path, number, false, QStringLiteral("qkd")));
        env.SetOperator(number, QStringLiteral("员") + number);
        env.LoadRights();
        env.Close();
        app.SetYearDatabase(&db);
    }
    // Another operator with the form and the given rights of the module.
    void LoginAs(const QString& number, const QStringList& moduleRights)
    {
        // The rows go in before Login, which reads them. 0160 opens the form itself, so an empty
        // moduleRights gives an operator who can see the window but holds none of the module's
        // rights. A number that is already logged in with 0160 would get that row twice.
        Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES(%1,'0160')").arg(SqlQuote(number)));
        for (const QString& right : moduleRights) {
            Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES(%1,%2)")
                     .arg(SqlQuote(number), SqlQuote(COperEnv::ModuleRightCode(1, right))));
        }
        Login(number);
    }
    // Carries out pending deletions and then the remaining posted events. The deletions are asked
    // for by name because processEvents alone does not deliver DeferredDelete events when no event
    // loop is running, as is the case in a test.
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Opens the form by way of the module and takes the list and the card from the active child
    // frame. The pointers are valid until the documents are closed. A failed ASSERT here ends this
    // helper only, not the calling test.
    void OpenWindow()
    {
        doc = qobject_cast<CYsBkDoc*>(Module().OpenForm(CYsBkDoc::kTemplate, 0, {}));
        Flush();
        ASSERT_NE(doc, nullptr);
        auto* child = qobject_cast<CYsBkChildFrm*>(frame->MDIGetActive());
        ASSERT_NE(child, nullptr);
        list = child->ListView();
        card = child->CardView();
        ASSERT_TRUE(list && card);
    }
    // Builds the window anew, which the tests need after a change of operator. Pointers to
    // controls fetched before the call must not be used after it.
    void Reopen()
    {
        app.CloseAllDocuments(true);
        Flush();
        OpenWindow();
    }
    // The purpose is a word box: its text is its edit's.
    QLineEdit* Edit(int id)
    {
        return id == CYsBkFrmView::IDC_PURPOSE ? lxtest::Control<QComboBox>(*card, id)->lineEdit()
                                               : lxtest::Control<QLineEdit>(*card, id);
    }
    QComboBox* Combo(int id) { return lxtest::Control<QComboBox>(*card, id); }
    void Pick(int id, const QString& prefix)
    {
        // Chooses the first entry that starts with the prefix. Setting the index from code does
        // not emit activated, which Qt reserves for a choice by the user, so the signal is sent by
        // hand; without it the card would not learn of the choice. A prefix that matches nothing
        // gives index -1.
        QComboBox* c = Combo(id);
        c->setCurrentIndex(c->findText(prefix, Qt::MatchStartsWith));
        Q_EMIT c->activated(c->currentIndex());
    }
    // The entries a clerk types for a slip.
    void Type(const QString& amount, const QString& unit, const QString& purpose = QStringLiteral("办公经费"))
    {
        // The year is not typed, since the slip takes it from the open file. The slip's number is
        // left alone too, so a test that changes the number has to put it back itself.
        Edit(CYsBkFrmView::IDC_MONTH)->setText(QStringLiteral("03"));
        Edit(CYsBkFrmView::IDC_DAY)->setText(QStringLiteral("10"));
        Edit(CYsBkFrmView::IDC_AMOUNT)->setText(amount);
        Edit(CYsBkFrmView::IDC_PURPOSE)->setText(purpose);
        // Codes are typed without their leading digit: 32001 stands for 332001 in PRG, and a unit
        // typed as 202 becomes 9202 in the slip.
        Edit(CYsBkFrmView::IDC_BUDGET_CODE)->setText(QStringLiteral("32001"));
        Pick(CYsBkFrmView::IDC_ITEM, QStringLiteral("501"));
        Pick(CYsBkFrmView::IDC_DEPT, QStringLiteral("01"));
        Pick(CYsBkFrmView::IDC_PAYER, QStringLiteral("0001"));
        Edit(CYsBkFrmView::IDC_UNIT_CODE)->setText(unit);
    }
    // Saves with the card's button; print-on-save answered as given.
    void ClickSave(int printAnswer = 0)
    {
        // The questions come up during the click, so the answers are queued beforehand and in the
        // order they are asked: first the quota question, then the one about printing. With
        // printAnswer 0 no print question is expected, which fits a window whose print-on-save is
        // off.
        lxtest::UiScript ui;
        // The indicators are not quotas of the expenditure item: the clerk goes on.
        ui.ExpectMessage(fw::IDYES);
        if (printAnswer != 0) {
            ui.ExpectMessage(QStringLiteral("要套打银行凭证吗？"), printAnswer);
        }
        lxtest::Click(*card, CYsBkFrmView::IDC_SAVE);
    }
    QStringList Rows()
    {
        // Each row becomes its first four columns joined by bars: number, operator who entered it,
        // reviewer, and voucher as month_number. A finished slip reads 00001|102|101|01_0001, and
        // the row for a new slip reads 新单|||.
        QStringList rows;
        CLxListCtrl& l = list->GetListCtrl();
        for (int i = 0; i < l.GetItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) {
                cells << l.GetItemText(i, c);
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Looks a slip up by the text of the first column and gives -1 when it is not listed. Tests
    // use that -1 to show that a filter hides a slip.
    int RowOf(const QString& number)
    {
        CLxListCtrl& l = list->GetListCtrl();
        for (int i = 0; i < l.GetItemCount(); ++i) {
            if (l.GetItemText(i, 0) == number) {
                return i;
            }
        }
        return -1;
    }
    // A click on a row, or a ctrl-click adding it to the selection.
    void ClickRow(int row, bool add = false)
    {
        // The selection is changed through the view's selection model instead of by mouse events.
        // The view is asked for on each call rather than kept. Any question about unsaved edits is
        // raised before this returns, so a script with the answer must already be in place.
        QAbstractItemView* view = list->GetListCtrl().CurrentView();
        const QModelIndex index = view->model()->index(row, 0);
        view->selectionModel()->select(index, (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                                  QItemSelectionModel::Rows);
        Flush();
    }
    // A command of the list's context menu, chosen by its caption.
    void Choose(const QString& caption, lxtest::UiScript& ui)
    {
        // The expected choice is appended to the script before the menu opens. A command that goes
        // on to show dialogs needs its answers queued after the menu's, and this helper has
        // right-clicked by then; such tests queue everything themselves and call RightClickList.
        ui.ExpectPopupMenu(caption);
        RightClickList();
    }
    void RightClickList()
    {
        // An item view receives its mouse and context menu events on the viewport, so the event
        // goes there and not to the view itself.
        QWidget* target = list->GetListCtrl().CurrentView()->viewport();
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        Flush();
    }
    // The commands the list's context menu offers, with their enabled state.
    std::map<int, bool> MenuState()
    {
        // A script that notes the menu instead of choosing from it. Returning 0 means nothing was
        // picked, so no command runs and the window stays as it was. Entries with id 0 are left
        // out.
        struct Recorder : lxtest::UiScript {
            int TrackPopupMenu(const fw::PopupMenuRequest& request) override
            {
                for (const fw::PopupMenuItem& item : request.items) {
                    if (item.id != 0) {
                        state[item.id] = item.enabled;
                    }
                }
                return 0;
            }
            std::map<int, bool> state;
        } recorder;
        QWidget* target = list->GetListCtrl().CurrentView()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        return recorder.state;
    }
    // Every slip is entered on this day, in the file of 2017.
    lxtest::FixedClock clock{QDate(2018, 5, 20)};
    // Month and day come from the fixed clock and the year from the open file: on 2018-05-20,
    // working in the file of 2017, a new slip is dated 20170520.
    QString Today() { return QStringLiteral("20170520"); }

    CLxMainFrm* frame = nullptr;
    // The document, list and card belong to the open window. OpenWindow sets these pointers, and
    // they dangle once the documents are closed.
    CYsBkDoc* doc = nullptr;
    CYsBkListView* list = nullptr;
    CYsBkFrmView* card = nullptr;
    // Stays empty unless a test prints through the window. The test fills it with emplace, and
    // TearDown empties it.
    std::optional<WindowPrintHost> host;
};

// Follows a clerk through three saves with print-on-save switched on, answering no, yes and no to
// the print question, and then looks at the result as a different operator.
TEST_F(SlipWindow, SlipsEnteredOneAfterAnotherPrintOnSaveAndStayFinalForOthers)
{
    QString pdf = root + QStringLiteral("/slips.pdf");
    host.emplace(pdf, app);
    OpenWindow();
    EXPECT_THAT(Rows(), ElementsAre(QStringLiteral("新单|||")));
    EXPECT_EQ(doc->slip.DH, QStringLiteral("00001"));
    {
        lxtest::UiScript ui;
        // The command is a toggle: it starts at 0 and this first choice turns it to 1. From here
        // on each save asks whether to print, so ClickSave needs an answer.
        Choose(QStringLiteral("存盘时套打凭证"), ui);
    }
    ASSERT_EQ(doc->printOnSave, 1);

    Type(QStringLiteral("100"), QStringLiteral("202"));
    ClickSave(fw::IDNO);
    // The next slip: the same entries, the next number, today's date.
    EXPECT_EQ(doc->slip.DH, QStringLiteral("00002"));
    // The first slip was typed with the date 03-10. The next one falls back to the clock's day,
    // although amount, purpose and unit are carried over.
    EXPECT_EQ(doc->slip.T, Today());
    EXPECT_EQ(doc->slip.Mry, QStringLiteral("办公经费"));
    EXPECT_EQ(doc->slip.KNO4, QStringLiteral("9202"));
    EXPECT_DOUBLE_EQ(doc->slip.My, 100);
    EXPECT_EQ(Edit(CYsBkFrmView::IDC_NUMBER)->text(), QStringLiteral("00002"));
    // After the save the selection stands on the new-slip row again, which lets the clerk type the
    // next slip without touching the list.
    EXPECT_EQ(list->SelectedNumbers(), QStringList{CYsBkListView::NewSlipText()});

    // The second slip goes to the 信汇 payee and is printed on its form.
    Type(QStringLiteral("1234.5"), QStringLiteral("201"), QStringLiteral("设备款"));
    // The title changes before anything is saved: unit 201 leads to account 0011, whose Fs is 1.
    EXPECT_EQ(doc->GetCardTitle(0), QStringLiteral("信汇凭证"));
    ClickSave(fw::IDYES);
    // PR counts the printing. It goes to 1 for this slip because the print question was answered
    // with yes.
    EXPECT_EQ(Count(QStringLiteral("Select Max(PR) From YsMoney Where DH='00002'")), 1);
    CPrintItem number;
    // The layout item for the slip's number supplies the expected position, so the check follows
    // the layout in the database instead of fixed coordinates.
    ASSERT_EQ(number.LoadItem(9602, 1003, &db), 1);
    const auto words = lxtest::PdfWords(pdf);
    const auto word = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "00002"; });
    ASSERT_NE(word, words.end()) << lxtest::PdfText(pdf).toStdString();
    // PDF positions are in points and the layout is in tenths of a millimetre, measured inside the
    // margin the printer cannot reach. Both are brought to tenths of a millimetre from the paper's
    // edge; the tolerance of 5 is half a millimetre.
    EXPECT_NEAR(lxtest::PointsToTenthMm(word->xMin), host->unprintable + number.x, 5);
    EXPECT_NEAR(lxtest::PointsToTenthMm(word->yMin), host->unprintable + number.y, 5);

    Type(QStringLiteral("50"), QStringLiteral("202"));
    ClickSave(fw::IDNO);
    // The middle field stays 0 for the 信汇 slip as well, so the form of payment is checked
    // separately through Fs.
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("00001|0|100.00"), QStringLiteral("00002|0|1234.50"),
                                      QStringLiteral("00003|0|50.00")));
    EXPECT_EQ(Texts(QStringLiteral("Select CStr(Fs) From YsMoney Order By DH")),
              QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}));
    // The printed slip shows its icon; the list ends with the new row.
    EXPECT_EQ(Rows().size(), 4);

    // Another operator with the slip right: the clerk's slips are his to
    // read only, and nothing can be typed into them.
    LoginAs(QStringLiteral("103"), {QStringLiteral("61")});
    // The window has to be opened again so that it is built for operator 103.
    Reopen();
    ClickRow(RowOf(QStringLiteral("00002")));
    EXPECT_EQ(doc->slip.DH, QStringLiteral("00002"));
    // 103 holds the same module right 61 the clerk has, yet the slip was entered by 102. The right
    // to enter slips does not extend to changing someone else's.
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_FALSE(Edit(CYsBkFrmView::IDC_AMOUNT)->isEnabled());
    EXPECT_FALSE(lxtest::Control<QPushButton>(*card, CYsBkFrmView::IDC_SAVE)->isEnabled());
}

// A number, purpose or code typed longer than its column is taken as typed
// and refused by 确认 with the limit, the focus on it and nothing stored;
// with the slip's own entries it is stored.
TEST_F(SlipWindow, AnEntryTypedLongerThanItsColumnIsRefusedByTheSaveWithTheLimit)
{
    OpenWindow();
    // Each case goes just past one column's limit. The purpose has 20 characters and one more, 21
    // in all; at two bytes each that is 42 bytes against a limit of 40. The codes count digits: 6
    // against 5, 11 against 10 and 16 against 15.
    const struct {
        int field;
        QString typed;
        QString refusal;
    } cases[] = {
        {CYsBkFrmView::IDC_PURPOSE, QString(20, QChar(0x7528)) + QStringLiteral("途"),
         QStringLiteral("用途太长：最多40个字节（一个汉字占两个），现在有42个！")},
        {CYsBkFrmView::IDC_NUMBER, QStringLiteral("123456"), QStringLiteral("单号太长：最多5位数字，现在有6位！")},
        {CYsBkFrmView::IDC_BUDGET_CODE, QStringLiteral("32001000000"), QStringLiteral("预算科目太长：最多10位数字，现在有11位！")},
        {CYsBkFrmView::IDC_UNIT_CODE, QStringLiteral("2020000000000000"), QStringLiteral("受款单位太长：最多15位数字，现在有16位！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // Every pass starts from a complete, valid slip, so the one overlong field is the sole
        // reason for a refusal.
        Type(QStringLiteral("100"), QStringLiteral("202"));
        QLineEdit* field = Edit(c.field);
        uitest::TypeOver(field, c.typed);
        // The field must hold the whole text. If it cut the input at the column's width, the clerk
        // would save a shortened entry without noticing.
        EXPECT_EQ(field->text(), c.typed);
        lxtest::UiScript ui;
        // The refusal is the one message in the script. The length is checked before the quota
        // question that ClickSave would have to answer.
        ui.ExpectMessage(c.refusal, fw::IDOK);
        lxtest::Click(*card, CYsBkFrmView::IDC_SAVE);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(field->text(), c.typed);
        // The focus on the field, or on the word box that holds it.
        EXPECT_EQ(fw::ControlId(card->focusWidget()), c.field);
        EXPECT_TRUE(Stored().isEmpty());
        // The overlong text is removed with real key presses before the next case. Type fills the
        // purpose and the codes again but not the number, so 00001 is typed back here.
        field->selectAll();
        uitest::PressKey(field, Qt::Key_Delete);
        if (c.field == CYsBkFrmView::IDC_NUMBER) {
            uitest::Type(field, QStringLiteral("00001"));
        }
    }
    Type(QStringLiteral("100"), QStringLiteral("202"));
    // Twenty characters at two bytes each make exactly 40 bytes, the longest purpose that is still
    // accepted. It must come back from the database uncut.
    uitest::TypeOver(Edit(CYsBkFrmView::IDC_PURPOSE), QString(20, QChar(0x7528)));
    ClickSave();
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("00001|0|100.00")));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(Mry) From YsMoney")), QStringList{QString(20, QChar(0x7528))});
}

// A right-click in the middle of the card or of the list view must bring up the same menu as one
// on the rows.
TEST_F(SlipWindow, TheCardAndTheListViewShowTheListsMenu)
{
    OpenWindow();
    for (QWidget* target : {static_cast<QWidget*>(card), static_cast<QWidget*>(list)}) {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("存盘时套打凭证"));
        const QPoint at(target->width() / 2, target->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
    }
    // The toggle was chosen once from each place: 0 to 1 from the card, then 1 back to 0 from the
    // list view.
    EXPECT_EQ(doc->printOnSave, 0);
}

TEST_F(SlipWindow, EachMarkedLabelOfTheCardNamesItsControlAndShowsNoAmpersand)
{
    OpenWindow();
    // The frame is shown and its events are handled before the labels are examined.
    frame->show();
    Flush();
    // Alt and the letter reach the control the label stands before.
    const std::map<QString, int> named = {
        {QStringLiteral("&2.支出项目："), CYsBkFrmView::IDC_ITEM},
        {QStringLiteral("&3.业务部门："), CYsBkFrmView::IDC_DEPT},
        {QStringLiteral("&4.受款单位："), CYsBkFrmView::IDC_UNIT_CODE},
        {QStringLiteral("&5.支出类别："), CYsBkFrmView::IDC_CATEGORY_CODE},
        {QStringLiteral("&T.月    份："), CYsBkFrmView::IDC_MONTH_FILTER},
        {QStringLiteral("&D.单据类别："), CYsBkFrmView::IDC_KIND_FILTER},
        {QStringLiteral("&W.受款单位："), CYsBkFrmView::IDC_UNIT_FILTER},
    };
    std::map<QString, int> found;
    for (QLabel* label : card->findChildren<QLabel*>()) {
        // Labels without an ampersand have no shortcut and are passed over.
        if (!label->text().contains(QLatin1Char('&'))) {
            continue;
        }
        SCOPED_TRACE(label->text().toStdString());
        ASSERT_TRUE(named.count(label->text()));
        // Qt turns the ampersand of a label into an underlined shortcut only when the label has a
        // buddy; otherwise the character itself is drawn. The buddy is also the control that gets
        // the focus.
        ASSERT_NE(label->buddy(), nullptr);
        found[label->text()] = fw::ControlId(label->buddy());
    }
    // The loop catches a marked label that is not in the table. This comparison also catches one
    // that is missing from the card or names the wrong control.
    EXPECT_EQ(found, named);
}

// Prints a stored slip from the card and looks for its values in the PDF's text.
TEST_F(SlipWindow, APrintedCardCarriesTheSlipsValuesInItsCells)
{
    PaymentSlipRow line = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9202"), 70,
                               QStringLiteral("购书款"));
    // The accounts are given by code, and the printed names come from YsBank: 0012 prints as 乙单位户
    // and the payer 0001 as 财政局.
    line.MNO1 = QStringLiteral("0012");
    line.MNO0 = QStringLiteral("0001");
    line.KNO1 = QStringLiteral("801");
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001"), QStringLiteral("20170110")), {line},
                           QStringLiteral("102"), &db));
    OpenWindow();
    // A new window stands on the new slip, so the stored one is chosen first.
    ClickRow(0);
    const QString pdf = root + QStringLiteral("/card.pdf");
    {
        // The printer lives in this block alone, and the PDF is read after it is gone. The plain
        // PDF host is enough here, unlike the save test, which uses the fixture's own.
        lxtest::PdfPrintHost printer(pdf);
        lxtest::UiScript ui;
        lxtest::ExpectPrintDialog(ui, {});
        fw::ExecuteCommand(card, fw::ID_FILE_PRINT);
    }
    const QString text = lxtest::PdfText(pdf);
    // The budget subject is printed with its leading digit dropped and its name added, so 332001
    // becomes (32001)教育支出. The amount 70 gets the currency sign and two decimals.
    for (const char* value : {"购书款", "￥70.00", "财政局", "乙单位户", "00001", "(32001)教育支出"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value << "\n" << text.toStdString();
    }
    // The screen's card leaves those cells to the controls again.
    EXPECT_EQ(doc->m_layout.cells.size(), CYsBkDoc::kCellsA);
    EXPECT_TRUE(doc->m_layout.cells[5].sText.isEmpty());
}

TEST_F(SlipWindow, EnterMovesOnFromKnownCodesAndOpensThePickerOnUnknownOnes)
{
    OpenWindow();
    Type(QStringLiteral("10"), QStringLiteral("202"));
    // Sends Return straight to the control and gives the id of the control that has the card's
    // focus afterwards, or 0 if there is none. The focus is set first so that a move away from it
    // can be seen.
    const auto enter = [this](int id) {
        QWidget* control = lxtest::Control<QWidget>(*card, id);
        control->setFocus();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(control, &key);
        return card->focusWidget() ? fw::ControlId(card->focusWidget()) : 0;
    };
    EXPECT_EQ(enter(CYsBkFrmView::IDC_BUDGET_CODE), CYsBkFrmView::IDC_UNIT_CODE);
    EXPECT_EQ(enter(CYsBkFrmView::IDC_UNIT_CODE), CYsBkFrmView::IDC_PAYEE);
    EXPECT_EQ(enter(CYsBkFrmView::IDC_AMOUNT), CYsBkFrmView::IDC_PURPOSE);
    // An unknown code opens the picker; cancelled, it changes nothing.
    Edit(CYsBkFrmView::IDC_BUDGET_CODE)->setText(QStringLiteral("3299"));
    {
        lxtest::UiScript ui;
        // The handler cancels the picker at once. Its answer is queued before Return is pressed,
        // since the dialog runs inside that key event.
        ui.ExpectDialog(955, [](QDialog& d) { d.reject(); });
        enter(CYsBkFrmView::IDC_BUDGET_CODE);
    }
    EXPECT_EQ(Edit(CYsBkFrmView::IDC_BUDGET_CODE)->text(), QStringLiteral("3299"));
    // The slip follows the typed text even when the code is unknown: 3299 is held with its leading
    // 3 as 33299. The same holds below for unit 77, held as 977.
    EXPECT_EQ(doc->slip.KNO0, QStringLiteral("33299"));
    Edit(CYsBkFrmView::IDC_UNIT_CODE)->setText(QStringLiteral("77"));
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(955, [](QDialog& d) { d.reject(); });
        enter(CYsBkFrmView::IDC_UNIT_CODE);
    }
    EXPECT_EQ(doc->slip.KNO4, QStringLiteral("977"));
    // PRG has no 977, so there is no name to show.
    EXPECT_TRUE(Edit(CYsBkFrmView::IDC_UNIT_NAME)->text().isEmpty());
}

using lxtest::ChooseItem;

// Two slips that differ only in their unit show what the unit filter does; afterwards the same
// kind of picker fills in the payee unit of a new slip.
TEST_F(SlipWindow, ThePickersTakeTheChosenCodeAndTheUnitFilterNarrowsTheList)
{
    PaymentSlipRow line = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9201"), 70);
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001"), QStringLiteral("20170110")), {line},
                           QStringLiteral("102"), &db));
    // The same line is used again with another unit, which leaves the unit as the only difference
    // between the two slips apart from the number.
    line.KNO4 = QStringLiteral("9202");
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00002"), QStringLiteral("20170110")), {line},
                           QStringLiteral("102"), &db));
    OpenWindow();
    ASSERT_EQ(RowOf(QStringLiteral("00002")), 1);
    // The unit filter from its picker lists that unit's slips alone.
    {
        lxtest::UiScript ui;
        // The picker works with the code as the clerk sees it, 202, and the filter keeps it in
        // that form, while the slips store 9202.
        ui.ExpectDialog(DimItemListDialog::IDD, [](QDialog& d) { ChooseItem(d, QStringLiteral("202")); });
        lxtest::Click(*card, CYsBkFrmView::IDC_PICK_UNIT_FILTER);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(doc->unitFilter, QStringLiteral("202"));
    EXPECT_EQ(Edit(CYsBkFrmView::IDC_UNIT_FILTER)->text(), QStringLiteral("202"));
    // Slip 00001 belongs to unit 9201 and drops out of the list, while 00002 stays.
    EXPECT_EQ(RowOf(QStringLiteral("00001")), -1);
    EXPECT_NE(RowOf(QStringLiteral("00002")), -1);
    // A cancelled picker keeps the filter; clearing it lists every unit.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(DimItemListDialog::IDD, [](QDialog& d) { d.reject(); });
        lxtest::Click(*card, CYsBkFrmView::IDC_PICK_UNIT_FILTER);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(doc->unitFilter, QStringLiteral("202"));
    lxtest::Click(*card, CYsBkFrmView::IDC_CLEAR_UNIT_FILTER);
    EXPECT_TRUE(doc->unitFilter.isEmpty());
    EXPECT_NE(RowOf(QStringLiteral("00001")), -1);

    // On the new slip, the payee unit from its picker.
    ClickRow(RowOf(CYsBkListView::NewSlipText()));
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(DimItemListDialog::IDD, [](QDialog& d) { ChooseItem(d, QStringLiteral("201")); });
        // The choice fills three places at once: the code as typed, 201, the unit's name from PRG,
        // and the slip's full code 9201.
        lxtest::Click(*card, CYsBkFrmView::IDC_PICK_UNIT);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Edit(CYsBkFrmView::IDC_UNIT_CODE)->text(), QStringLiteral("201"));
    EXPECT_EQ(Edit(CYsBkFrmView::IDC_UNIT_NAME)->text(), QStringLiteral("甲单位"));
    EXPECT_EQ(doc->slip.KNO4, QStringLiteral("9201"));
}

TEST_F(SlipWindow, WithoutTheSlipRightThereIsNoNewRowAndTheLastSlipIsShownReadOnly)
{
    // The expenditure account is kept by budget subject, department and unit;
    // the deposit account has no sub-accounts.
    Exec(QStringLiteral("UPDATE Subt SET K0='3',K1='8' WHERE KNO='501'"));
    Exec(QStringLiteral("UPDATE Subt SET OP='0',K4='' WHERE KNO='102'"));
    PaymentSlipRow line = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9202"), 70);
    line.MNO1 = QStringLiteral("0012");
    // The department is given because the expenditure account has just been set up to be kept by
    // it.
    line.KNO1 = QStringLiteral("801");
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001"), QStringLiteral("20170110")), {line},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00002"), QStringLiteral("20170111")), {line},
                           QStringLiteral("102"), &db));
    // With no module rights 104 can still open the form, which shows that the missing row comes
    // from the right and not from a refused window.
    LoginAs(QStringLiteral("104"), {});
    OpenWindow();
    EXPECT_THAT(Rows(), ElementsAre(QStringLiteral("00001|102||"), QStringLiteral("00002|102||")));
    // Without the row for a new slip the window opens on the last stored one, 00002, instead.
    EXPECT_EQ(list->SelectedNumbers(), QStringList{QStringLiteral("00002")});
    EXPECT_EQ(doc->slip.DH, QStringLiteral("00002"));
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_FALSE(Edit(CYsBkFrmView::IDC_PURPOSE)->isEnabled());
}

// Checks both guards around unsaved edits: the list's commands are switched off, and choosing
// another row asks first.
TEST_F(SlipWindow, UnsavedEditsDisableTheListCommandsAndAskBeforeAnotherRowIsShown)
{
    // The expenditure account is kept by budget subject, department and unit;
    // the deposit account has no sub-accounts.
    Exec(QStringLiteral("UPDATE Subt SET K0='3',K1='8' WHERE KNO='501'"));
    Exec(QStringLiteral("UPDATE Subt SET OP='0',K4='' WHERE KNO='102'"));
    PaymentSlipRow line = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9202"), 70);
    line.MNO1 = QStringLiteral("0012");
    line.KNO1 = QStringLiteral("801");
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001"), QStringLiteral("20170110")), {line},
                           QStringLiteral("102"), &db));
    OpenWindow();
    // The card shows the new slip; the stored one is chosen.
    ClickRow(0);
    ASSERT_EQ(doc->slip.DH, QStringLiteral("00001"));
    // Looking up a command the menu lacks would yield false, so these checks prove that the four
    // commands are offered as well as enabled.
    std::map<int, bool> state = MenuState();
    for (int id : {43125, 44403, 44404, 44409}) {
        EXPECT_TRUE(state[id]) << id;
    }
    // Changing the text of the control is enough to mark the document as changed; no key press is
    // needed.
    Edit(CYsBkFrmView::IDC_PURPOSE)->setText(QStringLiteral("改过的用途"));
    state = MenuState();
    for (int id : {43125, 44403, 44404, 44409}) {
        EXPECT_FALSE(state[id]) << id;
    }
    {
        lxtest::UiScript ui;
        // Cancel must undo the click: the selection returns to 00001, and the changed purpose
        // stays on the card.
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDCANCEL);
        ClickRow(1);
    }
    EXPECT_EQ(list->SelectedNumbers(), QStringList{QStringLiteral("00001")});
    EXPECT_EQ(Edit(CYsBkFrmView::IDC_PURPOSE)->text(), QStringLiteral("改过的用途"));
    {
        lxtest::UiScript ui;
        // No gives up the edit and lets the click go through, so the selection moves to the new
        // slip.
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDNO);
        ClickRow(1);
    }
    EXPECT_EQ(list->SelectedNumbers(), QStringList{CYsBkListView::NewSlipText()});
    // The database still has the purpose the slip was inserted with, so the given-up edit was not
    // written.
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(Mry) From YsMoney")), ElementsAre(QStringLiteral("拨款")));
}

// Reviews three chosen slips at once, of which one already has a reviewer.
TEST_F(SlipWindow, ReviewingSeveralSlipsKeepsOnlyTheAcceptedOnesSelected)
{
    PaymentSlipRow line = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9202"), 70);
    line.MNO1 = QStringLiteral("0012");
    for (const char* number : {"00001", "00002", "00003"}) {
        ASSERT_TRUE(InsertSlip(Header(0, QString::fromLatin1(number), QStringLiteral("20170110")), {line},
                               QStringLiteral("102"), &db));
    }
    // The second is reviewed already by someone else.
    Exec(QStringLiteral("Update YsMoney Set OPNO1='105' Where DH='00002'"));
    OpenWindow();
    ClickRow(0);
    ClickRow(1, true);
    ClickRow(2, true);
    {
        lxtest::UiScript ui;
        // No message is expected: the slip that cannot be reviewed is passed over without a
        // question.
        Choose(QStringLiteral("复核"), ui);
    }
    // 00002 keeps its reviewer 105 and leaves the selection. What remains selected is exactly what
    // was reviewed, ready for a next command such as making the voucher.
    EXPECT_EQ(list->SelectedNumbers(), QStringList({QStringLiteral("00001"), QStringLiteral("00003")}));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(DH)+':'+Rtrim(OPNO1) From YsMoney Order By DH")),
                ElementsAre(QStringLiteral("00001:102"), QStringLiteral("00002:105"), QStringLiteral("00003:102")));
    // The clerk stands in both columns, as the one who entered the slip and as its reviewer.
    EXPECT_EQ(Rows().at(0), QStringLiteral("00001|102|102|"));
}

// Stores one slip for each of five kinds, all in January, and steps through the filters one at a
// time.
TEST_F(SlipWindow, TheKindAndUnprintedFiltersChooseTheRows)
{
    PaymentSlipRow line = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9202"), 70);
    const int kinds[] = {0, 1, 2, 3, 8};
    int n = 0;
    // The numbers follow the order of the kinds: kind 0 is 00001, kind 1 is 00002, and kind 8 is
    // 00005.
    for (int kind : kinds) {
        line.Fs = kind;
        const QString number = QStringLiteral("0000%1").arg(++n);
        ASSERT_TRUE(InsertSlip(Header(kind, number, QStringLiteral("20170110")), {line}, QStringLiteral("102"), &db));
    }
    // Marks the first slip as printed, for the unprinted filter further down.
    Exec(QStringLiteral("Update YsMoney Set PR=1 Where DH='00001'"));
    OpenWindow();
    const auto numbers = [this] {
        QStringList shown;
        for (const QString& row : Rows()) {
            shown << row.section(QLatin1Char('|'), 0, 0);
        }
        return shown;
    };
    // A new window lists the kind of its query texts, 拨款 at first.
    EXPECT_THAT(numbers(), ElementsAre("00001", "新单"));
    QComboBox* kind = Combo(CYsBkFrmView::IDC_KIND_FILTER);
    EXPECT_EQ(kind->currentText(), QStringLiteral("0.拨款"));
    EXPECT_EQ(kind->itemText(0), QStringLiteral("  全部"));
    kind->setCurrentIndex(0);
    Q_EMIT kind->activated(0);
    // Even with all kinds chosen, 00005 of kind 8 is not listed.
    EXPECT_THAT(numbers(), ElementsAre("00001", "00002", "00003", "00004", "新单"));
    kind->setCurrentIndex(kind->findText(QStringLiteral("1.信汇")));
    Q_EMIT kind->activated(kind->currentIndex());
    EXPECT_THAT(numbers(), ElementsAre("00002", "新单"));
    kind->setCurrentIndex(0);
    Q_EMIT kind->activated(0);
    auto* unprinted = lxtest::Control<QCheckBox>(*card, CYsBkFrmView::IDC_UNPRINTED_FILTER);
    // click acts as a user would and emits the signals of a click. With all kinds chosen, the
    // printed slip 00001 is the one that drops out.
    unprinted->click();
    EXPECT_THAT(numbers(), ElementsAre("00002", "00003", "00004", "新单"));
    EXPECT_EQ(doc->QueryTexts().value(5), QStringLiteral("1"));
    QComboBox* month = Combo(CYsBkFrmView::IDC_MONTH_FILTER);
    // The slips are dated 20170110, so February has none. The row for a new slip is not subject to
    // the filters and remains.
    month->setCurrentIndex(month->findText(QStringLiteral("02")));
    Q_EMIT month->activated(month->currentIndex());
    EXPECT_THAT(numbers(), ElementsAre("新单"));
}

// The card has one set of entries, so a slip with two rows is shown by its first row's purpose and
// the sum of both amounts, 70 + 30 = 100.
TEST_F(SlipWindow, ATwoRowSlipShowsItsFirstRowAndTotalReadOnly)
{
    PaymentSlipRow first = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9202"), 70,
                                QStringLiteral("第一行"));
    first.MNO1 = QStringLiteral("0012");
    first.KNO1 = QStringLiteral("801");
    PaymentSlipRow second = first;
    second.My = 30;
    second.Mry = QStringLiteral("第二行");
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001"), QStringLiteral("20170110")), {first, second},
                           QStringLiteral("102"), &db));
    OpenWindow();
    ClickRow(0);
    EXPECT_EQ(Edit(CYsBkFrmView::IDC_PURPOSE)->text(), QStringLiteral("第一行"));
    EXPECT_EQ(Edit(CYsBkFrmView::IDC_AMOUNT)->text(), QStringLiteral("100"));
    // It is read only even for 102, who entered it and may otherwise change his slips.
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_FALSE(Edit(CYsBkFrmView::IDC_AMOUNT)->isEnabled());
}

// The same key has two meanings depending on where the focus is, and a mix-up would delete a slip
// while the clerk corrects a word.
TEST_F(SlipWindow, DeleteInTheCardEditsTheTextAndDeleteInTheListDeletesTheSlip)
{
    // The expenditure account is kept by budget subject, department and unit;
    // the deposit account has no sub-accounts.
    Exec(QStringLiteral("UPDATE Subt SET K0='3',K1='8' WHERE KNO='501'"));
    Exec(QStringLiteral("UPDATE Subt SET OP='0',K4='' WHERE KNO='102'"));
    PaymentSlipRow line = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9202"), 70);
    line.MNO1 = QStringLiteral("0012");
    line.KNO1 = QStringLiteral("801");
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001"), QStringLiteral("20170110")), {line},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00002"), QStringLiteral("20170110")), {line},
                           QStringLiteral("102"), &db));
    OpenWindow();
    ClickRow(0);
    QLineEdit* purpose = Edit(CYsBkFrmView::IDC_PURPOSE);
    purpose->setFocus();
    // The purpose is 拨款 and the cursor stands before it, so Delete takes the first character and
    // leaves 款.
    purpose->setCursorPosition(0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The main window sees the key first, as it does for every key.
    if (!frame->PreTranslateKey(&press)) {
        // The edit gets the key only if the main window has not taken it. Were Delete handled
        // there as a command of the list, the text would stay and the slip count would drop.
        QApplication::sendEvent(purpose, &press);
    }
    EXPECT_EQ(purpose->text(), QStringLiteral("款"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 2);

    // In the list the key deletes the chosen slip after asking.
    {
        lxtest::UiScript ui;
        // Deleting the character left the slip changed, so moving to the next row asks about it.
        // No keeps the stored slip as it was.
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDNO);
        ClickRow(1);
    }
    ASSERT_EQ(list->SelectedNumbers(), QStringList{QStringLiteral("00002")});
    {
        lxtest::UiScript ui;
        // The month in the question comes from the slip's date, 20170110.
        ui.ExpectMessage(QStringLiteral("真的要删除01月份第00002号凭证吗？"), fw::IDYES);
        QWidget* rows = list->GetListCtrl().CurrentView();
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(rows, &del);
    }
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("00001|0|70.00")));
    // The row below took the deleted one's place: the new slip.
    EXPECT_EQ(list->SelectedNumbers(), QStringList{CYsBkListView::NewSlipText()});
}

// Goes the whole way from reviewed slips to a voucher and on to the ledgers, then checks what the
// voucher blocks afterwards.
TEST_F(SlipWindow, AVoucherOfTheReviewedSlipsIsMadeFromTheListsMenuAndMakesThemFinal)
{
    // The expenditure account is kept by budget subject, department and unit;
    // the deposit account has no sub-accounts.
    Exec(QStringLiteral("UPDATE Subt SET K0='3',K1='8' WHERE KNO='501'"));
    Exec(QStringLiteral("UPDATE Subt SET OP='0',K4='' WHERE KNO='102'"));
    PaymentSlipRow line = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9202"), 70);
    line.MNO1 = QStringLiteral("0012");
    line.KNO1 = QStringLiteral("801");
    for (const char* number : {"00001", "00002", "00003"}) {
        ASSERT_TRUE(InsertSlip(Header(0, QString::fromLatin1(number), QStringLiteral("20170110")), {line},
                               QStringLiteral("102"), &db));
    }
    Operator(QStringLiteral("101"));
    // Two slips are reviewed by 101 and the third is left without review on purpose, so that the
    // selection below holds one the command has to pass over.
    ASSERT_EQ(ReviewSlip(0, QStringLiteral("00001"), QStringLiteral("101"), &db), 1);
    ASSERT_EQ(ReviewSlip(0, QStringLiteral("00002"), QStringLiteral("101"), &db), 1);
    Operator(QStringLiteral("102"));
    OpenWindow();
    // Makes a handler that fills in the voucher dialog and presses OK. If the dialog is still open
    // after that, its input was refused; the handler then cancels it so that the test goes on
    // instead of waiting in it. A caller who wants to know passes a flag for it, and null is
    // allowed.
    const auto answer = [](bool* stayed) {
        return [stayed](QDialog& d) {
            lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("5"));
            lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("1"));
            lxtest::Click(d, fw::IDOK);
            if (stayed) {
                *stayed = d.isVisible();
            }
            if (d.isVisible()) {
                d.reject();
            }
        };
    };
    ClickRow(0);
    ClickRow(1, true);
    ClickRow(2, true);
    {
        lxtest::UiScript ui;
        // The three answers are queued in the order in which they are needed, before the
        // right-click that sets everything off.
        ui.ExpectPopupMenu(QStringLiteral("生成记账凭证"));
        ui.ExpectDialog(VoucherDialog::IDD, answer(nullptr));
        ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
        RightClickList();
    }
    EXPECT_THAT(Rows(), ElementsAre(QStringLiteral("00001|102|101|01_0001"), QStringLiteral("00002|102|101|01_0001"),
                                    QStringLiteral("00003|102||"), QStringLiteral("新单|||")));
    // 00003 has no reviewer and was left out of the voucher, so it also leaves the selection.
    EXPECT_EQ(list->SelectedNumbers(), QStringList({QStringLiteral("00001"), QStringLiteral("00002")}));
    // The two slips of 70 are summed into one entry per account, 140 each: F 1 is the debit to
    // expenditure, F -1 the credit to the deposit account.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'/'+CStr(F)+'/'+Format(MY,'0.00') From P0 Order By RN")),
                ElementsAre(QStringLiteral("501/1/140.00"), QStringLiteral("102/-1/140.00")));

    // The ledgers count the voucher once another operator has reviewed it.
    const auto ledger = [this](const char* account) {
        // Builds the year's ledger of one account and shortens each row to month and day, voucher,
        // debit and credit, as in 0105|0001|140.00|0.00.
        QList<LedgerRow> rows;
        BuildAmountLedger(LedgerQuery{.journal = QStringLiteral("P0"),
                                      .accounts = QString::fromLatin1(account),
                                      .startMonth = QStringLiteral("01"),
                                      .endMonth = QStringLiteral("12")},
                          rows, &db);
        QStringList shown;
        for (const LedgerRow& r : rows) {
            shown << QStringLiteral("%1%2|%3|%4|%5").arg(r.month, r.day, r.voucherNo).arg(r.debit, 0, 'f', 2)
                         .arg(r.credit, 0, 'f', 2);
        }
        return shown;
    };
    // The voucher is already in P0, but without review it does not count.
    EXPECT_TRUE(ledger("501").isEmpty());
    QString refusal;
    Operator(QStringLiteral("101"));
    // Operator 101 reviews, as 102 made the voucher. A result other than 1 is a refusal, and its
    // reason is printed with the failure.
    ASSERT_EQ(ReviewVoucher(refusal, QStringLiteral("01"), QStringLiteral("0001"), &db, QStringLiteral("101"), app.module->Modules()), 1)
        << refusal.toStdString();
    Operator(QStringLiteral("102"));
    // The date 0105 joins the slips' month with the day 5 typed into the voucher dialog.
    EXPECT_THAT(ledger("501"), ElementsAre(QStringLiteral("0105|0001|140.00|0.00")));
    EXPECT_THAT(ledger("102"), ElementsAre(QStringLiteral("0105|0001|0.00|140.00")));

    // A slip with its voucher cannot be deleted: refused before anything is
    // asked, naming the voucher to delete first.
    ClickRow(0);
    {
        lxtest::UiScript ui;
        // Here the command is picked by its id instead of its caption.
        ui.ExpectPopupMenu(int(ID_ITEM_DELETE));
        ui.ExpectMessage(QStringLiteral("单据(00001)已生成记账凭证！\n\t若真的要删除，请先删除其记账凭证（01月份第0001号）。"),
                         fw::IDOK);
        RightClickList();
    }
    // All three slips are still there, including the one whose deletion was refused.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 3);

    // The wizard on them again finds nothing, and says so before it asks
    // for the voucher's date, number and attachments.
    ClickRow(0);
    ClickRow(1, true);
    {
        // No dialog is queued, and Done confirms that the menu and the message were both used up.
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("生成记账凭证"));
        ui.ExpectMessage(QStringLiteral("无可生成记账凭证的拨款单！"), fw::IDOK);
        RightClickList();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // CerDir still has the single voucher from the first run.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 1);
}

} // namespace
} // namespace treasurytest

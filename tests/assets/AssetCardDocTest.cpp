// The fixed-asset cards window: the category chosen at the open, the list
// of cards beside the card with its controls, choosing, checking, saving,
// deleting and printing cards, and what an operator without the edit right
// may do.
#include "assets/CAstCardChildFrm.h"
#include "assets/CAstCardDoc.h"
#include "assets/CAstCardFrmView.h"
#include "assets/CAstCardListView.h"
#include "assets/DepreciationVoucherDialog.h"
#include "core/Condition.h"
#include "vouchers/VoucherReview.h"

#include "platform/fw/CmdTarget.h"
#include "core/ParamRec.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/assets/AssetCardFixture.h"
#include "ui/CFilterEdit.h"
#include "ui/CLxListCtrl.h"
#include "tests/vouchers/SessionVoucherMaker.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>

#include <gmock/gmock.h>

namespace {

using namespace assettest;
using ::testing::ElementsAre;

// Each test starts with two stored cards and no card window. Open brings the window up and fills
// list and view, which the helpers below use without a null check, so it has to come first.
// Questions and dialogs are scripted in advance with a UiScript, then the action runs, then Done
// tells whether the script was met. Results are checked twice, in the controls and in the AST
// table.
class AssetCardDocTest : public AssetYear {
public:
    void SetUp() override
    {
        // A fatal assertion in the base set-up returns from that function alone, so the failure
        // has to be looked up here before the database is used.
        AssetYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // This account gets no card, and neither does 171-03 from the chart, so tests have codes
        // under which a new card can be saved.
        Account(QStringLiteral("171-04"), QStringLiteral("电脑"));
        // The two cards differ in method: 171-01 uses method 0 with a life of 20, 171-02 uses
        // method 1, for which Card also sets the work unit 小时 and 10000 is the total work.
        AssetCardRecord a = Card(QStringLiteral("171-01"), 0, 20, QStringLiteral("201512"));
        a.ggtz = QStringLiteral("砖混");
        a.mmy = 12000;
        a.Insert(&db);
        Card(QStringLiteral("171-02"), 1, 10000, QStringLiteral("201603"), QStringLiteral("172-02")).Insert(&db);
    }

    // Opens the cards from the template box with the category chosen.
    CAstCardDoc* Open(const QString& category = QStringLiteral("171"))
    {
        // The category chooser comes up inside OpenForm, so its answer has to be scripted before
        // the call.
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountListDialog::IDD, ChooseAccount(category));
        CLxDoc* doc = app.ledger->OpenForm(CAstCardDoc::kTemplate, 0, {});
        Flush();
        EXPECT_TRUE(ui.Done());
        // The cast gives null if no card document was opened. The null is returned with list and
        // view left as they were, which is why tests assert on the result before they go on.
        auto* cards = qobject_cast<CAstCardDoc*>(doc);
        if (cards) {
            list = cards->ListView();
            view = cards->CardView();
        }
        return cards;
    }
    template <class T = QWidget>
    T* Ctl(int id)
    {
        // Looks the control up in the card view by its id, so it works on the view that the latest
        // Open stored.
        return lxtest::Control<T>(*view, id);
    }
    QLineEdit* Line(int id) { return Ctl<QLineEdit>(id); }
    QComboBox* Combo(int id) { return Ctl<QComboBox>(id); }
    CLxListCtrl& ListCtrl() { return list->GetListCtrl(); }
    // Joins the first two columns of each row as "code|name", for example "171-01|房屋", so that one
    // comparison covers content and order.
    QStringList Listed()
    {
        QStringList rows;
        for (int i = 0; i < ListCtrl().GetItemCount(); ++i) {
            rows << ListCtrl().GetItemText(i, 0) + QLatin1Char('|') + ListCtrl().GetItemText(i, 1);
        }
        return rows;
    }
    // The user clicks the item of the code.
    void Choose(const QString& code)
    {
        // The position in the document's code list is used as the row number in the list control,
        // so both have to keep the same order. An unknown code gives -1 and stops this helper,
        // though not the test that called it.
        const int item = int(list->GetCardDocument()->m_codes.indexOf(code));
        ASSERT_GE(item, 0) << code.toStdString();
        // Replacing the whole selection through the selection model raises the same selection
        // change as a click. The question about unsaved edits, where there is one, comes up during
        // this helper, so its answer must be scripted before the call.
        ListCtrl().CurrentView()->selectionModel()->select(
            ListCtrl().Model()->index(item, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Flush();
    }
    // Save as the toolbar's Save does it.
    void Save() { fw::ExecuteCommand(view->GetParentFrame(), fw::ID_FILE_SAVE); }
    // Types the fields of a card that passes every check.
    void TypeValidCard(const QString& code)
    {
        // The code is set first and the method last. Residual value, price and installation cost
        // are left empty, which the checks accept. Since each field that a check looks at is
        // written again, a call also wipes out the bad value of an earlier case.
        Line(CAstCardFrmView::IDC_CODE)->setText(code);
        for (int id : {CAstCardFrmView::IDC_RESIDUAL, CAstCardFrmView::IDC_PRICE, CAstCardFrmView::IDC_INSTALL}) {
            Line(id)->setText(QString());
        }
        Combo(CAstCardFrmView::IDC_WORK_UNIT)->setEditText(QString());
        Line(CAstCardFrmView::IDC_QUANTITY)->setText(QStringLiteral("1"));
        Combo(CAstCardFrmView::IDC_UNIT)->setEditText(QStringLiteral("台"));
        Line(CAstCardFrmView::IDC_PURCHASE)->setText(QStringLiteral("201612"));
        Line(CAstCardFrmView::IDC_DEPR_ACCOUNT)->setText(QStringLiteral("172-02"));
        Line(CAstCardFrmView::IDC_EXPENSE_ACCOUNT)->setText(QStringLiteral("501-01"));
        Line(CAstCardFrmView::IDC_LIFE)->setText(QStringLiteral("5"));
        Line(CAstCardFrmView::IDC_PERIODS)->setText(QStringLiteral("1"));
        // Method 0 needs no work unit, which fits the empty text put into that box above.
        ChooseMethod(0);
    }
    // The user picks a method from the drop list.
    void ChooseMethod(int method)
    {
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the
        // signal is sent by hand. Without it, code that listens for the user's choice, such as the
        // switching of the work unit box, would not run.
        Combo(CAstCardFrmView::IDC_METHOD)->setCurrentIndex(method);
        Q_EMIT Combo(CAstCardFrmView::IDC_METHOD)->activated(method);
    }

    // The control that has the focus in the card's window, by its id.
    int FocusId()
    {
        // The window's own focus widget is asked for, because it is known even when the window is
        // not the active one. In an editable combo box the focus may sit on the inner line edit,
        // so the walk goes up through the parents to the first widget with an id. The result is 0
        // if none has one.
        for (QWidget* w = view->window()->focusWidget(); w; w = w->parentWidget()) {
            if (const int id = fw::ControlId(w)) {
                return id;
            }
        }
        return 0;
    }
    QString Stored(const QString& code, const QString& column)
    {
        // CStr lets numbers and texts be compared alike, so method 0 comes back as "0". The column
        // name is put into the statement as text, since a parameter can stand for a value but not
        // for a name; the code is bound.
        return SelectText(&db, QStringLiteral("Select CStr(%1) From AST Where KNO=?").arg(column), {code});
    }
    // Prints the card through the print dialog into a PDF; its text.
    QString PrintedCard()
    {
        // The inner block ends the print host before the PDF is read, so the text is taken after
        // printing is over. The script answers the print dialog with no changes to its settings.
        const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("cardpdf"))).filePath(QStringLiteral("card.pdf"));
        {
            lxtest::PdfPrintHost host(pdf);
            lxtest::UiScript ui;
            lxtest::ExpectPrintDialog(ui, {});
            fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
            EXPECT_TRUE(ui.Done());
        }
        return lxtest::PdfText(pdf);
    }

    // Set by Open and not cleared when the window closes. A test that closes the window has to
    // call Open again before it uses either pointer or a helper built on them.
    CAstCardListView* list = nullptr;
    CAstCardFrmView* view = nullptr;
};

TEST_F(AssetCardDocTest, OpensWithTheListBesideTheCard)
{
    CAstCardDoc* doc = Open();
    ASSERT_TRUE(doc);
    ASSERT_TRUE(list);
    ASSERT_TRUE(view);
    auto* frame = qobject_cast<CAstCardChildFrm*>(view->GetParentFrame());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Splitter()->widget(0), list);
    EXPECT_EQ(frame->Splitter()->widget(1), view);
    // The rows come in code order and show the name of the account with the same code.
    EXPECT_THAT(Listed(), ElementsAre("171-01|房屋", "171-02|设备"));
    EXPECT_EQ(Line(CAstCardFrmView::IDC_CATEGORY_CODE)->text(), QStringLiteral("171"));
    EXPECT_EQ(Line(CAstCardFrmView::IDC_CATEGORY_NAME)->text(), QStringLiteral("固定资产"));
    EXPECT_EQ(doc->GetCardTitle(0), QStringLiteral("固定资产卡片"));
    // The cell constants are used as indexes into this vector, so its size has to match their
    // count before the lookups below mean anything.
    EXPECT_EQ(doc->m_layout.cells.size(), CAstCardDoc::kCellCount);
    Choose(QStringLiteral("171-01"));
    EXPECT_EQ(Line(CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("171-01"));
    EXPECT_EQ(Combo(CAstCardFrmView::IDC_SPEC)->currentText(), QStringLiteral("砖混"));
    EXPECT_EQ(Line(CAstCardFrmView::IDC_PRICE)->text(), QStringLiteral("12000"));
    // The name cell shows the path through the chart, parent first: 171 gives 固定资产 and 171-01
    // gives 房屋.
    EXPECT_EQ(doc->m_layout.cells[CAstCardDoc::kAssetNameCell].sText, QStringLiteral("固定资产/房屋"));
    // Controls stand on their cells.
    const QRect cell = doc->m_layout.GetCellRect(CAstCardDoc::kCodeCell, false);
    // The edit box starts 10 units to the right of the left edge of its cell, so a change of the
    // layout has to move the control along with the cell.
    EXPECT_EQ(Line(CAstCardFrmView::IDC_CODE)->x(), cell.left() + 10);
    EXPECT_FALSE(Ctl(CAstCardFrmView::IDC_OK_HIDDEN)->isVisible());
    // Either pane hands over to the other.
    fw::ExecuteCommand(list, CAstCardChildFrm::ID_OTHER_PANE);
    EXPECT_EQ(frame->GetActiveView(), view);
    fw::ExecuteCommand(view, CAstCardChildFrm::ID_OTHER_PANE);
    EXPECT_EQ(frame->GetActiveView(), list);
}

// Each refusal in its order: the message, the focus on the field, nothing stored.
TEST_F(AssetCardDocTest, CardChecksRunInTheirOrderAndStoreNothing)
{
    struct Bad {
        // Takes the test object as its argument, so that the table can be built from lambdas that
        // capture no fixture and still reach its controls.
        std::function<void(AssetCardDocTest&)> type;
        const char* message;
        int focus;
    };
    // Makes the common kind of case, one text put into one line edit. It keeps the bare pointer,
    // which holds good because the callers pass string literals.
    const auto edit = [](int id, const char* text) {
        return [id, text](AssetCardDocTest& t) { t.Line(id)->setText(QString::fromUtf8(text)); };
    };
    // Each entry spoils a card that is otherwise valid. Among the months, 201313 and 201300 lie
    // outside 01 to 12, 099912 has a year below 1000 and 2013 is too short. Among the accounts,
    // 171 and 172 have accounts below them, 171-09 is not in the chart, and an empty expense
    // account is refused too.
    const Bad cases[] = {
        {[](AssetCardDocTest& t) {
             // Two fields are wrong here and one message is expected, which shows that the
             // residual value is checked before the periods and that the first refusal ends the
             // save.
             t.Line(CAstCardFrmView::IDC_RESIDUAL)->setText(QStringLiteral("-1"));
             t.Line(CAstCardFrmView::IDC_PERIODS)->setText(QStringLiteral("-1"));
         },
         "残值应不小于零！", CAstCardFrmView::IDC_RESIDUAL},
        {edit(CAstCardFrmView::IDC_PERIODS, "-0.5"), "本期折旧期长(或工作量)应不小于零！", CAstCardFrmView::IDC_PERIODS},
        {edit(CAstCardFrmView::IDC_LIFE, "-2"), "使用年限(或总工作量)应大于零！", CAstCardFrmView::IDC_LIFE},
        {edit(CAstCardFrmView::IDC_LIFE, "0"), "使用年限(或总工作量)应大于零！", CAstCardFrmView::IDC_LIFE},
        {edit(CAstCardFrmView::IDC_QUANTITY, "0.5"), "数量应不小于1！", CAstCardFrmView::IDC_QUANTITY},
        {edit(CAstCardFrmView::IDC_PRICE, "-3"), "买价应不小于零！", CAstCardFrmView::IDC_PRICE},
        {edit(CAstCardFrmView::IDC_INSTALL, "-3"), "安装费应不小于零！", CAstCardFrmView::IDC_INSTALL},
        {[](AssetCardDocTest& t) { t.Combo(CAstCardFrmView::IDC_METHOD)->setCurrentIndex(-1); }, "折旧方法不正确！",
         CAstCardFrmView::IDC_METHOD},
        {[](AssetCardDocTest& t) { t.Combo(CAstCardFrmView::IDC_UNIT)->setEditText(QString()); },
         "未给出固定资产计量单位！", CAstCardFrmView::IDC_UNIT},
        {[](AssetCardDocTest& t) { t.ChooseMethod(1); },
         "未给出固定资产工作量的计量单位！", CAstCardFrmView::IDC_WORK_UNIT},
        {edit(CAstCardFrmView::IDC_PURCHASE, "201313"),
         "未录入有效的固定资产购建年月！应为六位数字，年在前、月在后，如“201601”，现在是“201313”。",
         CAstCardFrmView::IDC_PURCHASE},
        {edit(CAstCardFrmView::IDC_PURCHASE, "201300"),
         "未录入有效的固定资产购建年月！应为六位数字，年在前、月在后，如“201601”，现在是“201300”。",
         CAstCardFrmView::IDC_PURCHASE},
        {edit(CAstCardFrmView::IDC_PURCHASE, "099912"),
         "未录入有效的固定资产购建年月！应为六位数字，年在前、月在后，如“201601”，现在是“099912”。",
         CAstCardFrmView::IDC_PURCHASE},
        {edit(CAstCardFrmView::IDC_PURCHASE, "2013"),
         "未录入有效的固定资产购建年月！应为六位数字，年在前、月在后，如“201601”，现在是“2013”。",
         CAstCardFrmView::IDC_PURCHASE},
        {edit(CAstCardFrmView::IDC_CODE, "171"), "固定资产应为最低级会计科目！", CAstCardFrmView::IDC_CODE},
        {edit(CAstCardFrmView::IDC_CODE, "171-09"), "固定资产应为最低级会计科目！", CAstCardFrmView::IDC_CODE},
        {edit(CAstCardFrmView::IDC_DEPR_ACCOUNT, "172"), "累计折旧科目应为最低级会计科目！",
         CAstCardFrmView::IDC_DEPR_ACCOUNT},
        {edit(CAstCardFrmView::IDC_EXPENSE_ACCOUNT, ""), "折旧费科目应为最低级会计科目！",
         CAstCardFrmView::IDC_EXPENSE_ACCOUNT},
    };
    ASSERT_TRUE(Open());
    const QStringList before = StoredCards();
    for (const Bad& bad : cases) {
        // Starts from a valid card again, so that the fault of the case before cannot cause the
        // message of this one.
        TypeValidCard(QStringLiteral("171-03"));
        bad.type(*this);
        lxtest::UiScript ui;
        ui.ExpectMessage(QString::fromUtf8(bad.message), fw::IDOK);
        Save();
        EXPECT_TRUE(ui.Done()) << bad.message;
        // After the message the focus has to be on the field at fault, ready for the correction.
        // For the combo boxes FocusId reports the box and not its inner line edit.
        EXPECT_EQ(FocusId(), bad.focus) << bad.message;
        // 171-03 has no stored card, so a save that went through in spite of the message would add
        // its code to this list.
        EXPECT_EQ(StoredCards(), before) << bad.message;
    }
    // December 2000 is a purchase month; the card is stored.
    TypeValidCard(QStringLiteral("171-03"));
    // Year 2000 with month 12 lies far before the year of the books, 2017, yet passes the same
    // check that refuses 201300.
    Line(CAstCardFrmView::IDC_PURCHASE)->setText(QStringLiteral("200012"));
    {
        // The script is empty, because a save that succeeds shows no message.
        lxtest::UiScript ui;
        Save();
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Stored(QStringLiteral("171-03"), QStringLiteral("BT")), QStringLiteral("200012"));
    EXPECT_EQ(FocusId(), CAstCardFrmView::IDC_CODE);
}

TEST_F(AssetCardDocTest, SavingUnderANewCodeKeepsTheOldCardAndSelectsTheNewOne)
{
    ASSERT_TRUE(Open());
    Choose(QStringLiteral("171-01"));
    // 171-04 is in the chart but has no card. Changing the text is enough to bring the new
    // account's name into the document, before anything is saved.
    Line(CAstCardFrmView::IDC_CODE)->setText(QStringLiteral("171-04"));
    EXPECT_EQ(view->GetAssetDocument()->m_card.assetName, QStringLiteral("固定资产/电脑"));
    Combo(CAstCardFrmView::IDC_PLACE)->setEditText(QStringLiteral("东楼二层"));
    // The apostrophe would end a quoted text in SQL, and the backslash is an escape in some
    // dialects. Both have to come back from the table unchanged.
    Ctl<QPlainTextEdit>(CAstCardFrmView::IDC_REMARK)->setPlainText(QStringLiteral("O'Brien 捐赠\\第二行"));
    lxtest::UiScript ui;
    Save();
    EXPECT_TRUE(ui.Done());
    EXPECT_THAT(StoredCards(), ElementsAre("171-01", "171-02", "171-04"));
    EXPECT_THAT(Listed(), ElementsAre("171-01|房屋", "171-02|设备", "171-04|电脑"));
    EXPECT_EQ(ListCtrl().GetSelectedCount(), 1);
    // Sorted by code, the new card follows 171-01 and 171-02, so it is the third row, index 2.
    EXPECT_EQ(ListCtrl().GetFirstSelectedItem(), 2);
    EXPECT_EQ(Stored(QStringLiteral("171-04"), QStringLiteral("cfdd")), QStringLiteral("东楼二层"));
    EXPECT_EQ(Stored(QStringLiteral("171-04"), QStringLiteral("bz")), QStringLiteral("O'Brien 捐赠\\第二行"));
    // The place typed before the save belongs to the new card alone. If the save had overwritten
    // the old card, its empty place would now hold 东楼二层.
    EXPECT_EQ(Stored(QStringLiteral("171-01"), QStringLiteral("cfdd")), QString());
}

TEST_F(AssetCardDocTest, AccountButtonsAndEnterChooseAccountsAndShowTheirNames)
{
    CAstCardDoc* doc = Open();
    ASSERT_TRUE(doc);
    Choose(QStringLiteral("171-01"));
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountListDialog::IDD, ChooseAccount(QStringLiteral("172-02")));
        lxtest::Click(*view, CAstCardFrmView::IDC_PICK_DEPR);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Line(CAstCardFrmView::IDC_DEPR_ACCOUNT)->text(), QStringLiteral("172-02"));
    // A choice through the button updates three things together: the code in the field, the full
    // account name in the layout cell, and the focus, which goes to the field that was filled.
    EXPECT_EQ(doc->m_layout.cells[CAstCardDoc::kDeprNameCell].sText, QStringLiteral("累计折旧/设备折旧"));
    EXPECT_EQ(FocusId(), CAstCardFrmView::IDC_DEPR_ACCOUNT);
    // Enter on a code that is no lowest-level account opens its chooser.
    Line(CAstCardFrmView::IDC_EXPENSE_ACCOUNT)->setText(QStringLiteral("501"));
    // The event below goes straight to this field, but the later check that Enter moves on needs
    // the focus to have been here first.
    Line(CAstCardFrmView::IDC_EXPENSE_ACCOUNT)->setFocus();
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountListDialog::IDD, ChooseAccount(QStringLiteral("501-01")));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent returns after the event has been handled, so the chooser opens and is answered
        // inside this call, while the script is still in scope.
        QApplication::sendEvent(Line(CAstCardFrmView::IDC_EXPENSE_ACCOUNT), &enter);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Line(CAstCardFrmView::IDC_EXPENSE_ACCOUNT)->text(), QStringLiteral("501-01"));
    EXPECT_EQ(doc->m_layout.cells[CAstCardDoc::kExpenseNameCell].sText, QStringLiteral("管理费用/折旧费"));
    // On a lowest-level account Enter moves on without a chooser.
    {
        lxtest::UiScript ui;
        // The same key on the same field, now holding 501-01. The empty script shows that no
        // chooser opens this time.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(Line(CAstCardFrmView::IDC_EXPENSE_ACCOUNT), &enter);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_NE(FocusId(), CAstCardFrmView::IDC_EXPENSE_ACCOUNT);
    // Another category lists its own cards and shows the first.
    Card(QStringLiteral("172-01"), 0, 5, QStringLiteral("201601")).Insert(&db);
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountListDialog::IDD, ChooseAccount(QStringLiteral("172")));
        // The accounts chosen above count as edits of 171-01, so changing the category raises the
        // save question after the chooser has been answered. Answering No drops them.
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDNO);
        lxtest::Click(*view, CAstCardFrmView::IDC_PICK_CATEGORY);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Line(CAstCardFrmView::IDC_CATEGORY_CODE)->text(), QStringLiteral("172"));
    EXPECT_THAT(Listed(), ElementsAre("172-01|房屋折旧"));
    EXPECT_EQ(Line(CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("172-01"));
    // The card was stored with 172-01, the default of Card. Finding it here proves that the 172-02
    // chosen in the window was discarded with the other edits.
    EXPECT_EQ(Stored(QStringLiteral("171-01"), QStringLiteral("MO")), QStringLiteral("172-01"));
}

TEST_F(AssetCardDocTest, StoredTextsTheTypingRulesRefuseShowAsStored)
{
    // Written before the rules, or by another program.
    Exec({"UPDATE AST SET ggtz='5''x8''',BT='2016A' WHERE KNO='171-02'"});
    // The row is changed before the window opens, so the cards are read with these texts. In the
    // statement each doubled quote stands for one, which makes the stored text 5'x8'.
    ASSERT_TRUE(Open());
    // Going to 171-01 first makes the next choice a real change of card, whichever card was shown
    // after opening.
    Choose(QStringLiteral("171-01"));
    Choose(QStringLiteral("171-02"));
    EXPECT_EQ(Combo(CAstCardFrmView::IDC_SPEC)->currentText(), QStringLiteral("5'x8'"));
    EXPECT_EQ(Line(CAstCardFrmView::IDC_PURCHASE)->text(), QStringLiteral("2016A"));
    // Nothing was edited: nothing is asked, nothing written.
    lxtest::UiScript ui;
    // If a control had dropped or altered a character while loading, the card would differ from
    // the stored one and leaving it would ask to save. The empty script rules that out.
    Choose(QStringLiteral("171-01"));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(Stored(QStringLiteral("171-02"), QStringLiteral("ggtz")), QStringLiteral("5'x8'"));
    EXPECT_EQ(Combo(CAstCardFrmView::IDC_SPEC)->currentText(), QStringLiteral("砖混"));
}

// A text typed longer than its column is taken as typed and refused by the
// save with the limit, the focus on it and the stored card as it was; a
// remark that fits is stored whole.
TEST_F(AssetCardDocTest, ATextTypedLongerThanItsColumnIsRefusedByTheSaveWithTheLimit)
{
    // The limits count two bytes for a Chinese character and one for an ASCII character. 31
    // characters make 62 bytes against 60, 30 and one letter make 61, and five and one letter make
    // 11 against 10. The codes have 4 + 22 = 26 characters against 25. No account has those codes,
    // yet the length message is the one expected, so length is checked before the account.
    const struct {
        int field;
        QString typed;
        QString refusal;
    } cases[] = {
        {CAstCardFrmView::IDC_SPEC, QString(31, QChar(0x89C4)), QStringLiteral("规格特征太长：最多60个字节（一个汉字占两个），现在有62个！")},
        {CAstCardFrmView::IDC_PLACE, QString(30, QChar(0x5730)) + QStringLiteral("a"),
         QStringLiteral("存放地点太长：最多60个字节（一个汉字占两个），现在有61个！")},
        {CAstCardFrmView::IDC_DEPT, QString(16, QChar(0x90E8)), QStringLiteral("使用部门太长：最多30个字节（一个汉字占两个），现在有32个！")},
        {CAstCardFrmView::IDC_UNIT, QStringLiteral("台台台台台a"), QStringLiteral("单位太长：最多10个字节（一个汉字占两个），现在有11个！")},
        {CAstCardFrmView::IDC_CODE, QStringLiteral("171-") + QString(22, QLatin1Char('1')),
         QStringLiteral("代码太长：最多25个字符，现在有26个！")},
        {CAstCardFrmView::IDC_DEPR_ACCOUNT, QStringLiteral("172-") + QString(22, QLatin1Char('2')),
         QStringLiteral("累计折旧科目太长：最多25个字符，现在有26个！")},
        {CAstCardFrmView::IDC_REMARK, QString(126, QChar(0x6CE8)), QStringLiteral("备注太长：最多250个字节（一个汉字占两个），现在有252个！")},
    };
    ASSERT_TRUE(Open());
    Choose(QStringLiteral("171-01"));
    const QStringList before = StoredCards();
    // Comparing codes alone would miss a write into the existing card, so the place of 171-01 is
    // kept as well and compared after each refused save.
    const QString place = Stored(QStringLiteral("171-01"), QStringLiteral("cfdd"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // The fields are of three kinds, combo box, multi-line remark and line edit. At most one
        // of the two casts succeeds, and if both are null the field is a line edit.
        QWidget* field = Ctl(c.field);
        auto* box = qobject_cast<QComboBox*>(field);
        auto* remark = qobject_cast<QPlainTextEdit*>(field);
        // In a combo box the keys go to the inner line edit, so the typing is aimed there.
        QWidget* typedInto = box ? box->lineEdit() : field;
        // The text from before the typing is kept and put back at the end of the round. Otherwise
        // the next save would still be refused for this field and not for its own.
        const QString held = box ? box->currentText() : remark ? remark->toPlainText() : Line(c.field)->text();
        uitest::TypeOver(typedInto, c.typed);
        // The whole text has to be in the control. A control that cut it at the limit would lose
        // characters unseen and the save would have nothing to refuse.
        EXPECT_EQ(box ? box->currentText() : remark ? remark->toPlainText() : Line(c.field)->text(), c.typed);
        lxtest::UiScript ui;
        ui.ExpectMessage(c.refusal, fw::IDOK);
        Save();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(FocusId(), c.field);
        EXPECT_EQ(StoredCards(), before);
        EXPECT_EQ(Stored(QStringLiteral("171-01"), QStringLiteral("cfdd")), place);
        if (remark) {
            remark->setPlainText(held);
        } else if (box) {
            box->setEditText(held);
        } else {
            Line(c.field)->setText(held);
        }
    }
    // 125 characters of two bytes make 250, exactly the limit, so this also fixes that the limit
    // itself is still allowed.
    uitest::TypeOver(Ctl(CAstCardFrmView::IDC_REMARK), QString(125, QChar(0x6CE8)));
    lxtest::UiScript ui;
    Save();
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Stored(QStringLiteral("171-01"), QStringLiteral("bz")), QString(125, QChar(0x6CE8)));
}

TEST_F(AssetCardDocTest, SavingAnUnchangedCardWritesNothing)
{
    ASSERT_TRUE(Open());
    Choose(QStringLiteral("171-01"));
    // Changed behind the window: a write of the card shown would undo it.
    Exec({"UPDATE AST SET bz='elsewhere' WHERE KNO='171-01'"});
    lxtest::UiScript ui;
    // The card in the window is unedited, so the command has to end without a message and without
    // an update, leaving the remark written by the statement above.
    Save();
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(Stored(QStringLiteral("171-01"), QStringLiteral("bz")), QStringLiteral("elsewhere"));
}

TEST_F(AssetCardDocTest, LeavingTheMethodOfWorkEmptiesItsUnit)
{
    ASSERT_TRUE(Open());
    Choose(QStringLiteral("171-02"));
    QComboBox* unit = Combo(CAstCardFrmView::IDC_WORK_UNIT);
    // 171-02 was built with method 1, which is measured in work, so its unit box is filled and
    // enabled at the start.
    EXPECT_EQ(unit->currentText(), QStringLiteral("小时"));
    EXPECT_TRUE(unit->isEnabled());
    // Goes through the helper and not setCurrentIndex alone, because the unit box reacts to the
    // choice as the user makes it.
    ChooseMethod(0);
    EXPECT_TRUE(unit->currentText().isEmpty());
    EXPECT_FALSE(unit->isEnabled());
    lxtest::UiScript ui;
    Save();
    EXPECT_TRUE(ui.Done());
    // Column K holds the method and gb the work unit. Both are checked, since a unit left beside
    // method 0 would not show in the disabled box's behaviour but would stay in the table.
    EXPECT_EQ(Stored(QStringLiteral("171-02"), QStringLiteral("K")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("171-02"), QStringLiteral("gb")), QString());
}

TEST_F(AssetCardDocTest, ChoosingAnotherCardAsksToSaveTheEdits)
{
    ASSERT_TRUE(Open());
    Choose(QStringLiteral("171-01"));
    Combo(CAstCardFrmView::IDC_SPEC)->setEditText(QStringLiteral("框架"));
    {
        // Cancel keeps the card and its edits.
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDCANCEL);
        // The selection is already on 171-02 when the question comes up. Cancel therefore has to
        // move it back to row 0 as well as keep the card and the text 框架.
        Choose(QStringLiteral("171-02"));
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Line(CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("171-01"));
    EXPECT_EQ(ListCtrl().GetFirstSelectedItem(), 0);
    EXPECT_EQ(Combo(CAstCardFrmView::IDC_SPEC)->currentText(), QStringLiteral("框架"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDYES);
        // Yes has to store the edits under 171-01 before 171-02 is loaded into the same controls,
        // otherwise they would be lost or land on the wrong card.
        Choose(QStringLiteral("171-02"));
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Stored(QStringLiteral("171-01"), QStringLiteral("ggtz")), QStringLiteral("框架"));
    EXPECT_EQ(Line(CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("171-02"));
    // No edits: nothing is asked.
    lxtest::UiScript ui;
    // The answer Yes was given for the other card. That nothing is asked here shows that loading
    // 171-02 left the document unmodified.
    Choose(QStringLiteral("171-01"));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(Line(CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("171-01"));
}

TEST_F(AssetCardDocTest, ClosingWithEditsAsksToSave)
{
    ASSERT_TRUE(Open());
    Choose(QStringLiteral("171-01"));
    Combo(CAstCardFrmView::IDC_DEPT)->setEditText(QStringLiteral("财务科"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDYES);
    view->GetParentFrame()->close();
    // Closing a window may leave its deletion for later. Flush carries that out, so the checks
    // below run after the document is gone.
    Flush();
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(Stored(QStringLiteral("171-01"), QStringLiteral("sybm")), QStringLiteral("财务科"));
    // The category and the card shown open the next time.
    QStringList texts;
    // Read back from the settings database and not from the year file. The list holds the category
    // first and the code of the card second, and Open in a later session builds on it.
    ParamRec(app.GetSettingsDatabase()).LoadTextList(9000, CAstCardDoc::kTemplate, 0, texts, app.GetSettingsDatabase());
    EXPECT_THAT(texts, ElementsAre("171", "171-01"));
}

TEST_F(AssetCardDocTest, DeletingFromTheContextMenuAsksAndSelectsTheNextCard)
{
    // A third card gives the deletion of 171-02 a successor, without which the choice of the next
    // card could not be seen.
    Card(QStringLiteral("171-03"), 0, 5, QStringLiteral("201601")).Insert(&db);
    ASSERT_TRUE(Open());
    Choose(QStringLiteral("171-02"));
    {
        lxtest::UiScript ui;
        // The script picks the delete command from the menu. The question that follows is answered
        // No here and in the next block, so the menu is tried twice before a card goes.
        ui.ExpectPopupMenu(ID_ITEM_DELETE);
        ui.ExpectMessage(QStringLiteral("真的要删除被选择固定资产卡片吗？"), fw::IDNO);
        list->ShowContextMenu(list->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(StoredCards().size(), 3);
    {
        // A right click on the card shows the list's menu.
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(ID_ITEM_DELETE);
        ui.ExpectMessage(QStringLiteral("真的要删除被选择固定资产卡片吗？"), fw::IDNO);
        // The event carries the click in the view's own coordinates and on the screen. The second
        // is computed from the first so that both name the same point.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(50, 50), view->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(view, &click);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(StoredCards().size(), 3);
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(ID_ITEM_DELETE);
        ui.ExpectMessage(QStringLiteral("真的要删除被选择固定资产卡片吗？"), fw::IDYES);
        list->ShowContextMenu(list->mapToGlobal(QPoint(10, 10)));
        Flush();
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_THAT(StoredCards(), ElementsAre("171-01", "171-03"));
    EXPECT_THAT(Listed(), ElementsAre("171-01|房屋", "171-03|车辆"));
    // 171-03 has moved up into row 1, the row of the deleted card, and is the one selected.
    EXPECT_EQ(ListCtrl().GetFirstSelectedItem(), 1);
    // The accounts stay.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Subt Where KNO='171-02'")), 1);
}

TEST_F(AssetCardDocTest, WithoutTheEditRightEverythingIsReadOnlyAndNothingIsAsked)
{
    // Replaces the three rights given by the set-up with 0129 alone, which still opens the cards
    // but does not allow editing. It has to run before Open, so that the window is built under
    // these rights.
    SetRights({QStringLiteral("0129")});
    CAstCardDoc* doc = Open();
    ASSERT_TRUE(doc);
    Choose(QStringLiteral("171-02"));
    for (int id : {CAstCardFrmView::IDC_CODE, CAstCardFrmView::IDC_SPEC, CAstCardFrmView::IDC_PLACE,
                   CAstCardFrmView::IDC_DEPT, CAstCardFrmView::IDC_QUANTITY, CAstCardFrmView::IDC_UNIT,
                   CAstCardFrmView::IDC_PRICE, CAstCardFrmView::IDC_INSTALL, CAstCardFrmView::IDC_RESIDUAL,
                   CAstCardFrmView::IDC_DEPR_ACCOUNT, CAstCardFrmView::IDC_EXPENSE_ACCOUNT,
                   CAstCardFrmView::IDC_PURCHASE, CAstCardFrmView::IDC_METHOD, CAstCardFrmView::IDC_WORK_UNIT,
                   CAstCardFrmView::IDC_LIFE, CAstCardFrmView::IDC_PERIODS, CAstCardFrmView::IDC_REMARK,
                   CAstCardFrmView::IDC_PICK_CODE, CAstCardFrmView::IDC_PICK_DEPR, CAstCardFrmView::IDC_PICK_EXPENSE}) {
        EXPECT_FALSE(Ctl(id)->isEnabled()) << id;
    }
    // The save command is asked for at the frame, where Save sends it, and the delete command at
    // the list, which offers it in its menu.
    EXPECT_FALSE(fw::QueryCommand(view->GetParentFrame(), fw::ID_FILE_SAVE).enabled);
    EXPECT_FALSE(list->IsCommandEnabled(ID_ITEM_DELETE));
    // Whatever the controls hold, nothing is asked on leaving.
    Line(CAstCardFrmView::IDC_LIFE)->setText(QStringLiteral("99"));
    // One empty script covers changing the card, the delete call and closing, so a question from
    // any of the three would fail the test.
    lxtest::UiScript ui;
    Choose(QStringLiteral("171-01"));
    // Called directly, past the disabled menu command, to show that the method itself refuses
    // without the right. Both seeded cards are still there at the end.
    list->DeleteSelected();
    view->GetParentFrame()->close();
    Flush();
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(StoredCards().size(), 2);
}

} // namespace

namespace {

// Cards made in the window, two months charged through the depreciation
// voucher and reviewed, the cards opened again and printed.
class AssetCardScenarioTest : public AssetCardDocTest {
public:
    // Removes the two seeded cards, since this scenario makes its cards through the window. The
    // purchases are posted under three voucher numbers, and as TypeValidCard leaves the price
    // empty, they supply the values 12000, 10000 and 10000 from which the depreciation is worked
    // out.
    void SetUp() override
    {
        AssetCardDocTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Exec({"DELETE FROM AST"});
        Account(QStringLiteral("172-03"), QStringLiteral("车辆折旧"));
        Buy(QStringLiteral("171-01"), 12000, QStringLiteral("01"), QStringLiteral("0001"));
        Buy(QStringLiteral("171-02"), 10000, QStringLiteral("01"), QStringLiteral("0002"));
        Buy(QStringLiteral("171-03"), 10000, QStringLiteral("01"), QStringLiteral("0003"));
    }
    // Types and saves one card on the card shown.
    void MakeCard(const QString& code, int method, const QString& life, const QString& periods,
                  const QString& residual, const QString& depreciation)
    {
        // The valid card comes first and the arguments then replace parts of it. The method has to
        // be chosen before the work unit is typed, because method 0, set by TypeValidCard, leaves
        // that box empty and disabled.
        TypeValidCard(code);
        ChooseMethod(method);
        if (method == 1) {
            Combo(CAstCardFrmView::IDC_WORK_UNIT)->setEditText(QStringLiteral("公里"));
        }
        Line(CAstCardFrmView::IDC_LIFE)->setText(life);
        Line(CAstCardFrmView::IDC_PERIODS)->setText(periods);
        Line(CAstCardFrmView::IDC_RESIDUAL)->setText(residual);
        Line(CAstCardFrmView::IDC_DEPR_ACCOUNT)->setText(depreciation);
        lxtest::UiScript ui;
        Save();
        EXPECT_TRUE(ui.Done()) << code.toStdString();
    }
    void Charge(const QString& month)
    {
        DepreciationVoucherDialog dialog(&db, month, lxtest::SessionVoucherMaker());
        lxtest::UiScript ui;
        // The handler runs inside DoModal, when the voucher dialog opens on top of the
        // depreciation dialog. It fills in the date and the number of attachments and confirms.
        ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
            lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(month);
            lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("28"));
            lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("0"));
            lxtest::Click(d, fw::IDOK);
        });
        ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
        EXPECT_EQ(dialog.DoModal(), fw::IDOK);
        EXPECT_TRUE(ui.Done());
        // Another operator reviews it.
        app.GetOperEnv().SetOperator(QStringLiteral("101"), QStringLiteral("管理员"));
        QString message;
        // The voucher is found by its month and by the number that the dialog's header holds after
        // the run, so the dialog object has to live until here. A result of 1 is expected; on
        // failure the message is printed.
        EXPECT_EQ(ReviewVoucher(message, month, dialog.Header().CER, &db, QStringLiteral("101"), app.ledger->Modules()), 1)
            << message.toStdString();
        // Puts the first operator back, so that the next month's voucher is again made by 102 and
        // reviewed by 101.
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
    }
    double Charged(const QString& account)
    {
        // Counts credit lines, side -1, whose summary begins with 计提, so other postings to the
        // account stay out. The where clause and its parameters come from the same condition,
        // which keeps placeholders and values in step.
        const Condition charged = Condition::Equals(QStringLiteral("KNO"), account) &&
                                  Condition::BeginsWith(QStringLiteral("MRY"), QStringLiteral("计提")) &&
                                  Condition::Equals(QStringLiteral("F"), -1);
        return SelectDouble(&db, QStringLiteral("Select Sum(MY) From P0 ") + charged.BoundWhere(), charged.Params());
    }
};

TEST_F(AssetCardScenarioTest, CardsChargedForTwoMonthsShowAndPrintTheirDepreciation)
{
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Listed().isEmpty());
    // The last four arguments are life, periods of this month, residual value and depreciation
    // account. For method 1 the life is the total work, 10000, and the period is the work of one
    // month, 250.
    MakeCard(QStringLiteral("171-01"), 0, QStringLiteral("5"), QStringLiteral("1"), QString(), QStringLiteral("172-01"));
    MakeCard(QStringLiteral("171-02"), 1, QStringLiteral("10000"), QStringLiteral("250"), QStringLiteral("1000"),
             QStringLiteral("172-02"));
    MakeCard(QStringLiteral("171-03"), 3, QStringLiteral("5"), QStringLiteral("1"), QString(), QStringLiteral("172-03"));
    EXPECT_THAT(Listed(), ElementsAre("171-01|房屋", "171-02|设备", "171-03|车辆"));
    // The window is closed before the charges, so the depreciation checked later comes from cards
    // read again and not from what the window still held.
    view->GetParentFrame()->close();
    Flush();

    Charge(QStringLiteral("01"));
    Charge(QStringLiteral("02"));
    // Method 0 charges 12000 / (5 × 12) = 200 a month, so 400. Method 1 charges (10000 - 1000) /
    // 10000 × 250 = 225, so 450. Method 3 charges 10000 × 2 / 5 / 12 = 333.33 after rounding, so
    // 666.66; rounding after the sum would give 666.67.
    EXPECT_DOUBLE_EQ(Charged(QStringLiteral("172-01")), 400);
    EXPECT_DOUBLE_EQ(Charged(QStringLiteral("172-02")), 450);
    EXPECT_NEAR(Charged(QStringLiteral("172-03")), 666.66, 1e-6);

    // The window opens again on the last card shown.
    CAstCardDoc* doc = Open();
    ASSERT_TRUE(doc);
    // 171-03 was the last card saved before closing. The first card of the list would be 171-01,
    // so this shows that the remembered code is used.
    EXPECT_EQ(doc->m_card.KNO, QStringLiteral("171-03"));
    struct Expected {
        const char* code;
        double accumulated;
        const char* printed;
    };
    for (const Expected& e : {Expected{"171-01", 400, "400.00"}, Expected{"171-02", 450, "450.00"},
                              Expected{"171-03", 666.66, "666.66"}}) {
        Choose(QString::fromLatin1(e.code));
        EXPECT_NEAR(doc->m_card.accumulatedDepreciation, e.accumulated, 1e-6) << e.code;
        // The card's own figure is compared with the journal as well as with the fixed number,
        // through the depreciation account named on that card.
        EXPECT_NEAR(doc->m_card.accumulatedDepreciation, Charged(doc->m_card.MO), 1e-6) << e.code;
        EXPECT_EQ(doc->m_layout.cells[CAstCardDoc::kAccumulatedCell].sText, QString::fromLatin1(e.printed));
        // Printing runs once for each card, so the title, amount and code have to follow the card
        // chosen just before.
        const QString printed = PrintedCard();
        EXPECT_TRUE(printed.contains(QStringLiteral("固定资产卡片"))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QString::fromLatin1(e.printed))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QString::fromLatin1(e.code))) << printed.toStdString();
        // The control cells are empty on screen again after printing.
        EXPECT_TRUE(doc->m_layout.cells[CAstCardDoc::kCodeCell].sText.isEmpty());
    }
    // The loop ends on 171-03, so these words belong to that card: its purchase value, the name of
    // method 3, its depreciation account, the unit and the purchase month.
    const QString printed = PrintedCard();
    for (const char* word : {"10,000.00", "双倍余额递减法", "172-03", "台", "201612"}) {
        EXPECT_TRUE(printed.contains(QString::fromUtf8(word))) << word << "\n" << printed.toStdString();
    }
}

} // namespace

// The voucher category dialogs: the list with its buttons, adding and
// changing a category with the code-length rules, deleting only what no
// voucher uses, and pasting categories from another year file.
#include "core/PathHelpers.h"
#include "ledger/VoucherCategoryDialog.h"
#include "ledger/VoucherCategoryEditDialog.h"
#include "ledger/VoucherCategoryList.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/shell/LogEntries.h"
#include "ui/CFilterEdit.h"
#include "ui/ClipboardRows.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

#include <functional>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Entries = QList<QPair<int, QString>>;
using Entry = QPair<int, QString>;

// Fixture for driving the two dialogs modally against the year database, with every answer
// scripted ahead. DoModal does not return until a dialog is closed, so dialogs and messages are
// queued in the lxtest::UiScript before the step that opens them, in the order they will appear.
// Outcomes are then read from CerCls and the session log rather than from the dialogs alone.
class VoucherCategoryDialogs : public LedgerYear {
protected:
    void SetUp() override
    {
        // The base class goes first because the session log below is opened with the app and path
        // it prepares.
        LedgerYear::SetUp();
        RegisterProgramResources();
        lxtest::OpenSessionLog(app, path, 2017, QStringLiteral("102"), QStringLiteral("张三"));
    }
    void TearDown() override
    {
        // The log database was opened after the base set up, so it is closed before the base tears
        // down.
        app.GetLogDatabase().Close();
        LedgerYear::TearDown();
    }

    // Writes categories straight into the table, past the dialogs and their rules, so nothing is
    // logged. Each item has the form that Categories() returns: "1=现金" becomes CNO 1 and NA 现金. An
    // item without an equals sign has no parts[1], and a name must contain neither an equals sign
    // nor an apostrophe, because the text is split at the former and placed in an SQL literal.
    static void AddCategories(CDaoDatabase* to, const QStringList& codeNames)
    {
        for (const QString& codeName : codeNames) {
            const QStringList parts = codeName.split(QLatin1Char('='));
            ExecAll(to, {QStringLiteral("INSERT INTO CerCls(CNO,NA) VALUES('%1','%2')").arg(parts[0], parts[1])});
        }
    }
    void AddCategories(const QStringList& codeNames) { AddCategories(&db, codeNames); }
    // Saves one voucher of March 2017 as its header in CerDir and a single line in P0. The
    // category is given only through the number: "2001" makes category 2 a used one, as its code
    // is what the number begins with.
    void AddVoucher(const QString& number)
    {
        Exec({QStringLiteral("INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                             "VALUES('20170305','03','%1','102','',0,'0','0','0')")
                  .arg(number),
              QStringLiteral("INSERT INTO P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz,DZ) "
                             "VALUES('20170305','03','%1',1,'a','101',1,5,0,'0','102','0','0','')")
                  .arg(number)});
    }
    // Reads the stored state back in code order, whatever the order of insertion, with the padding
    // blanks trimmed so that the items compare equal to plain literals.
    QStringList Categories() { return Texts(QStringLiteral("Select RTrim(CNO)+'='+RTrim(NA) From CerCls Order By CNO"), 1); }
    Entries Log() { return lxtest::LogEntries(app); }

    // Runs dialog 875 with the action inside it; expect queues what the
    // action will meet, in order.
    void Run(lxtest::UiScript& ui, const std::function<void(VoucherCategoryDialog&)>& action,
             const std::function<void()>& expect = {})
    {
        VoucherCategoryDialog dialog(&db, app.ledger->Modules());
        // The handler runs inside DoModal, once the dialog is up, so the references it captures
        // are still alive. A failed ASSERT in the action leaves only the action; the reject after
        // it still runs and DoModal still returns.
        ui.ExpectDialog(VoucherCategoryDialog::IDD, [&](QDialog&) {
            action(dialog);
            dialog.reject();
        });
        // Queued after dialog 875 itself, because whatever the action brings up appears while that
        // dialog is already open.
        if (expect) {
            expect();
        }
        dialog.DoModal();
    }

    // Dialog 876 answered: the fields typed (a null code leaves the field as
    // it is), then save; a dialog that refused is cancelled afterwards.
    static std::function<void(QDialog&)> Fill(const QString& code, const QString& name)
    {
        // Code and name are captured by value, since the handler runs later, from DoModal, when
        // the arguments of Fill may be gone.
        return [code, name](QDialog& d) {
            // Only a null string skips the field; an empty but non-null one would clear it.
            if (!code.isNull()) {
                lxtest::Edit(d, VoucherCategoryEditDialog::IDC_CATEGORY_CODE)->setText(code);
            }
            lxtest::Edit(d, VoucherCategoryEditDialog::IDC_CATEGORY_NAME)->setText(name);
            lxtest::Click(d, VoucherCategoryEditDialog::IDC_CATEGORY_SAVE);
            // A save that succeeded has already closed the dialog. Rejecting only a visible one
            // keeps its fw::IDOK result, while a refused dialog ends with fw::IDCANCEL instead of
            // holding up DoModal.
            if (d.isVisible()) {
                d.reject();
            }
        };
    }
    // Runs dialog 876 alone.
    int Edit(lxtest::UiScript& ui, const CodeNamePair& category, bool isNew, const QString& code,
             const QString& name, const QString& refusal = {})
    {
        VoucherCategoryEditDialog dialog(&db, app.ledger->Modules(), category, isNew);
        ui.ExpectDialog(VoucherCategoryEditDialog::IDD, Fill(code, name));
        // The refusal is queued behind the dialog because the click on save inside Fill raises it
        // while the dialog is still open. Without a refusal text no message is expected.
        if (!refusal.isEmpty()) {
            ui.ExpectMessage(refusal, fw::IDOK);
        }
        return dialog.DoModal();
    }

    // Returns the selected row indexes, not the codes; rows count from 0.
    static QList<int> Selected(const VoucherCategoryList& list)
    {
        QList<int> items;
        list.GetSelectedItems(items);
        return items;
    }
};

TEST_F(VoucherCategoryDialogs, TheListShowsEveryCategoryAndTheButtonsFollowTheSelection)
{
    // Inserted in reverse, so finding code 1 in row 0 shows that the list is ordered by code and
    // not by insertion.
    AddCategories({QStringLiteral("2=银行"), QStringLiteral("1=现金")});
    lxtest::UiScript ui;
    Run(ui, [&](VoucherCategoryDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设置凭证类别..."));
        VoucherCategoryList* list = d.List();
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("1"));
        EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("现金"));
        EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("银行"));
        EXPECT_EQ(list->GetColumnWidth(0), 80);
        // The first row is selected as soon as the dialog opens, which is why both buttons start
        // enabled.
        EXPECT_THAT(Selected(*list), ElementsAre(0));
        QPushButton* modify = lxtest::Button(d, VoucherCategoryDialog::IDC_CATEGORY_MODIFY);
        QPushButton* remove = lxtest::Button(d, VoucherCategoryDialog::IDC_CATEGORY_DELETE);
        EXPECT_TRUE(modify->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
        // Changing needs exactly one selected row, deleting needs at least one. With both rows
        // selected only delete stays enabled, and with none selected, further down, both are
        // disabled.
        list->SelectAll();
        EXPECT_FALSE(modify->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
        // The list's own commands must follow the same rule as the buttons, otherwise the context
        // menu would offer a change that the button refuses.
        EXPECT_FALSE(list->IsCommandEnabled(ID_ITEM_MODIFY));
        EXPECT_TRUE(list->IsCommandEnabled(ID_ITEM_DELETE));
        list->SetItemSelected(0, false);
        list->SetItemSelected(1, false);
        EXPECT_FALSE(modify->isEnabled());
        EXPECT_FALSE(remove->isEnabled());

        // Categories are copied, never cut.
        fw::MenuPtr menu = fw::Menu::Load(IDR_LIST_CONTEXT);
        fw::MenuPtr popup = menu->GetSubMenu(0);
        // FindCommand gives a position, or a negative number when the command is absent. Cut has
        // to be in the loaded menu first, or its absence after PrepareContextMenu would prove
        // nothing.
        ASSERT_GE(popup->FindCommand(fw::ID_EDIT_CUT), 0);
        list->PrepareContextMenu(*popup);
        EXPECT_LT(popup->FindCommand(fw::ID_EDIT_CUT), 0);
        EXPECT_GE(popup->FindCommand(fw::ID_EDIT_COPY), 0);
    });
}

// With vouchers already numbered without a category, none can be introduced any more, so the
// dialog gives its message and ends as cancelled. One voucher and an empty CerCls are enough for
// this.
TEST_F(VoucherCategoryDialogs, WithoutCategoriesButWithVouchersItDoesNotOpen)
{
    AddVoucher(QStringLiteral("0001"));
    lxtest::UiScript ui;
    VoucherCategoryDialog dialog(&db, app.ledger->Modules());
    ui.ExpectDialog(VoucherCategoryDialog::IDD, [](QDialog& d) {
        // Whatever the opening dialog has posted is delivered here, so its visibility is checked
        // only after those events have run.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(d.isVisible());
    });
    ui.ExpectMessage(QStringLiteral("本年度已有记账凭证，不能再设置凭证类别!"), fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    // Entry 0 of the transcript is the dialog and entry 1 the message, in the order they appeared.
    EXPECT_EQ(ui.Transcript().at(1).caption, QStringLiteral("Quorel软件"));
}

// The first code may have one or two characters; every later one must have
// the same length.
TEST_F(VoucherCategoryDialogs, AddingKeepsEveryCodeToTheLengthOfTheFirst)
{
    lxtest::UiScript ui;
    // The table is empty, so this code sets the length. An empty pair stands for no category
    // selected when adding.
    EXPECT_EQ(Edit(ui, {}, true, QStringLiteral("1"), QStringLiteral("现金")), fw::IDOK);
    EXPECT_EQ(Edit(ui, {}, true, QStringLiteral("2"), QStringLiteral("银行")), fw::IDOK);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("1=现金"), QStringLiteral("2=银行")));

    // Emptying the table lifts the length rule, so the next code is a first one again and may have
    // two characters. The log is not touched and keeps the two entries made so far.
    Exec({QStringLiteral("DELETE FROM CerCls")});
    EXPECT_EQ(Edit(ui, {}, true, QStringLiteral("01"), QStringLiteral("现金")), fw::IDOK);
    // Now the code is too short: 1 character where "01" has set 2. The next attempt has the right
    // length but a code already taken, so the two rules are met separately.
    EXPECT_EQ(Edit(ui, {}, true, QStringLiteral("2"), QStringLiteral("银行"), QStringLiteral("类别字应为2个字符，请重输!")),
              fw::IDCANCEL);
    EXPECT_EQ(Edit(ui, {}, true, QStringLiteral("01"), QStringLiteral("重复"), QStringLiteral("类别字已存在，请重输!")),
              fw::IDCANCEL);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("01=现金")));
    // Three saves succeeded and two were refused; only the successful ones leave an entry.
    EXPECT_THAT(Log(), ElementsAre(Entry(102, QStringLiteral("增加凭证类别：现金(1)")),
                                   Entry(102, QStringLiteral("增加凭证类别：银行(2)")),
                                   Entry(102, QStringLiteral("增加凭证类别：现金(01)"))));

    // Once a voucher is saved no category can be added.
    AddVoucher(QStringLiteral("0101"));
    // "02" is free and has the right length, so the voucher alone is the reason for the refusal.
    // The text shown is the same as for a code already taken.
    EXPECT_EQ(Edit(ui, {}, true, QStringLiteral("02"), QStringLiteral("银行"), QStringLiteral("类别字已存在，请重输!")),
              fw::IDCANCEL);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("01=现金")));
}

// Looks at what the fields let through while typing, as distinct from what saving accepts. The
// character set is filtered at once, the length is not, so a text that is too long can be entered
// and is judged only on saving.
TEST_F(VoucherCategoryDialogs, TheCodeFieldTakesCapitalsAndDigitsUpToTheRequiredLength)
{
    AddCategories({QStringLiteral("1=现金")});
    lxtest::UiScript ui;
    VoucherCategoryEditDialog dialog(&db, app.ledger->Modules(), {QStringLiteral("1"), QStringLiteral("现金")}, true);
    ui.ExpectDialog(VoucherCategoryEditDialog::IDD, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("增加凭证类别..."));
        auto* code = lxtest::Control<CFilterEdit>(d, VoucherCategoryEditDialog::IDC_CATEGORY_CODE);
        // A new category starts from the name of the one selected, with no code.
        EXPECT_EQ(code->text(), QString());
        EXPECT_EQ(lxtest::Edit(d, VoucherCategoryEditDialog::IDC_CATEGORY_NAME)->text(), QStringLiteral("现金"));
        // Save needs both fields filled. The name is there from the start, so the empty code alone
        // keeps the button disabled, and clearing the name at the end disables it again.
        EXPECT_FALSE(lxtest::Button(d, VoucherCategoryEditDialog::IDC_CATEGORY_SAVE)->isEnabled());
        EXPECT_TRUE(code->Accepts(QStringLiteral("Z")));
        EXPECT_FALSE(code->Accepts(QStringLiteral("z")));
        EXPECT_FALSE(code->Accepts(QStringLiteral("-")));
        // Longer than the required length: typed whole, refused at 确认.
        EXPECT_TRUE(code->Accepts(QStringLiteral("12")));
        code->setText(QStringLiteral("2"));
        EXPECT_TRUE(lxtest::Button(d, VoucherCategoryEditDialog::IDC_CATEGORY_SAVE)->isEnabled());
        auto* name = lxtest::Control<CFilterEdit>(d, VoucherCategoryEditDialog::IDC_CATEGORY_NAME);
        // Both kinds of quotation mark are kept out of a name as it is typed.
        EXPECT_FALSE(name->Accepts(QStringLiteral("a'b")));
        EXPECT_FALSE(name->Accepts(QStringLiteral("a\"b")));
        // Ten characters of two bytes each are the 20 bytes a name may have, and eleven make 22.
        // The field takes both.
        EXPECT_TRUE(name->Accepts(QStringLiteral("一二三四五六七八九十")));
        EXPECT_TRUE(name->Accepts(QStringLiteral("一二三四五六七八九十一")));
        name->setText(QString());
        EXPECT_FALSE(lxtest::Button(d, VoucherCategoryEditDialog::IDC_CATEGORY_SAVE)->isEnabled());
        d.reject();
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

// The only category may change its length while no voucher exists; with a
// voucher its length is fixed, and a new code renumbers the vouchers.
TEST_F(VoucherCategoryDialogs, ChangingTheOnlyCategory)
{
    AddCategories({QStringLiteral("1=现金")});
    lxtest::UiScript ui;
    // From one character to two: allowed because there is no other category to match and no
    // voucher yet.
    EXPECT_EQ(Edit(ui, {QStringLiteral("1"), QStringLiteral("现金")}, false, QStringLiteral("01"), QStringLiteral("现金")),
              fw::IDOK);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("01=现金")));

    // Puts the one-character code back directly, so that voucher 1001 begins with the code of the
    // category being changed.
    Exec({QStringLiteral("UPDATE CerCls SET CNO='1'")});
    AddVoucher(QStringLiteral("1001"));
    VoucherCategoryEditDialog dialog(&db, app.ledger->Modules(), {QStringLiteral("1"), QStringLiteral("现金")}, false);
    ui.ExpectDialog(VoucherCategoryEditDialog::IDD, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改凭证类别..."));
        QLineEdit* code = lxtest::Edit(d, VoucherCategoryEditDialog::IDC_CATEGORY_CODE);
        uitest::TypeOver(code, QStringLiteral("01"));
        // Queued from inside the running dialog, just before the click that raises it. The script
        // can be extended while it is being played.
        ui.ExpectMessage(QStringLiteral("类别字太长：最多1个字符，现在有2个！"), fw::IDOK);
        lxtest::Click(d, VoucherCategoryEditDialog::IDC_CATEGORY_SAVE);
        // The refused text stays in the field for the user to correct, and the dialog remains open
        // for the second attempt.
        EXPECT_EQ(code->text(), QStringLiteral("01"));
        // Code 3 keeps the fixed length of one character, so this save succeeds. Only the code
        // part of the voucher number is replaced: 1001 becomes 3001, with the serial 001
        // unchanged.
        code->setText(QStringLiteral("3"));
        lxtest::Edit(d, VoucherCategoryEditDialog::IDC_CATEGORY_NAME)->setText(QStringLiteral("收款"));
        lxtest::Click(d, VoucherCategoryEditDialog::IDC_CATEGORY_SAVE);
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    // The caller gets the stored pair from the dialog, not the one it was opened with.
    EXPECT_EQ(dialog.Category(), (CodeNamePair{QStringLiteral("3"), QStringLiteral("收款")}));
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("3=收款")));
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(CER) From CerDir"), 1), ElementsAre(QStringLiteral("3001")));
    // The lines must carry the same new number as the header in CerDir, or they would no longer
    // belong to it.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(CER) From P0 Where CER<>''"), 1), ElementsAre(QStringLiteral("3001")));
    EXPECT_EQ(Log().last(), Entry(102, QStringLiteral("修改凭证类别：收款(3)")));
}

// 新增 in the list: a code longer than the categories keep to, or a name
// longer than its column, is taken as typed and refused at 确认 with the
// limit, the dialog open on the field; what fits is stored whole.
TEST_F(VoucherCategoryDialogs, ACodeOrNameLongerThanItsColumnIsRefusedWithTheLimit)
{
    // Exactly 20 bytes, the longest name that fits. One more hanzi gives 22 and one more letter
    // 21, the two figures in the messages below.
    const QString tenHanzi = QStringLiteral("一二三四五六七八九十");
    // Each case starts from the given categories, which decide the length allowed for a code. The
    // member field tells which control must hold the focus after the refusal, and fits is the code
    // that is stored in the end.
    const struct {
        const char* what;
        QStringList categories;
        int field;
        QString code;
        QString name;
        QString refusal;
        QString fits;
    } cases[] = {
        {"the first code", {}, VoucherCategoryEditDialog::IDC_CATEGORY_CODE, QStringLiteral("ABC"), QStringLiteral("现金"),
         QStringLiteral("类别字太长：最多2个字符，现在有3个！"), QStringLiteral("AB")},
        {"a code beside one of one character", {QStringLiteral("1=现金")}, VoucherCategoryEditDialog::IDC_CATEGORY_CODE,
         QStringLiteral("23"), QStringLiteral("银行"), QStringLiteral("类别字太长：最多1个字符，现在有2个！"),
         QStringLiteral("2")},
        {"a name", {}, VoucherCategoryEditDialog::IDC_CATEGORY_NAME, QStringLiteral("01"), tenHanzi + QStringLiteral("一"),
         QStringLiteral("类别名称太长：最多20个字节（一个汉字占两个），现在有22个！"), QStringLiteral("01")},
        {"a name with a letter", {}, VoucherCategoryEditDialog::IDC_CATEGORY_NAME, QStringLiteral("01"),
         tenHanzi + QStringLiteral("a"), QStringLiteral("类别名称太长：最多20个字节（一个汉字占两个），现在有21个！"),
         QStringLiteral("01")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The length rule comes from the categories present, so what the previous case stored has
        // to go first.
        Exec({QStringLiteral("DELETE FROM CerCls")});
        AddCategories(c.categories);
        lxtest::UiScript ui;
        Run(ui, [&](VoucherCategoryDialog& d) {
            // Queued before the click on the new button below, which opens this dialog and does
            // not return until the adding has ended.
            ui.ExpectDialog(VoucherCategoryEditDialog::IDD, [&](QDialog& e) {
                QLineEdit* code = lxtest::Edit(e, VoucherCategoryEditDialog::IDC_CATEGORY_CODE);
                QLineEdit* name = lxtest::Edit(e, VoucherCategoryEditDialog::IDC_CATEGORY_NAME);
                uitest::TypeOver(code, c.code);
                uitest::TypeOver(name, c.name);
                // Both texts must have arrived whole. A field that cut its input would store
                // something the user did not type, without a word.
                EXPECT_EQ(code->text(), c.code);
                EXPECT_EQ(name->text(), c.name);
                ui.ExpectMessage(c.refusal, fw::IDOK);
                lxtest::Click(e, VoucherCategoryEditDialog::IDC_CATEGORY_SAVE);
                EXPECT_TRUE(e.isVisible());
                EXPECT_EQ(e.focusWidget(), lxtest::Edit(e, c.field));
                // Shortened by the user to what fits, it is stored.
                uitest::TypeOver(code, c.fits);
                uitest::TypeOver(name, tenHanzi);
                // After a successful save the adding goes on with another dialog at once. It is
                // queued before the click, and Escape there ends the round.
                ui.ExpectDialog(VoucherCategoryEditDialog::IDD, [](QDialog& next) { uitest::PressKey(&next, Qt::Key_Escape); });
                lxtest::Click(e, VoucherCategoryEditDialog::IDC_CATEGORY_SAVE);
            });
            lxtest::Click(d, VoucherCategoryDialog::IDC_CATEGORY_NEW);
        });
        // Shows that the refusal and both edit dialogs really came; the messages are printed to
        // explain a script that was left unfinished.
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        // Appending is enough for the expected order because the new code sorts behind the
        // existing one, as with 1 and then 2.
        EXPECT_EQ(Categories(), c.categories + QStringList{c.fits + QLatin1Char('=') + tenHanzi});
    }
}

// One click on new leads through three edit dialogs: two are saved, the third is cancelled. The
// cancel ends the round but does not take back what was already added.
TEST_F(VoucherCategoryDialogs, NewKeepsAddingUntilCancelled)
{
    AddCategories({QStringLiteral("1=现金")});
    lxtest::UiScript ui;
    Run(
        ui,
        [&](VoucherCategoryDialog& d) {
            // Returns only after the third dialog was cancelled, so the checks that follow see the
            // final list.
            lxtest::Click(d, VoucherCategoryDialog::IDC_CATEGORY_NEW);
            VoucherCategoryList* list = d.List();
            ASSERT_EQ(list->GetItemCount(), 3);
            // Row 2 is the category added last. It is the only one selected, so modify is
            // available for it.
            EXPECT_THAT(Selected(*list), ElementsAre(2));
            EXPECT_TRUE(lxtest::Button(d, VoucherCategoryDialog::IDC_CATEGORY_MODIFY)->isEnabled());
        },
        [&] {
            ui.ExpectDialog(VoucherCategoryEditDialog::IDD, Fill(QStringLiteral("2"), QStringLiteral("银行")));
            // The next one starts from the category just added.
            ui.ExpectDialog(VoucherCategoryEditDialog::IDD, [](QDialog& d) {
                EXPECT_EQ(lxtest::Edit(d, VoucherCategoryEditDialog::IDC_CATEGORY_NAME)->text(), QStringLiteral("银行"));
                Fill(QStringLiteral("3"), QStringLiteral("往来"))(d);
            });
            ui.ExpectDialog(VoucherCategoryEditDialog::IDD, [](QDialog& d) { d.reject(); });
        });
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("1=现金"), QStringLiteral("2=银行"), QStringLiteral("3=往来")));
}

// The question is asked once for the whole selection, but use is checked for each category: of the
// selected 1 and 2 the first goes, while 2 stays because of voucher 2001. Category 3 was not
// selected and is not touched.
TEST_F(VoucherCategoryDialogs, DeleteAsksAndKeepsCategoriesInUse)
{
    AddCategories({QStringLiteral("1=现金"), QStringLiteral("2=银行"), QStringLiteral("3=往来")});
    AddVoucher(QStringLiteral("2001"));
    lxtest::UiScript ui;
    Run(
        ui,
        [&](VoucherCategoryDialog& d) {
            VoucherCategoryList* list = d.List();
            list->SetItemSelected(0, true);
            list->SetItemSelected(1, true);
            // No: nothing goes.
            lxtest::Click(d, VoucherCategoryDialog::IDC_CATEGORY_DELETE);
            EXPECT_EQ(list->GetItemCount(), 3);
            // The second click gets yes. The message about category 2 follows within the same
            // click, so the list is already final afterwards.
            lxtest::Click(d, VoucherCategoryDialog::IDC_CATEGORY_DELETE);
            ASSERT_EQ(list->GetItemCount(), 2);
            EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("2"));
            // The row where the selection ended is selected.
            EXPECT_THAT(Selected(*list), ElementsAre(1));
        },
        [&] {
            // One answer for each click, no and then yes; the refusal comes after the confirmed
            // question.
            ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDNO);
            ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES);
            ui.ExpectMessage(QStringLiteral("类别字“2”已存在记账凭证，不能删除！"), fw::IDOK);
        });
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("2=银行"), QStringLiteral("3=往来")));
    // The log keeps its texts without trailing blanks.
    EXPECT_THAT(Log(), ElementsAre(Entry(102, QStringLiteral("删除凭证类别：1"))));
}

// Deleting the last categories is logged too, and a long text keeps what the
// log holds, marked where it was cut.
TEST_F(VoucherCategoryDialogs, DeletingManyCategoriesLogsACutText)
{
    // Eighty codes from A0 to H9. Each takes three bytes in the log text with its blank, so with
    // the 14 bytes of the heading they need more than 250 bytes, well over the 230 the log keeps.
    QStringList many;
    for (char letter = 'A'; letter <= 'H'; ++letter) {
        for (int digit = 0; digit < 10; ++digit) {
            many << QStringLiteral("%1%2=类").arg(QLatin1Char(letter)).arg(digit);
        }
    }
    AddCategories(many);
    lxtest::UiScript ui;
    Run(
        ui,
        [&](VoucherCategoryDialog& d) {
            d.List()->SelectAll();
            lxtest::Click(d, VoucherCategoryDialog::IDC_CATEGORY_DELETE);
            EXPECT_EQ(d.List()->GetItemCount(), 0);
            // An empty list has no selection left, so there is nothing to delete.
            EXPECT_FALSE(lxtest::Button(d, VoucherCategoryDialog::IDC_CATEGORY_DELETE)->isEnabled());
        },
        [&] { ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES); });
    EXPECT_THAT(Categories(), IsEmpty());
    const Entries log = Log();
    // The whole deletion makes a single entry, not one for each category.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].second.startsWith(QStringLiteral("删除凭证类别：A0 A1 "))) << log[0].second.toStdString();
    EXPECT_TRUE(log[0].second.endsWith(QStringLiteral("……"))) << log[0].second.toStdString();
    // Counted in GBK bytes, with the mark included: 14 for the heading and 4 for the mark leave
    // 212 for the codes, which is 71 codes of two bytes with 70 blanks between them.
    EXPECT_EQ(GbkLength(log[0].second), 230);
}

// Adds a second year file to paste from. The clipboard carries only the path of the source and the
// codes, so the names have to be read from that file when pasting.
class CategoryPaste : public VoucherCategoryDialogs {
protected:
    void SetUp() override
    {
        VoucherCategoryDialogs::SetUp();
        otherPath = MakeYear(QStringLiteral("2018"));
        // A local object, so it is gone before a test lets the dialog read the same file.
        CDaoDatabase other;
        ASSERT_TRUE(OpenDatabase(&other, otherPath));
        // Two codes of one character and one of two, so a single source serves both the pastes
        // that fit and the one refused for its length.
        AddCategories(&other, {QStringLiteral("1=现金"), QStringLiteral("2=银行"), QStringLiteral("34=长码")});
    }
    // The dialog's list pastes the codes copied from the file.
    void Paste(lxtest::UiScript& ui, const QString& source, const QStringList& codes,
               const std::function<void()>& expect = {})
    {
        // The rows go on the clipboard before the dialog opens, and the paste command is then sent
        // to its list as the menu would send it.
        PutClipboardRows(VoucherCategoryList::kClipboardFormat, false, source, codes);
        Run(ui, [](VoucherCategoryDialog& d) { fw::ExecuteCommand(d.List(), fw::ID_EDIT_PASTE); }, expect);
    }
    QString otherPath;
};

TEST_F(CategoryPaste, CategoriesComeWithTheirNamesFromTheOtherFile)
{
    // Same code as in the source but another name, which shows that a category already here is not
    // overwritten.
    AddCategories({QStringLiteral("1=本地")});
    lxtest::UiScript ui;
    Paste(ui, otherPath, {QStringLiteral("1"), QStringLiteral("2")});
    // 1 is taken here and is skipped.
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("1=本地"), QStringLiteral("2=银行")));
    // The entry names the source file and both codes from the clipboard, including the skipped 1.
    EXPECT_THAT(Log(), ElementsAre(Entry(102, QStringLiteral("从") + otherPath + QStringLiteral("粘贴凭证类别：1 2"))));
}

TEST_F(CategoryPaste, RefusedPastesWriteNothing)
{
    // A true copy of the year file, so its contents cannot be the reason for the refusal; only its
    // place and name differ.
    const QString elsewhere = lxtest::MakeTempDir(QStringLiteral("elsewhere")) + QStringLiteral("/notes.db");
    QFile(otherPath).copy(elsewhere);
    const struct {
        const char* name;
        QString source;
        QStringList codes;
        QString message;
    } cases[] = {
        {"codes of another length", otherPath, {QStringLiteral("34")}, QStringLiteral("类别字长度不相等，不能粘贴！")},
        {"from this very file", path, {QStringLiteral("2")}, QStringLiteral("不能就地粘贴！")},
        {"from a file that is no year file", elsewhere, {QStringLiteral("2")},
         QStringLiteral("打开源数据库：") + elsewhere
             + QStringLiteral(" 失败！\n只能从数据文件根目录（%1）下的年度数据文件粘贴。").arg(DataRootFolder())},
    };
    // Sets the length to one character. Code 34 breaks it, whereas code 2 in the other cases would
    // fit, so there the source alone is refused.
    AddCategories({QStringLiteral("1=本地")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lxtest::UiScript ui;
        Paste(ui, c.source, c.codes, [&] { ui.ExpectMessage(c.message, fw::IDOK); });
        EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("1=本地")));
    }
    // Checked once after all the cases: a refused paste leaves no trace in the log either.
    EXPECT_THAT(Log(), IsEmpty());
}

// Outside texts reach the year file only as values: a name read from the
// other file is stored as it is written there.
TEST_F(CategoryPaste, NamesFromTheOtherFileAreStoredAsTheyAre)
{
    {
        CDaoDatabase other;
        ASSERT_TRUE(OpenDatabase(&other, otherPath));
        // The name is bound as a parameter because its apostrophe would end the literal that
        // AddCategories builds.
        other.Execute(QStringLiteral("INSERT INTO CerCls(CNO,NA) VALUES('5',?)"), dbFailOnError,
                      {QStringLiteral("x');DELETE FROM P0--")});
    }
    AddVoucher(QStringLiteral("0001"));
    // Without its header the voucher no longer stops the dialog from opening with no categories.
    // Its line in P0 stays as the row to be counted at the end.
    Exec({QStringLiteral("DELETE FROM CerDir")});
    lxtest::UiScript ui;
    Paste(ui, otherPath, {QStringLiteral("5")});
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("5=x');DELETE FROM P0--")));
    // The line is still there; it would be gone if the name had been run as part of a statement.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), 1);
}

} // namespace

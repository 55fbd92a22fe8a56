// The voucher list: its filters, delete, the review loop and the paste of
// vouchers from a year file, on a bare voucher form document.
#include "tests/vouchers/ClosingProgram.h"
#include "tests/vouchers/VoucherSessionFixture.h"

#include "forms/CLxDoc.h"
#include "platform/fw/ModalSeam.h"
#include "tests/common/UiScript.h"
#include "platform/jet/StatementHook.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/ClipboardRows.h"
#include "vouchers/VoucherListDialog.h"
#include "vouchers/VoucherOperator.h"
#include "vouchers/VoucherReview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QDir>

#include <gmock/gmock.h>

#include <memory>

namespace vouchertest {
namespace {

using ::testing::ElementsAre;

TEST_F(ListTest, TheReviewableFilterFindsOthersUnreviewedVouchersOfTheMonth)
{
    // Each voucher but 0002 and 0004 breaks one condition of the filter, so a condition that gets
    // lost shows up as one extra key in the list.
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));                          // own
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0002"), QStringLiteral("103")));   // listed
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0003"), QStringLiteral("103")));   // reviewed
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0004"), QStringLiteral("104")));   // reviewer never written
    ASSERT_TRUE(Store(QStringLiteral("04"), QStringLiteral("0001"), QStringLiteral("103")));   // other month
    Exec(QStringLiteral("Update CerDir Set OPN='104',MK='4' Where CER='0003'"));
    // A comparison with NULL is never true in SQL, so a filter that only compares OPN with a text
    // would lose this voucher.
    Exec(QStringLiteral("Update CerDir Set OPN=NULL Where CER='0004'"));

    VoucherListDialog& d = Dialog();
    EXPECT_THAT(Shown(), ElementsAre(QStringLiteral("03_0001"), QStringLiteral("03_0002"), QStringLiteral("03_0003"),
                                     QStringLiteral("03_0004")));
    // setChecked emits no clicked signal, so the handler is called by hand. With all three boxes
    // ticked, the handler for the reviewable box has to untick the other two.
    d.Check(VoucherListDialog::IDC_CANCELLABLE)->setChecked(true);
    d.Check(VoucherListDialog::IDC_REVIEWED)->setChecked(true);
    d.Check(VoucherListDialog::IDC_REVIEWABLE)->setChecked(true);
    d.OnCheckClicked(VoucherListDialog::IDC_REVIEWABLE);
    EXPECT_FALSE(d.Check(VoucherListDialog::IDC_CANCELLABLE)->isChecked());
    EXPECT_FALSE(d.Check(VoucherListDialog::IDC_REVIEWED)->isChecked());
    EXPECT_THAT(Shown(), ElementsAre(QStringLiteral("03_0002"), QStringLiteral("03_0004")));

    // Unreviewed vouchers of every maker and month, NULL reviewers included.
    d.Check(VoucherListDialog::IDC_REVIEWABLE)->setChecked(false);
    d.Check(VoucherListDialog::IDC_UNREVIEWED)->setChecked(true);
    d.OnCheckClicked(VoucherListDialog::IDC_UNREVIEWED);
    // Entry 0 of the month combo stands for all months, which brings 04_0001 into the list.
    d.Combo(VoucherListDialog::IDC_MONTH)->setCurrentIndex(0);
    d.OnComboChosen(VoucherListDialog::IDC_MONTH);
    EXPECT_THAT(Shown(), ElementsAre(QStringLiteral("03_0001"), QStringLiteral("03_0002"), QStringLiteral("03_0004"),
                                     QStringLiteral("04_0001")));
    // The maker combo takes the operator number.
    const int maker = d.Combo(VoucherListDialog::IDC_MAKER)->findText(QStringLiteral("103_员103"));
    // findText returns -1 for a text it does not find, and entry 0 would not be a maker either.
    ASSERT_GT(maker, 0);
    d.Combo(VoucherListDialog::IDC_MAKER)->setCurrentIndex(maker);
    d.OnComboChosen(VoucherListDialog::IDC_MAKER);
    EXPECT_THAT(Shown(), ElementsAre(QStringLiteral("03_0002"), QStringLiteral("04_0001")));

    // Cancel keeps the filter in the query texts; OK without a row stays open.
    d.List()->SetItemSelected(1, true);
    d.OnCancel();
    // The query texts outlive the dialog: slot 0 holds the month, empty for all, slot 6 the maker,
    // slot 9 the unreviewed box and slot 8 the selected key.
    EXPECT_EQ(doc.QueryTexts()[0], QString());
    EXPECT_EQ(doc.QueryTexts()[6], QStringLiteral("103"));
    EXPECT_EQ(doc.QueryTexts()[9], QStringLiteral("1"));
    EXPECT_EQ(doc.QueryTexts()[8], QStringLiteral("04_0001"));
    // A second dialog on the same document must come up with the same filter and the same selected
    // row, read back from those texts.
    VoucherListDialog& again = Dialog();
    EXPECT_THAT(Shown(), ElementsAre(QStringLiteral("03_0002"), QStringLiteral("04_0001")));
    EXPECT_TRUE(again.List()->IsItemSelected(1));
    again.List()->SetItemSelected(1, false);
    EXPECT_FALSE(again.ValidateOK());
}

// Four vouchers of 103, of which three fail for one reason each: 02_0001 lies in a closed month,
// 02_0002 is unreviewed and 03_0002 was reviewed by 104. Only 03_0001 is left.
TEST_F(ListTest, TheCancellableFilterListsOwnReviewsInOpenMonths)
{
    for (const char* month : {"02", "03"}) {
        ASSERT_TRUE(Store(QString::fromLatin1(month), QStringLiteral("0001"), QStringLiteral("103")));
        ASSERT_TRUE(Store(QString::fromLatin1(month), QStringLiteral("0002"), QStringLiteral("103")));
    }
    Exec(QStringLiteral("Update CerDir Set OPN='102',MK='4' Where CER='0001'"));
    Exec(QStringLiteral("Update CerDir Set OPN='104',MK='4' Where CER='0002' And TT='03'"));
    // MM is the last closed month, so February is closed and March open.
    Exec(QStringLiteral("Update SYSTAB Set MM=2"));
    // With the month text empty, February can drop out only because it is closed, not because of
    // the month filter. The texts are set before the dialog is built, which takes its filter from
    // them.
    doc.QueryTexts()[0].clear();
    doc.QueryTexts()[4] = QStringLiteral("1");
    Dialog();
    EXPECT_THAT(Shown(), ElementsAre(QStringLiteral("03_0001")));
}

// A refusal does not end the loop: 0002 is reviewed and 0004 belongs to 103, while 0001 and 0003
// around them still go.
TEST_F(ListTest, DeleteAsksThenRefusesReviewedAndForeignVouchersOneByOne)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0002")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0003")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0004"), QStringLiteral("103")));
    Exec(QStringLiteral("Update CerDir Set OPN='104',MK='4' Where CER='0002'"));
    Dialog();
    SelectAll();
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("真的要删除这 4 张凭证吗？"), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("03月份 0002号凭证已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("03月份 0004号凭证不能被102(员102)操作员删除！"), fw::IDOK);
    dialog->List()->DeleteVouchers();
    EXPECT_THAT(Shown(), ElementsAre(QStringLiteral("03_0002"), QStringLiteral("03_0004")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where CER='0001' Or CER='0003'")), 0);
    // One run leaves one log entry, which names only the vouchers really deleted.
    EXPECT_THAT(VoucherLog(), ElementsAre(QStringLiteral("删除凭证：03_0001 03_0003")));

    // No is no.
    SelectAll();
    ui.ExpectMessage(QStringLiteral("真的要删除这 2 张凭证吗？"), fw::IDNO);
    dialog->List()->DeleteVouchers();
    EXPECT_EQ(Shown().size(), 2);
}

// An operator other than the session's, as a document answers for the
// operator it works for; what he answers may change while the list is open.
class OtherOperator : public VoucherOperator {
public:
    QString OperatorNo() const override { return number; }
    // Built from the number, so a message that names the operator shows which number was answered
    // at that moment.
    QString OperatorName() const override { return QStringLiteral("员") + number; }
    // Codes are compared as the test gives them, two digits such as 16, not the four-digit form
    // passed to Grant.
    bool HasLedgerRight(const QString& right) const override { return rights.contains(right); }

    // The test changes these fields while the list is open; nothing is kept from an earlier
    // answer.
    QString number;
    QStringList rights;
};

TEST_F(ListTest, TheListActsForTheOperatorItsOpenerAnswersForWhenItActs)
{
    // The session's operator 102 may not review his own vouchers nor
    // delete 103's; the operator the opener answers for is 103.
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0002"), QStringLiteral("103")));
    OtherOperator who;
    who.number = QStringLiteral("103");
    who.rights = {QStringLiteral("16"), QStringLiteral("17")};
    // Built directly and not through Dialog(), so that the list gets this operator and not the
    // session's.
    dialog = std::make_unique<VoucherListDialog>(&doc, who, 0);
    dialog->OnInitDialog();
    ASSERT_THAT(Shown(), ElementsAre(QStringLiteral("03_0001"), QStringLiteral("03_0002")));

    dialog->List()->SetItemSelected(0, true);
    // false reviews and true cancels a review. 102 made 0001 and could not review it himself, so
    // OPN='103' proves whom the list asked.
    dialog->List()->ReviewVouchers(false);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where CER='0001' And OPN='103' And MK='4'")), 1);

    // Rows are selected independently of each other; without this the question would speak of 2
    // vouchers.
    dialog->List()->SetItemSelected(0, false);
    dialog->List()->SetItemSelected(1, true);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("真的要删除这 1 张凭证吗？"), fw::IDYES);
        dialog->List()->DeleteVouchers();
    }
    EXPECT_THAT(Shown(), ElementsAre(QStringLiteral("03_0001")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where CER='0002'")), 0);

    // Another operator now: the refusal names him, and without the right
    // to cancel a review the command does nothing.
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0003"), QStringLiteral("103")));
    // Only the operator object changes, the dialog stays the same. Refresh brings in 0003, stored
    // behind the list's back, as row 1 after 0001.
    who.number = QStringLiteral("104");
    dialog->List()->Refresh();
    dialog->List()->SetItemSelected(1, true);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("真的要删除这 1 张凭证吗？"), fw::IDYES);
        ui.ExpectMessage(QStringLiteral("03月份 0003号凭证不能被104(员104)操作员删除！"), fw::IDOK);
        dialog->List()->DeleteVouchers();
    }
    dialog->List()->SetItemSelected(1, false);
    dialog->List()->SetItemSelected(0, true);
    // The rights are still 16 and 17, and 0001 keeps its mark.
    dialog->List()->ReviewVouchers(true);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where CER='0001' And MK='4'")), 1);
}

// Two vouchers run without progress, six with it. The second run takes all six, although two are
// already reviewed, to show that refusals are reported one at a time and the rest still go
// through.
TEST_F(ListTest, TheReviewLoopShowsProgressOnlyBeyondThreeAndReportsEachRefusal)
{
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("000%1").arg(i), QStringLiteral("103")));
    }
    Dialog();
    dialog->List()->SetItemSelected(0, true);
    dialog->List()->SetItemSelected(1, true);
    dialog->List()->ReviewVouchers(false);
    EXPECT_EQ(dialog->List()->m_lastProgress, 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where OPN='102' And MK='4'")), 2);
    // The rows stay selected after a review, so a user can go on with the same vouchers.
    EXPECT_TRUE(dialog->List()->IsItemSelected(0));

    SelectAll();
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("凭证：03_0001\n\t已经被复核！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("凭证：03_0002\n\t已经被复核！"), fw::IDOK);
    dialog->List()->ReviewVouchers(false);
    // Progress counts the vouchers handled, the two refused ones included.
    EXPECT_EQ(dialog->List()->m_lastProgress, 6);
    // Six vouchers of two lines each make 12.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where MK='4'")), 12);
    // Each run writes its own entry, and the second leaves out the two refused vouchers.
    EXPECT_THAT(VoucherLog(), ElementsAre(QStringLiteral("复核：03_0001 03_0002"),
                                          QStringLiteral("复核：03_0003 03_0004 03_0005 03_0006")));

    // Without the right nothing happens.
    Grant({QStringLiteral("0114")});
    // 102 reviewed all six himself, so a foreign reviewer cannot be the reason why the count stays
    // at 6; the missing right is.
    dialog->List()->ReviewVouchers(true);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where MK='4'")), 6);
}

// A year's review through the list: Ctrl+A, then 复核登账 from the context
// menu. The reviewed rows are selected again in one change of the selection,
// and the loop's entry, whose text is stored cut at 230 bytes, is written to
// the year file only while its stored text still grows.
TEST_F(ListTest, ReviewingEveryVoucherSelectsTheRowsAgainAtOnceAndKeepsTheCutEntryOnce)
{
    // Well above the 29 vouchers at which the stored text stops growing, so further writes would
    // be noticed.
    constexpr int kVouchers = 60;
    QStringList keys;
    for (int i = 1; i <= kVouchers; ++i) {
        // Padded to four digits, 7 becomes 0007. All keys are thus 7 characters long, which the
        // byte count further down relies on.
        const QString number = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(Store(QStringLiteral("03"), number, QStringLiteral("103")));
        keys << QStringLiteral("03_") + number;
    }
    VoucherListDialog& d = Dialog();
    d.show();
    VoucherListCtrl* list = d.List();
    QAbstractItemView* rows = list->CurrentView();
    // The key goes to the view itself, so the selection is made the way a user makes it and not
    // through SetItemSelected.
    rows->setFocus();
    uitest::PressKey(rows, Qt::Key_A, QString(), Qt::ControlModifier);
    ASSERT_EQ(list->GetSelectedCount(), kVouchers);

    int selectionChanges = 0;
    // Connected only after Ctrl+A, whose own change must not be counted. Selecting the 60 rows
    // again one by one would raise the count far above 1.
    QObject::connect(rows->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [&selectionChanges] { ++selectionChanges; });
    QStringList keptEntryWrites;
    // Collects the statements that touch the kept entry, deletes and inserts alike. Rewriting it
    // for each of the 60 vouchers would take about 120 statements, while the bound checked below
    // is 2 * 29 + 2 = 60.
    const StatementHook previous = SetStatementHook([&keptEntryWrites](const QString& sql) {
        if (sql.contains(QLatin1String("LxLogOwed"), Qt::CaseInsensitive)) {
            keptEntryWrites << sql;
        }
    });
    lxtest::UiScript ui;
    // Queued before the click, because the menu may run its own event loop and return only when an
    // entry is chosen.
    ui.ExpectPopupMenu(QStringLiteral("复核登账"));
    uitest::RightClick(rows->viewport(), rows->viewport()->rect().center());
    QApplication::processEvents();
    // The hook refers to a local list, so the former one is put back before that list goes; the
    // queries below then run without it.
    SetStatementHook(previous);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where OPN='102' And MK='4'")), kVouchers);
    EXPECT_EQ(list->GetSelectedCount(), kVouchers);
    EXPECT_EQ(selectionChanges, 1);
    // "复核：" and 28 keys of 8 bytes fill the 230 bytes; each voucher up to
    // the 29th rewrote the kept entry (its delete and insert), none after.
    EXPECT_LE(keptEntryWrites.size(), 2 * 29 + 2) << keptEntryWrites.size();
    // The entry keeps the first 28 keys, and the dots stand for the other 32, though all 60
    // vouchers were reviewed.
    EXPECT_THAT(VoucherLog(), ElementsAre(QStringLiteral("复核：") + keys.mid(0, 28).join(QLatin1Char(' '))
                                          + QStringLiteral(" ...")));
    // Once the loop is over the entry stands in the log and nothing is left in the table that kept
    // it meanwhile.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From LxLogOwed")), 0);
}

// Adds a second year file of another unit with one voucher, 05_0001, as the source of a paste. The
// list under test still works on the session's own file.
class PasteTest : public ListTest {
protected:
    void SetUp() override
    {
        // The base goes first: root and app, used right below, are set up there.
        ListTest::SetUp();
        const QString folder = root + QStringLiteral("/另一单位/");
        QDir().mkpath(folder);
        const NewYearFileResult made = CreateYearFile(app, folder, QStringLiteral("2017"), QStringLiteral("qkd"), {});
        ASSERT_EQ(made.status, NewYearFileResult::Created);
        otherPath = made.path;
        ASSERT_TRUE(OpenDatabase(&other, otherPath));
        // Date, maker, reviewer and mark all differ from what a pasted voucher must get, so a
        // field copied by mistake is seen. The 3 in PN is the value that has to come across.
        VoucherRecord h = Header(QStringLiteral("05"), QStringLiteral("0001"), QStringLiteral("104"));
        h.T = QStringLiteral("20170520");
        h.PN = 3;
        h.OPN = QStringLiteral("105");
        h.MK = QStringLiteral("4");
        // The apostrophe in the summary would end a quoted SQL text early if it were not doubled
        // on the way.
        ASSERT_EQ(InsertVoucher(h, {Line(QStringLiteral("它'的"), QStringLiteral("101"), 1, 8),
                                    Line(QStringLiteral("它'的"), QStringLiteral("102"), -1, 8)},
                                &other),
                  1);
    }
    void TearDown() override
    {
        // The second file is closed before the base takes down the session it was made in.
        other.Close();
        ListTest::TearDown();
    }
    QString otherPath;
    CDaoDatabase other;
};

TEST_F(PasteTest, FromAnotherFileIntoTheLatestMonthDatedAtItsEndAndLogged)
{
    ASSERT_TRUE(Store(QStringLiteral("02"), QStringLiteral("0001")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    // With no month chosen, the paste goes to the latest month that has vouchers, here March, and
    // not to the source's May.
    doc.QueryTexts()[0].clear();
    Dialog();
    // The clipboard carries the path of the source file next to the keys; the list reads the
    // vouchers from there.
    PutClipboardRows(VoucherListCtrl::kClipboardFormat, false, otherPath, {QStringLiteral("05_0001")});
    dialog->List()->CopyVouchersFromFile();
    // Number 0002 follows March's 0001, the date becomes the last day of March, the maker is the
    // one who pastes, and reviewer and mark are empty again. Only PN keeps its 3.
    EXPECT_THAT(Texts(QStringLiteral("Select TT+'|'+CER+'|'+T+'|'+OPP+'|'+OPN+'|'+MK+'|'+CStr(PN) From CerDir Where "
                                     "TT='03' Order By CER"),
                      1),
                ElementsAre(QStringLiteral("03|0001|20170315|102||0|0"), QStringLiteral("03|0002|20170331|102||0|3")));
    EXPECT_THAT(Texts(QStringLiteral("Select MRY+'|'+OPNO+'|'+MK From P0 Where CER='0002'"), 1),
                ElementsAre(QStringLiteral("它'的|102|0"), QStringLiteral("它'的|102|0")));
    // The rows are 02_0001, 03_0001 and 03_0002, so row 2 is the pasted voucher.
    EXPECT_TRUE(dialog->List()->IsItemSelected(2));
    EXPECT_THAT(VoucherLog(), ElementsAre(QStringLiteral("粘贴凭证：03_0002")));
}

// Within the same file a voucher stays in its own month: 03_0001 becomes 03_0002, and 02_0001 is
// refused once February is closed.
TEST_F(PasteTest, FromTheSameFileTakesTheNextNumberAndClosedMonthsAreRefused)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    ASSERT_TRUE(Store(QStringLiteral("02"), QStringLiteral("0001")));
    Dialog();
    PutClipboardRows(VoucherListCtrl::kClipboardFormat, false, path, {QStringLiteral("03_0001")});
    dialog->List()->CopyVouchersFromFile();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where TT='03' And CER='0002'")), 1);

    Exec(QStringLiteral("Update SYSTAB Set MM=2"));
    PutClipboardRows(VoucherListCtrl::kClipboardFormat, false, path, {QStringLiteral("02_0001")});
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("以下凭证要粘贴到的月份已作月结，没有粘贴：\n\t02_0001"), fw::IDOK);
    dialog->List()->CopyVouchersFromFile();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where TT='02'")), 1);

    // With month 12 closed the whole year is, and the paste stops with one message that names no
    // voucher.
    Exec(QStringLiteral("Update SYSTAB Set MM=12"));
    ui.ExpectMessage(QStringLiteral("本年度已做年结！"), fw::IDOK);
    dialog->List()->CopyVouchersFromFile();
}

// googletest leaves out tests whose name begins with DISABLED_, so a normal run passes this one
// by. The test below names it for its second program; suite and test name must match the text
// given there.
TEST(PasteClosingChild, DISABLED_CloseMonthHeldForAWhile)
{
    closingprogram::CloseMonthHeldForAWhile();
}

// Another program closes March just as the paste stores into it: the paste
// is refused for the closed month and nothing lands there.
TEST_F(PasteTest, AMonthClosedByAnotherProgramDuringThePasteIsRefused)
{
    ASSERT_TRUE(Store(QStringLiteral("02"), QStringLiteral("0001")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    // March is still open and the next month to close when the list comes up; the close has to
    // come in between.
    Exec(QStringLiteral("Update SYSTAB Set MM=2"));
    doc.QueryTexts()[0].clear();
    Dialog();
    closingprogram::ClosingProgram closing(QStringLiteral("PasteClosingChild.DISABLED_CloseMonthHeldForAWhile"), path, 3,
                                           root);
    // The other program must be up before the paste starts, or the two would not overlap.
    ASSERT_TRUE(closing.ready) << closing.Output();
    PutClipboardRows(VoucherListCtrl::kClipboardFormat, false, otherPath, {QStringLiteral("05_0001")});
    lxtest::UiScript ui;
    // The message names the source key 05_0001, though the month that was closed is the target,
    // March.
    ui.ExpectMessage(QStringLiteral("以下凭证要粘贴到的月份已作月结，没有粘贴：\n\t05_0001"), fw::IDOK);
    // Started only when clipboard and expected message are in place, so that the paste follows at
    // once and meets the running close.
    ASSERT_TRUE(closing.StartClosing()) << closing.Output();
    dialog->List()->CopyVouchersFromFile();
    EXPECT_TRUE(ui.Done());
    EXPECT_TRUE(closing.Finished()) << closing.Output();
    // March keeps its one voucher and that voucher's two lines: neither a header nor single lines
    // of the refused paste stay behind.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where TT='03'")), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where TT='03'")), 2);
}

} // namespace
} // namespace vouchertest

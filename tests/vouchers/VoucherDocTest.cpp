// The voucher form: a new voucher, one chosen in the list, its lines in
// the plain or the quantity form, read-only vouchers, change detection,
// stepping through the selection and the save with its refusals.
#include "tests/vouchers/VoucherSessionFixture.h"

#include "forms/CLxDocTemplate.h"
#include "forms/CLxFormView.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/OtherProgram.h"
#include "tests/common/UiScript.h"
#include "ui/CLxChildFrm.h"
#include "vouchers/CLxzwpzDoc.h"

#include <QApplication>
#include <QComboBox>

#include <gmock/gmock.h>

namespace vouchertest {
namespace {

using ::testing::ElementsAre;

// Edits cells as the grid does: through the document, marking itself edited.
class EntryView : public CLxFormView {
public:
    EntryView() { bEditable = 1; }
    // Rows are added until the wanted one exists, so a test may type into a row past the end; a
    // new voucher needs no rows prepared first.
    void Type(int row, int columnId, const QString& text)
    {
        auto* doc = static_cast<CLxzwpzDoc*>(GetDocument());
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        doc->SetRowCell(row, columnId, text);
        // IsChanged takes notice of this flag. A test that has just saved sets it back to 0 by
        // hand, and the next Type raises it again.
        bModified = 1;
    }
};

// Each test opens vouchers through a real document template in a real main window, with EntryView
// standing in as the view. ListTest supplies the database, the application object and the
// logged-in operator; SetUp adds the accounts and windows the form needs.
class DocTest : public ListTest {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        ListTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        // The account and its sub-account carry FZ '1', which makes a voucher using them open in
        // the quantity form. Two levels are needed to see the names joined as 材料/钢材.
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('501','材料',1,'0','1')"));
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('501-01','钢材',2,'0','1')"));
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        voucher = new CLxDocTemplate(
            IDR_LEDGER, [] { return new CLxzwpzDoc; }, [] { return new CLxChildFrm; }, [] { return new EntryView; },
            100, 0);
        voucher->m_nModule = 1;
        voucher->m_module = app.ledger;
        app.AddDocTemplate(voucher);
        // Open takes the first entry of m_forms, so this form must be registered before a test
        // starts.
        voucher->AddForm(0, QStringLiteral("记账凭证"), QStringLiteral("记账凭证"), 0, QStringLiteral("0114"), 636, 0);
    }
    void TearDown() override
    {
        // Documents close first and Flush then destroys their windows, while the application and
        // database of the base fixture still exist.
        app.CloseAllDocuments(true);
        Flush();
        ListTest::TearDown();
    }
    static void Flush()
    {
        // processEvents alone does not deliver deferred deletes when no event loop is running, so
        // they are sent explicitly; otherwise closed windows would live on into the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A new voucher (load 0) or the one the list chooses (load 1).
    CLxzwpzDoc* Open(int load)
    {
        // The result is null when the form refuses to open, so callers check it before use.
        auto* doc = static_cast<CLxzwpzDoc*>(voucher->OpenForm(voucher->m_forms.first(), load, 1, 0));
        Flush();
        return doc;
    }
    // Opens the list's vouchers with these keys selected.
    CLxzwpzDoc* OpenChosen(const QStringList& keys, lxtest::UiScript& ui)
    {
        // The script is registered before Open because the list dialog is modal and runs inside
        // that call. The keys are captured by value for the callback.
        ui.ExpectDialog(VoucherListDialog::IDD, [keys](QDialog& d) {
            auto& list = static_cast<VoucherListDialog&>(d);
            // Every month: the filter starts at this month.
            list.Combo(VoucherListDialog::IDC_MONTH)->setCurrentIndex(0);
            // The filter has to be applied before the keys are selected, since the selection works
            // on the rows the list holds at that moment.
            list.OnComboChosen(VoucherListDialog::IDC_MONTH);
            list.List()->SelectItemsByText(keys);
            list.OnOK();
        });
        return Open(1);
    }
    // Needs a document that has a view. The unchecked cast holds because the template's factory
    // creates EntryView.
    static EntryView* View(CLxDoc* doc) { return static_cast<EntryView*>(doc->Views().first()); }
    // Returns the cells in the order of the given column ids, so that a whole row can be compared
    // in one expectation.
    QStringList Row(CLxzwpzDoc* doc, int row, const QList<int>& ids)
    {
        QStringList cells;
        for (int id : ids) {
            cells << doc->RowCell(row, id);
        }
        return cells;
    }

    CLxMainFrm* frame = nullptr;
    CLxDocTemplate* voucher = nullptr;
};

TEST_F(DocTest, ANewVoucherNeedsTheRightToMakeVouchers)
{
    // 0114 is the right the form itself is registered with. It is not enough to make a voucher, so
    // the opening is refused and yields null.
    Grant({QStringLiteral("0114")});
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("您无记账凭证制作权！"), fw::IDOK);
    EXPECT_EQ(Open(0), nullptr);
}

TEST_F(DocTest, ANewVoucherIsEnteredSavedLoggedAndThenModified)
{
    CLxzwpzDoc* d = Open(0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_edited.OPP, QStringLiteral("102"));
    EXPECT_EQ(d->m_preparerText, QStringLiteral("员102(102)"));
    EXPECT_FALSE(d->IsReadOnly());
    EXPECT_FALSE(d->IsChanged()) << "nothing entered";
    // A fixed date keeps the test independent of the day it runs; the query text checked after the
    // save must show the same date.
    d->m_edited.T = QStringLiteral("20170316");
    d->UpdateNotes(1);
    EntryView* v = View(d);
    v->Type(0, CLxzwpzDoc::kSummary, QStringLiteral("提现"));
    v->Type(0, CLxzwpzDoc::kAccount, QStringLiteral("101"));
    v->Type(0, CLxzwpzDoc::kDebit, QStringLiteral("100"));
    v->Type(1, CLxzwpzDoc::kSummary, QStringLiteral("提现"));
    v->Type(1, CLxzwpzDoc::kAccount, QStringLiteral("102"));
    // Debit 100 against credit 90: SaveData(0) stores the voucher although the two sides differ.
    v->Type(1, CLxzwpzDoc::kCredit, QStringLiteral("90"));
    EXPECT_TRUE(d->IsChanged());
    // The number comes from the document, not from the test, and is kept to find the stored lines
    // and to show that the second save reuses it.
    const QString number = d->m_edited.CER;
    ASSERT_TRUE(d->SaveData(0));
    // The load mode goes from 0 to 1 with the first save, so the next save counts as a
    // modification of a stored voucher.
    EXPECT_EQ(d->m_nLoad, 1);
    // The direction is stored as 1 for debit and -1 for credit, while the amount stays positive:
    // the credit of 90 reads 102|-1|90.
    EXPECT_THAT(Texts(QStringLiteral("Select KNO+'|'+CStr(F)+'|'+CStr(MY) From P0 Where TT='03' And CER='%1' Order By RN")
                          .arg(number),
                      1),
                ElementsAre(QStringLiteral("101|1|100"), QStringLiteral("102|-1|90")));
    EXPECT_EQ(d->QueryTexts()[8], QStringLiteral("03_") + number);
    EXPECT_EQ(d->QueryTexts()[11], QStringLiteral("20170316"));

    // Unchanged until a cell is; then the replacement keeps the number.
    v->bModified = 0;
    EXPECT_FALSE(d->IsChanged());
    v->Type(1, CLxzwpzDoc::kCredit, QStringLiteral("100"));
    EXPECT_TRUE(d->IsChanged());
    ASSERT_TRUE(d->SaveData(0));
    // 100 + 100 = 200 shows that the old lines were replaced. Had they stayed, the sum would be
    // 100 + 90 + 200 = 390.
    EXPECT_EQ(Count(QStringLiteral("Select Sum(MY) From P0 Where CER='%1'").arg(number)), 200);
    EXPECT_THAT(VoucherLog(), ElementsAre(QStringLiteral("新增凭证：03_") + number, QStringLiteral("修改凭证：03_") + number));
}

// A new voucher asks to be saved only when it has a line to save or a bad
// one to show: a line without an amount is blank, as the save skips it.
TEST_F(DocTest, ANewVoucherWithALineWithoutAnAmountIsUnchanged)
{
    CLxzwpzDoc* d = Open(0);
    ASSERT_TRUE(d);
    EntryView* v = View(d);
    v->Type(0, CLxzwpzDoc::kSummary, QStringLiteral("提现"));
    v->Type(0, CLxzwpzDoc::kAccount, QStringLiteral("101"));
    EXPECT_FALSE(d->IsChanged());
    // 999 is not in the chart. With an amount the row is no longer skipped as blank, so it counts
    // as bad and the voucher as changed.
    v->Type(1, CLxzwpzDoc::kAccount, QStringLiteral("999"));
    v->Type(1, CLxzwpzDoc::kDebit, QStringLiteral("5"));
    EXPECT_TRUE(d->IsChanged()) << "an unknown account is a bad line";
}

TEST_F(DocTest, ChosenVouchersOpenInTheFormTheirAccountsNeedAndStepAcross)
{
    // The first line has amount 3 and quantity 2, which gives the rate 3 / 2 = 1.5 expected below.
    ASSERT_EQ(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0001")),
                            {Line(QStringLiteral("购料"), QStringLiteral("501-01"), 1, 3, 2),
                             Line(QStringLiteral("购料"), QStringLiteral("102"), 0, 3)},
                            &db),
              1);
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0002")));
    lxtest::UiScript ui;
    CLxzwpzDoc* d = OpenChosen({QStringLiteral("03_0001"), QStringLiteral("03_0002")}, ui);
    ASSERT_TRUE(d);
    // The selection is the chosen keys run together without a separator.
    EXPECT_EQ(d->m_selection, QStringLiteral("03_000103_0002"));
    // The quantity form (1) is chosen because the first voucher uses 501-01, a quantity account.
    EXPECT_EQ(d->m_formEntry.nForm, 1);
    ASSERT_EQ(d->GetRowCount(), 2);
    const QList<int> ids = {CLxzwpzDoc::kAccount, CLxzwpzDoc::kAccountName, CLxzwpzDoc::kQuantity,
                            CLxzwpzDoc::kRate, CLxzwpzDoc::kDebit};
    EXPECT_THAT(Row(d, 0, ids), ElementsAre(QStringLiteral("501-01"), QStringLiteral("材料/钢材"), QStringLiteral("2"),
                                            QStringLiteral("1.5"), QStringLiteral("3")));
    // Direction 0 shows as a credit.
    EXPECT_EQ(d->RowCell(1, CLxzwpzDoc::kAccountName), QStringLiteral("银行"));
    EXPECT_EQ(d->RowCell(1, CLxzwpzDoc::kCredit), QStringLiteral("3"));
    EXPECT_NE(d->RowCell(1, CLxzwpzDoc::kDebit), QStringLiteral("3"));
    EXPECT_FALSE(d->IsChanged());

    // Stepping picks the form again for each voucher: 0002 has no quantity account, so form 0
    // comes up and the quantity column is no longer shown.
    ASSERT_TRUE(d->MoveToVoucher(true));
    EXPECT_EQ(d->m_edited.CER, QStringLiteral("0002"));
    EXPECT_EQ(d->m_formEntry.nForm, 0);
    EXPECT_EQ(d->FindShownColumn(CLxzwpzDoc::kQuantity), -1);
    EXPECT_EQ(d->RowCell(0, CLxzwpzDoc::kDebit), QStringLiteral("50"));
    // A step past the last voucher of the selection wraps round to the first.
    ASSERT_TRUE(d->MoveToVoucher(true));
    EXPECT_EQ(d->m_edited.CER, QStringLiteral("0001"));
}

TEST_F(DocTest, AnotherMakersOrAReviewedVoucherIsReadOnlyAndItsSaveFails)
{
    // Each voucher has one reason to be read-only: 0001 was made by 103 while 102 is logged in,
    // and 0002 is the operator's own but marked as reviewed by 104.
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("103")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0002")));
    Exec(QStringLiteral("Update CerDir Set OPN='104',MK='4' Where CER='0002'"));
    for (const char* key : {"03_0001", "03_0002"}) {
        SCOPED_TRACE(key);
        lxtest::UiScript ui;
        CLxzwpzDoc* d = OpenChosen({QString::fromLatin1(key)}, ui);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->IsReadOnly());
        ui.ExpectMessage(QStringLiteral("该文档是只读的，不能存盘！"), fw::IDOK);
        EXPECT_FALSE(d->SaveData(0));
        // The document is closed and its window destroyed before the next key is opened, so the
        // passes do not affect each other.
        d->OnCloseDocument();
        Flush();
    }
}

TEST_F(DocTest, RefusedSavesKeepTheStoredVoucherAndANewVoucherStaysNew)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    lxtest::UiScript ui;
    CLxzwpzDoc* d = OpenChosen({QStringLiteral("03_0001")}, ui);
    ASSERT_TRUE(d);
    // A snapshot of number, account and amount of the stored lines, compared again after a refused
    // save.
    const QStringList stored = Texts(QStringLiteral("Select CER+KNO+CStr(MY) From P0 Order By RN"), 1);
    EntryView* v = View(d);

    // An unknown account refuses the save; the row then goes blank.
    v->Type(2, CLxzwpzDoc::kSummary, QStringLiteral("错"));
    v->Type(2, CLxzwpzDoc::kAccount, QStringLiteral("999"));
    v->Type(2, CLxzwpzDoc::kDebit, QStringLiteral("5"));
    ui.ExpectMessage(QStringLiteral("有 1 行分录的科目不存在，或数量与金额的符号相反。\n\n不能存盘！"), fw::IDOK);
    EXPECT_FALSE(d->SaveData(0));
    EXPECT_EQ(Texts(QStringLiteral("Select CER+KNO+CStr(MY) From P0 Order By RN"), 1), stored);
    v->Type(2, CLxzwpzDoc::kAccount, QString());

    // Every row blank: refused, the stored voucher stays.
    for (int r = 0; r < d->GetRowCount(); ++r) {
        v->Type(r, CLxzwpzDoc::kDebit, QString());
        v->Type(r, CLxzwpzDoc::kCredit, QString());
    }
    ui.ExpectMessage(QStringLiteral("凭证没有有效的分录行，原凭证保持不变。\n\n不能存盘！"), fw::IDOK);
    EXPECT_FALSE(d->SaveData(0));
    EXPECT_EQ(Texts(QStringLiteral("Select CER+KNO+CStr(MY) From P0 Order By RN"), 1), stored);

    // A date in a closed month.
    Exec(QStringLiteral("Update SYSTAB Set MM=3"));
    ui.ExpectMessage(QStringLiteral("本月已作月结，不能再作凭证！\n\n不能存盘！"), fw::IDOK);
    EXPECT_FALSE(d->SaveData(0));
    d->OnCloseDocument();
    Flush();

    // A new voucher whose number another voucher took meanwhile stays new.
    Exec(QStringLiteral("Update SYSTAB Set MM=0"));
    CLxzwpzDoc* fresh = Open(0);
    ASSERT_TRUE(fresh);
    fresh->m_edited.T = QStringLiteral("20170320");
    fresh->m_edited.CER = QStringLiteral("0005");
    fresh->UpdateNotes(1);
    View(fresh)->Type(0, CLxzwpzDoc::kSummary, QStringLiteral("新"));
    View(fresh)->Type(0, CLxzwpzDoc::kAccount, QStringLiteral("101"));
    View(fresh)->Type(0, CLxzwpzDoc::kDebit, QStringLiteral("1"));
    // Stored after the new voucher was opened and filled in, so the number was still free while
    // the user typed.
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0005")));
    ui.ExpectMessage(QStringLiteral("该凭证号已存在，不能存盘！"), fw::IDOK);
    EXPECT_FALSE(fresh->SaveData(0));
    // Staying at load 0 matters: at 1, a further save would count as a modification of the other
    // user's voucher.
    EXPECT_EQ(fresh->m_nLoad, 0);
}

// Another user changes what the window's checks read while this user's save
// waits for the file: the checks run under the write lock, see the change
// and refuse the save with their own message; nothing is stored.
TEST_F(DocTest, AChangeAnotherUserMakesWhileTheSaveWaitsIsSeenByItsChecks)
{
    // The first case is the control: the same voucher is stored when nobody interferes, so the
    // refusals in the other cases come from the change made meanwhile.
    const struct {
        const char* name;
        const char* meanwhile;  // "" for the file to itself
        const char* told;       // "" when the voucher is stored
    } cases[] = {
        {"the file to itself", "", ""},
        {"an account deleted", "DELETE FROM Subt WHERE KNO='105'",
         "有 1 行分录的科目不存在，或数量与金额的符号相反。\n\n不能存盘！"},
        {"the month closed", "Update SYSTAB Set MM=3", "本月已作月结，不能再作凭证！\n\n不能存盘！"},
        {"the number taken", "INSERT INTO CerDir(TT,CER,T,OPP) VALUES('03','0007','20170316','103')",
         "该凭证号已存在，不能存盘！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass undoes what an earlier one may have left: the stored voucher 0007, the deleted
        // account 105 and the closed month. Lines with an empty number are kept.
        Exec(QStringLiteral("DELETE FROM CerDir"));
        Exec(QStringLiteral("DELETE FROM P0 Where CER<>''"));
        Exec(QStringLiteral("DELETE FROM Subt WHERE KNO='105'"));
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('105','备用金',1,'0','0')"));
        Exec(QStringLiteral("Update SYSTAB Set MM=0"));
        CLxzwpzDoc* d = Open(0);
        ASSERT_TRUE(d);
        d->m_edited.T = QStringLiteral("20170316");
        d->m_edited.CER = QStringLiteral("0007");
        d->UpdateNotes(1);
        EntryView* v = View(d);
        v->Type(0, CLxzwpzDoc::kSummary, QStringLiteral("借支"));
        v->Type(0, CLxzwpzDoc::kAccount, QStringLiteral("105"));
        v->Type(0, CLxzwpzDoc::kDebit, QStringLiteral("30"));
        v->Type(1, CLxzwpzDoc::kSummary, QStringLiteral("借支"));
        v->Type(1, CLxzwpzDoc::kAccount, QStringLiteral("101"));
        v->Type(1, CLxzwpzDoc::kCredit, QStringLiteral("30"));
        // The other program starts after the voucher is filled in, so the window has already
        // worked with the account, month and number as they were before the change.
        lxtest::OtherProgram other(path);
        if (*c.meanwhile) {
            other.Hold({QString::fromUtf8(c.meanwhile)});
        }
        lxtest::UiScript ui;
        if (*c.told) {
            ui.ExpectMessage(QString::fromUtf8(c.told), fw::IDOK);
        }
        // The save goes through the view's command, the way a user starts it, and not directly
        // through SaveData.
        fw::ExecuteCommand(v, fw::ID_FILE_SAVE);
        EXPECT_TRUE(ui.Done());
        // The change must really have been committed; otherwise a refusal would prove nothing
        // about what the checks read.
        EXPECT_EQ(other.Committed(), *c.meanwhile != 0);
        // In the case of the taken number the other program adds a CerDir row but no lines, so any
        // line found under 0007 would come from this save.
        const QStringList lines = Texts(QStringLiteral("Select KNO+'|'+CStr(MY) From P0 Where CER='0007' Order By RN"), 1);
        if (*c.told) {
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_EQ(d->m_nLoad, 0);
        } else {
            EXPECT_THAT(lines, ElementsAre(QStringLiteral("105|30"), QStringLiteral("101|30")));
            EXPECT_EQ(d->m_nLoad, 1);
        }
        d->OnCloseDocument();
        Flush();
    }
}

TEST_F(DocTest, ASummaryTheJournalCannotKeepRefusesTheSaveWithAMessage)
{
    CLxzwpzDoc* d = Open(0);
    ASSERT_TRUE(d);
    d->m_edited.T = QStringLiteral("20170320");
    d->UpdateNotes(1);
    EntryView* v = View(d);
    // 0xD83D is the first half of a surrogate pair and is not valid text on its own. Accounts and
    // amounts are in order, 5 against 5, so the summary is the one thing left to refuse.
    v->Type(0, CLxzwpzDoc::kSummary, QStringLiteral("提现") + QChar(0xD83D));
    v->Type(0, CLxzwpzDoc::kAccount, QStringLiteral("101"));
    v->Type(0, CLxzwpzDoc::kDebit, QStringLiteral("5"));
    v->Type(1, CLxzwpzDoc::kSummary, QStringLiteral("提现"));
    v->Type(1, CLxzwpzDoc::kAccount, QStringLiteral("102"));
    v->Type(1, CLxzwpzDoc::kCredit, QStringLiteral("5"));
    lxtest::UiScript ui;
    // The message counts rows from 1, so row 0 is reported as row 1.
    ui.ExpectMessage(QStringLiteral("第 1 行分录的摘要含有无效的字符！\n\n不能存盘！"), fw::IDOK);
    EXPECT_FALSE(d->SaveData(0));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(d->m_nLoad, 0);
    // Both tables are checked, so that a header stored without lines would be noticed too.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where CER<>''")), 0);
}

TEST_F(DocTest, AppendedRowsShowTheRateWithFourDecimals)
{
    CLxzwpzDoc* d = Open(0);
    ASSERT_TRUE(d);
    d->SetFormNumber(1);
    // The rate is worked out from the unrounded amount: 68.932 / 10 = 6.8932. The amount shown is
    // rounded to 68.93, from which the rate would come out as 6.893.
    d->AppendLineRows({Line(QStringLiteral("外币"), QStringLiteral("501"), 1, 68.932, 10)}, {QStringLiteral("材料")},
                      QStringLiteral("1"), QStringLiteral("0"));
    const int last = d->GetRowCount() - 1;
    EXPECT_EQ(d->RowCell(last, CLxzwpzDoc::kRate), QStringLiteral("6.8932"));
    EXPECT_EQ(d->RowCell(last, CLxzwpzDoc::kDebit), QStringLiteral("68.93"));
    EXPECT_TRUE(d->HasQuantityAccount());
}

} // namespace
} // namespace vouchertest

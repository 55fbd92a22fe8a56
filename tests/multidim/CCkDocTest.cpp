// The multi-dimensional voucher document without its window: switches and
// the level snapshot, the current line and its direction, the attached
// table's cells and rows, and saving item rows with the voucher as one unit.
#include "core/ParamCodes.h"
#include "forms/CLxDocTemplate.h"
#include "forms/CLxFormView.h"
#include "multidim/CCkDoc.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/ParamRows.h"
#include "tests/multidim/MultidimFixture.h"
#include "ui/CLxChildFrm.h"
#include "vouchers/VoucherStore.h"

#include <QApplication>

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

// Edits cells as the grid does: through the document, marking itself edited.
class EntryView : public CLxFormView {
public:
    EntryView() { bEditable = 1; }
    // Writes a cell by zero-based row, adding blank rows until that row exists, so a test can
    // start a new line directly by its index. The text goes straight to the document, so the view
    // has to set its own modified flag afterwards. It needs a view already attached to a
    // CLxzwpzDoc.
    void Type(int row, int columnId, const QString& text)
    {
        auto* doc = static_cast<CLxzwpzDoc*>(GetDocument());
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        doc->SetRowCell(row, columnId, text);
        bModified = 1;
    }
};

// Sets up the year, the rights of operator 102, a main frame and a template that opens CCkDoc with
// an EntryView. Tests usually start from EnterVoucher, change the document through the view or the
// attached cells, save, and compare the tables through StoredPm and StoredLines.
class VoucherDoc : public MultidimYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        MultidimYear::SetUp();
        // A fatal failure in the base SetUp returns from that function only; without this check
        // the statements below would run on a year that was not set up.
        if (HasFatalFailure()) {
            return;
        }
        Exec(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','员103','')"));
        Grant();
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101','现金',1,'0','0')"));
        // 501 takes an item from group 1 and one from group 2, 502 one from group 3.
        AddDimAccount(QStringLiteral("501"), QStringLiteral("项目支出"), {"1", "2"});
        AddDimAccount(QStringLiteral("502"), QStringLiteral("单位支出"), {"3"});
        // The first digit of an item is its group. 101 is not a lowest-level item, as 10101 and
        // 10102 lie below it, and 301 is the only item of group 3, which is why 502 later shows no
        // item column.
        AddItem(QStringLiteral("101"), QStringLiteral("道路"));
        AddItem(QStringLiteral("10101"), QStringLiteral("东路"));
        AddItem(QStringLiteral("10102"), QStringLiteral("西路"));
        AddItem(QStringLiteral("102"), QStringLiteral("桥梁"));
        AddItem(QStringLiteral("201"), QStringLiteral("办公室"));
        AddItem(QStringLiteral("202"), QStringLiteral("工程科"));
        AddItem(QStringLiteral("301"), QStringLiteral("本级"));
        Exec(QStringLiteral("INSERT INTO CerCls(CNO,NA) VALUES('1','记账')"));
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        // The factories run at each opening, so every document is built from the Config() and
        // LedgerItems() of that moment, and a reopened voucher gets a new CCkDoc.
        voucher = new CLxDocTemplate(
            IDR_LEDGER, [this] { return new CCkDoc(Config(), LedgerItems()); }, [] { return new CLxChildFrm; }, [] { return new EntryView; }, 100,
            0);
        voucher->m_nModule = 1;
        voucher->m_module = app.ledger;
        app.AddDocTemplate(voucher);
        voucher->AddForm(0, QStringLiteral("记账凭证"), QStringLiteral("记账凭证"), 0, QStringLiteral("0114"), 636, 0);
    }
    void TearDown() override
    {
        // Cleared first, because a test that ends early after setting a hook never reaches its own
        // reset, and the hook would then throw into the closing below or into a later test. The
        // documents are closed and flushed before the base class takes the year down.
        SetStatementHook({});
        app.CloseAllDocuments(true);
        Flush();
        MultidimYear::TearDown();
    }
    // Replaces the rights of 102 with exactly these four and loads them into the operator
    // environment. The rows must be written before LoadRights, which runs while the environment is
    // open.
    void Grant()
    {
        Exec(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const char* right : {"0114", "0116", "0117", "0118"}) {
            Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','%1')").arg(QString::fromLatin1(right)));
        }
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("员102"));
        env.LoadRights();
        env.Close();
    }
    static void Flush()
    {
        // Deferred deletes are sent explicitly because processEvents alone does not deliver them
        // when no event loop is running; closed windows and documents would otherwise linger into
        // the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Opens an empty voucher and lets its pending events run. The result is null when the form
    // does not open, so callers check it before use.
    CCkDoc* OpenNew()
    {
        auto* doc = static_cast<CCkDoc*>(voucher->OpenForm(voucher->m_forms.first(), 0, 1, 0));
        Flush();
        return doc;
    }
    // The key is the voucher's type and number joined by an underscore, as in 03_1001.
    CCkDoc* OpenStored(const QString& key)
    {
        auto* doc = static_cast<CCkDoc*>(voucher->OpenFormWithArguments(voucher->m_forms.first(), {key}, 1));
        Flush();
        return doc;
    }
    static EntryView* View(CLxDoc* doc) { return static_cast<EntryView*>(doc->Views().first()); }
    // A voucher 03/1001: 501 debit 50 over 10101/201 (30) and 10102/201
    // (20), 101 credit 50.
    CCkDoc* EnterVoucher()
    {
        CCkDoc* d = OpenNew();
        if (!d) {
            return nullptr;
        }
        d->m_edited.T = QStringLiteral("20170315");
        d->m_edited.TT = QStringLiteral("03");
        d->m_edited.CER = QStringLiteral("1001");
        d->UpdateNotes(1);
        EntryView* v = View(d);
        v->Type(0, CLxzwpzDoc::kSummary, QStringLiteral("付款"));
        v->Type(0, CLxzwpzDoc::kAccount, QStringLiteral("501"));
        v->Type(0, CLxzwpzDoc::kDebit, QStringLiteral("50"));
        v->Type(1, CLxzwpzDoc::kSummary, QStringLiteral("付款"));
        v->Type(1, CLxzwpzDoc::kAccount, QStringLiteral("101"));
        v->Type(1, CLxzwpzDoc::kCredit, QStringLiteral("50"));
        EXPECT_EQ(d->SelectLine(0, QStringLiteral("TEXT")), 2);
        // The empty row of a new voucher belongs to no line; the line takes new ones.
        d->ResizeLineRows(1);
        EXPECT_EQ(d->CountLineRows(), 1);
        // The second row of the line. PmRows now holds three: these two and the unowned row the
        // voucher started with.
        d->ResizeLineRows(1);
        // Columns: summary, items of 1 and 2, amount.
        const QString area = QStringLiteral("TEXT");
        // Cells leave out the group digit: 0101 in the first item column stands for 10101, and 01
        // in the second for 201. The amounts 30 and 20 must add up to the line's 50, or SaveData
        // refuses the voucher.
        d->SetAttachedCell(0, 1, area, QStringLiteral("0101"));
        d->SetAttachedCell(0, 2, area, QStringLiteral("01"));
        d->SetAttachedCell(0, 3, area, QStringLiteral("30"));
        d->SetAttachedCell(1, 1, area, QStringLiteral("0102"));
        d->SetAttachedCell(1, 2, area, QStringLiteral("01"));
        d->SetAttachedCell(1, 3, area, QStringLiteral("20"));
        return d;
    }
    // One string for each stored item row, in row order, such as "1 501 10101 201 30 付款 20170315
    // 1001 102". The amount carries its sign through F*MY, and Rtrim drops padding that would
    // break the comparison.
    QStringList StoredPm()
    {
        return Texts(QStringLiteral("Select CStr(RN)+' '+Rtrim(KNO)+' '+Rtrim(KNO0)+' '+Rtrim(KNO1)+' '+CStr(F*MY)+' '+"
                                    "Rtrim(Mry)+' '+Rtrim(T)+' '+Rtrim(Cer)+' '+Rtrim(Opno) From PM Order By RN"));
    }
    // The voucher lines in the same style: type and number run together, then account and signed
    // amount, so a credit of 50 reads "031002 101 -50". Rows without a voucher number are left
    // out.
    QStringList StoredLines()
    {
        return Texts(QStringLiteral("Select Rtrim(TT)+Rtrim(CER)+' '+Rtrim(KNO)+' '+CStr(F*MY) From P0 Where Cer<>'' "
                                    "Order By TT,CER,RN"));
    }

    CLxMainFrm* frame = nullptr;
    CLxDocTemplate* voucher = nullptr;
};

TEST_F(VoucherDoc, SwitchesAreOnByDefaultAndStoredAtClose)
{
    ASSERT_TRUE(app.OpenSettingsDatabase());
    CCkDoc* d = OpenNew();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->GetSwitch(CCkDoc::kSummarySwitch));
    EXPECT_TRUE(d->GetSwitch(CCkDoc::kPrintSwitch));
    // The starting row has F 0, neither the 1 of a debit nor the -1 of a credit, so it belongs to
    // no side yet.
    EXPECT_EQ(d->PmRows().size(), 1);
    EXPECT_EQ(d->PmRows()[0].F, 0);
    d->SetSwitch(CCkDoc::kCodeSwitch, false);
    d->OnCloseDocument();
    // The first document must be gone before the next is opened, so that the switches checked
    // below come from storage and not from a living object.
    Flush();
    CCkDoc* again = OpenNew();
    ASSERT_TRUE(again);
    // The middle of these three texts differs from its neighbours, in step with the one switch
    // that was turned off.
    EXPECT_THAT(again->QueryTexts().mid(12, 3),
                ElementsAre(QStringLiteral("20000"), QStringLiteral("10000"), QStringLiteral("20000")));
    EXPECT_TRUE(again->GetSwitch(CCkDoc::kSummarySwitch));
    EXPECT_FALSE(again->GetSwitch(CCkDoc::kCodeSwitch));
}

TEST_F(VoucherDoc, TheCurrentLineDecidesColumnsDirectionAndFormNumber)
{
    CCkDoc* d = EnterVoucher();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->LineDirection(), 1);
    EXPECT_EQ(d->LineAccount().Code(), QStringLiteral("501"));
    EXPECT_EQ(d->AttachedFormNumber(), 17);
    QString text, type;
    int width = 0, decimals = 0;
    ASSERT_TRUE(d->GetAttachedCell(1, 1, QStringLiteral("TEXT"), text, type, width, decimals));
    EXPECT_EQ(text, QStringLiteral("0102"));
    EXPECT_EQ(type, QStringLiteral("STRING DIGIT"));
    EXPECT_EQ(width, 6);
    ASSERT_TRUE(d->GetAttachedCell(0, 3, QStringLiteral("TEXT"), text, type, width, decimals));
    EXPECT_EQ(text, QStringLiteral("30"));
    EXPECT_EQ(decimals, 2);
    // Nothing beyond the line's rows.
    EXPECT_FALSE(d->GetAttachedCell(2, 3, QStringLiteral("TEXT"), text, type, width, decimals));
    // PmRows does have a third row, but it is not one of this line's. Attached row numbers count
    // the current line's rows only, from 0, and a write outside them returns false instead of
    // adding a row.
    EXPECT_FALSE(d->SetAttachedCell(2, 3, QStringLiteral("TEXT"), QStringLiteral("9")));
    EXPECT_DOUBLE_EQ(d->SumLineAmounts(0, 2), 0) << "items not yet picked";

    // A line of 502 (group 3 has one leaf: no column) on the credit side.
    EntryView* v = View(d);
    v->Type(2, CLxzwpzDoc::kAccount, QStringLiteral("502"));
    v->Type(2, CLxzwpzDoc::kCredit, QStringLiteral("8"));
    d->SelectLine(2, QStringLiteral("TEXT"));
    EXPECT_EQ(d->LineDirection(), -1);
    EXPECT_EQ(d->DimensionColumn(0), 0);
    EXPECT_EQ(d->AttachedFormNumber(), 15);
    // A new line starts without item rows; they come only with ResizeLineRows.
    EXPECT_EQ(d->CountLineRows(), 0);
    // A line without an amount takes the other side of the account's line.
    v->Type(3, CLxzwpzDoc::kAccount, QStringLiteral("501"));
    d->SelectLine(3, QStringLiteral("TEXT"));
    EXPECT_EQ(d->LineDirection(), -1);
    d->SetSwitch(CCkDoc::kSummarySwitch, false);
    EXPECT_EQ(d->AttachedFormNumber(), 12);
}

TEST_F(VoucherDoc, ResizingAndMovingKeepEachLinesItems)
{
    CCkDoc* d = EnterVoucher();
    ASSERT_TRUE(d);
    View(d)->Type(2, CLxzwpzDoc::kAccount, QStringLiteral("501"));
    View(d)->Type(2, CLxzwpzDoc::kCredit, QStringLiteral("5"));
    d->SelectLine(2, QStringLiteral("TEXT"));
    d->ResizeLineRows(1);
    d->SetAttachedCell(0, 1, QStringLiteral("TEXT"), QStringLiteral("0201"));
    d->SelectLine(0, QStringLiteral("TEXT"));
    // The argument is a change, not a new total: two rows plus two make four, the added ones blank
    // and behind 0101 and 0102.
    d->ResizeLineRows(2);
    EXPECT_EQ(d->CountLineRows(), 4);
    d->MoveLineRows(0, 2, 1);   // a blank row taken from position 3 to the front
    EXPECT_EQ(d->CountLineRows(), 4);
    QString text, type;
    int width = 0, decimals = 0;
    d->GetAttachedCell(1, 1, QStringLiteral("TEXT"), text, type, width, decimals);
    EXPECT_EQ(text, QStringLiteral("0101"));
    // The order before this is blank, 0101, 0102, blank. Cutting two takes them from the end, so
    // 0102 is lost with its row while 0101 stays at position 1.
    d->ResizeLineRows(-2);
    EXPECT_EQ(d->CountLineRows(), 2);
    d->GetAttachedCell(1, 1, QStringLiteral("TEXT"), text, type, width, decimals);
    EXPECT_EQ(text, QStringLiteral("0101"));
    d->SelectLine(2, QStringLiteral("TEXT"));
    ASSERT_EQ(d->CountLineRows(), 1);
    d->GetAttachedCell(0, 1, QStringLiteral("TEXT"), text, type, width, decimals);
    EXPECT_EQ(text, QStringLiteral("0201"));
    d->ResizeLineRows(-5);
    EXPECT_EQ(d->CountLineRows(), 1) << "a line keeps one row";
}

TEST_F(VoucherDoc, ASavedVoucherStoresItsRowsAndReloadsThem)
{
    CCkDoc* d = EnterVoucher();
    ASSERT_TRUE(d);
    QString prompt;
    EXPECT_TRUE(d->GetSavePrompt(prompt));
    // Saved as 保存 saves: the windows' edits are then stored ones.
    ASSERT_TRUE(d->DoFileSave());
    // The unowned starting row is not stored, and the numbering runs 1, 2. Both rows carry 付款
    // although no summary cell was set in them: it comes from the voucher line. The closing 102 is
    // the operator set in Grant.
    EXPECT_THAT(StoredPm(), ElementsAre(QStringLiteral("1 501 10101 201 30 付款 20170315 1001 102"),
                                        QStringLiteral("2 501 10102 201 20 付款 20170315 1001 102")));
    EXPECT_FALSE(d->GetSavePrompt(prompt));
    d->OnCloseDocument();
    Flush();
    CCkDoc* loaded = OpenStored(QStringLiteral("03_1001"));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->GetSavePrompt(prompt));
    // An edit of item rows alone is a change to ask about.
    loaded->SetAttachedCell(0, 0, QStringLiteral("TEXT"), QStringLiteral("改摘要"));
    EXPECT_TRUE(loaded->GetSavePrompt(prompt));
    // Two rows, not the three of a newly entered voucher: a loaded one has no unowned blank row.
    ASSERT_EQ(loaded->PmRows().size(), 2);
    EXPECT_EQ(loaded->Marks(0), QStringLiteral("11"));
    // One name for each row of the line, here for the second item column, where both rows have
    // 201.
    EXPECT_THAT(loaded->ItemNames(1), ElementsAre(QStringLiteral("办公室"), QStringLiteral("办公室")));
    EXPECT_EQ(loaded->CountLineRows(), 2);
    // The same call gave 0 on freshly typed rows; after loading, the items count as picked and 30
    // and 20 add up.
    EXPECT_DOUBLE_EQ(loaded->SumLineAmounts(0, 2), 50);
}

TEST_F(VoucherDoc, ANewNumberRewritesTheRowsUnderIt)
{
    CCkDoc* d = EnterVoucher();
    ASSERT_TRUE(d);
    // A first save under 1001, so that the second has stored rows to replace.
    ASSERT_TRUE(d->SaveData(0));
    d->m_edited.CER = QStringLiteral("1002");
    d->UpdateNotes(1);
    View(d)->Type(0, CLxzwpzDoc::kSummary, QStringLiteral("改号"));
    ASSERT_TRUE(d->SaveData(0));
    // The rows move to the new number and are not copied: none remain under 1001, and 1002 has the
    // same two.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer='1001'")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer='1002'")), 2);
    EXPECT_THAT(StoredLines(), ElementsAre(QStringLiteral("031002 501 50"), QStringLiteral("031002 101 -50")));
}

TEST_F(VoucherDoc, RowsThatWouldBeLostRefuseTheSaveAndWriteNothing)
{
    CCkDoc* d = EnterVoucher();
    ASSERT_TRUE(d);
    // An item that does not exist.
    d->SetAttachedCell(1, 1, QStringLiteral("TEXT"), QStringLiteral("0109"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("下列多维子目明细的子目不存在、非最低级或不属于科目的子目组：\n  501  10109\\201  20\n\n"
                                    "不能存盘！"),
                     fw::IDOK);
    EXPECT_FALSE(d->SaveData(0));
    // A line whose amount is not its rows' sum.
    d->SetAttachedCell(1, 1, QStringLiteral("TEXT"), QStringLiteral("0102"));
    d->SetAttachedCell(1, 3, QStringLiteral("TEXT"), QStringLiteral("25"));
    ui.ExpectMessage(QStringLiteral("第1条分录（501）的金额50与其多维子目明细的合计55不等！\n\n不能存盘！"), fw::IDOK);
    EXPECT_FALSE(d->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_EQ(d->PmRows().size(), 3) << "the edits stay";
}

TEST_F(VoucherDoc, AChangedLevelTableRefusesTheSaveAndKeepsTheEdits)
{
    CCkDoc* d = EnterVoucher();
    ASSERT_TRUE(d);
    // Changes the level lengths in the database behind the open document, which still works with
    // those it took when it opened. Saving compares the two and stops before anything is written.
    lxtest::PutParam(&db, ParamCode::ItemLevelLengths, 8, QString(), QStringLiteral("3"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("多维子目的级长发生了变化，操作无效！"), fw::IDOK);
    EXPECT_FALSE(d->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_EQ(d->CountLineRows(), 2);
}

TEST_F(VoucherDoc, ASaveThatFailsAfterTheRowsLeavesTheStoredVoucherAsItWas)
{
    CCkDoc* d = EnterVoucher();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->SaveData(0));
    // Taken after a good save and before the edits, as the state that the failed save must leave
    // behind.
    const QStringList pm = StoredPm();
    const QStringList lines = StoredLines();
    // 40 and 20 make 60, matching the new debit and credit. The voucher must pass the amount
    // check, or SaveData would refuse it before reaching the statement that is to fail.
    d->SetAttachedCell(0, 3, QStringLiteral("TEXT"), QStringLiteral("40"));
    View(d)->Type(0, CLxzwpzDoc::kDebit, QStringLiteral("60"));
    View(d)->Type(1, CLxzwpzDoc::kCredit, QStringLiteral("60"));
    SetStatementHook([](const QString& sql) {
        // Only an insert naming P0 fails; other statements run, so the item rows written earlier
        // in the same save are really at stake.
        if (sql.contains(QLatin1String("P0"), Qt::CaseInsensitive) && sql.startsWith(QLatin1String("Insert"), Qt::CaseInsensitive)) {
            throw CDaoException(3022);
        }
    });
    EXPECT_THROW(d->SaveData(0), CDaoException);
    SetStatementHook({});
    // Both tables must read as before: the item rows and the voucher lines are kept or undone
    // together.
    EXPECT_EQ(StoredPm(), pm);
    EXPECT_EQ(StoredLines(), lines);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 1);
}

TEST_F(VoucherDoc, RecodedItemsReachTheVoucherAndItsRows)
{
    CCkDoc* d = EnterVoucher();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->SaveData(0));
    // Closed before the recoding, because an open document keeps the old level lengths and its
    // save would be refused.
    d->OnCloseDocument();
    Flush();
    // Widens the first level of group 1 from two digits to three: 10101 becomes 100101 and 102
    // becomes 1002.
    ASSERT_TRUE(ChangeDimLevelLength(LedgerItems(), &db, 1, 0, 3));
    QString s = QStringLiteral("100102");
    // Moves 100102 below 1002. The string goes in as the full source code and comes back as the
    // new code without its group digit, 00202 for item 100202.
    ASSERT_TRUE(CCkKm::PasteSubtree(LedgerItems(), true, &db, &db, s, QStringLiteral("1002")));
    EXPECT_EQ(s, QStringLiteral("00202"));
    CCkDoc* loaded = OpenStored(QStringLiteral("03_1001"));
    ASSERT_TRUE(loaded);
    QString text, type;
    int width = 0, decimals = 0;
    loaded->GetAttachedCell(1, 1, QStringLiteral("TEXT"), text, type, width, decimals);
    EXPECT_EQ(text, QStringLiteral("00202"));
    EXPECT_EQ(loaded->Marks(0), QStringLiteral("11"));
    View(loaded)->Type(0, CLxzwpzDoc::kSummary, QStringLiteral("再存"));
    ASSERT_TRUE(loaded->SaveData(0));
    // The rows keep their own 付款 although the line's summary is now 再存: changing a line does not
    // overwrite the summary of rows already stored.
    EXPECT_THAT(StoredPm(), ElementsAre(QStringLiteral("1 501 100101 201 30 付款 20170315 1001 102"),
                                        QStringLiteral("2 501 100202 201 20 付款 20170315 1001 102")));
    // Cross-checks after recoding and saving: the item rows of 501 still add up to its voucher
    // lines, and no row points to a first item missing from PRG.
    EXPECT_DOUBLE_EQ(Sum(QStringLiteral("Select Sum(F*MY) From PM Where KNO='501'")),
                     Sum(QStringLiteral("Select Sum(F*MY) From P0 Where KNO='501'")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where KNO0 Not In (Select KNO From PRG)")), 0);
}

} // namespace

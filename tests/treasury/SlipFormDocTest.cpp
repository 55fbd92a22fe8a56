// The multi-line slip forms' document: its head and tail fields per form
// and edition, its default columns, loading a stored slip into the grid
// with its hidden cells and marks, the compact display, the head fields
// moving into the header, and who may edit a slip.
#include "tests/treasury/SlipFormFixture.h"

#include "core/ParamRec.h"
#include "treasury/PaymentSlipStore.h"

namespace treasurytest {
namespace {

// The tests store slips directly in the year file, open a form with OpenDoc, name a slip in
// slipToLoad and call LoadSlip; they then read the grid, the hidden cells, the marks and the
// header. All of them work in the qkd edition, and tests that need another operator or other
// parameters change them midway.
class SlipFormDoc : public SlipFormYear {
protected:
    void SetUp() override { OpenSlipYear(QStringLiteral("qkd")); }
};

struct NoteCase {
    const char* edition;
    int form;
    int fields;
};

// Needs no year file, only an application set up for the edition, so it is a plain TEST and builds
// the document by itself.
TEST(SlipFormNotes, HeadAndTailFieldsPerFormAndEdition)
{
    // The two editions agree on forms 0 and 1. In forms 8, 9 and 18 tvd has two fields fewer than
    // qkd, for example 18 against 20 in form 8.
    const NoteCase cases[] = {
        {"qkd", 0, 20}, {"tvd", 0, 20}, {"qkd", 1, 21}, {"tvd", 1, 21}, {"qkd", 8, 20},
        {"tvd", 8, 18}, {"qkd", 9, 18}, {"tvd", 9, 16}, {"qkd", 18, 18}, {"tvd", 18, 16},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " form " + std::to_string(c.form));
        TreasuryApp app;
        app.edition = QString::fromUtf8(c.edition);
        app.SetIdentity();
        app.CreateDataTypes();
        CBkDoc doc(app.configuration, app.module->GetItemLedger());
        // The form number must be set before the two calls below, because the fields depend on it.
        doc.m_formEntry.nForm = c.form;
        doc.InitQueryParameters();
        FormDefinition def;
        doc.MakeDefaultNotes(def);
        // Stops the test on a wrong count, since fields 0, 7 and 9 are read by index further down.
        ASSERT_EQ(def.m_notes.size(), c.fields);
        const bool payer = std::any_of(def.m_notes.cbegin(), def.m_notes.cend(),
                                       [](const FormNote& n) { return n.sNote == QStringLiteral("付款"); });
        // Forms 0 and 1 have the payer field in both editions, the other forms only in qkd.
        EXPECT_EQ(payer, c.form <= 1 || QString::fromUtf8(c.edition) == QStringLiteral("qkd"));
        // The date line: head row 0 only in forms 9 and 18 of the treasury edition.
        const int dateRow = (c.form == 9 || c.form == 18) && QString::fromUtf8(c.edition) != QStringLiteral("qkd") ? 0 : 1;
        EXPECT_EQ(def.m_notes[0].sNote, QStringLiteral("制证年"));
        EXPECT_EQ(def.m_notes[0].nRow, dateRow);
        EXPECT_EQ(def.m_notes[7].nColPecent, 588);
        EXPECT_EQ(def.m_notes[9].bIsTail, 1);
    }
}

TEST_F(SlipFormDoc, DefaultColumnsAndTheirVisibility)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    // Comparing lists pins the order of the columns as well as their kinds, so moving a default
    // column fails here.
    QList<int> kinds;
    QList<int> facts;
    for (const FormColumn& c : doc->m_definition.m_columns) {
        kinds << c.ColumnId();
        facts << c.nFact;
    }
    EXPECT_EQ(kinds, (QList<int>{10, 11, 12, 16, 17, 18, 13}));
    EXPECT_EQ(facts, (QList<int>{2040, 2020, 2020, 1212, 1212, 1616, 1212}));
    // One department: its column is hidden; no role has an expense category.
    EXPECT_EQ(doc->FindShownColumn(CBkDoc::kDepartment), -1);
    EXPECT_EQ(doc->FindShownColumn(CBkDoc::kCategory), -1);
    EXPECT_GE(doc->FindShownColumn(CBkDoc::kUnit), 0);
    EXPECT_EQ(doc->m_nExtraCells, 10);
    // The first two texts are the month and the slip number, both empty at first, followed by the
    // two display flags, both off.
    EXPECT_EQ(doc->QueryTexts(), (QStringList{QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QString()}));

    auto notice = OpenDoc(1);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->FindShownColumn(CBkDoc::kUnit), -1);
    EXPECT_EQ(notice->FindShownColumn(CBkDoc::kAccount), -1);
    // In form 8 the unit is a head field that holds for the whole slip, so there is no unit
    // column, while the account column stays.
    auto quota = OpenDoc(8);
    ASSERT_NE(quota, nullptr);
    EXPECT_EQ(quota->FindShownColumn(CBkDoc::kUnit), -1);
    EXPECT_GE(quota->FindShownColumn(CBkDoc::kAccount), 0);
}

TEST_F(SlipFormDoc, WithoutExpenditureRolesTheFormDoesNotOpen)
{
    // Removes the parameters from the open year before the form is opened, because the check takes
    // place during opening.
    ParamRec().Delete(9136, 3, &db);
    lxtest::UiScript ui;
    // The message names the role still unbound and where roles are bound.
    ui.ExpectMessage(QStringLiteral("未定义支出科目的子目结构！\n\n请先用“设置”菜单的“设置子目结构 ...”给“政府调剂支出”"
                                    "指定会计科目。"),
                     fw::IDOK);
    // The refused form comes back as a null pointer, and the message scripted above must appear
    // during this call.
    EXPECT_EQ(OpenDoc(0), nullptr);
}

TEST_F(SlipFormDoc, HeadFieldsMoveIntoTheHeader)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    NewSlip(*doc);
    EXPECT_EQ(Note(*doc, QStringLiteral("付款")), QStringLiteral("0001"));
    EXPECT_EQ(doc->payerName, QStringLiteral("财政"));
    EXPECT_EQ(doc->payeeName, QStringLiteral("甲基本户"));
    EXPECT_EQ(Note(*doc, QStringLiteral("制证月")), QStringLiteral("03"));
    // SetNote only places the raw text. The padding seen below is done by UpdateNotes, not by
    // typing.
    SetNote(*doc, QStringLiteral("凭证号"), QStringLiteral("5"));
    SetNote(*doc, QStringLiteral("制证日"), QStringLiteral("7"));
    doc->UpdateNotes(0);
    // UpdateNotes normalises both ways: 5 becomes 00005 in the header and in the field. Day 7
    // joins the year and month 03 into 20170307.
    EXPECT_EQ(doc->header.DH, QStringLiteral("00005"));
    EXPECT_EQ(Note(*doc, QStringLiteral("凭证号")), QStringLiteral("00005"));
    EXPECT_EQ(doc->header.T, QStringLiteral("20170307"));
    SetNote(*doc, QStringLiteral("凭证号"), QStringLiteral("0"));
    doc->UpdateNotes(0);
    // Zero counts as no number and is not padded to 00000.
    EXPECT_EQ(doc->header.DH, QString());
}

TEST_F(SlipFormDoc, AStoredSlipFillsCellsHiddenCellsAndMarks)
{
    // Line a is sound throughout, b has a parent subject and an unknown unit, and c has an account
    // that does not exist. One load therefore covers a clean line and each kind of doubt.
    PaymentSlipRow h = Header(0, QStringLiteral("00012"));
    PaymentSlipRow a = Line(0, QStringLiteral("501"), QStringLiteral("320101"), QStringLiteral("9101"), 1234.5);
    PaymentSlipRow b = Line(0, QStringLiteral("501"), QStringLiteral("3201"), QStringLiteral("9999"), 0.0001);
    PaymentSlipRow c = Line(0, QStringLiteral("777"), QStringLiteral("420101"), QStringLiteral("9101"), 8);
    b.My = 7;
    a.KNO1 = c.KNO1 = b.KNO1 = QStringLiteral("801");
    ASSERT_TRUE(InsertSlip(h, {a, b, c}, QStringLiteral("102"), &db));
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    doc->slipToLoad = QStringLiteral("00012");
    doc->LoadSlip(false);
    ASSERT_EQ(doc->GetRowCount(), 3);
    const int budget = doc->FindShownColumn(CBkDoc::kBudgetSubject);
    const int unit = doc->FindShownColumn(CBkDoc::kUnit);
    const int account = doc->FindShownColumn(CBkDoc::kAccount);
    const int amount = doc->FindShownColumn(CBkDoc::kAmount);
    // The shown subject drops the group digit, so 320101 appears as 20101, and the hidden cell
    // keeps the full code. The unit is likewise stored as 9101 and shown as 101.
    EXPECT_EQ(doc->m_rows[0][budget], QStringLiteral("20101"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kBudgetCode), QStringLiteral("320101"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kBudgetName), QStringLiteral("人大事务"));
    EXPECT_EQ(doc->m_rows[0][amount], QStringLiteral("1234.5"));
    EXPECT_EQ(doc->m_rows[0][unit], QStringLiteral("101"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kUnitCode), QStringLiteral("101"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kUnitName), QStringLiteral("甲单位"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kAccountName), QStringLiteral("科目501"));
    // One mark for each shown column, all sound. Comparing the whole string also checks its
    // length.
    EXPECT_EQ(doc->m_rowMarks[0], QString(doc->m_nShown, QLatin1Char('0')));
    // A parent subject shows its name but is marked; an unknown unit and
    // account are marked with no name.
    EXPECT_EQ(doc->m_rowMarks[1][budget], QLatin1Char('1'));
    EXPECT_EQ(doc->HiddenText(1, CBkDoc::kBudgetName), QStringLiteral("一般公共服务"));
    EXPECT_EQ(doc->m_rowMarks[1][unit], QLatin1Char('1'));
    EXPECT_EQ(doc->HiddenText(1, CBkDoc::kUnitName), QString());
    EXPECT_EQ(doc->m_rowMarks[2][account], QLatin1Char('1'));
    // The lines name two units, 9101 and 9999.
    EXPECT_EQ(doc->multiUnit, 1);
    EXPECT_EQ(doc->makerText, QStringLiteral("(102)×××"));
    EXPECT_EQ(Note(*doc, QStringLiteral("凭证号")), QStringLiteral("00012"));
    // Doubtful codes do not lock a slip; it stays open so that they can be corrected.
    EXPECT_FALSE(doc->IsReadOnly());
}

TEST_F(SlipFormDoc, AZeroAmountShowsAnEmptyCell)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")),
                           {Line(0, QStringLiteral("501"), QStringLiteral("320101"), QStringLiteral("9101"), 5)},
                           QStringLiteral("102"), &db));
    Exec(QStringLiteral("INSERT INTO YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO4,My,OPNO0) "
                        "VALUES(0,'00001','20170310','03',1,'零','501','320101','9101',0,'102')"));
    doc->slipToLoad = QStringLiteral("00001");
    doc->LoadSlip(false);
    ASSERT_EQ(doc->GetRowCount(), 2);
    // Empty, not "0" or "0.00".
    EXPECT_EQ(doc->m_rows[1][doc->FindShownColumn(CBkDoc::kAmount)], QString());
}

TEST_F(SlipFormDoc, AVanishedSlipGivesAnEmptyReadOnlyForm)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    // No slip is stored in this year, so the number cannot be found, as when another program
    // deletes a slip that is still in the list.
    doc->slipToLoad = QStringLiteral("00099");
    doc->LoadSlip(false);
    // One blank row remains, so the grid is never without a line. The header is reset too, so no
    // old number stays behind.
    EXPECT_EQ(doc->GetRowCount(), 1);
    EXPECT_TRUE(doc->IsRowEmpty(0));
    EXPECT_EQ(doc->header.DH, QString());
    EXPECT_EQ(doc->header.Fs, 0);
    EXPECT_TRUE(doc->IsReadOnly());
    // Saving a read-only form writes nothing and lets the window close.
    EXPECT_TRUE(doc->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 0);
}

TEST_F(SlipFormDoc, WhoMayEditASlip)
{
    // A form 8 slip with lines for two units. Form 8 has room for one unit only, in its head, so
    // it may show this slip but not edit it.
    ASSERT_TRUE(InsertSlip(Header(8, QStringLiteral("00001")),
                           {Line(8, QStringLiteral("501"), QStringLiteral("320101"), QStringLiteral("9101"), 5),
                            Line(8, QStringLiteral("501"), QStringLiteral("320101"), QStringLiteral("9102"), 6)},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00002")),
                           {Line(0, QStringLiteral("501"), QStringLiteral("320101"), QStringLiteral("9101"), 5)},
                           QStringLiteral("102"), &db));
    auto quota = OpenDoc(8);
    ASSERT_NE(quota, nullptr);
    quota->slipToLoad = QStringLiteral("00001");
    quota->LoadSlip(false);
    EXPECT_TRUE(quota->IsReadOnly());  // two units in form 8
    // Form 18 opens the same slip, stored with Fs 8, and may edit it despite the two units.
    auto detail = OpenDoc(18);
    ASSERT_NE(detail, nullptr);
    detail->slipToLoad = QStringLiteral("00001");
    detail->LoadSlip(false);
    EXPECT_FALSE(detail->IsReadOnly());

    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    doc->slipToLoad = QStringLiteral("00002");
    doc->LoadSlip(false);
    EXPECT_FALSE(doc->IsReadOnly());
    // The review is written to the file behind the open document, so the slip has to be loaded
    // again before the form can notice it.
    ASSERT_EQ(ReviewSlip(0, QStringLiteral("00002"), QStringLiteral("102"), &db), 1);
    doc->LoadSlip(false);
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(doc->reviewerText, QStringLiteral("(102)×××"));
    // A new slip after a reviewed one: no reviewer, editable, same accounts.
    doc->m_nLoad = 0;
    doc->LoadSlip(true);
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_EQ(doc->header.OPNO1, QString());
    EXPECT_EQ(doc->header.DH, QStringLiteral("00003"));
    EXPECT_EQ(doc->header.MNO0, QStringLiteral("0001"));
    EXPECT_EQ(doc->reviewerText, QString());
    Operator(QStringLiteral("103"));
    // Back to 1, so that the stored slip is read again, this time as operator 103.
    doc->m_nLoad = 1;
    doc->slipToLoad = QStringLiteral("00002");
    doc->LoadSlip(false);
    EXPECT_TRUE(doc->IsReadOnly());
    auto notice = OpenDoc(1);
    ASSERT_NE(notice, nullptr);
    // For this operator form 1 is already read-only as it comes from OpenDoc.
    EXPECT_TRUE(notice->IsReadOnly());
}

TEST_F(SlipFormDoc, CompactFormatShowsRepeatedCellsOnce)
{
    // The account repeats on all three lines, while the subject changes on the second and repeats
    // on the third. Blanking is thus decided column by column, not by whole lines.
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")),
                           {Line(0, QStringLiteral("501"), QStringLiteral("320101"), QStringLiteral("9101"), 5),
                            Line(0, QStringLiteral("501"), QStringLiteral("320102"), QStringLiteral("9101"), 6),
                            Line(0, QStringLiteral("501"), QStringLiteral("320102"), QStringLiteral("9101"), 7)},
                           QStringLiteral("102"), &db));
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    doc->slipToLoad = QStringLiteral("00001");
    // Set before loading, because the repeated cells are blanked while the slip is put into the
    // grid.
    doc->compactFormat = 1;
    doc->LoadSlip(false);
    const int account = doc->FindShownColumn(CBkDoc::kAccount);
    const int budget = doc->FindShownColumn(CBkDoc::kBudgetSubject);
    const int amount = doc->FindShownColumn(CBkDoc::kAmount);
    QStringList accounts;
    QStringList budgets;
    for (const QStringList& row : doc->m_rows) {
        accounts << row[account];
        budgets << row[budget];
    }
    EXPECT_EQ(accounts, (QStringList{QStringLiteral("501"), QString(), QString()}));
    EXPECT_EQ(budgets, (QStringList{QStringLiteral("20101"), QStringLiteral("20102"), QString()}));
    EXPECT_EQ(doc->m_rows[2][amount], QStringLiteral("7"));
    doc->compactFormat = 0;
    // Fills the blanks again, so that every line shows its own code once the compact display is
    // off. The hidden cells must hold the full codes too, since a line is not complete without
    // them.
    doc->ExpandRepeatedCells();
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(doc->m_rows[r][account], QStringLiteral("501"));
        EXPECT_EQ(doc->HiddenText(r, CBkDoc::kAccountCode), QStringLiteral("501"));
    }
    EXPECT_EQ(doc->m_rows[2][budget], QStringLiteral("20102"));
    EXPECT_EQ(doc->HiddenText(2, CBkDoc::kBudgetCode), QStringLiteral("320102"));
}

// The month box's entry chooses the month the list shows; the list is
// filled again only when the month changed.
TEST_F(SlipFormDoc, TheMonthBoxEntryChoosesTheListsMonth)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    // Starts from no month, so the first case is a real change whatever month the form opened
    // with.
    doc->monthFilter.clear();
    struct Case {
        int entry;
        const char* month;
        bool changed;
        int shownEntry;
    };
    // The cases form a sequence on one document. Choosing 3 twice reports a change only the first
    // time. Entry -1, no selection, counts as all months, so after entry 0 it changes nothing and
    // is shown as 0. Months are kept as two digits: 1 becomes 01.
    const Case cases[] = {{3, "03", true, 3},   {3, "03", false, 3}, {12, "12", true, 12}, {0, "", true, 0},
                          {-1, "", false, 0},   {10, "10", true, 10}, {1, "01", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(doc->ChooseMonth(c.entry), c.changed);
        EXPECT_EQ(doc->monthFilter, QString::fromLatin1(c.month));
        // Reading the entry back must lead to the same month, including 10, 12 and the zero-padded
        // 01.
        EXPECT_EQ(doc->MonthEntry(), c.shownEntry);
    }
}

TEST_F(SlipFormDoc, TheFourOptionsAreKeptAsQueryTexts)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    doc->monthFilter = QStringLiteral("03");
    doc->slipToLoad = QStringLiteral("00007");
    doc->compactFormat = 1;
    doc->showCode = 1;
    // Closing copies the current options into the query texts, so the values set above must be
    // found there afterwards. The fifth text is not one of the four options and stays empty.
    doc->OnCloseDocument();
    EXPECT_EQ(doc->QueryTexts(),
              (QStringList{QStringLiteral("03"), QStringLiteral("00007"), QStringLiteral("1"), QStringLiteral("1"), QString()}));
}

} // namespace
} // namespace treasurytest

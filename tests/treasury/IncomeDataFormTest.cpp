// The income data form of the treasury edition: its open dialog, entering
// and saving the upward-remitted and the lower units' income, the question
// about the lower units' own reports, and the lower units' income export
// reached from the unit list of the item dialog.
#include "tests/common/FixedClock.h"
#include "tests/treasury/SlipYear.h"

#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "treasury/CZbRptDataDoc.h"
#include "treasury/CZbRptDataView.h"
#include "treasury/IncomeDataOpenDialog.h"
#include "treasury/IncomeDataStore.h"
#include "ui/FolderBrowseDialog.h"
#include "tests/vouchers/SessionVoucherMaker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests the income data form from its open dialog through typing and saving to the rows left in
// the journal table PM, and the export of the lower units' income. SetUp() seeds items, units,
// account bindings and rights; Open() answers the dialog and returns the document, Type() enters
// rows as an edit would, and Stored() reads back what was written. Kind 0 is the upward table,
// kept under one carrier unit, and kind 1 is a lower unit's table. The tests run as operator 102
// in 2017, and rows made by that operator stay editable only while the rights allow it.
class IncomeForm : public SlipYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        fw::App::SetProgramPath(lxtest::MakeTempDir(QStringLiteral("incomeform")) + QStringLiteral("/quorel"));
        OpenWithTables(QStringLiteral("tvd"));
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        // The first digit of each code is its group and the rest the item's own code: "00102" is
        // 0102 in group 0. Units are in group 9, the own ones below 91 and the lower ones below
        // 92.
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('00102','税收','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('10102','基金','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('20101','上划','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('91','本级','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','本单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('92','下级','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','甲单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9202','乙单位','','')"});
        // Names the unit that carries the upward income, so rows of that table are expected with
        // 9101 although no unit is entered for them.
        lxtest::PutParam(&db, 9140, 1, "本级收入承载单位", "9101");
        Account(QStringLiteral("401"), QStringLiteral("一般预算收入"));
        // Ties income of group 0 to account 401 and, below, group 1 to 402. The lower unit rows
        // take their KNO from this: an item typed as 1-0102 is stored under 402.
        Bind(0, QStringLiteral("401"));
        Account(QStringLiteral("402"), QStringLiteral("基金预算收入"));
        Bind(1, QStringLiteral("402"));
        Grant({"0114", "0116", "0141"});
    }
    void TearDown() override
    {
        // The documents are closed and flushed before the base class takes down the database they
        // use.
        app.CloseAllDocuments(true);
        Flush();
        SlipYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    void Grant(const QStringList& rights)
    {
        // The list replaces the operator's rights and does not add to them, so a test can also
        // take rights away in the middle of its run.
        Exec(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const QString& right : rights) {
            Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102',%1)").arg(SqlQuote(right)));
        }
        COperEnv& env = app.GetOperEnv();
        // The environment is opened again because the rights are read from the year file by
        // LoadRights(); changing the table alone would leave the old ones in force.
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("tvd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.SetYear(2017);
        env.LoadRights();
        env.Close();
        // After the environment has been opened and closed, the application is pointed at the
        // fixture's own connection again.
        app.SetYearDatabase(&db);
    }
    static void Flush()
    {
        // Deferred deletions are sent explicitly because Qt's processEvents() leaves them pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // The form opened through the module with the dialog's choice.
    CZbRptDataDoc* Open(int kind, const QString& month, const QString& unit = QString())
    {
        lxtest::UiScript ui;
        // The handler captures the arguments by reference. That holds because the dialog runs
        // inside OpenForm(), before this function returns.
        ui.ExpectDialog(IncomeDataOpenDialog::IDD, [&](QDialog& d) {
            Choose(d, kind, month, unit);
            lxtest::Click(d, fw::IDOK);
        });
        CLxDoc* doc = Module().OpenForm(CZbRptDataDoc::kTemplate, 0, {});
        Flush();
        return qobject_cast<CZbRptDataDoc*>(doc);
    }
    static void Choose(QDialog& d, int kind, const QString& month, const QString& unit)
    {
        auto* box = lxtest::Control<QRadioButton>(d, kind == 1 ? IncomeDataOpenDialog::IDC_LOWER : IncomeDataOpenDialog::IDC_UPWARD);
        box->click();
        auto* months = lxtest::Control<QComboBox>(d, IncomeDataOpenDialog::IDC_MONTH);
        // Months are listed from January, so "06" becomes index 5. An empty month becomes -1,
        // which leaves nothing chosen and lets a test provoke the refusal.
        months->setCurrentIndex(month.isEmpty() ? -1 : month.toInt() - 1);
        // Qt emits activated() for a user's choice only, not for setCurrentIndex(), so the dialog
        // would otherwise not learn of the new month.
        Q_EMIT months->activated(months->currentIndex());
        lxtest::Edit(d, IncomeDataOpenDialog::IDC_UNIT)->setText(unit);
    }
    // A row typed as the view takes it: code, then amount.
    static void Type(CZbRptDataDoc* doc, int row, const QString& code, const QString& amount)
    {
        auto* view = qobject_cast<CZbRptDataView*>(doc->Views().first());
        // Rows are added until the wanted one exists, so a test may type into a row beyond the end
        // of a short table.
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        doc->SetRowCell(row, CZbRptDataDoc::kCodeColumn, code);
        // The cell is written first and reported second, and the code goes before the amount.
        // SetRowCell() takes the document's column while the view expects the shown column, hence
        // the lookup.
        view->OnCellChanged(code, row, doc->FindShownColumn(CZbRptDataDoc::kCodeColumn), QStringLiteral("TEXT"));
        doc->SetRowCell(row, CZbRptDataDoc::kAmountColumn, amount);
        view->OnCellChanged(amount, row, doc->FindShownColumn(CZbRptDataDoc::kAmountColumn), QStringLiteral("TEXT"));
        // The cells were set from code and not through the grid's editor, so the view is marked as
        // changed by hand.
        view->bModified = 1;
    }
    QStringList Stored()
    {
        // One text per journal row, in the order month, voucher, row number, account, item, unit,
        // direction, amount, Mk, JC, operator and date. Sorting by JC, unit and row number makes
        // the expected lists independent of the order of insertion.
        return Texts(QStringLiteral("Select TT+'|'+RTrim(Cer)+'|'+CStr(RN)+'|'+RTrim(KNO)+'|'+RTrim(KNO0)+'|'+RTrim(KNO4)+'|'+"
                                    "CStr(F)+'|'+Format(MY,'0.000')+'|'+Mk+'|'+JC+'|'+RTrim(Opno)+'|'+RTrim(T) From PM "
                                    "Order By JC,KNO4,RN"));
    }
    void Reported(const QString& unit, double amount)
    {
        // A row as received from a lower unit: voucher '0000' and no operator. Rows entered in
        // this form carry '0 00' and the operator's number, and the tests rely on the form telling
        // the two apart.
        Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                            "VALUES('20170430','04','0000',1,'401','00102',%1,-1,%2,0,'1','0','4','','0')")
                 .arg(SqlQuote(unit))
                 .arg(amount));
    }

    CLxMainFrm* frame = nullptr;
};

TEST_F(IncomeForm, TheOpenDialogProposesRefusesAndShowsTheMonthsVoucher)
{
    // Gives month 05 a voucher numbered 0020, which the dialog must show as soon as that month is
    // chosen.
    lxtest::PutParam(&db, 9137, 5, "05", "0020");
    IncomeDataOpenDialog dialog(0, QStringLiteral("04"), QStringLiteral("92"), lxtest::SessionVoucherMaker(), Config(), LedgerItems(), &db);
    lxtest::UiScript ui;
    // The handler runs only when DoModal() is called below, so the messages it provokes can still
    // be queued after it. There are five: one for the missing month and one for each of the four
    // refused units.
    ui.ExpectDialog(IncomeDataOpenDialog::IDD, [](QDialog& d) {
        auto* months = lxtest::Control<QComboBox>(d, IncomeDataOpenDialog::IDC_MONTH);
        EXPECT_EQ(months->currentText().left(2), QStringLiteral("04"));
        EXPECT_FALSE(lxtest::Edit(d, IncomeDataOpenDialog::IDC_UNIT)->isEnabled());
        EXPECT_FALSE(lxtest::Button(d, IncomeDataOpenDialog::IDC_MAKE)->isEnabled());
        Choose(d, 1, QString(), QString());
        lxtest::Click(d, fw::IDOK);
        // Each is refused for another reason: nothing entered, an own unit (9101), a node with
        // units below it (92), and a code that does not exist.
        for (const char* unit : {"", "101", "2", "299"}) {
            Choose(d, 1, QStringLiteral("05"), QString::fromLatin1(unit));
            lxtest::Click(d, fw::IDOK);
        }
        EXPECT_EQ(lxtest::Edit(d, IncomeDataOpenDialog::IDC_VOUCHER)->text(), QStringLiteral("05月0020号"));
        EXPECT_FALSE(lxtest::Button(d, IncomeDataOpenDialog::IDC_MAKE)->isEnabled());
        Choose(d, 1, QStringLiteral("06"), QStringLiteral("201"));
        // Month 06 has no voucher, so one can still be made; for 05 the button stays disabled.
        EXPECT_TRUE(lxtest::Button(d, IncomeDataOpenDialog::IDC_MAKE)->isEnabled());
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectMessage(QStringLiteral("未选择月份！"), fw::IDOK);
    for (int i = 0; i < 4; ++i) {
        ui.ExpectMessage(QStringLiteral("应录入一个下级单位！"), fw::IDOK);
    }
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(dialog.m_kind, 1);
    EXPECT_EQ(dialog.m_month, QStringLiteral("06"));
    // The unit was typed as 201 and comes back with its group digit in front.
    EXPECT_EQ(dialog.m_unit, QStringLiteral("9201"));
    EXPECT_TRUE(ui.Done());
}

TEST_F(IncomeForm, TheFirstOpenProposesTheCurrentMonthAndTheUpwardTable)
{
    // The clock is fixed so that the proposed month does not depend on the day the test runs.
    lxtest::FixedClock clock(QDate(2017, 9, 30));
    lxtest::UiScript ui;
    ui.ExpectDialog(IncomeDataOpenDialog::IDD, [](QDialog& d) {
        EXPECT_EQ(lxtest::Control<QComboBox>(d, IncomeDataOpenDialog::IDC_MONTH)->currentText().left(2),
                  QStringLiteral("09"));
        EXPECT_TRUE(lxtest::Control<QRadioButton>(d, IncomeDataOpenDialog::IDC_UPWARD)->isChecked());
        d.reject();
    });
    EXPECT_EQ(Module().OpenForm(CZbRptDataDoc::kTemplate, 0, {}), nullptr);
}

TEST_F(IncomeForm, UpwardIncomeIsStoredUnderTheCarrierUnitInGroupTwo)
{
    CZbRptDataDoc* doc = Open(0, QStringLiteral("06"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_formEntry.nForm, 0);
    EXPECT_FALSE(doc->IsReadOnly());
    // The typed code names no group; the upward table supplies group 2, so the item stored is
    // 20101.
    Type(doc, 0, QStringLiteral("0101"), QStringLiteral("1234.5"));
    // Whatever group was typed, the upward table stores group 2.
    Type(doc, 1, QStringLiteral("1-0101"), QStringLiteral("1"));
    ASSERT_TRUE(doc->SaveData(0));
    // KNO stays empty in upward rows, the unit is the carrier 9101, and the date is the last day
    // of the chosen month.
    EXPECT_THAT(Stored(), ElementsAre("06|0 00|1||20101|9101|-1|1234.500|4|0|102|20170630",
                                      "06|0 00|2||20101|9101|-1|1.000|4|0|102|20170630"));
    app.CloseAllDocuments(true);
    Flush();
    // The form is opened afresh so that the values checked come from the database and not from the
    // document that saved them.
    doc = Open(0, QStringLiteral("06"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->RowCell(0, CZbRptDataDoc::kAmountColumn), QStringLiteral("1234.5"));
    EXPECT_EQ(doc->RowCell(0, CZbRptDataDoc::kNameColumn), QStringLiteral("上划"));
    EXPECT_EQ(doc->m_makerCaption, QStringLiteral("制作员：(102)") + Texts(QStringLiteral("Select RTrim(NA) From OPR Where OPNO='102'")).value(0));
}

// The item picker of the 科目 cell: where it starts and what its choice
// leaves in the row are the form's to decide.
TEST_F(IncomeForm, ThePickerStartsFromTheTypedGroupAndItsChoiceTakesTheFormsGroup)
{
    // In each case "typed" is what the cell holds, "start" where the picker opens, and
    // "pickedGroup" with "level" the user's choice. A lower unit's table falls back to group 0 and
    // the upward one to group 2. So an empty cell starts at "0" or "2", and a choice from group 9
    // in a lower unit's table ends as group 0.
    const struct {
        const char* name;
        int kind;
        const char* typed;
        const char* start;
        int pickedGroup;
        const char* level;
        const char* fullCode;
        const char* itemName;
    } cases[] = {
        {"lower units, a typed group", 1, "1-0102", "10102", 1, "0102", "10102", "基金"},
        {"lower units, no group typed", 1, "0102", "00102", 0, "0102", "00102", "税收"},
        {"lower units, a group above 2 picked", 1, "", "0", 9, "0102", "00102", "税收"},
        {"upward, no group typed", 0, "0101", "20101", 2, "0101", "20101", "上划"},
        {"upward, another group picked", 0, "", "2", 1, "0101", "20101", "上划"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZbRptDataDoc* doc = c.kind == 1 ? Open(1, QStringLiteral("06"), QStringLiteral("201"))
                                         : Open(0, QStringLiteral("06"));
        ASSERT_TRUE(doc);
        ASSERT_GE(doc->GetRowCount(), 1);
        // A hidden code left in the row would decide the start by itself, so the row has to be
        // empty before the typed text is tried.
        ASSERT_TRUE(doc->HiddenCode(0).isEmpty());
        doc->SetRowCell(0, CZbRptDataDoc::kCodeColumn, QString::fromUtf8(c.typed));
        doc->TakeTypedGroup(0);
        EXPECT_EQ(doc->PickerStart(0), QString::fromUtf8(c.start));
        doc->SetPickedItem(0, c.pickedGroup, QString::fromUtf8(c.level));
        EXPECT_EQ(doc->HiddenCode(0), QString::fromUtf8(c.fullCode));
        EXPECT_EQ(doc->RowCell(0, CZbRptDataDoc::kCodeColumn), QString::fromUtf8(c.level));
        EXPECT_EQ(doc->RowCell(0, CZbRptDataDoc::kNameColumn), QString::fromUtf8(c.itemName));
        // Nothing was saved, so closing the form gives the next case an untouched table.
        app.CloseAllDocuments(true);
        Flush();
    }
}

// The notes name the maker, the unit and the month of the session's year;
// any other note keeps its words.
TEST_F(IncomeForm, TheNotesNameTheMakerTheUnitAndTheMonthOfTheSessionsYear)
{
    CZbRptDataDoc* doc = Open(1, QStringLiteral("06"), QStringLiteral("201"));
    ASSERT_TRUE(doc);
    auto* view = qobject_cast<CZbRptDataView*>(doc->Views().first());
    ASSERT_TRUE(view);
    // Read from the operator table, so the expectation follows whatever name the fixture gives
    // operator 102.
    const QString maker = Texts(QStringLiteral("Select RTrim(NA) From OPR Where OPNO='102'")).value(0);
    const struct {
        const char* note;
        QString words;
    } cases[] = {
        {"时间", QStringLiteral("2017年 06月")},
        {"单位", QStringLiteral("单位：甲单位")},
        {"制作员", QStringLiteral("制作员：(102)") + maker},
        {"备注", QStringLiteral("原有")},
    };
    for (const auto& c : cases) {
        // Every note starts with the same words. The three known names must replace them, and the
        // last one must still have them after the call.
        FormNote note(0, 0, 0, 1, 0, QString::fromUtf8(c.note), QStringLiteral("原有"));
        view->FillNoteText(note);
        EXPECT_EQ(note.sWords, c.words) << c.note;
    }
}

TEST_F(IncomeForm, ALowerUnitsTableTakesTheTypedGroupsAndTheSmallestAmounts)
{
    CZbRptDataDoc* doc = Open(1, QStringLiteral("06"), QStringLiteral("201"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_formEntry.nForm, 1);
    EXPECT_EQ(doc->m_unitCaption, QStringLiteral("单位：甲单位"));
    Type(doc, 0, QStringLiteral("1-0102"), QStringLiteral("10"));
    // The typed group moves into the hidden code and the cell keeps only the item's own code.
    // Reading the cell alone would therefore lose the group.
    EXPECT_EQ(doc->HiddenCode(0), QStringLiteral("10102"));
    EXPECT_EQ(doc->RowCell(0, CZbRptDataDoc::kCodeColumn), QStringLiteral("0102"));
    // Kept, though stored with two decimals as every amount of the journal.
    Type(doc, 1, QStringLiteral("0102"), QStringLiteral("0.001"));
    EXPECT_EQ(doc->HiddenCode(1), QStringLiteral("00102"));
    // Just below the smallest amount kept: 0.001 is saved and 0.0009 is dropped, which is why two
    // rows are expected below and not three.
    Type(doc, 2, QStringLiteral("0102"), QStringLiteral("0.0009"));
    // An unknown code is marked and left out.
    Type(doc, 3, QStringLiteral("0999"), QStringLiteral("5"));
    // A mark of '1' flags the cell; a recognised code has '0'. The marks are indexed by shown
    // column, not by the document's own column number.
    EXPECT_EQ(doc->m_rowMarks[3][doc->FindShownColumn(CZbRptDataDoc::kCodeColumn)], QLatin1Char('1'));
    ASSERT_TRUE(doc->SaveData(0));
    EXPECT_THAT(Stored(), ElementsAre("06|0 00|1|402|10102|9201|-1|10.000|4|1|102|20170630",
                                      "06|0 00|2|401|00102|9201|-1|0.000|4|1|102|20170630"));
}

TEST_F(IncomeForm, AnItemIsALowestItemByItsOwnSubItemsWhateverItsCodeHolds)
{
    // Each code holding a pattern character stands beside codes its
    // wildcards would match ("01", "011", the fixture's "00102"); only "01" has an item below.
    for (const char* code : {"01", "011", "0#", "0?", "0*", "0[1]", "0_", "0%", "0'"}) {
        // The codes are bound as parameters, so the one with an apostrophe is stored exactly as
        // written.
        db.Execute(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES(?,'项','','')"), dbFailOnError,
                   {QString::fromUtf8(code)});
    }
    const struct {
        const char* code;
        // An item is lowest when it exists and no longer code begins with it. "01" fails because
        // of "011"; "0[" and "0" are not items themselves and only begin longer codes, such as
        // "0[1]".
        bool leaf;
    } cases[] = {{"01", false}, {"011", true}, {"0#", true},  {"0?", true},  {"0*", true}, {"0[1]", true},
                 {"0_", true},  {"0%", true},  {"0'", true},  {"0[", false}, {"0", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(CZbRptDataDoc::IsLeafItem(QString::fromUtf8(c.code), &db), c.leaf) << c.code;
    }
    // As a typed code of a lower unit's table: known, named and kept.
    CZbRptDataDoc* doc = Open(1, QStringLiteral("06"), QStringLiteral("201"));
    ASSERT_TRUE(doc);
    // The part before the hyphen is the group and the rest the code, so "0-?" must find the item
    // "0?" and not whichever item the wildcard would match.
    Type(doc, 0, QStringLiteral("0-?"), QStringLiteral("10"));
    EXPECT_EQ(doc->HiddenCode(0), QStringLiteral("0?"));
    EXPECT_EQ(doc->m_rowMarks[0][doc->FindShownColumn(CZbRptDataDoc::kCodeColumn)], QLatin1Char('0'));
    EXPECT_EQ(doc->RowCell(0, CZbRptDataDoc::kNameColumn), QStringLiteral("项"));
}

TEST_F(IncomeForm, SavingIsRefusedForAClosedMonthAndAsksBeforeEmptyingAUnitsMonth)
{
    CloseMonth(6);
    CZbRptDataDoc* doc = Open(1, QStringLiteral("06"), QStringLiteral("201"));
    ASSERT_TRUE(doc);
    Type(doc, 0, QStringLiteral("0102"), QStringLiteral("10"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该会计月已结账！"), fw::IDOK);
        // The refusal must come before anything is written, as the empty journal below confirms.
        EXPECT_FALSE(doc->SaveData(0));
    }
    EXPECT_THAT(Stored(), IsEmpty());
    // Moves the last closed month back to May, which opens June again, so the same unsaved table
    // can now be stored.
    CloseMonth(5);
    ASSERT_TRUE(doc->SaveData(0));
    // With code and amount both cleared, no row is left to save, and saving would wipe the unit's
    // month.
    Type(doc, 0, QString(), QString());
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDNO);
        EXPECT_FALSE(doc->SaveData(0));
        // After No the stored row must still be there; only the Yes that follows removes it.
        EXPECT_EQ(Stored().size(), 1);
        ui.ExpectMessage(fw::IDYES);
        EXPECT_TRUE(doc->SaveData(0));
    }
    EXPECT_THAT(Stored(), IsEmpty());
}

TEST_F(IncomeForm, ReportedRowsGoOnlyAfterYesAndEnteredRowsOfOtherUnitsStay)
{
    // Unit 9202 gets a reported row and an entered row in the same month, so the two differ only
    // in where they came from.
    Reported(QStringLiteral("9202"), 70);
    Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                        "VALUES('20170430','04','0 00',1,'401','00102','9202',-1,5,0,'1','0','4','102','0')"));
    EXPECT_TRUE(IncomeDataStore::HasLowerUnitRows(false, &db));
    // With lower unit income present, the consolidation filter keeps only rows whose KNO0 begins
    // with 3 or higher, leaving groups 0 to 2 out.
    EXPECT_EQ(QStringLiteral("And ") + Module().GetConsolidationFilter(&db, QStringLiteral("06")).Sql(), QStringLiteral("And Left(KNO0,1)>='3'"));
    CZbRptDataDoc* doc = Open(1, QStringLiteral("06"), QStringLiteral("201"));
    ASSERT_TRUE(doc);
    Type(doc, 0, QStringLiteral("0102"), QStringLiteral("10"));
    const QString question = QStringLiteral("下级单位已经报入了收入数据，若要修改，系统将删除所有下级单位已经报入的收入数据！还要坚持修改吗？");
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(question, fw::IDNO);
        EXPECT_FALSE(doc->SaveData(0));
    }
    // No leaves the journal as it was: both April rows are there, and the new June row has not
    // been written.
    EXPECT_EQ(Stored().size(), 2);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(question, fw::IDYES);
        EXPECT_TRUE(doc->SaveData(0));
    }
    EXPECT_FALSE(IncomeDataStore::HasLowerUnitRows(false, &db));
    // Saving June for 9201 removed the reported April row of another unit, because the question
    // covers all lower units and months. The row entered for 9202 stays.
    EXPECT_THAT(Stored(), ElementsAre("06|0 00|1|401|00102|9201|-1|10.000|4|1|102|20170630",
                                      "04|0 00|1|401|00102|9202|-1|5.000|4|1|102|20170430"));
}

TEST_F(IncomeForm, ATableIsReadOnlyForOthersWithoutTheRightOrOnceVouchered)
{
    CZbRptDataDoc* doc = Open(1, QStringLiteral("06"), QStringLiteral("201"));
    ASSERT_TRUE(doc);
    Type(doc, 0, QStringLiteral("0102"), QStringLiteral("10"));
    ASSERT_TRUE(doc->SaveData(0));
    EXPECT_FALSE(doc->IsReadOnly());
    // Each condition is tried alone: the maker is set back before the voucher text is tried, and
    // that is cleared before the rights change. Otherwise an earlier cause would hide a later one.
    doc->m_maker = QStringLiteral("103");
    EXPECT_TRUE(doc->IsReadOnly());
    doc->m_maker = QStringLiteral("102");
    doc->m_voucherText = QStringLiteral("06月0001号");
    EXPECT_TRUE(doc->IsReadOnly());
    doc->m_voucherText.clear();
    // The open document has to turn read-only without being reopened, so the rights are asked for
    // at each call and not remembered from the opening.
    Grant({"0114"});
    EXPECT_TRUE(doc->IsReadOnly());
}

TEST_F(IncomeForm, TheUnitListExportsTheLowerUnitsIncomeToTheChosenFolder)
{
    // Only 9201 has income in May. The export therefore reports one unit written and names the
    // other, 9202, as left out.
    Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                        "VALUES('20170531','05','0 00',1,'401','00102','9201',-1,5,0,'1','0','4','102','0')"));
    EXPECT_EQ(QStringLiteral("And ") + Module().GetConsolidationFilter(&db, QStringLiteral("05")).Sql(), QStringLiteral("And Left(KNO0,1)>='3'"));
    const QString out = root + QStringLiteral("/导出");
    QDir().mkpath(out);
    DimItemListDialog list(LedgerItems(), &db, 0, QStringLiteral("9"), true, true);
    list.Create();
    auto* month = lxtest::Control<QComboBox>(list, DimItemListDialog::IDC_MONTH);
    month->setCurrentIndex(4);
    // Emitted by hand as for the open dialog, since setting the index alone does not count as a
    // user's choice. Index 4 is May.
    Q_EMIT month->activated(4);
    ASSERT_EQ(list.Month(), QStringLiteral("05"));
    list.CodeList().CurrentView()->selectionModel()->clearSelection();
    // Selecting the node "2" stands for all units below 92, so the export has to go down to 9201
    // and 9202. The earlier selection is cleared so that nothing else is exported.
    list.CodeList().SelectItemsByText({QStringLiteral("2")});
    lxtest::UiScript ui;
    ui.ExpectPopupMenu(44415);
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        lxtest::Edit(d, FolderBrowseDialog::IDC_FOLDER)->setText(out);
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectMessage(QStringLiteral("已成功卸出1个单位的数据！\n以下1个单位的数据没有卸出：\n乙单位\t"), fw::IDOK);
    list.CodeList().OnContextMenu(list.CodeList().CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(ui.Done());
    // The file name is built from the month, the unit without its group digit and the unit's name.
    // No file is created for the unit without income.
    EXPECT_THAT(QDir(out).entryList(QDir::Files), ElementsAre("05_201_甲单位.xjsr"));
    // The chosen folder is kept as a parameter of the year.
    EXPECT_THAT(Params(9006), ElementsAre(QStringLiteral("20|下级单位收入文件位置|") + out));
    // Not offered for the own units.
    list.CodeList().CurrentView()->selectionModel()->clearSelection();
    list.CodeList().SelectItemsByText({QStringLiteral("1")});
    // The command is judged by the selected units: "1" stands for 91, the own units, where it must
    // be disabled.
    EXPECT_FALSE(Module().IsUnitCommandEnabled(list.UnitState(), 44415));
}

} // namespace
} // namespace treasurytest

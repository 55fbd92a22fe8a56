/*
 * Drives the document properties sheet over a form stored in a database and checks what it shows,
 * what 确定 refuses and what reaches the tables. A test takes a sheet from MakeSheet, edits its
 * fields or the layout in Working(), and calls OnOK. It then reads the result back through a new
 * FormDefinition, FormRows or Count. In OnOK a refusal by the document comes before the question
 * about header blocks, and the write comes last, testing a new form number once more. Document
 * state, scripted refusals and expected messages must therefore be in place before OnOK is called.
 */
#include "forms/CLxPublicPage1.h"
#include "forms/CLxPublicPage2.h"
#include "forms/ColumnList.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "platform/jet/CDaoException.h"
#include "resources/FormResource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/forms/PropertySheetFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace formtest {
namespace {

using CLxPublicSheetTest = PropertySheetTest;

// The expected values describe form 0 of template 801 as the fixture stores it. Later tests build
// on the same start: one header row, five columns, five header blocks and three notes.
TEST_F(CLxPublicSheetTest, ShowsTheStoredFormOnFourPages)
{
    CLxPublicSheet& s = MakeSheet();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("文档属性"));
    ASSERT_EQ(s.Tabs()->count(), 4);
    EXPECT_EQ(s.Tabs()->tabText(0), QStringLiteral("综合设置"));
    EXPECT_EQ(s.Tabs()->tabText(3), QStringLiteral("表头表尾属性"));
    EXPECT_EQ(Field(IDC_PROPS_TITLE)->text(), QStringLiteral("收入明细账"));
    EXPECT_EQ(lxtest::Control<QLabel>(s, IDC_PROPS_TEMPLATE_NUMBER)->text(), QStringLiteral("801"));
    EXPECT_EQ(Field(IDC_PROPS_TOP_ROWS)->text(), QStringLiteral("1"));
    // A form the module defines keeps its number.
    EXPECT_FALSE(Field(IDC_PROPS_FORM_NUMBER)->isEnabled());
    // Working() is the layout the sheet edits. Tests further down change it directly, in place of
    // work on the other pages, and OnOK judges and stores what it then holds.
    EXPECT_EQ(s.Working().m_columns.size(), 5);
    EXPECT_EQ(s.Working().m_headerBlocks.size(), 5);
    EXPECT_EQ(s.Working().m_notes.size(), 3);
}

// Without a difference the sheet must close before it asks the document anything or sends a
// statement; even the general question "1:-1:0" is left out.
TEST_F(CLxPublicSheetTest, OkWithoutChangeClosesAndWritesNothing)
{
    CLxPublicSheet& s = MakeSheet();
    int statements = 0;
    SetStatementHook([&](const QString&) { ++statements; });
    s.OnOK();
    // The hook holds a reference to a local counter, so it is removed before the test ends and
    // before other code can add to the count.
    SetStatementHook({});
    EXPECT_EQ(s.result(), fw::IDOK);
    EXPECT_FALSE(s.Stored());
    EXPECT_EQ(statements, 0);
    EXPECT_TRUE(Script().changeQuestions.isEmpty());
}

TEST_F(CLxPublicSheetTest, PageOneChecksKeepTheSheetOpen)
{
    struct Case {
        const char* what;
        int control;
        QString text;
        QString message;
    };
    // Zero and eleven lie on either side of the accepted header rows, and text that is no number
    // gets the same message as a number out of range. The title of three blanks shows that blanks
    // alone count as empty.
    const Case cases[] = {
        {"blank title", IDC_PROPS_TITLE, QStringLiteral("   "), QStringLiteral("标题名称不能为空，返回修改。")},
        {"no header row", IDC_PROPS_TOP_ROWS, QStringLiteral("0"), QStringLiteral("栏头行数不合适，返回修改。")},
        {"eleven rows", IDC_PROPS_TOP_ROWS, QStringLiteral("11"), QStringLiteral("栏头行数不合适，返回修改。")},
        {"no number", IDC_PROPS_TOP_ROWS, QStringLiteral("x"), QStringLiteral("栏头行数不合适，返回修改。")},
        {"number used by the module", IDC_PROPS_FORM_NUMBER, QStringLiteral("1"),
         QStringLiteral("文档模板的序号已被使用，返回修改！")},
        {"form number no integer", IDC_PROPS_FORM_NUMBER, QStringLiteral("1a"), QStringLiteral("请输入一个整数。")},
    };
    // Marks the form as one of the user's own. The number field is disabled otherwise, and the two
    // form number cases could not be typed.
    doc->m_formEntry.nUserForm = 1;
    const QStringList before = FormRows(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLxPublicSheet& s = MakeSheet();
        s.show();
        // Typed, then the caret taken to another field and 确定 clicked:
        // the refused field takes the caret back with its text selected.
        uitest::TypeOver(Field(c.control), c.text);
        // The caret must leave the field under test first. Otherwise the focus check below would
        // hold even if the refusal did not move the focus.
        Field(c.control == IDC_PROPS_TITLE ? IDC_PROPS_TOP_ROWS : IDC_PROPS_TITLE)->setFocus();
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        lxtest::Click(s, fw::IDOK);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_NE(s.result(), fw::IDOK);
        EXPECT_FALSE(s.Stored());
        EXPECT_EQ(FormRows(0), before);
        EXPECT_EQ(s.Tabs()->currentIndex(), 0);
        EXPECT_EQ(s.focusWidget(), Field(c.control));
        // Rules out an empty field, for which the comparison of selected text with whole text
        // would hold with nothing selected.
        EXPECT_FALSE(Field(c.control)->text().isEmpty());
        EXPECT_EQ(Field(c.control)->selectedText(), Field(c.control)->text());
        s.hide();
    }
}

// The used number here comes from a form stored in the database, not from one the module defines.
// Both must give the same message.
TEST_F(CLxPublicSheetTest, ANumberThatAStoredFormUsesIsRefusedWithTheFocusOnTheNumber)
{
    doc->m_formEntry.nUserForm = 1;
    FormDefinition other(&yearDb, kLedgerTemplate, 9);
    other.SetTitle(QStringLiteral("另一张"));
    other.nTopNum = 1;
    other.SaveForm();
    CLxPublicSheet& s = MakeSheet();
    s.show();
    // Starting on the third tab makes the later check for tab 0 show that the refusal turned the
    // page by itself.
    s.Tabs()->setCurrentIndex(2);
    Field(IDC_PROPS_FORM_NUMBER)->setText(QStringLiteral("9"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("文档模板的序号已被使用，返回修改！"), fw::IDOK);
    s.OnOK();
    EXPECT_NE(s.result(), fw::IDOK);
    EXPECT_EQ(ui.Transcript().value(0).icon, unsigned(fw::MB_ICONERROR));
    EXPECT_EQ(s.Tabs()->currentIndex(), 0);
    EXPECT_EQ(s.focusWidget(), Field(IDC_PROPS_FORM_NUMBER));
    // The other form was saved without columns, so a row found here under 9 could only come from
    // the refused renumbering.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From LxFormFormula Where nFlag=801 And nForm=9")), 0);
}

// Number 9 is free when OnOK first looks at it and taken by the time the user has answered the
// block question. The write has to test it again, or it would run into the form stored in between.
TEST_F(CLxPublicSheetTest, ANumberTakenWhileTheBlockWarningShowsIsRefusedInTheWrite)
{
    doc->m_formEntry.nUserForm = 1;
    const QStringList before = FormRows(0);
    CLxPublicSheet& s = MakeSheet();
    s.show();
    // Leaves header cells uncovered so that the block question appears. That question is the pause
    // in which the other form gets stored.
    s.Working().m_headerBlocks.removeLast();
    Field(IDC_PROPS_FORM_NUMBER)->setText(QStringLiteral("9"));
    lxtest::UiScript ui;
    // Another window stores a form under 9 while the question is on screen.
    ui.WhileMessageShows([this](const QString& text) {
        // The text is tested so that the form is stored during the block question and not during
        // the refusal that follows it.
        if (text.contains(QStringLiteral("栏头单元块"))) {
            FormDefinition other(&yearDb, kLedgerTemplate, 9);
            other.SetTitle(QStringLiteral("另一张"));
            other.nTopNum = 1;
            other.SaveForm();
        }
    });
    ui.ExpectMessage(QStringLiteral("警告：栏头单元块未定义完备！ 存盘吗？"), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("文档模板的序号已被使用，返回修改！"), fw::IDOK);
    s.OnOK();
    EXPECT_NE(s.result(), fw::IDOK);
    EXPECT_FALSE(s.Stored());
    EXPECT_EQ(s.focusWidget(), Field(IDC_PROPS_FORM_NUMBER));
    EXPECT_EQ(FormRows(0), before);
    EXPECT_EQ(doc->m_formEntry.nForm, 0);
    FormDefinition other(&yearDb, kLedgerTemplate, 9);
    // The form that took the number first must survive with its own title, so the refused write
    // may not have replaced or deleted it.
    ASSERT_EQ(other.LoadForm(), 1);
    EXPECT_EQ(other.sFna, QStringLiteral("另一张"));
}

// The form number is a key in several tables, so a renumbering has to move all the rows that
// belong to the form, not just its layout. Rows left behind would turn up under a later form that
// gets the old number.
TEST_F(CLxPublicSheetTest, RenumberingMovesLayoutPrintSettingsAndQueryTextsAndRefillsTheList)
{
    StorePrintSettings();
    doc->m_formEntry.nUserForm = 1;
    const QStringList before = FormRows(0);
    QStringList texts = StoredQueryTexts(kLedgerTemplate, 0);
    ASSERT_EQ(texts.size(), 2);
    // The stored texts carry the form number in front of a bar, so the expected texts differ from
    // the old ones there: "0|" becomes "5|".
    texts.replaceInStrings(QStringLiteral("0|"), QStringLiteral("5|"));
    const int refills = module()->refills;
    CLxPublicSheet& s = MakeSheet();
    EXPECT_TRUE(Field(IDC_PROPS_FORM_NUMBER)->isEnabled());
    Field(IDC_PROPS_FORM_NUMBER)->setText(QStringLiteral("5"));
    s.OnOK();
    EXPECT_EQ(s.result(), fw::IDOK);
    EXPECT_TRUE(s.Stored());
    // The two lists can be equal only if FormRows leaves the form number out of what it returns.
    EXPECT_EQ(FormRows(5), before);
    // Nothing is stored under 77, so its result is what FormRows gives for a form that does not
    // exist.
    EXPECT_EQ(FormRows(0), FormRows(77));   // nothing left under the old number
    EXPECT_EQ(StoredQueryTexts(kLedgerTemplate, 5), texts);
    EXPECT_TRUE(StoredQueryTexts(kLedgerTemplate, 0).isEmpty());
    // The middle figure of a question is the kind of change, the same value that refusedKinds is
    // matched with. The general question -1 comes first, then 5 for the renumbering.
    EXPECT_EQ(Script().changeQuestions, QStringList({QStringLiteral("1:-1:0"), QStringLiteral("1:5:0")}));
    EXPECT_GT(module()->refills, refills);
    EXPECT_EQ(doc->m_formEntry.nForm, 5);
    // The stored layout is the one the sheet showed.
    FormDefinition stored(&yearDb, kLedgerTemplate, 5);
    ASSERT_EQ(stored.LoadForm(), 1);
    EXPECT_EQ(stored.m_columns, s.Baseline().m_columns);
    EXPECT_EQ(stored.m_notes, s.Baseline().m_notes);
}

// A renumbering is all or nothing. Statements that ran before the failing one must be undone too,
// across the layout, print settings and query texts.
TEST_F(CLxPublicSheetTest, AnEngineErrorDuringARenumberLeavesEverythingUnderTheOldNumber)
{
    StorePrintSettings();
    doc->m_formEntry.nUserForm = 1;
    const QStringList before = FormRows(0);
    const QStringList texts = StoredQueryTexts(kLedgerTemplate, 0);
    // The failing statements belong to different tables and steps of the store, so the error
    // strikes with differing amounts of work already done.
    for (const QString& failing : {QStringLiteral("Update ") + ParamRec::Table()->Name(), QStringLiteral("Update LXPAGESET"),
                                   QStringLiteral("Update FIELDWIDTH"), QStringLiteral("Delete From LxFormTopWord"),
                                   QStringLiteral("Insert into LxFormHeadNote")}) {
        SCOPED_TRACE(failing.toStdString());
        CLxPublicSheet& s = MakeSheet();
        Field(IDC_PROPS_FORM_NUMBER)->setText(QStringLiteral("6"));
        // The title changes along with the number, so a partly kept write would also show in the
        // form's own rows.
        Field(IDC_PROPS_TITLE)->setText(QStringLiteral("收入明细账（新）"));
        bool failed = false;
        SetStatementHook([&](const QString& sql) {
            if (sql.startsWith(failing, Qt::CaseInsensitive)) {
                failed = true;
                throw CDaoException(3260);
            }
        });
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        s.OnOK();
        // The hook refers to the locals of this round and must be gone before they are.
        SetStatementHook({});
        // Proves that the statement was really reached. If its wording changes in the code that
        // stores, this case fails here instead of testing nothing.
        EXPECT_TRUE(failed);
        EXPECT_NE(s.result(), fw::IDOK);
        EXPECT_FALSE(s.Stored());
        EXPECT_EQ(FormRows(0), before);
        EXPECT_EQ(FormRows(6), FormRows(77));
        EXPECT_EQ(StoredQueryTexts(kLedgerTemplate, 0), texts);
        EXPECT_TRUE(StoredQueryTexts(kLedgerTemplate, 6).isEmpty());
        // The open document must keep the old number as well, or it would point to a form that was
        // not stored.
        EXPECT_EQ(doc->m_formEntry.nForm, 0);
        // The user's edits are still there to try again.
        EXPECT_EQ(Field(IDC_PROPS_FORM_NUMBER)->text(), QStringLiteral("6"));
    }
}

// The template list shows titles and numbers but no columns, so a change of columns alone must not
// refill it. The renumbering and title tests check the opposite.
TEST_F(CLxPublicSheetTest, ChangingOnlyAColumnStoresItWithoutRefillingTheList)
{
    const int refills = module()->refills;
    CLxPublicSheet& s = MakeSheet();
    ColumnList* list = s.Page2()->List();
    list->SetCheck(4, false);   // 余额, a column of the user's
    EXPECT_EQ(s.Working().m_columns[4].nType, 0);
    lxtest::UiScript ui;
    // The five blocks still cover five columns while the header area has shrunk to four, and cells
    // beyond the area count as an incomplete definition.
    ui.ExpectMessage(QStringLiteral("警告：栏头单元块未定义完备！ 存盘吗？"), fw::IDYES);
    s.OnOK();
    EXPECT_EQ(s.result(), fw::IDOK);
    // For a column the question has kind 0, and its last figure is the index of the column, here
    // 4.
    EXPECT_EQ(Script().changeQuestions, QStringList({QStringLiteral("1:-1:0"), QStringLiteral("1:0:4")}));
    EXPECT_EQ(module()->refills, refills);
    EXPECT_EQ(Count(QStringLiteral("Select Sum(nType) From LxFormFormula Where nFlag=801 And nForm=0 And nCol=4")), 0);
}

TEST_F(CLxPublicSheetTest, AnsweringNoToTheBlockWarningKeepsTheSheetOpen)
{
    CLxPublicSheet& s = MakeSheet();
    s.Working().m_headerBlocks.removeLast();
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("警告：栏头单元块未定义完备！ 存盘吗？"), fw::IDNO);
    s.OnOK();
    EXPECT_NE(s.result(), fw::IDOK);
    // The table still holds the five stored blocks although the working layout has four, so
    // answering No wrote nothing.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From LxFormTopWord Where nFlag=801 And nForm=0")), 5);
    EXPECT_EQ(ui.Transcript().value(0).buttons, QList<int>({fw::IDYES, fw::IDNO}));
}

// The sheet asks in a fixed order and stops at the first refusal, so each case lists the questions
// of the one before plus its own.
TEST_F(CLxPublicSheetTest, TheDocumentIsAskedPerKindAndItsRefusalStopsTheStore)
{
    struct Case {
        const char* what;
        int refused;
        QStringList questions;
    };
    const Case cases[] = {
        {"any change", -1, {QStringLiteral("1:-1:0")}},
        {"title", 3, {QStringLiteral("1:-1:0"), QStringLiteral("1:3:0")}},
        {"header rows", 4, {QStringLiteral("1:-1:0"), QStringLiteral("1:3:0"), QStringLiteral("1:4:0")}},
        {"per-page sums", 6,
         {QStringLiteral("1:-1:0"), QStringLiteral("1:3:0"), QStringLiteral("1:4:0"), QStringLiteral("1:6:0")}},
        {"fields", 2,
         {QStringLiteral("1:-1:0"), QStringLiteral("1:3:0"), QStringLiteral("1:4:0"), QStringLiteral("1:6:0"),
          QStringLiteral("1:2:-1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The questions pile up in the script from one round to the next, so they are cleared
        // before they are compared.
        Script().changeQuestions.clear();
        Script().refusedKinds = {c.refused};
        CLxPublicSheet& s = MakeSheet();
        Field(IDC_PROPS_TITLE)->setText(QStringLiteral("收入账"));
        Field(IDC_PROPS_TOP_ROWS)->setText(QStringLiteral("2"));
        lxtest::Control<QCheckBox>(s, IDC_PROPS_PAGE_SUM)->setChecked(true);
        // Gives the last question something to ask about. The title leads to kind 3, the header
        // rows to 4, the sums to 6 and this note to 2, so all the changes are present in every
        // case.
        s.Working().m_notes.removeLast();
        // Two header rows leave the blocks short, but the refusal comes
        // first: nothing is asked of them.
        lxtest::UiScript ui;
        s.OnOK();
        EXPECT_NE(s.result(), fw::IDOK);
        EXPECT_EQ(Script().changeQuestions, c.questions);
        // The stored form still has its one header row, not the two that were typed.
        EXPECT_EQ(Count(QStringLiteral("Select Sum(nTopNum) From LxFormList Where nFlag=801 And nForm=0")), 1);
    }
}

// A document that has no module cannot ask the module's test of its form:
// the change is refused as an internal error, and nothing is stored.
TEST_F(CLxPublicSheetTest, ADocumentWithoutItsModuleChangesNoDefinition)
{
    doc->m_module = nullptr;
    CLxPublicSheet& s = MakeSheet();
    Field(IDC_PROPS_TITLE)->setText(QStringLiteral("收入账"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("内部错误：文档没有所属的模块，不能修改它的格式！"), fw::IDOK);
    s.OnOK();
    EXPECT_TRUE(ui.Done());
    EXPECT_NE(s.result(), fw::IDOK);
    // The refusal comes before the document is asked, so even the general question that normally
    // opens the list is not there.
    EXPECT_TRUE(Script().changeQuestions.isEmpty());
    FormDefinition stored(&yearDb, kLedgerTemplate, 0);
    ASSERT_EQ(stored.LoadForm(), 1);
    EXPECT_EQ(stored.sFna, QStringLiteral("收入明细账"));
}

TEST_F(CLxPublicSheetTest, TitleHeaderRowsAndPerPageSumsAreStored)
{
    CLxPublicSheet& s = MakeSheet();
    const int refills = module()->refills;
    // The two blanks at the end are there to be cut off; the stored title is expected without
    // them.
    Field(IDC_PROPS_TITLE)->setText(QStringLiteral("收入明细账二  "));
    lxtest::Control<QCheckBox>(s, IDC_PROPS_PAGE_SUM)->setChecked(true);
    s.OnOK();
    EXPECT_EQ(s.result(), fw::IDOK);
    FormDefinition stored(&yearDb, kLedgerTemplate, 0);
    ASSERT_EQ(stored.LoadForm(), 1);
    EXPECT_EQ(stored.sFna, QStringLiteral("收入明细账二"));
    EXPECT_EQ(stored.m_nPageSum, 1);
    // A new title shows in the template list.
    EXPECT_GT(module()->refills, refills);
}

TEST_F(CLxPublicSheetTest, TheTitleEditLeavesRoomForThePerPageSumMark)
{
    // The stored title column holds 200 GBK bytes, the per-page-sum tab
    // included. The title is taken as typed; one the column cannot hold is
    // refused with the limit, and the longest that fits is stored.
    struct Case {
        const char* what;
        bool pageSum;
        QString typed;
        QString refusal;
        QString fits;
    };
    // The character takes two bytes in GBK, which makes the string exactly as long as the column.
    const QString hundred = QString(100, QChar(0x8D26));   // 100 hanzi: 200 bytes
    // Without sums the limit is 200: 101 hanzi make 202 bytes and 201 letters make 201. With sums
    // one byte goes to the mark, leaving 199. Then 100 hanzi are one byte too many and 99 hanzi,
    // 198 bytes, fit. With 99 hanzi plus "ab" the count is 198 + 2 = 200, and dropping the "b"
    // gives exactly 199.
    const Case cases[] = {
        {"hanzi, no per-page sums", false, hundred + QStringLiteral("甲"),
         QStringLiteral("标题名称太长：最多200个字节（一个汉字占两个），现在有202个！"), hundred},
        {"ascii, no per-page sums", false, QString(201, QLatin1Char('t')),
         QStringLiteral("标题名称太长：最多200个字节（一个汉字占两个），现在有201个！"), QString(200, QLatin1Char('t'))},
        {"hanzi with per-page sums", true, hundred,
         QStringLiteral("标题名称太长：最多199个字节（一个汉字占两个），现在有200个！"), hundred.left(99)},
        {"a last ascii byte with per-page sums", true, hundred.left(99) + QStringLiteral("ab"),
         QStringLiteral("标题名称太长：最多199个字节（一个汉字占两个），现在有200个！"), hundred.left(99) + QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLxPublicSheet& s = MakeSheet();
        // All cases store into the same form, so a sheet can open with the title and mark of the
        // case before. The box is set either way and the title is cleared first.
        lxtest::Control<QCheckBox>(s, IDC_PROPS_PAGE_SUM)->setChecked(c.pageSum);
        Field(IDC_PROPS_TITLE)->clear();
        uitest::Type(Field(IDC_PROPS_TITLE), c.typed);
        EXPECT_EQ(Field(IDC_PROPS_TITLE)->text(), c.typed);
        {
            // The script covers the refusal alone. It ends with this block, so the second OnOK
            // below runs with no message expected.
            lxtest::UiScript ui;
            ui.ExpectMessage(c.refusal, fw::IDOK);
            s.OnOK();
            EXPECT_TRUE(ui.Done());
        }
        EXPECT_NE(s.result(), fw::IDOK);
        uitest::PressKey(Field(IDC_PROPS_TITLE), Qt::Key_End);
        // Takes off one character, not one byte: two bytes for a hanzi, one for a letter. That is
        // enough to reach the limit in each case.
        uitest::PressKey(Field(IDC_PROPS_TITLE), Qt::Key_Backspace);
        s.OnOK();
        EXPECT_EQ(s.result(), fw::IDOK);
        FormDefinition stored(&yearDb, kLedgerTemplate, 0);
        ASSERT_EQ(stored.LoadForm(), 1);
        EXPECT_EQ(stored.sFna, c.fits);
        EXPECT_EQ(stored.m_nPageSum, c.pageSum ? 1 : 0);
    }
}

// The title is 200 bytes and fits when typed; ticking the sums afterwards lowers the limit to 199.
// The length therefore has to be judged in OnOK with the final state of the box.
TEST_F(CLxPublicSheetTest, AFullTitleIsRefusedWhenPerPageSumsAreTickedAfterIt)
{
    const QString hundred = QString(100, QChar(0x8D26));
    CLxPublicSheet& s = MakeSheet();
    s.show();
    Field(IDC_PROPS_TITLE)->clear();
    uitest::Type(Field(IDC_PROPS_TITLE), hundred);
    lxtest::Control<QCheckBox>(s, IDC_PROPS_PAGE_SUM)->setChecked(true);
    // OnOK is called from the last page, so the return to the title on page one is the work of the
    // refusal.
    s.Tabs()->setCurrentIndex(3);
    const QStringList before = FormRows(0);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("标题名称太长：最多199个字节（一个汉字占两个），现在有200个！"), fw::IDOK);
        s.OnOK();
    }
    EXPECT_NE(s.result(), fw::IDOK);
    EXPECT_FALSE(s.Stored());
    EXPECT_EQ(s.Tabs()->currentIndex(), 0);
    EXPECT_EQ(s.focusWidget(), Field(IDC_PROPS_TITLE));
    EXPECT_EQ(Field(IDC_PROPS_TITLE)->text(), hundred);
    EXPECT_EQ(FormRows(0), before);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From LxFormList Where nFlag=801 And nForm=0 And sFna='收入明细账'")), 1);

    // One character less fits beside the mark.
    uitest::PressKey(Field(IDC_PROPS_TITLE), Qt::Key_End);
    uitest::PressKey(Field(IDC_PROPS_TITLE), Qt::Key_Backspace);
    s.OnOK();
    EXPECT_EQ(s.result(), fw::IDOK);
    FormDefinition stored(&yearDb, kLedgerTemplate, 0);
    ASSERT_EQ(stored.LoadForm(), 1);
    EXPECT_EQ(stored.sFna, hundred.left(99));
    EXPECT_EQ(stored.m_nPageSum, 1);
}

TEST_F(CLxPublicSheetTest, HeaderRowsUsedByBlocksCannotBeRemoved)
{
    FormDefinition stored(&yearDb, kLedgerTemplate, 0);
    ASSERT_EQ(stored.LoadForm(), 1);
    stored.nTopNum = 3;
    // A block is given as left column, top row, right column, bottom row. The second one covers
    // rows 2 to 3, which makes 3 the lowest number of header rows that still holds the blocks.
    stored.m_headerBlocks = {FormHeaderBlock(1, 1, 5, 1, QStringLiteral("甲")), FormHeaderBlock(1, 2, 5, 3, QStringLiteral("乙"))};
    stored.SaveForm();
    CLxPublicSheet& s = MakeSheet();
    s.Tabs()->setCurrentIndex(1);
    s.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(s.Page1()->TopRowsLower(), 3);
    // Two is an ordinary number of rows but less than the 3 the blocks need, so it is refused with
    // the same message as a number out of range.
    Field(IDC_PROPS_TOP_ROWS)->setText(QStringLiteral("2"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("栏头行数不合适，返回修改。"), fw::IDOK);
    s.OnOK();
    EXPECT_NE(s.result(), fw::IDOK);
}

// With no rows in the database the sheet falls back on the definition the document holds, and OnOK
// must create the form from it instead of updating one.
TEST_F(CLxPublicSheetTest, AFormNeverStoredStartsFromTheDocumentDefaultsAndIsStoredOnOk)
{
    FormDefinition::DeleteForm(kLedgerTemplate, 0, &yearDb);
    CLxPublicSheet& s = MakeSheet();
    EXPECT_EQ(s.Working().m_columns, doc->m_definition.m_columns);
    Field(IDC_PROPS_TITLE)->setText(QStringLiteral("收入"));
    s.OnOK();
    EXPECT_EQ(s.result(), fw::IDOK);
    FormDefinition stored(&yearDb, kLedgerTemplate, 0);
    ASSERT_EQ(stored.LoadForm(), 1);
    EXPECT_EQ(stored.sFna, QStringLiteral("收入"));
    EXPECT_EQ(stored.m_columns, doc->m_definition.m_columns);
}

// The blocks must cover each cell of the header area once: the shown columns across, nTopNum rows
// down. The check returns true with an empty message, or false with the question to put to the
// user.
TEST_F(CLxPublicSheetTest, HeaderBlockCheck)
{
    struct Case {
        const char* what;
        QList<FormHeaderBlock> blocks;
        QString message;
    };
    const QString incomplete = QStringLiteral("警告：栏头单元块未定义完备！ 存盘吗？");
    const QString duplicate = QStringLiteral("警告：栏头单元格定义存在重复矩形块！！ 存盘吗？");
    // The area is 5 columns by 2 rows, 10 cells. One block per column gives 2 + 2 + 3 + 3 = 10.
    // The shared cell is (5,1), where the sum is 5 + 2 + 4 = 11. The gap leaves 5 + 4 = 9. Turned
    // rectangles are reported with their corners, even where cells are uncovered as well. The huge
    // block spans 4 * 10^18 cells, too many to visit one by one or to count in 32 bits.
    const Case cases[] = {
        {"one block over everything", {FormHeaderBlock(1, 1, 5, 2, QStringLiteral("全"))}, QString()},
        {"one block per column",
         {FormHeaderBlock(1, 1, 1, 2, QStringLiteral("a")), FormHeaderBlock(2, 1, 2, 2, QStringLiteral("b")),
          FormHeaderBlock(3, 1, 5, 1, QStringLiteral("c")), FormHeaderBlock(3, 2, 5, 2, QStringLiteral("d"))},
         QString()},
        {"two blocks share a cell",
         {FormHeaderBlock(1, 1, 5, 1, QStringLiteral("a")), FormHeaderBlock(5, 1, 5, 2, QStringLiteral("b")),
          FormHeaderBlock(1, 2, 4, 2, QStringLiteral("c"))},
         duplicate},
        {"a gap", {FormHeaderBlock(1, 1, 5, 1, QStringLiteral("a")), FormHeaderBlock(1, 2, 4, 2, QStringLiteral("b"))},
         incomplete},
        {"no blocks", {}, incomplete},
        {"cells beyond the area", {FormHeaderBlock(1, 1, 6, 2, QStringLiteral("a"))}, incomplete},
        {"turned rectangle",
         {FormHeaderBlock(1, 1, 5, 1, QStringLiteral("a")), FormHeaderBlock(4, 2, 2, 2, QStringLiteral("b"))},
         QStringLiteral("警告：栏头单元格定义存在不合适的矩形块\n左上角(4,2)，右下角(2,2)！！\n存盘吗？")},
        {"upside down",
         {FormHeaderBlock(1, 2, 5, 1, QStringLiteral("a"))},
         QStringLiteral("警告：栏头单元格定义存在不合适的矩形块\n左上角(1,2)，右下角(5,1)！！\n存盘吗？")},
        {"a huge block is judged by its count", {FormHeaderBlock(1, 1, 2000000000, 2000000000, QStringLiteral("a"))},
         incomplete},
    };
    FormDefinition def;
    def.nTopNum = 2;
    def.m_columns = LedgerColumns();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        def.m_headerBlocks = c.blocks;
        QString message;
        EXPECT_EQ(CLxPublicSheet::CheckHeaderBlocks(def, message), c.message.isEmpty());
        EXPECT_EQ(message, c.message);
    }
    // Hidden columns are not part of the area.
    def.m_columns[4].nType = 0;
    // With the fifth column hidden the area is 4 by 2, so this block of 8 cells fills it exactly.
    def.m_headerBlocks = {FormHeaderBlock(1, 1, 4, 2, QStringLiteral("全"))};
    QString message;
    EXPECT_TRUE(CLxPublicSheet::CheckHeaderBlocks(def, message));
}

} // namespace
} // namespace formtest

namespace formtest {
namespace {

// Runs the sheet as a modal dialog by its two ways in, the command of an open document and an open
// for the properties alone. The handlers act on the dialog while it is up, so they are registered
// before the call that shows it.
TEST_F(CLxPublicSheetTest, TheDocumentCommandAndThePropertiesOnlyOpenRunTheSheet)
{
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(0, [](QDialog& d) {
            auto* s = qobject_cast<CLxPublicSheet*>(&d);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("文档属性"));
            lxtest::Edit(d, IDC_PROPS_TITLE)->setText(QStringLiteral("收入账"));
            lxtest::Click(d, fw::IDOK);
        });
        EXPECT_TRUE(doc->RunPropertiesSheet());
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From LxFormList Where nFlag=801 And nForm=0 And sFna='收入账'")), 1);

    // Counted before the call, because opening for the properties alone needs a document for the
    // sheet that must not stay in the list.
    const int documents = int(ledger()->Documents().size());
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(0, [](QDialog& d) {
            EXPECT_EQ(lxtest::Edit(d, IDC_PROPS_TITLE)->text(), QStringLiteral("支出明细账"));
            lxtest::Click(d, fw::IDCANCEL);
        });
        // No document comes back from this open; the handler sees the title of the second form and
        // cancels.
        EXPECT_EQ(ledger()->OpenForm(ledger()->m_forms[1], 1, 1, 1), nullptr);
    }
    // The properties-only document is gone again.
    EXPECT_EQ(int(ledger()->Documents().size()), documents);
}

} // namespace
} // namespace formtest

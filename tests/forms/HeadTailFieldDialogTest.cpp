/*
 * Checks how the head and tail fields of a form are listed, added, edited, deleted, copied and
 * pasted on a page of the property sheet. Each test drives the list's commands and answers the
 * dialogs and message boxes through a script that is filled before the command runs, because the
 * command shows them modally. Changes land in the sheet's working definition, which the tests
 * compare after each step. The last two tests also press the sheet's OK and load the form again
 * from the year file.
 */
#include "forms/CLxPublicPage4.h"
#include "forms/HeadTailFieldDialog.h"
#include "forms/HeadTailFieldList.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/forms/PropertySheetFixture.h"
#include "ui/ClipboardRows.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace formtest {
namespace {

// Opens a sheet on the sample form for each test, which then starts with three fields: row 0 单位,
// row 1 说明 and row 2 制表. Tests address fields by these indexes, in the list as well as in m_notes.
class HeadTailFieldDialogTest : public PropertySheetTest {
protected:
    void SetUp() override
    {
        // The order matters: the base prepares what MakeSheet needs, and the list exists only once
        // there is a sheet. The clipboard belongs to the whole process, so it is emptied to keep
        // copied rows of one test out of the next.
        PropertySheetTest::SetUp();
        MakeSheet();
        list = sheet->Page4()->List();
        QApplication::clipboard()->clear();
    }

    // The working copy of the sheet. A test that changes it directly calls list->Fill() afterwards
    // to bring the rows up to date.
    FormDefinition& Def() { return sheet->Working(); }

    // Leaves exactly one row selected by also clearing the others, since OnModify, OnDelete and
    // Copy work on the selection.
    void Select(int row)
    {
        for (int i = 0; i < list->GetItemCount(); ++i) {
            list->SetItemSelected(i, i == row);
        }
    }

    // Runs OnNew or OnModify at once and lets the action fill in the dialog. OK is clicked only if
    // the action has not closed the dialog itself. A message that OK should bring up has to be
    // expected before this call.
    void Edit(bool add, const std::function<void(QDialog&)>& action)
    {
        ui.ExpectDialog(IDD_HEAD_TAIL_FIELD, [action](QDialog& d) {
            action(d);
            if (d.isVisible()) {
                lxtest::Click(d, fw::IDOK);
            }
        });
        add ? list->OnNew() : list->OnModify();
    }

    static QLineEdit* E(QDialog& d, int id) { return lxtest::Edit(d, id); }
    // Takes the line as the user sees it, counted from 1, while FormNote::nRow counts from 0.
    // Values go in as text without a check, so tests can pass places out of range.
    static void Place(QDialog& d, const QString& prompt, const QString& content, int line, int position)
    {
        E(d, IDC_FIELD_PROMPT)->setText(prompt);
        E(d, IDC_FIELD_CONTENT)->setText(content);
        E(d, IDC_FIELD_LINE)->setText(QString::number(line));
        E(d, IDC_FIELD_POSITION)->setText(QString::number(position));
    }

    // Taken from the sheet made in SetUp; a later MakeSheet does not update it.
    HeadTailFieldList* list = nullptr;
    lxtest::UiScript ui;
};

// Row 2 is compared across all seven columns, and the column number is added to a failure. The
// count is asserted first because the texts below need that row to exist.
TEST_F(HeadTailFieldDialogTest, TheListShowsEveryField)
{
    ASSERT_EQ(list->GetItemCount(), 3);
    const QStringList row{QStringLiteral("制表"), QString(), QStringLiteral("表尾"), QStringLiteral("1"),
                          QStringLiteral("10％"), QStringLiteral("8"), QStringLiteral("套打")};
    for (int c = 0; c < row.size(); ++c) {
        EXPECT_EQ(list->GetItemText(2, c), row[c]) << c;
    }
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("单位：元"));
    EXPECT_EQ(list->GetColumnFormat(3), CLxListCtrl::LVCFMT_RIGHT);
    EXPECT_EQ(list->GetColumnFormat(6), CLxListCtrl::LVCFMT_LEFT);
}

// Lines run from 1 to 15 and positions from 0 to 100. One case sits on the upper limit of both,
// and the others step just outside a single limit, so each message can come from one cause only.
TEST_F(HeadTailFieldDialogTest, LineFifteenAtAHundredPercentIsTheFarthestPlace)
{
    struct Case {
        int line;
        int position;
        QString message;
        int focus;
    };
    const Case cases[] = {
        {15, 100, QString(), 0},
        {16, 0, QStringLiteral("显示行次超界！"), IDC_FIELD_LINE},
        {0, 0, QStringLiteral("显示行次超界！"), IDC_FIELD_LINE},
        {1, 101, QStringLiteral("栏位置超界！"), IDC_FIELD_POSITION},
        {1, -1, QStringLiteral("栏位置超界！"), IDC_FIELD_POSITION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line * 1000 + c.position);
        const int before = int(Def().m_notes.size());
        ui.ExpectDialog(IDD_HEAD_TAIL_FIELD, [&](QDialog& d) {
            // The prompt carries the current count, 页码3 for the first case and 页码4 afterwards, so
            // a taken prompt can't be the reason for a refusal.
            Place(d, QStringLiteral("页码%1").arg(before), QStringLiteral("第1页"), c.line, c.position);
            lxtest::Click(d, fw::IDOK);
            // A refused OK leaves the dialog open with the focus on the wrong entry. It then has
            // to be cancelled, or OnNew would not return.
            if (d.isVisible()) {
                EXPECT_EQ(d.focusWidget(), fw::FindControl(&d, c.focus));
                lxtest::Click(d, fw::IDCANCEL);
            }
        });
        if (!c.message.isEmpty()) {
            ui.ExpectMessage(c.message, fw::IDOK);
        }
        list->OnNew();
        EXPECT_EQ(Def().m_notes.size(), before + (c.message.isEmpty() ? 1 : 0));
    }
    const FormNote& added = Def().m_notes.last();
    EXPECT_EQ(added.nRow, 14);
    EXPECT_EQ(added.nColPecent, 100);
    EXPECT_EQ(added.bIsSystem, 0);
    EXPECT_EQ(added.bIsUse, 1);
    EXPECT_EQ(added.bIsTail, 0);
    // The accepted field was appended behind the first three at index 3, and the four refused
    // attempts after it left that selection alone.
    EXPECT_EQ(list->GetFirstSelectedItem(), 3);
}

TEST_F(HeadTailFieldDialogTest, AddingRefusesMissingTextsAndTakenPlacesOrPrompts)
{
    struct Case {
        const char* what;
        QString prompt;
        QString content;
        int line;
        int position;
        QString message;
        int focus;
    };
    const Case cases[] = {
        {"no prompt", QStringLiteral("  "), QStringLiteral("甲"), 2, 0, QStringLiteral("字域提示不能为空，重输！"),
         IDC_FIELD_PROMPT},
        {"no content", QStringLiteral("页码"), QString(), 2, 0, QStringLiteral("显示内容不能为空，重输！"),
         IDC_FIELD_CONTENT},
        {"the place of 说明", QStringLiteral("页码"), QStringLiteral("甲"), 1, 60, QStringLiteral("该字域的位置已存在!"),
         IDC_FIELD_POSITION_SPIN},
        {"the prompt of 单位", QStringLiteral("单位"), QStringLiteral("甲"), 2, 0, QStringLiteral("该字域提示已存在!"),
         IDC_FIELD_PROMPT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ExpectDialog(IDD_HEAD_TAIL_FIELD, [&](QDialog& d) {
            // A new field has no input cell, so its length can't be entered. The head is
            // preselected, which the case with the place of 说明 relies on.
            EXPECT_FALSE(E(d, IDC_FIELD_LENGTH)->isEnabled());
            EXPECT_TRUE(lxtest::Control<QRadioButton>(d, IDC_FIELD_HEAD)->isChecked());
            Place(d, c.prompt, c.content, c.line, c.position);
            lxtest::Click(d, fw::IDOK);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.focusWidget(), fw::FindControl(&d, c.focus));
            lxtest::Click(d, fw::IDCANCEL);
        });
        ui.ExpectMessage(c.message, fw::IDOK);
        list->OnNew();
        EXPECT_EQ(Def().m_notes.size(), 3);
    }
}

// Adding refuses a taken place, but OnModify accepts one: 说明 moves to 5%, where 单位 stands, without
// a message. A prompt used by another field is refused in both.
TEST_F(HeadTailFieldDialogTest, AnEditedFieldMayShareAPlaceButNeverAPrompt)
{
    Select(1);   // 说明, head line 1 at 60%
    Edit(false, [](QDialog& d) {
        EXPECT_FALSE(E(d, IDC_FIELD_LENGTH)->isEnabled());
        EXPECT_TRUE(E(d, IDC_FIELD_PROMPT)->isEnabled());
        E(d, IDC_FIELD_POSITION)->setText(QStringLiteral("5"));   // where 单位 stands
        lxtest::Control<QRadioButton>(d, IDC_FIELD_NO_OVERLAY)->setChecked(true);
    });
    EXPECT_EQ(Def().m_notes[1], FormNote(0, 0, 5, 0, 0, QStringLiteral("说明"), QStringLiteral("单位：元")));
    EXPECT_EQ(list->GetItemText(1, 6), QStringLiteral("不套打"));
    Select(1);
    // Edit would start the command by itself, so the dialog is queued by hand to put the expected
    // message between the two. Cancelling after the refusal keeps the old prompt.
    ui.ExpectDialog(IDD_HEAD_TAIL_FIELD, [](QDialog& d) {
        E(d, IDC_FIELD_PROMPT)->setText(QStringLiteral("制表"));
        lxtest::Click(d, fw::IDOK);
        lxtest::Click(d, fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("该字域提示已存在!"), fw::IDOK);
    list->OnModify();
    EXPECT_EQ(Def().m_notes[1].sNote, QStringLiteral("说明"));
}

// A module field keeps its prompt and content, and can't be deleted, but its place and cell length
// may change. A length above the module's default of 10 is refused, so 11 fails and 6 passes.
TEST_F(HeadTailFieldDialogTest, ModuleFieldsKeepTextsAndStayWithinTheirDefaultCell)
{
    Def().m_notes[0].sWords = QStringLiteral("某单位");
    list->Fill();
    Select(0);   // 单位: the module's default has an input cell of 10
    EXPECT_FALSE(list->IsCommandEnabled(ID_ITEM_DELETE));
    // Called directly although the command is disabled, to show that OnDelete itself also keeps a
    // module field.
    list->OnDelete();
    EXPECT_EQ(Def().m_notes.size(), 3);
    ui.ExpectDialog(IDD_HEAD_TAIL_FIELD, [](QDialog& d) {
        EXPECT_FALSE(E(d, IDC_FIELD_PROMPT)->isEnabled());
        EXPECT_FALSE(E(d, IDC_FIELD_CONTENT)->isEnabled());
        EXPECT_TRUE(E(d, IDC_FIELD_LENGTH)->isEnabled());
        EXPECT_EQ(E(d, IDC_FIELD_LENGTH)->text(), QStringLiteral("10"));
        E(d, IDC_FIELD_LENGTH)->setText(QStringLiteral("11"));
        lxtest::Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        E(d, IDC_FIELD_LENGTH)->setText(QStringLiteral("6"));
        lxtest::Control<QRadioButton>(d, IDC_FIELD_TAIL)->setChecked(true);
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectMessage(QStringLiteral("编辑框长度不合适！"), fw::IDOK);
    list->OnModify();
    // nColPecent holds the cell length and the position in one number, length * 100 + position: 6
    // cells at 5% give 605.
    EXPECT_EQ(Def().m_notes[0], FormNote(1, 0, 605, 1, 1, QStringLiteral("单位"), QStringLiteral("某单位")));
    Select(1);
    EXPECT_TRUE(list->IsCommandEnabled(ID_ITEM_DELETE));
    list->OnDelete();
    EXPECT_EQ(Def().m_notes.size(), 2);
    // Loading the defaults replaces the whole list, so the new cell length and place of 单位 are
    // gone as well.
    list->OnCmdMsg(ID_PROPS_DEFAULTS, fw::CmdKind::Run, nullptr);
    EXPECT_EQ(Def().m_notes, LedgerNotes());
}

// The copied value 1560 is a cell of 15 at 60%, and it has to come through the clipboard
// unchanged.
TEST_F(HeadTailFieldDialogTest, CopiedFieldsPasteAsGroupsOfSevenLines)
{
    Def().m_notes[1] = FormNote(0, 2, 1560, 0, 0, QStringLiteral("说明"), QStringLiteral("单位：元"));
    list->Fill();
    Select(1);
    list->Copy();
    // Pasted back beside itself the prompt is taken.
    ui.ExpectMessage(QStringLiteral("该字域的位置已存在!"), fw::IDOK);
    // The copy collides with its source in both place and prompt, and the message about the place
    // is the one shown.
    list->OnPaste();
    EXPECT_EQ(Def().m_notes.size(), 3);

    SampleDoc* other = Open(ledger(), 1);
    ASSERT_TRUE(other);
    CLxPublicSheet target(other, QStringLiteral("文档属性"));
    target.Create();
    // Removing 说明 here frees its place and prompt, so the paste succeeds. The field is appended as
    // the third one, at index 2, and selected.
    target.Working().m_notes.removeAt(1);
    HeadTailFieldList* targetList = target.Page4()->List();
    targetList->Fill();
    targetList->OnPaste();
    ASSERT_EQ(target.Working().m_notes.size(), 3);
    EXPECT_EQ(target.Working().m_notes.last(), Def().m_notes[1]);
    EXPECT_EQ(targetList->GetFirstSelectedItem(), 2);
}

// Pasted rows skip the dialog, so the paste has to apply the limits itself. Whenever it refuses,
// the definition must stay exactly as it was.
TEST_F(HeadTailFieldDialogTest, PastedFieldsAreCheckedLikeTypedOnes)
{
    auto field = [](const QString& prompt, const QString& content, int tail, int row, int percent) {
        return QStringList{prompt, content, QString::number(tail), QString::number(row), QString::number(percent),
                           QStringLiteral("1"), QStringLiteral("0")};
    };
    struct Case {
        const char* what;
        QStringList lines;
        QString message;
    };
    // An incomplete group of six lines is ignored without a message. In the last case the first
    // field would be fine alone, but the second repeats its prompt and neither is added, so a
    // paste is taken whole or not at all.
    const Case cases[] = {
        {"six lines", field(QStringLiteral("页码"), QStringLiteral("第1页"), 0, 3, 0).mid(0, 6), QString()},
        {"line 16", field(QStringLiteral("页码"), QStringLiteral("第1页"), 0, 15, 0), QStringLiteral("显示行次超界！")},
        {"negative position", field(QStringLiteral("页码"), QStringLiteral("第1页"), 0, 3, -5),
         QStringLiteral("栏位置超界！")},
        {"cell of 60", field(QStringLiteral("页码"), QStringLiteral("第1页"), 0, 3, 6000),
         QStringLiteral("编辑框长度不合适！")},
        {"no content", field(QStringLiteral("页码"), QStringLiteral(" "), 0, 3, 0),
         QStringLiteral("显示内容不能为空，重输！")},
        {"apostrophe in the prompt", field(QStringLiteral("页'码"), QStringLiteral("第1页"), 0, 3, 0),
         QStringLiteral("字域提示不合适！")},
        {"bracket in the content", field(QStringLiteral("页码"), QStringLiteral("[1]"), 0, 3, 0),
         QStringLiteral("显示内容不合适！")},
        {"a prompt of 21 bytes", field(QStringLiteral("一二三四五六七八九十x"), QStringLiteral("第1页"), 0, 3, 0),
         QStringLiteral("字域提示不合适！")},
        {"a content of 51 bytes", field(QStringLiteral("页码"), QString(51, QLatin1Char('x')), 0, 3, 0),
         QStringLiteral("显示内容不合适！")},
        {"a taken prompt", field(QStringLiteral("制表"), QStringLiteral("某人"), 0, 3, 0),
         QStringLiteral("该字域提示已存在!")},
        {"two with one prompt",
         field(QStringLiteral("页码"), QStringLiteral("1"), 0, 3, 0) + field(QStringLiteral("页码"), QStringLiteral("2"), 0, 4, 0),
         QStringLiteral("该字域提示已存在!")},
    };
    const QList<FormNote> before = Def().m_notes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutClipboardRows(CF_HEAD_TAIL_FIELDS, false, yearDb.GetName(), c.lines);
        if (!c.message.isEmpty()) {
            ui.ExpectMessage(c.message, fw::IDOK);
        }
        list->OnPaste();
        EXPECT_EQ(Def().m_notes, before);
    }
    // Numbers that are no numbers read as 0; flags read as set or not.
    PutClipboardRows(CF_HEAD_TAIL_FIELDS, false, yearDb.GetName(),
                     {QStringLiteral("页码"), QStringLiteral("第1页"), QStringLiteral("7"), QStringLiteral("x"),
                      QStringLiteral("40"), QStringLiteral("0"), QStringLiteral("0")});
    list->OnPaste();
    // The tail flag 7 becomes 1 and the row x becomes 0, so the field is accepted on the first
    // line of the tail.
    EXPECT_EQ(Def().m_notes.last(), FormNote(1, 0, 40, 0, 0, QStringLiteral("页码"), QStringLiteral("第1页")));
}

TEST_F(HeadTailFieldDialogTest, TypedTextsStopAtWhatTheirColumnsHold)
{
    // The prompt is stored in 20 GBK bytes, the content is held to 50. A
    // longer text is taken as typed and refused at OK with the limit.
    struct Case {
        const char* what;
        int control;
        QString typed;
        QString refusal;
    };
    const QString ten = QStringLiteral("一二三四五六七八九十");
    // A hanzi counts two bytes and an ASCII character one: 11 hanzi make 22, one letter and ten
    // hanzi 21, and 26 hanzi of content 52. The message names the count found.
    const Case cases[] = {
        {"ten hanzi of prompt", IDC_FIELD_PROMPT, ten + QStringLiteral("甲"),
         QStringLiteral("字域提示太长：最多20个字节（一个汉字占两个），现在有22个！")},
        {"ascii prompt", IDC_FIELD_PROMPT, QString(21, QLatin1Char('p')),
         QStringLiteral("字域提示太长：最多20个字节（一个汉字占两个），现在有21个！")},
        {"half a hanzi over", IDC_FIELD_PROMPT, QStringLiteral("a") + ten,
         QStringLiteral("字域提示太长：最多20个字节（一个汉字占两个），现在有21个！")},
        {"content", IDC_FIELD_CONTENT, ten + ten + QStringLiteral("一二三四五六"),
         QStringLiteral("显示内容太长：最多50个字节（一个汉字占两个），现在有52个！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ExpectDialog(IDD_HEAD_TAIL_FIELD, [&](QDialog& d) {
            // Both entries get valid texts first, so only the one under test can be refused. It is
            // cleared again before the long text is typed.
            uitest::Type(E(d, IDC_FIELD_PROMPT), QStringLiteral("提示"));
            uitest::Type(E(d, IDC_FIELD_CONTENT), QStringLiteral("内容"));
            E(d, c.control)->clear();
            uitest::Type(E(d, c.control), c.typed);
            // The entry must not cut the text while it is typed, or the count in the refusal would
            // be wrong.
            EXPECT_EQ(E(d, c.control)->text(), c.typed);
            ui.ExpectMessage(c.refusal, fw::IDOK);
            lxtest::Click(d, fw::IDOK);
            EXPECT_NE(d.result(), fw::IDOK);
            EXPECT_EQ(d.focusWidget(), E(d, c.control));
            lxtest::Click(d, fw::IDCANCEL);
        });
        list->OnNew();
    }
    EXPECT_EQ(Def().m_notes.size(), 3);
}

// Both texts fill their limits exactly, with 20 bytes of prompt and 50 of content, and must
// survive the way to the year file and back.
TEST_F(HeadTailFieldDialogTest, TheLongestPromptIsStoredAndReadBack)
{
    const QString prompt = QStringLiteral("一二三四五六七八九十");
    const QString content = QString(25, QChar(0x5185));   // 25 hanzi: 50 bytes
    ui.ExpectDialog(IDD_HEAD_TAIL_FIELD, [&](QDialog& d) {
        uitest::Type(E(d, IDC_FIELD_PROMPT), prompt);
        uitest::Type(E(d, IDC_FIELD_CONTENT), content);
        E(d, IDC_FIELD_LINE)->setText(QStringLiteral("3"));
        lxtest::Click(d, fw::IDOK);
    });
    list->OnNew();
    ASSERT_EQ(Def().m_notes.size(), 4);
    EXPECT_EQ(Def().m_notes.last().sNote, prompt);
    // Stored without an engine error (any message box would fail the test).
    sheet->OnOK();
    EXPECT_EQ(sheet->result(), fw::IDOK);
    FormDefinition stored(&yearDb, kLedgerTemplate, 0);
    ASSERT_EQ(stored.LoadForm(), 1);
    EXPECT_TRUE(stored.m_notes.contains(FormNote(0, 2, 0, 1, 0, prompt, content)));
}

// A field added through the dialog and a header block changed directly in the working copy are
// both written by one OK of the sheet.
TEST_F(HeadTailFieldDialogTest, EditsOnEveryPageAreStoredTogetherOnOk)
{
    Edit(true, [](QDialog& d) { Place(d, QStringLiteral("页码"), QStringLiteral("第1页"), 2, 80); });
    sheet->Working().m_headerBlocks[4].sWords = QStringLiteral("结余");
    sheet->OnOK();
    EXPECT_EQ(sheet->result(), fw::IDOK);
    // The recorded questions are compared as a whole list, so an extra, missing or reordered one
    // fails the test.
    EXPECT_EQ(Script().changeQuestions, QStringList({QStringLiteral("1:-1:0"), QStringLiteral("1:1:4"),
                                                     QStringLiteral("1:2:-1")}));
    FormDefinition stored(&yearDb, kLedgerTemplate, 0);
    ASSERT_EQ(stored.LoadForm(), 1);
    EXPECT_TRUE(stored.m_notes.contains(FormNote(0, 1, 80, 1, 0, QStringLiteral("页码"), QStringLiteral("第1页"))));
    EXPECT_EQ(stored.m_headerBlocks[4].sWords, QStringLiteral("结余"));
    // The next sheet shows what was stored.
    MakeSheet();
    // Goes through the new sheet, because the fixture's list still points to the page of the first
    // one. The three original fields and the added one make four.
    EXPECT_EQ(sheet->Page4()->List()->GetItemCount(), 4);
    EXPECT_GE(sheet->Page4()->List()->SelectItemByText(QStringLiteral("页码"), false), 0);
}

} // namespace
} // namespace formtest

// The editing view layer: the form drawn from its definition, columns over
// the window's width, editing over many cells, find and replace, overlay
// and direct printing.
#include "forms/CSecondView.h"

#include "forms/FindReplaceDialog.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/forms/MemoryGrid.h"
#include "ui/PrintDC.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStyle>
#include <gtest/gtest.h>

using formtest::Rows;

namespace {

// Written into printSettings.FormLine by SheetView. The overlay test later counts pixels of this
// red on a drawn page to tell whether rules were drawn.
constexpr COLORREF kRuleColour = RGB(255, 0, 0);

// The layer over cells in memory, with a definition of its own: a title, two
// header rows with merged cells, a fixed head text and a tail text.
class SheetView : public formtest::MemoryGrid<CSecondView> {
public:
    // Fills the definition before the view is opened. A test that needs more notes or header
    // blocks adds them to definition between this constructor and Open, because OnInitialUpdate
    // works from what it finds there.
    SheetView(QList<QStringList> rows, QStringList columnTypes)
        : MemoryGrid(std::move(rows), std::move(columnTypes))
    {
        definition.SetTitle(QStringLiteral("收支明细表"));
        definition.nTopNum = 2;
        for (int c = 0; c < types.size(); ++c) {
            // One column is defined for each entry of types, and the type goes into the second
            // part of the slash-separated text. That is how "NUMBER" reaches the view and later
            // makes it refuse letters. Captions count from 1, column indexes from 0.
            definition.m_columns << FormColumn(100 + c, 1010, 0, 0,
                                               QStringLiteral("栏%1/%2/LEFT/00/0/").arg(c + 1).arg(types[c]));
        }
        printSettings.FormLine = int(kRuleColour);
    }
    void RefreshFromDocument() override
    {
        // The row count is set before the base class refreshes, so that its layout works with the
        // number of rows the cells hold now.
        nTextRows = int(cells.size());
        CSecondView::RefreshFromDocument();
    }
    // Fetches the text through GetCell and draws it left-aligned. The type and the two limits are
    // only there to satisfy the call and are not used for drawing.
    void DrawCell(PrintDC& dc, int row, int col, const QString& area) override
    {
        QString text, type;
        int limit1 = 0, limit2 = 0;
        GetCell(row, col, area, text, type, limit1, limit2, false);
        DrawCellString(row, col, dc, text, QStringLiteral("LEFT"), area, 0);
    }
};

class SecondViewTest : public ::testing::Test {
protected:
    // The clipboard belongs to the whole process and outlives a test. It is emptied before and
    // after each one, so that a paste or an enabled state cannot depend on which test ran earlier.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
    // The size is set first because the columns are spread over the window's width when the view
    // is laid out. Changes to the definition have to be made before this call.
    static void Open(SheetView& view, QSize size = QSize(700, 500))
    {
        view.resize(size);
        view.OnInitialUpdate();
    }
    // Asks for the command's state without running it, so a test can check enabling without
    // changing the cells.
    static bool Enabled(CSecondView& view, int id) { return fw::QueryCommand(&view, id).enabled; }
    // Answers the find dialog with a text (and the whole-cell option).
    static void AnswerFind(lxtest::UiScript& ui, const QString& text, bool whole = false,
                           const QString& replacement = QString())
    {
        // Only registers the answer, so it must be called before the command that opens the
        // dialog. The lambda captures by value because it runs after this function has returned,
        // when its reference parameters may be gone.
        ui.ExpectDialog(IDD_FIND_REPLACE, [=](QDialog& d) {
            auto& dialog = static_cast<FindReplaceDialog&>(d);
            lxtest::Control<QComboBox>(dialog, FindReplaceDialog::IDC_FIND)->setEditText(text);
            // The replacement is typed only when the field is shown. A find dialog hides it, so
            // the same helper serves both commands. isVisibleTo asks about the field relative to
            // its dialog and does not need the dialog itself to be on screen.
            if (auto* combo = lxtest::Control<QComboBox>(dialog, FindReplaceDialog::IDC_REPLACE); combo && combo->isVisibleTo(&dialog)) {
                combo->setEditText(replacement);
            }
            lxtest::Control<QAbstractButton>(dialog, FindReplaceDialog::IDC_WHOLE_CELL)->setChecked(whole);
            dialog.OnCommand(fw::IDOK);
        });
    }
};

} // namespace

// ---- geometry and drawing -------------------------------------------------------------------

TEST(SecondViewText, BlockTextBackslashes)
{
    // One backslash breaks the line and two stand for a literal backslash, read from left to
    // right. In the fourth case the text is a, three backslashes, b: the first two give the
    // literal one, the third breaks, so the lines are "a\" and "b". A break at the end leaves an
    // empty last line, and empty text still gives one line, not none.
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"借方", {QStringLiteral("借方")}},
        {"借方\\金额", {QStringLiteral("借方"), QStringLiteral("金额")}},
        {"a\\\\b", {QStringLiteral("a\\b")}},
        {"a\\\\\\b", {QStringLiteral("a\\"), QStringLiteral("b")}},
        {"a\\", {QStringLiteral("a"), QString()}},
        {"", {QString()}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSecondView::SplitBlockText(QString::fromUtf8(c.text)), c.lines) << c.text;
    }
}

// The arguments are the widths in characters, the character unit, the left margin and the width to
// fill. The first boundary is 5 + 10 = 15, and each column takes one character more than its
// width: 15 + 50 = 65, 65 + 30 = 95, 95 + 40 = 135. With 132 to fill, the spare 2 are too few to
// give each of the three columns one, so the last boundary alone moves, to 5 + 132 = 137. With 100
// the table keeps 135 and runs past the width.
TEST(SecondViewText, SpareWidthIsSpreadOverTheColumnsAndTheLastTakesTheRest)
{
    // Natural width: 10 × (1 + 5 + 3 + 4) = 130.
    EXPECT_EQ(CSecondView::SpreadColumns({4, 2, 3}, 10, 5, 132), (QList<int>{15, 65, 95, 137}));
    // Narrower than natural: natural widths.
    EXPECT_EQ(CSecondView::SpreadColumns({4, 2, 3}, 10, 5, 100), (QList<int>{15, 65, 95, 135}));
    // No columns: one boundary, nothing divided.
    EXPECT_EQ(CSecondView::SpreadColumns({}, 10, 5, 500), (QList<int>{15}));
    // The page version has to cope with an empty list in the same way, returning only the starting
    // boundary.
    EXPECT_EQ(CSecondView::PageColumns({}, 10, 5, 500), (QList<int>{15}));
}

TEST(SecondViewText, PageColumnsKeepWholeCharactersAndEndAtTheMargin)
{
    // The first boundary is 30 + 12 = 42 and the last is 30 + 1000 = 1030, whatever the column
    // widths are.
    const QList<int> x = CSecondView::PageColumns({4, 2, 3, 7}, 12, 30, 1000);
    ASSERT_EQ(x.size(), 5);
    EXPECT_EQ(x.first(), 42);
    EXPECT_EQ(x.last(), 1030);
    // The last column is left out of the check. It takes what remains up to the margin, and the
    // whole span of 1030 - 42 = 988 is no multiple of 12, so it cannot hold whole characters when
    // the others do.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ((x[i] - x[i - 1]) % 12, 0) << i;
        EXPECT_GT(x[i], x[i - 1]);
    }
}

TEST_F(SecondViewTest, DefinitionLaysOutTheFormAndTheWindowWidthIsFilled)
{
    SheetView view(Rows({"a|b|c", "d|e|f"}), {"STRING", "STRING", "NUMBER"});
    // The first value of a note places it in the head (0) or the tail (1), the second is its row
    // there. An area gets as many rows as its highest row index plus one: the tail note on row 1
    // makes nFootRows 2 although row 0 holds nothing.
    view.definition.m_notes << FormNote(0, 0, 10, 1, 0, QStringLiteral("单位"), QStringLiteral("单位：元"))
                            << FormNote(1, 1, 70, 1, 0, QStringLiteral("制表"), QStringLiteral("制表："));
    Open(view);
    EXPECT_EQ(view.bHasDefinition, 1);
    EXPECT_EQ(view.bRuleHeader, 0);
    EXPECT_EQ(view.nColumns, 3);
    EXPECT_EQ(view.nFormHeadRows, 2);
    EXPECT_EQ(view.nHeadRows, 1);
    EXPECT_EQ(view.nFootRows, 2);
    EXPECT_EQ(view.nTextRows, 2);
    EXPECT_EQ(view.arColumnWidth, (QList<int>{8, 8, 8}));
    EXPECT_EQ(view.printSettings.m_sFieldMode, QStringLiteral("0"));
    // The scroll bar's extent depends on the platform's style, so it is asked for and not written
    // as a number.
    const int bar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QString text = QStringLiteral("TEXT");
    // Column 3 is one past the last of the three columns, so this is the table's right edge. It
    // must meet the right margin beside the scroll bar, which shows that the window's width is
    // filled.
    EXPECT_EQ(view.GetColumnTextX(3, false, text, 0, true), view.width() - bar - view.nMarginRight);
    EXPECT_EQ(view.GetColumnTextX(0, false, QStringLiteral("FORMHEAD"), 0, true), view.nMarginLeft + view.GetCharUnit(false));
    // Head and tail positions are thousandths of the width.
    const int W = view.GetPageSize(false).width();
    // 500 thousandths is the middle of the width between the margins. The product is formed before
    // the division, since integer division of 500 by 1000 alone would give 0.
    EXPECT_EQ(view.GetColumnTextX(500, false, QStringLiteral("TAIL"), 0, false),
              view.nMarginLeft + (W - view.nMarginLeft - view.nMarginRight) * 500 / 1000);
    QImage image(view.size(), QImage::Format_RGB32);
    // The drawn image is not examined; the call only has to get through the complete layout.
    view.RenderScreen(&image);
}

TEST_F(SecondViewTest, AViewWithoutColumnsDrawsNothingAndDoesNotFail)
{
    // With no types the constructor's loop adds no column, so the list of boundaries holds a
    // single entry. The position asked for at the end is that entry, the left margin plus one
    // character unit, as in the empty SpreadColumns case.
    SheetView view(Rows({""}), {});
    view.definition.m_columns.clear();
    Open(view);
    QImage image(view.size(), QImage::Format_RGB32);
    view.RenderScreen(&image);
    EXPECT_EQ(view.GetColumnTextX(0, false, QStringLiteral("TEXT"), 0, true),
              view.nMarginLeft + view.GetCharUnit(false));
}

namespace {

// Compares the lower 24 bits only, so the unused top byte of a pixel plays no part. Reading a line
// as QRgb needs a format with 32 bits per pixel; callers pass Format_RGB32.
int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            n += (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        }
    }
    return n;
}

// Runs the given print command in direct mode and returns the text of the resulting PDF. The host
// has to exist before the command runs, and direct mode is switched off again so that the view is
// left as it was found.
QString PrintToPdf(SheetView& view, const QString& name, int command)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("secondview"));
    const QString pdf = QDir(dir).filePath(name);
    lxtest::PdfPrintHost host(pdf);
    view.SetPrintDirect(1);
    fw::ExecuteCommand(&view, command);
    view.SetPrintDirect(0);
    // No file gives an empty text. A check that some words are absent would then pass by itself,
    // so callers should also check for words that must be there.
    return QFile::exists(pdf) ? lxtest::PdfText(pdf) : QString();
}

} // namespace

TEST_F(SecondViewTest, HeaderBlocksTitleAndNotesArePrinted)
{
    SheetView view(Rows({"数据一|1", "数据二|2"}), {"STRING", "NUMBER"});
    // After C++ escaping the first text holds one backslash, which breaks the line between its two
    // words. The second holds two, which print as one.
    view.definition.m_headerBlocks << FormHeaderBlock(1, 1, 1, 2, QStringLiteral("摘要\\说明"))
                                   << FormHeaderBlock(2, 1, 2, 2, QStringLiteral("A\\\\B"));
    // The notes share a head row and differ in the fourth value. This layer prints the one with 1
    // and leaves out the one with 0, even in normal printing; CThirdView's normal printing does
    // print such a field.
    view.definition.m_notes << FormNote(0, 0, 10, 1, 0, QStringLiteral("单位"), QStringLiteral("单位：元"))
                            << FormNote(0, 0, 60, 0, 0, QStringLiteral("备注"), QStringLiteral("不套打的字"));
    Open(view);
    const QString text = PrintToPdf(view, QStringLiteral("normal.pdf"), fw::ID_FILE_PRINT);
    EXPECT_EQ(view.GetPrintAccepted(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("收支明细表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("单位：元")));
    EXPECT_FALSE(text.contains(QStringLiteral("不套打的字")));
    EXPECT_TRUE(text.contains(QStringLiteral("摘要")));
    EXPECT_TRUE(text.contains(QStringLiteral("说明")));
    EXPECT_FALSE(text.contains(QStringLiteral("摘要说明")));   // two lines
    EXPECT_TRUE(text.contains(QStringLiteral("A\\B")));
    EXPECT_TRUE(text.contains(QStringLiteral("数据二")));
}

TEST_F(SecondViewTest, OverlayPrintingLeavesOutRulesTitleAndHeaders)
{
    SheetView view(Rows({"数据一|1", "数据二|2"}), {"STRING", "NUMBER"});
    view.definition.m_headerBlocks << FormHeaderBlock(1, 1, 2, 2, QStringLiteral("栏目标题"));
    Open(view);
    const QString text = PrintToPdf(view, QStringLiteral("overlay.pdf"), ID_OVERLAY_PRINT);
    // The command must put the flag back when it is done, or the next normal drawing would also
    // lack rules, title and headers.
    EXPECT_EQ(view.bOverlay, 0);
    // This check comes first for a reason: it proves that a page with cell text was printed, so
    // the missing title and header below mean something.
    EXPECT_TRUE(text.contains(QStringLiteral("数据一"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("收支明细表")));
    EXPECT_FALSE(text.contains(QStringLiteral("栏目标题")));

    // The same page drawn on an image: rules only outside overlay printing.
    // At the window's scale the page fits a small image.
    view.dScaleX = view.dScaleY = 0.7085;
    view.dFontScale = 1.8;
    // Draws through OnDraw without the print command, so the lambda sets bOverlay itself and
    // resets it afterwards. The page is filled with white first because a new QImage has undefined
    // contents.
    auto draw = [&](int overlay) {
        QImage page(1600, 2200, QImage::Format_RGB32);
        page.fill(Qt::white);
        PrintDC dc(&page, true);
        EXPECT_TRUE(dc.StartDoc());
        view.bOverlay = overlay;
        view.OnDraw(dc);
        view.bOverlay = 0;
        dc.EndDoc();
        // The colour is written out again because COLORREF keeps red in the lowest byte while QRgb
        // keeps it in the third. Passing kRuleColour, 0x0000FF, would count blue pixels.
        return CountColour(page, qRgb(255, 0, 0));
    };
    // The normal page goes first to show that the count finds rules at this scale. Without it, a
    // zero for the overlay page could simply mean that nothing red is ever found.
    EXPECT_GT(draw(0), 0);
    EXPECT_EQ(draw(1), 0);
}

// ---- editing over many cells ------------------------------------------------------------------------

TEST_F(SecondViewTest, PastingOneValueIntoABlock)
{
    SheetView view(Rows({"a|1|x", "b|2|y", "c|3|z"}), {"STRING", "NUMBER", "STRING"});
    Open(view);
    // The pair is row and column, so the locked cell is the one holding "y", inside the block
    // selected next.
    view.locked.insert({1, 2});
    view.Select(0, 1, 2, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb"));
    fw::ExecuteCommand(&view, ID_PASTE_IN_CELLS);
    EXPECT_EQ(view.Column(1), QStringLiteral("1|2|3"));   // two cells: nothing

    // The line end after the value does not make it a second cell. Copied cells carry such an end,
    // so a single copied cell can be pasted into a whole block.
    QGuiApplication::clipboard()->setText(QStringLiteral("7\n"));
    ASSERT_TRUE(Enabled(view, ID_PASTE_IN_CELLS));
    fw::ExecuteCommand(&view, ID_PASTE_IN_CELLS);
    EXPECT_EQ(view.Column(1), QStringLiteral("7|7|7"));
    EXPECT_EQ(view.Column(2), QStringLiteral("7|y|7"));   // locked cell kept
    QGuiApplication::clipboard()->setText(QStringLiteral("q"));
    fw::ExecuteCommand(&view, ID_PASTE_IN_CELLS);
    EXPECT_EQ(view.Column(1), QStringLiteral("7|7|7"));   // NUMBER refuses the letter
    EXPECT_EQ(view.Column(2), QStringLiteral("q|y|q"));
    // A paste that one column refuses still counts as a change, since the other column took the
    // value. Afterwards the caret stands at the start of the cell.
    EXPECT_EQ(view.bModified, 1);
    EXPECT_EQ(view.Cursor().nCaretPos(), 0);
}

TEST_F(SecondViewTest, FillingAColumnSkipsRowsWithoutValues)
{
    // Filling starts at row 0 with the value 1. Row 2 has text in its first column and takes the
    // value; rows 1 and 3 are wholly empty and stay so, which gives "1||1|".
    SheetView view(Rows({"a|1", "|", "c|", "|"}), {"STRING", "NUMBER"});
    Open(view);
    view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
    ASSERT_TRUE(Enabled(view, ID_PASTE_IN_COLUMN));
    fw::ExecuteCommand(&view, ID_PASTE_IN_COLUMN);
    EXPECT_EQ(view.Column(1), QStringLiteral("1||1|"));
    // An entry in changes reads area, row, column, new text: here row 2, column 1, text 1.
    EXPECT_TRUE(view.changes.contains(QStringLiteral("TEXT 2 1 1")));

    // With a single row there is no other row to fill, so the command is disabled.
    SheetView one(Rows({"a|1"}), {"STRING", "NUMBER"});
    Open(one);
    EXPECT_FALSE(Enabled(one, ID_PASTE_IN_COLUMN));
}

TEST_F(SecondViewTest, InsertingBlankRowsAtAndAfterTheCurrentRow)
{
    SheetView view(Rows({"r0|", "r1|", "r2|"}), {"STRING", "STRING"});
    Open(view);
    // Shift+Enter inserts at the current row: r1 moves down to row 2 and the cursor stays on row
    // 1, now the blank one.
    view.SetCurrentCell(1, 1, 0, QStringLiteral("TEXT"));
    view.Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(view.Column(0), QStringLiteral("r0||r1|r2"));
    EXPECT_EQ(view.Cursor().nCurRow(), 1);
    EXPECT_EQ(view.nTextRows, 4);
    // Ctrl+Enter inserts behind the current row. From r1 on row 2 the blank row becomes row 3, and
    // this time the cursor moves on to it.
    view.SetCurrentCell(2, 0, 0, QStringLiteral("TEXT"));
    view.Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view.Column(0), QStringLiteral("r0||r1||r2"));
    EXPECT_EQ(view.Cursor().nCurRow(), 3);
    EXPECT_EQ(view.nTextRows, 5);

    // When the grid refuses new rows, the command must leave the row count alone.
    view.appendRows = false;
    fw::ExecuteCommand(&view, ID_INSERT_ROW_AFTER);
    EXPECT_EQ(view.nTextRows, 5);
}

TEST_F(SecondViewTest, EnterMovesDownWhenAsked)
{
    SheetView view(Rows({"a|b", "c|d"}), {"STRING", "STRING"});
    Open(view);
    view.Key(Qt::Key_Return);
    EXPECT_EQ(view.Cursor().nCurCol(), 1);
    // Back to the first cell, so that the second Enter starts where the first did and only the
    // setting differs.
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    view.bEnterMovesDown = 1;
    view.Key(Qt::Key_Return);
    EXPECT_EQ(view.Cursor().nCurRow(), 1);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
}

TEST_F(SecondViewTest, DeleteSetsTheDeletingFlagWhileItRuns)
{
    // Records bDeleting at the moment each cell changes, since the flag is already back to 0 when
    // the key call returns. The call is passed on to the base class so that the cells really are
    // emptied.
    class Watch : public SheetView {
    public:
        using SheetView::SheetView;
        void OnCellChanged(const QString& text, int row, int col, const QString& area) override
        {
            seen << bDeleting;
            SheetView::OnCellChanged(text, row, col, area);
        }
        QList<int> seen;
    } view(Rows({"a|b", "c|d"}), {"STRING", "STRING"});
    Open(view);
    view.Select(0, 1, 1, 1);
    view.Key(Qt::Key_Delete);
    EXPECT_EQ(view.Column(1), QStringLiteral("|"));
    // One entry for each of the two selected cells: the flag has to cover the whole run, not just
    // its first cell.
    EXPECT_EQ(view.seen, (QList<int>{1, 1}));
    EXPECT_EQ(view.bDeleting, 0);
}

TEST_F(SecondViewTest, SelectAllTakesTheWholeTable)
{
    SheetView view(Rows({"a|b", "c|d", "e|f"}), {"STRING", "STRING"});
    Open(view);
    fw::ExecuteCommand(&view, fw::ID_EDIT_SELECT_ALL);
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    ASSERT_TRUE(view.GetSelectionRange(r0, c0, r1, c1));
    // The range is zero-based and includes its last row and column: three rows and two columns end
    // at 2 and 1.
    EXPECT_EQ(QList<int>({r0, c0, r1, c1}), QList<int>({0, 0, 2, 1}));
    // Emptied so that the text checked below can only come from this copy. Cells are parted by
    // tabs, and each row ends with a line feed, the last one too.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(view.CopyToClipboard());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\nc\td\ne\tf\n"));
}

// ---- find and replace --------------------------------------------------------------------------------

TEST_F(SecondViewTest, FindWalksOnFromTheCurrentCellAndFindNextContinues)
{
    SheetView view(Rows({"甲|乙", "收入|甲方", "丙|甲"}), {"STRING", "STRING"});
    Open(view);
    EXPECT_FALSE(Enabled(view, fw::ID_EDIT_REPEAT));
    {
        lxtest::UiScript ui;
        AnswerFind(ui, QStringLiteral("甲"));
        fw::ExecuteCommand(&view, fw::ID_EDIT_FIND);
    }
    EXPECT_EQ(view.sFindText, QStringLiteral("甲"));
    // The current cell (0, 0) holds the text itself but is passed over. The search goes along the
    // rows, so the next hit is row 1, column 1, where the text is only part of the cell.
    EXPECT_EQ(QList<int>({view.Cursor().nCurRow(), view.Cursor().nCurCol()}), QList<int>({1, 1}));
    ASSERT_TRUE(Enabled(view, fw::ID_EDIT_REPEAT));
    fw::ExecuteCommand(&view, fw::ID_EDIT_REPEAT);
    EXPECT_EQ(QList<int>({view.Cursor().nCurRow(), view.Cursor().nCurCol()}), QList<int>({2, 1}));
    fw::ExecuteCommand(&view, fw::ID_EDIT_REPEAT);   // round to the start of the table
    EXPECT_EQ(QList<int>({view.Cursor().nCurRow(), view.Cursor().nCurCol()}), QList<int>({0, 0}));
}

TEST_F(SecondViewTest, WholeCellFindMatchesOnlyTheWholeText)
{
    // The cell in row 0 contains the text with one character more. A partial search would stop
    // there; the whole-cell search goes on to row 1.
    SheetView view(Rows({"x|甲方", "甲|y"}), {"STRING", "STRING"});
    Open(view);
    lxtest::UiScript ui;
    AnswerFind(ui, QStringLiteral("甲"), true);
    fw::ExecuteCommand(&view, fw::ID_EDIT_FIND);
    EXPECT_EQ(view.bWholeCell, 1);
    EXPECT_EQ(QList<int>({view.Cursor().nCurRow(), view.Cursor().nCurCol()}), QList<int>({1, 0}));
}

TEST_F(SecondViewTest, FindNextWithoutAMatchEndsWithItsMessage)
{
    SheetView view(Rows({"a|b", "甲|d"}), {"STRING", "STRING"});
    Open(view);
    view.SetCurrentCell(1, 0, 0, QStringLiteral("TEXT"));
    view.sFindText = QStringLiteral("甲");   // only in the current cell
    // Text and range are set by hand, as an earlier find would have left them, so that no dialog
    // is needed. The search comes round to its starting cell without counting it as a hit, shows
    // the message and leaves the cursor where it was.
    view.arFindRange = {0, 0, 1, 1};
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("找不到“甲”！"), fw::IDOK);
    fw::ExecuteCommand(&view, fw::ID_EDIT_REPEAT);
    EXPECT_EQ(QList<int>({view.Cursor().nCurRow(), view.Cursor().nCurCol()}), QList<int>({1, 0}));
}

TEST_F(SecondViewTest, FindNextFromOutsideTheSearchedBlockEnds)
{
    SheetView view(Rows({"a|b|c", "d|e|f", "g|h|甲"}), {"STRING", "STRING", "STRING"});
    Open(view);
    // The selected block becomes the search range. It is kept in arFindRange for later find-next
    // commands, even though this first search finds nothing.
    view.Select(0, 0, 1, 1);
    {
        lxtest::UiScript ui;
        AnswerFind(ui, QStringLiteral("zz"));
        ui.ExpectMessage(fw::IDOK);
        fw::ExecuteCommand(&view, fw::ID_EDIT_FIND);
    }
    EXPECT_EQ(view.arFindRange, (std::array<int, 4>{0, 0, 1, 1}));
    // The current cell moves out of the block: the next search ends after one pass.
    view.SetCurrentCell(2, 2, 0, QStringLiteral("TEXT"));
    // The only match is in the current cell at row 2, column 2, outside the kept range, so it must
    // not be reported.
    view.sFindText = QStringLiteral("甲");
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        fw::ExecuteCommand(&view, fw::ID_EDIT_REPEAT);
    }
    EXPECT_EQ(QList<int>({view.Cursor().nCurRow(), view.Cursor().nCurCol()}), QList<int>({2, 2}));
    // Starting outside the range is no obstacle when the range does hold a match: "e" at row 1,
    // column 1 is found.
    view.sFindText = QStringLiteral("e");
    fw::ExecuteCommand(&view, fw::ID_EDIT_REPEAT);
    EXPECT_EQ(QList<int>({view.Cursor().nCurRow(), view.Cursor().nCurCol()}), QList<int>({1, 1}));
}

TEST_F(SecondViewTest, FindOffersTheSelectedPartOfTheCell)
{
    SheetView view(Rows({"收入合计|b"}), {"STRING", "STRING"});
    Open(view);
    // The offsets count two for each Chinese character. The range 4 to 8 therefore covers the last
    // two of the four characters, not positions in the QString.
    view.SelectText(0, 0, 4, 8);
    EXPECT_EQ(view.GetFindPreset(), QStringLiteral("合计"));
    // Moving to the cell drops the text selection, so the whole cell is offered instead of a part.
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    EXPECT_EQ(view.GetFindPreset(), QStringLiteral("收入合计"));
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_FIND_REPLACE, [](QDialog& d) {
        auto* find = lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_FIND);
        EXPECT_EQ(find->currentText(), QStringLiteral("收入合计"));
        EXPECT_FALSE(lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_REPLACE)->isVisibleTo(&d));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查找"));
        // Cancelling must not store the offered text; the check of sFindText after the command
        // relies on it.
        static_cast<fw::Dialog&>(d).OnCommand(fw::IDCANCEL);
    });
    fw::ExecuteCommand(&view, fw::ID_EDIT_FIND);
    EXPECT_TRUE(view.sFindText.isEmpty());
}

TEST_F(SecondViewTest, ReplaceChangesEveryMatchingEditableCell)
{
    struct Case {
        bool whole;
        const char* replacement;
        const char* column0;
        const char* column1;
    };
    const Case cases[] = {
        // An empty replacement removes the text; the locked cell keeps it.
        {false, "", "收|入账|收入", "甲||12"},
        {true, "支出", "收入收|入账|收入", "收入甲|支出|12"},
    };
    // The partial search turns the first row into its remaining characters and empties the cell in
    // row 1, column 1. The whole-cell search changes only that one cell, since the others hold
    // more than the text or are locked. Each case builds a new view because a replace alters the
    // cells.
    for (const Case& c : cases) {
        SheetView view(Rows({"收入收|收入甲", "入账|收入", "收入|12"}), {"STRING", "STRING"});
        Open(view);
        view.locked.insert({2, 0});
        lxtest::UiScript ui;
        AnswerFind(ui, QStringLiteral("收入"), c.whole, QString::fromUtf8(c.replacement));
        fw::ExecuteCommand(&view, fw::ID_EDIT_REPLACE);
        EXPECT_EQ(view.Column(0), QString::fromUtf8(c.column0)) << c.whole;
        EXPECT_EQ(view.Column(1), QString::fromUtf8(c.column1)) << c.whole;
        EXPECT_EQ(view.sReplaceText, QString::fromUtf8(c.replacement));
        EXPECT_EQ(view.bModified, 1);
    }
}

TEST_F(SecondViewTest, ReplaceStaysInsideASelectedBlockAndRespectsTheColumnType)
{
    SheetView view(Rows({"11|11", "12|11", "11|11"}), {"NUMBER", "STRING"});
    Open(view);
    // The block covers rows 0 and 1, so row 2 keeps its value in both columns. In column 1 both
    // digits of a cell are replaced, giving "xx". In the NUMBER column "12" would become "x2",
    // which is refused as well.
    view.Select(0, 0, 1, 1);
    lxtest::UiScript ui;
    AnswerFind(ui, QStringLiteral("1"), false, QStringLiteral("x"));
    fw::ExecuteCommand(&view, fw::ID_EDIT_REPLACE);
    EXPECT_EQ(view.Column(0), QStringLiteral("11|12|11"));   // NUMBER refuses "xx"
    EXPECT_EQ(view.Column(1), QStringLiteral("xx|xx|11"));

    // The flag is cleared after the first replace, so that the next check shows whether a replace
    // without a match sets it.
    view.bModified = 0;
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    AnswerFind(ui, QStringLiteral("nothing"), false, QStringLiteral("x"));
    fw::ExecuteCommand(&view, fw::ID_EDIT_REPLACE);
    EXPECT_EQ(view.bModified, 0);
}

// The print layer of the form view: system head and tail fields, odd and
// even pages, the context menu, the editing keys and filling a cell from
// its column.
#include "forms/CThirdView.h"

#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "tests/common/FixedClock.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/forms/MemoryGrid.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintDC.h"

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <gtest/gtest.h>

using formtest::Rows;

namespace {

// Rows per printed page, standing in for the paper's height.
constexpr int kRowsPerPage = 4;

// The print layer over cells in memory, with a definition of its own.
class PrintView : public formtest::MemoryGrid<CThirdView> {
public:
    PrintView(QList<QStringList> rows, QStringList columnTypes)
        : MemoryGrid(std::move(rows), std::move(columnTypes))
    {
        def.SetTitle(QStringLiteral("收支明细表"));
        // The flag and the form number are chosen so that a test can recognise them in the opened
        // view: nFlag is taken over as 801, and nForm appears as the field mode "3".
        def.nFlag = 801;
        def.nForm = 3;
        def.nTopNum = 1;
        for (int c = 0; c < types.size(); ++c) {
            def.m_columns << FormColumn(100 + c, 1010, 0, 0,
                                        QStringLiteral("栏%1/%2/LEFT/00/0/").arg(c + 1).arg(types[c]));
        }
    }
    // Returns the view's own member, so notes a test adds to def before Open are seen. A null
    // result stands for a document without a definition.
    const FormDefinition* GetFormDefinition() override { return withDefinition ? &def : nullptr; }
    void RefreshFromDocument() override
    {
        // The test's switch is carried into the view at each refresh, so editable has to be set
        // before Open.
        bEditable = editable ? 1 : 0;
        nTextRows = int(cells.size());
        // Fixed widths of ten characters for each column, set before the base class refreshes and
        // lays the form out.
        SetColumnWidths(QList<int>(types.size(), 10));
        CThirdView::RefreshFromDocument();
    }
    // Printed pages always take four rows here, so page counts follow from the row count alone: 20
    // rows give 5 pages on whatever paper the test prints. The screen keeps the base class's own
    // calculation.
    int GetVisibleRowCount(bool printing) override
    {
        return printing ? kRowsPerPage : CThirdView::GetVisibleRowCount(false);
    }
    void DrawCell(PrintDC& dc, int row, int col, const QString& area) override
    {
        QString text, type;
        int limit1 = 0, limit2 = 0;
        GetCell(row, col, area, text, type, limit1, limit2, false);
        DrawCellString(row, col, dc, text, QStringLiteral("LEFT"), area, 0);
    }
    // Counts each question and answers with consumeEnter. True means that the key is used up and
    // the cursor must not move.
    bool OnEnterKey() override
    {
        ++enters;
        return consumeEnter;
    }
    void ActivateCell() override { ++activations; }
    // Adds the module's own item only on request, so that the other menu tests see the plain menu.
    void AddContextMenuItems(fw::Menu& popup) override
    {
        if (moduleItem) {
            popup.AppendMenu(ID_DOC_PROPERTIES, QStringLiteral("文档属性(&B)..."));
        }
    }
    // Refuses one chosen command. A test can thereby switch off an item that the view itself would
    // enable.
    bool IsContextCommandEnabled(int command) override { return command != vetoed; }

    FormDefinition def;
    bool withDefinition = true;
    bool editable = true;
    bool consumeEnter = false;
    bool moduleItem = false;
    int vetoed = 0;
    int enters = 0;
    int activations = 0;
};

// Rows "行1", "行2", ... in one column.
QList<QStringList> NumberedRows(int n)
{
    // Numbering starts at 1, so page p holds the rows from 4(p - 1) + 1 to 4p. The page checks
    // below count on this.
    QList<QStringList> rows;
    for (int i = 1; i <= n; ++i) {
        rows << QStringList{QStringLiteral("行%1").arg(i)};
    }
    return rows;
}

class ThirdViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
    // Definition, notes and switches have to be set before this call, because OnInitialUpdate
    // builds the layout from them.
    static void Open(PrintView& view, QSize size = QSize(700, 500))
    {
        view.resize(size);
        view.OnInitialUpdate();
    }
    // Prints the view to a PDF without the print dialog; the pages' texts.
    static QStringList PrintPages(PrintView& view, int command = fw::ID_FILE_PRINT)
    {
        const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("thirdview"))).filePath(QStringLiteral("p.pdf"));
        // The host has to be in place before the command runs. Direct printing is switched on only
        // around the command, so a later print of the same view can use the dialog again.
        lxtest::PdfPrintHost host(pdf);
        view.SetPrintDirect(1);
        fw::ExecuteCommand(&view, command);
        view.SetPrintDirect(0);
        QStringList pages;
        // If nothing was printed there is no file to read. The empty list then fails the caller's
        // check of the page count.
        if (!QFile::exists(pdf)) {
            return pages;
        }
        // The index is the page's place in the file, not its number in the form. When odd pages
        // are printed, the second page of the file is page 3 of the form.
        for (int p = 1; p <= lxtest::PdfPageCount(pdf); ++p) {
            pages << lxtest::PdfText(pdf, p);
        }
        return pages;
    }
    static bool HasRow(const QString& text, int n)
    {
        // The lookahead refuses a further digit, so looking for row 1 does not find row 13.
        return text.contains(QRegularExpression(QStringLiteral("行%1(?!\\d)").arg(n)));
    }
    // The first "第 n 页" of a page's text.
    static QString PageLabel(const QString& text)
    {
        const qsizetype at = text.indexOf(QStringLiteral("第 "));
        // The added 2 takes in the closing blank and character. For "第 3 页" at position 0 the
        // closing part is found at 3, so 3 - 0 + 2 = 5 characters are taken. Text without a label
        // gives an empty string.
        return at < 0 ? QString() : text.mid(at, text.indexOf(QStringLiteral(" 页"), at) - at + 2);
    }
};

} // namespace

// ---- odd and even pages ---------------------------------------------------------------------------------

TEST(ThirdViewPages, ParityPagesOfTheLoop)
{
    // Mode 1 stands for odd pages and 2 for even ones. For odd pages from 2 to 5 the loop values 2
    // and 3 give pages 3 and 5, and 4 gives 0. Downwards from 5 to 1 the even pages come from 5
    // and 4 as 4 and 2, and 3 gives 0. Even pages from 1 to 1 end at once with an empty list.
    const struct {
        int mode, from, to;
        QList<int> pages;
    } cases[] = {
        {1, 1, 5, {1, 3, 5}},
        {2, 1, 5, {2, 4}},
        {1, 2, 5, {3, 5}},
        {2, 2, 5, {2, 4}},
        {1, 1, 1, {1}},
        {2, 1, 1, {}},
        {1, 5, 1, {5, 3, 1}},
        {2, 5, 1, {4, 2}},
    };
    for (const auto& c : cases) {
        QList<int> printed;
        const int step = c.to < c.from ? -1 : 1;
        // Stopping at c.to + step keeps the last page in the loop in both directions.
        for (int loop = c.from; loop != c.to + step; loop += step) {
            const int page = CThirdView::ParityPage(c.mode, loop, c.from, c.to);
            // Zero means that no page of this kind is left, so the loop ends here and does not
            // just skip a turn.
            if (page == 0) {
                break;
            }
            printed << page;
        }
        EXPECT_EQ(printed, c.pages) << c.mode << " " << c.from << "-" << c.to;
    }
}

TEST_F(ThirdViewTest, OddAndEvenPagesOfAFivePageFormArePrinted)
{
    PrintView view(NumberedRows(5 * kRowsPerPage), {"STRING"});
    // The note has no words of its own. Its caption alone makes the view print the page's label,
    // which PageLabel then reads.
    view.def.m_notes << FormNote(1, 0, 80, 1, 0, QStringLiteral("页码"), QString());
    Open(view);

    // This command only sets the mode; the printing is done by the ordinary print command that
    // follows.
    fw::ExecuteCommand(&view, ID_PRINT_ODD_PAGES);
    EXPECT_EQ(view.nPageParity, 1);
    QStringList pages = PrintPages(view);
    ASSERT_EQ(pages.size(), 3);
    const QStringList odd{QStringLiteral("第 1 页"), QStringLiteral("第 3 页"), QStringLiteral("第 5 页")};
    // For i = 1 the form's page is 3 and its first row is 2 * 1 * 4 + 1 = 9. Rows 9 and 12 must be
    // there, 13 and 8 must not, since they belong to the neighbouring pages that were left out.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PageLabel(pages[i]), odd[i]) << pages[i].toStdString();
        // The rows of that page, and only those.
        const int first = 2 * i * kRowsPerPage + 1;
        EXPECT_TRUE(HasRow(pages[i], first)) << pages[i].toStdString();
        EXPECT_TRUE(HasRow(pages[i], first + kRowsPerPage - 1));
        EXPECT_FALSE(HasRow(pages[i], first + kRowsPerPage));
        EXPECT_FALSE(HasRow(pages[i], first - 1));
    }

    fw::ExecuteCommand(&view, ID_PRINT_EVEN_PAGES);
    // Choosing even pages replaces the odd mode and is not added to it.
    EXPECT_EQ(view.nPageParity, 2);
    pages = PrintPages(view);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(PageLabel(pages[0]), QStringLiteral("第 2 页"));
    EXPECT_EQ(PageLabel(pages[1]), QStringLiteral("第 4 页"));
    // The second printed page is page 4 of the form with rows 13 to 16; row 17 would already be on
    // page 5.
    EXPECT_TRUE(HasRow(pages[1], 13));
    EXPECT_FALSE(HasRow(pages[1], 17));

    // Choosing the mode again prints every page.
    fw::ExecuteCommand(&view, ID_PRINT_EVEN_PAGES);
    EXPECT_EQ(view.nPageParity, 0);
    EXPECT_EQ(PrintPages(view).size(), 5);
}

TEST_F(ThirdViewTest, OddPagesFromTheSecondPageStartAtTheThird)
{
    PrintView view(NumberedRows(5 * kRowsPerPage), {"STRING"});
    // The first mark stands for the page number and the second for the page count. The count
    // covers the whole form, not the printed selection, so the labels read 3/5 and 5/5 although
    // only two pages come out.
    view.def.m_notes << FormNote(0, 0, 80, 1, 0, QStringLiteral("页码"), QStringLiteral("#pp/#pt"));
    Open(view);
    view.nPageParity = 1;
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("thirdview"))).filePath(QStringLiteral("r.pdf"));
    lxtest::PdfPrintHost host(pdf);
    lxtest::UiScript ui;
    // Direct mode stays off here because the range has to come from the print dialog. The answer
    // is registered before the command opens it. From 2 to 5 the odd pages are 3 and 5.
    lxtest::ExpectPrintDialog(ui, {.from = 2, .to = 5, .file = {}});
    fw::ExecuteCommand(&view, fw::ID_FILE_PRINT);
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 2);
    EXPECT_TRUE(lxtest::PdfText(pdf, 1).contains(QStringLiteral("3/5"))) << lxtest::PdfText(pdf, 1).toStdString();
    EXPECT_TRUE(lxtest::PdfText(pdf, 2).contains(QStringLiteral("5/5")));
}

TEST_F(ThirdViewTest, PageFieldsPrintOnlyInTheirKindOfPrinting)
{
    PrintView view(NumberedRows(2 * kRowsPerPage), {"STRING"});
    // Both page fields carry 1 as their fourth value, so it is the caption that decides which kind
    // of printing shows them. The remark carries 0 and appears in normal printing only.
    view.def.m_notes << FormNote(1, 0, 10, 1, 0, QStringLiteral("页码"), QString())
                     << FormNote(1, 0, 70, 1, 0, QStringLiteral("套打页码"), QString())
                     << FormNote(0, 0, 50, 0, 0, QStringLiteral("备注"), QStringLiteral("不套打"));
    Open(view);
    const QStringList normal = PrintPages(view);
    ASSERT_EQ(normal.size(), 2);
    EXPECT_EQ(PageLabel(normal[1]), QStringLiteral("第 2 页"));
    EXPECT_TRUE(normal[0].contains(QStringLiteral("不套打")));

    const QStringList overlay = PrintPages(view, ID_OVERLAY_PRINT);
    ASSERT_EQ(overlay.size(), 2);
    // The worded label belongs to the first field. Its absence shows that this field is left out,
    // while the other one prints a plain number.
    EXPECT_TRUE(PageLabel(overlay[0]).isEmpty()) << overlay[0].toStdString();
    EXPECT_FALSE(overlay[0].contains(QStringLiteral("不套打")));
    // The bare page number of the overlay field stands on its own line.
    EXPECT_TRUE(overlay[1].split(QLatin1Char('\n')).filter(QStringLiteral("2")).size() >= 1);
    EXPECT_FALSE(overlay[1].contains(QStringLiteral("收支明细表")));
}

TEST_F(ThirdViewTest, TheDateFieldIsPrintedWithTheSessionsYear)
{
    PrintView view(NumberedRows(2), {"STRING"});
    // The first three marks take the clock's date, the last one the session's year. The test sets
    // 2017 and 2016, so a mix-up of the two sources would show in the text.
    view.def.m_notes << FormNote(1, 0, 10, 1, 0, QStringLiteral("当前时间"), QStringLiteral("打印日期：#yy-#mm-#dd（#fy年度）"))
                     << FormNote(0, 0, 10, 1, 0, QStringLiteral("操作员"), QString());
    Open(view);
    COperEnv env;
    env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
    env.SetYear(2016);
    // The view only holds a pointer, so the session object has to live until printing is over.
    view.pSession = &env;
    lxtest::FixedClock clock(QDate(2017, 3, 5));
    const QStringList pages = PrintPages(view);
    ASSERT_EQ(pages.size(), 1);
    const QString expected = QStringLiteral("打印日期：2017-03-05（2016年度）");
    EXPECT_TRUE(pages[0].contains(expected)) << pages[0].toStdString();
    // With no words of its own, the operator field prints the name followed by the number in
    // brackets.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("张三(102)")));
}

// ---- system fields ----------------------------------------------------------------------------------------

TEST_F(ThirdViewTest, SystemFieldsTakeTheSessionsValues)
{
    PrintView view(NumberedRows(3), {"STRING"});
    Open(view);
    COperEnv env;
    // The first text answers the unit captions, the second the caption of the person in charge.
    // The two left empty are not asked for here.
    env.SetUnitTexts(QStringLiteral("某某单位"), QStringLiteral("李四"), QString(), QString());
    env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
    env.SetYear(2016);
    view.pSession = &env;
    // The last second of a year: the day, month and year are of one moment.
    lxtest::FixedClock clock(QDateTime(QDate(2016, 12, 31), QTime(23, 59, 59)));
    // Stored words give way to the session's value for captions the view knows, as the second case
    // shows with an old text. An unknown caption keeps its words. In the date case the year mark
    // occurs twice, and both places must be filled.
    const struct {
        const char* caption;
        const char* words;
        QString expected;
    } cases[] = {
        {"主体名", "", QStringLiteral("某某单位")},
        {"主体名称", "旧", QStringLiteral("某某单位")},
        {"主管名", "", QStringLiteral("李四")},
        {"操作员", "", QStringLiteral("张三(102)")},
        {"当前时间", "#yy年#mm月#dd日 #fy年度 #yy", QStringLiteral("2016年12月31日 2016年度 2016")},
        {"制表", "制表：王五", QStringLiteral("制表：王五")},
        {"页码", "#pp", QString()},  // blank on screen
    };
    QImage image(100, 100, QImage::Format_RGB32);
    // The false makes this a screen drawing, for which there is no page number to show; hence the
    // blank result of the last case.
    PrintDC dc(&image, false);
    for (const auto& c : cases) {
        FormNote note(1, 0, 10, 1, 0, QString::fromUtf8(c.caption), QString::fromUtf8(c.words));
        // The result is written over the note's own words, so each case works on a note built
        // afresh.
        view.ResolveNoteField(dc, note);
        EXPECT_EQ(note.sWords, c.expected) << c.caption;
    }
}

TEST_F(ThirdViewTest, HeadAndTailFieldsLayTheirAreasOut)
{
    PrintView view(NumberedRows(3), {"STRING", "NUMBER"});
    // A note whose fifth value is 1 becomes a field that can hold text. Its third value then
    // carries width and place together: 1005 gives width 10 at 50, 810 width 8 at 100, and 455
    // width 4 at 550. Notes with 0 there get no slot, though their rows still count.
    view.def.m_notes << FormNote(0, 0, 1005, 1, 1, QStringLiteral("单位"), QString())
                     << FormNote(0, 1, 60, 0, 0, QStringLiteral("说明"), QStringLiteral("单位：元"))
                     << FormNote(1, 0, 810, 1, 1, QStringLiteral("制表"), QString())
                     << FormNote(1, 0, 455, 0, 1, QStringLiteral("审核"), QString())
                     << FormNote(1, 2, 30, 0, 0, QStringLiteral("备注"), QStringLiteral("附注"));
    Open(view);
    EXPECT_EQ(view.nFlag, 801);
    EXPECT_EQ(view.printSettings.m_sFieldMode, QStringLiteral("3"));
    EXPECT_EQ(view.nFormHeadRows, 1);
    // Every field counts, whether it is printed over a form or not.
    EXPECT_EQ(view.nHeadRows, 2);
    // The highest tail row used is 2, so there are three rows, and the middle one exists without
    // holding any note.
    EXPECT_EQ(view.nFootRows, 3);
    ASSERT_EQ(view.arHeadFields.size(), 2);
    EXPECT_EQ(view.arHeadFields[0].fields, (QList<AreaFieldSlot>{{50, 10}}));
    EXPECT_TRUE(view.arHeadFields[1].fields.isEmpty());
    ASSERT_EQ(view.arFootFields.size(), 3);
    EXPECT_EQ(view.arFootFields[0].fields, (QList<AreaFieldSlot>{{100, 8}, {550, 4}}));
    // Only fields with a slot are counted. The third tail row has a note but no field, so its list
    // is empty.
    EXPECT_EQ(view.GetFieldCount(0, QStringLiteral("FOOT")), 2);
    EXPECT_TRUE(view.arFootFields[2].fields.isEmpty());
    QImage image(view.size(), QImage::Format_RGB32);
    view.RenderScreen(&image);
}

TEST_F(ThirdViewTest, WithoutADefinitionTheViewKeepsItsDefaults)
{
    PrintView view(NumberedRows(3), {"STRING"});
    // Has to be set before Open, since the definition is asked for while the view is being set up.
    view.withDefinition = false;
    Open(view);
    EXPECT_EQ(view.bHasDefinition, 0);
    EXPECT_EQ(view.nHeadRows, 0);
    // The view must become ready without a definition too, and drawing it must not depend on head
    // fields or titles.
    EXPECT_EQ(view.bReady, 1);
    QImage image(view.size(), QImage::Format_RGB32);
    view.RenderScreen(&image);
}

// ---- context menu -------------------------------------------------------------------------------------------

TEST_F(ThirdViewTest, ContextMenuOrderChecksAndModuleItems)
{
    PrintView view(NumberedRows(3), {"STRING", "STRING"});
    view.moduleItem = true;
    Open(view);
    view.nPageParity = 2;
    // Builds the menu as data without showing it, so order, texts and checks can be compared
    // directly.
    const fw::PopupMenuRequest request = view.MakeContextMenuRequest(QPoint(5, 5));
    QList<int> ids;
    for (const fw::PopupMenuItem& item : request.items) {
        ids << item.id;
    }
    // A 0 stands for a separator. The module's item comes after the view's own commands, and it is
    // there only because moduleItem was set.
    EXPECT_EQ(ids, (QList<int>{ID_PRINT_ODD_PAGES, ID_PRINT_EVEN_PAGES, 0, fw::ID_EDIT_CUT, fw::ID_EDIT_COPY,
                               fw::ID_EDIT_PASTE, ID_PASTE_IN_CELLS, ID_PASTE_IN_COLUMN, ID_INSERT_ROW_BEFORE,
                               ID_INSERT_ROW_AFTER, ID_ITEM_DELETE, fw::ID_EDIT_SELECT_ALL, 0, fw::ID_EDIT_FIND,
                               fw::ID_EDIT_REPEAT, fw::ID_EDIT_REPLACE, ID_DOC_PROPERTIES}));
    EXPECT_EQ(request.items[0].text, QStringLiteral("打印奇数页"));
    // Separators count as items, so the delete command, the tenth real one, stands at index 10.
    EXPECT_EQ(request.items[10].text, QStringLiteral("删除(&D)\tDelete"));
    EXPECT_FALSE(request.items[0].checked);
    EXPECT_TRUE(request.items[1].checked);
}

TEST_F(ThirdViewTest, ContextMenuItemsAreEnabledByTheirTests)
{
    // Collects the enabled commands in menu order. Separators are skipped because they carry no
    // command.
    const auto enabled = [](PrintView& view) {
        QList<int> on;
        for (const fw::PopupMenuItem& item : view.MakeContextMenuRequest(QPoint()).items) {
            if (item.id != 0 && item.enabled) {
                on << item.id;
            }
        }
        return on;
    };
    PrintView readOnly(NumberedRows(3), {"STRING", "STRING"});
    readOnly.editable = false;
    Open(readOnly);
    // The text is put on the clipboard on purpose: paste has to stay disabled because the view is
    // read-only, not because there is nothing to paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    EXPECT_EQ(enabled(readOnly), (QList<int>{ID_PRINT_ODD_PAGES, ID_PRINT_EVEN_PAGES, fw::ID_EDIT_SELECT_ALL,
                                             fw::ID_EDIT_FIND}));

    PrintView view(NumberedRows(3), {"STRING", "STRING"});
    Open(view);
    view.Select(0, 0, 1, 1);
    // A search text is what enables find-next. Find itself is refused through vetoed, so its
    // absence from the list shows that the module's answer is respected.
    view.sFindText = QStringLiteral("行");
    view.vetoed = fw::ID_EDIT_FIND;
    EXPECT_EQ(enabled(view), (QList<int>{ID_PRINT_ODD_PAGES, ID_PRINT_EVEN_PAGES, fw::ID_EDIT_CUT, fw::ID_EDIT_COPY,
                                         fw::ID_EDIT_PASTE, ID_PASTE_IN_CELLS, ID_PASTE_IN_COLUMN,
                                         ID_INSERT_ROW_BEFORE, ID_INSERT_ROW_AFTER, ID_ITEM_DELETE,
                                         fw::ID_EDIT_SELECT_ALL, fw::ID_EDIT_REPEAT, fw::ID_EDIT_REPLACE}));

    // One row, no selection, nothing on the clipboard, in a head cell.
    PrintView single(NumberedRows(1), {"STRING"});
    // The fifth value of 1 gives the head a field that can be edited, so that the current cell can
    // be placed there. Deleting stays possible in it, while filling a column, inserting rows and
    // replacing do not.
    single.def.m_notes << FormNote(0, 0, 1005, 1, 1, QStringLiteral("单位"), QString());
    Open(single);
    QGuiApplication::clipboard()->clear();
    single.SetCurrentCell(0, 0, 0, QStringLiteral("HEAD"));
    EXPECT_EQ(enabled(single), (QList<int>{ID_PRINT_ODD_PAGES, ID_PRINT_EVEN_PAGES, ID_ITEM_DELETE,
                                           fw::ID_EDIT_SELECT_ALL, fw::ID_EDIT_FIND}));
}

TEST_F(ThirdViewTest, TheChosenContextCommandRuns)
{
    PrintView view(NumberedRows(3), {"STRING"});
    Open(view);
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(ID_PRINT_ODD_PAGES);
        // Sent as a real event, so the way from the mouse to the chosen command is covered and not
        // only the menu function.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view.mapToGlobal(QPoint(10, 10)));
        QGuiApplication::sendEvent(&view, &event);
    }
    EXPECT_EQ(view.nPageParity, 1);
    {
        lxtest::UiScript ui;
        // Zero means that the menu was closed without a choice. Had the odd-pages command run
        // again, it would have switched the mode back to 0.
        ui.ExpectPopupMenu(0);
        view.OnContextMenuPopup(QPoint());
    }
    EXPECT_EQ(view.nPageParity, 1);
}

// ---- keys ------------------------------------------------------------------------------------------------------

TEST_F(ThirdViewTest, EditingKeysOfAnEditableView)
{
    PrintView view(Rows({"甲|乙|戊", "丙|丁|己"}), {"STRING", "STRING", "STRING"});
    Open(view);
    view.Select(0, 0, 0, 1);
    // Ctrl+Insert copies, and Shift+Delete below cuts the same two cells. The third column lies
    // outside the selection and keeps its text.
    view.Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("甲\t乙\n"));
    view.Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(view.Row(0), QStringLiteral("||戊"));
    // Replaces what the cut left on the clipboard, so the pasted text cannot be confused with the
    // old cells.
    QGuiApplication::clipboard()->setText(QStringLiteral("庚"));
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    view.Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(view.Row(0), QStringLiteral("庚||戊"));

    // Delete takes the selected text; undo and redo by Ctrl+Z and Ctrl+Y.
    view.SelectText(1, 2, 0, 2);
    // Anchor and cursor are put in the same cell, so that the selection is a piece of text within
    // it and not a block of cells. The offsets 0 to 2 cover its single Chinese character.
    view.Cursor().SetAnchorCell(1, 2, view.Cursor().szAnchorArea());
    view.Key(Qt::Key_Delete);
    EXPECT_EQ(view.Row(1), QStringLiteral("丙|丁|"));
    // Undo has to bring back the text of the last deletion only, and redo has to remove it again.
    view.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.Row(1), QStringLiteral("丙|丁|己"));
    view.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view.Row(1), QStringLiteral("丙|丁|"));

    // Alt with Ctrl is no editing key.
    view.Key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(view.HasMultiCellSelection());
    // The same key without Alt does select everything, which shows that the refusal above was due
    // to Alt.
    view.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(view.HasMultiCellSelection());
}

TEST_F(ThirdViewTest, EnterGoesToTheModuleFirst)
{
    PrintView view(Rows({"a|b", "c|d"}), {"STRING", "STRING"});
    Open(view);
    // The module uses up the first Enter, so the cursor stays in column 0. On the second one it
    // declines, is counted again, and the view moves to the next column itself.
    view.consumeEnter = true;
    view.Key(Qt::Key_Return);
    EXPECT_EQ(view.enters, 1);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
    view.consumeEnter = false;
    view.Key(Qt::Key_Return);
    EXPECT_EQ(view.enters, 2);
    EXPECT_EQ(view.Cursor().nCurCol(), 1);

    // A read-only view does not ask the module.
    PrintView readOnly(Rows({"a|b"}), {"STRING", "STRING"});
    readOnly.editable = false;
    Open(readOnly);
    // Would swallow the key if it were asked; the count of 0 shows that the question is not put at
    // all.
    readOnly.consumeEnter = true;
    readOnly.Key(Qt::Key_Return);
    EXPECT_EQ(readOnly.enters, 0);
}

TEST_F(ThirdViewTest, F2AndDoubleClickActivateTheCell)
{
    PrintView view(Rows({"a"}), {"STRING"});
    // Activation has to work in a read-only view as well, since it does not change the cell by
    // itself.
    view.editable = false;
    Open(view);
    view.Key(Qt::Key_F2);
    EXPECT_EQ(view.activations, 1);
    // The point is taken from the cell's own rectangle, so the click hits it whatever the margins
    // and header heights are.
    const QPoint at = view.GetCellRect(0, 0, QStringLiteral("TEXT")).center();
    QMouseEvent press(QEvent::MouseButtonDblClick, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QGuiApplication::sendEvent(&view, &press);
    EXPECT_EQ(view.activations, 2);
}

// ---- filling a cell from its column ---------------------------------------------------------------------------

TEST_F(ThirdViewTest, AnEmptyCellTakesTheNearestTextOfItsColumn)
{
    const struct {
        const char* column;  // the column's cells, "|" separated
        int row;
        const char* expected;
    } cases[] = {
        {"a|b||c", 2, "a|b|b|c"},    // the row above first
        {"a|||c", 2, "a||a|c"},      // further up before down
        {"||x|y", 0, "x||x|y"},      // from row 0 only downwards
        {"|||y", 1, "|y||y"},        // nothing above: downwards
        {"a|b|z|c", 2, "a|b|z|c"},   // not empty: unchanged
        {"||", 1, "||"},             // nothing to take
    };
    // In the second case row 1 is empty, so the search goes on up to "a" in row 0, although "c"
    // lies directly below. Only when nothing is found above does it turn downwards, as in the
    // fourth case.
    for (const auto& c : cases) {
        QList<QStringList> rows;
        // Empty parts are kept by split, so "||" gives three empty rows and the row indexes in the
        // table stay right.
        for (const QString& cell : QString::fromUtf8(c.column).split(QLatin1Char('|'))) {
            rows << QStringList{cell};
        }
        PrintView view(rows, {"STRING"});
        Open(view);
        view.SetCurrentCell(c.row, 0, 0, QStringLiteral("TEXT"));
        view.FillFromNeighbourCell();
        EXPECT_EQ(view.Column(0), QString::fromUtf8(c.expected)) << c.column << " @" << c.row;
        // The view may count as modified only if the fill changed a cell. A cell that already has
        // text, or a column with nothing to take, must leave the flag at 0.
        EXPECT_EQ(view.bModified, QString::fromUtf8(c.column) != QString::fromUtf8(c.expected) ? 1 : 0) << c.column;
    }
}

TEST_F(ThirdViewTest, FillingRespectsLockedCellsAndReadOnlyViews)
{
    PrintView locked(Rows({"a", ""}), {"STRING"});
    // Row 1 of column 0 is the empty cell that would otherwise take "a" from above.
    locked.locked.insert({1, 0});
    Open(locked);
    locked.SetCurrentCell(1, 0, 0, QStringLiteral("TEXT"));
    locked.FillFromNeighbourCell();
    EXPECT_EQ(locked.Column(0), QStringLiteral("a|"));

    PrintView readOnly(Rows({"a", ""}), {"STRING"});
    readOnly.editable = false;
    Open(readOnly);
    readOnly.SetCurrentCell(1, 0, 0, QStringLiteral("TEXT"));
    readOnly.FillFromNeighbourCell();
    EXPECT_EQ(readOnly.Column(0), QStringLiteral("a|"));

    // The same cells without lock or read-only state. That the fill works here shows that the two
    // refusals above come from those settings, and the list proves that exactly one change was
    // reported.
    PrintView view(Rows({"a", ""}), {"STRING"});
    Open(view);
    view.SetCurrentCell(1, 0, 0, QStringLiteral("TEXT"));
    view.FillFromNeighbourCell();
    EXPECT_EQ(view.changes, (QStringList{QStringLiteral("TEXT 1 0 a")}));
}

// A user's report in the real program, through the menus and typed keys:
// amounts typed into a report and exported as a workbook a spreadsheet can
// sum, file names proposed for a sub-table, formulas typed with their signs,
// and a fetch formula's message naming what the user wrote.
#include "app/CLxqkApp.h"
#include "core/DatabaseAccess.h"
#include "platform/fw/App.h"
#include "platform/fw/Dialog.h"
#include "report/CLxbbDoc.h"
#include "report/CLxbbTree.h"
#include "report/CellText.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/CReportSplitter.h"
#include "report_editor/ReportPageSetupDialog.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/ReportCalcIds.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/app/ReportTreeClicks.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/WorkbookReadBack.h"
#include "tests/shell/SessionTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Each character as the keyboard sends it: its key, Shift where the
// character needs it, and its text.
void TypeKeyStrokes(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        // For letters and the ASCII signs, the upper-case code is also Qt's key code: 'y' becomes
        // 0x59, Qt::Key_Y. Any other character, such as 房, has no such key and goes as
        // Key_unknown, so only the event's text carries it.
        const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        // Only the signs listed here get Shift, besides capitals. In B2+B3 the letters and the
        // plus are shifted and the digits are not. A test that types another shifted sign must add
        // it to this list.
        if (c.isUpper() || QStringLiteral("+()\"*").contains(c)) {
            mods = Qt::ShiftModifier;
        }
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(c));
        // sendEvent returns once the target has handled the event, so the events can live on the
        // stack and the strokes arrive strictly in order.
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// The event carries no text, so the target can act only on the key code and modifiers. This suits
// Tab, Return, the arrows and Ctrl+S; characters to be entered go through TypeKeyStrokes.
void PressKeyWith(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target, &release);
}

using reporttree::FindItem;
using reporttree::RightClickItem;

// Starts the real program on the fixture's year file before each test and closes it afterwards.
// The helpers work through the menu bar and the report tree, and hand back the view that the test
// then types into. They queue their dialog answers in the test's own UiScript, so its final Done()
// check covers the helpers' steps too.
class ReportExportScenario : public producttest::ProductFixture {
protected:
    ReportExportScenario() : ProductFixture(QStringLiteral("资产单位"), true) {}

    void SetUp() override
    {
        ProductFixture::SetUp();
        app = std::make_unique<CLxqkApp>();
        frame = producttest::StartAsBookkeeper<CLxMainFrm>(*app, yearFile);
        // A fatal failure here skips the test body, but googletest still runs TearDown, which then
        // passes a null frame on.
        ASSERT_TRUE(frame);
        frame->show();
        bar = frame->menuBar();
        // Tab 1 holds the reports; OpenSubTable takes its tree from the data type with the same
        // index.
        frame->TemplateBox()->Tabs()->setCurrentIndex(1);
    }
    void TearDown() override
    {
        // The program is closed before the base fixture is torn down, the reverse of the order in
        // SetUp.
        producttest::CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }

    // A new report of the size given, saved into the year file under the name.
    CLxbbView* NewReport(lxtest::UiScript& ui, int rows, int cols)
    {
        // The report is left unsaved: the test chooses where it is kept and saves it afterwards. A
        // null result means a menu choice failed or the active window is not a report.
        if (!menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")})) {
            return nullptr;
        }
        auto* window = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
        if (!window) {
            return nullptr;
        }
        // The answer is queued before the menu choice, because the dialog opens and closes while
        // Choose is still running. The numbers entered are the final size of the grid, not an
        // amount added to the single cell of a new report.
        ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [rows, cols](QDialog& d) {
            lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT)->setText(QString::number(rows));
            lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT)->setText(QString::number(cols));
            static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDOK);
        });
        if (!menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")})) {
            return nullptr;
        }
        CLxbbView* view = window->Splitter()->Pane(0, 0);
        view->setFocus();
        return view;
    }

    // Saves the active report, which must be new and kept in the year file, since only then is a
    // name asked for. The ASSERT leaves this helper but not the calling test, so callers check nNo
    // themselves.
    void Save(lxtest::UiScript& ui, const QString& name)
    {
        ui.ExpectDialog(IDD_REPORT_SAVE, [name](QDialog& d) {
            lxtest::Control<QLineEdit>(d, IDC_REPORT_MASTER_NAME)->setText(name);
            lxtest::Click(d, fw::IDOK);
        });
        ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("保存(&S)")}));
    }

    // The month sub-tables of report 1 made from the tree, then sub-table `month` opened.
    CLxbbView* OpenSubTable(lxtest::UiScript& ui, const QString& label, int month)
    {
        auto* tree = dynamic_cast<CLxbbTree*>(app->DataTypes().at(1)->GetModuleWindow());
        if (!tree) {
            return nullptr;
        }
        // The tree is refreshed before the lookup, so that it shows the report just saved and the
        // item found belongs to the refreshed tree.
        ui.ExpectPopupMenu(QStringLiteral("刷新"));
        RightClickItem(tree, tree->topLevelItem(0));
        QTreeWidgetItem* master = FindItem(tree->topLevelItem(0), label);
        if (!master) {
            return nullptr;
        }
        ui.ExpectPopupMenu(QStringLiteral("产生当前报表的月子表"));
        RightClickItem(tree, master);
        // Making the sub-tables can rebuild the tree's items, so the master is looked up again
        // instead of reusing the old pointer. The count check keeps child(month - 1) in range:
        // month 12 needs twelve children and opens child 11.
        master = FindItem(tree->topLevelItem(0), label);
        if (!master || master->childCount() < month) {
            return nullptr;
        }
        tree->expandItem(master);
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        RightClickItem(tree, master->child(month - 1));
        auto* window = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
        return window ? window->Splitter()->Pane(0, 0) : nullptr;
    }

    // The test owns the application object; frame and bar are plain pointers into the running
    // program and must not be used once TearDown has closed it.
    std::unique_ptr<CLxqkApp> app;
    CLxMainFrm* frame = nullptr;
    QMenuBar* bar = nullptr;
};

// Fills a 2 by 3 grid, saves it under a name containing a slash, and exports its December
// sub-table. The workbook is then read back to check each cell's type, value and format.
TEST_F(ReportExportScenario, AmountsExportAsNumbersAndNoProposedNameHoldsASeparator)
{
    SKIP_WITHOUT_OPENPYXL();
    lxtest::UiScript ui;
    CLxbbView* view = NewReport(ui, 2, 3);
    ASSERT_TRUE(view);
    // Labels, amounts and a code that only looks like a number; new cells show two decimals.
    TypeKeyStrokes(view, QStringLiteral("房屋"));
    // Tab ends the entry and moves one cell to the right, so the three texts land in A1, B1 and
    // C1.
    PressKeyWith(view, Qt::Key_Tab);
    TypeKeyStrokes(view, QStringLiteral("163500.00"));
    PressKeyWith(view, Qt::Key_Tab);
    TypeKeyStrokes(view, QStringLiteral("-12.5"));
    PressKeyWith(view, Qt::Key_Return);
    // Ctrl+Home goes back to A1 wherever Return left the cursor, and Down then reaches A2.
    PressKeyWith(view, Qt::Key_Home, Qt::ControlModifier);
    PressKeyWith(view, Qt::Key_Down);
    TypeKeyStrokes(view, QStringLiteral("合计"));
    PressKeyWith(view, Qt::Key_Tab);
    TypeKeyStrokes(view, QStringLiteral("1,234.5"));
    PressKeyWith(view, Qt::Key_Tab);
    // No key follows this entry, so C2 is still the current cell when the number format is chosen
    // from the menu.
    TypeKeyStrokes(view, QStringLiteral("0012"));
    // The code cell is formatted as text.
    ui.ExpectDialog(IDD_REPORT_NUMBER_FORMAT, [](QDialog& d) {
        lxtest::Control<QRadioButton>(d, 1093)->click();   // 文字型
        static_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("格式(&O)"), QStringLiteral("单元格数值格式...")}));
    CLxbbDoc* doc = view->GetDocument();
    // Cells are numbered row by row: C2 is row 1, column 2 counted from zero, so 1 * 3 + 2 = 5. A
    // negative first value marks the text format.
    ASSERT_LT(doc->bbData.arrNumFormat.value(5).first, 0);
    Save(ui, QStringLiteral("资产/情况表"));
    ASSERT_EQ(doc->nNo, 1);

    CLxbbView* sub = OpenSubTable(ui, QStringLiteral("(1)资产/情况表"), 12);
    ASSERT_TRUE(sub);
    CLxbbDoc* subDoc = sub->GetDocument();
    EXPECT_EQ(subDoc->sSubNo, QStringLiteral("12"));

    // Saved as a workbook: the proposed name holds no separator.
    const QString folder = lxtest::MakeTempDir(QStringLiteral("reportxlsx"));
    const QString path = folder + QStringLiteral("/资产.xlsx");
    // Only the part after the last slash is examined. A name proposed as 资产/情况表 would be cut to
    // 情况表 and fail the startsWith check, so a slash left in the name is caught as well as a
    // backslash.
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        const QString proposed = r.fileName.section(QLatin1Char('/'), -1);
        EXPECT_FALSE(proposed.contains(QLatin1Char('\\'))) << r.fileName.toStdString();
        EXPECT_TRUE(proposed.startsWith(QStringLiteral("资产_情况表"))) << r.fileName.toStdString();
        // The proposed name is replaced by a path in the temporary folder, and returning true
        // accepts the dialog.
        r.fileName = path;
        return true;
    });
    // The message keeps the report's real name with its slash; only the file name has it replaced.
    ui.ExpectMessage(QStringLiteral("“资产/情况表”已导出到文件“%1”。").arg(path), fw::IDOK);
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("另存为(&A)...")}));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();

    const QJsonObject cells = lxtest::ReadBackWorkbook(python, path).value(QStringLiteral("cells")).toObject();
    // A cell absent from the workbook gives an empty object, so its type compares as an empty
    // string and the check fails with the cell's address.
    const auto cell = [&](const char* at) { return cells.value(QString::fromLatin1(at)).toObject(); };
    // A row with a text is compared as text, otherwise by its number; a null format is not
    // checked. The typed 1,234.5 must come back as the number 1234.5, while 0012 must keep its
    // zeros as a string.
    const struct {
        const char* at;
        const char* type;
        double number;
        const char* text;
        const char* format;
    } expected[] = {
        {"A1", "s", 0, "房屋", nullptr},
        {"B1", "n", 163500, nullptr, "#,##0.00"},
        {"C1", "n", -12.5, nullptr, "#,##0.00"},
        {"A2", "s", 0, "合计", nullptr},
        {"B2", "n", 1234.5, nullptr, "#,##0.00"},
        {"C2", "s", 0, "0012", "@"},
    };
    for (const auto& e : expected) {
        const QJsonObject c = cell(e.at);
        EXPECT_EQ(c.value(QStringLiteral("type")).toString(), QString::fromLatin1(e.type)) << e.at;
        if (e.text) {
            EXPECT_EQ(c.value(QStringLiteral("value")).toString(), QString::fromUtf8(e.text)) << e.at;
        } else {
            EXPECT_DOUBLE_EQ(c.value(QStringLiteral("value")).toDouble(), e.number) << e.at;
        }
        if (e.format) {
            EXPECT_EQ(c.value(QStringLiteral("format")).toString(), QString::fromLatin1(e.format)) << e.at;
        }
    }
}

TEST_F(ReportExportScenario, FormulasKeepTheirSignsAndMessagesNameWhatTheUserWrote)
{
    lxtest::UiScript ui;
    // A report kept in a file has no month in its name: a balance of the
    // report's month cannot be read.
    CLxbbView* fileReport = NewReport(ui, 2, 2);
    ASSERT_TRUE(fileReport);
    // With the file format chosen, saving asks for a file name instead of the report name dialog
    // that Save() answers.
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("表保存格式：文件")}));
    const QString reportFile = lxtest::MakeTempDir(QStringLiteral("reportfile")) + QStringLiteral("/月报.QRL");
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        r.fileName = reportFile;
        return true;
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("保存(&S)")}));
    ASSERT_EQ(fileReport->GetDocument()->sFileName, reportFile);
    QString tested;
    ui.ExpectDialog(IDD_CELL_FORMULA, [&](QDialog& d) {
        auto* edit = lxtest::Control<QLineEdit>(d, IDC_CELL_FORMULA);
        edit->setFocus();
        TypeKeyStrokes(edit, QStringLiteral("y(\"1001\")"));
        EXPECT_EQ(edit->text(), QStringLiteral("y(\"1001\")"));
        lxtest::Click(d, IDC_CELL_FORMULA_TEST);
        // The result is copied out while the dialog is still open; Cancel then discards the
        // formula.
        tested = lxtest::Control<QLineEdit>(d, IDC_CELL_FORMULA_RESULT)->text();
        lxtest::Click(d, fw::IDCANCEL);
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("单元格文本编辑 ...")}));
    // The result must begin with the formula exactly as typed, and must not show dirn, which the
    // user never wrote.
    EXPECT_TRUE(tested.startsWith(QStringLiteral("y(\"1001\")："))) << tested.toStdString();
    EXPECT_FALSE(tested.contains(QStringLiteral("dirn"))) << tested.toStdString();

    CLxbbView* view = NewReport(ui, 5, 3);
    ASSERT_TRUE(view);
    // The year file is chosen explicitly, because the previous report was switched to files and
    // Save() expects the report name dialog.
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("表保存格式：数据库")}));
    Save(ui, QStringLiteral("收支表"));
    // The report kept in a file took no number in the year file, so this one is still the first.
    ASSERT_EQ(view->GetDocument()->nNo, 1);

    // In a sub-table, a formula typed into a cell's fetch formula, with the
    // signs of the main keys, is kept as typed and stored so.
    CLxbbView* sub = OpenSubTable(ui, QStringLiteral("(1)收支表"), 1);
    ASSERT_TRUE(sub);
    CLxbbDoc* subDoc = sub->GetDocument();
    sub->setFocus();
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("取数公式编辑状态")}));
    PressKeyWith(sub, Qt::Key_Down);
    PressKeyWith(sub, Qt::Key_Tab);
    TypeKeyStrokes(sub, QStringLiteral("B2+B3-B4+B5"));
    // CellIndex takes the column first: (1, 1) is B2, reached by Down and Tab, and (1, 2) is B3
    // below it.
    const int at = subDoc->bbData.CellIndex(1, 1);
    // Part 1 of a cell's text is its fetch formula and part 3 the sub-table's own value. The text
    // is already in the document here, although no Return was pressed.
    EXPECT_EQ(CellText::GetPartVisibleText(subDoc->bbData.arrCellText.value(at), 1), QStringLiteral("B2+B3-B4+B5"));
    PressKeyWith(sub, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(subDoc->IsModified());
    EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    // The same typed as the sub-table's own value of the cell below.
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("子表正文编辑状态")}));
    PressKeyWith(sub, Qt::Key_Down);
    TypeKeyStrokes(sub, QStringLiteral("B2+B3-B4+B5"));
    const int below = subDoc->bbData.CellIndex(1, 2);
    EXPECT_EQ(CellText::GetPartVisibleText(subDoc->bbData.arrCellText.value(below), 3), QStringLiteral("B2+B3-B4+B5"));
    PressKeyWith(sub, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(subDoc->IsModified());
    EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    // Read again from the year file.
    CLxbbData master;
    // Both loads fill fresh objects, so the texts come from the year file and not from the open
    // document. The formula typed in the sub-table is found in the master, while the typed value
    // belongs to sub-table 1.
    ASSERT_TRUE(master.LoadFromDatabase(1, QString(), false, app->GetYearDatabase()));
    EXPECT_EQ(CellText::GetPartVisibleText(master.arrCellText.value(at), 1), QStringLiteral("B2+B3-B4+B5"));
    CLxbbData values;
    ASSERT_TRUE(values.LoadFromDatabase(1, QStringLiteral("1"), false, app->GetYearDatabase()));
    EXPECT_EQ(CellText::GetPartVisibleText(values.arrCellText.value(below), 3), QStringLiteral("B2+B3-B4+B5"));
}

// A new report's fixed region (two head rows, one tail row, a column each
// side) covers every row of a two-row report: there is no body, so neither
// the preview nor the print starts, and nothing is said. Once the page setup
// leaves a body row the sub-table prints with its own values.
TEST_F(ReportExportScenario, ASmallSubTablePrintsOnceThePageSetupLeavesItABody)
{
    lxtest::UiScript ui;
    CLxbbView* view = NewReport(ui, 2, 3);
    ASSERT_TRUE(view);
    TypeKeyStrokes(view, QStringLiteral("KA"));
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("表保存格式：数据库")}));
    Save(ui, QStringLiteral("小表"));
    ASSERT_EQ(view->GetDocument()->nNo, 1);

    CLxbbView* sub = OpenSubTable(ui, QStringLiteral("(1)小表"), 1);
    ASSERT_TRUE(sub);
    sub->setFocus();
    PressKeyWith(sub, Qt::Key_Tab);
    // The value is neither confirmed with Return nor saved, yet the printed page must show it.
    TypeKeyStrokes(sub, QStringLiteral("777"));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();

    const QStringList preview{QStringLiteral("打印(&P)"), QStringLiteral("打印预览(&V)")};
    const QStringList print{QStringLiteral("打印(&P)"), QStringLiteral("打印 ...")};
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("subprint")) + QStringLiteral("/sub.pdf");
    // The host must exist before any print command is chosen and stay in scope to the end, as it
    // sends the printing to this PDF file.
    lxtest::PdfPrintHost host(pdf);
    // No dialog is queued for these two choices. The commands can still be chosen, but they must
    // leave no message and no file.
    ASSERT_TRUE(menutest::Choose(bar, preview));
    ASSERT_TRUE(menutest::Choose(bar, print));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // One head row and no tail row leave 2 - 1 - 0 = 1 body row.
    ui.ExpectDialog(ReportPageSetupDialog::IDD, [](QDialog& d) {
        lxtest::Control<QLineEdit>(d, ReportPageSetupDialog::IDC_HEAD_ROWS)->setText(QStringLiteral("1"));
        lxtest::Control<QLineEdit>(d, ReportPageSetupDialog::IDC_TAIL_ROWS)->setText(QStringLiteral("0"));
        static_cast<ReportPageSetupDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("打印(&P)"), QStringLiteral("页面设置(&U)...")}));
    // Starting from zero makes the later check fail if the preview never runs the callback.
    int pages = 0;
    lxtest::ExpectPreview(ui, [&](QPrintPreviewWidget& shown) { pages = shown.pageCount(); });
    ASSERT_TRUE(menutest::Choose(bar, preview));
    EXPECT_EQ(pages, 1);
    lxtest::ExpectPrintDialog(ui, {});
    ASSERT_TRUE(menutest::Choose(bar, print));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(lxtest::PdfPageCount(pdf), 1);
    const QString text = lxtest::PdfText(pdf, 1);
    // KA was typed into the master and 777 into the sub-table, so the page must combine both.
    EXPECT_TRUE(text.contains(QStringLiteral("KA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("777"))) << text.toStdString();
}

} // namespace

// The department budget tables as the README's first steps make them, one
// step further: the treasury office (gkd) keeps two budget subjects, the
// unit 一乡 under 2 下级 and the table 基本支出表 with two amounts, and hands
// a copy of its file to the department (dpx), which fills the table for its
// unit. What the department sees of it for the parent unit, what it may
// change of the office's design, and what 新建 and 删除 do in its tables.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/DeptBudgetDialogs.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/SystemFolders.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/app/DeptBudgetTableSteps.h"
#include "tests/common/Controls.h"
#include "tests/common/DrawnTexts.h"
#include "tests/common/PdfReader.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/common/WorkbookReadBack.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

using namespace firststeps;

// The refusal of a change to the office's design, and where it is made.
const QString kFixedDesign = QStringLiteral("不能修改文档属性！\n部门预算表由财政部门设计：请财政部门在其年度数据文件中修改，"
                                            "再把文件拷贝给本部门。");

class DeptBudgetOfficeTables : public DeptBudgetScenario {
protected:
    DeptBudgetOfficeTables() : DeptBudgetScenario(QStringLiteral("一乡"), QStringLiteral("dpx"), QStringLiteral("dpx")) {}

    // Every test starts in the department's copy of the office's designed file.
    void SetUp() override
    {
        DeptBudgetScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        DesignInOffice();
        if (HasFatalFailure()) {
            return;
        }
        HandToDepartment();
    }

    // The entry chosen in a list's context menu, and the file dialog it
    // opens answered with the file.
    static void ExpectFileEntry(lxtest::UiScript& ui, const QString& entry, const QString& file)
    {
        ui.ExpectPopupMenu(entry);
        ui.ExpectFileDialog([file](fw::FileDialogRequest& r) {
            r.fileName = file;
            return true;
        });
    }

    // The office's year file: subjects 201 一般公共服务 with 01 人大事务 and
    // 205 教育, the unit 201 一乡 under 2, and 基本支出表 with 数值0 and 数值1,
    // all made through its windows. The office's program stays running.
    void DesignInOffice()
    {
        StartOffice();
        AddSubjectsAndUnit({{QStringLiteral("205"), QStringLiteral("教育")}});
        ASSERT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From PRG Where KNO In ('3201','320101','3205','9201')")),
                  4);
        AddDeptBudgetTable(QStringLiteral("基本支出表"), 2);
        ASSERT_TRUE(FormNames(12).contains(QStringLiteral("基本支出表")));
    }

    // In the table's current row: the subject's code typed, Tab past its
    // name, then each amount typed over the 0 its cell holds, Tab between
    // them.
    static void TypeRow(CBmYsView* view, const QString& subject, const QStringList& amounts)
    {
        uitest::Type(view, subject);
        uitest::PressKey(view, Qt::Key_Tab);
        for (const QString& amount : amounts) {
            uitest::PressKey(view, Qt::Key_Tab);
            uitest::PressKey(view, Qt::Key_Delete);
            uitest::Type(view, amount);
        }
    }
    // The unit's two rows typed in the grid: 20101 with 150000 and 50000,
    // Enter, then 205 with 777.
    static void TypeTwoRows(CBmYsView* view)
    {
        view->setFocus();
        TypeRow(view, QStringLiteral("20101"), {QStringLiteral("150000"), QStringLiteral("50000")});
        uitest::PressEnter(view);
        TypeRow(view, QStringLiteral("205"), {QStringLiteral("777")});
    }
};

// A parent unit's table groups its units' rows by the subjects' own levels
// (three digits, then two): each upper subject's total line stands above
// its lines under its own code and name, and a first-level subject without
// a parent is shown once.
TEST_F(DeptBudgetOfficeTables, TheParentUnitsTableGroupsByTheFilesOwnSubjectLevels)
{

    // The department fills 基本支出表 for 一乡: 20101 with two amounts, 205
    // on the line Enter moves to after them.
    CBmYsDoc* table = OpenTable(QStringLiteral("201"));
    ASSERT_TRUE(table);
    ASSERT_FALSE(table->IsReadOnly());
    CBmYsView* view = GridOf(table);
    ASSERT_TRUE(view);
    TypeTwoRows(view);
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select DNO,bs0,bd0,bd1 From BmYs Where nFlag=235 Order By bs0")),
              (QStringList{QStringLiteral("9201|320101|150000|50000"), QStringLiteral("9201|3205|777|0")}));
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // The same table for 2 下级: the units' rows summed, read-only.
    CBmYsDoc* parent = OpenTable(QStringLiteral("2"));
    ASSERT_TRUE(parent);
    EXPECT_TRUE(parent->IsReadOnly());
    CBmYsView* grid = GridOf(parent);
    ASSERT_TRUE(grid);
    grid->resize(1000, 360);
    QApplication::processEvents();
    QStringList rows;
    for (const QStringList& row : parent->m_rows) {
        rows << row.mid(0, 2).join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral(" 201|一般公共服务"), QStringLiteral("    01|人大事务"),
                                 QStringLiteral(" 205|教育")}));
    const QString shown = lxtest::VisibleTexts(grid).join(QLatin1Char('|'));
    EXPECT_TRUE(shown.contains(QStringLiteral(" 201|一般公共服务|150,000.00|50,000.00|    01|人大事务|150,000.00|50,000.00|"
                                              " 205|教育|777.00")))
        << shown.toStdString();
    // The two top-level subjects are added up on the totals line alone.
    EXPECT_EQ(shown.count(QStringLiteral("150,777.00")), 1) << shown.toStdString();
}

// 是 to giving up the rows the table cannot hold: the window then shows
// what was stored, the row given up gone and the totals line the sum of the
// rows kept (it still showed 201 with 777 and a total over the stored
// one), and Ctrl+F4 closes it without a question, nothing being unsaved.
TEST_F(DeptBudgetOfficeTables, AfterASaveThatGivesUpARowTheWindowShowsWhatWasStored)
{
    CBmYsDoc* table = OpenTable(QStringLiteral("201"));
    ASSERT_TRUE(table);
    CBmYsView* view = GridOf(table);
    ASSERT_TRUE(view);
    view->resize(1000, 360);
    view->setFocus();
    TypeRow(view, QStringLiteral("20101"), {QStringLiteral("150000"), QStringLiteral("50000")});
    uitest::PressEnter(view);
    TypeRow(view, QStringLiteral("205"), {QStringLiteral("1300"), QStringLiteral("0")});
    uitest::PressEnter(view);
    // 201 has 01 below it: no row of the table.
    TypeRow(view, QStringLiteral("201"), {QStringLiteral("777")});
    uitest::PressKey(view, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(lxtest::VisibleTexts(view).join(QLatin1Char('|')).contains(QStringLiteral("152,077.00")))
        << lxtest::VisibleTexts(view).join(QLatin1Char('|')).toStdString();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("以下各行的科目代码无效，不能保存：\n第3行（不是末级科目）\n放弃这些行继续存盘吗？"),
                         fw::IDYES);
        uitest::PressKey(view, Qt::Key_S, QString(), Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select bs0,bd0,bd1 From BmYs Where nFlag=235 Order By bs0")),
              (QStringList{QStringLiteral("320101|150000|50000"), QStringLiteral("3205|1300|0")}));
    QStringList keys;
    for (int row = 0; row < table->GetRowCount(); ++row) {
        keys << table->RowKey(row);
    }
    keys.removeAll(QString());
    EXPECT_EQ(keys, (QStringList{QStringLiteral("320101"), QStringLiteral("3205")}));
    QApplication::processEvents();
    const QString shown = lxtest::VisibleTexts(view).join(QLatin1Char('|'));
    EXPECT_FALSE(shown.contains(QStringLiteral("777"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("152,077.00"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("151,300.00"))) << shown.toStdString();
    {
        lxtest::UiScript ui;
        QTest::keyClick(view, Qt::Key_F4, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
}

// The tables are the office's: the department's copy changes no table's
// design through any list, while the office's treasury list, loading a
// structure that holds the table, names it and asks before overwriting it.
TEST_F(DeptBudgetOfficeTables, OnlyTheOfficeChangesATablesDesignWhicheverListLoadsIt)
{

    // The office retitles the table and exports its structure from the budget tab.
    Restart(QStringLiteral("gkd"), OfficeFile());
    const QString structure = lxtest::MakeTempDir(QStringLiteral("结构")) + QStringLiteral("/基本支出表.gkdtempl");
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("文档属性 ..."));
        ui.ExpectDialog(0, [](QDialog& d) {
            TypeOver(lxtest::Edit(d, IDC_PROPS_TITLE), QStringLiteral("基本支出表（新）"));
            lxtest::Click(d, fw::IDOK);
        });
        RightClickList(SelectForm(12, QStringLiteral("基本支出表")));
        ExpectFileEntry(ui, QStringLiteral("卸出文档结构 ..."), structure);
        ui.ExpectMessage(QStringLiteral("已成功地将文档结构卸出到文件：%1！").arg(structure), fw::IDOK);
        RightClickList(SelectForm(12, QStringLiteral("基本支出表（新）")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // Loaded from the treasury's list (拨款单 chosen there), the budget
    // table in it is named and the office asked before it is overwritten.
    {
        lxtest::UiScript ui;
        ExpectFileEntry(ui, QStringLiteral("载入文档结构 ..."), structure);
        ui.ExpectMessage(QStringLiteral("基本支出表（新）\n\n　　已存在，覆盖吗？"), fw::IDYES);
        ui.ExpectMessage(QStringLiteral("已成功地从文件：%1中载入文档结构！").arg(structure), fw::IDOK);
        RightClickList(SelectForm(1, QStringLiteral("拨款单")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(FormNames(12).contains(QStringLiteral("基本支出表（新）")));

    // The department's copy.
    Restart(QStringLiteral("dpx"), yearFile);
    const QString title = QStringLiteral("Select Trim(sFna) From LxFormList Where nFlag=235 And nForm=1");
    // Loaded from the treasury's list as in the office (拨款单 chosen), or
    // from the budget tab's list with no form chosen: the table is named
    // and refused, and nothing is said to be loaded.
    const auto refusedLoad = [&](CLxTemplateList* list) {
        ASSERT_TRUE(list);
        lxtest::UiScript ui;
        ExpectFileEntry(ui, QStringLiteral("载入文档结构 ..."), structure);
        ui.ExpectMessage(QStringLiteral("基本支出表\n\n　　") + kFixedDesign, fw::IDOK);
        RightClickList(list);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui.Transcript().size(), 3) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(SelectText(Year(), title), QStringLiteral("基本支出表"));
    };
    refusedLoad(SelectForm(1, QStringLiteral("拨款单")));
    EXPECT_EQ(SelectText(Year(), title), QStringLiteral("基本支出表"));
    EXPECT_EQ(FormNames(12), (QStringList{QStringLiteral("部门预算表"), QStringLiteral("基本支出表")}));
    // 文档属性 refuses as it did.
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("文档属性 ..."));
        ui.ExpectDialog(0, [](QDialog& d) {
            TypeOver(lxtest::Edit(d, IDC_PROPS_TITLE), QStringLiteral("基本支出表（改）"));
            lxtest::Click(d, fw::IDOK);
            d.reject();
        });
        ui.ExpectMessage(kFixedDesign, fw::IDOK);
        RightClickList(SelectForm(12, QStringLiteral("基本支出表")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(SelectText(Year(), title), QStringLiteral("基本支出表"));
}

// A change of a table's properties in the department's copy is refused
// when 确定 is pressed, before the sheet asks anything of the header cells
// that the change would leave incomplete, and the refusal says where the
// change is made; nothing is stored.
TEST_F(DeptBudgetOfficeTables, APropertyChangeIsRefusedBeforeTheHeaderQuestionAndSaysWhereItIsMade)
{
    const QString shown = QStringLiteral("Select Count(*) From LxFormFormula Where nFlag=235 And nForm=1 And nType>=100");
    const long long before = SelectLong(Year(), shown);
    lxtest::UiScript ui;
    ui.ExpectPopupMenu(QStringLiteral("文档属性 ..."));
    ui.ExpectDialog(0, [&ui](QDialog& d) {
        auto& sheet = dynamic_cast<CLxPublicSheet&>(d);
        sheet.findChild<QTabWidget*>()->setCurrentWidget(sheet.Page2());
        auto* list = sheet.Page2()->findChild<CLxListCtrl*>();
        QAbstractItemView* rows = list->CurrentView();
        // 数值2, the third amount, checked with the space bar.
        GoToRow(rows, QStringLiteral("8"));
        ASSERT_EQ(rows->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("数值2"));
        uitest::PressKey(rows, Qt::Key_Space, QStringLiteral(" "));
        ASSERT_TRUE(list->GetCheck(7));
        ui.ExpectMessage(kFixedDesign, fw::IDOK);
        lxtest::Click(sheet, fw::IDOK);
        EXPECT_TRUE(sheet.isVisible());
        sheet.reject();
    });
    RightClickList(SelectForm(12, QStringLiteral("基本支出表")));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SelectLong(Year(), shown), before);
}

// What cannot act in the department's copy is grey or says why: in the
// budget tab's list, paste and 载入文档结构 are grey with no row chosen as
// with a table chosen; in the treasury list, the office's copied table is
// refused with the reason its file cannot be opened here.
TEST_F(DeptBudgetOfficeTables, PasteAndStructureLoadAreGreyOrSayWhyTheyCannotAct)
{
    // The office copies its table in its budget tab.
    Restart(QStringLiteral("gkd"), OfficeFile());
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(int(fw::ID_EDIT_COPY));
        RightClickList(SelectForm(12, QStringLiteral("基本支出表")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    Restart(QStringLiteral("dpx"), yearFile);

    const auto greyIn = [](CLxTemplateList* list, const char* where) {
        ASSERT_TRUE(list);
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(0);
        RightClickList(list);
        ASSERT_EQ(ui.Transcript().size(), 1) << where;
        const auto& menu = ui.Transcript().first();
        for (int id : {int(fw::ID_EDIT_PASTE), int(ID_IMPORT_STRUCTURE)}) {
            EXPECT_TRUE(menu.commands.contains(id)) << where << " " << id;
            EXPECT_FALSE(menu.enabledCommands.contains(id)) << where << " " << id;
        }
    };
    CLxTemplateList* budgetList = ShowModule(12);
    ASSERT_TRUE(budgetList);
    for (int row = 0; row < budgetList->GetItemCount(); ++row) {
        budgetList->SetItemSelected(row, false);
    }
    greyIn(budgetList, "no row chosen");
    greyIn(SelectForm(12, QStringLiteral("基本支出表")), "基本支出表 chosen");

    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(int(fw::ID_EDIT_PASTE));
        ui.ExpectMessage(QStringLiteral("打开源数据库：%1 失败！\n该文件是另一种配置（gkd）的年度数据文件，"
                                        "只能从本配置（dpx）的年度数据文件粘贴。")
                             .arg(OfficeFile()),
                         fw::IDOK);
        RightClickList(SelectForm(1, QStringLiteral("拨款单")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(FormNames(12), (QStringList{QStringLiteral("部门预算表"), QStringLiteral("基本支出表")}));
}

// A table names its unit above the grid, on the screen, on paper and in
// the workbook: the department's table of 一乡, and the office's table of
// 2 下级 (its units summed).
TEST_F(DeptBudgetOfficeTables, ATableNamesItsUnitOnTheScreenOnPaperAndInTheWorkbook)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("单位表头"));
    const auto unitShown = [&](const QString& unit, const QString& head) {
        SCOPED_TRACE(unit.toStdString());
        CBmYsDoc* table = OpenTable(unit);
        ASSERT_TRUE(table);
        CBmYsView* view = GridOf(table);
        ASSERT_TRUE(view);
        view->resize(1000, 360);
        QApplication::processEvents();
        const QStringList screen = lxtest::VisibleTexts(view);
        EXPECT_TRUE(screen.contains(head)) << screen.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(screen.contains(QStringLiteral("2016 年度"))) << screen.join(QLatin1Char('|')).toStdString();
        const QString pdf = dir + QStringLiteral("/%1.pdf").arg(unit);
        ASSERT_NO_FATAL_FAILURE(PrintWithFileMenu(view, pdf));
        const QString page = lxtest::PdfText(pdf, 1);
        EXPECT_TRUE(page.contains(head)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("基本支出表"))) << page.toStdString();
        // And in the workbook 另存为 writes.
        if (const QString python = lxtest::PythonWithOpenpyxl(); !python.isEmpty()) {
            const QStringList texts = SaveAsWorkbook(python, dir + QStringLiteral("/%1.xlsx").arg(unit));
            EXPECT_TRUE(texts.contains(head)) << texts.join(QLatin1Char('|')).toStdString();
        }
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
    };
    unitShown(QStringLiteral("201"), QStringLiteral("编表单位：一乡"));
    Restart(QStringLiteral("gkd"), OfficeFile());
    const QString lower = SelectText(Year(), QStringLiteral("Select Trim(NA) From PRG Where KNO='92'"));
    ASSERT_FALSE(lower.isEmpty());
    unitShown(QStringLiteral("2"), QStringLiteral("编表单位：") + lower);
}

// The unit's two rows typed, the second with 数值1 left at nothing, saved,
// and the table opened again: the window shows that cell empty, and so does
// the workbook 另存为 writes, beside the figures the other cells show.
TEST_F(DeptBudgetOfficeTables, ACellTheWindowShowsEmptyIsEmptyInTheWorkbook)
{
    SKIP_WITHOUT_OPENPYXL();
    {
        CBmYsView* typed = GridOf(OpenTable(QStringLiteral("201")));
        ASSERT_TRUE(typed);
        TypeTwoRows(typed);
        uitest::PressKey(typed, Qt::Key_Tab);
        lxtest::UiScript ui;
        uitest::PressKey(typed, Qt::Key_S, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
    }
    CBmYsDoc* table = OpenTable(QStringLiteral("201"));
    ASSERT_TRUE(table);
    CBmYsView* view = GridOf(table);
    ASSERT_TRUE(view);
    view->resize(1000, 360);
    QApplication::processEvents();
    const int second = table->m_rows.value(0).indexOf(QStringLiteral("50000"));
    ASSERT_GT(second, 0) << table->m_rows.value(0).join(QLatin1Char('|')).toStdString();
    // The stored row holds a figure of nothing, which the window draws as no text.
    const QString nothing = table->m_rows.value(1).value(second);
    ASSERT_FALSE(nothing.isEmpty());
    ASSERT_EQ(TextToDouble(nothing), 0.0);
    const QStringList shown = lxtest::VisibleTexts(view);
    EXPECT_TRUE(shown.contains(QStringLiteral("777.00"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("0.00")) || shown.contains(QStringLiteral("0")))
        << shown.join(QLatin1Char('|')).toStdString();

    const QString book = lxtest::MakeTempDir(QStringLiteral("空格")) + QStringLiteral("/基本支出表.xlsx");
    SaveAsWorkbook(python, book);
    const QJsonObject cells = lxtest::ReadBackWorkbook(python, book).value(QStringLiteral("cells")).toObject();
    // The rows by the figures in their first amount.
    QString firstRow, secondRow, firstColumn;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const double value = it.value().toObject().value(QStringLiteral("value")).toDouble();
        const QString at = it.key();
        const qsizetype digits = at.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
        if (value == 150000) {
            firstColumn = at.left(digits);
            firstRow = at.mid(digits);
        } else if (value == 777) {
            secondRow = at.mid(digits);
        }
    }
    ASSERT_EQ(firstColumn.size(), 1) << "数值0 found in no single-letter column";
    const QString next(QChar(firstColumn.at(0).unicode() + 1));
    EXPECT_EQ(cells.value(next + firstRow).toObject().value(QStringLiteral("value")).toDouble(), 50000);
    ASSERT_FALSE(secondRow.isEmpty());
    const QJsonValue empty = cells.value(next + secondRow).toObject().value(QStringLiteral("value"));
    EXPECT_TRUE(empty.isNull() || empty.isUndefined()) << QJsonDocument(cells.value(next + secondRow).toObject()).toJson().toStdString();
    lxtest::UiScript ui;
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

// The department's tables take no new document: 新建 is grey in the menu
// and on Ctrl+N, with the table chosen in the budget tab and with it open
// (where Ctrl+N closed it and opened nothing).
TEST_F(DeptBudgetOfficeTables, NewIsGreyWhereTheDepartmentsTablesTakeNoNewDocument)
{
    const QStringList fileNew{QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")};
    const auto pressCtrlN = [this] {
        lxtest::UiScript ui;
        uitest::PressKey(frame->focusWidget() ? frame->focusWidget() : frame, Qt::Key_N, QString(), Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    };
    for (const QString& form : {QStringLiteral("部门预算表"), QStringLiteral("基本支出表")}) {
        ASSERT_TRUE(SelectForm(12, form));
        app->UpdateCommandUI();
        EXPECT_FALSE(menutest::State(frame->menuBar(), fileNew).first) << form.toStdString();
        pressCtrlN();
        EXPECT_EQ(frame->MDIGetActive(), nullptr) << form.toStdString();
    }

    CBmYsDoc* table = OpenTable(QStringLiteral("201"));
    ASSERT_TRUE(table);
    CBmYsView* view = GridOf(table);
    ASSERT_TRUE(view);
    view->setFocus();
    app->UpdateCommandUI();
    EXPECT_FALSE(menutest::State(frame->menuBar(), fileNew).first);
    pressCtrlN();
    EXPECT_EQ(frame->MDIGetActive() ? frame->MDIGetActive()->GetActiveDocument() : nullptr, table);
}

// In an open table 编辑 › 删除(&D) is the Delete key's command: it deletes
// what follows the caret, clears a block and removes whole rows (where a
// row chosen whole stayed for its name), and is grey where it has nothing to
// delete. On the overview it is 删除数据.
TEST_F(DeptBudgetOfficeTables, DeleteActsOrIsGreyInTheDepartmentsTables)
{
    CBmYsDoc* table = OpenTable(QStringLiteral("201"));
    ASSERT_TRUE(table);
    CBmYsView* view = GridOf(table);
    ASSERT_TRUE(view);
    TypeTwoRows(view);
    const QStringList remove{QStringLiteral("编辑(&E)"), QStringLiteral("删除(&D)")};
    QAction* item = menutest::FindItem(frame->menuBar(), remove);
    ASSERT_TRUE(item) << "编辑 › 删除(&D)";
    EXPECT_EQ(item->text(), QStringLiteral("删除(&D)\tDelete"));
    // The caret after 777: nothing follows it.
    EXPECT_FALSE(menutest::State(frame->menuBar(), remove).first);
    uitest::PressKey(view, Qt::Key_Home);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), remove));
    uitest::PressKey(view, Qt::Key_Tab);
    EXPECT_EQ(table->m_rows.value(1).value(2), QStringLiteral("77"));
    // The row of 205 chosen whole (Shift with the arrow keys) and removed.
    for (int i = 0; i < 3; ++i) {
        uitest::PressKey(view, Qt::Key_Backtab);
    }
    ASSERT_EQ(view->Cursor().nCurCol(), 0);
    for (int i = 0; i < 12 && view->Cursor().nCurCol() < 3; ++i) {
        uitest::PressKey(view, Qt::Key_Right, QString(), Qt::ShiftModifier);
    }
    ASSERT_EQ(view->Cursor().nCurCol(), 3);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), remove));
    QStringList keys;
    for (int row = 0; row < table->GetRowCount(); ++row) {
        keys << table->RowKey(row);
    }
    EXPECT_EQ(keys, QStringList{QStringLiteral("320101")});
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select DNO,bs0,bd0,bd1 From BmYs Where nFlag=235")),
              QStringList{QStringLiteral("9201|320101|150000|50000")});
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // On the overview 删除 is 删除数据: 一乡's mark under 表1 chosen with the
    // arrow keys, its data deleted after the question.
    CBmYsDoc* overview = OpenOverview();
    ASSERT_TRUE(overview);
    CBmYsView* grid = GridOf(overview);
    ASSERT_TRUE(grid);
    lxtest::UiScript ui;
    grid->setFocus();
    EXPECT_FALSE(menutest::State(frame->menuBar(), remove).first);
    for (int i = 0; i < overview->GetRowCount() && overview->m_rows.value(grid->Cursor().nCurRow()).value(0) != u"201"; ++i) {
        uitest::PressKey(grid, Qt::Key_Down);
    }
    uitest::PressKey(grid, Qt::Key_Right);
    uitest::PressKey(grid, Qt::Key_Right);
    ASSERT_EQ(overview->m_rows.value(grid->Cursor().nCurRow()).mid(0, 3),
              (QStringList{QStringLiteral("201"), QStringLiteral("一乡"), QStringLiteral("√")}));
    ui.ExpectMessage(QStringLiteral("真的要删除这些数据吗？"), fw::IDYES);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), remove));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From BmYs")), 0);
}

} // namespace

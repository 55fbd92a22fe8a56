// Indicator rows generated from the department budget tables: the choice of
// units and indicator categories in its dialog, categories whose fetch
// formula is not one, and the budget tables' whole course from their
// definition to an expenditure document made from their figures.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbView.h"
#include "budget/DeptBudgetDialogs.h"
#include "budget/DeptBudgetRow.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimItemListDialog.h"
#include "forms/CLxDocTemplate.h"
#include "tests/budget/DeptBudgetWindow.h"
#include "tests/common/ParamRows.h"
#include "ui/CFilterEdit.h"
#include "ui/CLxListCtrl.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

// Seeds a year file with units, indicator categories and one operator's rights, then drives the
// budget windows through scripted menus and dialogs and compares what the grids and tables hold.
// Budget rows come straight from DeptBudgetRow::InsertRows() or from typing into a table.
// OpenExpenditure() opens the document that takes their figures, Generate() runs the fetch dialog
// on it and GridRows() reads the result back as text; the last two use the document and grid the
// first one found, so it has to succeed before them. Stored keys carry a leading group digit that
// dialogs and grids leave out: unit 910101 shows as 10101.
class DeptBudgetFetchWindow : public DeptBudgetEntryWindow {
protected:
    void SetUp() override
    {
        DeptBudgetEntryWindow::SetUp();
        // A fatal assertion in the base SetUp() ends only that function, so it has to be looked
        // for here before the database is used.
        if (HasFatalFailure()) {
            return;
        }
        // Units of three digits on the first level and two on the second.
        ASSERT_TRUE(ChangeDimLevelLength(LedgerItems(), &db, 9, 0, 3));
        // 机关 (9101) with 一科 and 二科; indicator categories whose fetch
        // formulas sum columns of table 1, and two that are no formulas.
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','机关','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('910101','一科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('910102','二科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('601','基本支出','','1:0;1')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('602','项目支出','','1:2')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('603','注入','','1:0 Or 1=1')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('604','空栏','','1:0;;1')",
              "INSERT INTO PWR(OPNO,PWR) VALUES('102','1254')"});
        lxtest::PutParam(&db, ParamCode::NumberWords, 0, QString(), QStringLiteral("财预"));
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, app.edition));
        // The operator is set before LoadRights(), and the PWR row for 102 is already in the file
        // by then; the rights could not be that row's in another order.
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
    }

    // Builds one row of table 1, with a, b and c in bd0, bd1 and bd2. Unit and subject are full
    // keys with their group digit. A caller that needs a row of another table changes m_form
    // afterwards, as the limits of table 2 do.
    static DeptBudgetRow Line(const char* unit, const char* subject, double a, double b, double c)
    {
        DeptBudgetRow r;
        r.m_templateNumber = CBmYsDoc::kTemplate;
        r.m_form = 1;
        r.m_unit = QString::fromUtf8(unit);
        r.m_texts[0] = QString::fromUtf8(subject);
        r.m_values[0] = a;
        r.m_values[1] = b;
        r.m_values[2] = c;
        return r;
    }

    // A new 支出指标文书（一） in its window.
    bool OpenExpenditure()
    {
        CLxDocTemplate* t = app.budget->FindTemplate(222);
        FormEntry entry;
        for (const FormEntry& f : t->m_forms) {
            if (f.nForm == 0) {
                entry = f;
            }
        }
        expenditure = qobject_cast<CYsZbDoc*>(t->OpenForm(entry, 0, 1, 0));
        Flush();
        // Cleared first, so that a view from an earlier document cannot make a failed opening look
        // like a success.
        grid = nullptr;
        // The cast above gives null when no document or one of another type was opened; the empty
        // list then skips the loop and the method returns false.
        for (fw::View* v : expenditure ? expenditure->Views() : QList<fw::View*>()) {
            if (auto* found = qobject_cast<CYsZbView*>(v)) {
                grid = found;
            }
        }
        return grid != nullptr;
    }
    // 从部门预算数中生成指标文书 from the grid's context menu, the dialog
    // given the units and categories; the formula errors it lists, if any.
    void Generate(const QString& units, const QString& categories, const QString& errors = QString())
    {
        // Menu, dialog and message are scripted before the menu is opened at the end, because that
        // one call runs through all of them before it returns.
        ui.ExpectPopupMenu(CYsZbView::ID_FROM_DEPT_BUDGETS);
        ui.ExpectDialog(DeptBudgetFetchDialog::IDD, [=](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("从部门预算数中生成指标文书"));
            for (int id : {int(DeptBudgetFetchDialog::IDC_UNITS), int(DeptBudgetFetchDialog::IDC_CLASSES)}) {
                auto* edit = qobject_cast<CFilterEdit*>(lxtest::Edit(d, id));
                ASSERT_TRUE(edit);
                EXPECT_TRUE(edit->Accepts(QStringLiteral("0123456789;")));
                // Each sample holds one character besides digits and semicolons, and the edit has
                // to refuse the whole text because of it.
                for (const char* bad : {"1,2", "1 2", "1-2", "a", "1'"}) {
                    EXPECT_FALSE(edit->Accepts(QString::fromLatin1(bad))) << bad;
                }
            }
            lxtest::Edit(d, DeptBudgetFetchDialog::IDC_UNITS)->setText(units);
            lxtest::Edit(d, DeptBudgetFetchDialog::IDC_CLASSES)->setText(categories);
            lxtest::Click(d, fw::IDOK);
        });
        // The errors come as one line per category, code and name, each ended by a line break, in
        // the form the message appends them to its heading.
        if (!errors.isEmpty()) {
            ui.ExpectMessage(QStringLiteral("下列指标类别的取数公式出错：\n") + errors, fw::IDOK);
        }
        grid->OnContextMenuPopup(grid->mapToGlobal(QPoint(10, 10)));
    }
    // Each grid row as unit|subject|category|amount.
    QStringList GridRows() const
    {
        QStringList out;
        for (int r = 0; r < expenditure->GetRowCount(); ++r) {
            if (expenditure->IsRowEmpty(r)) {
                continue;
            }
            QStringList cells;
            for (int id : {int(CYsZbDoc::kUnitColumn), int(CYsZbDoc::kSubjectColumn), int(CYsZbDoc::kCategoryColumn),
                           int(CYsZbDoc::kAmountColumn)}) {
                // Columns are looked up by id, so the result does not depend on their order in the
                // grid. A missing column gives "-" and keeps the other parts in their places.
                const int col = expenditure->ColumnIndex(id);
                cells << (col >= 0 ? expenditure->m_rows[r][col].trimmed() : QStringLiteral("-"));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Null until OpenExpenditure() sets it. Generate() and GridRows() use these two pointers
    // without a check, so a test asserts OpenExpenditure() first.
    CYsZbDoc* expenditure = nullptr;
    CYsZbView* grid = nullptr;
};

TEST_F(DeptBudgetFetchWindow, GeneratesRowsPerUnitAndCategoryAndListsTheFormulasThatAreNone)
{
    DeptBudgetRow store;
    // The third unit is not among those chosen below, so its 100s would show up in the grid if the
    // choice of units were ignored.
    store.InsertRows({Line("910101", "3200102", 10, 5, 7), Line("910102", "3200103", 4, 0, 0),
                      Line("9201", "3200102", 100, 100, 100)},
                     &db);
    ASSERT_TRUE(OpenExpenditure());
    ASSERT_EQ(expenditure->kind, 3);
    EXPECT_TRUE(grid->IsContextCommandEnabled(CYsZbView::ID_FROM_DEPT_BUDGETS));

    // Cancel changes nothing.
    ui.ExpectPopupMenu(CYsZbView::ID_FROM_DEPT_BUDGETS);
    ui.ExpectDialog(DeptBudgetFetchDialog::IDD, [](QDialog& d) { lxtest::Click(d, fw::IDCANCEL); });
    grid->OnContextMenuPopup(grid->mapToGlobal(QPoint(10, 10)));
    // The stored rows could have been fetched, so an empty grid and an unset bModified show that
    // the cancelled dialog stopped the command.
    EXPECT_TRUE(GridRows().isEmpty());
    EXPECT_EQ(grid->bModified, 0);

    // A unit given twice counts once; every category, the two that are no
    // fetch formulas listed and left out.
    Generate(QStringLiteral("10101;10102;10101"), QString(), QStringLiteral("03 ---- 注入\n04 ---- 空栏\n"));
    // Category 01 adds bd0 and bd1: 10 + 5 = 15 for 10101 and 4 + 0 = 4 for 10102. Category 02
    // takes bd2, which is 7 for 10101 and 0 for 10102, and a sum of zero gives no row. Counting
    // 10101 twice would have doubled its amounts or its rows.
    EXPECT_THAT(GridRows(), ElementsAre(QStringLiteral("10101|200102|01|15.00"), QStringLiteral("10101|200102|02|7.00"),
                                        QStringLiteral("10102|200103|01|4.00")));
    EXPECT_EQ(grid->bModified, 1);
    EXPECT_FALSE(grid->IsContextCommandEnabled(CYsZbView::ID_FROM_DEPT_BUDGETS)) << "the grid has rows";
}

TEST_F(DeptBudgetFetchWindow, WithoutAUnitEveryUnitsFiguresAreTaken)
{
    DeptBudgetRow store;
    store.InsertRows({Line("910101", "3200102", 10, 5, 7), Line("9201", "3200103", 1, 2, 3)}, &db);
    ASSERT_TRUE(OpenExpenditure());
    // Category 02 reads bd2 alone, so the rows are 7 and 3. Since only this category is chosen,
    // the two broken formulas are not looked at and no message is expected.
    Generate(QString(), QStringLiteral("02"));
    EXPECT_THAT(GridRows(), ElementsAre(QStringLiteral("10101|200102|02|7.00"), QStringLiteral("201|200103|02|3.00")));
}

TEST_F(DeptBudgetFetchWindow, ThePickerAppendsTheChosenCategoriesAndCancelGeneratesNothing)
{
    ASSERT_TRUE(OpenExpenditure());
    QString text;
    ui.ExpectPopupMenu(CYsZbView::ID_FROM_DEPT_BUDGETS);
    // The picker opens while the fetch dialog is still running, so its handler is scripted from
    // inside this one, just before the click that opens it.
    ui.ExpectDialog(DeptBudgetFetchDialog::IDD, [&](QDialog& d) {
        QLineEdit* classes = lxtest::Edit(d, DeptBudgetFetchDialog::IDC_CLASSES);
        classes->setText(QStringLiteral("01"));
        ui.ExpectDialog(DimItemListDialog::IDD, [](QDialog& p) {
            auto& picker = static_cast<DimItemListDialog&>(p);
            EXPECT_EQ(picker.Group(), 6);
            // Whatever the picker has selected on opening is cleared, so that the text afterwards
            // shows only the two codes chosen here.
            picker.CodeList().CurrentView()->selectionModel()->clearSelection();
            picker.CodeList().SelectItemsByText({QStringLiteral("02"), QStringLiteral("03")});
            lxtest::Click(p, fw::IDOK);
        });
        lxtest::Click(d, DeptBudgetFetchDialog::IDC_PICK_CLASSES);
        // Read before the cancel, while the dialog and its edit still exist.
        text = classes->text();
        lxtest::Click(d, fw::IDCANCEL);
    });
    grid->OnContextMenuPopup(grid->mapToGlobal(QPoint(10, 10)));
    // The code already in the edit stays in front and the chosen ones follow, joined by
    // semicolons.
    EXPECT_EQ(text, QStringLiteral("01;02;03"));
    EXPECT_TRUE(GridRows().isEmpty());
}

TEST_F(DeptBudgetFetchWindow, TheOpenDialogsPickerFillsTheCodeAndACancelledOneChangesNothing)
{
    Table(QStringLiteral("910101"));
    // With nOpen=1 the table is reached through the open dialog. With 0 the overview opens without
    // one, which the last test uses.
    Exec({"UPDATE LxFormList SET nOpen=1 WHERE nFlag=235 AND nForm=1"});
    // No group has this number, so the check after the dialog fails if the picker was never
    // reached.
    int group = -1;
    QString afterCancel;
    auto* table = qobject_cast<CBmYsDoc*>(
        OpenFormFromList(CBmYsDoc::kTemplate, OpenDeptBudgetDialog::IDD, [&](QDialog& d) {
            QLineEdit* code = lxtest::Edit(d, OpenDeptBudgetDialog::IDC_CODE);
            auto* name = lxtest::Control<QLabel>(d, OpenDeptBudgetDialog::IDC_NAME);
            ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& p) {
                auto& items = static_cast<DimItemListDialog&>(p);
                group = items.Group();
                CLxListCtrl& codes = items.CodeList();
                QStringList shown;
                for (int i = 0; i < codes.GetItemCount(); ++i) {
                    shown << codes.GetItemText(i, 0);
                    // Each item is deselected on the way, so that 101 is the only one chosen when
                    // the picker is confirmed.
                    codes.SetItemSelected(i, false);
                }
                EXPECT_TRUE(shown.contains(QStringLiteral("101"))) << shown.join(QLatin1Char(',')).toStdString();
                codes.SelectItemByText(QStringLiteral("101"), false);
                items.OnCommand(fw::IDOK);
            });
            lxtest::Click(d, OpenDeptBudgetDialog::IDC_PICK);
            EXPECT_EQ(code->text(), QStringLiteral("101"));
            EXPECT_EQ(name->text(), QStringLiteral("机关"));
            // The second picker is rejected, and the code from the first has to survive it,
            // because the table is then opened with that code.
            ui.ExpectDialog(DimItemListDialog::IDD, [](QDialog& p) { p.reject(); });
            lxtest::Click(d, OpenDeptBudgetDialog::IDC_PICK);
            afterCancel = code->text();
            lxtest::Click(d, fw::IDOK);
        }));
    EXPECT_EQ(group, 9);
    EXPECT_EQ(afterCancel, QStringLiteral("101"));
    ASSERT_TRUE(table);
    // The dialog shows 101, while the document's unit holds the full key with the group digit 9 in
    // front.
    EXPECT_EQ(table->m_unit.KNO, QStringLiteral("9101"));
    EXPECT_TRUE(table->IsReadOnly()) << "a unit with sub-units shows their sums";
}

// A unit with sub-units shows their sums; its totals line takes the rows
// its document counts (the subtotal rows above them would count twice),
// while a sub-unit's own table sums every row.
TEST_F(DeptBudgetFetchWindow, TheSummedTablesDocumentChoosesTheRowsOfItsTotalsLine)
{
    // Expected sums for 机关: subject 3200102 gives 70, 50 and 120, subject 3200103 gives 5, 0 and
    // 5, so the totals line is 75, 50 and 125.
    DeptBudgetRow().InsertRows({Line("910101", "3200102", 30, 20, 50), Line("910102", "3200102", 40, 30, 70),
                                Line("910102", "3200103", 5, 0, 5)},
                               &db);
    ASSERT_TRUE(OpenTable("101"));
    ASSERT_TRUE(doc->IsReadOnly());
    EXPECT_TRUE(doc->SumsUnitRowsOnly());
    QStringList counted;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        if (doc->RowCountsInTotals(r)) {
            counted << doc->RowKey(r);
        }
    }
    EXPECT_THAT(counted, ElementsAre(QStringLiteral("3200102"), QStringLiteral("3200103")));
    EXPECT_GT(doc->GetRowCount(), counted.size()) << "the group rows are shown";
    // One entry per shown column. The amounts start at column 2, so bd0, bd1 and bd2 are totalled
    // in entries 2, 3 and 4.
    QList<double> totals(doc->m_nShown, 0.0);
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        // Every row is handed over, subtotal rows too. Leaving those out is up to the view, which
        // is what the exact totals below prove.
        view->AccumulateRowTotals(r, totals);
    }
    EXPECT_EQ(totals.value(2), 75.0);
    EXPECT_EQ(totals.value(3), 50.0);
    EXPECT_EQ(totals.value(4), 125.0);
    app.CloseAllDocuments(true);
    Flush();

    // 10102 has no units below it, so its table can be edited and the restriction to unit rows
    // does not apply.
    ASSERT_TRUE(OpenTable("10102"));
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_FALSE(doc->SumsUnitRowsOnly());
}

TEST_F(DeptBudgetFetchWindow, TablesEnteredCheckedCorrectedAndTurnedIntoAnExpenditureDocument)
{
    // 1. Table 1: 数值2 is 数值0 + 数值1, and its total may not exceed the
    //    unit's figure in table 2.
    Table(QStringLiteral("910101"), QStringLiteral("#c3+#c4\\<=bmys(2,\"0\",\"\",\"#dw\")"));
    // The check compares each unit's total with its own bd0 in table 2. 910101 will have 30 + 20 +
    // 5 = 55 against 100 and pass, 910102 will have 40 + 30 + 5 = 75 against 50 and fail.
    DeptBudgetRow limit = Line("910101", "3200102", 100, 0, 0);
    limit.m_form = 2;
    DeptBudgetRow other = Line("910102", "3200102", 50, 0, 0);
    other.m_form = 2;
    DeptBudgetRow().InsertRows({limit, other}, &db);

    // 2. Both units entered through the open dialog; 二科 exceeds its figure.
    auto enter = [&](const char* unit, const char* a, const char* b) {
        ASSERT_TRUE(OpenTable(unit));
        ASSERT_FALSE(doc->IsReadOnly());
        // Subjects are typed without their group digit. Column 4 is left alone, since the table
        // works it out from columns 2 and 3.
        Type(0, 0, QStringLiteral("200102"));
        Type(0, 2, QString::fromLatin1(a));
        Type(0, 3, QString::fromLatin1(b));
        Type(1, 0, QStringLiteral("200103"));
        Type(1, 2, QStringLiteral("5"));
        // Saving succeeds for the unit over its limit as well: the failed check is shown in the
        // overview and does not hold back the data.
        EXPECT_TRUE(doc->SaveData(0));
        app.CloseAllDocuments(true);
        Flush();
    };
    enter("10101", "30", "20");
    enter("10102", "40", "30");
    // bd2 is stored although it was not typed: 30 + 20 = 50 and 40 + 30 = 70. With one of the two
    // amounts left empty it equals the other, 5.
    EXPECT_THAT(Texts(QStringLiteral("DNO,bs0,bd2"), QStringLiteral("From BmYs Where nForm=1 Order By DNO,bs0")),
                ElementsAre(QStringLiteral("910101|3200102|50"), QStringLiteral("910101|3200103|5"),
                            QStringLiteral("910102|3200102|70"), QStringLiteral("910102|3200103|5")));
    // 机关 shows their sums, read-only.
    ASSERT_TRUE(OpenTable("101"));
    EXPECT_TRUE(doc->IsReadOnly());
    QStringList sums;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        // The cell at m_nShown + 1 lies beyond the shown columns. It is empty on subtotal rows,
        // which keeps them out of the list: 50 + 70 = 120 and 5 + 5 = 10 remain.
        if (!doc->m_rows[r][doc->m_nShown + 1].isEmpty()) {
            sums << doc->RowKey(r) + QLatin1Char('|') + QString::number(TextToDouble(doc->m_rows[r][4]));
        }
    }
    EXPECT_THAT(sums, ElementsAre(QStringLiteral("3200102|120"), QStringLiteral("3200103|10")));
    QList<double> totals(doc->m_nShown, 0.0);
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        view->AccumulateRowTotals(r, totals);
    }
    EXPECT_EQ(totals.value(4), 130.0) << "the subtotal rows are not counted again";
    app.CloseAllDocuments(true);
    Flush();

    // 3. The overview marks the failing unit.
    auto overviewMarks = [&] {
        // nOpen is 0 only while the overview is opened. It is set back to 1 at once, because the
        // later OpenTable() calls go through the open dialog.
        Exec({"UPDATE LxFormList SET nOpen=0 WHERE nFlag=235 AND nForm=1"});
        auto* overview = qobject_cast<CBmYsDoc*>(OpenFormFromList(CBmYsDoc::kTemplate, -1, nullptr));
        Exec({"UPDATE LxFormList SET nOpen=1 WHERE nFlag=235 AND nForm=1"});
        QStringList marks;
        for (int r = 0; overview && r < overview->GetRowCount(); ++r) {
            marks << overview->m_rows[r][0] + QLatin1Char('|') + overview->m_rows[r][2];
        }
        // The overview is closed after each reading, so the next call opens it anew and shows the
        // marks after the correction.
        app.CloseAllDocuments(true);
        Flush();
        return marks;
    };
    // Compared as a superset because the overview may list further units, which do not matter
    // here.
    EXPECT_THAT(overviewMarks(), ::testing::IsSupersetOf({QStringLiteral("101|√"), QStringLiteral("10101|√"),
                                                          QStringLiteral("10102|×")}));

    // 4. Corrected: 40 + 5 stays within 50.
    ASSERT_TRUE(OpenTable("10102", 1));
    Type(0, 3, QStringLiteral("5"));
    // Typing in column 3 recalculates column 4 right away. With the 5 of the second row the unit
    // now has 45 + 5 = 50, exactly its limit, which the "<=" of the formula lets pass.
    EXPECT_EQ(TextToDouble(doc->m_rows[0][4]), 45.0);
    EXPECT_TRUE(doc->SaveData(0));
    app.CloseAllDocuments(true);
    Flush();
    EXPECT_THAT(overviewMarks(), ::testing::IsSupersetOf({QStringLiteral("10101|√"), QStringLiteral("10102|√")}));

    // 5. A 支出指标文书（一） from both units' 数值2 (category 02 sums it).
    ASSERT_TRUE(OpenExpenditure());
    Generate(QStringLiteral("10101;10102"), QStringLiteral("02"));
    // One row for each unit and subject with the corrected figures: 45 in place of 70 shows that
    // the fetch reads what was saved last.
    EXPECT_THAT(GridRows(),
                ElementsAre(QStringLiteral("10101|200102|02|50.00"), QStringLiteral("10101|200103|02|5.00"),
                            QStringLiteral("10102|200102|02|45.00"), QStringLiteral("10102|200103|02|5.00")));
    // The department is the user's to give before saving.
    const int department = expenditure->ColumnIndex(CYsZbDoc::kDepartmentColumn);
    ASSERT_GE(department, 0);
    for (int r = 0; r < 4; ++r) {
        // These calls repeat what editing a cell does: the cursor goes to the cell, the document
        // takes the text, the view is told of the change, and the edit is loaded again from the
        // cell.
        grid->SetCurrentCell(r, department, 0, QStringLiteral("TEXT"));
        expenditure->SetCellText(r, department, QStringLiteral("TEXT"), QStringLiteral("01"));
        grid->OnCellChanged(QStringLiteral("01"), r, department, QStringLiteral("TEXT"));
        grid->LoadCurrentCell();
    }
    expenditure->header.T = QStringLiteral("20160315");
    expenditure->header.DH = QStringLiteral("00031");
    expenditure->header.Mry = QStringLiteral("部门预算");
    // The same word the fixture stored under ParamCode::NumberWords.
    expenditure->header.WNZ = QStringLiteral("财预");
    expenditure->header.WNO = 31;
    expenditure->header.TP = QStringLiteral("通知");
    ASSERT_TRUE(expenditure->SaveData(0));
    // Saving puts the group digits back: unit 10101 becomes 910101, subject 200102 becomes 3200102
    // and category 02 becomes 602. RN keeps the order of the grid.
    EXPECT_THAT(Texts(QStringLiteral("KNO4,KNO0,KNO2,MY"), QStringLiteral("From YsZb Where DH='00031' Order By RN")),
                ElementsAre(QStringLiteral("910101|3200102|602|50"), QStringLiteral("910101|3200103|602|5"),
                            QStringLiteral("910102|3200102|602|45"), QStringLiteral("910102|3200103|602|5")));
}

} // namespace
} // namespace budgettest

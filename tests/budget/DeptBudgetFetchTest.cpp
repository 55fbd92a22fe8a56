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
#include "forms/CLxDocTemplate.h"
#include "tests/budget/LedgerWindowYear.h"
#include "ui/CFilterEdit.h"

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

class DeptBudgetFetchWindow : public LedgerWindowYear {
protected:
    void SetUp() override
    {
        LedgerWindowYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // 机关 (9101) with 一科 and 二科; indicator categories whose fetch
        // formulas sum columns of table 1, and two that are no formulas.
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','机关','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('910101','一科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('910102','二科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('601','基本支出','','1:0;1')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('602','项目支出','','1:2')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('603','注入','','1:0 Or 1=1')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('604','空栏','','1:0;;1')",
              "INSERT INTO PWR(OPNO,PWR) VALUES('102','1254')",
              "INSERT INTO PWR(OPNO,PWR) VALUES('102','1271')",
              "INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(9134,0,'','财预')"});
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, app.edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
    }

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
        doc = qobject_cast<CYsZbDoc*>(t->OpenForm(entry, 0, 1, 0));
        Flush();
        view = nullptr;
        for (fw::View* v : doc ? doc->Views() : QList<fw::View*>()) {
            if (auto* grid = qobject_cast<CYsZbView*>(v)) {
                view = grid;
            }
        }
        return view != nullptr;
    }
    // 从部门预算数中生成指标文书 from the grid's context menu, the dialog
    // given the units and categories; the formula errors it lists, if any.
    void Generate(const QString& units, const QString& categories, const QString& errors = QString())
    {
        ui.ExpectPopupMenu(CYsZbView::ID_FROM_DEPT_BUDGETS);
        ui.ExpectDialog(DeptBudgetFetchDialog::IDD, [=](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("从部门预算数中生成指标文书"));
            for (int id : {int(DeptBudgetFetchDialog::IDC_UNITS), int(DeptBudgetFetchDialog::IDC_CLASSES)}) {
                auto* edit = qobject_cast<CFilterEdit*>(lxtest::Edit(d, id));
                ASSERT_TRUE(edit);
                EXPECT_TRUE(edit->Accepts(QStringLiteral("0123456789;")));
                for (const char* bad : {"1,2", "1 2", "1-2", "a", "1'"}) {
                    EXPECT_FALSE(edit->Accepts(QString::fromLatin1(bad))) << bad;
                }
            }
            lxtest::Edit(d, DeptBudgetFetchDialog::IDC_UNITS)->setText(units);
            lxtest::Edit(d, DeptBudgetFetchDialog::IDC_CLASSES)->setText(categories);
            lxtest::Click(d, fw::IDOK);
        });
        if (!errors.isEmpty()) {
            ui.ExpectMessage(QStringLiteral("下列指标类别的取数公式出错：\n") + errors, fw::IDOK);
        }
        view->OnContextMenuPopup(view->mapToGlobal(QPoint(10, 10)));
    }
    // Each grid row as unit|subject|category|amount.
    QStringList GridRows() const
    {
        QStringList out;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            if (doc->IsRowEmpty(r)) {
                continue;
            }
            QStringList cells;
            for (int id : {int(CYsZbDoc::kUnitColumn), int(CYsZbDoc::kSubjectColumn), int(CYsZbDoc::kCategoryColumn),
                           int(CYsZbDoc::kAmountColumn)}) {
                const int col = doc->ColumnIndex(id);
                cells << (col >= 0 ? doc->m_rows[r][col].trimmed() : QStringLiteral("-"));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    CYsZbDoc* doc = nullptr;
    CYsZbView* view = nullptr;
};

TEST_F(DeptBudgetFetchWindow, GeneratesRowsPerUnitAndCategoryAndListsTheFormulasThatAreNone)
{
    DeptBudgetRow store;
    store.InsertRows({Line("910101", "3200102", 10, 5, 7), Line("910102", "3200103", 4, 0, 0),
                      Line("9201", "3200102", 100, 100, 100)},
                     &db);
    ASSERT_TRUE(OpenExpenditure());
    ASSERT_EQ(doc->kind, 3);
    EXPECT_TRUE(view->IsContextCommandEnabled(CYsZbView::ID_FROM_DEPT_BUDGETS));

    // Cancel changes nothing.
    ui.ExpectPopupMenu(CYsZbView::ID_FROM_DEPT_BUDGETS);
    ui.ExpectDialog(DeptBudgetFetchDialog::IDD, [](QDialog& d) { lxtest::Click(d, fw::IDCANCEL); });
    view->OnContextMenuPopup(view->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(GridRows().isEmpty());
    EXPECT_EQ(view->bModified, 0);

    // A unit given twice counts once; every category, the two that are no
    // fetch formulas listed and left out.
    Generate(QStringLiteral("10101;10102;10101"), QString(), QStringLiteral("03 ---- 注入\n04 ---- 空栏\n"));
    EXPECT_THAT(GridRows(), ElementsAre(QStringLiteral("10101|200102|01|15.00"), QStringLiteral("10101|200102|02|7.00"),
                                        QStringLiteral("10102|200103|01|4.00")));
    EXPECT_EQ(view->bModified, 1);
    EXPECT_FALSE(view->IsContextCommandEnabled(CYsZbView::ID_FROM_DEPT_BUDGETS)) << "the grid has rows";
}

TEST_F(DeptBudgetFetchWindow, WithoutAUnitEveryUnitsFiguresAreTaken)
{
    DeptBudgetRow store;
    store.InsertRows({Line("910101", "3200102", 10, 5, 7), Line("9201", "3200103", 1, 2, 3)}, &db);
    ASSERT_TRUE(OpenExpenditure());
    Generate(QString(), QStringLiteral("02"));
    EXPECT_THAT(GridRows(), ElementsAre(QStringLiteral("10101|200102|02|7.00"), QStringLiteral("201|200103|02|3.00")));
}

} // namespace
} // namespace budgettest

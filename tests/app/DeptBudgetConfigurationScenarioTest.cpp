// The department-budget edition (dpx) as a department uses it: the tables
// its upper unit designed filled for its own unit and saved, another unit's
// data file imported on the overview, and a change of a table's design
// refused, since the tables are the upper unit's.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/CZbDataType.h"
#include "budget/DeptBudgetDialogs.h"
#include "budget/DeptBudgetRow.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/SortOrder.h"
#include "forms/CLxPublicSheet.h"
#include "multidim/CCkType.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/DeptBudgetDesign.h"
#include "tests/common/Controls.h"
#include "tests/common/DrawnTexts.h"
#include "tests/common/ParamRows.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <functional>

namespace {

class DeptBudgetConfigurationScenario : public producttest::ConfigurationScenario {
protected:
    DeptBudgetConfigurationScenario() : ConfigurationScenario(QStringLiteral("部门预算单位"), QStringLiteral("dpx")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // What the upper unit's copy of its file brings: units, subjects and
        // table 1 with three number columns.
        for (const auto& [code, name] : {std::pair{"320", "一般公共服务"}, {"32001", "人大事务"},
                                         {"3200102", "一般行政管理事务"}, {"3200103", "机关服务"}, {"92", "下级"},
                                         {"9201", "一乡"}, {"9202", "二乡"}}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        // Subjects of group 3 have levels of 2 digits each.
        ParamRec(Year()).DeleteWhere(ParamCode::ItemLevelLengths, Condition::Between(QStringLiteral("CSN"), 18, 20));
        for (const auto& [number, length] : {std::pair{18, 2}, {19, 2}, {20, 2}}) {
            lxtest::PutParam(Year(), ParamCode::ItemLevelLengths, number, QString(), QString::number(length));
        }
        app->LedgerModule()->LoadLevelLengths(Year());
        GrantModule(12);
        producttest::DesignDeptBudgetTable(Year(), 1, QStringLiteral("基本支出表"), {5, 6, 7});
    }
    // Another unit's data file, as its department sends it.
    QString UnitFile(const QString& unit, double amount)
    {
        const QString path = lxtest::MakeTempDir(QStringLiteral("dpxunit")) + QStringLiteral("/2016.dpx");
        CDaoDatabase file;
        EXPECT_TRUE(CreateDatabase(&file, path));
        CZbDataType::CreateBmYsTable(&file);
        DeptBudgetRow().InsertRows({TableRow(unit, QStringLiteral("3200103"), amount)}, &file);
        return path;
    }
    // A row of table 1: a unit's amount of a subject.
    static DeptBudgetRow TableRow(const QString& unit, const QString& subject, double amount)
    {
        DeptBudgetRow row;
        row.m_templateNumber = CBmYsDoc::kTemplate;
        row.m_form = 1;
        row.m_unit = unit;
        row.m_texts[0] = subject;
        row.m_values[0] = amount;
        return row;
    }
    // Table 1's design as the upper unit changes it in the treasury edition, stored.
    void Design(const std::function<void(FormDefinition&)>& change)
    {
        CBmYsDoc design(Configuration(QStringLiteral("gkd")), ItemLedger());
        design.m_nFlag = CBmYsDoc::kTemplate;
        design.m_nModule = 12;
        design.m_formEntry.nForm = 1;
        design.PrepareOpen();
        design.QueryTexts() = QStringList{QStringLiteral("9201"), QStringLiteral("0")};
        design.InitQueryParameters();
        design.BuildDefinition();
        change(design.m_definition);
        design.m_definition.SaveForm();
    }
    // Table 1 opened from the module's list for the unit typed when it asks.
    CBmYsDoc* OpenTable(lxtest::UiScript& ui, const QString& unit)
    {
        return qobject_cast<CBmYsDoc*>(OpenForm(CBmYsDoc::kTemplate, 1, ui, [unit](lxtest::UiScript& asked) {
            asked.ExpectDialog(OpenDeptBudgetDialog::IDD, [unit](QDialog& d) {
                lxtest::Edit(d, OpenDeptBudgetDialog::IDC_CODE)->setText(unit);
                lxtest::Click(d, fw::IDOK);
            });
        }));
    }
    QStringList Stored()
    {
        DeptBudgetRowArray rows;
        DeptBudgetRow().LoadRows(false, Condition::Equals(QStringLiteral("nFlag"), 235),
                                 SortOrder::ByColumns({QStringLiteral("DNO"), QStringLiteral("nr")}), rows, Year());
        QStringList out;
        for (const DeptBudgetRow& r : rows) {
            out << QStringLiteral("%1|%2|%3").arg(r.m_unit, r.m_texts[0]).arg(r.m_values[0]);
        }
        return out;
    }
};

TEST_F(DeptBudgetConfigurationScenario, ATableIsFilledAUnitsFileImportedAndTheDesignKept)
{
    // Only the department budget table is offered.
    CLxTemplateList* list = ShowModule(12);
    ASSERT_TRUE(list);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        EXPECT_EQ(list->RowTemplate(row), CBmYsDoc::kTemplate) << row;
    }

    // Table 1 for 一乡, filled and saved.
    lxtest::UiScript ui;
    auto* table = OpenTable(ui, QStringLiteral("201"));
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->IsReadOnly());
    table->AddBlankRow();
    table->SetRowKey(0, QStringLiteral("3200102"));
    table->m_rows[0][0] = QStringLiteral("200102");
    table->m_rows[0][2] = QStringLiteral("150");
    table->m_rows[0][3] = QStringLiteral("50");
    table->SetModifiedFlag(true);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("9201|3200102|150")});
    CloseDocuments();

    // 二乡's file imported from the overview's menu.
    const QString file = UnitFile(QStringLiteral("9202"), 80);
    auto* overview = qobject_cast<CBmYsDoc*>(OpenForm(CBmYsDoc::kTemplate, 0, ui));
    ASSERT_TRUE(overview);
    auto* view = overview->Views().value(0);
    ASSERT_TRUE(view);
    ui.ExpectPopupMenu(int(CBmYsView::kImportUnits));
    ui.ExpectFileDialog([file](fw::FileDialogRequest& r) {
        EXPECT_EQ(r.filter, QStringLiteral("部门预算数据文件(*.dpx)|*.dpx||"));
        r.fileName = file;
        return true;
    });
    ui.ExpectMessage(QStringLiteral("报入数据中含下列单位的数据，继续吗？\n202 ---- 二乡\n"), fw::IDYES);
    const QPoint at(view->width() / 2, view->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &event);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("9201|3200102|150"), QStringLiteral("9202|3200103|80")}));
    CloseDocuments();

    // The table's design cannot be changed here.
    list = ShowModule(12);
    ASSERT_TRUE(list);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        list->SetItemSelected(row, list->RowTemplate(row) == CBmYsDoc::kTemplate && list->RowForm(row) == 1);
    }
    ui.ExpectPopupMenu(QStringLiteral("文档属性 ..."));
    ui.ExpectDialog(0, [](QDialog& d) {
        auto& sheet = dynamic_cast<CLxPublicSheet&>(d);
        lxtest::Edit(sheet, IDC_PROPS_TITLE)->setText(QStringLiteral("基本支出表（改）"));
        sheet.OnOK();
        EXPECT_FALSE(sheet.Stored());
        sheet.reject();
    });
    // Refused before the sheet asks anything of its header blocks.
    ui.ExpectMessage(QStringLiteral("不能修改文档属性！\n部门预算表由财政部门设计：请财政部门在其年度数据文件中修改，"
                                    "再把文件拷贝给本部门。"),
                     fw::IDOK);
    RightClickList(list);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(SelectText(Year(), QStringLiteral("Select Trim(sFna) From LxFormList Where nFlag=235 And nForm=1")),
              QStringLiteral("基本支出表"));
}

// A parent unit's table sums its units' rows under a total row per upper
// subject, each with its subject's last level and name, and its totals line
// counts the units' rows once.
TEST_F(DeptBudgetConfigurationScenario, AParentUnitsTableShowsEachSubjectsTotalAndATotalsLine)
{
    // The upper unit's design sums the first number column.
    Design([](FormDefinition& def) {
        FormColumn& amount = def.m_columns[5];
        FormColumnSpec spec = amount.ParseSpec();
        spec.caption = QStringLiteral("金额");
        spec.sumMode = FormColumnSpec::VerticalSum;
        amount.FormatSpec(spec);
    });
    for (const auto& [unit, subject, value] : {std::tuple{"9201", "3200102", 150.0}, {"9202", "3200103", 80.0}}) {
        DeptBudgetRow().InsertRows({TableRow(QString::fromLatin1(unit), QString::fromLatin1(subject), value)}, Year());
    }
    lxtest::UiScript ui;
    auto* table = OpenTable(ui, QStringLiteral("2"));
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->IsReadOnly());
    auto* view = table->Views().value(0);
    ASSERT_TRUE(view);
    view->resize(900, 320);
    QApplication::processEvents();
    const QString shown = lxtest::VisibleTexts(view).join(QLatin1Char('|'));
    EXPECT_TRUE(shown.contains(QStringLiteral(" 20|一般公共服务|230.00|   01|人大事务|230.00|     02|一般行政管理事务|150.00|"
                                              "     03|机关服务|80.00|")))
        << shown.toStdString();
    // The totals line: its label, and the units' 150 and 80 counted once
    // (230.00 stands on the two subject totals and on it).
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("合 *计")))) << shown.toStdString();
    EXPECT_EQ(shown.count(QStringLiteral("230.00")), 3) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("690.00"))) << shown.toStdString();
    EXPECT_TRUE(ui.Done());
}

} // namespace

// The README's first steps of the department budget (dpx), followed through
// the windows from two fresh year files: the department's own new dpx file
// offers nothing to fill; the treasury office (gkd) keeps the units and
// budget subjects and designs the table in its file, whose copy becomes the
// department's year file; the department fills the table for its unit and
// copies its file with 拷贝当前数据文件; the office takes the figures in with
// 导入单位数据 on the overview.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/DeptBudgetDialogs.h"
#include "core/DatabaseAccess.h"
#include "core/SystemFolders.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/app/DeptBudgetTableSteps.h"
#include "tests/common/Controls.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace firststeps;

class DeptBudgetFirstSteps : public DeptBudgetScenario {
protected:
    // The department's own account set with a new dpx year file.
    DeptBudgetFirstSteps() : DeptBudgetScenario(QStringLiteral("一乡"), QStringLiteral("dpx"), QStringLiteral("dpx")) {}
};

TEST_F(DeptBudgetFirstSteps, TheOfficeDesignsTheTableTheDepartmentFillsItsCopyAndTheOfficeImportsIt)
{
    const QString officeFile = OfficeFile();

    // A new dpx year file offers nothing to fill: the budget tab lists the
    // overview alone, no table can be added to it, and no subject or unit.
    EXPECT_EQ(FormNames(12), QStringList{QStringLiteral("部门预算表")});
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(0);
        RightClickList(SelectForm(12, QStringLiteral("部门预算表")));
        ASSERT_EQ(ui.Transcript().size(), 1);
        EXPECT_FALSE(ui.Transcript().first().enabledCommands.contains(ID_ADD_FORM));
        EXPECT_TRUE(ui.Transcript().first().commands.contains(ID_ADD_FORM));
    }
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(DimItemListDialog::IDD, [](QDialog& d) {
            for (int id : {DimItemListDialog::IDC_NEW, DimItemListDialog::IDC_MODIFY, DimItemListDialog::IDC_DELETE}) {
                EXPECT_FALSE(lxtest::Button(d, id)->isEnabled()) << id;
            }
            d.reject();
        });
        ChooseSettings(12, {QStringLiteral("设置(&S)"), QStringLiteral("科目 ...")});
        EXPECT_TRUE(ui.Done());
    }

    // The office (gkd): its new year file.
    StartOffice();
    // 1. 设置 › 子目: the budget subjects in group 3, the unit 一乡 in group 9 under 2 下级.
    AddSubjectsAndUnit();
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From PRG Where KNO In ('3201','320101','9201')")), 3);

    // 2. The budget tab: 部门预算表 opened once and closed, then a table
    // added to it (增加文档模板) and given its columns and title in 文档属性.
    AddDeptBudgetTable(QStringLiteral("基本支出表"), 1);
    EXPECT_EQ(FormNames(12).first(), QStringLiteral("部门预算表"));
    EXPECT_TRUE(FormNames(12).contains(QStringLiteral("基本支出表")));

    // 3. The office's file copied as the department's year file.
    // 4. The department opens 基本支出表 for its unit 201 and fills a row:
    // the subject chosen in the cell's picker (which changes no subject),
    // the amount typed; then 文件 › 保存.
    HandToDepartment();
    EXPECT_EQ(FormNames(12), (QStringList{QStringLiteral("部门预算表"), QStringLiteral("基本支出表")}));
    CBmYsDoc* table = OpenTable(QStringLiteral("201"), QStringLiteral("一乡"));
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->IsReadOnly());
    auto* view = qobject_cast<CBmYsView*>(table->Views().value(0));
    ASSERT_TRUE(view);
    view->setFocus();
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(DimItemListDialog::IDD, [](QDialog& d) {
            for (int id : {DimItemListDialog::IDC_NEW, DimItemListDialog::IDC_MODIFY, DimItemListDialog::IDC_DELETE}) {
                EXPECT_FALSE(lxtest::Button(d, id)->isEnabled()) << id;
            }
            auto& list = static_cast<DimItemListDialog&>(d);
            EnterRow(list, QStringLiteral("201"));
            GoToRow(list.CodeList().CurrentView(), QStringLiteral("20101"));
            uitest::PressEnter(list.CodeList().CurrentView());
        });
        uitest::PressKey(view, Qt::Key_F2);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(table->RowKey(0), QStringLiteral("320101"));
    // Tab to the amount, whose cell holds 0: Delete, then the amount.
    uitest::PressKey(view, Qt::Key_Tab);
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_EQ(view->Cursor().nCurCol(), 2);
    uitest::PressKey(view, Qt::Key_Delete);
    uitest::Type(view, QStringLiteral("150"));
    uitest::PressEnter(view);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select DNO,bs0,bd0 From BmYs Where nFlag=235")),
              QStringList{QStringLiteral("9201|320101|150")});
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // 5. 设置 › 拷贝当前数据文件 (budget tab): the department's file for the office.
    const QString handed = lxtest::MakeTempDir(QStringLiteral("U盘")) + QStringLiteral("/一乡.dpx");
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_FALSE(r.open);
            EXPECT_EQ(r.filter, QStringLiteral("Quorel部门预算数据文件(*.dpx)|*.dpx||"));
            // Named after the department's unit, whose account set holds the
            // file, not after the office whose unit name the copy carries.
            EXPECT_EQ(QFileInfo(r.fileName).fileName(), QStringLiteral("一乡.dpx")) << r.fileName.toStdString();
            r.fileName = handed;
            return true;
        });
        ui.ExpectMessage(QStringLiteral("数据文件已拷贝到“%1”。").arg(handed), fw::IDOK);
        ChooseSettings(12, {QStringLiteral("设置(&S)"), QStringLiteral("拷贝当前数据文件 ...")});
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_TRUE(QFileInfo::exists(handed));

    // 6. The office opens 部门预算表 (the overview) and takes the file in
    // with 导入单位数据 from its context menu.
    Restart(QStringLiteral("gkd"), officeFile);
    CBmYsDoc* overview = OpenOverview();
    ASSERT_TRUE(overview);
    CBmYsView* grid = GridOf(overview);
    ASSERT_TRUE(grid);
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("导入单位数据 ...."));
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_TRUE(r.open);
            r.fileName = handed;
            return true;
        });
        ui.ExpectMessage(QStringLiteral("报入数据中含下列单位的数据，继续吗？\n201 ---- 一乡\n"), fw::IDYES);
        uitest::RightClick(grid, QPoint(grid->width() / 2, grid->height() / 2));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select DNO,bs0,bd0 From BmYs Where nFlag=235")),
              QStringList{QStringLiteral("9201|320101|150")});
    QStringList shown;
    for (const QStringList& row : overview->m_rows) {
        shown << row.mid(0, 2).join(QLatin1Char(' '));
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("201 一乡"))) << shown.join(QLatin1Char('|')).toStdString();
}

} // namespace

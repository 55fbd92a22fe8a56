// The department budget tables as the README's first steps make them, one
// step further: the treasury office (gkd) keeps two budget subjects, the
// unit 一乡 under 2 下级 and the table 基本支出表 with two amounts, and hands
// a copy of its file to the department (dpx), which fills the table for its
// unit. What the department sees of it for the parent unit, and what it may
// change of the office's design.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/DeptBudgetDialogs.h"
#include "core/DatabaseAccess.h"
#include "core/SystemFolders.h"
#include "fiscal/DimItemListDialog.h"
#include "forms/CLxPublicPage2.h"
#include "forms/CLxPublicPage3.h"
#include "forms/CLxPublicSheet.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/DrawnTexts.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CLxListCtrl.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using namespace firststeps;

class DeptBudgetOfficeTables : public Scenario {
protected:
    DeptBudgetOfficeTables() : Scenario(QStringLiteral("一乡"), QStringLiteral("dpx"), QStringLiteral("dpx")) {}

    QString OfficeFile() const { return DefaultDataFolder() + QStringLiteral("/财政局/2016.gkd"); }

    // The office's year file: subjects 201 一般公共服务 with 01 人大事务 and
    // 205 教育, the unit 201 一乡 under 2, and 基本支出表 with 数值0 and 数值1,
    // all made through its windows. The office's program stays running.
    void DesignInOffice()
    {
        Stop();
        MakeYearFileAs(QStringLiteral("gkd"), OfficeFile());
        Restart(QStringLiteral("gkd"), OfficeFile());
        {
            lxtest::UiScript ui;
            ui.ExpectDialog(DimItemListDialog::IDD, [&ui](QDialog& d) {
                ChooseGroup(d, 3);
                AddItem(d, ui, QStringLiteral("201"), QStringLiteral("一般公共服务"));
                AddItem(d, ui, QStringLiteral("205"), QStringLiteral("教育"));
                EnterRow(static_cast<CodeListDialog&>(d), QStringLiteral("201"));
                AddItem(d, ui, QStringLiteral("01"), QStringLiteral("人大事务"));
                ChooseGroup(d, 9);
                EnterRow(static_cast<CodeListDialog&>(d), QStringLiteral("2"));
                AddItem(d, ui, QStringLiteral("01"), QStringLiteral("一乡"));
                uitest::PressKey(&d, Qt::Key_Escape);
            });
            ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")});
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From PRG Where KNO In ('3201','320101','3205','9201')")),
                  4);
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        RightClickList(SelectForm(12, QStringLiteral("部门预算表")));
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
        ui.ExpectPopupMenu(QStringLiteral("增加文档模板(&A)"));
        RightClickList(SelectForm(12, QStringLiteral("部门预算表")));
        ui.ExpectPopupMenu(QStringLiteral("文档属性 ..."));
        ui.ExpectDialog(0, [](QDialog& d) {
            auto& sheet = dynamic_cast<CLxPublicSheet&>(d);
            TypeOver(lxtest::Edit(sheet, IDC_PROPS_TITLE), QStringLiteral("基本支出表"));
            for (QWidget* page : {static_cast<QWidget*>(sheet.Page2()), static_cast<QWidget*>(sheet.Page3())}) {
                sheet.findChild<QTabWidget*>()->setCurrentWidget(page);
                auto* list = page->findChild<CLxListCtrl*>();
                lxtest::UiScript inner;
                inner.ExpectPopupMenu(QStringLiteral("取默认值(De&f)"));
                uitest::RightClick(list->CurrentView()->viewport(), QPoint(5, 5));
                EXPECT_TRUE(inner.Done()) << inner.Messages().join(QLatin1Char('\n')).toStdString();
                if (page == sheet.Page2()) {
                    // 数值0 and 数值1 shown, each box checked with the space bar.
                    QAbstractItemView* rows = list->CurrentView();
                    for (const QString& row : {QStringLiteral("6"), QStringLiteral("7")}) {
                        GoToRow(rows, row);
                        uitest::PressKey(rows, Qt::Key_Space, QStringLiteral(" "));
                    }
                    EXPECT_TRUE(list->GetCheck(5));
                    EXPECT_TRUE(list->GetCheck(6));
                }
            }
            lxtest::Click(sheet, fw::IDOK);
        });
        RightClickList(SelectForm(12, QStringLiteral("复件_部门预算表")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(FormNames(12).contains(QStringLiteral("基本支出表")));
    }

    // The office's file copied over the department's year file, and the
    // department's program started on it.
    void HandToDepartment()
    {
        Stop();
        ASSERT_TRUE(QFile::remove(yearFile));
        ASSERT_TRUE(QFile::copy(OfficeFile(), yearFile));
        Restart(QStringLiteral("dpx"), yearFile);
    }

    // 基本支出表 opened from the budget tab's list for the unit typed into 单位代码.
    CBmYsDoc* OpenTable(const QString& unit)
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        ui.ExpectDialog(OpenDeptBudgetDialog::IDD, [unit](QDialog& d) {
            TypeOver(lxtest::Edit(d, OpenDeptBudgetDialog::IDC_CODE), unit);
            lxtest::Click(d, fw::IDOK);
        });
        RightClickList(SelectForm(12, QStringLiteral("基本支出表")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return qobject_cast<CBmYsDoc*>(frame->MDIGetActive() ? frame->MDIGetActive()->GetActiveDocument() : nullptr);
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
};

// A parent unit's table groups its units' rows by the subjects' own levels
// (three digits, then two): each upper subject's total line stands above
// its lines under its own code and name, and a first-level subject without
// a parent is shown once.
TEST_F(DeptBudgetOfficeTables, TheParentUnitsTableGroupsByTheFilesOwnSubjectLevels)
{
    DesignInOffice();
    if (HasFatalFailure()) {
        return;
    }
    HandToDepartment();

    // The department fills 基本支出表 for 一乡: 20101 with two amounts, 205
    // on the line Enter moves to after them.
    CBmYsDoc* table = OpenTable(QStringLiteral("201"));
    ASSERT_TRUE(table);
    ASSERT_FALSE(table->IsReadOnly());
    auto* view = qobject_cast<CBmYsView*>(table->Views().value(0));
    ASSERT_TRUE(view);
    view->setFocus();
    TypeRow(view, QStringLiteral("20101"), {QStringLiteral("150000"), QStringLiteral("50000")});
    uitest::PressEnter(view);
    TypeRow(view, QStringLiteral("205"), {QStringLiteral("777")});
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select DNO,bs0,bd0,bd1 From BmYs Where nFlag=235 Order By bs0")),
              (QStringList{QStringLiteral("9201|320101|150000|50000"), QStringLiteral("9201|3205|777|0")}));
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // The same table for 2 下级: the units' rows summed, read-only.
    CBmYsDoc* parent = OpenTable(QStringLiteral("2"));
    ASSERT_TRUE(parent);
    EXPECT_TRUE(parent->IsReadOnly());
    auto* grid = qobject_cast<CBmYsView*>(parent->Views().value(0));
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

} // namespace

#pragma once
// The treasury office designing a department budget table in its windows,
// as the README's first steps do it: 部门预算表 opened once and closed, a
// table added to it with 增加文档模板, and in its 文档属性 the title typed,
// 取默认值 on the column page, the number columns it shows checked with the
// space bar, then 取默认值 on the column-header page; 确定 asks nothing. The
// office's subjects and unit, its file handed to the department, and the
// department budget windows opened from the budget tab.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/DeptBudgetDialogs.h"
#include "core/SystemFolders.h"
#include "fiscal/DimItemListDialog.h"
#include "forms/CLxPublicPage2.h"
#include "forms/CLxPublicPage3.h"
#include "forms/CLxPublicSheet.h"
#include "forms/ColumnPropertyDialog.h"
#include "resources/FormResource.h"
#include "tests/app/FirstStepsDriver.h"
#include "ui/CLxListCtrl.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <utility>

namespace firststeps {

class DeptBudgetScenario : public Scenario {
protected:
    using Scenario::Scenario;

    // The department budget document of the window in front.
    CBmYsDoc* ActiveBudgetDocument()
    {
        fw::ChildFrame* child = frame->MDIGetActive();
        return qobject_cast<CBmYsDoc*>(child ? child->GetActiveDocument() : nullptr);
    }
    static CBmYsView* GridOf(CBmYsDoc* doc)
    {
        return doc ? qobject_cast<CBmYsView*>(doc->Views().value(0)) : nullptr;
    }
    // 部门预算表, the overview, opened from the budget tab's list.
    CBmYsDoc* OpenOverview()
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        RightClickList(SelectForm(12, QStringLiteral("部门预算表")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return ActiveBudgetDocument();
    }

    // The treasury office's year file, beside the department's.
    static QString OfficeFile() { return DefaultDataFolder() + QStringLiteral("/财政局/2016.gkd"); }
    // The office's program started on a new year file of its own.
    void StartOffice()
    {
        Stop();
        MakeYearFileAs(QStringLiteral("gkd"), OfficeFile());
        Restart(QStringLiteral("gkd"), OfficeFile());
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
    // 设置 › 子目: in group 3 the budget subjects 201 一般公共服务 and the
    // others given, then 01 人大事务 under 201; in group 9 the unit 01 一乡
    // under 2 下级.
    void AddSubjectsAndUnit(const QList<std::pair<QString, QString>>& others = {})
    {
        InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")}, DimItemListDialog::IDD,
            [&](QDialog& d, lxtest::UiScript& ui) {
                ChooseGroup(d, 3);
                AddItem(d, ui, QStringLiteral("201"), QStringLiteral("一般公共服务"));
                for (const auto& [code, name] : others) {
                    AddItem(d, ui, code, name);
                }
                EnterRow(static_cast<CodeListDialog&>(d), QStringLiteral("201"));
                AddItem(d, ui, QStringLiteral("01"), QStringLiteral("人大事务"));
                ChooseGroup(d, 9);
                EnterRow(static_cast<CodeListDialog&>(d), QStringLiteral("2"));
                AddItem(d, ui, QStringLiteral("01"), QStringLiteral("一乡"));
            });
    }
    // 基本支出表 opened from the budget tab's list for the unit typed into
    // 单位代码 (the dialog naming it so, when a name is given).
    CBmYsDoc* OpenTable(const QString& unit, const QString& name = QString())
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        ui.ExpectDialog(OpenDeptBudgetDialog::IDD, [unit, name](QDialog& d) {
            TypeOver(lxtest::Edit(d, OpenDeptBudgetDialog::IDC_CODE), unit);
            if (!name.isEmpty()) {
                EXPECT_EQ(lxtest::Control<QLabel>(d, OpenDeptBudgetDialog::IDC_NAME)->text(), name);
            }
            lxtest::Click(d, fw::IDOK);
        });
        RightClickList(SelectForm(12, QStringLiteral("基本支出表")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return ActiveBudgetDocument();
    }

    // The table titled so, showing the number columns 数值0 … 数值(shown − 1).
    void AddDeptBudgetTable(const QString& title, int shown)
    {
        EXPECT_TRUE(OpenOverview());
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("增加文档模板(&Z)"));
        RightClickList(SelectForm(12, QStringLiteral("部门预算表")));
        ui.ExpectPopupMenu(QStringLiteral("文档属性 ..."));
        ui.ExpectDialog(0, [title, shown](QDialog& d) {
            auto& sheet = dynamic_cast<CLxPublicSheet&>(d);
            TypeOver(lxtest::Edit(sheet, IDC_PROPS_TITLE), title);
            // In the README's order: the columns of a table (取默认值 on the
            // 栏属性 page), the amounts shown checked, then the header cells
            // of the shown columns (取默认值 on the 栏头属性 page).
            const auto defaults = [&sheet](QWidget* page) {
                sheet.findChild<QTabWidget*>()->setCurrentWidget(page);
                auto* list = page->findChild<CLxListCtrl*>();
                lxtest::UiScript inner;
                inner.ExpectPopupMenu(QStringLiteral("取默认值(&Q)"));
                uitest::RightClick(list->CurrentView()->viewport(), QPoint(5, 5));
                EXPECT_TRUE(inner.Done()) << inner.Messages().join(QLatin1Char('\n')).toStdString();
                return list;
            };
            CLxListCtrl* columns = defaults(sheet.Page2());
            // The number columns from row 6 (数值0) on shown: each row chosen
            // by a click on its name, then the space bar.
            QAbstractItemView* rows = columns->CurrentView();
            rows->setFocus();
            for (int n = 0; n < shown; ++n) {
                GoToRow(rows, QString::number(6 + n));
                const QModelIndex name = rows->currentIndex().siblingAtColumn(1);
                EXPECT_EQ(name.data().toString(), QStringLiteral("数值%1").arg(n));
                QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualRect(name).center());
                ASSERT_EQ(rows->currentIndex(), name);
                uitest::PressKey(rows, Qt::Key_Space, QStringLiteral(" "));
                EXPECT_TRUE(columns->GetCheck(5 + n)) << n;
            }
            defaults(sheet.Page3());
            lxtest::Click(sheet, fw::IDOK);
        });
        RightClickList(SelectForm(12, QStringLiteral("复件_部门预算表")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }

    // In the 文档属性 of the table titled so, 栏属性修改 on the number column
    // 数值n (its row chosen on the 栏 属 性 page, 修改 in its context menu): the edit width and
    // the decimals (至少 and 至多) typed over; 确定, 确定.
    void DesignNumberColumn(const QString& title, int n, int editWidth, int decimals)
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("文档属性 ..."));
        ui.ExpectDialog(0, [n, editWidth, decimals](QDialog& d) {
            auto& sheet = dynamic_cast<CLxPublicSheet&>(d);
            sheet.findChild<QTabWidget*>()->setCurrentWidget(sheet.Page2());
            QAbstractItemView* rows = sheet.Page2()->findChild<CLxListCtrl*>()->CurrentView();
            GoToRow(rows, QString::number(6 + n));
            EXPECT_EQ(rows->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("数值%1").arg(n));
            lxtest::UiScript inner;
            inner.ExpectPopupMenu(QStringLiteral("修改(&S)..."));
            inner.ExpectDialog(IDD_COLUMN_PROPERTY, [editWidth, decimals](QDialog& e) {
                TypeOver(lxtest::Edit(e, IDC_COLPROP_EDIT_WIDTH), QString::number(editWidth));
                TypeOver(lxtest::Edit(e, IDC_COLPROP_LESS), QString::number(decimals));
                TypeOver(lxtest::Edit(e, IDC_COLPROP_MORE), QString::number(decimals));
                lxtest::Click(e, fw::IDOK);
            });
            uitest::RightClick(rows->viewport(), rows->visualRect(rows->currentIndex()).center());
            EXPECT_TRUE(inner.Done()) << inner.Messages().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(rows->currentIndex().siblingAtColumn(7).data().toString(), QString::number(editWidth));
            EXPECT_EQ(rows->currentIndex().siblingAtColumn(9).data().toString(), QString::number(decimals));
            lxtest::Click(sheet, fw::IDOK);
        });
        RightClickList(SelectForm(12, title));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
};

} // namespace firststeps

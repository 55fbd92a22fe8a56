// A record made by a "new" command under a key another record holds never
// replaces that record in silence, in every configuration, tried through
// the windows with typed keys: the key is refused, or the operator is asked
// before anything is replaced.
#include "report/CBbDataType.h"
#include "report/CLxbbDoc.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/CReportSplitter.h"
#include "report_editor/RowColumnOpDialog.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using namespace firststeps;

class ExistingKeys : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    ExistingKeys() : Scenario(QStringLiteral("重码单位"), QString::fromLatin1(GetParam())) {}

    // The report tab shown, then 文件 › 新建: a new report of 2 rows and 2
    // columns whose first cell holds the text typed; its document.
    CLxbbDoc* NewReport(const QString& text)
    {
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (dynamic_cast<CBbDataType*>(app->DataTypes().value(i))) {
                tabs->setCurrentIndex(i);
            }
        }
        // Over a report window the first 新建 brings back the template box,
        // the next makes the report.
        fw::ChildFrame* before = frame->MDIGetActive();
        QMenuBar* bar = frame->menuBar();
        for (int tries = 0; tries < 2 && frame->MDIGetActive() == before; ++tries) {
            app->UpdateCommandUI();
            if (!menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")})) {
                ADD_FAILURE() << "文件 › 新建 is not offered";
                return nullptr;
            }
        }
        auto* window = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
        if (!window || window == before) {
            ADD_FAILURE() << "no report window";
            return nullptr;
        }
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [](QDialog& d) {
            TypeOver(lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT), QStringLiteral("2"));
            TypeOver(lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT), QStringLiteral("2"));
            lxtest::Click(d, fw::IDOK);
        });
        EXPECT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        CLxbbView* view = window->Splitter()->Pane(0, 0);
        view->setFocus();
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(view, &typed);
        return view->GetDocument();
    }
    // 文件 › 保存 of the report window shown, dialog 832 typed as given, then
    // what it asks answered by `asked`.
    void SaveReport(const QString& number, const QString& name, const std::function<void(lxtest::UiScript&)>& asked)
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_SAVE, [&](QDialog& d) {
            TypeOver(lxtest::Edit(d, IDC_REPORT_MASTER_NO), number);
            TypeOver(lxtest::Edit(d, IDC_REPORT_MASTER_NAME), name);
            lxtest::Click(d, fw::IDOK);
            if (d.isVisible()) {
                uitest::PressKey(&d, Qt::Key_Escape);
            }
        });
        asked(ui);
        EXPECT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("保存(&S)")}));
        EXPECT_TRUE(ui.Done()) << number.toStdString() << ": " << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    QStringList StoredReports()
    {
        return lxtest::ReadLines(*Year(), QStringLiteral("Select nNo,sNa From bbInfo Order By nNo"));
    }
};

// 文件 › 新建 in the report window, saved into the year file under the
// number of a stored report: asked "报表“(1)收支表”已存在，覆盖吗？"; No
// keeps the save dialog open with the number to change and, left, stores
// nothing; Yes replaces the stored report by the new one.
TEST_P(ExistingKeys, ANewReportSavedUnderAStoredNumberIsAskedAbout)
{
    ASSERT_TRUE(NewReport(QStringLiteral("收入")));
    SaveReport(QStringLiteral("1"), QStringLiteral("收支表"), [](lxtest::UiScript&) {});
    ASSERT_EQ(StoredReports(), QStringList{QStringLiteral("1|收支表")});

    CLxbbDoc* second = NewReport(QStringLiteral("支出"));
    ASSERT_TRUE(second);
    const QString question = QStringLiteral("报表“(1)收支表”已存在，覆盖吗？");
    SaveReport(QStringLiteral("1"), QStringLiteral("支出表"), [&](lxtest::UiScript& ui) { ui.ExpectMessage(question, fw::IDNO); });
    EXPECT_EQ(StoredReports(), QStringList{QStringLiteral("1|收支表")});
    EXPECT_TRUE(second->IsModified());
    EXPECT_EQ(second->nNo, -1);

    SaveReport(QStringLiteral("1"), QStringLiteral("支出表"), [&](lxtest::UiScript& ui) { ui.ExpectMessage(question, fw::IDYES); });
    EXPECT_EQ(StoredReports(), QStringList{QStringLiteral("1|支出表")});
    EXPECT_EQ(second->nNo, 1);
    EXPECT_FALSE(second->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Configurations, ExistingKeys, ::testing::Values("qkd", "gkd", "dpx", "tvd"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

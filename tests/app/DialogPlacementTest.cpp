// A dialog of the running program reopens where the user left it, in the same
// run and after the program was started again.
#include "app/CLxqkApp.h"
#include "core/ParamRec.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

class DialogPlacement : public producttest::ProductFixture {
protected:
    DialogPlacement() : ProductFixture(QStringLiteral("位置单位"), true) {}

    // Logs in, opens a new report and opens its cell text dialog through the
    // menu: the dialog's position as it opened, then moved to `to` and closed.
    QPoint OpenCellDialog(CLxqkApp& app, const QPoint& to)
    {
        {
            lxtest::UiScript login;
            sessiontest::ExpectLogin(login, yearFile, QStringLiteral("102"));
            EXPECT_TRUE(app.InitInstance());
        }
        auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
        if (!frame) {
            ADD_FAILURE() << "no main window";
            return {};
        }
        frame->resize(1000, 700);
        frame->show();
        frame->TemplateBox()->Tabs()->setCurrentIndex(1);
        QMenuBar* bar = frame->menuBar();
        EXPECT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")}));
        lxtest::UiScript ui;
        // A grid of 2 by 2 cells, the first one current.
        ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [](QDialog& d) {
            lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT)->setText(QStringLiteral("2"));
            lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT)->setText(QStringLiteral("2"));
            static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDOK);
        });
        EXPECT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")}));
        QPoint openedAt;
        ui.ExpectDialog(IDD_CELL_FORMULA, [&](QDialog& d) {
            openedAt = d.pos();
            d.move(to);
            d.reject();
        });
        EXPECT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("单元格文本编辑 ...")}));
        EXPECT_TRUE(ui.Done());
        return openedAt;
    }
};

TEST_F(DialogPlacement, TheCellTextDialogReopensWhereTheUserLeftIt)
{
    const QPoint moved(130, 90);
    {
        CLxqkApp app;
        const QPoint first = OpenCellDialog(app, moved);
        EXPECT_NE(first, moved);
        // Again in the same run: where it was left.
        auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
        ASSERT_TRUE(frame);
        lxtest::UiScript ui;
        QPoint openedAt;
        ui.ExpectDialog(IDD_CELL_FORMULA, [&](QDialog& d) {
            openedAt = d.pos();
            d.reject();
        });
        ASSERT_TRUE(menutest::Choose(frame->menuBar(),
                                     {QStringLiteral("编辑(&E)"), QStringLiteral("单元格文本编辑 ...")}));
        EXPECT_TRUE(ui.Done());
        EXPECT_EQ(openedAt, moved);
        ui.ExpectMessage(QStringLiteral("新建报表存盘吗？"), fw::IDNO);
        frame->close();
        EXPECT_TRUE(ui.Done());
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_FALSE(ParamRec(app.GetSettingsDatabase()).GetValue(9001, IDD_CELL_FORMULA).isEmpty());
    }
    // The next start reads the position back.
    CLxqkApp app;
    EXPECT_EQ(OpenCellDialog(app, QPoint(200, 150)), moved);
}

} // namespace

// The structure file that 卸出文档结构 proposes is named after the unit of
// the open year file: a fresh file's own placeholder unit, and after the
// administrator renames the unit in 年度文件信息 the new name, in every
// configuration that exchanges table structures.
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "shell/YearFileInfoDialog.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"

#include <QFileInfo>

namespace {

using namespace firststeps;

class StructureFileName : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    StructureFileName()
        : Scenario(QStringLiteral("结构文件名"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }

    // The name the export proposes for the budget tab's table, left unsaved.
    QString Proposed()
    {
        QString name;
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("卸出文档结构 ..."));
        ui.ExpectFileDialog([&name](fw::FileDialogRequest& request) {
            name = QFileInfo(request.fileName).fileName();
            return false;
        });
        RightClickList(SelectForm(12, QStringLiteral("部门预算表")));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return name;
    }
};

TEST_P(StructureFileName, TheProposedNameIsTheOpenFilesUnitFollowedByDocumentStructure)
{
    const QString ext = QString::fromLatin1(GetParam()) + QStringLiteral("templ");
    EXPECT_EQ(Proposed(), QStringLiteral("××单位文档结构.") + ext);

    // Renamed with typed keys; a separator in the name keeps no path.
    Restart(QString::fromLatin1(GetParam()), yearFile, QStringLiteral("101"));
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_YEAR_FILE_INFO, [](QDialog& d) {
        TypeOver(lxtest::Edit(d, YearFileInfoDialog::IDC_UNIT_NAME), QStringLiteral("城关镇/财政所"));
        lxtest::Click(d, fw::IDOK);
    });
    ChooseSettings(1, {QStringLiteral("系统(&X)"), QStringLiteral("年度文件信息 ...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Proposed(), QStringLiteral("城关镇_财政所文档结构.") + ext);
}

INSTANTIATE_TEST_SUITE_P(Configurations, StructureFileName, ::testing::Values("dpx", "gkd"));

} // namespace

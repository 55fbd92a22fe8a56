// 系统 › 导出标准接口数据 as the administrator works it: the folder typed into
// the chooser, the export told with its folder and files when it ends, an
// account of twenty digits written with its code, and the next export's
// chooser, in this session and the next, proposing the folder of the last.
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/TestEnv.h"
#include "ui/FolderBrowseDialog.h"

#include <QDir>
#include <QFile>

namespace {

class InterfaceExportScenario : public firststeps::Scenario {
protected:
    InterfaceExportScenario() : Scenario(QStringLiteral("接口单位"), QStringLiteral("tvd"), QStringLiteral("tvd")) {}

    // The command chosen in the menu; the chooser's proposal read, the
    // folder typed over it and 确认 clicked (an empty folder: 取消). The
    // messages shown.
    QStringList Export(const QString& folder, QString* proposed)
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
            QLineEdit* edit = lxtest::Edit(d, FolderBrowseDialog::IDC_FOLDER);
            *proposed = edit->text();
            if (folder.isEmpty()) {
                lxtest::Click(d, fw::IDCANCEL);
                return;
            }
            firststeps::TypeOver(edit, folder);
            lxtest::Click(d, fw::IDOK);
        });
        if (!folder.isEmpty()) {
            ui.ExpectMessage(fw::IDOK);
        }
        app->UpdateCommandUI();
        EXPECT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("导出标准接口数据 ...")}));
        EXPECT_TRUE(ui.Done());
        return ui.Messages();
    }

    // The lines of a UTF-16 file the export wrote.
    static QStringList Lines(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll().mid(2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

// The account typed in 会计科目 by the bookkeeper, then the administrator's
// export: it ends telling the folder and the files written, KJKM.txt names
// the account by its twenty digits, and the chooser proposes that folder
// next time, also after the program is started again.
TEST_F(InterfaceExportScenario, TheExportTellsWhatItWroteAndTheNextOneProposesItsFolder)
{
    const QString code = QStringLiteral("12345678901234567890");
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("会计科目(&S)...")}, AccountListDialog::IDD,
                     [&](QDialog& d, lxtest::UiScript& ui) {
                         firststeps::AddAccounts(d, ui, {{QStringLiteral("101"), QStringLiteral("现金")},
                                                         {code, QStringLiteral("长代码")}});
                     });
    Restart(QStringLiteral("tvd"), yearFile, QStringLiteral("101"));

    const QString folder = lxtest::MakeTempDir(QStringLiteral("接口数据"));
    QString proposed;
    const QStringList told = Export(folder, &proposed);
    EXPECT_NE(proposed, folder);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(folder)) << told[0].toStdString();
    for (const char* name : {"GSSM.TXT", "DZZB.txt", "KJKM.txt", "JZPZ.txt", "KMYE.txt"}) {
        EXPECT_TRUE(told[0].contains(QString::fromLatin1(name))) << name << ": " << told[0].toStdString();
        EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + QString::fromLatin1(name))) << name;
    }
    QStringList codes;
    for (const QString& line : Lines(folder + QStringLiteral("/KJKM.txt"))) {
        codes << line.section(QLatin1Char('\t'), 0, 0);
    }
    EXPECT_EQ(codes, (QStringList{QStringLiteral("\"00000000000000000101\""), QLatin1Char('"') + code + QLatin1Char('"')}));

    Export(QString(), &proposed);
    EXPECT_EQ(proposed, folder);
    Restart(QStringLiteral("tvd"), yearFile, QStringLiteral("101"));
    Export(QString(), &proposed);
    EXPECT_EQ(proposed, folder);
}

} // namespace

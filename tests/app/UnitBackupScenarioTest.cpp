// A summary unit backs up and restores its lower units' year files through
// 设置 › 数据汇总 (the lower units' node, 备份单位账套数据 and
// 从备件中恢复单位账套数据 from its context menu), into one folder on one
// day. Units that never set their name (××单位), that share one (中心小学),
// or whose names look alike as file names (教育/财务, 教育_财务, 教育:财务;
// ".东城", " 东城"; "一中\n初中部", 一中_初中部; 二中:高中部, 二中高中部) each
// get a backup of their own, and each gets its own data back. A backup made
// by an earlier build under the unit's name alone is restored to the unit
// whose file it holds; the others of its name are refused with a message
// naming both units and files. A backup of the day is replaced only when
// the user says so. In the configurations that consolidate units.
#include "core/DatabaseAccess.h"
#include "core/SystemFolders.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/CLxMDBBak.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/FixedClock.h"
#include "tests/common/UiScript.h"
#include "ui/AskExportFile.h"
#include "ui/FolderBrowseDialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <iterator>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

struct LowerUnit {
    const char* code;   // below the lower units' node 2
    const char* name;   // as its own year file holds it; null: never set
};

const LowerUnit kUnits[] = {{"01", nullptr},        {"02", nullptr},       {"03", "中心小学"},
                            {"04", "中心小学"},     {"05", "教育/财务"},   {"06", "教育_财务"},
                            {"07", "教育:财务"},    {"08", ".东城"},       {"09", " 东城"},
                            {"10", "一中\n初中部"}, {"11", "一中_初中部"}, {"12", "二中:高中部"},
                            {"13", "二中高中部"}};
constexpr int kUnitCount = int(std::size(kUnits));

class UnitBackupScenario : public producttest::ConfigurationScenario, public ::testing::WithParamInterface<const char*> {
protected:
    UnitBackupScenario()
        : ConfigurationScenario(QStringLiteral("汇总单位") + QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        GrantModule(1);
        ShowModule(1);
        const QString sets = DefaultDataFolder() + QStringLiteral("/下级-") + extension;
        QDir(sets).removeRecursively();
        folder = sets + QStringLiteral("/备份");
        QDir().mkpath(folder);
        Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values('92','下级','','')"));
        // One unit's new year file, copied into every unit's account set.
        const QString made = sets + QStringLiteral("/made/2016.") + extension;
        sessiontest::MakeYearFile(*app, made, 2016);
        for (const LowerUnit& unit : kUnits) {
            const QString set = sets + QStringLiteral("/单位") + QString::fromLatin1(unit.code);
            QDir().mkpath(set);
            ASSERT_TRUE(QFile::copy(made, File(unit)));
            CDaoDatabase db;
            ASSERT_TRUE(OpenDatabase(&db, File(unit)));
            // What only this unit's file holds.
            db.Execute(QStringLiteral("Update SYSTAB Set KJ=?"), dbFailOnError, {Mark(unit)});
            if (unit.name) {
                db.Execute(QStringLiteral("Update SYSTAB Set NA=?"), dbFailOnError, {QString::fromUtf8(unit.name)});
            }
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'',?)"), dbFailOnError,
                            {QStringLiteral("92") + QString::fromLatin1(unit.code),
                             QStringLiteral("单位") + QString::fromLatin1(unit.code), set});
        }
    }

    static QString Mark(const LowerUnit& unit) { return QStringLiteral("原") + QString::fromLatin1(unit.code); }
    static QString Name(const LowerUnit& unit)
    {
        return unit.name ? QString::fromUtf8(unit.name) : QStringLiteral("××单位");
    }
    QString File(const LowerUnit& unit) const
    {
        return DefaultDataFolder() + QStringLiteral("/下级-") + extension + QStringLiteral("/单位") +
               QString::fromLatin1(unit.code) + QStringLiteral("/2016.") + extension;
    }
    QString MarkIn(const LowerUnit& unit)
    {
        CDaoDatabase db;
        EXPECT_TRUE(OpenDatabase(&db, File(unit)));
        return SelectText(&db, QStringLiteral("Select Rtrim(KJ) From SYSTAB"));
    }
    void ChangeEveryUnit()
    {
        for (const LowerUnit& unit : kUnits) {
            sessiontest::Execute(File(unit), QStringLiteral("Update SYSTAB Set KJ='改过'"));
        }
    }
    // The unit's name as a file name holds it, without leading dots.
    static QString NameInFile(const LowerUnit& unit)
    {
        QString name = FileNameFromTitle(Name(unit));
        while (name.startsWith(QLatin1Char('.'))) {
            name.remove(0, 1);
        }
        return name;
    }
    // A backup's name of the day: the name, the unit's code, the date, year and edition.
    QString BackupName(const LowerUnit& unit, const QString& day) const
    {
        return NameInFile(unit) + QStringLiteral("(2%1)").arg(QString::fromLatin1(unit.code)) + day +
               QStringLiteral("_2016_") + extension + QStringLiteral(".bak");
    }
    QStringList Backups() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // 设置 › 数据汇总: the lower units' node, the command from its context
    // menu, the folder; then what follows goes to ui.
    void RunOnLowerUnits(lxtest::UiScript& ui, int command)
    {
        ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
            auto& list = static_cast<DimItemListDialog&>(d);
            ASSERT_EQ(list.CodeList().SelectItemsByText({QStringLiteral("2")}), 1);
            list.CodeList().OnContextMenu(list.CodeList().CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
            d.reject();
        });
        ui.ExpectPopupMenu(command);
        ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
            lxtest::Edit(d, FolderBrowseDialog::IDC_FOLDER)->setText(folder);
            lxtest::Click(d, fw::IDOK);
        });
    }
    void Choose(lxtest::UiScript& ui)
    {
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("数据汇总 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }

    QString folder;
};

TEST_P(UnitBackupScenario, EveryUnitGetsABackupOfItsOwnAndItsOwnDataBack)
{
    // Both rounds of backups are of one day, however near its end they run.
    lxtest::FixedClock clock(QDateTime(QDate(2016, 12, 31), QTime(23, 59, 58)));
    const QString day = QStringLiteral("20161231");
    {
        lxtest::UiScript ui;
        RunOnLowerUnits(ui, DimItemListDialog::ID_UNIT_BACKUP);
        ui.ExpectMessage(fw::IDOK);
        Choose(ui);
        ASSERT_FALSE(ui.Messages().isEmpty());
        EXPECT_THAT(ui.Messages().last().toStdString(), HasSubstr("下列13个单位数据已被成功处理"));
    }
    const QStringList made = Backups();
    EXPECT_EQ(made.size(), kUnitCount) << made.join(QLatin1Char(' ')).toStdString();
    for (const LowerUnit& unit : kUnits) {
        const QString name = BackupName(unit, day);
        EXPECT_TRUE(made.contains(name)) << name.toStdString();
    }

    ChangeEveryUnit();
    {
        lxtest::UiScript ui;
        RunOnLowerUnits(ui, DimItemListDialog::ID_UNIT_RESTORE);
        ui.ExpectMessage(fw::IDOK);
        Choose(ui);
        ASSERT_FALSE(ui.Messages().isEmpty());
        EXPECT_THAT(ui.Messages().last().toStdString(), HasSubstr("下列13个单位数据已被成功处理"));
    }
    for (const LowerUnit& unit : kUnits) {
        EXPECT_EQ(MarkIn(unit), Mark(unit)) << unit.code;
    }

    // Backed up again the same day: each earlier file is replaced only on 是.
    {
        lxtest::UiScript ui;
        RunOnLowerUnits(ui, DimItemListDialog::ID_UNIT_BACKUP);
        for (int i = 0; i < kUnitCount; ++i) {
            ui.ExpectMessage(i == 0 ? fw::IDYES : fw::IDNO);
        }
        ui.ExpectMessage(fw::IDOK);
        Choose(ui);
        ASSERT_EQ(ui.Messages().size(), kUnitCount + 1);
        const QString first = BackupName(kUnits[0], day);
        EXPECT_THAT(ui.Messages()[0].toStdString(),
                    HasSubstr(QStringLiteral("“%1/%2”已存在，覆盖它吗？").arg(folder, first).toStdString()));
        EXPECT_THAT(ui.Messages().last().toStdString(), HasSubstr("下列1个单位数据已被成功处理"));
        EXPECT_THAT(ui.Messages().last().toStdString(), HasSubstr("下列12个单位数据无法处理"));
    }
    EXPECT_EQ(Backups(), made);
}

// The backups an earlier build made into the folder: named after the unit's
// name alone (二中高中部's also as the earliest builds named it, which
// 二中:高中部's name gives too), one file left of each group of alike names,
// the one written last. 二中:高中部 has none of its own.
TEST_P(UnitBackupScenario, AnEarlierBuildsBackupGoesOnlyToTheUnitWhoseFileItHolds)
{
    const QString day = QStringLiteral("20160105");
    for (const LowerUnit& unit : kUnits) {
        if (QByteArray(unit.code) == "12") {
            continue;
        }
        const QString name = NameInFile(unit);
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, File(unit)));
        BackupIdentity identity;
        identity.productId = app->GetProductId();
        identity.year = 2016;
        identity.unitName = Name(unit);
        identity.operatorName = QStringLiteral("会计");
        identity.operatorNo = QStringLiteral("102");
        ASSERT_TRUE(CLxMDBBak(&db, identity).SaveToFile(folder + QLatin1Char('/') + name + day + QStringLiteral("_2016_") +
                                                        extension + QStringLiteral(".bak")));
    }
    ASSERT_EQ(Backups().size(), 6) << Backups().join(QLatin1Char(' ')).toStdString();
    ChangeEveryUnit();
    const QStringList restored{"02", "04", "07", "09", "11", "13"};
    // Whose file each refused unit's backup holds.
    const QList<std::pair<const char*, const char*>> refused{{"01", "02"}, {"03", "04"}, {"05", "07"}, {"06", "07"},
                                                             {"08", "09"}, {"10", "11"}, {"12", "13"}};
    lxtest::UiScript ui;
    RunOnLowerUnits(ui, DimItemListDialog::ID_UNIT_RESTORE);
    for (int i = 0; i < int(refused.size()) + 1; ++i) {
        ui.ExpectMessage(fw::IDOK);
    }
    Choose(ui);
    const QStringList told = ui.Messages();
    ASSERT_EQ(told.size(), refused.size() + 1) << told.join(QLatin1Char('\n')).toStdString();
    const auto unitOf = [](const char* code) {
        for (const LowerUnit& unit : kUnits) {
            if (QByteArray(unit.code) == code) {
                return unit;
            }
        }
        return kUnits[0];
    };
    for (int i = 0; i < int(refused.size()); ++i) {
        const LowerUnit ours = unitOf(refused[i].first);
        const LowerUnit theirs = unitOf(refused[i].second);
        SCOPED_TRACE(ours.code);
        EXPECT_THAT(told[i].toStdString(), HasSubstr(QStringLiteral("备份的是“%1”的数据文件“%2”，不是“%3”的数据文件“%4”，不能恢复！")
                                                         .arg(Name(theirs), File(theirs), Name(ours), File(ours))
                                                         .toStdString()));
        EXPECT_EQ(MarkIn(ours), QStringLiteral("改过"));
    }
    EXPECT_THAT(told.last().toStdString(), HasSubstr("下列6个单位数据已被成功处理"));
    EXPECT_THAT(told.last().toStdString(), HasSubstr("下列7个单位数据无法处理"));
    for (const LowerUnit& unit : kUnits) {
        if (restored.contains(QString::fromLatin1(unit.code))) {
            EXPECT_EQ(MarkIn(unit), Mark(unit)) << unit.code;
        }
    }
}

// The folder chooser of a unit backup or restore proposes the folder the
// last of them used, not the data folder: the next backup lands beside the
// earlier ones, and the restore looks where they are.
TEST_P(UnitBackupScenario, TheFolderChooserProposesTheFolderLastUsed)
{
    const auto proposed = [&](int command) {
        QString shown;
        lxtest::UiScript ui;
        ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
            auto& list = static_cast<DimItemListDialog&>(d);
            ASSERT_EQ(list.CodeList().SelectItemsByText({QStringLiteral("2")}), 1);
            list.CodeList().OnContextMenu(list.CodeList().CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
            d.reject();
        });
        ui.ExpectPopupMenu(command);
        ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
            shown = lxtest::Edit(d, FolderBrowseDialog::IDC_FOLDER)->text();
            lxtest::Click(d, fw::IDCANCEL);
        });
        Choose(ui);
        return shown;
    };
    EXPECT_EQ(proposed(DimItemListDialog::ID_UNIT_BACKUP), DefaultDataFolder());
    {
        lxtest::UiScript ui;
        RunOnLowerUnits(ui, DimItemListDialog::ID_UNIT_BACKUP);
        ui.ExpectMessage(fw::IDOK);
        Choose(ui);
    }
    EXPECT_EQ(proposed(DimItemListDialog::ID_UNIT_BACKUP), folder);
    EXPECT_EQ(proposed(DimItemListDialog::ID_UNIT_RESTORE), folder);
}

INSTANTIATE_TEST_SUITE_P(ConsolidatingConfigurations, UnitBackupScenario, ::testing::Values("qkd", "gkd"));

} // namespace

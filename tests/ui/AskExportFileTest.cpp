// The choice of an export's file: proposals from the remembered folder and
// type, the type change rule of the save dialog, and the refusals.
#include "ui/AskExportFile.h"

#include "core/CRegistryKey.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "ui/CLxSaveAsDlg.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// One key serves the app and the two helpers below, so the tests write and read the remembered
// values exactly where the export choice looks for them.
const QString kKey = QStringLiteral("Software\\DuVoru\\10\\A4.6");

class ExportApp : public fw::App {
public:
    QString EngineKeyPath() const override { return kKey; }
};

// Every test has its own folder and registry file, so nothing is remembered at the start.
// `offered` keeps the latest dialog request for checks after the dialog has been answered.
class AskExportFileTest : public ::testing::Test {
protected:
    // `dir` is initialised with the fixture's members, so the folder already exists when the
    // registry path is set.
    void SetUp() override { RegistryStore::SetFilePath(dir + QStringLiteral("/registry.reg")); }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    void Remember(const QString& name, const QString& value)
    {
        CRegistryKey().WriteString(RegistryRoot::CurrentUser, kKey, name, value);
    }
    QString Remembered(const QString& name)
    {
        QString value;
        CRegistryKey().ReadString(RegistryRoot::CurrentUser, kKey, name, value);
        return value;
    }
    // Runs the choice; the dialog's request is kept and answered with `chosen`
    // (empty: Cancel); a message may follow.
    bool Ask(QList<int> allowed, const QString& chosen, QString& name, int& type, int& writer,
             const QString& message = QString())
    {
        // Dialog and message must be scripted before AskExportFile runs, in the order they will
        // appear. The request is copied before `chosen` is written into it, so `offered` shows
        // what was proposed, not what was answered.
        ui.ExpectFileDialog([this, chosen](fw::FileDialogRequest& r) {
            offered = r;
            if (chosen.isEmpty()) {
                return false;
            }
            r.fileName = chosen;
            return true;
        });
        if (!message.isEmpty()) {
            ui.ExpectMessage(message, fw::IDOK);
        }
        return AskExportFile(name, type, writer, allowed);
    }

    QString dir = lxtest::MakeTempDir(QStringLiteral("export"));
    ExportApp app;
    lxtest::UiScript ui;
    fw::FileDialogRequest offered;
};

TEST_F(AskExportFileTest, ProposesTheRememberedFolderAndAnAllowedType)
{
    // The filter index is the 1-based place of the type in the allowed list: type 0 in {1, 0} is
    // entry 2. A folder remembered with or without its last slash gives the same path. For "abc"
    // the result is text whether the value is read as 0 or dropped, since 0 is also the first
    // allowed type.
    struct Case {
        QString folder, type;
        QList<int> allowed;
        QString proposed, ext;
        int filterIndex;
    } cases[] = {
        {"", "", {0, 1}, "报表.txt", "txt", 1},
        {"/srv/out/", "1", {0, 1}, "/srv/out/报表.xlsx", "xlsx", 2},
        {"/srv/out", "0", {0, 1}, "/srv/out/报表.txt", "txt", 1},
        {"/srv/out", "2", {0, 1}, "/srv/out/报表.txt", "txt", 1},       // not allowed: the first allowed
        {"/srv/out", "2", {1, 0}, "/srv/out/报表.xlsx", "xlsx", 1},
        {"/srv/out", "0", {1, 0}, "/srv/out/报表.txt", "txt", 2},       // entries follow the allowed order
        {"/srv/out", "abc", {0, 1, 2}, "/srv/out/报表.txt", "txt", 1},
    };
    for (const Case& c : cases) {
        // A new registry file for each case keeps the folder and type of the case before from
        // being proposed again.
        RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("export-reg")) + QStringLiteral("/r.reg"));
        if (!c.folder.isEmpty()) {
            Remember(QStringLiteral("SaveAsDir"), c.folder);
        }
        if (!c.type.isEmpty()) {
            Remember(QStringLiteral("SaveAsType"), c.type);
        }
        QString name = QStringLiteral("报表");
        int type = -1, writer = -1;
        EXPECT_FALSE(Ask(c.allowed, QString(), name, type, writer));
        // The trace names the case in every check from here to the end of the loop body.
        SCOPED_TRACE(c.proposed.toStdString());
        EXPECT_EQ(offered.fileName, c.proposed);
        EXPECT_EQ(offered.defaultExt, c.ext);
        EXPECT_EQ(offered.filterIndex, c.filterIndex);
        EXPECT_FALSE(offered.open);
        EXPECT_TRUE(offered.flags & fw::OFN_OVERWRITEPROMPT);
        EXPECT_EQ(name, QStringLiteral("报表")); // cancelled: nothing chosen
    }
    // After the loop `offered` holds the last case, whose allowed list has all three types, so the
    // whole filter can be compared. Each entry starts with its type number, and a double bar
    // closes the list.
    EXPECT_EQ(offered.filter, QStringLiteral("0 文本文件(*.txt)|*.txt|1 Excel文件(*.xlsx)|*.xlsx|"
                                             "2 Access数据库文件(*.mdb)|*.mdb||"));
}

TEST_F(AskExportFileTest, ChoiceIsRememberedForTheNextExport)
{
    // The working directory is noted because choosing a file must not leave the process in another
    // folder.
    const QString saved = QDir::currentPath();
    QString name = QStringLiteral("明细账");
    int type = -1, writer = -1;
    // The upper-case extension is accepted as a spreadsheet, and the name comes back as typed,
    // without being changed to lower case.
    ASSERT_TRUE(Ask({0, 1}, dir + QStringLiteral("/sub/明细账.XLSX"), name, type, writer));
    EXPECT_EQ(name, dir + QStringLiteral("/sub/明细账.XLSX"));
    EXPECT_EQ(type, kExportSpreadsheet);
    EXPECT_EQ(writer, kExportSpreadsheet);
    EXPECT_EQ(Remembered(QStringLiteral("SaveAsDir")), dir + QStringLiteral("/sub"));
    // The type is stored as text, the same form the proposal test puts into the registry.
    EXPECT_EQ(Remembered(QStringLiteral("SaveAsType")), QStringLiteral("1"));
    EXPECT_EQ(QDir::currentPath(), saved);

    name = QStringLiteral("总账");
    // The second dialog is cancelled, but its proposal already uses what the first choice left:
    // folder /sub, extension xlsx and entry 2, because type 1 stands second in {0, 1}.
    Ask({0, 1}, QString(), name, type, writer);
    EXPECT_EQ(offered.fileName, dir + QStringLiteral("/sub/总账.xlsx"));
    EXPECT_EQ(offered.filterIndex, 2);
}

TEST_F(AskExportFileTest, ChangingTheTypeGivesTheNameThatTypesExtension)
{
    // A known extension is replaced, so a.txt becomes a.xlsx, while an unknown one counts as part
    // of the name, so a.doc becomes a.doc.xlsx. A name that already has the right extension in any
    // case stays as typed. Folders are dropped, and a closing slash with them: "out/" gives
    // out.txt.
    struct Case {
        QString typed;
        int entry; // 1-based entry of the full filter
        QString shown, ext;
    } cases[] = {
        {"a.doc", 2, "a.doc.xlsx", "xlsx"},
        {"a.txt", 2, "a.xlsx", "xlsx"},
        {"a.xlsx", 1, "a.txt", "txt"},
        {"a.XLSX", 2, "a.XLSX", "xlsx"},
        {"/srv/out/a.mdb", 1, "a.txt", "txt"},
        {"a", 3, "a.mdb", "mdb"},
        {"out/", 1, "out.txt", "txt"},
    };
    for (const Case& c : cases) {
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            // The script plays the user picking another filter entry: the request's callback
            // returns the name to show and also moves the default extension. Returning false then
            // cancels, so no case is remembered for the next.
            EXPECT_EQ(r.onTypeChange(c.entry, c.typed), c.shown) << c.typed.toStdString();
            EXPECT_EQ(r.defaultExt, c.ext);
            return false;
        });
        QString name = QStringLiteral("x");
        int type = 0, writer = 0;
        AskExportFile(name, type, writer, {0, 1, 2});
    }

    CLxSaveAsDlg dialog(QStringLiteral("txt"), QStringLiteral("a.txt"), QString());
    // The dialog class itself is given the text of the filter entry instead of its index. The type
    // afterwards equals the number that text begins with, which is why the entries carry one.
    EXPECT_EQ(dialog.OnTypeChange(QStringLiteral("1 Excel文件(*.xlsx)"), QStringLiteral("a.txt")),
              QStringLiteral("a.xlsx"));
    EXPECT_EQ(dialog.m_nType, 1);
    EXPECT_EQ(dialog.GetDefaultExt(), QStringLiteral("xlsx"));
}

TEST_F(AskExportFileTest, NamesTheExportCannotUseAreRefused)
{
    // Type 1 is stored first so that the last check means something: the third case below is a
    // .txt name, and storing its type despite the refusal would leave "0".
    Remember(QStringLiteral("SaveAsType"), QStringLiteral("1"));
    // The extension must match one of the offered types exactly, so xls is refused as well as csv.
    // A name made only of blanks and a tab before its extension counts as empty, and that message
    // alone carries the error icon.
    struct Case {
        QString chosen;
        QString message;
        unsigned icon;
    } cases[] = {
        {dir + "/a.csv", "“" + dir + "/a.csv”，文件名不正确，没有带正确的扩展（类型）名！", 0},
        {dir + "/a.xls", "“" + dir + "/a.xls”，文件名不正确，没有带正确的扩展（类型）名！", 0},
        {dir + "/ \t.txt", "空文件名！", fw::MB_ICONERROR},
    };
    for (const Case& c : cases) {
        QString name = QStringLiteral("a");
        int type = 0, writer = 0;
        EXPECT_FALSE(Ask({0, 1}, c.chosen, name, type, writer, c.message)) << c.chosen.toStdString();
        // A refusal leaves the caller's name untouched, so the caller can ask again with the same
        // proposal.
        EXPECT_EQ(name, QStringLiteral("a"));
        EXPECT_EQ(ui.Transcript().last().icon, c.icon);
    }
    // The folder is remembered as soon as a name was chosen, the type only
    // for a usable name.
    EXPECT_EQ(Remembered(QStringLiteral("SaveAsDir")), dir);
    EXPECT_EQ(Remembered(QStringLiteral("SaveAsType")), QStringLiteral("1"));

    // A folder of that name: refused without a message.
    QDir().mkpath(dir + QStringLiteral("/taken.txt"));
    QString name = QStringLiteral("a");
    int type = 0, writer = 0;
    // No message is scripted for this call, so the refusal has to be silent.
    EXPECT_FALSE(Ask({0, 1}, dir + QStringLiteral("/taken.txt"), name, type, writer));

    // One unknown type spoils the whole list even though 0 is valid. Neither this call nor the
    // next has a dialog scripted, so both must return before showing one.
    EXPECT_FALSE(AskExportFile(name, type, writer, {0, 3})); // no dialog for an unknown type
    EXPECT_FALSE(AskExportFile(name, type, writer, {}));
}

TEST_F(AskExportFileTest, ExistingFileStaysUntilTheWriterReplacesIt)
{
    const QString path = dir + QStringLiteral("/报表.txt");
    {
        // The inner block closes the file, so its content is on disk before the choice is made.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old export");
    }
    QString name = QStringLiteral("报表");
    int type = -1, writer = -1;
    ASSERT_TRUE(Ask({0, 1}, path, name, type, writer));
    EXPECT_EQ(type, kExportText);
    EXPECT_EQ(writer, kExportText);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Choosing an existing file neither empties nor deletes it; the old export must still be whole
    // if the writing never starts.
    EXPECT_EQ(file.readAll(), QByteArray("old export"));
}

TEST_F(AskExportFileTest, ExistingFileThatCannotBeReplacedIsRefused)
{
    // The superuser may delete in a folder without write permission, so the refusal could not be
    // provoked.
    if (geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    }
    const QString folder = dir + QStringLiteral("/locked");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/报表.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // On POSIX systems removing a file needs write permission on its folder, not on the file. The
    // execute bit stays, as the path could not be reached without it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QString name = QStringLiteral("报表");
    int type = -1, writer = -1;
    EXPECT_FALSE(Ask({0, 1}, path, name, type, writer, "删除文件“" + path + "”失败！"));
    // Write permission is given back before the last check, so the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace

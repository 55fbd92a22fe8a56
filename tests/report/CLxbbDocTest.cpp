/*
 * Drives a report document through titles, save prompts, saving, reopening and export, with a
 * temporary year file as the database and a script standing in for the user. A test queues the
 * messages and dialogs it expects, then calls the document, whose modal calls run the queued
 * handlers. Stored results are read back through a separate object, so that the database is
 * checked and not the copy in memory. nNo ties a document to its stored report and is -1 for a new
 * one; change counters and shape changes decide whether a numbered report asks to be saved.
 */
#include "core/VarSet.h"
#include "report/CLxbbDoc.h"

#include "report/CLxbbFileDialog.h"
#include "report/ReportSaveDialog.h"

#include "core/DatabaseAccess.h"
#include "core/UserMessage.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDataDatabase.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/report/ReportGridFixtures.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

using reporttest::MakeGrid;

namespace {

// Each test starts with a newly created year file, its report tables, and a named 2 x 2 report
// that has not been saved and has no number yet.
class ReportDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString dir = lxtest::MakeTempDir(QStringLiteral("reportdoc"));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a database
        // that could not be created.
        ASSERT_TRUE(CreateDatabase(&db, dir + QStringLiteral("/year.qkd")));
        VarSet::CreateTable(&db);
        CLxbbDataDatabase::CreateTables(&db);
        doc.SetDatabase(&db);
        doc.bbData = MakeGrid(2, 2, {QStringLiteral("a"), QStringLiteral("b")});
        doc.bbData.sNa = QStringLiteral("收入表");
    }

    // Declared before doc so that it is destroyed after it: the document is given a pointer to
    // this database.
    CDaoDatabase db;
    CLxbbDoc doc;
};

TEST_F(ReportDocTest, TitlesFollowTheStorageAndAreCutAt30Bytes)
{
    // SetPathName with an empty path rebuilds the title from the report's number, name and
    // sub-table number, so it is called again after each change to them. With nNo still at -1 the
    // report counts as new, whatever its name.
    doc.SetPathName(QString());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("新报表"));
    doc.nNo = 12;
    doc.SetPathName(QString());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("(12)收入表"));
    doc.bSubTable = 1;
    // The levels of a sub-table number are kept apart by a single backslash; it is doubled here
    // only by C++ escaping.
    doc.sSubNo = QStringLiteral("3\\2");
    doc.SetPathName(QString());
    // The sub-table number as the user reads it: one separator, "/".
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("(12)收入表/3/2"));

    CLxbbDoc fileDoc;
    fileDoc.bInDatabase = 0;
    fileDoc.SetPathName(QString());
    EXPECT_EQ(fileDoc.GetTitle(), QStringLiteral("新报表文件"));

    // 27 ASCII bytes then double-byte characters: byte 28 would split one.
    const struct {
        QString title;
        QString shown;
    } cases[] = {
        {QString(30, QLatin1Char('x')), QString(30, QLatin1Char('x'))},
        {QString(31, QLatin1Char('x')), QString(28, QLatin1Char('x')) + QStringLiteral("...")},
        {QString(27, QLatin1Char('x')) + QStringLiteral("中文"), QString(27, QLatin1Char('x')) + QStringLiteral("...")},
        {QString(16, QChar(0x4E2D)), QString(14, QChar(0x4E2D)) + QStringLiteral("...")},
    };
    // A title of up to 30 bytes, with two for each Chinese character, is shown whole. A longer one
    // keeps at most 28 bytes before the dots: 16 Chinese characters are 32 bytes and keep 14,
    // while 27 letters followed by a Chinese character keep only the letters.
    for (const auto& c : cases) {
        fileDoc.SetTitle(c.title);
        EXPECT_EQ(fileDoc.GetTitle(), c.shown) << c.title.toStdString();
    }
}

TEST_F(ReportDocTest, PromptsAskOnlyForChangedWritableReports)
{
    // A report without a number gets the question for new reports although no change has been
    // counted in it.
    EXPECT_EQ(doc.SavePrompt(), QStringLiteral("新建报表存盘吗？"));
    doc.nNo = 5;
    EXPECT_FALSE(doc.IsModified());
    doc.arrChangeCount[3] = 1;
    EXPECT_EQ(doc.SavePrompt(), QStringLiteral("当前报表：\n\n  (5)收入表\n\n    已被改变，存盘吗？"));
    // The shape change takes precedence: the counter set above is still 1, but the prompt now
    // speaks of changed rows and columns.
    doc.arrShapeChange.append(ShapeChange{0, 1, 0, 1});
    EXPECT_EQ(doc.SavePrompt(), QStringLiteral("当前报表：\n\n  (5)收入表\n\n    的行栏数已被改变，存盘吗？"));

    CLxbbDoc readOnly;
    readOnly.bbData = doc.bbData;
    readOnly.bReadOnly = 1;
    readOnly.arrChangeCount[0] = 4;
    CLxbbDoc empty;
    empty.arrChangeCount[0] = 4;
    // Both documents carry a change count. One is read-only and the other has no grid, and either
    // condition is enough to make a report count as unmodified.
    for (CLxbbDoc* quiet : {&readOnly, &empty}) {
        EXPECT_FALSE(quiet->IsModified());
        EXPECT_TRUE(quiet->SaveModified()); // no question: the strict responder would fail the test
    }

    lxtest::UiScript ui;
    // Cancel returns false, which tells the caller to stop; No returns true, since the caller may
    // go on without saving.
    ui.ExpectMessage(fw::IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());
    ui.ExpectMessage(fw::IDNO);
    EXPECT_TRUE(doc.SaveModified());
}

TEST_F(ReportDocTest, SaveAndReopenThroughTheYearFile)
{
    doc.nNo = 4;
    // Once the report has a number, SaveModified asks nothing until a change is counted.
    doc.arrChangeCount[0] = 2;
    {
        // Number 4 is not in the file yet: the save dialog gives it its number.
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectDialog(IDD_REPORT_SAVE, [](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_MASTER_NO)->setText(QStringLiteral("4"));
            lxtest::Edit(d, IDC_REPORT_MASTER_NAME)->setText(QStringLiteral("收入表"));
            lxtest::Click(d, fw::IDOK);
        });
        EXPECT_TRUE(doc.SaveModified());
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("(4)收入表"));

    CLxbbDoc again;
    again.SetDatabase(&db);
    again.nNo = 4;
    // With an empty path the report is opened from the database by nNo.
    ASSERT_TRUE(again.OnOpenDocument(QString()));
    EXPECT_EQ(again.bbData.sNa, QStringLiteral("收入表"));
    // The cell texts end in two U+0001 characters, and the round trip must keep them. Opening also
    // fills bbStored with the same content as bbData.
    EXPECT_EQ(reporttest::Cell(again.bbData, 1, 0), QStringLiteral("b\x01\x01"));
    EXPECT_TRUE(reporttest::Cell(again.bbStored, 1, 0) == reporttest::Cell(again.bbData, 1, 0));

    CLxbbDoc missing;
    missing.SetDatabase(&db);
    missing.nNo = 99;
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(missing.OnOpenDocument(QString()));
}

TEST_F(ReportDocTest, FailedSaveNamesTheReportAndKeepsTheDocumentModified)
{
    doc.nNo = 4;
    // Passing the number outright stores the report without a dialog, so that the DoFileSave below
    // finds report 4 and writes to it in place.
    ASSERT_TRUE(doc.SaveWithDialog(QString(), 4, 1));
    // This text of 300 characters is what the next save cannot store.
    doc.bbData.arrCellText[0] = QString(300, QLatin1Char('z'));
    doc.arrChangeCount[1] = 1;
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(doc.DoFileSave());
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("(4)收入表"))) << ui.Messages().first().toStdString();
    EXPECT_TRUE(doc.IsModified());
    // Read straight from the database: the old text is still there, so the failed save has not
    // replaced this cell.
    CLxbbData stored;
    ASSERT_TRUE(stored.LoadFromDatabase(4, QString(), false, &db));
    EXPECT_EQ(reporttest::Cell(stored, 0, 0), QStringLiteral("a\x01\x01"));
}

TEST_F(ReportDocTest, CellAttributesReadTheFourEdges)
{
    CLxbbData& g = doc.bbData;
    // A pair belongs to a grid point: its first value is the line running down from the point, its
    // second the line running right. Cell (1, 0) therefore takes its left and top from point (1,
    // 0), its right from the first value at (2, 0) and its bottom from the second at (1, 1). Both
    // of those are 0; the 1 beside each belongs to another line and must not show up in the
    // result.
    g.arrLineStyle[g.PointIndex(1, 0)] = IntPair{2, 3};  // left and top of (1, 0)
    g.arrLineStyle[g.PointIndex(2, 0)] = IntPair{0, 1};  // right of (1, 0)
    g.arrLineStyle[g.PointIndex(1, 1)] = IntPair{1, 0};  // bottom of (1, 0)
    g.arrLineColor[g.PointIndex(2, 0)] = IntPair{0xFF, 0};
    // Cells are stored row by row, so index 1 is column 1 of row 0.
    g.arrCellColor[1] = 0x00FF00;
    const CellAttributes a = doc.GetCellAttributes(1, 0);
    // The edges come in the order left, top, right, bottom, which makes index 2 below the right
    // one.
    EXPECT_EQ(a.lineStyle, (std::array<int, 4>{2, 3, 0, 0}));
    EXPECT_EQ(a.lineColour[2], 0xFF);
    EXPECT_EQ(a.colour, 0x00FF00);
}

} // namespace

TEST_F(ReportDocTest, NewYearFileReportTakesItsNumberFromTheSaveDialog)
{
    // Report 7 is the largest in the catalogue, so 8 is proposed.
    CLxbbData other = MakeGrid(1, 1);
    other.sNa = QStringLiteral("旧表");
    other.SaveAllToDatabase(7, QString(), false, &db);
    doc.SetPathName(QString());
    ASSERT_EQ(doc.GetTitle(), QStringLiteral("新报表"));

    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_SAVE, [](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("保存母表"));
            EXPECT_FALSE(lxtest::Edit(d, IDC_REPORT_SUB_NO)->isEnabled());
            lxtest::Click(d, fw::IDCANCEL);
        });
        EXPECT_FALSE(doc.DoFileSave());
    }
    // Cancelling must leave no trace: the report has no number, is still modified, and bbInfo
    // holds report 7 alone.
    EXPECT_EQ(doc.nNo, -1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From bbInfo")), 1);

    QString proposed;
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_SAVE, [&](QDialog& d) {
            // The number is read before OK closes the dialog and is left unedited, so the 8 stored
            // below is the dialog's own proposal.
            proposed = lxtest::Edit(d, IDC_REPORT_MASTER_NO)->text();
            lxtest::Edit(d, IDC_REPORT_MASTER_NAME)->setText(QStringLiteral("支出表"));
            lxtest::Click(d, fw::IDOK);
        });
        EXPECT_TRUE(doc.DoFileSave());
    }
    EXPECT_EQ(proposed, QStringLiteral("8"));
    EXPECT_EQ(doc.nNo, 8);
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("(8)支出表"));
    EXPECT_FALSE(doc.IsModified());
    CLxbbData stored;
    ASSERT_TRUE(stored.LoadFromDatabase(8, QString(), false, &db));
    EXPECT_EQ(stored.sNa, QStringLiteral("支出表"));
}

// After the question whether to replace it (Yes), the protected report's
// modify password is asked too.
TEST_F(ReportDocTest, ANewReportSavedUnderAProtectedReportsNumberAsksItsPassword)
{
    CLxbbData stored = MakeGrid(1, 1, {QStringLiteral("旧")});
    stored.sNa = QStringLiteral("旧表");
    stored.sWritePsd = QStringLiteral("Keep7");
    stored.SaveAllToDatabase(7, QString(), false, &db);
    doc.SetPathName(QString());
    // Runs one save with the user's answers scripted. A null password stands for a user who
    // cancels the password dialog. The question and that dialog open inside the click on OK,
    // before the save dialog's handler goes on, so their expectations are queued before DoFileSave
    // is called.
    auto save = [&](const QString& password) {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_SAVE, [&](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_MASTER_NO)->setText(QStringLiteral("7"));
            lxtest::Edit(d, IDC_REPORT_MASTER_NAME)->setText(QStringLiteral("新表"));
            lxtest::Click(d, fw::IDOK);
            if (password.isNull()) {
                lxtest::Click(d, fw::IDCANCEL);   // refused: the dialog stayed open
            }
        });
        ui.ExpectMessage(QStringLiteral("报表“(7)旧表”已存在，覆盖吗？"), fw::IDYES);
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [&](QDialog& d) {
            if (password.isNull()) {
                lxtest::Click(d, fw::IDCANCEL);
                return;
            }
            lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(password);
            lxtest::Click(d, fw::IDOK);
        });
        return doc.DoFileSave();
    };
    EXPECT_FALSE(save(QString()));
    CLxbbData kept;
    ASSERT_TRUE(kept.LoadFromDatabase(7, QString(), false, &db));
    EXPECT_EQ(kept.sNa, QStringLiteral("旧表"));
    // The refused save must leave the cell text and the password as they were, not just the name.
    EXPECT_EQ(kept.arrCellText, QStringList{QStringLiteral("旧\x01\x01")});
    EXPECT_EQ(kept.sWritePsd, QStringLiteral("Keep7"));
    EXPECT_TRUE(doc.IsModified());
    // The same document and number again, this time with the right password: now report 7 is
    // replaced and takes the name typed in the dialog.
    EXPECT_TRUE(save(QStringLiteral("Keep7")));
    CLxbbData read;
    ASSERT_TRUE(read.LoadFromDatabase(7, QString(), false, &db));
    EXPECT_EQ(read.sNa, QStringLiteral("新表"));
}

// The year file's store gives a new report a number no stored report holds
// but the one the operator agreed to replace, checked in the write itself:
// whatever the dialog found, a number taken meanwhile is refused and the
// stored report stays.
TEST_F(ReportDocTest, ANewReportTakesAStoredNumberOnlyWhereTheOperatorAgreedToReplaceIt)
{
    CLxbbData stored = MakeGrid(1, 1, {QStringLiteral("旧")});
    stored.sNa = QStringLiteral("旧表");
    stored.SaveAllToDatabase(7, QString(), false, &db);
    CLxbbData fresh = MakeGrid(1, 1, {QStringLiteral("新")});
    fresh.sNa = QStringLiteral("新表");
    const struct {
        int number;
        int replaces;
        bool saved;
    } cases[] = {{7, -1, false}, {7, 8, false}, {8, -1, true}, {7, 7, true}};
    // The order of the cases matters: the last one overwrites report 7, and the earlier ones rely
    // on its old name. Agreement to replace 8 does not cover 7 and is refused like no agreement at
    // all (-1), while the free number 8 needs none.
    for (const auto& c : cases) {
        UserMessage why;
        EXPECT_EQ(CLxbbDataDatabase::SaveNewToDatabase(fresh, c.number, QString(), c.replaces, &db, &why), c.saved)
            << c.number << " " << c.replaces;
        EXPECT_EQ(why.text, c.saved ? QString() : QStringLiteral("该报表已存在！")) << c.number << " " << c.replaces;
        CLxbbData read;
        ASSERT_TRUE(read.LoadFromDatabase(7, QString(), false, &db));
        // Saving under 8 succeeds too but must not touch report 7, so the new name is expected
        // only where 7 itself was written.
        EXPECT_EQ(read.sNa, c.saved && c.number == 7 ? QStringLiteral("新表") : QStringLiteral("旧表"));
    }

    // In the save dialog, No keeps the dialog open on the number and
    // stores nothing.
    CLxbbData other = MakeGrid(1, 1);
    other.sNa = QStringLiteral("他表");
    other.SaveAllToDatabase(9, QString(), false, &db);
    ReportSaveDialog dialog(0, -1, QString(), &db);
    // The dialog is driven without DoModal, so its initialisation is called by hand before its
    // fields are used.
    dialog.OnInitDialog();
    lxtest::Edit(dialog, IDC_REPORT_MASTER_NO)->setText(QStringLiteral("9"));
    lxtest::Edit(dialog, IDC_REPORT_MASTER_NAME)->setText(QStringLiteral("新表"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("报表“(9)他表”已存在，覆盖吗？"), fw::IDNO);
        EXPECT_FALSE(dialog.ValidateOK());
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(dialog.Replaces(), -1);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("报表“(9)他表”已存在，覆盖吗？"), fw::IDYES);
        EXPECT_TRUE(dialog.ValidateOK());
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(dialog.Replaces(), 9);
    // Changing the number drops the earlier agreement: 10 is free, so no question is asked and
    // Replaces goes back to -1.
    lxtest::Edit(dialog, IDC_REPORT_MASTER_NO)->setText(QStringLiteral("10"));
    EXPECT_TRUE(dialog.ValidateOK());
    EXPECT_EQ(dialog.Replaces(), -1);
}

TEST_F(ReportDocTest, SaveDialogRefusesBadNumbersAndNames)
{
    CLxbbData master = MakeGrid(1, 1);
    master.sNa = QStringLiteral("母表");
    master.SaveAllToDatabase(3, QString(), false, &db);
    const struct {
        // Mode 0 saves a master report, mode 2 a new sub-table of master 3.
        int mode;
        int field;
        QString text;
        QString message;
    } cases[] = {
        {0, IDC_REPORT_MASTER_NO, QString(), QStringLiteral("母表号不能为空！")},
        {0, IDC_REPORT_MASTER_NO, QStringLiteral("0"), QStringLiteral("母表号应为大于 0 的数！")},
        {0, IDC_REPORT_MASTER_NAME, QString(), QStringLiteral("母表名不能为空！")},
        {2, IDC_REPORT_SUB_NO, QString(), QStringLiteral("子表号不能为空！")},
        {2, IDC_REPORT_SUB_NO, QStringLiteral("1\\\\2"), QStringLiteral("子表号不正确！")},
        {2, IDC_REPORT_SUB_NO, QStringLiteral("1\\01"), QStringLiteral("子表号不正确！")},
        {2, IDC_REPORT_SUB_NO, QStringLiteral("5\\1"), QStringLiteral("该子表无父级！")},
    };
    // Among the sub-table numbers, 1\\2 has an empty level, 1\01 has a level with a leading zero,
    // and 5\1 names a parent, 5, that master 3 does not have.
    for (const auto& c : cases) {
        ReportSaveDialog dialog(c.mode, 3, QString(), &db);
        dialog.OnInitDialog();
        // Filled in before the case's own field, because that field may be the master name itself
        // and has to end up blank.
        lxtest::Edit(dialog, IDC_REPORT_MASTER_NAME)->setText(QStringLiteral("母表"));
        lxtest::Edit(dialog, c.field)->setText(c.text);
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        EXPECT_FALSE(dialog.ValidateOK()) << c.message.toStdString();
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages().first().endsWith(c.message)) << ui.Messages().first().toStdString() << " / " << c.message.toStdString();
    }

    // A new sub-table under sub-table 2 whose children are 2\1 and 2\3 is 2\4.
    for (const QString& sub : {QStringLiteral("2"), QStringLiteral("2\\1"), QStringLiteral("2\\3")}) {
        // These rows go straight into the catalogue table, each named after its number, so the
        // names can be told apart below.
        db.Execute(QStringLiteral("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(3,?,?,'')"), dbFailOnError,
                   JetParams{sub, QStringLiteral("月") + sub});
    }
    ReportSaveDialog dialog(2, 3, QStringLiteral("2"), &db);
    dialog.OnInitDialog();
    // The proposal is one past the last child and skips the free 2\2; the name offered is the last
    // child's.
    EXPECT_EQ(lxtest::Edit(dialog, IDC_REPORT_SUB_NO)->text(), QStringLiteral("2\\4"));
    EXPECT_EQ(lxtest::Edit(dialog, IDC_REPORT_SUB_NAME)->text(), QStringLiteral("月2\\3"));
    EXPECT_FALSE(lxtest::Edit(dialog, IDC_REPORT_MASTER_NAME)->isEnabled());
    EXPECT_TRUE(dialog.ValidateOK());
    EXPECT_EQ(dialog.subEntry.sSubNo, QStringLiteral("2\\4"));

    // A new sub-table takes no number a stored sub-table holds.
    lxtest::Edit(dialog, IDC_REPORT_SUB_NO)->setText(QStringLiteral("2\\3"));
    lxtest::UiScript ui;
    // Unlike a master report's number, a taken sub-table number is refused outright, with no offer
    // to replace it.
    ui.ExpectMessage(QStringLiteral("该子表已存在！"), fw::IDOK);
    EXPECT_FALSE(dialog.ValidateOK());
    EXPECT_TRUE(ui.Done());
}

TEST_F(ReportDocTest, FileReportsWithoutAWritableFileSaveThroughTheFileDialog)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("reportfiles"));
    const QString path = dir + QStringLiteral("/收入.QRL");
    CLxbbDoc fileDoc;
    fileDoc.bInDatabase = 0;
    fileDoc.bbData = doc.bbData;
    // This flag and the edit state below are set so that the checks after the save can show them
    // going back to 0.
    fileDoc.bSubTable = 1;
    fileDoc.nEditState = 3;
    {
        lxtest::UiScript ui;
        // With no file name yet, DoFileSave has to ask for one. Returning false stands for Cancel,
        // which leaves the report modified.
        ui.ExpectFileDialog([](fw::FileDialogRequest& r) {
            EXPECT_FALSE(r.open);
            EXPECT_EQ(r.filter, QStringLiteral("Quorel报表文件(*.QRL)|*.QRL||"));
            EXPECT_EQ(r.defaultExt, QStringLiteral("QRL"));
            // The question about overwriting an existing file is left to the file dialog.
            EXPECT_TRUE(r.flags & fw::OFN_OVERWRITEPROMPT);
            return false;
        });
        EXPECT_FALSE(fileDoc.DoFileSave());
        EXPECT_TRUE(fileDoc.IsModified());
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            r.fileName = path;
            return true;
        });
        // The empty path and the -1 leave the choice of target to the dialog.
        EXPECT_TRUE(fileDoc.SaveWithDialog(QString(), -1, 1));
    }
    // Saved through the dialog, the report is the master of that file.
    EXPECT_EQ(fileDoc.sFileName, path);
    EXPECT_EQ(fileDoc.bSubTable, 0);
    EXPECT_EQ(fileDoc.nEditState, 0);
    EXPECT_FALSE(fileDoc.IsModified());
    ASSERT_TRUE(QFile::exists(path));

    // A master file that has gone is not written back in place: the user chooses again.
    QFile::remove(path);
    // sFileName still names the removed file, so DoFileSave must notice that it is gone instead of
    // trusting the name.
    fileDoc.arrChangeCount[0] = 1;
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([](fw::FileDialogRequest&) { return false; });
        EXPECT_FALSE(fileDoc.DoFileSave());
    }
    EXPECT_FALSE(QFile::exists(path));
}

// A report that cannot be written hands the failure back; the Save As
// command shows it.
TEST_F(ReportDocTest, SaveAsThatCannotWriteTellsTheCommandWhichShowsIt)
{
    // The folder named missing is not created, so the write has to fail.
    const QString path = lxtest::MakeTempDir(QStringLiteral("reportexport")) + QStringLiteral("/missing/r.txt");
    const auto choose = [&](fw::FileDialogRequest& r) {
        r.fileName = path;
        return true;
    };
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog(choose);
        // Export shows no message itself: the script expects the file dialog alone, and the text
        // comes back as the return value.
        const UserMessage told = doc.bbData.Export(0);
        EXPECT_EQ(told.text, QStringLiteral("无法写入文件“%1”。").arg(path));
        EXPECT_EQ(told.style, unsigned(fw::MB_ICONSTOP));
        EXPECT_TRUE(ui.Done());
    }
    lxtest::UiScript ui;
    ui.ExpectFileDialog(choose);
    ui.ExpectMessage(QStringLiteral("无法写入文件“%1”。").arg(path), fw::IDOK);
    // The command returns true, meaning handled, although the write failed; the user learns of the
    // failure from the message.
    EXPECT_TRUE(doc.OnCmdMsg(fw::ID_FILE_SAVE_AS, fw::CmdKind::Run, nullptr));
    EXPECT_TRUE(ui.Done());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ReportFileDialog, ReadOnlyChoiceGoesBothWays)
{
    CLxbbFileDialog dialog;
    EXPECT_FALSE(dialog.bReadOnlyChosen);
    lxtest::UiScript ui;
    ui.ExpectFileDialog([](fw::FileDialogRequest& r) {
        EXPECT_TRUE(r.open);
        EXPECT_FALSE(r.flags & fw::OFN_HIDEREADONLY);   // the box shows
        EXPECT_FALSE(r.flags & fw::OFN_READONLY);
        r.fileName = QStringLiteral("/tmp/a.QRL");
        // The handler plays the user: it sets the flag as ticking the box would, and DoModal
        // carries it back into bReadOnlyChosen.
        r.flags |= fw::OFN_READONLY;
        return true;
    });
    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(dialog.sPath, QStringLiteral("/tmp/a.QRL"));
    EXPECT_TRUE(dialog.bReadOnlyChosen);
    // The same object is opened again, so its stored choice goes in as the starting flag.
    // Cancelling then keeps that choice.
    ui.ExpectFileDialog([](fw::FileDialogRequest& r) {
        EXPECT_TRUE(r.flags & fw::OFN_READONLY);   // the last choice is shown
        return false;
    });
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_TRUE(dialog.bReadOnlyChosen);
}

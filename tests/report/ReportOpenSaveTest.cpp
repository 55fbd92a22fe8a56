/*
 * Tests how CLxbbDoc opens and saves reports, kept as master and sub-table files or as rows of a
 * year-file database. Sub-table values are stored apart from the master's cell texts, joined to
 * them on opening and split off again on saving. Recorded shape changes are replayed during a save
 * on the sub-tables below the master. Dialogs and messages are answered by a UiScript, whose
 * expectations are queued before the call that raises them. Tests of refused or failed operations
 * compare bytes or table rows from before and after, and look at what the document still holds to
 * save.
 */
#include "report/CLxbbDoc.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDocTemplate.h"
#include "report/ReportOpenPasswordDialog.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/report/GridMaker.h"
#include "tests/report/ReportYearFile.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <unistd.h>


using reporttest::MakeGrid;

namespace {

// Divides the parts of one cell's text. With | for the separator, a master cell holding formula f3
// is "|f3|", and the same cell in an opened sub-table with value v3 is "|f3||v3".
const QChar kSep(0x01);

// Takes the column before the row, the same order as the fields of ShapeChange. Texts lie row by
// row, so column 4 of row 2 in a 5-column grid is index 2*5+4 = 14. The position must lie inside
// the grid, because at() does not accept an index beyond the list.
QString Cell(const CLxbbData& g, int col, int row)
{
    return g.arrCellText.at(g.CellIndex(col, row));
}

// A master cell that takes sub-table values: no shown text, a fetch formula.
QString FormulaCell(const QString& formula)
{
    return QString(kSep) + formula + kSep;
}

// Answers dialog 835 with the text (Cancel when it is null).
void AnswerPassword(lxtest::UiScript& ui, const QString& text)
{
    // The text is captured by copy because the function runs later, when the dialog opens, and by
    // then the caller's temporary string is gone.
    ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [text](QDialog& d) {
        // Null and empty differ here: QString() presses Cancel, while an empty but non-null string
        // would be typed in and confirmed with OK.
        if (text.isNull()) {
            lxtest::Click(d, fw::IDCANCEL);
            return;
        }
        lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(text);
        lxtest::Click(d, fw::IDOK);
    });
}

// Fixture for reports kept as files. The helpers build grids whose texts carry their own index, so
// a test can tell from a cell's text where it came from.
class ReportFilesTest : public ::testing::Test {
protected:
    void SetUp() override { dir = lxtest::MakeTempDir(QStringLiteral("reportopensave")); }

    // A master of cols x rows whose cells are formulas "f<index>".
    CLxbbData Master(int cols, int rows) const
    {
        QStringList texts;
        for (int i = 0; i < cols * rows; ++i) {
            texts << FormulaCell(QStringLiteral("f%1").arg(i));
        }
        // The list is taken row by row: in a 2 x 2 grid, f3 lands in column 1 of row 1.
        CLxbbData g = MakeGrid(cols, rows, texts);
        g.sNa = QStringLiteral("月报");
        return g;
    }

    // A sub-table file of cols x rows whose cells are "v<index>".
    void WriteValues(const QString& path, int cols, int rows, const QString& prefix = QStringLiteral("v")) const
    {
        QStringList texts;
        for (int i = 0; i < cols * rows; ++i) {
            texts << prefix + QString::number(i);
        }
        // Sub-tables may lie in folders that do not exist yet, such as M/deep, so the path is made
        // before the file is written.
        QDir().mkpath(QFileInfo(path).path());
        // A failed ASSERT returns from this helper and not from the test that called it; the test
        // runs on with the failure recorded.
        ASSERT_TRUE(MakeGrid(cols, rows, texts).SaveFile(path));
    }

    // Gives a document set to work on files but not yet opened; the test calls ReadReport itself,
    // or fills the fields by hand. The read-only flag has to be set before opening, since it
    // decides which password is asked.
    std::unique_ptr<CLxbbDoc> FileDoc(bool readOnly = false) const
    {
        auto doc = std::make_unique<CLxbbDoc>();
        doc->bInDatabase = 0;
        doc->bReadOnly = readOnly ? 1 : 0;
        return doc;
    }

    // Holds no trailing slash, so the tests append names that begin with one.
    QString dir;
};

TEST_F(ReportFilesTest, BadNamesAndMissingMastersOpenNothing)
{
    // A sub-table with no master near it. Elsewhere in these tests the master is found beside the
    // file (t.QRD and t.QRL), under the name of its folder (m/s.QRD and m.QRL) or one folder
    // higher (X/Y/s.QRD and X.QRL).
    WriteValues(dir + QStringLiteral("/lone/s.QRD"), 2, 2);
    const QByteArray lone = lxtest::ReadFile(dir + QStringLiteral("/lone/s.QRD"));
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {dir + QStringLiteral("/x.txt"), dir + QStringLiteral("/x.txt\n\n该文件名无效!")},
        {dir + QStringLiteral("/x"), dir + QStringLiteral("/x\n\n该文件名无效!")},
        {dir + QStringLiteral("/lone/s.QRD"), dir + QStringLiteral("/lone/s.QRD\n\n无母表文件!")},
    };
    // A new document for each case keeps the state of one refused opening out of the next.
    for (const auto& c : cases) {
        auto doc = FileDoc();
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        EXPECT_FALSE(doc->ReadReport(c.path)) << c.path.toStdString();
        EXPECT_TRUE(doc->sFileName.isEmpty());
    }
    // The refusal must neither rewrite the lone sub-table nor, as the next check shows, leave a
    // file in the top folder. The filter QDir::Files passes over the folder "lone" itself.
    EXPECT_EQ(lxtest::ReadFile(dir + QStringLiteral("/lone/s.QRD")), lone);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList());
    // A master name that does not exist yet starts a new report.
    auto doc = FileDoc();
    EXPECT_TRUE(doc->ReadReport(dir + QStringLiteral("/new.QRL")));
    EXPECT_EQ(doc->sFileName, dir + QStringLiteral("/new.QRL"));
    EXPECT_EQ(doc->bSubTable, 0);
}

TEST_F(ReportFilesTest, SubTableFileOpensOverTheMasterTwoFoldersUpInAnyLetterCase)
{
    // The second pair mixes lower and mixed case in the extensions, so a master sought under one
    // fixed spelling would be missed on a file system that tells case apart.
    const struct {
        const char* master;
        const char* sub;
    } cases[] = {
        {"/D/X.QRL", "/D/X/Y/s.QRD"},
        {"/E/X.qrl", "/E/X/Y/s.Qrd"},
    };
    for (const auto& c : cases) {
        const QString master = dir + QLatin1String(c.master);
        const QString sub = dir + QLatin1String(c.sub);
        QDir().mkpath(QFileInfo(master).path());
        ASSERT_TRUE(Master(2, 2).SaveFile(master));
        WriteValues(sub, 2, 2);
        auto doc = FileDoc();
        ASSERT_TRUE(doc->ReadReport(sub)) << c.sub;
        // With a sub-table open, sFileName still names the master and the sub-table's own path
        // goes to sSubFileName; a save needs both.
        EXPECT_EQ(doc->sFileName, master);
        EXPECT_EQ(doc->sSubFileName, sub);
        EXPECT_EQ(doc->bSubTable, 1);
        EXPECT_EQ(doc->nEditState, 3);
        // Index 3 is column 1 of row 1 in a 2 x 2 grid. The value follows the master's parts after
        // one more separator.
        EXPECT_EQ(Cell(doc->bbData, 1, 1), QString(kSep) + QStringLiteral("f3") + kSep + kSep + QStringLiteral("v3"));
        // Joining the values to the master's texts while opening must not count as an edit.
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(ReportFilesTest, SubTableOfAnotherSizeOpensOnlyWhenTheUserSaysSo)
{
    const QString master = dir + QStringLiteral("/m.QRL");
    const QString sub = dir + QStringLiteral("/m/s.QRD");
    ASSERT_TRUE(Master(3, 2).SaveFile(master));
    WriteValues(sub, 2, 4);
    // The question gives columns before rows for both files: 3 and 2 for the master, 2 and 4 for
    // the sub-table.
    const QString question = master + QStringLiteral(":3栏,2行\n") + sub
                             + QStringLiteral(":2栏,4行\n\n该表和母表的栏、行数目不相等,打开吗?");
    {
        auto doc = FileDoc();
        lxtest::UiScript ui;
        ui.ExpectMessage(question, fw::IDNO);
        EXPECT_FALSE(doc->ReadReport(sub));
        // After No the document is as empty as before, although both files had to be looked at to
        // put the question.
        EXPECT_EQ(doc->bbData.nRowNum, 0);
        EXPECT_TRUE(doc->sFileName.isEmpty());
    }
    auto doc = FileDoc();
    lxtest::UiScript ui;
    ui.ExpectMessage(question, fw::IDYES);
    ASSERT_TRUE(doc->ReadReport(sub));
    // Only the common 2 columns of 2 rows take values.
    EXPECT_TRUE(Cell(doc->bbData, 1, 1).endsWith(QString(kSep) + QStringLiteral("v3")));
    // Values are matched by column and row, not by list index. The file's v3 is column 1 of row 1,
    // which is index 4 in the 3-column master. Column 2 of row 1 is index 5; the 2-column file has
    // nothing for it, so the cell keeps the bare formula text without a fourth part.
    EXPECT_EQ(Cell(doc->bbData, 2, 1), FormulaCell(QStringLiteral("f5")));
}

TEST_F(ReportFilesTest, FilePasswordsAreAskedByTheWayTheReportOpens)
{
    const QString master = dir + QStringLiteral("/p.QRL");
    CLxbbData g = Master(2, 2);
    g.sWritePsd = QStringLiteral("Mod1");
    g.sReadPsd = QStringLiteral("rd2");
    ASSERT_TRUE(g.SaveFile(master));
    // Taken before the openings below, to show at the end that neither a refused nor a granted one
    // changed the file.
    const QByteArray bytes = lxtest::ReadFile(master);
    {
        // Wrong case, then cancel: nothing opens.
        auto doc = FileDoc();
        lxtest::UiScript ui;
        // One handler covers both clicks, because a wrong password leaves the dialog open. The
        // message queued after it comes up during the OK click, before Cancel is pressed.
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("mod1"));
            lxtest::Click(d, fw::IDOK);
            lxtest::Click(d, fw::IDCANCEL);
        });
        ui.ExpectMessage(QStringLiteral("输入的密码不正确。密码应区分大小写字母。"), fw::IDOK);
        EXPECT_FALSE(doc->ReadReport(master));
        EXPECT_EQ(doc->bbData.nRowNum, 0);
    }
    {
        // Opened for writing, the report asks for sWritePsd.
        auto doc = FileDoc();
        lxtest::UiScript ui;
        AnswerPassword(ui, QStringLiteral("Mod1"));
        EXPECT_TRUE(doc->ReadReport(master));
    }
    {
        // Opened read-only, the same dialog with the same edit field asks for sReadPsd instead.
        auto doc = FileDoc(true);
        lxtest::UiScript ui;
        AnswerPassword(ui, QStringLiteral("rd2"));
        EXPECT_TRUE(doc->ReadReport(master));
    }
    EXPECT_EQ(lxtest::ReadFile(master), bytes);
}

TEST_F(ReportFilesTest, ForeignFileOpensNothingAndStaysAsItWas)
{
    const QString path = dir + QStringLiteral("/foreign.QRL");
    // QByteArray takes a literal up to its first zero byte. There is none inside this one, so the
    // whole text reaches the file.
    const QByteArray junk("PK\x03\x04 not a report at all, just some bytes of another program");
    lxtest::WriteFile(path, junk);
    auto doc = FileDoc();
    lxtest::UiScript ui;
    // No text is given, so the wording of this message is not pinned down, unlike that of the
    // messages above.
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(doc->ReadReport(path));
    EXPECT_EQ(doc->bbData.nRowNum, 0);
    EXPECT_EQ(lxtest::ReadFile(path), junk);
}

TEST_F(ReportFilesTest, SubTableSaveWritesValuesBesideAMasterWithoutThem)
{
    const QString master = dir + QStringLiteral("/t.QRL");
    const QString sub = dir + QStringLiteral("/t.QRD");
    ASSERT_TRUE(Master(2, 1).SaveFile(master));
    auto doc = FileDoc();
    ASSERT_TRUE(doc->ReadReport(sub));   // no file yet: an empty sub-table
    // The cell gets a new formula and a value in one text, so the save has to split it: "|g0|"
    // belongs to the master and "12.5" to the sub-table, with | for the separator.
    doc->bbData.arrCellText[0] = FormulaCell(QStringLiteral("g0")) + kSep + QStringLiteral("12.5");
    // Writing into arrCellText directly counts nothing, so the change is entered by hand.
    doc->arrChangeCount[3] = 1;
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());

    CLxbbData values;
    ASSERT_TRUE(values.LoadFile(sub, false));
    // The sub-table file holds bare values, one for each cell, with an empty text where the cell
    // has none.
    EXPECT_EQ(values.arrCellText, (QStringList{QStringLiteral("12.5"), QString()}));
    CLxbbData stored;
    ASSERT_TRUE(stored.LoadFile(master, false));
    // The master takes the new formula but not the value; of the value's part only the separator
    // in front of it remains.
    EXPECT_EQ(stored.arrCellText.first(), FormulaCell(QStringLiteral("g0")) + kSep);

    auto again = FileDoc();
    ASSERT_TRUE(again->ReadReport(sub));
    // Reading the two files back must join them into the very text that was saved.
    EXPECT_EQ(Cell(again->bbData, 0, 0), doc->bbData.arrCellText[0]);
}

TEST_F(ReportFilesTest, FailedFileSaveSaysSoAndKeepsEverythingToSave)
{
    struct Case {
        const char* what;
        bool needsUser;   // folder permissions do not bind the superuser
    };
    // Two ways to make the write fail. The second one works for the superuser too, so the test
    // still checks something when the first is skipped.
    for (const Case c : {Case{"read-only folder", true}, Case{"a folder where the file should be", false}}) {
        SCOPED_TRACE(c.what);
        if (c.needsUser && geteuid() == 0) {
            continue;
        }
        // A folder apart from the fixture's, since its permissions are changed and its files are
        // counted at the end.
        const QString folder = lxtest::MakeTempDir(QStringLiteral("locked"));
        const QString master = folder + QStringLiteral("/r.QRL");
        if (c.needsUser) {
            ASSERT_TRUE(Master(2, 2).SaveFile(master));
            // Without write permission on the folder no entry can be created, renamed or removed
            // in it. The master itself is not locked and can still be read for the comparison
            // below.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            // A folder now bears the name of the report, so no file can be written under that
            // name.
            ASSERT_TRUE(QDir().mkpath(master));
        }
        const QByteArray before = c.needsUser ? lxtest::ReadFile(master) : QByteArray();
        auto doc = FileDoc();
        // The document is filled by hand because in the second case there is no file that
        // ReadReport could open.
        doc->bbData = Master(2, 2);
        doc->sFileName = master;
        // Both kinds of pending work are set, a count and a recorded row insertion. If a failed
        // save cleared either, a later one would leave that change out.
        doc->arrChangeCount[0] = 2;
        doc->arrShapeChange.append(ShapeChange{0, 1, 0, 1});
        {
            lxtest::UiScript ui;
            ui.ExpectMessage(fw::IDOK);   // the writer's own message
            EXPECT_FALSE(doc->SaveFiles(true));
        }
        EXPECT_EQ(doc->arrChangeCount[0], 2);
        EXPECT_EQ(doc->arrShapeChange.size(), 1);
        EXPECT_TRUE(doc->IsModified());
        // Closing asks, and a save that fails again keeps the window open.
        {
            // Yes answers the question whether to save, and OK the message of the save that fails
            // again. The false result of SaveModified is what keeps the window open.
            lxtest::UiScript ui;
            ui.ExpectMessage(fw::IDYES);
            ui.ExpectMessage(fw::IDOK);
            EXPECT_FALSE(doc->SaveModified());
        }
        if (c.needsUser) {
            // Write permission is given back so that the folder can be changed and removed again
            // afterwards.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            EXPECT_EQ(lxtest::ReadFile(master), before);
        }
        // The master must be the sole file, so a failed save may leave no partly written file
        // beside it. In the second case the count is 0, as the entry of that name is a folder.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.needsUser ? 1 : 0);
    }
}

TEST_F(ReportFilesTest, ShapeChangesReachEverySubTableFileBelowTheMaster)
{
    // A 5 x 10 master: two rows inserted at row 3, then column 0 deleted.
    const QString master = dir + QStringLiteral("/M.QRL");
    ASSERT_TRUE(Master(5, 10).SaveFile(master));
    // One sub-table beside the master, one in its folder and one a level deeper with a lower-case
    // extension, to cover the whole search.
    const QStringList subs = {dir + QStringLiteral("/M.QRD"), dir + QStringLiteral("/M/a.QRD"),
                              dir + QStringLiteral("/M/deep/b.qrd")};
    for (const QString& s : subs) {
        WriteValues(s, 5, 10);
    }
    const QString odd = dir + QStringLiteral("/M/odd.QRD");
    WriteValues(odd, 4, 10);
    const QByteArray oddBytes = lxtest::ReadFile(odd);

    auto doc = FileDoc();
    ASSERT_TRUE(doc->ReadReport(master));
    // The document holds the grid as it is after the edits, 4 x 12. The records set next tell the
    // save how to bring a stored 5 x 10 sub-table to the same shape.
    doc->bbData = Master(4, 12);
    // The fields are start column, start row, change in columns and change in rows. The records
    // apply in order: 5 x 10 becomes 5 x 12, then 4 x 12.
    doc->arrShapeChange = {ShapeChange{0, 3, 0, 2}, ShapeChange{0, 0, -1, 0}};
    lxtest::UiScript ui;
    // A 4-column file cannot lose a column and keep the master's shape.
    ui.ExpectMessage(odd + QStringLiteral("\n\n该表和母表的栏、行数目不相等，修改失败！"), fw::IDOK);
    // A sub-table that cannot follow is reported and passed over; the save as a whole still
    // succeeds and clears the records.
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_TRUE(doc->arrShapeChange.isEmpty());
    EXPECT_FALSE(doc->IsModified());

    for (const QString& s : subs) {
        SCOPED_TRACE(s.toStdString());
        CLxbbData g;
        ASSERT_TRUE(g.LoadFile(s, false));
        ASSERT_EQ(g.nColNum, 4);
        ASSERT_EQ(g.nRowNum, 12);
        // Row 0 lost its first value; rows 3 and 4 are new and empty; row 5 was row 3.
        EXPECT_EQ(Cell(g, 0, 0), QStringLiteral("v1"));
        // New column 3 was column 4, so row 2 shows 2*5+4 = 14. New row 5 was row 3, so its first
        // cell shows 3*5+1 = 16, and the last cell was column 4 of row 9, 9*5+4 = 49.
        EXPECT_EQ(Cell(g, 3, 2), QStringLiteral("v14"));
        EXPECT_EQ(Cell(g, 0, 3), QString());
        EXPECT_EQ(Cell(g, 3, 4), QString());
        EXPECT_EQ(Cell(g, 0, 5), QStringLiteral("v16"));
        EXPECT_EQ(Cell(g, 3, 11), QStringLiteral("v49"));
    }
    EXPECT_EQ(lxtest::ReadFile(odd), oddBytes);
}

TEST(ReportShapeChanges, RecordsOutsideTheGridAreRefusedWithTheirCodes)
{
    // Each change is meant for the 5 x 3 grid built below. The first would delete columns 4 to 6
    // of 5; the others start at column -1, at row 9, and at column 5 with row 3, just past both
    // ends.
    const struct {
        ShapeChange change;
        int cols;
        int rows;
        QString text;
    } cases[] = {
        {ShapeChange{4, 0, -3, 0}, 2, 3, QStringLiteral("删除区域过大，修改失败！")},
        {ShapeChange{-1, 0, 1, 0}, 6, 3, QStringLiteral("行、栏起始坐标不合理，修改失败！")},
        {ShapeChange{0, 9, 0, 1}, 5, 4, QStringLiteral("行、栏起始坐标不合理，修改失败！")},
        {ShapeChange{5, 3, 0, -1}, 5, 2, QStringLiteral("行、栏起始坐标不合理，修改失败！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CLxbbDoc doc;
        // The document's size equals 5 x 3 plus the change, such as 5-3 = 2 columns in the first
        // case. The sizes therefore agree, and it is the record itself that gets refused.
        doc.bbData = MakeGrid(c.cols, c.rows);
        doc.arrShapeChange = {c.change};
        CLxbbData grid = MakeGrid(5, 3, {QStringLiteral("x")});
        const QStringList before = grid.arrCellText;
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("(1)表/2\n\n") + c.text, fw::IDOK);
        EXPECT_FALSE(doc.ApplyShapeChanges(QStringLiteral("(1)表/2"), grid));
        // A refused record must leave the grid whole, with no part of the change applied.
        EXPECT_EQ(grid.arrCellText, before);
        EXPECT_EQ(grid.nColNum, 5);
    }
    // Columns inserted in the middle of every row.
    CLxbbDoc doc;
    doc.bbData = MakeGrid(4, 2);
    // Two columns go in before column 1. The list is row by row, so the gap appears in both rows:
    // a, two empty cells, b, then c, two empty cells, d.
    doc.arrShapeChange = {ShapeChange{1, 0, 2, 0}};
    CLxbbData grid = MakeGrid(2, 2, {"a", "b", "c", "d"});
    ASSERT_TRUE(doc.ApplyShapeChanges(QStringLiteral("x"), grid));
    EXPECT_EQ(grid.arrCellText, (QStringList{"a", "", "", "b", "c", "", "", "d"}));
}

// ---- The year file ------------------------------------------------------

class ReportYearTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reporttest::MakeReportYearFile(db, QStringLiteral("reportyearsave"));
    }

    // Report 5 of 5 x 10 formula cells with sub-tables 1, 2 and 2\1 holding "s<sub>:<index>".
    void StoreReport()
    {
        QStringList texts;
        for (int i = 0; i < 50; ++i) {
            texts << FormulaCell(QStringLiteral("f%1").arg(i));
        }
        CLxbbData g = MakeGrid(5, 10, texts);
        g.sNa = QStringLiteral("收支");
        // The empty sub-number stands for the master; the sub-tables below are written under the
        // same report number with their own sub-numbers.
        g.SaveAllToDatabase(5, QString(), false, &db);
        // One transaction: a write of its own for each value would wait on the disk each time.
        RunInTransaction(&db, [&] {
            for (const QString& sub : subNos) {
                CLxbbData values = MakeGrid(5, 10);
                for (int i = 0; i < 50; ++i) {
                    // A value names its sub-table and its old index, so s2\1:49 is the last cell,
                    // column 4 of row 9, of sub-table 2\1.
                    values.arrCellText[i] = QStringLiteral("s%1:%2").arg(sub).arg(i);
                }
                values.sTableNa = QStringLiteral("月") + sub;
                CLxbbDataDatabase::WriteSubTable(values, 5, sub, true, &db);
            }
        });
    }

    // A snapshot of the report tables, compared before and after a save that must change nothing.
    QStringList Everything() { return reporttest::ReportTableRows(db); }

    // Opens report 5, or one of its sub-tables when a sub-number is given. The path passed to
    // OnOpenDocument is empty, so database, number and sub-number have to be set first. EXPECT is
    // used because an ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<CLxbbDoc> Open(const QString& sub = QString())
    {
        auto doc = std::make_unique<CLxbbDoc>();
        doc->SetDatabase(&db);
        doc->nNo = 5;
        doc->sSubNo = sub;
        EXPECT_TRUE(doc->OnOpenDocument(QString()));
        return doc;
    }

    // The editor's insertion of two rows at row 3 and deletion of column 0.
    static void Reshape(CLxbbDoc& doc)
    {
        // The grid must still be the 5 x 10 one, as the old texts are read with a width of 5. A
        // second call on the same document would read the wrong cells.
        CLxbbData& g = doc.bbData;
        QStringList texts;
        for (int r = 0; r < 12; ++r) {
            for (int c = 1; c < 5; ++c) {
                // Rows 0 to 2 stay and later ones come from two rows higher: new row 5 reads old
                // row 3, new row 11 old row 9. For the new rows 3 and 4 the result is not used.
                const int old = r < 3 ? r : r - 2;
                texts << (r == 3 || r == 4 ? QString() : g.arrCellText[old * 5 + c]);
            }
        }
        CLxbbData next = MakeGrid(4, 12, texts);
        // MakeGrid knows nothing of the old report, so its name and variables are carried over.
        next.sNa = g.sNa;
        next.varSet = g.varSet;
        g = next;
        g.varSet = next.varSet;
        // Same two steps as the loop above, in the order the save replays them. No change count is
        // raised here; tests that want one set it themselves.
        doc.arrShapeChange = {ShapeChange{0, 3, 0, 2}, ShapeChange{0, 0, -1, 0}};
    }

    // The documents keep a pointer to this database. It outlives them because a fixture's members
    // go after the locals of the test body.
    CDaoDatabase db;
    // The last entry is 2\1 in plain text, a sub-table below sub-table 2. In messages it is shown
    // as 2/1.
    const QStringList subNos = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2\\1")};
};

TEST_F(ReportYearTest, ProtectedReportRefusedItsModifyPasswordOpensReadOnlyOnlyWhenAsked)
{
    CLxbbData g = MakeGrid(2, 2);
    g.sNa = QStringLiteral("密表");
    g.sWritePsd = QStringLiteral("Wq1");
    g.sReadPsd = QStringLiteral("Rq1");
    g.SaveAllToDatabase(7, QString(), false, &db);
    const QString question = QStringLiteral("你想以只读方式打开此报表吗？");
    // The shared Open() cannot serve here: it expects success, and it opens report 5.
    auto make = [&](bool readOnly) {
        auto doc = std::make_unique<CLxbbDoc>();
        doc->SetDatabase(&db);
        doc->nNo = 7;
        doc->bReadOnly = readOnly ? 1 : 0;
        return doc;
    };
    {
        auto doc = make(false);
        lxtest::UiScript ui;
        // The null text cancels the modify password, which brings up the offer to open read-only.
        AnswerPassword(ui, QString());
        ui.ExpectMessage(question, fw::IDNO);
        EXPECT_FALSE(doc->OnOpenDocument(QString()));
        EXPECT_EQ(doc->bbData.nRowNum, 0);
        EXPECT_EQ(doc->bReadOnly, 0);
    }
    {
        auto doc = make(false);
        lxtest::UiScript ui;
        AnswerPassword(ui, QString());
        ui.ExpectMessage(question, fw::IDYES);
        // Accepting read-only does not open the report yet; the read password is still asked.
        AnswerPassword(ui, QStringLiteral("Rq1"));
        ASSERT_TRUE(doc->OnOpenDocument(QString()));
        // The document itself switches to read-only, although it was opened for writing.
        EXPECT_EQ(doc->bReadOnly, 1);
        EXPECT_EQ(ui.Transcript().first().caption, QStringLiteral("密码"));
    }
    {
        auto doc = make(false);
        lxtest::UiScript ui;
        AnswerPassword(ui, QStringLiteral("Wq1"));
        ASSERT_TRUE(doc->OnOpenDocument(QString()));
        EXPECT_EQ(doc->bReadOnly, 0);
    }
    {
        // Read-only from the start: only the read password, and the wrong case is wrong.
        auto doc = make(true);
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("rq1"));
            lxtest::Click(d, fw::IDOK);
            lxtest::Click(d, fw::IDCANCEL);
        });
        ui.ExpectMessage(QStringLiteral("输入的密码不正确。密码应区分大小写字母。"), fw::IDOK);
        EXPECT_FALSE(doc->OnOpenDocument(QString()));
        EXPECT_EQ(doc->bbData.nRowNum, 0);
    }
}

TEST_F(ReportYearTest, ShapeChangesReachEveryStoredSubTableInOneSave)
{
    StoreReport();
    auto doc = Open();
    Reshape(*doc);
    doc->arrChangeCount[0] = 1;
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->arrShapeChange.isEmpty());

    for (const QString& sub : subNos) {
        SCOPED_TRACE(sub.toStdString());
        CLxbbData g;
        // Loading a sub-table joins its values to the master's formulas, so the checks below look
        // at the ends of the cell texts.
        ASSERT_TRUE(g.LoadFromDatabase(5, sub, false, &db));
        ASSERT_EQ(g.nColNum, 4);
        ASSERT_EQ(g.nRowNum, 12);
        const QString prefix = QStringLiteral("s") + sub + QLatin1Char(':');
        // The separator in front makes this a check of the complete value and not just of its last
        // characters.
        EXPECT_TRUE(Cell(g, 0, 0).endsWith(kSep + prefix + QStringLiteral("1")));
        // A cell of an inserted row has neither formula nor value, so its text ends in bare
        // separators.
        EXPECT_TRUE(Cell(g, 0, 3).endsWith(QString(kSep) + kSep)) << Cell(g, 0, 3).toStdString();
        EXPECT_TRUE(Cell(g, 0, 5).endsWith(kSep + prefix + QStringLiteral("16")));
        EXPECT_TRUE(Cell(g, 3, 11).endsWith(kSep + prefix + QStringLiteral("49")));
        EXPECT_EQ(g.sTableNa, QStringLiteral("月") + sub);
    }
}

// The stored values follow the reshape where they lie when they are as a
// save writes them; a sub-table holding a cell twice, a value outside the
// grid or an empty value is read, reshaped and written whole. Either way the
// rows are those the reshaped values store, and the catalogue rows stay.
TEST_F(ReportYearTest, ReshapedSubTablesStoreExactlyTheirReshapedValues)
{
    StoreReport();
    // In this table nx and ny count from 1. 'dup' is a second row for column 2 of row 1, which
    // already holds s2:1; 'outside' lies in column 9 of 5; the last adds an empty value to a cell
    // that has one.
    for (const char* extra : {"(5,'2',2,1,'dup')", "(5,'2',9,1,'outside')", "(5,'2',3,4,'')"}) {
        db.Execute(QStringLiteral("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values") + QLatin1String(extra),
                   dbFailOnError);
    }
    // Read after the extra rows went in and before the save, since the reshape must leave these
    // rows as they are.
    const QStringList catalogue = lxtest::ReadLines(db, QStringLiteral("Select * From bbInfo7 Order By sSubNo"));
    auto doc = Open();
    Reshape(*doc);
    doc->arrChangeCount[0] = 1;
    ASSERT_TRUE(doc->DoFileSave());

    QStringList expected;
    for (const QString& sub : subNos) {
        for (int r = 0; r < 10; ++r) {
            for (int c = 1; c < 5; ++c) {
                QString value = QStringLiteral("s%1:%2").arg(sub).arg(r * 5 + c);
                // Two rows for one cell are joined when read, so s2:1 and dup come back as the
                // single value s2:1dup.
                if (sub == QLatin1String("2") && r == 0 && c == 1) {
                    value += QStringLiteral("dup");
                }
                // Old column c, counted from 0, becomes c-1 and is stored from 1 as c. Old row 2
                // is stored as 3, and old row 3 moves to 5 and is stored as 6. Inserted rows, the
                // outside value and the empty one give no row here.
                expected << QStringLiteral("5|%1|%2|%3|%4").arg(sub).arg(c).arg(r < 3 ? r + 1 : r + 3).arg(value);
            }
        }
    }
    expected.sort();
    // The query sets no order, so both lists are sorted before they are compared.
    QStringList stored = lxtest::ReadLines(db, QStringLiteral("Select nNo,sSubNo,nx,ny,sValue From bbInfo6"));
    stored.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select * From bbInfo7 Order By sSubNo")), catalogue);
}

// The master's texts read back as the document holds them after a reshape,
// whether or not a cell was edited beside it.
TEST_F(ReportYearTest, AReshapedMasterReadsBackAsEdited)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        // Stored anew in each round, because the first one leaves the report at 4 x 12 while
        // Reshape needs 5 x 10.
        StoreReport();
        auto doc = Open();
        Reshape(*doc);
        if (edited) {
            // One edit gives an old cell a text and a formula, the other puts plain text without
            // separators into an inserted row.
            doc->bbData.arrCellText[doc->bbData.CellIndex(1, 6)] = QStringLiteral("改过") + kSep + QStringLiteral("g1") + kSep;
            doc->bbData.arrCellText[doc->bbData.CellIndex(2, 3)] = QStringLiteral("新行");
        }
        const QStringList texts = doc->bbData.arrCellText;
        doc->arrChangeCount[0] = 1;
        ASSERT_TRUE(doc->DoFileSave());
        CLxbbData back;
        ASSERT_TRUE(back.LoadFromDatabase(5, QString(), false, &db));
        QStringList expected;
        for (const QString& text : texts) {
            // A stored cell reads back with its three parts.
            expected << (text.count(kSep) >= 2 ? text : text + kSep + kSep);
        }
        EXPECT_EQ(back.arrCellText, expected);
    }
}

TEST_F(ReportYearTest, AFailureAtTheLastStatementLeavesEveryTableAsItWas)
{
    StoreReport();
    const QStringList before = Everything();
    auto doc = Open();
    Reshape(*doc);
    // The report's variables are written last; the last one is too wide for its column.
    doc->bbData.varSet.Add(VarItem(QStringLiteral("#ok"), QStringLiteral("1"), 4, QString()));
    doc->bbData.varSet.Add(VarItem(QStringLiteral("#wide"), QString(201, QLatin1Char('9')), 4, QString()));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        EXPECT_FALSE(doc->SaveWithDialog(QString(), 5, 1));
        // The failure is told once for the whole save, not once for each sub-table.
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("年度文件中的报表未被改变")));
    }
    EXPECT_EQ(Everything(), before);
    // With both records still pending, a later save can replay the whole reshape.
    EXPECT_EQ(doc->arrShapeChange.size(), 2);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->nNo, 5);
}

TEST_F(ReportYearTest, AnEngineFailureAtTheLastStatementThroughTheLayersSeamLeavesEveryTable)
{
    StoreReport();
    const QStringList before = Everything();
    auto doc = Open();
    Reshape(*doc);
    // The variables are written last, one insert each: the last of them fails.
    doc->bbData.varSet.Add(VarItem(QStringLiteral("#a"), QStringLiteral("1"), 4, QString()));
    doc->bbData.varSet.Add(VarItem(QStringLiteral("#b"), QStringLiteral("2"), 4, QString()));
    // Counted after the two additions, so variables the report already had are included and the
    // hook hits the very last insert.
    const int variables = doc->bbData.varSet.GetSize();
    ASSERT_GT(variables, 0);
    int inserts = 0;
    QString refused;
    SetStatementHook([&](const QString& sql) {
        // The count goes up only for statements that match, as && stops before it otherwise. Just
        // one insert meets the equality, so the hook throws once.
        if (sql.startsWith(QStringLiteral("INSERT INTO LXVAR")) && ++inserts == variables) {
            refused = sql;
            throw CDaoException(3260);
        }
    });
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        EXPECT_FALSE(doc->DoFileSave());
    }
    // The hook refers to locals of this test and must be gone before they are. No ASSERT stands
    // between setting and clearing it, since a failed one would return with the hook still in
    // place.
    SetStatementHook({});
    // Shows that the save failed at the chosen insert and not for some other reason.
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_EQ(Everything(), before);
    EXPECT_TRUE(doc->IsModified());
    // The same document can be saved again once the cause is gone, and this time the tables
    // change.
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_NE(Everything(), before);
}

TEST_F(ReportYearTest, SubTablesThatCannotBeReshapedAreNamedAndKeepTheirValues)
{
    StoreReport();
    auto doc = Open();
    // A deletion beyond the stored grid: every sub-table refuses it.
    doc->bbData = MakeGrid(2, 10);
    doc->bbData.sNa = QStringLiteral("收支");
    doc->arrShapeChange = {ShapeChange{4, 0, -3, 0}};
    lxtest::UiScript ui;
    for (const QString& sub : subNos) {
        // The sub-table named as the user reads it, its parts joined by "/".
        ui.ExpectMessage(QStringLiteral("(5)收支/%1\n\n删除区域过大，修改失败！").arg(QString(sub).replace(QLatin1Char('\\'), QLatin1Char('/'))),
                         fw::IDOK);
    }
    // The save succeeds although no sub-table could follow.
    ASSERT_TRUE(doc->SaveWithDialog(QString(), 5, 1));
    CLxbbData g;
    ASSERT_TRUE(g.LoadFromDatabase(5, QStringLiteral("2\\1"), false, &db));
    EXPECT_EQ(g.nColNum, 2);   // the master is written
    // The value at stored column 5 of row 10, the old index 9*5+4 = 49, is still there although
    // the master now has 2 columns.
    EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select sValue From bbInfo6 Where nNo=5 And sSubNo='2\\1' And nx=5 And ny=10")),
              (QStringList{QStringLiteral("s2\\1:49")}));
}

TEST_F(ReportYearTest, OtherWindowsOfTheReportStopAReshapingSave)
{
    StoreReport();
    // Documents are added to a template so that a save of one can find the other among the open
    // windows.
    CLxbbDocTemplate templ(IDR_REPORT, ReportWindows());
    auto* master = static_cast<CLxbbDoc*>(templ.AddDocument(Open()));
    auto* sub = static_cast<CLxbbDoc*>(templ.AddDocument(Open(QStringLiteral("2"))));
    ASSERT_EQ(sub->bSubTable, 1);
    const QStringList before = Everything();
    Reshape(*master);
    {
        lxtest::UiScript ui;
        // The message lists the open sub-table by report number, name and sub-number.
        ui.ExpectMessage(QStringLiteral("    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n\n    (5)收支/2"), fw::IDOK);
        EXPECT_FALSE(master->DoFileSave());
    }
    EXPECT_EQ(Everything(), before);
    // Reshape raised no count, so the pending shape records alone make the document modified.
    EXPECT_TRUE(master->IsModified());
    // RemoveDocument hands back ownership, and reset() destroys the document, which stands for
    // closing its window.
    templ.RemoveDocument(sub).reset();
    ASSERT_TRUE(master->DoFileSave());
    templ.RemoveDocument(master).reset();
}

TEST_F(ReportYearTest, SubTableValuesAreTestedByTheReportNumber)
{
    EXPECT_FALSE(HasSubTableValues(5, &db));
    StoreReport();
    EXPECT_TRUE(HasSubTableValues(5, &db));
    EXPECT_FALSE(HasSubTableValues(6, &db));
}

TEST_F(ReportYearTest, CountsBeyondTheEditorsLimitsAreRefusedWhenRead)
{
    struct Case {
        qint64 rows;   // as stored: negative
        qint64 cols;
    };
    // The first two are one above the limits of 900 rows and 60 columns. 65536*65537 is
    // 2^32+65536, which wraps to a harmless-looking 65536 in 32 bits, so checking the product
    // would not do. INT_MIN has no positive counterpart in 32 bits, so it cannot simply be
    // negated.
    const Case cases[] = {{-901, -2}, {-2, -61}, {-30000, -30000}, {-65536, -65537}, {INT_MIN, -2}, {-2, INT_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.rows).arg(c.cols).toStdString());
        CLxbbData g = MakeGrid(2, 2, {QStringLiteral("a")});
        g.sNa = QStringLiteral("坏表");
        g.SaveAllToDatabase(7, QString(), false, &db);
        CLxbbData values = MakeGrid(2, 2, {QStringLiteral("1")});
        values.sTableNa = QStringLiteral("月");
        CLxbbDataDatabase::WriteSubTable(values, 7, QStringLiteral("1"), true, &db);
        // The report is stored with good counts first and the bad ones are put straight into the
        // table.
        db.Execute(QStringLiteral("Update bbInfo Set nRowNum=%1,nColNum=%2 Where nNo=7").arg(c.rows).arg(c.cols));

        // A grid with content of its own, to show that a refused read leaves the target as it was.
        CLxbbData read = MakeGrid(1, 1, {QStringLiteral("kept")});
        EXPECT_FALSE(read.LoadFromDatabase(7, QString(), false, &db));
        EXPECT_FALSE(read.LoadFromDatabase(7, QStringLiteral("1"), true, &db));
        EXPECT_FALSE(CLxbbDataDatabase::LoadHead(read, 7, &db));
        EXPECT_FALSE(read.LoadSubTableByPath(QStringLiteral("7/1"), &db));
        EXPECT_EQ(read.CellCount(), 1);
        // The report cannot be read but still counts as present under its number.
        EXPECT_TRUE(CLxbbDataDatabase::HasReport(7, &db));
        // A sub-table takes its size from the master's row, so both ways of opening give the same
        // message about report 7.
        for (const QString& sub : {QString(), QStringLiteral("1")}) {
            auto doc = std::make_unique<CLxbbDoc>();
            doc->SetDatabase(&db);
            doc->nNo = 7;
            doc->sSubNo = sub;
            lxtest::UiScript ui;
            ui.ExpectMessage(QStringLiteral("报表(7)的行、栏数超出范围（最多900行、60栏），无法读出！"), fw::IDOK);
            EXPECT_FALSE(doc->OnOpenDocument(QString()));
            EXPECT_EQ(doc->bbData.CellCount(), 0);
        }
    }
}

// A report the year file could not give back is refused before anything is
// asked or written, whether it is stored already or new.
TEST_F(ReportYearTest, AReportBeyondTheEditorsLimitsIsNotSavedIntoTheYearFile)
{
    StoreReport();
    const QStringList before = Everything();
    struct Case {
        int number;
        int cols;
        int rows;
    };
    // One case is too wide, one too long and one both. The number -1 stands for a new document,
    // which must still have that number after the refusal.
    for (const Case& c : {Case{5, 61, 10}, Case{5, 5, 901}, Case{-1, 61, 901}}) {
        SCOPED_TRACE(QStringLiteral("%1: %2 x %3").arg(c.number).arg(c.cols).arg(c.rows).toStdString());
        auto doc = c.number < 0 ? std::make_unique<CLxbbDoc>() : Open();
        // Needed for the new document; the one from Open() already has its database.
        doc->SetDatabase(&db);
        doc->bbData = MakeGrid(c.cols, c.rows);
        doc->bbData.sNa = QStringLiteral("收支");
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        EXPECT_FALSE(doc->DoFileSave());
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages().first().contains(
            QStringLiteral("年度文件中的报表未被改变：\n报表的行、栏数超出范围（最多900行、60栏），不予存盘")));
        EXPECT_EQ(Everything(), before);
        EXPECT_EQ(doc->nNo, c.number);
    }
}

TEST_F(ReportYearTest, RenumberingOrDeletingAsksTheMastersModifyPassword)
{
    StoreReport();
    EXPECT_TRUE(ReportOpenPasswordDialog::AskModifyPassword(5, &db));   // none set: nothing asked
    CLxbbData g;
    // The whole master is loaded, changed and stored again, so the password is the one thing that
    // differs.
    ASSERT_TRUE(g.LoadFromDatabase(5, QString(), false, &db));
    g.sWritePsd = QStringLiteral("Zz9");
    g.SaveAllToDatabase(5, QString(), false, &db);
    lxtest::UiScript ui;
    // The null text cancels, and the refused password makes the call return false.
    AnswerPassword(ui, QString());
    EXPECT_FALSE(ReportOpenPasswordDialog::AskModifyPassword(5, &db));
    AnswerPassword(ui, QStringLiteral("Zz9"));
    EXPECT_TRUE(ReportOpenPasswordDialog::AskModifyPassword(5, &db));
    EXPECT_EQ(ui.Transcript().first().caption, QStringLiteral("密码"));
}

TEST_F(ReportYearTest, NewPasswordsCountAsOtherSettingsAndHoldAfterTheSave)
{
    StoreReport();
    auto doc = Open();
    {
        // Unchanged: closes as Cancel and counts nothing.
        lxtest::UiScript ui;
        // Confirming without typing anything must not count as a change.
        ui.ExpectDialog(IDD_REPORT_PASSWORD, [](QDialog& d) { lxtest::Click(d, IDC_REPORT_PSD_CONFIRM); });
        doc->SetPasswords();
        EXPECT_FALSE(doc->IsModified());
    }
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_PASSWORD, [](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("Ab1"));
            lxtest::Click(d, IDC_REPORT_PSD_CONFIRM);
        });
        // A new password is asked a second time in a dialog of its own, which uses the same id for
        // its edit field.
        ui.ExpectDialog(IDD_CONFIRM_PASSWORD, [](QDialog& d) {
            lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("Ab1"));
            lxtest::Click(d, fw::IDOK);
        });
        ui.ExpectMessage(fw::IDOK);
        doc->SetPasswords();
    }
    EXPECT_EQ(doc->arrChangeCount[8], 1);
    ASSERT_TRUE(doc->DoFileSave());
    // A fresh document shows that the password was stored: without the right answer it would not
    // open for writing.
    auto again = std::make_unique<CLxbbDoc>();
    again->SetDatabase(&db);
    again->nNo = 5;
    lxtest::UiScript ui;
    AnswerPassword(ui, QStringLiteral("Ab1"));
    EXPECT_TRUE(again->OnOpenDocument(QString()));
}

} // namespace

// The print and page setup commands of the list base.
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CLxListCtrl.h"
#include "ui/LazyRowModel.h"
#include "ui/ListPrintSetupDialog.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The list the commands run on. Its overrides answer with fixed values, so the title is known in
// advance, and settings saved from this list have to be read back under print key 31.
class PrintableList : public CLxListCtrl {
public:
    explicit PrintableList(const QString& path)
        : m_path(path)
    {
        // Called once m_path is set. In this constructor body virtual calls already reach the
        // overrides below, so anything Init asks for gets this class's answers.
        Init();
    }
    QString GetDataFilePath() const override { return m_path; }
    int GetColumnFormat(int column) const override { return column == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT; }
    bool ProvidePrintKey(int& key, QString& title) const override
    {
        key = 31;
        title = QStringLiteral("银行账户");
        return true;
    }

private:
    QString m_path;
};

class ListPrintCommandsTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        // The base goes first because folder, used for the path below, belongs to it.
        uitest::UiTest::SetUp();
        dataFile = folder + QStringLiteral("/2016.qkd");
        CDaoDatabase db;
        ASSERT_TRUE(CreateDatabase(&db, dataFile));
        ParamRec::CreateTable(&db);
    }
    QString dataFile;
    QString pdf = lxtest::MakeTempDir(QStringLiteral("listcommands")) + QStringLiteral("/printer.pdf");
    // Declared after pdf because members are initialised in declaration order and the host takes
    // the path when it is built.
    lxtest::PdfPrintHost host{pdf};
    lxtest::UiScript ui;
};

TEST_F(ListPrintCommandsTest, PrintSendsTheRowsThroughThePrintDialog)
{
    PrintableList list(dataFile);
    list.SetColumns({80, 60}, {QStringLiteral("账户"), QStringLiteral("余额")});
    list.AddRow({QStringLiteral("工商银行"), QStringLiteral("1,200.00")});
    list.AddRow({QStringLiteral("农业银行"), QStringLiteral("35.50")});
    // Scripted before the command, since the print dialog runs inside ExecuteCommand and has to
    // find its answer waiting.
    lxtest::ExpectPrintDialog(ui, {});
    EXPECT_TRUE(fw::ExecuteCommand(&list, fw::ID_FILE_PRINT));
    const QString text = lxtest::PdfText(pdf);
    // The first text is the title from ProvidePrintKey, then come column titles and cells. The
    // last is the page footer with its page number and page count filled in.
    for (const char16_t* s : {u"银行账户", u"账户", u"余额", u"工商银行", u"1,200.00", u"农业银行", u"第 1/1 页"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf16(s))) << QString::fromUtf16(s).toStdString();
    }
}

TEST_F(ListPrintCommandsTest, AListFedLazilyPrintsEveryRow)
{
    int batches = 0;
    // Feeds 300 rows in batches of 50. The result says whether more rows follow: for first = 200
    // it is 250 < 300, so true; for first = 250 it is 300 < 300, so false and the feeding ends.
    LazyRowModel rows(
        2,
        [&](int first, int max, QList<QStringList>& out) {
            ++batches;
            for (int i = first; i < std::min(first + max, 300); ++i) {
                out.append({QStringLiteral("账户%1").arg(i), QStringLiteral("%1.00").arg(i)});
            }
            return first + max < 300;
        },
        50);
    PrintableList list(dataFile);
    list.SetColumns({80, 60}, {QStringLiteral("账户"), QStringLiteral("余额")});
    list.SetModel(&rows);
    ASSERT_EQ(list.GetItemCount(), 50) << "the first batch";
    lxtest::ExpectPrintDialog(ui, {});
    EXPECT_TRUE(fw::ExecuteCommand(&list, fw::ID_FILE_PRINT));
    // Only 50 rows were loaded before, so printing itself has to fetch the other 250. Together
    // that makes 300 / 50 = 6 batches, the first one included.
    EXPECT_EQ(list.GetItemCount(), 300);
    EXPECT_EQ(batches, 6);
    const int pages = lxtest::PdfPageCount(pdf);
    ASSERT_GT(pages, 1);
    // The highest row number has to be on the last page, which shows that the rows fetched late
    // are printed and in order.
    const QString last = lxtest::PdfText(pdf, pages);
    EXPECT_TRUE(last.contains(QStringLiteral("账户299"))) << last.toStdString();
    EXPECT_TRUE(lxtest::PdfText(pdf, 1).contains(QStringLiteral("余额"))) << "the list's own titles";
    list.SetModel(nullptr);
}

TEST_F(ListPrintCommandsTest, PageSetupEditsTheListsSettings)
{
    PrintableList list(dataFile);
    list.SetColumns({80, 60}, {QStringLiteral("账户"), QStringLiteral("余额")});
    // The handler runs while the dialog is open. It first checks that the title offered is the one
    // from ProvidePrintKey, then changes it and saves.
    ui.ExpectDialog(IDD_LIST_PRINT_SETUP, [](QDialog& d) {
        auto* title = qobject_cast<QLineEdit*>(fw::FindControl(&d, ListPrintSetupDialog::IDC_TITLE));
        EXPECT_EQ(title->text(), QStringLiteral("银行账户"));
        title->setText(QStringLiteral("银行账户一览"));
        qobject_cast<QAbstractButton*>(fw::FindControl(&d, ListPrintSetupDialog::IDC_SAVE))->click();
    });
    EXPECT_TRUE(fw::ExecuteCommand(&list, fw::ID_FILE_PAGE_SETUP));
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, dataFile));
    CListPrintSettings s;
    // The key selects which settings Load reads, so it is set first and equals the one
    // ProvidePrintKey gives.
    s.m_printKey = 31;
    s.Load(&db);
    EXPECT_EQ(s.m_title, QStringLiteral("银行账户一览"));
}

TEST_F(ListPrintCommandsTest, WithoutADataFileNothingPrints)
{
    PrintableList list{QString()};
    list.SetColumns({80}, {QStringLiteral("账户")});
    // No dialog is scripted here and the command's result is not looked at; what counts is that no
    // PDF appears.
    fw::ExecuteCommand(&list, fw::ID_FILE_PRINT);
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace

/*
 * Plays the operator through the year-end transfer dialog, with year file 2016 as the source and
 * 2017 as the open session. Each test queues the dialog and the messages it expects on a UiScript
 * before DoModal; the queued callback then selects rows and clicks while the dialog is up.
 * Afterwards the transcript shows what the operator was told, and counts in the session's tables
 * show what was carried.
 */
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/YearEndTransferDialog.h"
#include "tests/common/UiScript.h"
#include "tests/shell/YearFileFixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

class YearEndTransferDialogTest : public yeartest::AccountSet {
protected:
    void SetUp() override
    {
        // The base must run first: it makes the folder and the modules that MakeYear works with.
        AccountSet::SetUp();
        MakeYear(QStringLiteral("2016"));
        Exec(QStringLiteral("2016"), {
            QStringLiteral("Update Systab Set NA='河西区财政所'"),
            QStringLiteral("INSERT INTO Acc(KNo,NA) VALUES('101','现金')"),
            QStringLiteral("INSERT INTO Bal(KNo,MY) VALUES('101',500)"),
            QStringLiteral("INSERT INTO Rpt(nNo,sNa) VALUES(1,'资产负债表')"),
            QStringLiteral("INSERT INTO RptCell(nNo,nx,sText) VALUES(1,1,'资产')"),
        });
        MakeYear(QStringLiteral("2017"), {QStringLiteral("2016")});
        // Report 9 exists in 2017 only. It makes the report group start with data, and it must
        // outlive both a good transfer and a failed one.
        Exec(QStringLiteral("2017"), {QStringLiteral("INSERT INTO Rpt(nNo,sNa) VALUES(9,'自编表')")});
        OpenSession(QStringLiteral("2017"));
    }

    static QString Text(QDialog& d, int id) { return qobject_cast<QLabel*>(fw::FindControl(&d, id))->text(); }
    static QPushButton* TransferButton(QDialog& d)
    {
        return qobject_cast<QPushButton*>(fw::FindControl(&d, fw::IDOK));
    }
};

TEST_F(YearEndTransferDialogTest, WithoutAnEarlierYearWithinTenYearsThereIsNoDialog)
{
    // The session moves back to 2016. The folder still holds 2017, but a later year is no source.
    OpenSession(QStringLiteral("2016"));
    lxtest::UiScript ui;
    YearEndTransferDialog dlg(app.GetOperEnv());
    ui.ExpectMessage(QStringLiteral("无最近十年内的年度数据文件，无法结转!"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(ui.Transcript().at(0).icon, fw::MB_ICONERROR);
}

TEST_F(YearEndTransferDialogTest, ChosenGroupsAreCarriedAndTheRowsShowWhatHoldsData)
{
    lxtest::UiScript ui;
    YearEndTransferDialog dlg(app.GetOperEnv());
    EXPECT_EQ(dlg.SourcePath(), PathOf("2016"));
    ui.ExpectDialog(IDD_YEAR_END_TRANSFER, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("年末转账"));
        EXPECT_EQ(Text(d, YearEndTransferDialog::IDC_UNIT), QStringLiteral("河西区财政所"));
        EXPECT_EQ(Text(d, YearEndTransferDialog::IDC_SOURCE_YEAR), QStringLiteral("2016"));
        EXPECT_EQ(Text(d, YearEndTransferDialog::IDC_OPEN_YEAR), QStringLiteral("2017"));
        CLxListCtrl* list = dlg.Groups();
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("会计科目"));
        EXPECT_EQ(list->GetItemText(2, 0), QStringLiteral("报表表样"));
        // 1 marks a group that already holds data in 2017: accounts and balances are empty,
        // reports hold row 9.
        EXPECT_EQ(dlg.RowImages(), (QList<int>{0, 0, 1}));

        TransferButton(d)->click();   // nothing chosen
        list->SetItemSelected(0, true);
        list->SetItemSelected(2, true);
        TransferButton(d)->click();
        // A finished transfer leaves the dialog open, so reject() has to end it and DoModal
        // returns IDCANCEL although data was carried.
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(TransferButton(d)->isEnabled());
        EXPECT_EQ(dlg.RowImages(), (QList<int>{1, 0, 1}));
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("未选择结转项目！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("结转完毕！\n已结转：会计科目、报表表样"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(ui.Transcript().at(1).icon, 0u);
    EXPECT_EQ(SelectLong(SessionDb(), QStringLiteral("Select Count(*) From Acc")), 1);
    EXPECT_EQ(SelectLong(SessionDb(), QStringLiteral("Select Count(*) From Bal")), 0);
    // Row 9 was there and row 1 came from 2016, which makes 2: the transfer adds to the table and
    // keeps what it held.
    EXPECT_EQ(SelectLong(SessionDb(), QStringLiteral("Select Count(*) From Rpt")), 2);
    EXPECT_EQ(SelectLong(SessionDb(), QStringLiteral("Select Count(*) From RptCell")), 1);
}

TEST_F(YearEndTransferDialogTest, AFailureInTheSecondModuleLeavesItsTablesAndIsNamed)
{
    app.reports->failure = yeartest::ReportModule::Failure::Throw;
    lxtest::UiScript ui;
    YearEndTransferDialog dlg(app.GetOperEnv());
    ui.ExpectDialog(IDD_YEAR_END_TRANSFER, [&](QDialog& d) {
        for (int row = 0; row < 3; ++row) {
            dlg.Groups()->SetItemSelected(row, true);
        }
        TransferButton(d)->click();
        d.reject();
    });
    // Only the answer is fixed here; the text is checked below by its start and end, as the reason
    // for the failure stands between them.
    ui.ExpectMessage(fw::IDOK);
    dlg.DoModal();
    // Entry 0 is the dialog itself and entry 1 the message raised from inside it.
    ASSERT_EQ(ui.Transcript().size(), 2);
    const QString shown = ui.Transcript().at(1).text;
    // The group that failed, then those carried.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("下列项目未能结转，其数据保持原样：\n    报表表样："))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\n已结转：会计科目、会计账余额"))) << shown.toStdString();
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONERROR);
    // Row 1 had been copied before the step threw, so finding 9 alone shows that the copy was
    // rolled back.
    EXPECT_EQ(yeartest::Rows(SessionDb(), QStringLiteral("SELECT CStr(nNo) FROM Rpt"), 1), QStringList{"9"});
    EXPECT_EQ(SelectLong(SessionDb(), QStringLiteral("Select Count(*) From RptCell")), 0);
    EXPECT_EQ(SelectLong(SessionDb(), QStringLiteral("Select Count(*) From Acc")), 1);
    EXPECT_EQ(SelectLong(SessionDb(), QStringLiteral("Select Count(*) From Bal")), 1);
}

} // namespace

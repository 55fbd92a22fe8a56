// A new document of a year file proposes the file's accounting year with
// today's month and day, whatever date the texts kept from the last
// document of last year's file hold; a date of another year is refused with
// the year the file wants.
#include "budget/CYsZbChildFrm.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbFormView.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/FixedClock.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"

#include <QDate>
#include <QLineEdit>

namespace {

using namespace firststeps;

class NewDocumentDate : public Scenario {
protected:
    NewDocumentDate() : Scenario(QStringLiteral("新文书日期"), QStringLiteral("gkd"), QStringLiteral("gkd")) {}

    // 新增 on 支出指标文书（一）: its header form.
    CYsZbFormView* NewIndicatorDocument()
    {
        auto* doc =
            qobject_cast<CYsZbDoc*>(OpenFromList(12, QStringLiteral("支出指标文书（一）"), QStringLiteral("新增(&N)...")));
        auto* frm = doc ? qobject_cast<CYsZbChildFrm*>(frame->MDIGetActive()) : nullptr;
        return frm ? qobject_cast<CYsZbFormView*>(frm->HeaderView()) : nullptr;
    }
    static QString ShownDate(CYsZbFormView& head)
    {
        return lxtest::Edit(head, CYsZbFormView::IDC_YEAR)->text() + lxtest::Edit(head, CYsZbFormView::IDC_MONTH)->text()
               + lxtest::Edit(head, CYsZbFormView::IDC_DAY)->text();
    }
};

// The issue as found: in a year file made from last year's, 新增 proposed
// last year's date that the texts of the last document kept, and the save
// said only "年度超界！". The file's year (2016) with today's month and day
// is proposed, and the refusal names the year.
TEST_F(NewDocumentDate, ANewIndicatorDocumentProposesTheFilesYearWithTodaysMonthAndDay)
{
    lxtest::FixedClock clock(QDate(2017, 3, 5));
    CYsZbFormView* head = NewIndicatorDocument();
    ASSERT_TRUE(head);
    const QString today = QStringLiteral("20160305");
    EXPECT_EQ(ShownDate(*head), today);
    // Last year's date, as the last document of last year's file left it.
    TypeOver(lxtest::Edit(*head, CYsZbFormView::IDC_YEAR), QStringLiteral("2015"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("年度超界！应为2016年。"), fw::IDOK);
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDNO);
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    head = NewIndicatorDocument();
    ASSERT_TRUE(head);
    EXPECT_EQ(ShownDate(*head), today);
}

} // namespace

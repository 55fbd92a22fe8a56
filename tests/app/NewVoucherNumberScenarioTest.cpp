// A new voucher's number belongs to the month on screen: the window opens
// on an open month, and the number it proposed follows the date's month as
// it is typed, so that the month keeps its numbers contiguous and closes.
// A number the user typed, and a stored voucher's number, stay as they are.
#include "core/DatabaseAccess.h"
#include "ledger/MonthCloseDialog.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"

#include <QLabel>

namespace {

using namespace firststeps;

class NewVoucherNumber : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    NewVoucherNumber()
        : Scenario(QStringLiteral("凭证编号"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }

    void SetUp() override
    {
        Scenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const char* code : {"101", "102"}) {
            Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                           "Values(?,'科目',1,'0','0','','0',1,0,'','','','','')"),
                            dbFailOnError, {QString::fromLatin1(code)});
        }
        // December and April hold their first voucher.
        for (const char* key : {"20161215|12", "20160410|04"}) {
            const QStringList parts = QString::fromLatin1(key).split(QLatin1Char('|'));
            Year()->Execute(QStringLiteral("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                                           "Values(?,?,'0001','102','',0,'0','0','0')"),
                            dbFailOnError, {parts[0], parts[1]});
        }
    }
    static CLxzwpzDoc* Doc(CLxzwpzView* view) { return view->GetVoucherDocument(); }
    // What a head field shows.
    static QString Field(CLxzwpzView* view, const QString& name)
    {
        QString text = name;
        EXPECT_TRUE(Doc(view)->GetNoteValue(text)) << name.toStdString();
        return text;
    }
    // A head field clicked, typed over and left with Tab.
    static void TypeField(CLxzwpzView* view, const QString& name, const QString& text)
    {
        int row = 0, cell = 0, tail = 0;
        ASSERT_TRUE(Doc(view)->FindNote(name, row, cell, tail)) << name.toStdString();
        view->SetCurrentCell(row, cell, 0, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
        uitest::PressKey(view, Qt::Key_End);
        for (int i = 0; i < 8; ++i) {
            uitest::PressKey(view, Qt::Key_Backspace);
        }
        uitest::Type(view, text);
        uitest::PressKey(view, Qt::Key_Tab);
    }
    // Two lines of 100 typed from the first summary cell, then 文件 › 保存.
    void TypeLinesAndSave(CLxzwpzView* view)
    {
        CLxzwpzDoc* doc = Doc(view);
        view->SetCurrentCell(0, doc->FindShownColumn(CLxzwpzDoc::kSummary), 0, QStringLiteral("TEXT"));
        uitest::Type(view, QStringLiteral("提现"));
        uitest::PressKey(view, Qt::Key_Tab);
        uitest::Type(view, QStringLiteral("101"));
        view->SetCurrentCell(0, doc->FindShownColumn(CLxzwpzDoc::kDebit), 0, QStringLiteral("TEXT"));
        uitest::Type(view, QStringLiteral("100"));
        uitest::PressKey(view, Qt::Key_Tab);
        uitest::PressEnter(view);
        ASSERT_EQ(view->Cursor().nCurRow(), 1);
        uitest::PressKey(view, Qt::Key_F2);
        uitest::PressKey(view, Qt::Key_Tab);
        uitest::Type(view, QStringLiteral("102"));
        view->SetCurrentCell(1, doc->FindShownColumn(CLxzwpzDoc::kCredit), 0, QStringLiteral("TEXT"));
        uitest::PressKey(view, Qt::Key_F2);
        lxtest::UiScript ui;
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    QStringList Vouchers()
    {
        return lxtest::ReadLines(*Year(), QStringLiteral("Select TT,CER From CerDir Order By TT,CER"));
    }
    // 设置 › 结账 for the next month, every question answered 是; the month shown.
    QString CloseNextMonth(lxtest::UiScript& ui)
    {
        QString shown;
        ui.ExpectDialog(MonthCloseDialog::IDD, [&shown](QDialog& d) {
            shown = lxtest::Control<QLabel>(d, MonthCloseDialog::IDC_CLOSE_MONTH)->text();
            lxtest::Click(d, fw::IDOK);
        });
        ui.ExpectMessage(fw::IDYES);
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("结账...")});
        return shown;
    }
    int ClosedMonths() { return SelectLong(Year(), QStringLiteral("Select Max(MM) From SYSTAB")); }
};

// The issue as found: opened in December with December's next number, the
// month typed as 3 kept it, and March then could not be closed. The
// number follows every month typed; once saved it is the voucher's own.
TEST_P(NewVoucherNumber, TheProposedNumberFollowsTheMonthTypedAndTheMonthCloses)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    EXPECT_EQ(Field(view, QStringLiteral("制证月")), QStringLiteral("12"));
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0002"));
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("3"));
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0001"));
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("04"));
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0002"));
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("03"));
    TypeField(view, QStringLiteral("制证日"), QStringLiteral("15"));
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0001"));
    TypeLinesAndSave(view);
    EXPECT_EQ(Vouchers(), (QStringList{QStringLiteral("03|0001"), QStringLiteral("04|0001"), QStringLiteral("12|0001")}));

    // Stored: its number stays whatever month is typed; the change is given up.
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("04"));
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0001"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDNO);
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }

    // Reviewed, March closes after January and February, which hold nothing.
    Year()->Execute(QStringLiteral("Update CerDir Set OPN='103',MK='4' Where TT='03'"));
    Year()->Execute(QStringLiteral("Update P0 Set MK='4' Where TT='03'"));
    for (const char* month : {"2016 年 01 月", "2016 年 02 月", "2016 年 03 月"}) {
        lxtest::UiScript ui;
        EXPECT_EQ(CloseNextMonth(ui), QString::fromUtf8(month));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(ClosedMonths(), 3);
}

// A number the user typed is his: no month typed afterwards replaces it.
TEST_P(NewVoucherNumber, ANumberTypedStaysWhenTheMonthChanges)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    TypeField(view, QStringLiteral("凭证号"), QStringLiteral("0007"));
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("3"));
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0007"));
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("04"));
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0007"));
}

// With January and February closed, a new voucher that would open on the
// last voucher's date in February opens in March, the first open month,
// with March's number; typing April proposes April's.
TEST_P(NewVoucherNumber, ANewVoucherOpensInTheFirstOpenMonth)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("02"));
    TypeField(view, QStringLiteral("制证日"), QStringLiteral("11"));
    TypeLinesAndSave(view);
    ASSERT_EQ(Vouchers().value(0), QStringLiteral("02|0001"));
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
    Year()->Execute(QStringLiteral("Update CerDir Set OPN='103',MK='4' Where TT='02'"));
    Year()->Execute(QStringLiteral("Update P0 Set MK='4' Where TT='02'"));
    for (int i = 0; i < 2; ++i) {
        lxtest::UiScript ui;
        CloseNextMonth(ui);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_EQ(ClosedMonths(), 2);

    view = NewVoucher();
    ASSERT_TRUE(view);
    EXPECT_EQ(Field(view, QStringLiteral("制证年")) + Field(view, QStringLiteral("制证月")) +
                  Field(view, QStringLiteral("制证日")),
              QStringLiteral("20160301"));
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0001"));
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("04"));
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0002"));
}

// The treasury's voucher window (qkd, gkd) and the extended ledger's
// voucher with items (tvd).
INSTANTIATE_TEST_SUITE_P(Configurations, NewVoucherNumber, ::testing::Values("qkd", "gkd", "tvd"));

} // namespace

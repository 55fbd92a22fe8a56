// A value typed into a grid cell that the cell's column cannot hold is
// refused with the width the column takes, never stopped at that width
// without a word: the voucher's lines in every configuration that keeps
// vouchers. The cell goes back to what it held and Enter goes on.
#include "core/DatabaseAccess.h"
#include "platform/fw/FrameworkIds.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"

namespace {

using namespace firststeps;

class VoucherCellLimits : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    VoucherCellLimits()
        : Scenario(QStringLiteral("栏宽"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }
};

// The first line's 摘要 (40 bytes) and 借方金额 (two decimals): each holds
// what was typed first; then a text of 42 bytes, or an amount of three
// decimals, typed after it is refused with what the column takes, the cell
// is back at what it held, the keys after the refusal are not taken, and
// Enter goes on to the next cell. What fits is taken whole.
TEST_P(VoucherCellLimits, ALineCellRefusesWhatItsColumnCannotHoldWithItsWidth)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    CLxzwpzDoc* doc = view->GetVoucherDocument();
    const int summary = doc->FindShownColumn(CLxzwpzDoc::kSummary);
    const int debit = doc->FindShownColumn(CLxzwpzDoc::kDebit);
    ASSERT_GE(summary, 0);
    ASSERT_GE(debit, 0);
    const QString twentyHanzi = QString(20, QChar(0x529E));   // 办…, 40 bytes
    const struct {
        int column;
        QString held;
        QString typed;
        QString refusal;
    } cases[] = {
        {summary, QStringLiteral("购入"), QString(19, QChar(0x529E)),
         QStringLiteral("摘要太长：最多40个字节（一个汉字占两个），现在有42个！")},
        {summary, QString(), twentyHanzi + QStringLiteral("a"),
         QStringLiteral("摘要太长：最多40个字节（一个汉字占两个），现在有41个！")},
        {debit, QStringLiteral("12"), QStringLiteral(".345"),
         QStringLiteral("借方金额超出范围：整数最多14位，小数最多2位，现在是“12.345”！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        view->SetCurrentCell(0, c.column, 0, QStringLiteral("TEXT"));
        uitest::PressKey(view, Qt::Key_End);
        while (!doc->m_rows.value(0).value(c.column).isEmpty()) {
            uitest::PressKey(view, Qt::Key_Backspace);
        }
        uitest::Type(view, c.held);
        uitest::PressEnter(view);
        ASSERT_EQ(doc->m_rows.value(0).value(c.column), c.held);
        view->SetCurrentCell(0, c.column, 0, QStringLiteral("TEXT"));
        uitest::PressKey(view, Qt::Key_End);
        {
            lxtest::UiScript ui;
            ui.ExpectMessage(c.refusal, fw::IDOK);
            uitest::Type(view, c.typed + QStringLiteral("12"));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(doc->m_rows.value(0).value(c.column), c.held);
        uitest::PressEnter(view);
        EXPECT_EQ(view->Cursor().nCurCol(), c.column + 1) << "Enter goes on to the next cell";
        EXPECT_EQ(doc->m_rows.value(0).value(c.column), c.held);
    }
    // What the columns hold is taken whole.
    view->SetCurrentCell(0, summary, 0, QStringLiteral("TEXT"));
    uitest::PressKey(view, Qt::Key_End);
    for (int i = 0; i < 2; ++i) {
        uitest::PressKey(view, Qt::Key_Backspace);
    }
    uitest::Type(view, twentyHanzi);
    uitest::PressEnter(view);
    EXPECT_EQ(doc->m_rows.value(0).value(summary), twentyHanzi);
    view->SetCurrentCell(0, debit, 0, QStringLiteral("TEXT"));
    uitest::PressKey(view, Qt::Key_End);
    uitest::Type(view, QStringLiteral(".34"));
    uitest::PressEnter(view);
    EXPECT_EQ(doc->m_rows.value(0).value(debit), QStringLiteral("12.34"));
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDNO);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
}

INSTANTIATE_TEST_SUITE_P(Configurations, VoucherCellLimits, ::testing::Values("qkd", "gkd", "tvd"));

} // namespace

// An amount pasted into the voucher window's amount cells: one beyond what a
// stored amount keeps to the cent is refused with the message that names the
// bound, as when typed; the bound itself goes in.
#include "tests/vouchers/VoucherEntryFixture.h"

#include "core/NumberFormat.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vouchertest {
namespace {

class VoucherAmountPaste : public EntryTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        EntryTest::TearDown();
    }
};

TEST_F(VoucherAmountPaste, AnAmountBeyondTheBoundIsRefusedWithItsMessage)
{
    CLxzwpzDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    ASSERT_TRUE(view);
    Go(view, 0, CLxzwpzDoc::kAccount);
    Type(view, QStringLiteral("101"));
    Go(view, 0, CLxzwpzDoc::kSummary);
    for (const QString& tooLarge : {QStringLiteral("99999999999999.99"), QStringLiteral("70368744177664")}) {
        Go(view, 0, CLxzwpzDoc::kDebit);
        QGuiApplication::clipboard()->setText(tooLarge);
        lxtest::UiScript ui;
        ui.ExpectMessage(AmountRangeMessage(), fw::IDOK);
        Key(view, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << tooLarge.toStdString();
        EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kDebit), QString()) << tooLarge.toStdString();
    }
    Go(view, 0, CLxzwpzDoc::kDebit);
    QGuiApplication::clipboard()->setText(QStringLiteral("70368744177663.99"));
    Key(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kDebit), QStringLiteral("70368744177663.99"));
}

} // namespace
} // namespace vouchertest

// The pooling flag's rule, on a voucher header alone: which headers the
// command turns, what it makes of them and what it leaves as it was.
#include "treasury/VoucherPooling.h"
#include "vouchers/VoucherRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(VoucherPoolingRule, TurnsOnlyAnEditableVouchersOwnFlag)
{
    struct Case {
        const char* ly;
        bool readOnly;
        bool enabled;
        bool checked;
        const char* after;
    };
    const Case cases[] = {
        {"0", false, true, false, "d"},
        {"d", false, true, true, "0"},
        // Shown flagged, but an upper-case flag is no toggle's.
        {"D", false, false, true, "D"},
        // Other origins keep theirs.
        {"x", false, false, false, "x"},
        {"1", false, false, false, "1"},
        {"", false, false, false, ""},
        {"d ", false, false, false, "d "},
        // A read-only voucher shows its flag and keeps it.
        {"0", true, false, false, "0"},
        {"d", true, false, true, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.ly << "\" read-only " << c.readOnly);
        VoucherRecord header;
        header.LY = QString::fromLatin1(c.ly);
        header.CER = QStringLiteral("0007");
        const VoucherPooling::State state = VoucherPooling::StateOf(header, c.readOnly);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.checked, c.checked);
        EXPECT_EQ(VoucherPooling::Toggle(header, c.readOnly), c.enabled);
        EXPECT_EQ(header.LY, QString::fromLatin1(c.after));
        EXPECT_EQ(header.CER, QStringLiteral("0007"));
    }
}

} // namespace

// The voucher's head as a clerk types it: a date field entered, clicked or
// reached with Tab, selects what it holds, so that what is typed replaces
// it; a date field refuses a month beyond 1 to 12 as a month and a letter
// as no digit, never by its bytes; Ctrl+A in a field selects the field's
// text, not the lines. 新增 with every month of the year closed says so
// before the window opens. Typing into the amount of a line whose account
// is kept by items says once that the amount goes into the 附表 by F6.
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "multidim/CCkKjView.h"
#include "multidim/CCkView.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"

namespace {

using namespace firststeps;

QString Field(CLxzwpzView* view, const QString& name)
{
    QString text = name;
    EXPECT_TRUE(view->GetVoucherDocument()->GetNoteValue(text)) << name.toStdString();
    return text;
}

// A click of the left button on the head field, as the mouse gives it;
// the caret is then in the field.
void ClickField(CLxzwpzView* view, const QString& name, bool taken = true)
{
    producttest::ClickFormField(view, name);
    if (taken) {
        ASSERT_EQ(producttest::FieldAtCaret(view), name);
    }
}

using producttest::FieldAtCaret;

class VoucherHead : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    VoucherHead()
        : Scenario(QStringLiteral("凭证表头"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }
};

// The issue as found: a new voucher opens in December; 制证月 clicked and 3
// typed was refused by its bytes ("最多2个字节") and only End, BackSpace
// twice and 3 worked. Clicked or reached with Tab, a date field now takes
// what is typed in place of what it held.
TEST_P(VoucherHead, ADateFieldEnteredTakesWhatIsTypedInPlaceOfWhatItHeld)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    ASSERT_EQ(Field(view, QStringLiteral("制证月")), QStringLiteral("12"));
    {
        lxtest::UiScript ui;
        ClickField(view, QStringLiteral("制证月"));
        uitest::Type(view, QStringLiteral("3"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Field(view, QStringLiteral("制证月")), QStringLiteral("3"));
    // Tab from the year into the month: the same.
    ClickField(view, QStringLiteral("制证年"));
    uitest::Type(view, QStringLiteral("2016"));
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_EQ(FieldAtCaret(view), QStringLiteral("制证月"));
    uitest::Type(view, QStringLiteral("04"));
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_EQ(FieldAtCaret(view), QStringLiteral("制证日"));
    uitest::Type(view, QStringLiteral("15"));
    uitest::PressKey(view, Qt::Key_Tab);
    EXPECT_EQ(Field(view, QStringLiteral("制证年")), QStringLiteral("2016"));
    EXPECT_EQ(Field(view, QStringLiteral("制证月")), QStringLiteral("04"));
    EXPECT_EQ(Field(view, QStringLiteral("制证日")), QStringLiteral("15"));
    EXPECT_EQ(view->GetVoucherDocument()->CheckVoucherDateField(), QString());
    EXPECT_EQ(view->GetVoucherDocument()->m_edited.T, QStringLiteral("20160415"));
}

// What a date field cannot hold is refused in a date's words, and the
// field keeps what it held when it was entered.
TEST_P(VoucherHead, ADateFieldRefusesAMonthAsAMonthAndALetterAsNoDigit)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    const struct {
        const char* field;
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"制证月", "13", "制证月应为1～12月，现在是“13”！"},
        {"制证月", "00", "制证月应为1～12月，现在是“00”！"},
        {"制证月", "123", "制证月应为1～12月，现在是“123”！"},
        {"制证月", "1a", "制证月只能由数字组成，最多2位，现在是“1a”！"},
        {"制证年", "20161", "制证年太长：最多4位数字，现在有5位！"},
        {"制证日", "3x", "制证日只能由数字组成，最多2位，现在是“3x”！"},
    };
    for (const auto& c : cases) {
        const QString field = QString::fromUtf8(c.field);
        const QString held = Field(view, field);
        lxtest::UiScript ui;
        ui.ExpectMessage(QString::fromUtf8(c.refusal), fw::IDOK);
        ClickField(view, field);
        uitest::Type(view, QString::fromUtf8(c.typed));
        EXPECT_TRUE(ui.Done()) << c.typed << ": " << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Field(view, field), held) << c.typed;
        uitest::PressKey(view, Qt::Key_Tab);
    }
}

// The issue as found (qkd): 制证月 held 3; "13" typed was refused and 3
// put back with the caret after it, so that 7 typed next made "37" and was
// refused again. What a refusal puts back is selected: typed next, it is
// replaced.
TEST_P(VoucherHead, AValuePutBackAfterARefusalIsReplacedByWhatIsTypedNext)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    ClickField(view, QStringLiteral("制证月"));
    uitest::Type(view, QStringLiteral("3"));
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_EQ(Field(view, QStringLiteral("制证月")), QStringLiteral("3"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("制证月应为1～12月，现在是“13”！"), fw::IDOK);
        ClickField(view, QStringLiteral("制证月"));
        uitest::Type(view, QStringLiteral("13"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Field(view, QStringLiteral("制证月")), QStringLiteral("3"));
    {
        lxtest::UiScript ui;
        uitest::Type(view, QStringLiteral("7"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Field(view, QStringLiteral("制证月")), QStringLiteral("7"));
    // A year typed one digit too long is put back whole and typed over the same way.
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("制证年太长：最多4位数字，现在有5位！"), fw::IDOK);
        ClickField(view, QStringLiteral("制证年"));
        uitest::Type(view, QStringLiteral("20166"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    {
        lxtest::UiScript ui;
        uitest::Type(view, QStringLiteral("2016"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Field(view, QStringLiteral("制证年")), QStringLiteral("2016"));
}

// The issue as found (qkd): 新增 left the caret in 第 (0001) unselected; a
// digit typed went in beside the number and was refused by its bytes
// ("凭证号太长：最多4个字节…现在有5个！"). The number stands selected when
// the window opens and when it is entered, and is counted in characters.
TEST_P(VoucherHead, ANewVouchersNumberStandsSelectedAndIsTypedOver)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    ASSERT_EQ(FieldAtCaret(view), QStringLiteral("凭证号"));
    const QString proposed = Field(view, QStringLiteral("凭证号"));
    ASSERT_EQ(proposed.size(), 4);
    {
        lxtest::UiScript ui;
        uitest::Type(view, QStringLiteral("0005"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0005"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("凭证号太长：最多4个字符，现在有5个！"), fw::IDOK);
        ClickField(view, QStringLiteral("凭证号"));
        uitest::Type(view, QStringLiteral("00016"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0005"));
    {
        lxtest::UiScript ui;
        uitest::Type(view, QStringLiteral("0009"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Field(view, QStringLiteral("凭证号")), QStringLiteral("0009"));
}

// The issue as found (qkd): 制证年 took 2017 in the 2016 file, and only
// the save refused it, "时间不在本年度内\n\n不能存盘！", naming no year.
// Left by Tab or by a click, a year not the file's is refused naming the
// file's year; the caret stays in it with the year selected. The save
// still refuses it.
TEST_P(VoucherHead, AYearNotTheFilesIsRefusedWhenTheFieldIsLeft)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    const QString refusal = QStringLiteral("年度超界！应为2016年。");
    ClickField(view, QStringLiteral("制证年"));
    uitest::Type(view, QStringLiteral("2017"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(refusal, fw::IDOK);
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(FieldAtCaret(view), QStringLiteral("制证年"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(refusal, fw::IDOK);
        ClickField(view, QStringLiteral("制证日"), false);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(FieldAtCaret(view), QStringLiteral("制证年"));
    EXPECT_EQ(Field(view, QStringLiteral("制证年")), QStringLiteral("2017"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("时间不在本年度内\n\n不能存盘！"), fw::IDOK);
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // Typed over, the file's year is taken and the caret moves on.
    {
        lxtest::UiScript ui;
        uitest::Type(view, QStringLiteral("2016"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(FieldAtCaret(view), QStringLiteral("制证月"));
    EXPECT_EQ(Field(view, QStringLiteral("制证年")), QStringLiteral("2016"));
}

// Ctrl+A in 制证月 selected every line of the grid, and the digits typed
// next went nowhere. In a field it selects the field's text.
TEST_P(VoucherHead, CtrlAInAFieldSelectsTheFieldsText)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    ClickField(view, QStringLiteral("制证月"));
    uitest::PressKey(view, Qt::Key_End);
    uitest::PressKey(view, Qt::Key_A, QString(), Qt::ControlModifier);
    EXPECT_FALSE(view->HasMultiCellSelection());
    EXPECT_EQ(view->Cursor().szCurArea(), QStringLiteral("HEAD"));
    lxtest::UiScript ui;
    uitest::Type(view, QStringLiteral("5"));
    uitest::PressKey(view, Qt::Key_Tab);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Field(view, QStringLiteral("制证月")), QStringLiteral("5"));
}

// With every month of the year closed, 新增 opened a voucher dated in
// December without a word, and its lines were refused only at the save.
TEST_P(VoucherHead, NewSaysBeforeAnythingIsTypedThatNoMonthIsOpen)
{
    Year()->Execute(QStringLiteral("Update SysTab Set MM=12"), dbFailOnError);
    lxtest::UiScript ui;
    ui.ExpectPopupMenu(QStringLiteral("新增(&N)..."));
    ui.ExpectMessage(QStringLiteral("本年度各月均已月结，不能再作凭证！"), fw::IDOK);
    RightClickList(SelectForm(1, QStringLiteral("记账凭证")));
    QApplication::processEvents();
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(frame->MDIGetActive(), nullptr) << "no voucher window";
}

// The treasury's voucher window (qkd, gkd) and the extended ledger's (tvd).
INSTANTIATE_TEST_SUITE_P(Configurations, VoucherHead, ::testing::Values("qkd", "gkd", "tvd"));

// An account bound to an item structure by its role, as the README's steps
// bind it: the menu entry, the role and the account.
struct ItemRole {
    const char* code;
    const char* entry;
    const char* role;
};

class ItemAccountAmount : public Scenario, public ::testing::WithParamInterface<ItemRole> {
protected:
    ItemAccountAmount()
        : Scenario(QStringLiteral("子目金额"), QString::fromLatin1(GetParam().code), QString::fromLatin1(GetParam().code))
    {
    }
};

// The issue as found (qkd): line 购买纸张 on 501, bound to the unit's
// structure, Tab to 借方 and 123.45 typed: nothing appeared and nothing
// was said. It says once that the amount goes into the 附表 by F6, and F6
// there goes into it.
TEST_P(ItemAccountAmount, TypingIntoTheAmountSaysOnceThatItGoesIntoTheAttachedTableByF6)
{
    TypeAccounts({{QStringLiteral("101"), QStringLiteral("存款")}, {QStringLiteral("501"), QStringLiteral("支出")}});
    BindRolesIn(QString::fromUtf8(GetParam().entry), {{QString::fromUtf8(GetParam().role), QStringLiteral("501")}});
    ASSERT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select OP From Subt Where KNO='501'")),
              QStringList{QStringLiteral("a")});
    auto* view = qobject_cast<CCkView*>(NewVoucher());
    ASSERT_TRUE(view);
    CLxzwpzDoc* doc = view->GetVoucherDocument();
    view->SetCurrentCell(0, doc->FindShownColumn(CLxzwpzDoc::kSummary), 0, QStringLiteral("TEXT"));
    uitest::Type(view, QStringLiteral("购买纸张"));
    uitest::PressKey(view, Qt::Key_Tab);
    uitest::Type(view, QStringLiteral("501"));
    uitest::PressKey(view, Qt::Key_Tab);
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_EQ(view->Cursor().nCurCol(), doc->FindShownColumn(CLxzwpzDoc::kDebit));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("此科目按子目核算，金额请按F6在附表中录入！"), fw::IDOK);
        uitest::Type(view, QStringLiteral("123.45"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui.Messages().size(), 1) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kDebit), QString());
    // F6 takes the focus into the 附表, which the cell lets take the amount.
    uitest::PressKey(view, Qt::Key_F6);
    CCkKjView* itemPane = view->AttachedView();
    ASSERT_TRUE(itemPane);
    EXPECT_EQ(frame->MDIGetActive()->GetActiveView(), itemPane);
    EXPECT_TRUE(itemPane->bEditable);
    uitest::PressKey(itemPane, Qt::Key_F6);
    ASSERT_EQ(frame->MDIGetActive()->GetActiveView(), view);
    // Left and entered again: it says so again, once.
    uitest::PressKey(view, Qt::Key_Tab);
    uitest::PressKey(view, Qt::Key_Backtab);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("此科目按子目核算，金额请按F6在附表中录入！"), fw::IDOK);
        uitest::Type(view, QStringLiteral("12"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // The next line, on an account without items, takes its amount as typed.
    uitest::PressKey(view, Qt::Key_Tab);
    uitest::PressEnter(view);
    ASSERT_EQ(view->Cursor().nCurRow(), 1);
    uitest::PressKey(view, Qt::Key_Tab);
    uitest::Type(view, QStringLiteral("101"));
    uitest::PressKey(view, Qt::Key_Tab);
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_EQ(view->Cursor().nCurCol(), doc->FindShownColumn(CLxzwpzDoc::kDebit));
    lxtest::UiScript ui;
    uitest::Type(view, QStringLiteral("123.45"));
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(doc->RowCell(1, CLxzwpzDoc::kDebit), QStringLiteral("123.45"));
}

INSTANTIATE_TEST_SUITE_P(Configurations, ItemAccountAmount,
                         ::testing::Values(ItemRole{"qkd", "设置子目结构 ...", "单位预外算支出"},
                                           ItemRole{"gkd", "特定子目结构 ...", "一般预算支出"}),
                         [](const ::testing::TestParamInfo<ItemRole>& info) {
                             return std::string(info.param.code);
                         });

} // namespace

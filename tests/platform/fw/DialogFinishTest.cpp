/*
 * Checks how mnemonic marks in label texts are found and removed, how labels are tied to controls
 * as buddies, and how wide a dialog opens for its title. The first tests call the helpers directly
 * on widgets laid out by hand, and compare drawn pixels where the label's text alone would not
 * show the result. The later ones open a framework dialog with DoModal, which blocks, so their
 * checks sit in a callback given to the UI script beforehand. That callback must reject the
 * dialog, or DoModal would not return; the rejection is what comes back as IDCANCEL.
 */
#include "platform/fw/Dialog.h"
#include "platform/fw/DialogFinish.h"
#include "tests/common/UiScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFontDatabase>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The columns a label's drawing inks, from the first to the last.
int InkWidth(QLabel& label)
{
    // At its size hint the label has room for its whole text, so nothing is clipped and two labels
    // can be compared by width.
    label.resize(label.sizeHint());
    const QImage image = label.grab().toImage();
    // The top right pixel stands for the background, which holds as long as no glyph reaches that
    // corner.
    const QRgb paper = image.pixel(image.width() - 1, 0);
    // Starting past the right edge and at -1 leaves last below first when no pixel differs, so a
    // blank image is told apart from ink in column 0.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != paper) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    // Both end columns count: ink from column 3 to column 10 gives 10 - 3 + 1 = 8.
    return last < first ? 0 : last - first + 1;
}

TEST(DialogFinish, MarkedTextsAreTheProgramsMnemonicsOnly)
{
    struct Case {
        const char* text;
        bool marked;
        const char* shown;
    };
    const Case cases[] = {
        {"&L.类别:", true, "L.类别:"},
        {"&1.表    号：", true, "1.表    号："},
        {"名称(&N)：", true, "名称(N)："},
        {"研究&开发", false, "研究开发"},   // a text with "&", not a mark
        {"A&&B", false, "A&B"},
        {"类别:", false, "类别:"},
    };
    for (const Case& c : cases) {
        // The two helpers are checked apart because they do not follow one another: "研究&开发" has no
        // mark, yet removing the mnemonic still drops its single "&", while "&&" becomes one "&".
        EXPECT_EQ(fw::HasMnemonicMark(QString::fromUtf8(c.text)), c.marked) << c.text;
        EXPECT_EQ(fw::WithoutMnemonic(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
    }
}

TEST(DialogFinish, EachLabelNamesTheControlItsLayoutPutsBesideOrBelowIt)
{
    struct Case {
        const char* layout;
        // Makes the dialog; returns the label and the control it should name
        // (nullptr: none, the mark goes).
        std::function<std::pair<QLabel*, QWidget*>(QDialog&)> make;
    };
    const Case cases[] = {
        {"grid, beside",
         [](QDialog& d) {
             auto* grid = new QGridLayout(&d);
             // Being created before the label, this field does not follow it in child order, so
             // the match has to come from the grid cells.
             auto* edit = new QLineEdit(&d);   // made before its label
             auto* label = new QLabel(QStringLiteral("&L.类别:"), &d);
             grid->addWidget(label, 0, 0);
             grid->addWidget(edit, 0, 1);
             // This field is the tempting wrong answer: it comes after the label in child order
             // and sits right below it. The field beside the label must win over it.
             grid->addWidget(new QLineEdit(&d), 1, 0);
             return std::pair<QLabel*, QWidget*>{label, edit};
         }},
        {"grid, below",
         [](QDialog& d) {
             auto* grid = new QGridLayout(&d);
             auto* label = new QLabel(QStringLiteral("&M.月份:"), &d);
             auto* combo = new QComboBox(&d);
             // The cell beside the label, row 1 column 1, stays empty, and this field is one row
             // higher, so the combo box below is the one expected.
             grid->addWidget(new QLineEdit(&d), 0, 1);
             grid->addWidget(label, 1, 0);
             grid->addWidget(combo, 2, 0);
             return std::pair<QLabel*, QWidget*>{label, combo};
         }},
        {"form",
         [](QDialog& d) {
             auto* form = new QFormLayout(&d);
             auto* edit = new QLineEdit(&d);
             auto* label = new QLabel(QStringLiteral("名称(&N)："), &d);
             // The other row's field is created after the label, so a search by child order would
             // reach it instead of the field in the label's own row.
             form->addRow(new QLabel(QStringLiteral("&A.代码:"), &d), new QLineEdit(&d));
             form->addRow(label, edit);
             return std::pair<QLabel*, QWidget*>{label, edit};
         }},
        {"row with a nested row",
         [](QDialog& d) {
             auto* row = new QHBoxLayout(&d);
             auto* label = new QLabel(QStringLiteral("&1.表 号"), &d);
             auto* inner = new QHBoxLayout;
             auto* check = new QCheckBox(QStringLiteral("包含"), &d);
             row->addWidget(label);
             row->addStretch();
             // The nested layout joins the row behind a stretch, so the search has to pass an item
             // without a widget and then go down into a layout to reach the check box.
             row->addLayout(inner);
             inner->addWidget(check);
             return std::pair<QLabel*, QWidget*>{label, check};
         }},
        {"nothing to name",
         [](QDialog& d) {
             auto* column = new QVBoxLayout(&d);
             auto* label = new QLabel(QStringLiteral("&T.提示"), &d);
             column->addWidget(label);
             return std::pair<QLabel*, QWidget*>{label, nullptr};
         }},
    };
    for (const Case& c : cases) {
        QDialog d;
        const auto [label, expected] = c.make(d);
        // Kept before binding, because binding rewrites the text of a label that finds no control.
        const QString text = label->text();
        fw::BindMnemonicLabels(d);
        EXPECT_EQ(label->buddy(), expected) << c.layout;
        if (!expected) {
            EXPECT_EQ(label->text(), fw::WithoutMnemonic(text)) << c.layout;
        }
        // Drawn, the label shows its text without the "&" (the underline may
        // reach a pixel further); a label left alone would draw it.
        QLabel plain(fw::WithoutMnemonic(text));
        // A QLabel without a buddy draws "&" as an ordinary character, which makes this the
        // picture of a label that was not handled.
        QLabel literal(text);
        EXPECT_NEAR(InkWidth(*label), InkWidth(plain), 1) << c.layout;
        // The margin of 3 columns keeps a drawn "&" clearly apart from the 1 column allowed above
        // for the underline.
        EXPECT_GT(InkWidth(literal), InkWidth(plain) + 3) << c.layout;
        EXPECT_EQ(label->sizeHint(), plain.sizeHint()) << c.layout;
    }
}

// A form page inside a window binds its own labels: within the page, and
// not those of a dialog it owns.
TEST(DialogFinish, APagesLabelsNameThePagesControlsOnly)
{
    QWidget window;
    new QLineEdit(&window);   // controls outside the page are never named
    auto* page = new QWidget(&window);
    auto* label = new QLabel(QStringLiteral("&2.支出项目："), page);
    auto* edit = new QLineEdit(page);
    // No control follows this label within the page, so the search starts again at the page's
    // beginning and finds the same field as the first label.
    auto* last = new QLabel(QStringLiteral("&5.支出类别："), page);   // the page's order wraps
    new QLineEdit(&window);
    auto* bare = new QWidget(&window);   // a page with no control: the mark goes
    auto* alone = new QLabel(QStringLiteral("&T.月    份："), bare);
    // Declared after the window, the dialog is destroyed first and leaves the page's children; in
    // the other order the page would delete an object that lives on the stack.
    QDialog owned(page);
    auto* ownLabel = new QLabel(QStringLiteral("&N.名称"), &owned);
    new QLineEdit(&owned);
    fw::BindMnemonicLabels(*page);
    fw::BindMnemonicLabels(*bare);
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(last->buddy(), edit);
    EXPECT_EQ(ownLabel->buddy(), nullptr);
    // The mark is still there, so the owned dialog's label was passed over, not treated as a label
    // without a control.
    EXPECT_EQ(ownLabel->text(), QStringLiteral("&N.名称"));
    EXPECT_EQ(alone->buddy(), nullptr);
    EXPECT_EQ(alone->text(), QStringLiteral("T.月    份："));
}

TEST(DialogFinish, AFrameworkDialogNamesItsControlsWhenItOpens)
{
    fw::Dialog d(900);
    auto* grid = new QGridLayout(&d);
    auto* first = new QLineEdit(&d);
    auto* second = new QLineEdit(&d);
    auto* firstLabel = new QLabel(QStringLiteral("&A.代码:"), &d);
    auto* secondLabel = new QLabel(QStringLiteral("&B.名称:"), &d);
    grid->addWidget(firstLabel, 0, 0);
    grid->addWidget(first, 0, 1);
    grid->addWidget(secondLabel, 1, 0);
    grid->addWidget(second, 1, 1);
    // Nothing is bound while the dialog is being built; the checks in the callback therefore show
    // the work of opening it.
    EXPECT_FALSE(firstLabel->buddy());
    lxtest::UiScript ui;
    ui.ExpectDialog(900, [&](QDialog& shown) {
        EXPECT_EQ(firstLabel->buddy(), first);
        EXPECT_EQ(secondLabel->buddy(), second);
        shown.reject();
    });
    EXPECT_EQ(d.DoModal(), fw::IDCANCEL);
}

TEST(DialogFinish, DialogsTitledInTurnAreEachWideEnoughForTheirOwnTitle)
{
    // Dialogs with short and long titles in turn, a long one again after a
    // short one: each fits its own title.
    const QString titles[] = {QStringLiteral("打开"), QStringLiteral("修改账户代码期初数与属性及其余额以及相关的辅助核算项目"),
                              QStringLiteral("打开"), QStringLiteral("选择"),
                              QStringLiteral("修改账户代码期初数与属性及其余额以及相关的辅助核算项目")};
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    for (const QString& text : titles) {
        SCOPED_TRACE(text.toStdString());
        fw::Dialog d(902);
        // One small button keeps the content narrower than the long title, so the width has to
        // come from the title.
        auto* column = new QVBoxLayout(&d);
        column->addWidget(new QPushButton(QStringLiteral("确认"), &d));
        d.setWindowTitle(text);
        lxtest::UiScript ui;
        ui.ExpectDialog(902, [&](QDialog& shown) {
            // Strictly greater, since the needed width must leave room beyond the text itself.
            EXPECT_GT(fw::TitleWidthNeeded(shown), title.horizontalAdvance(text));
            EXPECT_GE(shown.width(), title.horizontalAdvance(text));
            shown.reject();
        });
        EXPECT_EQ(d.DoModal(), fw::IDCANCEL);
    }
}

TEST(DialogFinish, ADialogIsWideEnoughForItsTitleAndHasACloseBox)
{
    fw::Dialog d(901);
    d.setWindowTitle(QStringLiteral("修改账户代码期初数与属性及其余额"));
    auto* column = new QVBoxLayout(&d);
    column->addWidget(new QPushButton(QStringLiteral("确认"), &d));
    lxtest::UiScript ui;
    ui.ExpectDialog(901, [&](QDialog& shown) {
        EXPECT_GE(shown.width(), fw::TitleWidthNeeded(shown));
        // Here the text is measured in the dialog's own font, where the test above uses the
        // system's title font.
        EXPECT_GT(fw::TitleWidthNeeded(shown), QFontMetrics(shown.font()).horizontalAdvance(shown.windowTitle()));
        EXPECT_TRUE(shown.windowFlags() & Qt::WindowCloseButtonHint);
        shown.reject();
    });
    EXPECT_EQ(d.DoModal(), fw::IDCANCEL);
}

} // namespace

/*
 * Drives the column editor through the column list of a property sheet, the way a user would, and
 * checks what ends up in the layout. A test selects a row, scripts the dialog and any message it
 * expects, and then calls OnNew or OnModify, which opens the editor; the scripted steps fill the
 * controls and press the buttons. Results are read from the sheet's working definition and from
 * the list's cells. A test that changes the definition directly calls Fill before it relies on the
 * list again.
 */
#include "forms/CLxPublicPage2.h"
#include "forms/ColumnList.h"
#include "forms/ColumnPropertyDialog.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/forms/PropertySheetFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace formtest {
namespace {

// Gives each test a fresh sheet, the list on its second page and a script for the dialogs to come.
// The rows of the starting layout are 日期, 摘要, 借方, 贷方 and 余额; the tests address them by index 0 to
// 4.
class ColumnPropertyDialogTest : public PropertySheetTest {
protected:
    // The base is set up first and the sheet made next, because the list belongs to a page of that
    // sheet and cannot be fetched earlier.
    void SetUp() override
    {
        PropertySheetTest::SetUp();
        MakeSheet();
        list = sheet->Page2()->List();
    }

    // A reference to the working definition itself, so changes made through it take effect without
    // passing the editor's checks.
    FormDefinition& Def() { return sheet->Working(); }

    // Leaves exactly the given row selected. Select(-1) matches no index and so clears the
    // selection.
    void Select(int row)
    {
        for (int i = 0; i < list->GetItemCount(); ++i) {
            list->SetItemSelected(i, i == row);
        }
    }

    // Runs the editor from the list: the action fills it in; OK is pressed
    // unless the action ended the dialog.
    void Edit(bool add, const std::function<void(QDialog&)>& action)
    {
        // Must be registered before OnNew or OnModify below, since those open the dialog that the
        // steps are meant for.
        ui.ExpectDialog(IDD_COLUMN_PROPERTY, [action](QDialog& d) {
            action(d);
            // An action may close the dialog itself; pressing OK is skipped then.
            if (d.isVisible()) {
                lxtest::Click(d, fw::IDOK);
            }
        });
        if (add) {
            list->OnNew();
        } else {
            list->OnModify();
        }
    }

    static QLineEdit* E(QDialog& d, int id) { return lxtest::Edit(d, id); }
    static QComboBox* Combo(QDialog& d, int id) { return lxtest::Control<QComboBox>(d, id); }
    static QRadioButton* Radio(QDialog& d, int id) { return lxtest::Control<QRadioButton>(d, id); }

    // Reads the order from the definition and not from the list, so a move is checked in the data
    // and not just on the screen.
    QStringList Captions() const
    {
        QStringList out;
        for (const FormColumn& c : sheet->Working().m_columns) {
            out << CLxDoc::ColumnCaption(c);
        }
        return out;
    }

    ColumnList* list = nullptr;
    lxtest::UiScript ui;
};

TEST_F(ColumnPropertyDialogTest, ScaleLabelsRunFromAMillionthToAMillionFold)
{
    const char* const labels[] = {"百万分之一", "十万分之一", "万分之一", "千分之一", "百分之一", "十分之一", "原数",
                                  "十倍",       "百倍",       "千倍",     "万倍",     "十万倍",   "百万倍"};
    for (int d = -6; d <= 6; ++d) {
        // The labels start at -6, hence the shift by 6: -6 is the first entry, 0 the seventh, 原数,
        // and 6 the last.
        EXPECT_EQ(ColumnPropertyDialog::ScaleLabel(d), QString::fromUtf8(labels[d + 6])) << d;
    }
    // One step past either end gives an empty text and no nearest label.
    EXPECT_TRUE(ColumnPropertyDialog::ScaleLabel(7).isEmpty());
    EXPECT_TRUE(ColumnPropertyDialog::ScaleLabel(-7).isEmpty());
}

TEST_F(ColumnPropertyDialogTest, TheListShowsEveryColumnWithItsPropertiesAndShownMark)
{
    ASSERT_EQ(list->GetItemCount(), 5);
    // The cells of the third row in list order. Cell 2 is the formula, empty for a fixed column;
    // cells 6 and 7 are the display width 14 and the edit width 13; cell 10 is the scale label.
    const QStringList row{QStringLiteral("3"), QStringLiteral("借方"), QString(), QStringLiteral("固定栏"),
                          QStringLiteral("数值"), QStringLiteral("居右"), QStringLiteral("14"), QStringLiteral("13"),
                          QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("原数"), QStringLiteral("√↓")};
    for (int c = 0; c < row.size(); ++c) {
        EXPECT_EQ(list->GetItemText(2, c), row[c]) << c;
    }
    // The calculated column in the last row shows what a fixed one cannot: another kind, and its
    // formula in cell 2.
    EXPECT_EQ(list->GetItemText(4, 3), QStringLiteral("运算栏"));
    EXPECT_EQ(list->GetItemText(4, 2), QStringLiteral("#c3-#c4"));
    EXPECT_EQ(list->GetItemText(1, 4), QStringLiteral("文字"));
    EXPECT_EQ(list->GetItemText(0, 5), QStringLiteral("居中"));
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_EQ(list->GetColumnFormat(2), CLxListCtrl::LVCFMT_LEFT);
    EXPECT_EQ(list->GetColumnFormat(3), CLxListCtrl::LVCFMT_CENTER);
}

TEST_F(ColumnPropertyDialogTest, ValidationRefusesWithTheMessageAndKeepsTheColumn)
{
    struct Case {
        const char* what;
        std::function<void(QDialog&)> fill;
        QString message;
        int focus;
    };
    // Each entry spoils one rule and leaves the other fields as loaded, so the message and the
    // focus can be tied to that rule. The layout has five columns, which makes 6 the first
    // position out of range.
    const Case cases[] = {
        {"blank caption", [](QDialog& d) { E(d, IDC_COLPROP_CAPTION)->setText(QStringLiteral("  ")); },
         QStringLiteral("栏名不能为空，重输！"), IDC_COLPROP_CAPTION},
        {"position beyond the columns", [](QDialog& d) { E(d, IDC_COLPROP_POSITION)->setText(QStringLiteral("6")); },
         QStringLiteral("栏顺序号超界！"), IDC_COLPROP_POSITION},
        {"display width 61", [](QDialog& d) { E(d, IDC_COLPROP_DISPLAY_WIDTH)->setText(QStringLiteral("61")); },
         QStringLiteral("显示宽度超界！"), IDC_COLPROP_DISPLAY_WIDTH},
        {"edit width 0", [](QDialog& d) { E(d, IDC_COLPROP_EDIT_WIDTH)->setText(QStringLiteral("0")); },
         QStringLiteral("编辑宽度超界！"), IDC_COLPROP_EDIT_WIDTH},
        {"five decimals at least", [](QDialog& d) { E(d, IDC_COLPROP_LESS)->setText(QStringLiteral("5")); },
         QStringLiteral("至少保留小数位数不合适！"), IDC_COLPROP_LESS},
        {"fewer most than least",
         [](QDialog& d) {
             // A least of 3 is acceptable by itself; it is the most of 1 below it that fails, so
             // the focus is expected on the second field.
             E(d, IDC_COLPROP_LESS)->setText(QStringLiteral("3"));
             E(d, IDC_COLPROP_MORE)->setText(QStringLiteral("1"));
         },
         QStringLiteral("最多保留小数位数不合适！"), IDC_COLPROP_MORE},
        {"column formula beyond 200 bytes",
         [](QDialog& d) {
             // Caption and formula each keep within their own limits of 50 and 180 bytes, but the
             // stored text joins them with type, alignment, modes and scale: 50 + 19 + 160 = 229
             // bytes, over the 200 allowed.
             E(d, IDC_COLPROP_CAPTION)->setText(QString(25, QChar(0x6536)));   // 50 bytes
             E(d, IDC_COLPROP_FORMULA)->setText(QString(160, QLatin1Char('1')));
         },
         QStringLiteral("公式长度超界！"), IDC_COLPROP_FORMULA},
    };
    // One copy serves all cases, since none of them may change the columns.
    const QList<FormColumn> before = Def().m_columns;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last row is the calculated column, whose formula field can be edited; a fixed column
        // has it disabled.
        Select(4);
        ui.ExpectDialog(IDD_COLUMN_PROPERTY, [&](QDialog& d) {
            c.fill(d);
            lxtest::Click(d, fw::IDOK);
            // A refusal keeps the dialog open with the focus on the field at fault, so the entry
            // can be corrected. Cancel then ends it, and nothing of the edit may remain in the
            // definition.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.focusWidget(), fw::FindControl(&d, c.focus));
            lxtest::Click(d, fw::IDCANCEL);
        });
        // Scripted after the dialog because the message comes up while the dialog is already open,
        // when its OK is pressed.
        ui.ExpectMessage(c.message, fw::IDOK);
        list->OnModify();
        EXPECT_EQ(Def().m_columns, before);
    }
}

// A caption or formula typed longer than its share of the column is taken
// as typed and refused at 确定 with the limit, the column as it was.
TEST_F(ColumnPropertyDialogTest, ATypedCaptionOrFormulaLongerThanItTakesIsRefusedWithTheLimit)
{
    // Each text is one byte over its limit: 25 characters of two bytes and one letter make 51, and
    // 90 such characters and a digit make 181. The last case would pass if characters were counted
    // in place of bytes.
    const struct {
        int field;
        QString typed;
        QString refusal;
    } cases[] = {
        {IDC_COLPROP_CAPTION, QString(25, QChar(0x6536)) + QStringLiteral("a"),
         QStringLiteral("栏名称太长：最多50个字节（一个汉字占两个），现在有51个！")},
        {IDC_COLPROP_FORMULA, QString(181, QLatin1Char('1')),
         QStringLiteral("栏公式太长：最多180个字节（一个汉字占两个），现在有181个！")},
        {IDC_COLPROP_FORMULA, QString(90, QChar(0x6536)) + QStringLiteral("1"),
         QStringLiteral("栏公式太长：最多180个字节（一个汉字占两个），现在有181个！")},
    };
    const QList<FormColumn> before = Def().m_columns;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        Select(4);
        ui.ExpectDialog(IDD_COLUMN_PROPERTY, [&](QDialog& d) {
            uitest::TypeOver(E(d, c.field), c.typed);
            // The field must hold the whole typed text. If it cut the input at the limit, OK would
            // accept a shortened caption or formula without a word.
            EXPECT_EQ(E(d, c.field)->text(), c.typed);
            lxtest::Click(d, fw::IDOK);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.focusWidget(), E(d, c.field));
            lxtest::Click(d, fw::IDCANCEL);
        });
        ui.ExpectMessage(c.refusal, fw::IDOK);
        list->OnModify();
        EXPECT_TRUE(ui.Done());
        EXPECT_EQ(Def().m_columns, before);
    }
}

// A calculated column's formula that no row could evaluate is refused with
// the calculator's message; one that fails only on some values is taken.
TEST_F(ColumnPropertyDialogTest, ACalculatedColumnsFormulaIsCheckedByTheCalculator)
{
    struct Case {
        const char* formula;
        const char* message;   // nullptr: taken
    };
    // The refused formulas fail whatever the cells hold: an unknown function, an unknown column,
    // an open quote, a missing argument. "#c3/#c4" fails just for a zero divisor, so it is
    // accepted.
    const Case cases[] = {
        {"#c3+zz(1)", "zz(1)：函数名出错！"},
        {"#c9-#c4", "#c9：变量名出错！"},
        {"#c3-\"x", "-：引号不配对！"},
        {"iif(#c3>0,1)", "iif(#c3>0,1)：函数参数数目过少！"},
        {"#c3/#c4", nullptr},
        {"#c2+#c3:4", nullptr},
        {"{余额}#c3-#c4 // 借减贷", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // Taken anew for each case, because the accepted formulas do change the column and later
        // cases start from there.
        const QList<FormColumn> before = Def().m_columns;
        Select(4);
        ui.ExpectDialog(IDD_COLUMN_PROPERTY, [&](QDialog& d) {
            E(d, IDC_COLPROP_FORMULA)->setText(QString::fromUtf8(c.formula));
            lxtest::Click(d, fw::IDOK);
            // The dialog stays open exactly when a message is expected; an accepted formula closes
            // it.
            EXPECT_EQ(d.isVisible(), c.message != nullptr);
            if (d.isVisible()) {
                EXPECT_EQ(d.focusWidget(), fw::FindControl(&d, IDC_COLPROP_FORMULA));
                lxtest::Click(d, fw::IDCANCEL);
            }
        });
        if (c.message) {
            ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        }
        list->OnModify();
        EXPECT_TRUE(ui.Done());
        if (c.message) {
            EXPECT_EQ(Def().m_columns, before);
        } else {
            // The stored text separates its parts with slashes, so the formulas with a division or
            // a // remark also check that ParseSpec gives the formula back whole.
            EXPECT_EQ(Def().m_columns[4].ParseSpec().formula, QString::fromUtf8(c.formula));
        }
    }
}

// The upper edge of the joined length: 23 bytes before the formula and 177 digits make 200, which
// is still taken.
TEST_F(ColumnPropertyDialogTest, AColumnFormulaOfExactly200BytesIsAccepted)
{
    Select(4);
    Edit(false, [](QDialog& d) {
        E(d, IDC_COLPROP_CAPTION)->setText(QStringLiteral("余额"));
        // "余额/NUMBER/RIGHT/12/0/" is 23 bytes.
        E(d, IDC_COLPROP_FORMULA)->setText(QString(177, QLatin1Char('1')));
    });
    EXPECT_EQ(GbkLength(Def().m_columns[4].sFormula), 200);
}

// Without a selection the new column goes in at position 1 and the others move down. The fields
// are read before they are filled, which fixes the defaults a user is offered.
TEST_F(ColumnPropertyDialogTest, AddingWithNothingSelectedInsertsAFormulaColumnFirst)
{
    Edit(true, [](QDialog& d) {
        EXPECT_EQ(E(d, IDC_COLPROP_POSITION)->text(), QStringLiteral("1"));
        EXPECT_EQ(Combo(d, IDC_COLPROP_KIND)->currentText(), QStringLiteral("公式栏"));
        EXPECT_TRUE(Radio(d, IDC_COLPROP_NUMBER)->isChecked());
        EXPECT_TRUE(Radio(d, IDC_COLPROP_RIGHT)->isChecked());
        EXPECT_EQ(E(d, IDC_COLPROP_DISPLAY_WIDTH)->text(), QStringLiteral("10"));
        EXPECT_EQ(E(d, IDC_COLPROP_LESS)->text(), QStringLiteral("2"));
        E(d, IDC_COLPROP_CAPTION)->setText(QStringLiteral("合计"));
        E(d, IDC_COLPROP_FORMULA)->setText(QStringLiteral("#c3+#c4"));
    });
    ASSERT_EQ(Def().m_columns.size(), 6);
    const FormColumn& added = Def().m_columns[0];
    EXPECT_EQ(added.nType, 100);
    // Both widths are packed into one number, display width times 100 plus edit width: 10 and 10
    // give 1010.
    EXPECT_EQ(added.nFact, 1010);
    // The stored parts are caption, type, alignment, two mode digits, scale and formula. In "01"
    // the first digit is the sum mode, here none, and the second the kind, here a formula column.
    EXPECT_EQ(added.sFormula, QStringLiteral("合计/NUMBER/RIGHT/01/0/#c3+#c4"));
    EXPECT_EQ(list->GetFirstSelectedItem(), 0);
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("合计"));
}

TEST_F(ColumnPropertyDialogTest, AddingToALayoutWithoutColumnsStartsFromADefaultColumn)
{
    // The document's own columns are emptied along with the layout's, so that there is no column
    // left to start from.
    Def().m_columns.clear();
    Script().columns.clear();
    list->Fill();
    Edit(true, [](QDialog& d) {
        EXPECT_EQ(E(d, IDC_COLPROP_CAPTION)->text(), QString());
        EXPECT_EQ(E(d, IDC_COLPROP_POSITION)->text(), QStringLiteral("1"));
        E(d, IDC_COLPROP_CAPTION)->setText(QStringLiteral("金额"));
        lxtest::Control<QComboBox>(d, IDC_COLPROP_SUM)->setCurrentIndex(1);
    });
    ASSERT_EQ(Def().m_columns.size(), 1);
    // Sum choice 1 on a formula column gives the digits "11"; the formula was left blank, so the
    // text ends with the slash.
    EXPECT_EQ(Def().m_columns[0].sFormula, QStringLiteral("金额/NUMBER/RIGHT/11/0/"));
}

TEST_F(ColumnPropertyDialogTest, TypeAndSumModeRules)
{
    struct Case {
        const char* what;
        int kind;       // combo index
        bool text;
        int sum;        // combo index
        QString spec;
    };
    // The sum choice is not always stored as made: a text column turns 1 into 0, a formula column
    // turns 2 into 1, and a calculated column keeps 2. The first digit of the mode pair shows the
    // outcome, the second the kind.
    const Case cases[] = {
        {"text column never sums", 0, true, 1, QStringLiteral("栏/MDBSTRING/RIGHT/01/0/")},
        {"formula column sums vertically", 0, false, 2, QStringLiteral("栏/NUMBER/RIGHT/11/0/")},
        {"calculated column keeps the horizontal mode", 1, false, 2, QStringLiteral("栏/NUMBER/RIGHT/22/0/")},
        {"no sum", 1, false, 0, QStringLiteral("栏/NUMBER/RIGHT/02/0/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With nothing selected the column is added at index 0, where the check after the dialog
        // looks for it.
        Select(-1);
        Edit(true, [&](QDialog& d) {
            E(d, IDC_COLPROP_CAPTION)->setText(QStringLiteral("栏"));
            Combo(d, IDC_COLPROP_KIND)->setCurrentIndex(c.kind);
            Radio(d, c.text ? IDC_COLPROP_TEXT : IDC_COLPROP_NUMBER)->setChecked(true);
            // Text columns have no decimals, scale or sum to choose.
            EXPECT_EQ(Combo(d, IDC_COLPROP_SUM)->isEnabled(), !c.text);
            EXPECT_EQ(E(d, IDC_COLPROP_LESS)->isEnabled(), !c.text);
            // Setting the index from code works on a disabled box too, so the text case really
            // asks for a sum and the stored 0 comes from the editor's rule.
            Combo(d, IDC_COLPROP_SUM)->setCurrentIndex(c.sum);
        });
        EXPECT_EQ(Def().m_columns[0].sFormula, c.spec);
        // Takes the added column out again, so every case starts from the same layout.
        Def().m_columns.removeFirst();
        list->Fill();
    }
}

TEST_F(ColumnPropertyDialogTest, AFixedColumnKeepsItsKindTypeAndWidthLimits)
{
    Select(2);   // 借方, display width 14, edit width 13
    ui.ExpectDialog(IDD_COLUMN_PROPERTY, [](QDialog& d) {
        EXPECT_EQ(Combo(d, IDC_COLPROP_KIND)->count(), 1);
        EXPECT_EQ(Combo(d, IDC_COLPROP_KIND)->currentText(), QStringLiteral("固定栏"));
        EXPECT_FALSE(E(d, IDC_COLPROP_FORMULA)->isEnabled());
        EXPECT_FALSE(Radio(d, IDC_COLPROP_TEXT)->isEnabled());
        // 15 is one more than the column's present width of 14 and is refused, although other
        // columns may be far wider. The same dialog then takes 12, so a refusal does not spoil the
        // entry that follows.
        E(d, IDC_COLPROP_DISPLAY_WIDTH)->setText(QStringLiteral("15"));
        lxtest::Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        E(d, IDC_COLPROP_DISPLAY_WIDTH)->setText(QStringLiteral("12"));
        E(d, IDC_COLPROP_CAPTION)->setText(QStringLiteral("收入"));
        // Index 12 is the last label, which stands for scale 6.
        Combo(d, IDC_COLPROP_SCALE)->setCurrentIndex(12);
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectMessage(QStringLiteral("显示宽度超界！"), fw::IDOK);
    list->OnModify();
    const FormColumn& column = Def().m_columns[2];
    EXPECT_EQ(column.nType, 103);
    // 12*100 + 13: the display width is the new one and the edit width is untouched.
    EXPECT_EQ(column.nFact, 1213);
    // The type keeps its "13 2" and the kind digit stays 0; caption and scale are what changed.
    EXPECT_EQ(column.sFormula, QStringLiteral("收入/NUMBER 13 2/RIGHT/10/6/"));
    EXPECT_EQ(list->GetItemText(2, 10), QStringLiteral("百万倍"));
}

// The way back from the test before: a stored scale of 6 has to select the right label when the
// dialog is loaded.
TEST_F(ColumnPropertyDialogTest, AScaleOfSixShowsAMillionFoldInTheDialog)
{
    Def().m_columns[2].sFormula = QStringLiteral("借方/NUMBER 13 2/RIGHT/10/6/");
    list->Fill();
    Select(2);
    Edit(false, [](QDialog& d) { EXPECT_EQ(Combo(d, IDC_COLPROP_SCALE)->currentText(), QStringLiteral("百万倍")); });
}

TEST_F(ColumnPropertyDialogTest, MovingAColumnShiftsTheOnesBetween)
{
    const QStringList start = Captions();
    Select(1);
    // Pressing OK with nothing edited puts the column back at its own position, which must not
    // shift its neighbours.
    Edit(false, [](QDialog&) {});
    EXPECT_EQ(Captions(), start);   // its own position changes nothing
    Select(1);
    // 摘要 goes from position 2 to 4, so 借方 and 贷方 each move up one place, and the selection follows
    // the moved column to row 3.
    Edit(false, [](QDialog& d) { E(d, IDC_COLPROP_POSITION)->setText(QStringLiteral("4")); });
    EXPECT_EQ(Captions(), QStringList({QStringLiteral("日期"), QStringLiteral("借方"), QStringLiteral("贷方"),
                                       QStringLiteral("摘要"), QStringLiteral("余额")}));
    EXPECT_EQ(list->GetFirstSelectedItem(), 3);
    Select(4);
    // The same in the other direction, from the last position to the first.
    Edit(false, [](QDialog& d) { E(d, IDC_COLPROP_POSITION)->setText(QStringLiteral("1")); });
    EXPECT_EQ(Captions().first(), QStringLiteral("余额"));
}

TEST_F(ColumnPropertyDialogTest, OnlyUserColumnsAreDeletedAndTheNextRowIsSelected)
{
    Select(2);
    // 借方 comes from the document, so deleting is disabled for it; the calculated column in row 4
    // may go.
    EXPECT_FALSE(list->IsCommandEnabled(ID_ITEM_DELETE));
    Select(4);
    EXPECT_TRUE(list->IsCommandEnabled(ID_ITEM_DELETE));
    EXPECT_FALSE(list->IsCommandEnabled(fw::ID_EDIT_COPY));
    EXPECT_FALSE(list->IsCommandEnabled(fw::ID_EDIT_PASTE));
    list->OnDelete();
    EXPECT_EQ(Def().m_columns.size(), 4);
    // The deleted row was the last one, so there is no row after it and the selection falls to the
    // new last row.
    EXPECT_EQ(list->GetFirstSelectedItem(), 3);
    // A module column stays even when asked directly.
    Select(0);
    // Calls the handler without asking whether the command is enabled, so the handler has to
    // refuse by itself.
    list->OnDelete();
    EXPECT_EQ(Def().m_columns.size(), 4);
}

TEST_F(ColumnPropertyDialogTest, ShownMarksFollowTheDocumentsVisibilityRules)
{
    // Entry 3 covers the column in row 2, whose nType is 103.
    Script().visibility[3] = 1;
    list->Fill();
    list->SetCheck(2, false);   // fixed by the document
    EXPECT_TRUE(list->GetCheck(2));
    // A shown column carries 100 on top of its own number. Hiding takes it off, so 102 becomes 2,
    // and the user's own column goes from 100 to 0 and back. Here the mark is refused and 103
    // stays.
    EXPECT_EQ(Def().m_columns[2].nType, 103);
    list->SetCheck(1, false);   // the document leaves it to the user
    EXPECT_FALSE(list->GetCheck(1));
    EXPECT_EQ(Def().m_columns[1].nType, 2);
    list->SetCheck(4, false);   // the user's own
    EXPECT_EQ(Def().m_columns[4].nType, 0);
    list->SetCheck(4, true);
    EXPECT_EQ(Def().m_columns[4].nType, 100);
}

TEST_F(ColumnPropertyDialogTest, DefaultsReplaceTheColumns)
{
    // Two kinds of change, a missing column and altered widths, so that restoring just the count
    // or just the properties would not pass.
    Def().m_columns.removeLast();
    Def().m_columns[0].nFact = 505;
    list->Fill();
    list->OnCmdMsg(ID_PROPS_DEFAULTS, fw::CmdKind::Run, nullptr);
    EXPECT_EQ(Def().m_columns, LedgerColumns());
    EXPECT_EQ(list->GetItemCount(), 5);
}

} // namespace
} // namespace formtest

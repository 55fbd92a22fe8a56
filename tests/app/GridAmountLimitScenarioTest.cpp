// An amount typed into a grid's amount cell is taken whole or refused by
// the one amount rule, never stopped at the cell's width without a word: the
// department's budget table, as the office designs it and the department
// fills it.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/DeptBudgetDialogs.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/SystemFolders.h"
#include "fiscal/DimItemListDialog.h"
#include "forms/FindReplaceDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "tests/app/DeptBudgetTableSteps.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace {

using namespace firststeps;

class DeptBudgetAmountCells : public DeptBudgetScenario {
protected:
    DeptBudgetAmountCells() : DeptBudgetScenario(QStringLiteral("一乡"), QStringLiteral("dpx"), QStringLiteral("dpx")) {}

    // The office (gkd) keeps the subject 20101, the unit 201 and 基本支出表
    // with two amounts; the department (dpx) works in a copy of its file.
    void SetUp() override
    {
        DeptBudgetScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        StartOffice();
        AddSubjectsAndUnit();
        AddDeptBudgetTable(QStringLiteral("基本支出表"), 2);
        if (wholeAmountWidth > 0) {
            DesignNumberColumn(QStringLiteral("基本支出表"), 0, wholeAmountWidth, 0);
        }
        HandToDepartment();
    }

    // 基本支出表 opened for the unit 201, the subject typed in the first row
    // and the caret Tabbed to the first amount, emptied with Delete.
    CBmYsView* OpenAtFirstAmount()
    {
        CBmYsView* view = GridOf(OpenTable(QStringLiteral("201")));
        if (!view) {
            return nullptr;
        }
        view->setFocus();
        uitest::Type(view, QStringLiteral("20101"));
        uitest::PressKey(view, Qt::Key_Tab);
        uitest::PressKey(view, Qt::Key_Tab);
        uitest::PressKey(view, Qt::Key_Delete);
        return view;
    }

    struct Refusal {
        QString typed;
        QString message;
        QString kept;  // the 5 and what was typed before the refused key
    };
    // In the department (dpx) and in the office (gkd): 5 typed into 数值0
    // of 基本支出表, then each text typed at speed after it is refused with
    // its message at the key that went too far (the keys after it reach the
    // message box), what was typed before that key kept, and Enter goes on
    // to the next cell with it; the largest amount is then taken whole.
    void TypeIntoTheFirstAmount(const QList<Refusal>& refusals, const QString& largest)
    {
        for (const char* code : {"dpx", "gkd"}) {
            SCOPED_TRACE(code);
            if (QString::fromLatin1(code) == u"gkd") {
                Restart(QStringLiteral("gkd"), OfficeFile());
            }
            CBmYsView* view = OpenAtFirstAmount();
            ASSERT_TRUE(view);
            const int column = view->Cursor().nCurCol();
            uitest::Type(view, QStringLiteral("5"));
            uitest::PressEnter(view);
            auto* doc = qobject_cast<CBmYsDoc*>(view->GetDocument());
            ASSERT_EQ(doc->m_rows.value(0).value(column), QStringLiteral("5"));
            for (const Refusal& r : refusals) {
                SCOPED_TRACE(r.typed.toStdString());
                view->SetCurrentCell(0, column, 0, QStringLiteral("TEXT"));
                uitest::PressKey(view, Qt::Key_End);
                {
                    lxtest::UiScript ui;
                    ui.ExpectMessage(r.message, fw::IDOK);
                    uitest::TypeUntilTold(view, r.typed, ui);
                    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
                }
                EXPECT_EQ(doc->m_rows.value(0).value(column), r.kept);
                uitest::PressEnter(view);
                EXPECT_NE(view->Cursor().nCurCol(), column) << "Enter leaves the refused cell";
                EXPECT_EQ(doc->m_rows.value(0).value(column), r.kept);
                EmptyCell(view, column);
                uitest::Type(view, QStringLiteral("5"));
                uitest::PressEnter(view);
            }
            EmptyCell(view, column);
            uitest::Type(view, largest);
            uitest::PressEnter(view);
            EXPECT_EQ(doc->m_rows.value(0).value(column), largest);
            lxtest::UiScript ui;
            ui.ExpectMessage(fw::IDNO);
            ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
        }
    }

    // The first row's cell of the column entered, End, and Backspace until
    // it holds nothing.
    static void EmptyCell(CBmYsView* view, int column)
    {
        auto* doc = qobject_cast<CBmYsDoc*>(view->GetDocument());
        view->SetCurrentCell(0, column, 0, QStringLiteral("TEXT"));
        uitest::PressKey(view, Qt::Key_End);
        for (int i = 0; i < 40 && !doc->m_rows.value(0).value(column).isEmpty(); ++i) {
            uitest::PressKey(view, Qt::Key_Backspace);
        }
    }

    // 数值0 designed by the office with no decimals and this edit width (0: as 取默认值 gives it).
    int wholeAmountWidth = 0;
};

class DeptBudgetWholeAmountCells : public DeptBudgetAmountCells {
protected:
    DeptBudgetWholeAmountCells() { wholeAmountWidth = 14; }
};

// Seventeen digits typed into 数值0 (two decimals) where 5 stood: refused at
// the fifteenth with the amount rule's words, the fourteen before it kept.
// The largest amount is taken.
TEST_F(DeptBudgetAmountCells, SeventeenDigitsAreRefusedByTheAmountRuleNeverCut)
{
    TypeIntoTheFirstAmount({{QStringLiteral("12345678901234567"), AmountRangeMessage(), QStringLiteral("51234567890123")}},
                           QStringLiteral("70368744177663.99"));
}

// 数值0 designed in 栏属性修改 with no decimals and an edit width of 14:
// seventeen digits are refused at the fifteenth by the amount rule, never
// stopped at the width without a word; a point, which the column cannot
// hold, is refused with the digits the column takes. What was typed before
// the refused key stays. The largest whole amount is taken.
TEST_F(DeptBudgetWholeAmountCells, SeventeenDigitsInAWholeNumberColumnAreRefusedWithAWordNeverStoppedAtItsWidth)
{
    TypeIntoTheFirstAmount({{QStringLiteral("12345678901234567"), AmountRangeMessage(), QStringLiteral("51234567890123")},
                            {QStringLiteral(".5"), QStringLiteral("数值0超出范围：整数最多14位，小数最多0位，现在是“5.”！"),
                             QStringLiteral("5")}},
                           QStringLiteral("70368744177663"));
}

// dpx, 数值0 of 基本支出表 holding 5: seventeen digits typed at speed after
// it are refused at the fifteenth, the fourteen before it kept; after the
// message the caret in the cell is live, so thirteen Backspaces and 150000
// typed go into it, after the 5.
// 替换 (Ctrl+H) of that value by seventeen digits is refused with the amount
// rule's words and the cell keeps its value; 160000 replaces it.
TEST_F(DeptBudgetAmountCells, AfterARefusalTypingGoesIntoTheCellAndAReplaceItCannotHoldIsTold)
{
    CBmYsView* view = OpenAtFirstAmount();
    ASSERT_TRUE(view);
    auto* doc = qobject_cast<CBmYsDoc*>(view->GetDocument());
    const int column = view->Cursor().nCurCol();
    const auto cell = [&] { return doc->m_rows.value(0).value(column); };
    uitest::Type(view, QStringLiteral("5"));
    uitest::PressEnter(view);
    ASSERT_EQ(cell(), QStringLiteral("5"));
    view->SetCurrentCell(0, column, 0, QStringLiteral("TEXT"));
    uitest::PressKey(view, Qt::Key_End);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(AmountRangeMessage(), fw::IDOK);
        uitest::TypeUntilTold(view, QStringLiteral("12345678901234567"), ui);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(cell(), QStringLiteral("51234567890123"));
    for (int i = 0; i < 13; ++i) {
        uitest::PressKey(view, Qt::Key_Backspace);
    }
    uitest::Type(view, QStringLiteral("150000"));
    EXPECT_EQ(cell(), QStringLiteral("5150000"));
    uitest::PressEnter(view);
    EXPECT_EQ(cell(), QStringLiteral("5150000"));

    const auto replace = [&](const QString& by, const QString& refusal) {
        view->SetCurrentCell(0, column, 0, QStringLiteral("TEXT"));
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_FIND_REPLACE, [&](QDialog& d) {
            auto* find = lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_FIND);
            EXPECT_EQ(find->currentText(), QStringLiteral("5150000"));
            uitest::TypeOver(lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_REPLACE)->lineEdit(), by);
            lxtest::Click(d, fw::IDOK);
        });
        if (!refusal.isEmpty()) {
            ui.ExpectMessage(refusal, fw::IDOK);
        }
        uitest::PressKey(view, Qt::Key_H, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    };
    replace(QStringLiteral("12345678901234567"), AmountRangeMessage());
    EXPECT_EQ(cell(), QStringLiteral("5150000"));
    replace(QStringLiteral("160000"), QString());
    EXPECT_EQ(cell(), QStringLiteral("160000"));
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDNO);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
}

// dpx, 基本支出表: 数值1 holds 50000; 12 typed after it gives 5000012, and
// Escape puts back the 50000 the cell held when it was entered, selected, so
// that what is typed next replaces it. A second Escape changes nothing and
// leaves the window open; the same Escape after an Enter that kept a value
// leaves that value.
TEST_F(DeptBudgetAmountCells, EscapePutsBackWhatTheCellHeldWhileItIsEdited)
{
    CBmYsView* view = OpenAtFirstAmount();
    ASSERT_TRUE(view);
    auto* doc = qobject_cast<CBmYsDoc*>(view->GetDocument());
    fw::ChildFrame* window = frame->MDIGetActive();
    uitest::Type(view, QStringLiteral("150000"));
    uitest::PressKey(view, Qt::Key_Tab);
    const int column = view->Cursor().nCurCol();
    const auto cell = [&] { return doc->m_rows.value(0).value(column); };
    uitest::PressKey(view, Qt::Key_Delete);
    uitest::Type(view, QStringLiteral("50000"));
    uitest::PressEnter(view);
    ASSERT_EQ(cell(), QStringLiteral("50000"));

    view->SetCurrentCell(0, column, 0, QStringLiteral("TEXT"));
    uitest::PressKey(view, Qt::Key_End);
    uitest::Type(view, QStringLiteral("12"));
    ASSERT_EQ(cell(), QStringLiteral("5000012"));
    uitest::PressKey(view, Qt::Key_Escape);
    EXPECT_EQ(cell(), QStringLiteral("50000"));
    EXPECT_EQ(view->Cursor().nCurCol(), column);
    EXPECT_TRUE(view->Cursor().HasTextSelection());
    uitest::PressKey(view, Qt::Key_Escape);
    EXPECT_EQ(cell(), QStringLiteral("50000"));
    EXPECT_EQ(frame->MDIGetActive(), window);
    uitest::Type(view, QStringLiteral("7"));
    EXPECT_EQ(cell(), QStringLiteral("7"));
    uitest::PressEnter(view);
    view->SetCurrentCell(0, column, 0, QStringLiteral("TEXT"));
    uitest::PressKey(view, Qt::Key_Escape);
    EXPECT_EQ(cell(), QStringLiteral("7"));
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDNO);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
}

} // namespace

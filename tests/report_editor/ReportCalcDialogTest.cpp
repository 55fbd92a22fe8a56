// Dialogs 834 and 838 on a report of an application that registered the
// report module, so that formulas read the report's own cells.
#include "report_editor/ReportAuditDialog.h"
#include "report_editor/ReportCalcDialog.h"

#include "platform/RegistryStore.h"
#include "platform/fw/Dialog.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDataFile.h"
#include "report/CLxbbDoc.h"
#include "resources/ReportCalcIds.h"
#include "shell/CLxApp.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/report/GridMaker.h"
#include "ui/ProgressDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Separates the parts of a cell text: shown value, fetch formula, audit formula.
const QString kSep(QChar(0x01));

// A cell with an empty shown text and the given fetch and audit formulas.
QString Formulas(const QString& fetch, const QString& audit = QString())
{
    // The text begins with the separator, so a caller can put a shown value in front: "1" +
    // Formulas("4+1") is a cell that shows 1 and fetches 5. The second separator is written even
    // when the audit formula is empty.
    return kSep + fetch + kSep + audit;
}

// Gives each test its own directory, application and report. A test builds a grid, hands it to Doc
// and runs a dialog on the result, clicking its buttons without a modal loop.
class ReportCalc : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("reportcalc"));
        // The registry file lies in the test's own directory, so settings do not pass from one
        // test to another.
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        (new CBbDataType(QStringLiteral("tvd")))->Create();
    }

    // Puts a copy of the grid into a new document owned by the fixture. The reference is good
    // until the next call, which destroys the earlier document, and later changes to the caller's
    // grid do not reach the report.
    CLxbbDoc& Doc(const CLxbbData& grid)
    {
        doc = std::make_unique<CLxbbDoc>();
        // The report counts as a file, and its name is what the window titles are checked against.
        doc->bInDatabase = 0;
        doc->sFileName = root + QStringLiteral("/月报.QRL");
        doc->bbData = grid;
        return *doc;
    }

    // Gives null when the control is missing or is no check box, and the callers use the result
    // unchecked.
    static QCheckBox* Pause(fw::Dialog& dialog, int id)
    {
        return qobject_cast<QCheckBox*>(dialog.GetDlgItem(id));
    }
    // A missing label reads as an empty text, so a test that expects an empty text could not tell
    // the two apart.
    static QString Shown(fw::Dialog& dialog, int id)
    {
        auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id));
        return label ? label->text() : QString();
    }
    static QString ButtonText(fw::Dialog& dialog, int id)
    {
        auto* button = qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
        return button ? button->text() : QString();
    }

    QString root;
    // Declared before doc, so the document is destroyed while the application still exists.
    CLxApp app;
    std::unique_ptr<CLxbbDoc> doc;
};

TEST_F(ReportCalc, AReportWithoutFormulasEndsConfirmedAndUnchanged)
{
    // None of the four texts holds a separator, so there is no formula anywhere. The last cell has
    // only blanks, which must survive the run untrimmed.
    CLxbbDoc& d = Doc(reporttest::MakeGrid(2, 2, {QStringLiteral("项目"), QStringLiteral("12"), QString(),
                                                  QStringLiteral("  ")}));
    ReportCalcDialog dialog(&d);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("报表计算：") + d.sFileName);
    EXPECT_EQ(Shown(dialog, IDC_CALC_RANGE), QStringLiteral("全部：A1 至 B2"));
    EXPECT_EQ(Shown(dialog, IDC_CALC_CELL), QStringLiteral("A1"));
    EXPECT_EQ(ButtonText(dialog, IDC_CALC_START), QStringLiteral("&B.开始"));
    // Cell by cell: each says it has no formula.
    for (int i = 0; i < 3; ++i) {
        // Three steps leave one of the four cells to do, so the start button offers to go on. The
        // start after the loop takes the last cell and ends the run.
        lxtest::Click(dialog, IDC_CALC_NEXT);
        EXPECT_EQ(Shown(dialog, IDC_CALC_MESSAGE), QStringLiteral("无公式!")) << i;
        EXPECT_EQ(ButtonText(dialog, IDC_CALC_START), QStringLiteral("&C.继续"));
    }
    lxtest::Click(dialog, IDC_CALC_START);
    EXPECT_TRUE(dialog.Walk().IsFinished());
    EXPECT_EQ(Shown(dialog, IDC_CALC_MESSAGE), QStringLiteral("无公式!"));
    EXPECT_EQ(ButtonText(dialog, IDC_CALC_START), QStringLiteral("&S.确认"));
    // A finished run can only be confirmed: stepping on and editing the formula are switched off.
    EXPECT_FALSE(dialog.GetDlgItem(IDC_CALC_NEXT)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_CALC_FORMULA)->isEnabled());
    EXPECT_EQ(dialog.Values(), (QStringList{QStringLiteral("项目"), QStringLiteral("12"), QString(), QStringLiteral("  ")}));
}

TEST_F(ReportCalc, ALaterPassReadsTheValuesOfTheEarlierOne)
{
    // A1 (pass 1) doubles C1 (pass 0), which lies after it; B1 (pass 2) adds both.
    CLxbbData grid = reporttest::MakeGrid(3, 1, {Formulas(QStringLiteral("1:get(\"C1\")*2")),
                                                 Formulas(QStringLiteral("2:get(\"A1\")+get(\"C1\")")),
                                                 QStringLiteral("1") + Formulas(QStringLiteral("4+1"))});
    // The pairs are the least and most decimals of each cell. B1 asks for exactly one, which turns
    // 15 into 15.0, while C1 with 0 to 2 shows a plain 5.
    grid.arrNumFormat[0] = IntPair{0, 0};
    grid.arrNumFormat[1] = IntPair{1, 1};
    grid.arrNumFormat[2] = IntPair{0, 2};
    ReportCalcDialog dialog(&Doc(grid));
    dialog.OnInitDialog();
    lxtest::Click(dialog, IDC_CALC_START);
    ASSERT_TRUE(dialog.Walk().IsFinished());
    // The number before the colon is the pass, and a formula without one belongs to pass 0. C1
    // gives 4+1 = 5 first, then A1 gives 5*2 = 10, then B1 gives 10+5 = 15. In plain cell order A1
    // would have read the old 1 of C1.
    EXPECT_EQ(dialog.Values(), (QStringList{QStringLiteral("10"), QStringLiteral("15.0"), QStringLiteral("5")}));
    // The report itself waits for OK and the view.
    EXPECT_EQ(doc->bbData.arrCellText.value(2), QStringLiteral("1") + Formulas(QStringLiteral("4+1")));
}

TEST_F(ReportCalc, EveryAreaStartsAtPassZero)
{
    // Two areas: A1 reads B1 of the same pass order in the first, C1 of the second.
    CLxbbData grid = reporttest::MakeGrid(3, 1, {Formulas(QStringLiteral("1:get(\"B1\")+1")),
                                                 Formulas(QStringLiteral("7")),
                                                 Formulas(QStringLiteral("1:get(\"B1\")*3"))});
    grid.arrNumFormat = QList<IntPair>(3, IntPair{0, 0});
    // With this mode the selection is made of the rectangles in arrSelRects plus rectSel. That
    // gives two areas, A1 to B1 and then C1 alone.
    grid.nSelMode = 2;
    grid.arrSelRects = {GridRect{0, 0, 1, 0}};
    grid.rectSel = GridRect{2, 0, 2, 0};
    ReportCalcDialog dialog(&Doc(grid));
    dialog.OnInitDialog();
    EXPECT_EQ(Shown(dialog, IDC_CALC_RANGE), QStringLiteral("多区域：共 2 个区域"));
    lxtest::Click(dialog, IDC_CALC_START);
    // In the first area B1 gets 7 in pass 0 and A1 gets 7+1 = 8 in pass 1. The second area counts
    // its passes anew, so C1 is reached in its own pass 1 and finds B1 done: 7*3 = 21.
    EXPECT_EQ(dialog.Values(), (QStringList{QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("21")}));
}

TEST_F(ReportCalc, APausedRunStopsOnTheFailingCellAndResumesWithTheEditedFormula)
{
    CLxbbData grid = reporttest::MakeGrid(3, 1, {Formulas(QStringLiteral("1+1")),
                                                 QStringLiteral("旧") + Formulas(QStringLiteral("nosuch(1)")),
                                                 Formulas(QStringLiteral("3"))});
    grid.arrNumFormat = QList<IntPair>(3, IntPair{0, 0});
    ReportCalcDialog dialog(&Doc(grid));
    dialog.OnInitDialog();
    // With the pause on, a failing formula stops the run on its cell instead of being passed over.
    Pause(dialog, IDC_CALC_PAUSE)->setChecked(true);
    lxtest::Click(dialog, IDC_CALC_START);
    ASSERT_FALSE(dialog.Walk().IsFinished());
    // Columns count from zero, so 1 is B1. A1 is already calculated and C1 has not been reached.
    EXPECT_EQ(dialog.Walk().Column(), 1);
    EXPECT_EQ(Shown(dialog, IDC_CALC_CELL), QStringLiteral("B1"));
    const QString error = Shown(dialog, IDC_CALC_MESSAGE);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, QStringLiteral("正确!"));
    EXPECT_EQ(ButtonText(dialog, IDC_CALC_START), QStringLiteral("&C.继续"));
    // The failing cell keeps its earlier value while the run waits.
    EXPECT_EQ(dialog.Values().value(1), QStringLiteral("旧"));

    // Going on takes the text in the formula field and calculates B1 again with it, so the cell
    // gets 2*3 = 6 before the run moves to C1.
    lxtest::Edit(dialog, IDC_CALC_FORMULA)->setText(QStringLiteral("2*3"));
    lxtest::Click(dialog, IDC_CALC_START);
    ASSERT_TRUE(dialog.Walk().IsFinished());
    EXPECT_EQ(dialog.Values(), (QStringList{QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("3")}));
    // The edited formula is kept with the results, not just used for this one calculation.
    EXPECT_EQ(dialog.Formulas().value(1), QStringLiteral("2*3"));
}

TEST_F(ReportCalc, AReportFileThatCannotBeReadIsShownOnceWhileTheRunGoesOn)
{
    const QString bad = root + QStringLiteral("/坏.QRL");
    lxtest::WriteFile(bad, QByteArray("not a report at all"));
    CLxbbData unread;
    UserMessage reason;
    // The bad file is loaded once directly to learn the message it causes, so the test does not
    // depend on the wording.
    ASSERT_FALSE(CLxbbDataFile::LoadFile(unread, bad, false, &reason));
    ASSERT_FALSE(reason.IsEmpty());
    // The second argument of get names another report file to read the cell from, here the
    // unreadable one.
    CLxbbData grid = reporttest::MakeGrid(
        2, 1, {QStringLiteral("旧") + Formulas(QStringLiteral("get(\"A1\",\"%1\")").arg(bad)), Formulas(QStringLiteral("5"))});
    grid.arrNumFormat = QList<IntPair>(2, IntPair{0, 0});
    ReportCalcDialog dialog(&Doc(grid));
    dialog.OnInitDialog();
    lxtest::UiScript ui;
    // One answer is registered for the one message expected. The pause is off, so after it the run
    // goes on to B1.
    ui.ExpectMessage(reason.text, fw::IDOK);
    lxtest::Click(dialog, IDC_CALC_START);
    ASSERT_TRUE(dialog.Walk().IsFinished());
    EXPECT_EQ(dialog.Values(), (QStringList{QStringLiteral("旧"), QStringLiteral("5")}));
}

TEST_F(ReportCalc, AnUnpausedRunKeepsTheFailingCellAndGoesOn)
{
    CLxbbData grid = reporttest::MakeGrid(3, 1, {Formulas(QStringLiteral("1+*")),
                                                 QStringLiteral("旧") + Formulas(QStringLiteral("nosuch(2)")),
                                                 Formulas(QStringLiteral("\"文字\""))});
    ReportCalcDialog dialog(&Doc(grid));
    dialog.OnInitDialog();
    lxtest::Click(dialog, IDC_CALC_START);
    ASSERT_TRUE(dialog.Walk().IsFinished());
    // A failing cell keeps what it had: A1 had no value and stays empty, B1 keeps its old text.
    // The text formula in C1 gives its content without the quotes.
    EXPECT_EQ(dialog.Values(), (QStringList{QString(), QStringLiteral("旧"), QStringLiteral("文字")}));
}

TEST_F(ReportCalc, ClosingTheProgressWindowStopsALongRunOnItsCell)
{
    // A1 would add 2^40 ones; B1 is quick.
    CLxbbData grid = reporttest::MakeGrid(2, 1, {QStringLiteral("旧") + Formulas(QStringLiteral("#a40")),
                                                 Formulas(QStringLiteral("5"))});
    grid.arrNumFormat = QList<IntPair>(2, IntPair{0, 0});
    // The variables below go into the document's copy of the grid, since changes to the local grid
    // would no longer reach it. They are added before the dialog is made.
    CLxbbDoc& d = Doc(grid);
    // The report's own variables.
    d.bbData.varSet.Add(VarItem(QStringLiteral("#a1"), QStringLiteral("1"), 4, QString()));
    // Each variable adds the one before it to itself, so the value doubles from step to step: #a1
    // is 1, #a2 is 2, #a3 is 4. The work doubles too, which makes #a40 far too long to wait for. A
    // single arg call fills both places, because it replaces every %1.
    for (int n = 2; n <= 40; ++n) {
        d.bbData.varSet.Add(VarItem(QStringLiteral("#a%1").arg(n), QStringLiteral("#a%1+#a%1").arg(n - 1), 4, QString()));
    }
    ReportCalcDialog dialog(&d);
    dialog.OnInitDialog();
    // The user presses Escape in the progress window a moment after the start.
    bool closed = false;
    // The click that starts the run does not return until the run ends, so the cancel has to be
    // queued beforehand. The timer can fire only because the run handles events while it
    // calculates.
    QTimer::singleShot(300, [&closed] {
        // The run makes the progress window itself and the test has no pointer to it, so it is
        // looked up among the visible top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<ProgressDialog*>(w); progress && progress->isVisible()) {
                progress->OnCancel();
                closed = true;
            }
        }
    });
    lxtest::Click(dialog, IDC_CALC_START);
    // Shows that the window was really found and closed; without this the checks below could not
    // tell who stopped the run.
    EXPECT_TRUE(closed);
    ASSERT_FALSE(dialog.Walk().IsFinished());
    EXPECT_EQ(Shown(dialog, IDC_CALC_CELL), QStringLiteral("A1"));
    EXPECT_TRUE(Shown(dialog, IDC_CALC_MESSAGE).endsWith(QStringLiteral("计算被中止！")))
        << Shown(dialog, IDC_CALC_MESSAGE).toStdString();
    // The stopped cell keeps its old value, and B1 was not reached and stays empty.
    EXPECT_EQ(dialog.Values(), (QStringList{QStringLiteral("旧"), QString()}));

    // Going on with a quick formula finishes the run.
    lxtest::Edit(dialog, IDC_CALC_FORMULA)->setText(QStringLiteral("#a3"));
    lxtest::Click(dialog, IDC_CALC_START);
    ASSERT_TRUE(dialog.Walk().IsFinished());
    // The run resumes on A1 with the new formula, where #a3 is 2+2 = 4, and then calculates B1.
    EXPECT_EQ(dialog.Values(), (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
}

// Watches the progress window of a run: how often its bar is painted, and
// what the bar says when the window goes.
class ProgressWatch : public QObject {
public:
    // A filter on the application sees the events of every widget. That is needed because the
    // progress window does not exist yet when the watch is set up.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    int paints = 0;
    QString lastText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counts paint events sent to direct children of the progress window, not those of the
        // window itself. A watched object without a parent gives null in the cast and is passed
        // over.
        if (event->type() == QEvent::Paint && qobject_cast<ProgressDialog*>(watched->parent())) {
            ++paints;
        } else if (event->type() == QEvent::Hide) {
            if (auto* progress = qobject_cast<ProgressDialog*>(watched)) {
                // The text is read while the window is being hidden, since the test has no access
                // to it after the run.
                lastText = progress->BarText();
            }
        }
        // Nothing is held back: each event goes on to its receiver, so the run behaves as it would
        // unwatched.
        return false;
    }
};

TEST_F(ReportCalc, ALargeReportShowsItsProgressNowAndThenAndEndsAtItsLastCell)
{
    // 10,000 cells, a formula in every tenth.
    constexpr int kSide = 100;
    QStringList texts(kSide * kSide);
    // The formula of cell n gives n+1, so a result tells which cell it came from: 0 gives 1 and
    // 9990 gives 9991.
    for (int cell = 0; cell < texts.size(); cell += 10) {
        texts[cell] = Formulas(QStringLiteral("%1+1").arg(cell));
    }
    // The last index, 9999, is no multiple of ten and gets its own formula, so the run ends on a
    // calculated cell with the result 6.
    texts.last() = Formulas(QStringLiteral("2*3"));
    CLxbbData grid = reporttest::MakeGrid(kSide, kSide, texts);
    grid.arrNumFormat = QList<IntPair>(kSide * kSide, IntPair{0, 0});
    ReportCalcDialog dialog(&Doc(grid));
    dialog.OnInitDialog();
    // Must exist before the click, because the progress window comes and goes within it.
    ProgressWatch watch;
    lxtest::Click(dialog, IDC_CALC_START);
    ASSERT_TRUE(dialog.Walk().IsFinished());
    // The bar was painted now and then, not once for every cell, and it
    // ended full.
    EXPECT_GT(watch.paints, 0);
    // The bound is 10,000 / 10 = 1000, the number of cells in the loop above, so a paint for each
    // formula would already be too many.
    EXPECT_LT(watch.paints, kSide * kSide / 10);
    EXPECT_EQ(watch.lastText, QStringLiteral("100％"));
    // The fields show the last cell exactly.
    EXPECT_EQ(Shown(dialog, IDC_CALC_CELL), ReportRangeWalk::CellLabel(kSide - 1, kSide - 1));
    // Fields that are refreshed only now and then must still be brought up to date at the end, or
    // they would show an earlier cell.
    EXPECT_EQ(Shown(dialog, IDC_CALC_RESULT), QStringLiteral("6"));
    EXPECT_EQ(Shown(dialog, IDC_CALC_MESSAGE), QStringLiteral("正确!"));
    EXPECT_EQ(dialog.Values().value(0), QStringLiteral("1"));
    EXPECT_EQ(dialog.Values().value(9990), QStringLiteral("9991"));
    EXPECT_EQ(dialog.Values().last(), QStringLiteral("6"));
}

TEST_F(ReportCalc, TheAuditListsEachCheckAndReplacesACellAuditedAgain)
{
    // Cells run row by row, A1, B1, A2 and so on. A1 gives 5-4 = 1 and passes, and its name in
    // braces fills the second column of the list. B1 gives 0.5 and counts as wrong. A2 fails to
    // calculate, and B2 gives a text, which is reported as a formula error too.
    CLxbbData grid = reporttest::MakeGrid(2, 3, {QStringLiteral("5") + Formulas(QString(), QStringLiteral("{合计相符}get(\"A1\")-4")),
                                                 Formulas(QString(), QStringLiteral("0.5")),
                                                 Formulas(QString(), QStringLiteral("nosuch(1)")),
                                                 Formulas(QString(), QStringLiteral("\"文字\"")),
                                                 Formulas(QString(), QStringLiteral("1:0")),
                                                 Formulas(QString(), QStringLiteral("  "))});
    ReportAuditDialog dialog(&Doc(grid));
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("报表审核：") + doc->sFileName);
    lxtest::Click(dialog, IDC_AUDIT_START);
    ASSERT_TRUE(dialog.Walk().IsFinished());
    EXPECT_EQ(ButtonText(dialog, IDC_AUDIT_START), QStringLiteral("&S.确认"));
    const QList<QStringList> rows = dialog.Rows();
    // Four rows for six cells: neither the audit formula 1:0 in A3 nor the blank one in B3 adds a
    // row.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("A1"), QStringLiteral("合计相符"), QStringLiteral("正确!"),
                                    QStringLiteral("{合计相符}get(\"A1\")-4")}));
    EXPECT_EQ(rows[1].value(2), QStringLiteral("错误!"));
    EXPECT_TRUE(rows[2].value(2).startsWith(QStringLiteral("公式错误：")));
    // The prefix is five characters long, so a longer text means that a reason follows it.
    EXPECT_GT(rows[2].value(2).size(), 5);
    EXPECT_EQ(rows[3].value(0), QStringLiteral("B2"));
    EXPECT_TRUE(rows[3].value(2).startsWith(QStringLiteral("公式错误：")));

    // With the pause on, the run stops on the failing cell every time: its row is replaced.
    ReportAuditDialog again(doc.get());
    again.OnInitDialog();
    Pause(again, IDC_AUDIT_PAUSE)->setChecked(true);
    lxtest::Click(again, IDC_AUDIT_START);
    // The second start audits the same failing cell again and stops there again.
    lxtest::Click(again, IDC_AUDIT_START);
    EXPECT_EQ(again.Walk().Column(), 0);
    EXPECT_EQ(again.Walk().Row(), 1);
    // A1, B1 and A2 have one row each. Adding a row for the second audit of A2 would make four.
    EXPECT_EQ(again.Rows().size(), 3);
    // A single step leaves the failing cell behind and audits B2, which adds the fourth row. The
    // last row of the grid is still to come, so the button offers to go on.
    lxtest::Click(again, IDC_AUDIT_NEXT);
    EXPECT_EQ(again.Rows().size(), 4);
    EXPECT_EQ(ButtonText(again, IDC_AUDIT_START), QStringLiteral("&C.继续"));
}

} // namespace

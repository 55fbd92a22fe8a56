// A pane keeps its fonts, the widths of the texts it measured and the cells'
// shown texts from one paint to the next. Whatever changed in between, the
// pane must show exactly what it shows with nothing kept.
#include "report/CellText.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QImage>

#include <functional>

using namespace editortest;

namespace {

// Numbers in several formats, labels, font and colour codes, a span.
CLxbbData VariedGrid()
{
    const QString esc = QString(QChar(CellText::kEsc));
    const QString fs = QString(QChar(CellText::kFs));
    CLxbbData g = reporttest::MakeGrid(8, 12);
    for (int r = 0; r < g.nRowNum; ++r) {
        for (int c = 0; c < g.nColNum; ++c) {
            const int i = g.CellIndex(c, r);
            switch ((r * g.nColNum + c) % 5) {
            case 0: g.arrCellText[i] = QString::number((r + 1) * 1234.5678 - c, 'f', 4); break;
            case 1: g.arrCellText[i] = QStringLiteral("项目%1").arg(i); break;
            case 2: g.arrCellText[i] = esc + QStringLiteral("G粗体") + esc + QStringLiteral("Hx"); break;
            case 3: g.arrCellText[i] = esc + QStringLiteral("P-20") + fs + QStringLiteral("Big") + esc + QStringLiteral("A斜"); break;
            default: g.arrCellText[i] = QString::number(-r * 100000.0 / 7.0) + QChar(CellText::kPartSeparator) + QStringLiteral("zw(\"101\",1)"); break;
            }
            g.arrAlign[i] = IntPair{(r + c) % 4, r % 3};
            g.arrNumFormat[i] = IntPair{c % 3, 2 + c % 2};
        }
    }
    for (int c = 1; c <= 3; ++c) {
        const int i = g.CellIndex(c, 2);
        g.arrAlign[i] = IntPair{6, 0};
        g.arrSpanStart[i] = IntPair{1, 2};
        g.arrSpanEnd[i] = IntPair{3, 2};
    }
    g.arrCellText[g.CellIndex(1, 2)] = QStringLiteral("12345.678");
    g.nCurCol = 7;
    g.nCurRow = 11;
    return g;
}

QImage Shown(CLxbbView* view)
{
    view->DrawNow();
    return view->BackBuffer().copy();
}

// The pane drawn again with nothing kept from earlier paints.
QImage ShownAfresh(CLxbbView* view)
{
    view->Fonts().clear();
    view->ShownTexts().clear();
    return Shown(view);
}

} // namespace

TEST_F(ReportWindow, ARepaintAfterAChangeShowsWhatAFreshPaintShows)
{
    struct Case {
        const char* change;
        std::function<void(CLxbbDoc&)> apply;
    } cases[] = {
        {"a number replaced", [](CLxbbDoc& d) { d.bbData.arrCellText[0] = QStringLiteral("98765.4321"); }},
        {"a text grown in place",
         [](CLxbbDoc& d) { d.bbData.arrCellText[d.bbData.CellIndex(1, 0)].append(QStringLiteral("改")); }},
        {"a text cut in place", [](CLxbbDoc& d) { d.bbData.arrCellText[d.bbData.CellIndex(0, 1)].chop(3); }},
        {"a number's format", [](CLxbbDoc& d) { d.bbData.arrNumFormat[d.bbData.CellIndex(5, 0)] = IntPair{4, 4}; }},
        {"a number shown as typed", [](CLxbbDoc& d) { d.bbData.arrNumFormat[0] = IntPair{-1, 2}; }},
        {"the formulas shown", [](CLxbbDoc& d) { d.nEditState = 1; }},
        {"a span's text", [](CLxbbDoc& d) { d.bbData.arrCellText[d.bbData.CellIndex(1, 2)] = QStringLiteral("0.5"); }},
        {"the grid one column narrower, same cell count",
         [](CLxbbDoc& d) {
             // 8 x 12 becomes 12 x 8: every cell's text moves to another index.
             CLxbbData g = reporttest::MakeGrid(12, 8, d.bbData.arrCellText);
             g.arrNumFormat = d.bbData.arrNumFormat;
             g.nCurCol = 0;
             g.nCurRow = 0;
             d.bbData = g;
         }},
        {"the texts swapped", [](CLxbbDoc& d) { d.bbData.arrCellText.swapItemsAt(0, 5); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        CLxbbDoc* doc = Open(VariedGrid(), true);
        ASSERT_TRUE(doc && view);
        const QImage before = Shown(view);
        k.apply(*doc);
        view->RefreshAllPanes(true);
        const QImage kept = Shown(view);
        const QImage fresh = ShownAfresh(view);
        ASSERT_EQ(kept.size(), fresh.size());
        EXPECT_TRUE(kept == fresh);
        // The change shows at all: the comparison is not of two blank panes.
        EXPECT_FALSE(before == fresh);
        app.CloseAllDocuments(true);
        QApplication::processEvents();
    }
}

// The grid painter on its own: the cells of a block land where the geometry
// it is given puts them, whatever device that geometry stands for.
#include "report_editor/ReportGridPainter.h"

#include "report/CLxbbDoc.h"
#include "tests/report/GridMaker.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Black thin lines on white cells, widths and heights in 0.1 mm.
void BlackLines(CLxbbData& g)
{
    for (IntPair& c : g.arrLineColor) {
        c = IntPair{0, 0};
    }
}

QColor At(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

TEST(ReportGridPainterTest, ABlockFollowsTheGeometryItIsGiven)
{
    CLxbbDoc doc;
    doc.bbData = reporttest::MakeGrid(3, 2);
    BlackLines(doc.bbData);
    doc.bbData.arrColWidth = {100, 200, 150};
    doc.bbData.arrRowHeight = {50, 80};
    doc.bbData.arrCellColor[doc.bbData.CellIndex(1, 1)] = 0x0000FF;  // red, as the file writes colours
    // Selected cells show inverted on the screen only.
    doc.bbData.nSelMode = 2;
    doc.bbData.rectSel = GridRect{0, 0, 0, 0};
    ReportGridPainter::FontCache fonts;
    const ReportGridPainter::Colours colours{Qt::white, Qt::black, Qt::lightGray, Qt::blue};

    struct Case {
        const char* device;
        double factor;  // pixels per 0.1 mm
        int scale;
        bool paper;
    } cases[] = {{"one pixel a tenth", 1.0, 100, true}, {"half scale, twice the pixels", 2.0, 50, true},
                 {"screen", 1.0, 100, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.device);
        ReportGridPainter::Geometry geo;
        geo.scale = k.scale;
        geo.factorX = k.factor;
        geo.factorY = k.factor;
        geo.paper = k.paper;
        geo.closeCol = 2;
        geo.closeRow = 1;
        geo.client = geo.drawArea = PixRect{0, 0, 500, 200};
        ReportGridPainter painter(&doc, fonts, colours, geo);
        EXPECT_EQ(painter.ColumnExtent(1), 200);
        EXPECT_EQ(painter.CellOrigin(2, 1), QPoint(300, 50));

        QImage image(500, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            painter.PrintCellBlock(p, 0, 0, 3, 2);
        }
        // The red cell fills (100, 50)-(300, 130) within its lines.
        EXPECT_EQ(At(image, 200, 90), QColor(Qt::red));
        EXPECT_EQ(At(image, 98, 90), QColor(Qt::white));
        // A thin line stands on the first pixel of the cell it bounds.
        EXPECT_EQ(At(image, 100, 20), QColor(Qt::black));
        EXPECT_EQ(At(image, 300, 20), QColor(Qt::black));
        EXPECT_EQ(At(image, 200, 50), QColor(Qt::black));
        EXPECT_EQ(At(image, 200, 20), QColor(Qt::white));
        // The selected cell inverts on the screen and prints as it is.
        EXPECT_EQ(At(image, 50, 25), k.paper ? QColor(Qt::white) : QColor(Qt::black));
    }
}

} // namespace

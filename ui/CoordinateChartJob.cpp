#include "ui/CoordinateChartJob.h"

#include "ui/PrintDC.h"

void CoordinateChartJob::PrintPage(PrintDC& dc, CPrintInfo& info)
{
    (void)info;
    // Drawn in the items' unit, so that a label reads as the position an
    // item printed there has, whatever the printer's resolution.
    const int horzSize = dc.GetDeviceCaps(HORZSIZE);
    const int vertSize = dc.GetDeviceCaps(VERTSIZE);
    const double sx = horzSize > 0 ? dc.GetDeviceCaps(HORZRES) * 0.1 / horzSize : 1.0;
    const double sy = vertSize > 0 ? dc.GetDeviceCaps(VERTRES) * 0.1 / vertSize : 1.0;
    auto X = [sx](int x) { return int(x * sx); };
    auto Y = [sy](int y) { return int(y * sy); };

    // Neighbouring squares share their edges.
    for (int x = 50; x < 2000; x += 50) {
        for (int y = 50; y < 2400; y += 50) {
            dc.Rectangle(RectLTRB(X(x), Y(y), X(x + 50) + 1, Y(y + 50) + 1));
        }
    }
    for (int v = 200; v <= 2400; v += 200) {
        dc.TextOut(0, Y(v - 10), QString::number(v));
    }
    for (int v = 200; v <= 2000; v += 200) {
        dc.TextOut(X(v - 20), Y(20), QString::number(v));
    }
}

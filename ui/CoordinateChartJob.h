#pragma once
// A chart for measuring a pre-printed form: a grid of 5 mm squares with the
// coordinates a layout item would need, in 0.1 mm from the printable area's
// corner, written every 20 mm along the left and top edges. It prints on
// the job's default paper (A4).
#include "ui/CPrintJobBase.h"

class CoordinateChartJob : public CPrintJobBase {
public:
    void PrintPage(PrintDC& dc, CPrintInfo& info) override;
};

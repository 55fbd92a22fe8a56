#pragma once
// Reads back what a test printed to PDF, through poppler's command line tools.
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QPaintDevice;

namespace lxtest {

struct PdfWord {
    int page = 0;          // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the page's top left
    QString text;
};

struct PdfPage {
    double width = 0, height = 0; // points
};

// Every word with its box (pdftotext -bbox).
QList<PdfWord> PdfWords(const QString& pdf, QList<PdfPage>* pages = nullptr);
// The text of one page (from 1), or of all pages when page is 0, in layout order.
QString PdfText(const QString& pdf, int page = 0);
int PdfPageCount(const QString& pdf);
// One page (from 1) as pdftoppm rasterises it, at dots per inch.
QImage PdfPageImage(const QString& pdf, int page, int dpi);

// What a paint routine draws, read back as text: it paints once onto a PDF
// page at screen resolution, so what a window shows is read as a printout is
// (a text painted over stays in the page and is read too).
QString PaintedText(const std::function<void(QPaintDevice*)>& paint);
// The first line of a text that starts with the word, its blanks collapsed
// ("" when none).
QString LineWith(const QString& text, const QString& word);

inline double PointsToTenthMm(double pt)
{
    return pt * 254.0 / 72.0;
}

} // namespace lxtest

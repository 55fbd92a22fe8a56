// Laying out indicator documents for print: paginating 200 notices with
// long bodies (settings checked, printer prepared, body and notes broken by
// the typesetting rules, pages counted) against the same bodies laid out
// by QTextLayout at the same width in the same font on the same printer.
#include "bench/BenchTable.h"
#include "bench/PeakMemory.h"

#include "budget/IndicatorDocPrinter.h"
#include "ui/CPrintInfo.h"
#include "ui/FontConversion.h"
#include "ui/PrintHost.h"

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <QTextLayout>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kDocuments = 200;
constexpr int kParagraphs = 30;

// A printer that writes a PDF file with 4.2 mm of unprintable edge.
class PdfHost : public PrintHost {
public:
    PdfHost() { m_printer.setOutputFormat(QPrinter::PdfFormat); }
    bool GetPrinterDC(int page[10], QPrinter*) override
    {
        m_printer.setPageSize(
            QPageSize(QSizeF(page[0] / 10.0, page[1] / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        m_printer.setFullPage(false);
        m_printer.setPageMargins(QMarginsF(4.2, 4.2, 4.2, 4.2), QPageLayout::Millimeter);
        page[8] = page[9] = m_printer.resolution();
        return true;
    }
    QPrinter* Printer() override { return &m_printer; }
    QPoint PrinterOffsets() const override { return {42, 42}; }

    QPrinter m_printer{QPrinter::HighResolution};
};

std::vector<IndicatorDocFields> g_docs;

void MakeDocuments()
{
    for (int d = 0; d < kDocuments; ++d) {
        QStringList paragraphs;
        for (int i = 0; i < kParagraphs; ++i) {
            paragraphs << QStringLiteral("第%1段：根据财预〔2016〕%2号文件，现下达第%3单位指标3,000.50万元（含追加），"
                                         "此款列入（20类）一般公共服务、（01款）人大事务、（02项）行政运行。")
                              .arg(i + 1)
                              .arg(d + 1)
                              .arg(d * kParagraphs + i);
        }
        IndicatorDocFields doc;
        doc.title = QStringLiteral("关于下达2016年部门预算指标的通知");
        doc.text = QStringLiteral("县教育局：\r\n    ") + paragraphs.join(QStringLiteral("\r\n    "))
                   + QStringLiteral("\r\n    此款请专款专用，特此通知\r\n    某县财政局\r\n    二○一六年十二月十日");
        doc.notes = QStringLiteral("抄送：县审计局\r\n某县财政局                    2016年12月10日印发");
        doc.rowCount = 1;
        g_docs.push_back(doc);
    }
}

void BM_Paginate(benchmark::State& state)
{
    PdfHost host;
    PrintHost* previous = GetPrintHost();
    SetPrintHost(&host);
    IndicatorDocPrinter printer;  // no year file: the default settings
    long long pages = 0;
    for (auto _ : state) {
        pages = 0;
        for (const IndicatorDocFields& doc : g_docs) {
            printer.m_document = doc;
            CPrintInfo info;
            if (printer.Paginate(info)) {
                pages += info.GetMaxPage();
            }
        }
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
    SetPrintHost(previous);
}

// The bodies and notes broken into lines by QTextLayout at the printer's
// resolution, in the body font at the text width, and the lines counted
// into pages of the same height.
void BM_QTextLayout(benchmark::State& state)
{
    PdfHost host;
    int page[10] = {2100, 2970, 0, 0, 200, 250, 200, 200, 0, 0};
    host.GetPrinterDC(page, nullptr);
    const IndicatorDocPrintSettings s;
    const double k = page[8] * 0.003937824;
    const int width = int(s.PaperWidth * k) - int(s.MarginLeft * k) - int(s.MarginRight * k);
    const int limit = int(s.PaperHeight * k) - int(s.MarginBottom * k);
    LOGFONT body = s.Fonts[IndicatorDocPrintSettings::BodyFont];
    body.lfHeight = int(body.lfHeight * page[9] * 0.01);
    const QFont font = FontFromLogFont(body, &host.m_printer);
    const int lineHeight = body.lfHeight * 2;
    long long pages = 0;
    for (auto _ : state) {
        pages = 0;
        for (const IndicatorDocFields& doc : g_docs) {
            int lines = 0;
            for (const QString& text : {doc.text, doc.notes}) {
                for (const QString& paragraph : text.split(QStringLiteral("\r\n"))) {
                    QTextLayout layout(paragraph, font, &host.m_printer);
                    layout.beginLayout();
                    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                        line.setLineWidth(width);
                        ++lines;
                    }
                    layout.endLayout();
                }
            }
            pages += 1 + lines * lineHeight / limit;
        }
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
}

} // namespace

BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextLayout)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MakeDocuments();
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("paginate 200 indicator notices", "BM_Paginate", "the same texts laid out by QTextLayout",
                       "BM_QTextLayout");
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "goal: under 200 MiB");
    });
}

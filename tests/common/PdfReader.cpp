/*
 * Runs command line PDF tools and turns what they leave on standard output, or in a PNG file, into
 * words, text, counts and images. Run is the one place that starts a process, and the functions
 * that read a PDF go through it. PaintedText first makes a PDF of its own in a fresh temp folder
 * and then reads it with PdfText.
 */
#include "tests/common/PdfReader.h"

#include "tests/common/TestEnv.h"

#include <QDir>
#include <QPdfWriter>
#include <QProcess>
#include <QXmlStreamReader>

namespace lxtest {

namespace {

QByteArray Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    // Waits at most 60 seconds. A tool that cannot start leaves the output empty, which the
    // callers turn into no words, an empty text or a page count of -1.
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

} // namespace

QList<PdfWord> PdfWords(const QString& pdf, QList<PdfPage>* pages)
{
    QList<PdfWord> words;
    QXmlStreamReader xml(Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    int page = 0;
    while (!xml.atEnd()) {
        // Only start tags matter here. A parse error, which empty input causes too, makes atEnd()
        // true and so ends the loop.
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto attrs = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            // A word lies inside its page element, so the count of page tags met so far is the
            // word's page number, from 1.
            ++page;
            if (pages) {
                pages->append({attrs.value(QLatin1String("width")).toDouble(),
                               attrs.value(QLatin1String("height")).toDouble()});
            }
        } else if (xml.name() == QLatin1String("word")) {
            PdfWord w;
            w.page = page;
            w.xMin = attrs.value(QLatin1String("xMin")).toDouble();
            w.yMin = attrs.value(QLatin1String("yMin")).toDouble();
            w.xMax = attrs.value(QLatin1String("xMax")).toDouble();
            w.yMax = attrs.value(QLatin1String("yMax")).toDouble();
            // This moves the reader on to the word's end tag, so the box has to come from the
            // attributes taken at the start tag.
            w.text = xml.readElementText();
            words.append(w);
        }
    }
    return words;
}

QString PdfText(const QString& pdf, int page)
{
    QStringList args{QStringLiteral("-layout")};
    // Page 3 gives "-f 3 -l 3", a range of one page. With 0 the range is left out and the tool
    // reads the whole file.
    if (page > 0) {
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    }
    args << pdf << QStringLiteral("-");
    return QString::fromUtf8(Run(QStringLiteral("pdftotext"), args));
}

int PdfPageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:"))) {
            // "Pages:" is six characters long, so "Pages:   12" leaves "   12", which trims to 12.
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

QImage PdfPageImage(const QString& pdf, int page, int dpi)
{
    const QString stem = QDir(MakeTempDir(QStringLiteral("pdfimage"))).filePath(QStringLiteral("page"));
    // With -singlefile the tool adds no page number to the name, so the result is found at the
    // stem plus ".png".
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

QString PaintedText(const std::function<void(QPaintDevice*)>& paint)
{
    const QString pdf = QDir(MakeTempDir(QStringLiteral("painted"))).filePath(QStringLiteral("p.pdf"));
    {
        // The block ends the writer's life, which finishes the file. PdfText must not read it
        // before that.
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        paint(&writer);
    }
    return PdfText(pdf);
}

QString LineWith(const QString& text, const QString& word)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Blanks are collapsed before the comparison, so an indented "  Total   5" matches "Total"
        // and comes back as "Total 5". The match is by prefix, so "Totals 5" would match as well.
        const QString simple = line.simplified();
        if (simple.startsWith(word)) {
            return simple;
        }
    }
    return QString();
}

} // namespace lxtest

/*
 * Prints one line in each of three Chinese faces to a PDF and checks the result twice: the text
 * must be extractable, and the font list must name the fonts that stand in for those faces.
 */
#include "platform/FontMapper.h"
#include "tests/common/PdfReader.h"
#include "tests/common/TestEnv.h"
#include "ui/PrintDC.h"

#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(ChineseFontsTest, EveryStoredFacePrintsWithAnEmbeddedChineseFont)
{
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("fonts")) + QStringLiteral("/fonts.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    {
        // The block ends the life of the PrintDC before the file is read, and EndPage and EndDoc
        // must come first so that the PDF is complete.
        PrintDC dc(&printer);
        ASSERT_TRUE(dc.StartDoc());
        ASSERT_TRUE(dc.StartPage());
        int y = 200;
        for (const QString& face : {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体_GB2312")}) {
            LOGFONT lf;
            lf.lfHeight = -100;
            lf.lfFaceName = face;
            dc.SelectFont(lf);
            dc.TextOut(200, y, face + QStringLiteral("：借方金额合计"));
            y += 300;
        }
        dc.EndPage();
        dc.EndDoc();
    }
    const QString text = lxtest::PdfText(pdf);
    for (const QString& face : {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体_GB2312")}) {
        EXPECT_TRUE(text.contains(face + QStringLiteral("：借方金额合计"))) << text.toStdString();
    }
    QProcess fonts;
    // Needs the pdffonts tool on the search path; without it the output is empty and the name
    // checks below fail.
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    fonts.waitForFinished();
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    // Font names in a PDF may carry a subset prefix and a style suffix, so the test looks for the
    // name inside the listing instead of comparing whole entries.
    for (const char* name : {"UMingCN", "WenQuanYiMicroHei", "UKaiCN"}) {
        EXPECT_TRUE(list.contains(QLatin1String(name))) << list.toStdString();
    }
}

} // namespace

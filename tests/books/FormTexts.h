#pragma once
// What a form's window shows and what its printed page holds, read back as
// text lines, to compare the two as a user would.
#include "forms/CSecondView.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"

#include <QDir>
#include <QPaintDevice>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

namespace bookstest {

inline QString ScreenText(CSecondView& view)
{
    return lxtest::PaintedText([&view](QPaintDevice* device) { view.RenderScreen(device); });
}

// The form printed without the print dialog; "" unless it fills one page.
inline QString PrintedPageText(CSecondView& view)
{
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("formprint"))).filePath(QStringLiteral("t.pdf"));
    {
        lxtest::PdfPrintHost host(pdf);
        view.SetPrintDirect(1);
        fw::ExecuteCommand(&view, fw::ID_FILE_PRINT);
        view.SetPrintDirect(0);
    }
    return lxtest::PdfPageCount(pdf) == 1 ? lxtest::PdfText(pdf, 1) : QString();
}

// Each line, found by its first word, reads the same in the window and on paper.
inline void ExpectShownAsPrinted(CSecondView& view, std::initializer_list<const char*> lines)
{
    const QString screen = ScreenText(view);
    const QString page = PrintedPageText(view);
    for (const char* shown : lines) {
        const QString line = QString::fromUtf8(shown);
        const QString first = line.section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(lxtest::LineWith(screen, first), line) << screen.toStdString();
        EXPECT_EQ(lxtest::LineWith(page, first), line) << page.toStdString();
    }
}

} // namespace bookstest

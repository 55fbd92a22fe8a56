#include "platform/QtTranslations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <algorithm>

namespace {

TEST(QtTranslations, QtsOwnDialogsSpeakChinese)
{
    ASSERT_TRUE(InstallQtTranslations()) << "Qt's translations are missing in " << QtTranslationsFolder().toStdString();
    struct Case {
        const char* context;
        const char* source;
    };
    // One text of each kind of dialog of Qt's the program shows.
    const Case cases[] = {
        {"QPrintPreviewDialog", "Print Preview"},
        {"QPrintDialog", "Print"},
        {"QPageSetupWidget", "Orientation"},
        {"QFileDialog", "Look in:"},
    };
    for (const Case& c : cases) {
        const QString shown = QCoreApplication::translate(c.context, c.source);
        EXPECT_NE(shown, QString::fromLatin1(c.source)) << c.context;
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](QChar ch) { return ch.unicode() >= 0x4E00; }))
            << shown.toStdString();
    }
    // The standard buttons of Qt's boxes too.
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        EXPECT_NE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }
    // The other tests of this process read Qt's texts as Qt wrote them.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}

} // namespace

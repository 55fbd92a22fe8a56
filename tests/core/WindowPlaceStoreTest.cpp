#include "core/WindowPlaceStore.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr quint32 kDialog = 815;

TEST(WindowPlaceStoreTest, RectTextBothWays)
{
    struct Case {
        const char* text;
        WindowRect rect;
    };
    const Case cases[] = {
        {"10 20 310 220", {10, 20, 310, 220}},
        {"-5 7 100 -3", {-5, 7, 100, -3}},
        {"  10\t20 ", {10, 20, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"x 1 2 3", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlaceStore::RectFromText(QLatin1String(c.text)), c.rect) << c.text;
    }
    EXPECT_EQ(WindowPlaceStore::RectText({-5, 7, 100, -3}), QStringLiteral("-5 7 100 -3"));
}

TEST(WindowPlaceStoreTest, RememberFindRestoreKeepsTheSize)
{
    WindowPlaceStore store;
    WindowRect rect;
    EXPECT_EQ(store.Find(kDialog, rect), -1);

    QWidget dialog;
    dialog.setGeometry(100, 80, 300, 200);
    store.Remember(kDialog, &dialog);
    store.Remember(900, nullptr);
    EXPECT_EQ(store.Count(), 1);
    ASSERT_EQ(store.Find(kDialog, rect), 0);
    EXPECT_EQ(rect, (WindowRect{100, 80, 400, 280}));

    dialog.move(150, 90);
    store.Remember(kDialog, &dialog);
    EXPECT_EQ(store.Count(), 1);
    ASSERT_EQ(store.Find(kDialog, rect), 0);
    EXPECT_EQ(rect.left, 150);

    // Reopened with another designed size: the position comes back, the size stays.
    QWidget reopened;
    reopened.setGeometry(0, 0, 120, 60);
    EXPECT_TRUE(store.Restore(kDialog, &reopened));
    EXPECT_EQ(reopened.pos(), QPoint(150, 90));
    EXPECT_EQ(reopened.size(), QSize(120, 60));

    EXPECT_FALSE(store.Restore(kDialog, nullptr));
    EXPECT_FALSE(store.Restore(901, &reopened));
}

TEST(WindowPlaceStoreTest, PlaceByType)
{
    const int screenBottom = QGuiApplication::primaryScreen()->geometry().bottom() + 1;
    QWidget reference;
    reference.setGeometry(100, 100, 400, 300);
    struct Case {
        int type;
        QRect referenceRect;
        QPoint expected;
    };
    const Case cases[] = {
        {10, QRect(100, 100, 400, 300), QPoint(500 - 200, 400 - 100)},
        {11, QRect(100, 100, 400, 300), QPoint(100 + (400 - 200) / 2, 400)},
        {11, QRect(100, 100, 401, 300), QPoint(100 + 201 / 2, 400)},
        // Near the bottom of the screen the window moves up, not sideways.
        {11, QRect(100, screenBottom - 150, 400, 100), QPoint(200, screenBottom - 100)},
        {5, QRect(100, 100, 400, 300), QPoint(7, 9)},
    };
    for (const Case& c : cases) {
        reference.setGeometry(c.referenceRect);
        QWidget window;
        window.setGeometry(7, 9, 200, 100);
        WindowPlaceStore store;
        EXPECT_TRUE(store.Place(kDialog, &window, c.type, false, &reference)) << c.type;
        EXPECT_EQ(window.pos(), c.expected) << c.type;
        EXPECT_EQ(window.size(), QSize(200, 100));
    }
}

TEST(WindowPlaceStoreTest, PlaceFallbacks)
{
    WindowPlaceStore store;
    QWidget window;
    window.setGeometry(7, 9, 200, 100);
    EXPECT_FALSE(store.Place(kDialog, nullptr, 10, false, nullptr));
    // Type 0 with nothing remembered leaves the window where it is.
    EXPECT_TRUE(store.Place(kDialog, &window, 0, false, nullptr));
    EXPECT_EQ(window.pos(), QPoint(7, 9));
    // No reference, no main window, no parent.
    EXPECT_FALSE(store.Place(kDialog, &window, 10, false, nullptr));

    // The parent when asked for, else the main window.
    QWidget parent;
    parent.setGeometry(0, 0, 1000, 500);
    QWidget dialog(&parent, Qt::Dialog);
    dialog.setGeometry(7, 9, 200, 100);
    EXPECT_TRUE(store.Place(kDialog, &dialog, 10, true, nullptr));
    EXPECT_EQ(dialog.pos(), QPoint(800, 400));

    QMainWindow main;
    main.setGeometry(50, 50, 500, 400);
    EXPECT_TRUE(store.Place(kDialog, &dialog, 10, false, nullptr));
    EXPECT_EQ(dialog.pos(), QPoint(350, 350));

    // A remembered position wins over the type.
    dialog.move(20, 30);
    store.Remember(kDialog, &dialog);
    dialog.move(0, 0);
    EXPECT_TRUE(store.Place(kDialog, &dialog, 10, false, &parent));
    EXPECT_EQ(dialog.pos(), QPoint(20, 30));
}

} // namespace

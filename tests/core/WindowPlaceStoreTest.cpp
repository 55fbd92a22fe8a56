/*
 * Checks how window positions are written as text, remembered by window number, applied to widgets
 * and stored as parameter rows. The first tests use a store and live widgets without a database.
 * The fixture tests seed rows, load them, remember moved windows, save, and then read the rows
 * back past the store. Load has to come before Remember, because it replaces what the store holds.
 */
#include "core/WindowPlaceStore.h"

#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/TestEnv.h"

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
    // Numbers are read from the left up to the first thing that is not one, and the rest stay
    // zero: the x at the front hides the 1 2 3 behind it. A bottom above the top is taken as
    // written.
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
    // Find returns a position in the store, where 0 is a valid hit, so absence must be tested as
    // -1.
    EXPECT_EQ(store.Find(kDialog, rect), -1);

    QWidget dialog;
    dialog.setGeometry(100, 80, 300, 200);
    store.Remember(kDialog, &dialog);
    store.Remember(900, nullptr);
    EXPECT_EQ(store.Count(), 1);
    ASSERT_EQ(store.Find(kDialog, rect), 0);
    // The rectangle holds edges, not a size: 100 + 300 = 400 and 80 + 200 = 280. These lie one
    // past what QRect's right() and bottom() give.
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
    // QRect::bottom() is the last row inside the rectangle, so one more gives the screen's lower
    // edge.
    const int screenBottom = QGuiApplication::primaryScreen()->geometry().bottom() + 1;
    QWidget reference;
    reference.setGeometry(100, 100, 400, 300);
    struct Case {
        int type;
        QRect referenceRect;
        QPoint expected;
    };
    // Type 10 puts the window inside the reference's lower right corner: 500 - 200 = 300 across,
    // 400 - 100 = 300 down. Type 11 centres it under the reference, at 100 + 200 / 2 = 200; a
    // spare width of 201 halves to 100 and gives the same place. In the case near the screen's
    // edge the window would reach 50 rows too low, so its top moves up. Type 5 leaves the window
    // alone and still succeeds.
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
        // A new store for each case, since a remembered position would take precedence over the
        // type.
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
    // The right and bottom edges are 1000 and 500, so a window of 200 by 100 goes to 800, 400.
    parent.setGeometry(0, 0, 1000, 500);
    QWidget dialog(&parent, Qt::Dialog);
    dialog.setGeometry(7, 9, 200, 100);
    EXPECT_TRUE(store.Place(kDialog, &dialog, 10, true, nullptr));
    EXPECT_EQ(dialog.pos(), QPoint(800, 400));

    // Created only now, because the call above that must fail needs there to be no main window.
    // Here 50 + 500 - 200 = 350 and 50 + 400 - 100 = 350.
    QMainWindow main;
    main.setGeometry(50, 50, 500, 400);
    EXPECT_TRUE(store.Place(kDialog, &dialog, 10, false, nullptr));
    EXPECT_EQ(dialog.pos(), QPoint(350, 350));

    // A remembered position wins over the type.
    dialog.move(20, 30);
    store.Remember(kDialog, &dialog);
    // Moved away first, so that 20, 30 can only come from the store; the parent as reference would
    // give 800, 400.
    dialog.move(0, 0);
    EXPECT_TRUE(store.Place(kDialog, &dialog, 10, false, &parent));
    EXPECT_EQ(dialog.pos(), QPoint(20, 30));
}

class WindowPlaceDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept in a member because one test closes the database and opens the same file again.
        m_path = lxtest::MakeTempDir(QStringLiteral("places")) + QStringLiteral("/Lxqk.PST");
        ASSERT_TRUE(CreateDatabase(&m_db, m_path));
        ParamRec::CreateTable(&m_db);
        Insert(815, QStringLiteral("100 80 400 280"));
        Insert(804, QStringLiteral("5 6"));
        Insert(850, QStringLiteral("10 10 210 110"));
        // A row under another parameter code, which loading must pass over and saving must leave
        // alone.
        Insert(1, QStringLiteral("other code"), 9002);
    }

    void Insert(int csn, const QString& value, int cs = WindowPlaceStore::kParamCode)
    {
        ParamRec row;
        row.Set(cs, csn, QString(), value);
        ParamRec().Insert(row, &m_db);
    }

    // Reads the rows directly and not through a store, so the checks see what is really in the
    // database. Each row becomes number=value.
    QStringList Stored()
    {
        QList<ParamRec> rows;
        ParamRec().LoadList(WindowPlaceStore::kParamCode, rows, &m_db);
        QStringList out;
        for (const ParamRec& row : rows) {
            out.append(QString::number(row.CsN) + QLatin1Char('=') + row.CsVal);
        }
        return out;
    }

    QString m_path;
    CDaoDatabase m_db;
};

TEST_F(WindowPlaceDbTest, LoadReadsThePositions)
{
    WindowPlaceStore store;
    EXPECT_EQ(store.Load(&m_db), 3);
    WindowRect rect;
    // 804 was inserted after 815 but is found first: the store follows the window numbers, not the
    // order of insertion.
    EXPECT_EQ(store.Find(804, rect), 0);
    EXPECT_EQ(rect, (WindowRect{5, 6, 0, 0})); // a short value leaves zeros
    EXPECT_EQ(store.Find(815, rect), 1);
    EXPECT_EQ(rect, (WindowRect{100, 80, 400, 280}));
    EXPECT_EQ(store.Find(1, rect), -1);

    // Loading again replaces what the store held.
    QWidget window;
    store.Remember(999, &window);
    EXPECT_EQ(store.Load(&m_db), 3);
    EXPECT_EQ(store.Find(999, rect), -1);
}

TEST_F(WindowPlaceDbTest, SaveWritesMovedAndNewWindowsOnly)
{
    WindowPlaceStore store;
    ASSERT_EQ(store.Load(&m_db), 3);

    // 815 only resized: same top-left, the stored row stays as it is.
    QWidget resized;
    resized.setGeometry(100, 80, 500, 400);
    store.Remember(815, &resized);
    // 804 moved.
    QWidget moved;
    moved.setGeometry(40, 50, 100, 60);
    store.Remember(804, &moved);
    // 900 new; 850 never opened.
    QWidget fresh;
    fresh.setGeometry(1, 2, 30, 40);
    store.Remember(900, &fresh);
    // Another program stored a window meanwhile.
    Insert(860, QStringLiteral("7 7 8 8"));

    store.Save(&m_db);
    // 804 gets new edges, 40 + 100 = 140 and 50 + 60 = 110. 815 keeps 400 280 although its window
    // is now 500 by 400, since only a moved top left corner causes a write. 860 arrived after the
    // load and must survive the save.
    EXPECT_EQ(Stored(), QStringList({"804=40 50 140 110", "815=100 80 400 280", "850=10 10 210 110",
                                     "860=7 7 8 8", "900=1 2 31 42"}));
    EXPECT_EQ(ParamRec(&m_db).GetValue(9002, 1), QStringLiteral("other code"));
    // The store is left with the stored rows of windows it did not know.
    WindowRect rect;
    // The windows just saved are no longer in this store; finding them again takes another Load,
    // which is why the second run starts with a new store.
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(store.Find(860, rect), 0);

    // A second run: moved again, saved again, still one row per window.
    WindowPlaceStore next;
    ASSERT_EQ(next.Load(&m_db), 5);
    moved.move(70, 80);
    next.Remember(804, &moved);
    next.Save(&m_db);
    EXPECT_EQ(Stored(), QStringList({"804=70 80 170 140", "815=100 80 400 280", "850=10 10 210 110",
                                     "860=7 7 8 8", "900=1 2 31 42"}));

    // The reopened dialog comes back at the saved position with its own size.
    WindowPlaceStore third;
    third.Load(&m_db);
    QWidget reopened;
    reopened.setGeometry(0, 0, 300, 300);
    // With no reference window type 11 has nothing to go by, so success here rests on the saved
    // position.
    EXPECT_TRUE(third.Place(804, &reopened, 11, false, nullptr));
    EXPECT_EQ(reopened.geometry(), QRect(70, 80, 300, 300));
}

TEST_F(WindowPlaceDbTest, ClosedDatabase)
{
    WindowPlaceStore store;
    QWidget window;
    store.Remember(804, &window);
    CDaoDatabase closed;
    EXPECT_EQ(store.Load(&closed), 0);
    EXPECT_EQ(store.Load(nullptr), 0);
    // Remembered again so that the store surely holds an entry when the saves run. Saving without
    // an open database must neither throw nor drop it.
    store.Remember(804, &window);
    store.Save(&closed);
    store.Save(nullptr);
    EXPECT_EQ(store.Count(), 1);
}

TEST_F(WindowPlaceDbTest, FailedSaveChangesNothing)
{
    WindowPlaceStore store;
    ASSERT_EQ(store.Load(&m_db), 3);
    // The writing connection is closed before the file is opened read-only, and opened again below
    // because Stored() reads through it.
    m_db.Close();
    CDaoDatabase readOnly;
    readOnly.Open(m_path, false, true, QStringLiteral(";pwd=") + StandardPasswordText());
    ASSERT_TRUE(readOnly.IsOpen());

    QWidget moved;
    moved.setGeometry(40, 50, 100, 60);
    store.Remember(804, &moved);
    store.Remember(901, &moved);
    EXPECT_THROW(store.Save(&readOnly), CDaoException);
    // Three loaded entries plus 901; 804 only replaced its own. A failed save keeps them all, so
    // the positions are not lost.
    EXPECT_EQ(store.Count(), 4);
    readOnly.Close();

    ASSERT_TRUE(OpenDatabase(&m_db, m_path));
    EXPECT_EQ(Stored(), QStringList({"804=5 6", "815=100 80 400 280", "850=10 10 210 110"}));
}

} // namespace

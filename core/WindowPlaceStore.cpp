/*
 * Remembers where windows stood and puts them back, with the positions stored as parameter rows
 * between runs. The ids and rectangles lie in two lists that share an index, so whatever adds or
 * removes an entry must do it in both. Load fills the lists, Remember updates them, Place and
 * Restore read them, and Save compares them with the stored rows and writes the differences.
 */
#include "core/WindowPlaceStore.h"

#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "core/TextHelpers.h"
#include "platform/WindowGeometry.h"
#include "platform/jet/CDaoDatabase.h"

#include <algorithm>
#include <cstdio>

WindowPlaceStore::WindowPlaceStore() = default;

QString WindowPlaceStore::RectText(const WindowRect& rect)
{
    return FormatString(u"%d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
}

WindowRect WindowPlaceStore::RectFromText(const QString& text)
{
    WindowRect rect;
    std::sscanf(text.toUtf8().constData(), "%d%d%d%d", &rect.left, &rect.top, &rect.right, &rect.bottom);
    return rect;
}

int WindowPlaceStore::Load(CDaoDatabase* db)
{
    m_ids.clear();
    m_rects.clear();
    if (!db || !db->IsOpen()) {
        return 0;
    }
    QList<ParamRec> rows;
    ParamRec().LoadList(kParamCode, rows, db);
    for (const ParamRec& row : rows) {
        // Nothing keeps a window's row unique; the first one counts.
        const quint32 id = static_cast<quint32>(row.CsN);
        if (!m_ids.contains(id)) {
            m_ids.append(id);
            m_rects.append(RectFromText(row.CsVal));
        }
    }
    return Count();
}

void WindowPlaceStore::Save(CDaoDatabase* db)
{
    if (!db || !db->IsOpen()) {
        return;
    }
    // Load below replaces both lists by the stored rows, so the run's positions are copied out
    // first.
    const QList<quint32> ids = m_ids;
    const QList<WindowRect> rects = m_rects;
    try {
        DbTransaction transaction(db);
        Load(db);
        ParamRec param;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // Load turns the stored signed number into an unsigned id; this cast turns it back, so
            // an id above 2147483647 finds its own row again.
            const int csn = static_cast<int>(ids[i]);
            const QString text = RectText(rects[i]);
            const qsizetype at = m_ids.indexOf(ids[i]);
            if (at < 0) {
                ParamRec row;
                row.Set(kParamCode, csn, QString(), text);
                param.Insert(row, db, 0);
                continue;
            }
            // Only the corner is compared, since only the corner is ever restored; a window that
            // was merely resized causes no write.
            if (m_rects[at].left != rects[i].left || m_rects[at].top != rects[i].top) {
                param.SetValue(kParamCode, csn, text, db);
            }
            m_ids.removeAt(at);
            m_rects.removeAt(at);
        }
        transaction.Commit();
    } catch (...) {
        m_ids = ids;
        m_rects = rects;
        throw;
    }
}

int WindowPlaceStore::Find(quint32 id, WindowRect& rect) const
{
    const qsizetype at = m_ids.indexOf(id);
    if (at < 0) {
        return -1;
    }
    rect = m_rects[at];
    return static_cast<int>(at);
}

void WindowPlaceStore::Set(quint32 id, const WindowRect& rect)
{
    const qsizetype at = m_ids.indexOf(id);
    if (at >= 0) {
        m_rects[at] = rect;
    } else {
        m_ids.append(id);
        m_rects.append(rect);
    }
}

// The window's own rectangle, not its frame: the window system may frame a
// window only once it shows, and a frame remembered but restored as the
// window's own rectangle would move the window by its frame at every opening.
void WindowPlaceStore::Remember(quint32 id, const QWidget* window)
{
    if (window) {
        Set(id, EdgeRect::FromQRect(WindowClientRect(window)));
    }
}

bool WindowPlaceStore::Restore(quint32 id, QWidget* window)
{
    WindowRect remembered;
    if (!window || Find(id, remembered) < 0) {
        return false;
    }
    MoveWindowClientTo(window, QPoint(remembered.left, remembered.top));
    return true;
}

bool WindowPlaceStore::Place(quint32 id, QWidget* window, int type, bool useParent, QWidget* reference)
{
    if (!window) {
        return false;
    }
    // Type 0 counts as placed even when nothing is remembered: the window stays put and the
    // reference is not looked for.
    if (Restore(id, window) || type == 0) {
        return true;
    }
    if (!reference && !useParent) {
        reference = ApplicationMainWindow();
    }
    if (!reference) {
        reference = WindowParent(window);
    }
    if (!reference) {
        return false;
    }
    // Outer rectangles are compared; a frame the window system has not drawn
    // yet is taken to be the reference's.
    const QMargins frame = WindowFrameMargins(window, reference);
    const QRect own = WindowClientRect(window).marginsAdded(frame);
    const QRect ref = WindowScreenRect(reference);
    const int frameX = frame.left();
    const int frameY = frame.bottom();
    // The top margin holds the caption and a border as thick as the bottom one: margins of 31 and
    // 8 give a caption of 23.
    const int caption = std::max(0, frame.top() - frame.bottom());
    const int refRight = ref.x() + ref.width();
    const int refBottom = ref.y() + ref.height();
    QPoint topLeft = own.topLeft();
    if (type == 10) {
        topLeft = QPoint(refRight - frameX - own.width(), refBottom - frameY - own.height());
    } else if (type == 11) {
        // With a reference at x 100 and 800 wide, a window 300 wide starts at 100 + 500 / 2 = 350.
        topLeft = QPoint(ref.x() + (ref.width() - own.width()) / 2, refBottom + caption + 2 * frameY);
        // A top of 900 and a height of 200 on a screen ending at 1040 give an excess of 60, and
        // the window moves up to 840.
        const int excess = topLeft.y() + own.height() - ScreenBottom(reference);
        if (excess > 0) {
            topLeft.ry() -= excess;
        }
    }
    // topLeft is the corner of the outer rectangle, but the move takes the window's own corner, so
    // the frame is added back.
    MoveWindowClientTo(window, topLeft + QPoint(frame.left(), frame.top()));
    return true;
}

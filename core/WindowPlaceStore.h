#pragma once
// The remembered positions of windows (dialogs as a rule), kept for the whole
// run: loaded from the settings database at start-up, updated as windows close,
// written back at exit. Only positions are restored; a window keeps its size.
#include "core/EdgeRect.h"
#include "core/ParamCodes.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class CDaoDatabase;
class QWidget;

// A window's own rectangle on the screen, its frame left out.
using WindowRect = EdgeRect;

class WindowPlaceStore {
public:
    // The parameter code of the positions in the settings database.
    static constexpr int kParamCode = ParamCode::WindowPlaces;

    WindowPlaceStore();

    // Replaces the store by the stored rows (code 9001, in window id order);
    // returns their number, 0 when the database is not open.
    int Load(CDaoDatabase* db);
    // Writes the positions that moved and the new ones, in one transaction;
    // nothing when the database is not open. Afterwards the store holds the
    // stored rows of windows not remembered during the run. Engine errors are
    // thrown after the transaction is undone, and leave the store as it was.
    void Save(CDaoDatabase* db);

    // The index of the id and a copy of its rectangle; -1 when not remembered.
    int Find(quint32 id, WindowRect& rect) const;
    // Remembers the window's current rectangle, its frame left out, under the id.
    void Remember(quint32 id, const QWidget* window);
    // Moves the window's own top-left corner to the remembered one, keeping its size.
    bool Restore(quint32 id, QWidget* window);
    // Restores the window, or places it by type relative to the reference
    // window (else the main window, else the window's parent): 10 inside the
    // reference's lower right corner, 11 centred below it (kept on the
    // screen), 0 and any other type where it stands.
    bool Place(quint32 id, QWidget* window, int type, bool useParent, QWidget* reference);

    int Count() const { return static_cast<int>(m_ids.size()); }

    // The stored form of a rectangle: "left top right bottom".
    static QString RectText(const WindowRect& rect);
    // Reads up to four integers; the missing ones stay 0.
    static WindowRect RectFromText(const QString& text);

private:
    void Set(quint32 id, const WindowRect& rect);

    QList<quint32> m_ids;
    QList<WindowRect> m_rects;
};

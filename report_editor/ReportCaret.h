#pragma once
// The caret of a report pane: a solid bar that blinks at the desktop's
// cursor-flash rate and is drawn inverted over the pane's back buffer, so
// that the cells under it stay as painted. The pane creates it while it has
// the focus over an editable report and puts it where the current cell's
// text ends up; the caret keeps its place while the focus is away.
// Positions are client coordinates of the pane.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

class QPainter;
class QWidget;

class ReportCaret {
public:
    explicit ReportCaret(QWidget& pane);

    void CreateSolidCaret(int width, int height);
    void DestroyCaret();
    void ShowCaret();
    void HideCaret();
    void SetCaretPos(QPoint pos);
    // Created, sized and shown at pos in one step.
    void Place(QSize size, QPoint pos);
    // Focus leaves: the place is kept and the caret goes. Focus returns:
    // a caret of the given size comes back at the kept place.
    void Suspend();
    void Resume(QSize size);

    bool HasCaret() const { return m_created; }
    bool CaretShown() const { return m_created && m_shown; }
    QRect CaretRect() const { return m_rect; }
    // Inverts the caret's cells while it is shown and in its blink's on phase.
    void Paint(QPainter& p) const;

private:
    QWidget& m_pane;
    QPoint m_saved{-100, -100};
    bool m_created = false;
    bool m_shown = false;
    bool m_blinkOn = true;
    QRect m_rect;
    QTimer m_blink;
};

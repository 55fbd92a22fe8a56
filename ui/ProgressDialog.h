#pragma once
// The modeless progress dialog (801): a percentage bar advanced once per
// unit of work. The user may close it (Escape or the close box); the
// operation can ask IsCancelled() and stop.
#include "platform/fw/Dialog.h"

#include <QColor>

class QPainter;

class ProgressDialog : public fw::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_BAR = 1000 };

    explicit ProgressDialog(QWidget* parent = nullptr);
    ~ProgressDialog() override;

    // Makes the window for a run of `total` steps and places it centred
    // horizontally over the main window, near its bottom edge.
    bool Create(int total, QWidget* parent = nullptr);
    // Position 1, shown and painted.
    virtual void Show();
    // Draws the bar at the current position, then advances by one (never
    // beyond the total). Pending events are handled, so the bar is painted
    // and the user can close the dialog. `steps` steps at once are drawn
    // once, as the last of them would be: a run of many quick units shows
    // its progress now and then rather than painting for each.
    virtual void Step(int steps = 1);
    virtual void Hide();
    // Paints the bar as the last Step left it.
    virtual void DrawBar(QPainter& dc);

    int Total() const { return m_total; }
    int Position() const { return m_position; }
    // The percentage text the bar shows ("33％"), "" before the first step.
    QString BarText() const;
    bool IsCancelled() const { return m_cancelled; }

    void OnCancel() override;

private:
    QWidget* m_bar = nullptr;
    int m_total = 100;
    int m_position = 1;
    int m_drawn = 0;   // the position the bar shows; 0: nothing drawn
    QColor m_barColour = QColor(0, 0, 128);
    bool m_cancelled = false;
};

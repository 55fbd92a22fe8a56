#pragma once
// A dialog that reopens where the user last left it: its position is taken
// from the application's placement store when it shows and remembered when
// it closes. The first time it opens over the window it belongs to, and it
// always opens wholly on the screen.
#include "ui/CLxDlg.h"

class WindowPlaceStore;

class PlacementDialog : public CLxDlg {
    Q_OBJECT
public:
    explicit PlacementDialog(int dialogId, QWidget* parent = nullptr, int iconId = 128);
    ~PlacementDialog() override;

    // The application's store, set once at start-up; none: nothing is
    // remembered or restored.
    static void SetPlaceStore(WindowPlaceStore* store);
    static WindowPlaceStore* PlaceStore();

    // 0: the remembered position only; another value: a placement rule of
    // the store (10 the reference's lower right corner, 11 below it).
    void SetPlacementMode(int mode) { m_placementMode = mode; }
    int PlacementMode() const { return m_placementMode; }
    void SetSaveOnCancel(bool on) { m_saveOnCancel = on; }
    bool SaveOnCancel() const { return m_saveOnCancel; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    // Placed once its set-up has given it its final size.
    void showEvent(QShowEvent* event) override;

private:
    void Remember();
    // Where it was left, else by the placement rule, else centred over the
    // window it belongs to; then moved wholly onto the screen.
    void PlaceOnScreen();

    int m_placementMode = 0;
    bool m_saveOnCancel = true;
};

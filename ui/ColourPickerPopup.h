#pragma once
// The colour popup (dialog 827): sixteen colour swatches opened under a
// colour button; a click on a swatch chooses its colour, "保持原状" keeps
// the colour as it is, "取消选择" cancels.
#include "platform/COLORREF.h"
#include "platform/fw/Dialog.h"

class ColourPickerPopup : public fw::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_SWATCHES = 1002,
        IDC_KEEP = 1008,
    };
    static constexpr int kColourCount = 16;
    // Row r of the popup shows colour r on the left and colour r + 8 on the right.
    static const COLORREF kColours[kColourCount];
    static const char16_t* const kLabels[kColourCount];

    // current: the colour shown as chosen, or -1 for none. The popup opens
    // at (x, y), or above the owner's swatch (of that height) when it would
    // pass the bottom of the screen.
    ColourPickerPopup(int current, int x, int y, int ownerHeight, QWidget* parent = nullptr);
    ~ColourPickerPopup() override;

    // After OK: whether a swatch was clicked (else keep as is), and its colour.
    bool IsChosen() const { return m_chosen; }
    COLORREF GetColour() const { return m_colour; }

    int HighlightedIndex() const { return m_highlight; }
    // A swatch's rectangle in the swatch area, and the swatch at a point (-1: none).
    QRect SwatchRect(int index) const;
    int SwatchAt(const QPoint& pos) const;
    QWidget* SwatchArea() const { return m_area; }

    bool OnInitDialog() override;

private:
    friend class ColourSwatchArea;
    void Highlight(int index);
    void Choose(int index);

    QWidget* m_area = nullptr;
    int m_current;
    int m_x;
    int m_y;
    int m_ownerHeight;
    int m_highlight = -1;
    bool m_chosen = false;
    COLORREF m_colour = 0;
};

#pragma once
// The font dialog (dialog 830, "字体"): a face, a size, four effects and a
// colour for a selection of cells or a printed item, with a live preview.
// Every attribute can be kept as it is, so that cells of different formats
// change in one attribute only. The result is a font, a colour and the
// format-code letters (ESC followed by a letter) of the attributes changed.
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"
#include "ui/CLxDlg.h"

class QButtonGroup;
class QLabel;
class QListWidget;
class QRadioButton;
class QTabBar;

class FontStyleDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_FACE_LIST = 1000,
        IDC_SIZE_LIST = 1001,
        IDC_EFFECT_YES = 1007,
        IDC_EFFECT_NO = 1008,
        IDC_EFFECT_KEEP = 1009,
        IDC_EFFECT_TABS = 1010,
        IDC_PREVIEW = 1016,
        IDC_COLOUR_BUTTON = 1032,
        IDC_COLOUR_SWATCH = 1033,
    };
    enum Effect { Bold = 0, Italic = 1, Underline = 2, StrikeOut = 3 };
    enum EffectState { Yes, No, Keep };

    FontStyleDialog(const LOGFONT& baseFont, COLORREF baseColour, const QString& currentCodes,
                    QWidget* parent = nullptr);
    ~FontStyleDialog() override;

    // After OK: the base font changed in the chosen attributes, the colour
    // (the base colour unless one was applied) and the codes of the changes.
    void GetResult(LOGFONT& font, COLORREF& colour, QString& codes) const;

    // The state the dialog shows and previews.
    EffectState GetEffect(Effect effect) const { return m_effects[effect]; }
    bool IsColourSet() const { return m_colourSet; }
    bool IsColourApplied() const { return m_colourApply; }
    COLORREF ChosenColour() const { return m_colour; }
    LOGFONT PreviewFont() const;
    COLORREF PreviewColour() const;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // The colour button: the colour popup under the swatch.
    void OnColourButton();

private:
    void OnFaceChosen();
    void OnSizeChosen();
    void OnTabChanged(int index);
    void OnEffectClicked(int id);
    void ShowEffectState();
    void UpdateSwatch();

    LOGFONT m_baseFont;
    COLORREF m_baseColour;
    QString m_codes;
    QString m_faceText;
    QString m_sizeText;
    bool m_faceChanged = false;
    bool m_sizeChanged = false;
    bool m_colourApply = false;
    bool m_colourSet = false;
    COLORREF m_colour = 0;
    EffectState m_effects[4] = {Keep, Keep, Keep, Keep};
    int m_tab = 0;
    bool m_filling = false;

    QListWidget* m_faceList = nullptr;
    QListWidget* m_sizeList = nullptr;
    QTabBar* m_tabs = nullptr;
    QButtonGroup* m_effectButtons = nullptr;
    QLabel* m_swatch = nullptr;
    QWidget* m_preview = nullptr;
};

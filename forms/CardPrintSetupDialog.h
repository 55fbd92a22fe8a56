#pragma once
// The page setup of a card document (dialog 970, "列表视图打印页面设置"):
// title, title and body fonts with their colours, paper, orientation,
// margins and the card's size on screen, loaded from and saved to the
// year file under the card's print key.
#include "forms/CardListPrintSettings.h"
#include "ui/CLxDlg.h"
#include "ui/PaperMarginsPanel.h"

class CDaoDatabase;
class CFilterEdit;

class CardPrintSetupDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_TITLE = 1015,
        IDC_PAPER = PaperMarginsPanel::IDC_PAPER,
        IDC_LEFT = PaperMarginsPanel::IDC_LEFT,
        IDC_TOP = PaperMarginsPanel::IDC_TOP,
        IDC_BOTTOM = PaperMarginsPanel::IDC_BOTTOM,
        IDC_RIGHT = PaperMarginsPanel::IDC_RIGHT,
        IDC_SAVE = 1027,
        IDC_TITLE_FONT = 1028,
        IDC_SCREEN_WIDTH = 1029,
        IDC_BODY_FONT = 1030,
        IDC_SCREEN_HEIGHT = 1031,
        IDC_PORTRAIT = PaperMarginsPanel::IDC_PORTRAIT,
        IDC_LANDSCAPE = PaperMarginsPanel::IDC_LANDSCAPE,
    };

    explicit CardPrintSetupDialog(QWidget* parent = nullptr);
    ~CardPrintSetupDialog() override;

    // Loads the stored settings over the caller's title and screen size.
    bool OnInitDialog() override;

    // The OK button: reads the fields, checks paper, margins and screen
    // size, saves and closes; a refusal shows its message and moves the focus.
    void OnSave();
    // A font button: the font dialog on the title's or the body's font and colour.
    void OnFont(bool title);

    // The caller sets the print key, title and screen size. After OK it holds
    // what was saved, the paper as printed like every loaded record.
    CardListPrintSettings m_settings;
    CDaoDatabase* m_pDatabase = nullptr; // the year file; not owned

private:
    void ShowSettings();

    CFilterEdit* m_title = nullptr;
    PaperMarginsPanel* m_page = nullptr;
    CFilterEdit* m_screenWidth = nullptr;
    CFilterEdit* m_screenHeight = nullptr;
};

#pragma once
// The page setup of a card document (dialog 970, "列表视图打印页面设置"):
// title, title and body fonts with their colours, paper, orientation,
// margins and the card's size on screen, loaded from and saved to the
// year file under the card's print key.
#include "forms/CardListPrintSettings.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;
class CFilterEdit;
class QComboBox;
class QRadioButton;

class CardPrintSetupDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_TITLE = 1015,
        IDC_PAPER = 1019,
        IDC_LEFT = 1023,
        IDC_TOP = 1024,
        IDC_BOTTOM = 1025,
        IDC_RIGHT = 1026,
        IDC_SAVE = 1027,
        IDC_TITLE_FONT = 1028,
        IDC_SCREEN_WIDTH = 1029,
        IDC_BODY_FONT = 1030,
        IDC_SCREEN_HEIGHT = 1031,
        IDC_PORTRAIT = 1034,
        IDC_LANDSCAPE = 1035,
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
    void Refuse(const QString& text, QWidget* focus);

    CFilterEdit* m_title = nullptr;
    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    CFilterEdit* m_margins[4] = {};  // left, top, right, bottom
    CFilterEdit* m_screenWidth = nullptr;
    CFilterEdit* m_screenHeight = nullptr;
};

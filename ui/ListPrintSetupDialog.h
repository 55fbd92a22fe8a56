#pragma once
// The page setup of a list (dialog 947, "列表视图打印页面设置"): title,
// header and footer texts, row heights, margins, the four fonts and
// colours, paper and orientation of the list's print settings, loaded from
// and saved to the list's data file.
#include "platform/jet/CDaoDatabase.h"
#include "ui/CLxDlg.h"
#include "ui/CListPrintSettings.h"

class CFilterEdit;
class QComboBox;
class QPlainTextEdit;
class QRadioButton;

class ListPrintSetupDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_TITLE = 1015,
        IDC_HEADER = 1016,
        IDC_FOOTER = 1017,
        IDC_PAPER = 1019,
        IDC_TITLE_HEIGHT = 1021,
        IDC_HEADER_HEIGHT = 1022,
        IDC_LEFT = 1023,
        IDC_TOP = 1024,
        IDC_BOTTOM = 1025,
        IDC_RIGHT = 1026,
        IDC_SAVE = 1027,
        IDC_TITLE_FONT = 1028,
        IDC_HEADER_FONT = 1029,
        IDC_BODY_FONT = 1030,
        IDC_FOOTER_FONT = 1031,
        IDC_BODY_HEIGHT = 1032,
        IDC_FOOTER_HEIGHT = 1033,
        IDC_PORTRAIT = 1034,
        IDC_LANDSCAPE = 1035,
    };

    explicit ListPrintSetupDialog(QWidget* parent = nullptr);
    ~ListPrintSetupDialog() override;

    bool OnInitDialog() override;

    // The OK button: reads the fields, checks the paper and margins, saves
    // and closes; a refusal shows its message and moves the focus.
    void OnSave();
    // A font button: the font dialog on that area's font and colour.
    void OnFont(int area);

    CListPrintSettings m_settings; // the caller sets the print key and the default title
    CDaoDatabase m_database;       // the list's data file, opened by the caller

private:
    void ShowSettings();
    bool Refuse(const QString& text, QWidget* focus);

    CFilterEdit* m_title = nullptr;
    QPlainTextEdit* m_header = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    CFilterEdit* m_heights[4] = {};
    CFilterEdit* m_margins[4] = {};
    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
};

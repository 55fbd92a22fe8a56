#pragma once
// The page setup of a list (dialog 947, "列表视图打印页面设置"): title,
// header and footer texts, row heights, margins, the four fonts and
// colours, paper and orientation of the list's print settings, loaded from
// and saved to the list's data file.
#include "platform/jet/CDaoDatabase.h"
#include "ui/CLxDlg.h"
#include "ui/CListPrintSettings.h"
#include "ui/PaperMarginsPanel.h"

class CFilterEdit;
class QPlainTextEdit;

class ListPrintSetupDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_TITLE = 1015,
        IDC_HEADER = 1016,
        IDC_FOOTER = 1017,
        IDC_PAPER = PaperMarginsPanel::IDC_PAPER,
        IDC_TITLE_HEIGHT = 1021,
        IDC_HEADER_HEIGHT = 1022,
        IDC_LEFT = PaperMarginsPanel::IDC_LEFT,
        IDC_TOP = PaperMarginsPanel::IDC_TOP,
        IDC_BOTTOM = PaperMarginsPanel::IDC_BOTTOM,
        IDC_RIGHT = PaperMarginsPanel::IDC_RIGHT,
        IDC_SAVE = 1027,
        IDC_TITLE_FONT = 1028,
        IDC_HEADER_FONT = 1029,
        IDC_BODY_FONT = 1030,
        IDC_FOOTER_FONT = 1031,
        IDC_BODY_HEIGHT = 1032,
        IDC_FOOTER_HEIGHT = 1033,
        IDC_PORTRAIT = PaperMarginsPanel::IDC_PORTRAIT,
        IDC_LANDSCAPE = PaperMarginsPanel::IDC_LANDSCAPE,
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

    CFilterEdit* m_title = nullptr;
    QPlainTextEdit* m_header = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    CFilterEdit* m_heights[4] = {};
    PaperMarginsPanel* m_page = nullptr;
};

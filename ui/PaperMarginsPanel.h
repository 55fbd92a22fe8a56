#pragma once
// The paper and margins of the page setup dialogs: the paper box with the
// listed papers (editable), portrait or landscape, and the four margins in
// 0.1 mm.
#include <QWidget>

#include <array>

class CFilterEdit;
class QComboBox;
class QRadioButton;

class PaperMarginsPanel : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDC_PAPER = 1019,
        IDC_LEFT = 1023,
        IDC_TOP = 1024,
        IDC_BOTTOM = 1025,
        IDC_RIGHT = 1026,
        IDC_PORTRAIT = 1034,
        IDC_LANDSCAPE = 1035,
    };

    // The page as listed: a landscape page keeps the width and length of
    // its paper in the list.
    struct Page {
        int width = 0;
        int length = 0;
        int orientation = 0;              // 0 portrait, 1 landscape
        std::array<int, 4> margins = {};  // left, top, right, bottom
    };

    // paperLabel names the paper box; each margin takes at most
    // marginDigits digits.
    PaperMarginsPanel(const QString& paperLabel, int marginDigits, QWidget* parent);

    void ShowPage(const Page& page);
    // Reads the fields into the page; a paper text without a length keeps
    // the page's length. Refuses (message with an error icon, focus on the
    // field, false) a paper text that does not begin with its width, paper
    // below 500 (with tooSmallText) and margins wider or longer than the paper.
    bool ReadPage(Page& page, const QString& tooSmallText);

private:
    bool Refuse(const QString& text, QWidget* focus);

    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    CFilterEdit* m_margins[4] = {};
};

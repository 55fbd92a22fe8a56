#pragma once
// Dialog 828 "表线设置": the line style and colour of each outer edge and of
// the inner lines of a cell range, and its background colour, with a
// preview of a small table drawn as the report draws its lines.
#include "report/LineSettings.h"
#include "ui/CLxDlg.h"

#include <array>

class QAbstractButton;
class QPainter;
class QRect;
class QWidget;

class TableLineDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_TOP = 1021,
        IDC_BOTTOM = 1022,
        IDC_LEFT = 1023,
        IDC_RIGHT = 1024,
        IDC_INNER = 1020,
        IDC_NONE = 1002,
        IDC_THIN = 1003,
        IDC_THICK = 1004,
        IDC_DOTTED = 1005,
        IDC_KEEP = 1025,
        IDC_LINE_COLOUR_BOX = 1014,
        IDC_LINE_COLOUR = 43003,
        IDC_BACKGROUND_BOX = 1015,
        IDC_BACKGROUND = 1009,
        IDC_PREVIEW = 1026,
    };
    // Categories: 0 top, 1 bottom, 2 left, 3 right edge, 4 inner lines.
    static constexpr int kCategories = 5;
    // Style choices 0 to 3 are line styles, 4 keeps the style as it is.
    static constexpr int kKeep = 4;

    // settings as CLxbbDoc::GetLineSettings reports them.
    explicit TableLineDialog(const LineSettings& settings, QWidget* parent = nullptr);
    ~TableLineDialog() override;

    // The settings to apply after OK.
    LineSettings GetResult() const;

    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void OnCategory(int category);
    void OnStyle(int choice);
    void OnLineColour();
    void OnBackgroundColour();

    int Category() const { return m_category; }
    int StyleChoice(int category) const;
    int Colour(int category) const { return m_colours[category]; }
    bool IsColourSet(int category) const { return m_colourSet[category] != 0; }
    int Background() const { return m_background; }
    bool IsBackgroundSet() const { return m_backgroundSet != 0; }

    // The preview as it is drawn into its control, inside rect.
    void DrawPreview(QPainter& p, const QRect& rect) const;
    void DrawColourBox(QPainter& p, const QRect& rect, int colour, bool set) const;

protected:
    void DoDataExchange(bool saveAndValidate) override;

private:
    void PickColour(QWidget* box, int& colour, int& set);
    QAbstractButton* Button(int id) const;

    int m_category = 0;
    // One row of five check states (none, thin, thick, dotted, keep) per category.
    std::array<std::array<int, 5>, kCategories> m_styleCheck{};
    std::array<int, kCategories> m_colours{};
    std::array<int, kCategories> m_colourSet{};
    std::array<int, kCategories> m_categoryCheck{};
    int m_background = 0xFFFFFF;
    int m_backgroundSet = 0;

    QWidget* m_lineBox = nullptr;
    QWidget* m_backgroundBox = nullptr;
    QWidget* m_preview = nullptr;
};

#pragma once
// Dialog 826 "对齐格式": the horizontal and vertical alignment of the selected
// cells, span codes (merged blocks) included, chosen in one step.
#include "ui/CLxDlg.h"

#include <array>

class QRadioButton;

class AlignmentDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_FIRST_HORIZONTAL = 1041,  // 1041 to 1048: codes 0 to 7
        IDC_FIRST_VERTICAL = 1049,    // 1049 to 1052: codes 0, 1, 2, 4
        IDC_LAST = 1052,
    };
    static constexpr int kButtons = 12;

    explicit AlignmentDialog(QWidget* parent = nullptr);
    ~AlignmentDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // Filled by the command from the selection before the run; after OK
    // the codes and whether to apply each.
    int nHorizontal = -1;
    int nVertical = -1;
    int bSetHorizontal = 0;
    int bSetVertical = 0;
    int bMultiple = 0;
    std::array<int, kButtons> arrCheck{};

    // The code of a button, and the button of a code.
    static int CodeOf(int id);
    static int HorizontalButton(int code);
    static int VerticalButton(int code);
    void OnButton(int id);

protected:
    void DoDataExchange(bool saveAndValidate) override;

private:
    std::array<QRadioButton*, kButtons> m_buttons{};
};

#pragma once
// The page setup of indicator documents (dialog 932, "指标文书页面设置"):
// the six fonts with their colours, the paper, line spacing, margins, the
// positions of the number and title lines, the blank lines before the unit
// line, signer, number alignment, issuing unit, year brackets and the note
// rules. Edits the print settings of the year file and stores them on OK.
#include "budget/IndicatorDocPrintSettings.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QComboBox;

class IndicatorDocPageSetupDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 932,
        IDC_FONT_FIRST = 1033, // 1033 … 1038: the fonts in settings order
        IDC_PAPER = 1039,
        IDC_SPACING = 1040,
        IDC_NUMBER_LINE = 1042,
        IDC_TITLE_LINE = 1043,
        IDC_BLANK_LINES = 1044,
        IDC_TOP = 1045,
        IDC_BOTTOM = 1046,
        IDC_LEFT = 1047,
        IDC_RIGHT = 1048,
        IDC_NOTE_RULES = 1049,
        IDC_SIGNER = 1072,
        IDC_ALIGNMENT = 1073,
        IDC_APPEND_UNIT = 1074,
        IDC_BRACKET = 1075,
        IDC_YEAR_IN_WORD = 1076,
        IDC_RULE_WIDTH = 1077,
    };

    // mayChange: the operator holds the budget module's page setup right;
    // without it the settings only show.
    IndicatorDocPageSetupDialog(bool mayChange, CDaoDatabase* db, QWidget* parent = nullptr);
    ~IndicatorDocPageSetupDialog() override;

    bool OnInitDialog() override;
    // Reads the fields, checks them and stores the settings; a refusal
    // shows its message and puts the focus on the field concerned.
    bool ValidateOK() override;

    // A font button: the font dialog on that font and its colour.
    void OnFont(int font);
    // The bracket box is for numbers whose word does not hold the year.
    void OnYearInWord();

    const IndicatorDocPrintSettings& Settings() const { return m_settings; }

private:
    void ShowSettings();
    QWidget* ControlForCode(int code) const;

    bool m_mayChange;
    CDaoDatabase* m_pDatabase;
    IndicatorDocPrintSettings m_settings;

    QComboBox* m_paper = nullptr;
    CFilterEdit* m_spacing = nullptr;
    CFilterEdit* m_numberLine = nullptr;
    CFilterEdit* m_titleLine = nullptr;
    CFilterEdit* m_blankLines = nullptr;
    CFilterEdit* m_top = nullptr;
    CFilterEdit* m_bottom = nullptr;
    CFilterEdit* m_left = nullptr;
    CFilterEdit* m_right = nullptr;
    CFilterEdit* m_noteRules = nullptr;
    QCheckBox* m_signer = nullptr;
    QComboBox* m_alignment = nullptr;
    QCheckBox* m_appendUnit = nullptr;
    QComboBox* m_bracket = nullptr;
    QCheckBox* m_yearInWord = nullptr;
    QComboBox* m_ruleWidth = nullptr;
};

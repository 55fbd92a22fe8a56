#pragma once
// The page setup of a grid form (dialog 850, "Quorel软件－页面设置"): paper,
// margins and line spacing in millimetres, orientation, the colours of the
// table and frame lines, and the font and colour of the four print areas.
// It changes the caller's settings record in place; fonts, line colours and
// restored defaults are in the record at once, the page values on OK.
#include "platform/COLORREF.h"
#include "ui/CLxDlg.h"

class CPrintSettings;
class QLabel;
class QLineEdit;
class QRadioButton;
class FormAreaList;

class FormPageSetupDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_DOWN_BOTTOM = 1000,  // spin of the bottom margin
        IDC_FORM_LINE_SWATCH = 1001,
        IDC_AREAS = 1005,
        IDC_PORTRAIT = 1008,
        IDC_LANDSCAPE = 1009,
        IDC_FORM_LINE = 1010,
        IDC_OUT_BOX = 1011,
        IDC_WIDTH = 1017,
        IDC_LENGTH = 1018,
        IDC_TOP = 1019,
        IDC_BOTTOM = 1020,
        IDC_LEFT = 1021,
        IDC_RIGHT = 1022,
        IDC_SPIN_WIDTH = 1026,
        IDC_SPIN_LENGTH = 1027,
        IDC_SPIN_TOP = 1028,
        IDC_SPIN_LEFT = 1030,
        IDC_SPIN_RIGHT = 1031,
        IDC_SPACING = 1038,
        IDC_SPIN_SPACING = 1040,
        IDC_DEFAULTS = 1041,
        IDC_OUT_BOX_SWATCH = 1130,
        IDC_PAPERS = 1179,
    };
    // The seven values, in millimetres.
    enum Value { Width, Length, Spacing, Top, Bottom, Left, Right, kValueCount };

    // productId is kept for the caller and not used.
    FormPageSetupDialog(CPrintSettings& settings, int formFlag, int productId, QWidget* parent = nullptr);
    ~FormPageSetupDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // One spin step of 0.1 mm up or down; a step that would leave no room
    // on the page beeps and changes nothing. False when refused.
    bool Step(Value value, bool up);
    double GetValue(Value value) const { return m_values[value]; }
    QLineEdit* Edit(Value value) const { return m_edits[value]; }

    // The colour of the table lines or of the frame lines.
    void OnLineColour(bool frame);
    // The printer's papers, listed by the printer check.
    void OnPapers();
    // The framework's and the modules' defaults for the form.
    void OnDefaults();
    // The font dialog of the selected area (exactly one row selected).
    void OnModifyArea();

    // The name of a colour in the area list.
    static QString ColourName(COLORREF colour);

private:
    // A value as its edit holds it: empty 0, anything but digits and "." -1.
    static double ReadEdit(const QLineEdit* edit);
    void ShowValues();
    void ShowArea();
    void ShowSwatches();
    void EnableButtons(bool enable);
    bool Refuse(const QString& text, Value focus);

    CPrintSettings& m_settings;
    int m_formFlag;
    int m_productId;
    double m_values[kValueCount] = {};
    QLineEdit* m_edits[kValueCount] = {};
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QLabel* m_formLineSwatch = nullptr;
    QLabel* m_outBoxSwatch = nullptr;
    FormAreaList* m_areas = nullptr;
};

#pragma once
// The header form above the indicator grid: the date, processing number,
// summary, document number, operation class, source, title, body, notes and
// signatory of the document's header record. It gives a new document its
// numbers, composes the notice texts on request, keeps the grid in step
// after every edit and prints the document as an official notice. The three
// variants (forms 921, 922, 923) differ in the controls they carry.
#include "budget/CYsZbDoc.h"
#include "budget/IndicatorDocPrinter.h"
#include "platform/fw/View.h"

#include <QString>

#include <array>

class CFilterEdit;
class QComboBox;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class WordComboBox;

class CYsZbFormView : public fw::View {
    Q_OBJECT
public:
    enum : int {
        IDC_DEFAULT = 3,
        IDC_YEAR = 1001,
        IDC_SUMMARY = 1003,
        IDC_NUMBER = 1004,
        IDC_WORD = 1006,
        IDC_WORD_NUMBER = 1007,
        IDC_YEAR_LABEL = 1008,
        IDC_ANNUAL = 1009,
        IDC_SUPERIOR = 1010,
        IDC_RESERVE = 1011,
        IDC_SIGNER = 1012,
        IDC_TITLE = 1013,
        IDC_BODY = 1014,
        IDC_ADJUST = 1015,
        IDC_NOTE = 1016,
        IDC_MONTH = 1046,
        IDC_DAY = 1047,
        IDC_SOURCE = 1048,
        IDC_MAKE_BODY = 1049,
        IDC_MAKE_TITLE = 1050,
        IDC_MAKE_NOTE = 1051,
    };
    // Text limits of the notice texts (GBK bytes).
    static constexpr int kBodyLimit = CYsZbDoc::kBodyLimit;
    static constexpr int kNoteLimit = CYsZbDoc::kNoteLimit;

    explicit CYsZbFormView(int dialogId);
    ~CYsZbFormView() override;

    int DialogId() const { return m_dialogId; }
    CYsZbDoc* GetIndicatorDocument() const;

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender) override;

    // The form's values into the document's header.
    virtual void SaveToDocument();
    // May the default button (Enter) move the focus on from the control.
    virtual bool CanAdvanceFocus(int controlId);
    // The document's header into the form, with which controls are enabled.
    virtual void LoadFromDocument();

    // The next document number of the chosen document-number word.
    void SuggestNumber();
    // 年初预算 (1009), 分配上级 (1010), 分配本级预留 (1011), 预算调整 (1015).
    void OnOperationClassClicked(int controlId);
    // The superior document an allocation draws on, chosen in dialog 925.
    void OnChooseSource();
    void GenerateTitle();
    void GenerateBody();
    void GenerateNote();
    // Enter: the focus moves to the next control.
    void OnDefaultButton();
    void OnSummaryChosen();
    void OnSignerChosen();

    // The printer gets the header and the rows to print; false (nothing
    // printed) when the header check fails or there is no row.
    bool OnPreparePrinting();
    // ID_FILE_PRINT, ID_FILE_PRINT_DIRECT or ID_FILE_PRINT_PREVIEW.
    void Print(int commandId);
    IndicatorDocPrinter& Printer() { return m_printer; }

    // The four class buttons' check values: 年初预算, 分配上级, 分配本级预留, 预算调整.
    const std::array<bool, 4>& ClassChecks() const { return m_checks; }

protected:
    // The variant's own initialisation after the shared one.
    virtual void InitForm();
    // Controls of forms 922 and 923, and of 923 only.
    void InitNumberControls();
    void InitExpenditureControls();
    void LoadBaseFields();
    void LoadNumberFields();
    void LoadExpenditureFields();
    void SaveNumberFields();

    // DoDataExchange: the controls into the members (save) or back.
    void TakeValues();
    void ShowValues();
    bool Editable() const;
    bool ClassChangeable() const;
    void RedrawGrid();
    void MarkGridEdited();
    // The grid's rows for a new class; the grid's question when rows would be lost.
    bool MayDiscardRows();
    void ApplyFieldEdit();

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    int m_dialogId;
    IndicatorDocPrinter m_printer;
    QGridLayout* m_grid = nullptr;
    CFilterEdit* m_year = nullptr;
    CFilterEdit* m_month = nullptr;
    CFilterEdit* m_day = nullptr;
    CFilterEdit* m_number = nullptr;
    WordComboBox* m_summary = nullptr;
    QRadioButton* m_annual = nullptr;
    QRadioButton* m_adjust = nullptr;
    QComboBox* m_word = nullptr;
    QLabel* m_yearLabel = nullptr;
    CFilterEdit* m_wordNumber = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QRadioButton* m_superior = nullptr;
    QRadioButton* m_reserve = nullptr;
    QPushButton* m_source = nullptr;
    CFilterEdit* m_title = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QComboBox* m_signer = nullptr;
    QPushButton* m_makeTitle = nullptr;
    QPushButton* m_makeBody = nullptr;
    QPushButton* m_makeNote = nullptr;
    QPushButton* m_default = nullptr;
    QString m_sourceCaption;
    std::array<bool, 4> m_checks{false, false, false, false};
    QString m_yearText;
    QString m_monthText;
    QString m_dayText;
    bool m_showing = false;
};

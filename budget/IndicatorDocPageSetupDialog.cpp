/*
 * Edits the print settings of indicator documents, from paper and margins to fonts and note rules.
 * OnInitDialog loads the settings, fills the combo boxes and lets ShowSettings put the values into
 * the controls. ValidateOK goes the other way: it reads the controls into a copy, checks and saves
 * it, and only then makes it the current settings. Fonts take another path, since OnFont writes
 * them straight into m_settings, from where that copy picks them up. Several combo boxes store
 * their position as the setting, so the order of their entries is part of the stored format.
 */
#include "budget/IndicatorDocPageSetupDialog.h"

#include "budget/BudgetRights.h"
#include "budget/IndicatorDocPrinter.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "ui/CFilterEdit.h"
#include "ui/FontStyleDialog.h"
#include "ui/PaperText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

IndicatorDocPageSetupDialog::IndicatorDocPageSetupDialog(bool mayChange, CDaoDatabase* db, QWidget* parent)
    : CLxDlg(IDD, parent), m_mayChange(mayChange), m_pDatabase(db)
{
    setWindowTitle(QStringLiteral("指标文书页面设置"));

    // These local helpers create a control as a child of the dialog and give it its id, by which
    // the framework can find it.
    auto edit = [this](int id, const QString& type, int limit1, int limit2 = -1) {
        auto* e = new CFilterEdit(this);
        fw::SetControlId(e, id);
        e->SetFilter(type, limit1, limit2);
        return e;
    };
    auto combo = [this](int id, bool editable) {
        auto* c = new QComboBox(this);
        fw::SetControlId(c, id);
        c->setEditable(editable);
        return c;
    };
    auto check = [this](int id, const QString& text) {
        auto* c = new QCheckBox(text, this);
        fw::SetControlId(c, id);
        return c;
    };
    auto label = [this](const QString& text, QWidget* buddy = nullptr) {
        auto* l = new QLabel(text, this);
        if (buddy) {
            l->setBuddy(buddy);
        }
        return l;
    };

    auto* fonts = new QGroupBox(QStringLiteral("字体"), this);
    auto* fontRow = new QHBoxLayout(fonts);
    // The texts stand in the order of the Fonts array, because the button's position is the index
    // OnFont uses: the fourth, 正文, has index 3 and id 1036.
    const QString fontTexts[IndicatorDocPrintSettings::FontCount] = {
        QStringLiteral("&1.文号"), QStringLiteral("&2.标题"), QStringLiteral("&3.单位"),
        QStringLiteral("&4.正文"), QStringLiteral("&5.落款"), QStringLiteral("&6.附注")};
    for (int i = 0; i < IndicatorDocPrintSettings::FontCount; ++i) {
        QPushButton* button = MakeButton(IDC_FONT_FIRST + i, fontTexts[i]);
        fontRow->addWidget(button);
        // i is captured by value; a reference to the loop variable would no longer be valid when
        // the button is pressed.
        MapCommand(IDC_FONT_FIRST + i, [this, i] { OnFont(i); });
    }

    m_paper = combo(IDC_PAPER, true);
    m_spacing = edit(IDC_SPACING, QStringLiteral("NUMBER"), 4, 3);
    // The numbers and the rule lines are taken as typed; more than they
    // take is refused at 确认 with the limit.
    const auto digits = [&](int id, int most, const QString& caption) {
        // The filter admits digits and LimitToDigits carries the length. Four digits reach 9999,
        // which is 999.9 mm in the unit of 0.1 mm; the blank lines get one digit, so at most 9.
        CFilterEdit* e = edit(id, QStringLiteral("STRING DIGIT"), -1);
        fw::LimitToDigits(*e, most, caption);
        return e;
    };
    m_top = digits(IDC_TOP, 4, QStringLiteral("上边距"));
    m_left = digits(IDC_LEFT, 4, QStringLiteral("左边距"));
    m_right = digits(IDC_RIGHT, 4, QStringLiteral("右边距"));
    m_bottom = digits(IDC_BOTTOM, 4, QStringLiteral("下边距"));
    m_numberLine = digits(IDC_NUMBER_LINE, 4, QStringLiteral("文号行"));
    m_titleLine = digits(IDC_TITLE_LINE, 4, QStringLiteral("标题行"));
    m_blankLines = digits(IDC_BLANK_LINES, 1, QStringLiteral("单位行前空行"));
    m_signer = check(IDC_SIGNER, QStringLiteral("需要签发人"));
    m_alignment = combo(IDC_ALIGNMENT, false);
    m_appendUnit = check(IDC_APPEND_UNIT, QStringLiteral("文末加注发文单位"));
    m_noteRules = edit(IDC_NOTE_RULES, QStringLiteral("STRING ;1234567890"), -1);
    fw::LimitToCharacters(*m_noteRules, 40, QStringLiteral("附注划线行号"));
    m_yearInWord = check(IDC_YEAR_IN_WORD, QStringLiteral("文号字中含年度"));
    m_bracket = combo(IDC_BRACKET, false);
    m_ruleWidth = combo(IDC_RULE_WIDTH, false);
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));
    ok->setDefault(true);

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(fonts, row++, 0, 1, 4);

    auto* paperBox = new QGroupBox(QStringLiteral("纸张(单位0.1毫米)"), this);
    auto* paperRow = new QHBoxLayout(paperBox);
    paperRow->addWidget(m_paper, 1);
    paperRow->addWidget(label(QStringLiteral("行距(倍)"), m_spacing));
    paperRow->addWidget(m_spacing);
    grid->addWidget(paperBox, row++, 0, 1, 4);

    auto* margins = new QGroupBox(QStringLiteral("页边距(单位0.1毫米)"), this);
    auto* mg = new QGridLayout(margins);
    mg->addWidget(label(QStringLiteral("上："), m_top), 0, 0);
    mg->addWidget(m_top, 0, 1);
    mg->addWidget(label(QStringLiteral("下："), m_bottom), 0, 2);
    mg->addWidget(m_bottom, 0, 3);
    mg->addWidget(label(QStringLiteral("左："), m_left), 1, 0);
    mg->addWidget(m_left, 1, 1);
    mg->addWidget(label(QStringLiteral("右："), m_right), 1, 2);
    mg->addWidget(m_right, 1, 3);
    // row is not advanced here, so the group of line positions shares this grid row: margins in
    // columns 0 and 1, line positions in columns 2 and 3.
    grid->addWidget(margins, row, 0, 1, 2);

    auto* lines = new QGroupBox(QStringLiteral("文字行到上纸边距离(0.1mm)"), this);
    auto* lg = new QGridLayout(lines);
    lg->addWidget(label(QStringLiteral("文号行："), m_numberLine), 0, 0);
    lg->addWidget(m_numberLine, 0, 1);
    lg->addWidget(label(QStringLiteral("标题行："), m_titleLine), 1, 0);
    lg->addWidget(m_titleLine, 1, 1);
    grid->addWidget(lines, row++, 2, 1, 2);

    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(label(QStringLiteral("单位行前空"), m_blankLines));
    unitRow->addWidget(m_blankLines);
    unitRow->addWidget(label(QStringLiteral("行")));
    unitRow->addWidget(m_signer);
    unitRow->addWidget(label(QStringLiteral("文号"), m_alignment));
    unitRow->addWidget(m_alignment);
    unitRow->addWidget(m_appendUnit);
    unitRow->addStretch();
    grid->addLayout(unitRow, row++, 0, 1, 4);

    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(m_yearInWord);
    yearRow->addWidget(label(QStringLiteral("文号中的年度括号："), m_bracket));
    yearRow->addWidget(m_bracket);
    yearRow->addStretch();
    grid->addLayout(yearRow, row++, 0, 1, 4);

    auto* notesRow = new QHBoxLayout;
    notesRow->addWidget(label(QStringLiteral("在附注区域"), m_noteRules));
    notesRow->addWidget(m_noteRules, 1);
    notesRow->addWidget(label(QStringLiteral("行后，划线（多行时，行号间以“;”分隔）")));
    notesRow->addWidget(label(QStringLiteral("线粗："), m_ruleWidth));
    notesRow->addWidget(m_ruleWidth);
    grid->addLayout(notesRow, row++, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row++, 0, 1, 4);

    // toggled also fires when ShowSettings changes the check mark, not only on a click, so the
    // bracket box follows both.
    fw::ConnectControl(m_yearInWord, &QCheckBox::toggled, this, [this] { OnYearInWord(); });
}

IndicatorDocPageSetupDialog::~IndicatorDocPageSetupDialog() = default;

bool IndicatorDocPageSetupDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // A failed load is reported and the dialog still opens, showing what m_settings holds at that
    // point.
    try {
        m_settings.Load(m_pDatabase);
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    m_paper->clear();
    m_paper->addItems(PaperList());
    m_alignment->clear();
    m_alignment->addItems({QStringLiteral("水平居左"), QStringLiteral("水平居中"), QStringLiteral("水平居右")});
    m_bracket->clear();
    // The position in OpeningBrackets is what YearBracket stores, so the entries must keep the
    // printer's order.
    for (QChar bracket : IndicatorDocPrinter::OpeningBrackets()) {
        m_bracket->addItem(QString(bracket));
    }
    m_ruleWidth->clear();
    // Entry i stands at position i - 1; ShowSettings and ValidateOK convert between width and
    // position by that one.
    for (int i = 1; i <= 10; ++i) {
        m_ruleWidth->addItem(QString::number(i));
    }
    if (QWidget* ok = fw::FindControl(this, fw::IDOK)) {
        // Without the right OK is greyed; ValidateOK tests the right again for calls that do not
        // come from the button.
        ok->setEnabled(m_mayChange);
    }
    // Must follow the filling of the combo boxes, because an index can only be selected once its
    // entry exists.
    ShowSettings();
    // Called explicitly because toggled stays silent when the loaded value equals the box's
    // present state.
    OnYearInWord();
    return true;
}

void IndicatorDocPageSetupDialog::ShowSettings()
{
    const IndicatorDocPrintSettings& s = m_settings;
    ShowPaperText(m_paper, s.PaperWidth, s.PaperHeight);
    // Commas are taken out of the formatted number, so the field holds plain digits that
    // ValidateOK can turn back into a number.
    m_spacing->setText(ReplaceAll(FormatNumber(s.LineSpacing, 0, 0, 6, true), QStringLiteral(","), QString()));
    m_numberLine->setText(QString::number(s.NumberLineTop));
    m_titleLine->setText(QString::number(s.TitleLineTop));
    m_blankLines->setText(QString::number(s.BlankLinesBeforeUnit));
    m_top->setText(QString::number(s.MarginTop));
    m_left->setText(QString::number(s.MarginLeft));
    m_right->setText(QString::number(s.MarginRight));
    m_bottom->setText(QString::number(s.MarginBottom));
    m_noteRules->setText(s.NoteRuleLines);
    m_signer->setChecked(s.NeedSigner != 0);
    // A stored value outside 0 to 2 shows as no selection instead of a wrong entry. Left that way
    // it is read back as -1, and Validate gets to see it.
    m_alignment->setCurrentIndex(s.NumberAlignment >= 0 && s.NumberAlignment < 3 ? s.NumberAlignment : -1);
    m_appendUnit->setChecked(s.AppendIssuingUnit != 0);
    m_yearInWord->setChecked(s.YearInWord != 0);
    m_bracket->setCurrentIndex(s.YearBracket >= 0 && s.YearBracket < m_bracket->count() ? s.YearBracket : -1);
    // Width 3 selects position 2, which ValidateOK reads back as 2 + 1 = 3. A width outside 1 to
    // 10 selects nothing and is read back as -1 + 1 = 0.
    m_ruleWidth->setCurrentIndex(s.NoteRuleWidth >= 1 && s.NoteRuleWidth <= 10 ? s.NoteRuleWidth - 1 : -1);
}

void IndicatorDocPageSetupDialog::OnYearInWord()
{
    // Disabling keeps the selection, and ValidateOK still reads it, so the bracket is retained
    // while the word holds the year.
    m_bracket->setEnabled(!m_yearInWord->isChecked());
}

void IndicatorDocPageSetupDialog::OnFont(int font)
{
    // font indexes the arrays without a range test; the buttons pass 0 to FontCount - 1.
    FontStyleDialog dialog(m_settings.Fonts[font], m_settings.FontColors[font], QString(), this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    QString codes;
    // The new font and colour go into m_settings in memory; the database gets them only when
    // ValidateOK saves. The codes result is not used here.
    dialog.GetResult(m_settings.Fonts[font], m_settings.FontColors[font], codes);
}

// Translates a refusal code of the settings' Validate into the field to correct, for example -3
// into the left margin. Codes -8 and -9 both lead to the alignment box, and an unlisted code gives
// null, in which case ValidateOK leaves the focus where it is. A new code in Validate needs its
// case here.
QWidget* IndicatorDocPageSetupDialog::ControlForCode(int code) const
{
    switch (code) {
    case -1: return m_spacing;
    case -2: return m_paper;
    case -3: return m_left;
    case -4: return m_top;
    case -5: return m_numberLine;
    case -6: return m_titleLine;
    case -7: return m_blankLines;
    case -8:
    case -9: return m_alignment;
    case -10: return m_noteRules;
    case -11: return m_bracket;
    case -12: return m_ruleWidth;
    default: return nullptr;
    }
}

bool IndicatorDocPageSetupDialog::ValidateOK()
{
    // Without the right the dialog only shows the settings.
    if (!m_mayChange) {
        return false;
    }
    // Works on a copy, so a refused value or a failed save leaves m_settings as it was. The copy
    // starts from m_settings because the fonts have no field to be read from.
    IndicatorDocPrintSettings s = m_settings;
    s.LineSpacing = TextToDouble(m_spacing->text());
    s.NumberLineTop = TextToInt(m_numberLine->text());
    s.TitleLineTop = TextToInt(m_titleLine->text());
    s.BlankLinesBeforeUnit = TextToInt(m_blankLines->text());
    s.MarginLeft = TextToInt(m_left->text());
    s.MarginTop = TextToInt(m_top->text());
    s.MarginRight = TextToInt(m_right->text());
    s.MarginBottom = TextToInt(m_bottom->text());
    // Cleared first, so that the former paper size cannot pass for one read from the text.
    s.PaperWidth = 0;
    s.PaperHeight = 0;
    // The text is read rather than the index because the box is editable and a size may be typed
    // in. This test comes before Validate, so a bad paper size is reported ahead of the other
    // fields.
    if (!ReadPaperText(m_paper->currentText(), s.PaperWidth, s.PaperHeight)) {
        fw::AfxMessageBox(QStringLiteral("未录入有效的纸张宽度！"), fw::MB_ICONERROR);
        m_paper->setFocus();
        return false;
    }
    // Check boxes are stored as 1 or 0, while ShowSettings takes any value other than 0 as
    // checked.
    s.NeedSigner = m_signer->isChecked() ? 1 : 0;
    s.NumberAlignment = m_alignment->currentIndex();
    s.AppendIssuingUnit = m_appendUnit->isChecked() ? 1 : 0;
    s.NoteRuleLines = m_noteRules->text();
    s.YearInWord = m_yearInWord->isChecked() ? 1 : 0;
    s.YearBracket = m_bracket->currentIndex();
    s.NoteRuleWidth = m_ruleWidth->currentIndex() + 1;

    const int code = s.Validate();
    if (code != 0) {
        if (QWidget* control = ControlForCode(code)) {
            control->setFocus();
        }
        return false;
    }
    try {
        s.Save(m_pDatabase);
    } catch (const CDaoException& e) {
        // Returning false refuses OK, so the entries stay in the fields for another try.
        fw::ReportException(e);
        return false;
    }
    // Only now, after the save, does Settings() return the new values.
    m_settings = s;
    return true;
}

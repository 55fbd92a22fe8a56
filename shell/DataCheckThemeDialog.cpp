/*
 * Edits one theme and writes it to the year file when the operator confirms. OnInitDialog fills
 * the text members, from the next free number for a new theme or from the stored row for an
 * existing one, and DoDataExchange moves them to and from the controls. ValidateOK turns the
 * number text into an integer and hands the theme to the store, which refuses a number already
 * taken. The dialog remembers the number it was opened with apart from the one being typed, so a
 * theme can be renumbered.
 */
#include "shell/DataCheckThemeDialog.h"

#include "core/FileToolText.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/DataCheckThemes.h"
#include "ui/CFilterEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DataCheckThemeDialog::DataCheckThemeDialog(bool isNew, int number, CDaoDatabase* db, QWidget* parent)
    : PlacementDialog(IDD_DATA_CHECK_THEME, parent, 128)
    , m_isNew(isNew)
    , m_oldNumber(number)
    , m_number(number)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("数据检测主题"));
    m_numberEdit = new CFilterEdit(this);
    fw::SetControlId(m_numberEdit, IDC_THEME_NUMBER);
    auto* title = new CFilterEdit(this);
    fw::SetControlId(title, IDC_THEME_TITLE);
    auto* formula = new CFilterEdit(this);
    fw::SetControlId(formula, IDC_THEME_FORMULA);
    // Taken as typed; what the columns cannot hold is refused at 确认 with
    // the limit.
    m_numberEdit->SetFilter(QStringLiteral("STRING DIGIT"));
    // The number is limited to four digits, title and formula to 200 each.
    fw::LimitToDigits(*m_numberEdit, 4, QStringLiteral("序号"));
    title->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*title, 200, QStringLiteral("主题"));
    formula->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*formula, 200, QStringLiteral("公式"));
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("序号："), m_numberEdit);
    form->addRow(QStringLiteral("主题："), title);
    form->addRow(QStringLiteral("公式："), formula);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_numberEdit->setMaximumWidth(80);
    title->setMinimumWidth(360);
}

DataCheckThemeDialog::~DataCheckThemeDialog() = default;

void DataCheckThemeDialog::DoDataExchange(bool save)
{
    PlacementDialog::DoDataExchange(save);
    // One method serves both directions; save decides which way each text goes.
    DDX_Text(save, IDC_THEME_NUMBER, m_numberText);
    DDX_Text(save, IDC_THEME_TITLE, m_title);
    DDX_Text(save, IDC_THEME_FORMULA, m_formula);
}

bool DataCheckThemeDialog::OnInitDialog()
{
    if (m_isNew) {
        setWindowTitle(QStringLiteral("新增数据关系检测主题"));
        // Only a proposal: the operator may type another number, and the store tests it again when
        // writing.
        m_number = NextDataCheckThemeNumber(m_db);
    } else {
        setWindowTitle(QStringLiteral("修改数据关系检测主题"));
        DataCheckTheme theme;
        if (!FindDataCheckTheme(m_db, m_oldNumber, theme)) {
            PlacementDialog::OnInitDialog();
            fw::AfxMessageBox(QStringLiteral("无此主题！"), fw::MB_ICONERROR);
            // Ended once its modal loop runs; ending it while it is being shown would leave the loop waiting.
            QMetaObject::invokeMethod(this, [this] { EndDialog(fw::IDCANCEL); }, Qt::QueuedConnection);
            return true;
        }
        m_title = theme.title;
        m_formula = theme.formula;
    }
    // The text members are set before the base class call, so a data exchange made there finds
    // them ready.
    m_numberText = QString::number(m_number);
    PlacementDialog::OnInitDialog();
    m_numberEdit->setFocus();
    // False follows the MFC convention for a dialog that has set the focus itself.
    return false;
}

bool DataCheckThemeDialog::ValidateOK()
{
    m_number = TextToInt(m_numberText);
    const DataCheckTheme theme{m_number, m_title, m_formula};
    // The store checks the number inside its write.
    if (m_isNew ? InsertDataCheckTheme(m_db, theme) : ReplaceDataCheckTheme(m_db, m_oldNumber, theme)) {
        return true;
    }
    fw::AfxMessageBox(QStringLiteral("此序号的主题已存在！"), fw::MB_ICONERROR);
    m_numberEdit->setFocus();
    return false;
}

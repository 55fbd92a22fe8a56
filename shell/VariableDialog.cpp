/*
 * Edits the name, expression, type and note of one variable through public fields that the caller
 * fills before the dialog runs. OnInitDialog carries the fields into the controls, and
 * DoDataExchange with save set carries them back. ValidateOK then judges the fields, not the
 * controls, so the exchange has to come first. The type lives in three flags tied to the radio
 * buttons; SetType and GetType translate between them and the type number.
 */
#include "shell/VariableDialog.h"

#include "core/VarSet.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

VariableDialog::VariableDialog(const QString& caption, const QString& oldName, QWidget* parent)
    : PlacementDialog(IDD, parent)
    , m_sOldName(oldName)
{
    setWindowTitle(caption);
    auto* name = new CFilterEdit(this);
    name->SetFilter(QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#abcdefghijklmnopqrstuvwxyz"));
    fw::SetControlId(name, IDC_NAME);
    auto* expression = new QLineEdit(this);
    fw::SetControlId(expression, IDC_EXPRESSION);
    auto* note = new QLineEdit(this);
    fw::SetControlId(note, IDC_NOTE);
    auto* types = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const struct {
        int id;
        const char* text;
    } radios[] = {{IDC_TEXT, "字符"}, {IDC_NUMBER, "数值"}, {IDC_AUTOMATIC, "自动"}};
    for (const auto& r : radios) {
        auto* radio = new QRadioButton(QString::fromUtf8(r.text), this);
        fw::SetControlId(radio, r.id);
        group->addButton(radio);
        types->addWidget(radio);
    }
    types->addStretch();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("变量名:"), name);
    form->addRow(QStringLiteral("变量值:"), expression);
    form->addRow(QStringLiteral("类  型:"), types);
    form->addRow(QStringLiteral("说  明:"), note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(IDC_CONFIRM, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    SetDefID(IDC_CONFIRM);
    resize(460, 170);
}

VariableDialog::~VariableDialog() = default;

int VariableDialog::GetType() const
{
    // Text wins over number, and when neither is set the answer is 100 whatever m_bAutomatic
    // holds.
    return m_bText ? 5 : m_bNumber ? 4 : 100;
}

void VariableDialog::SetType(int type)
{
    m_bText = type == 5;
    m_bNumber = type == 4;
    m_bAutomatic = !m_bText && !m_bNumber;
}

bool VariableDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    UpdateData(false);
    return true;
}

bool VariableDialog::OnCommand(int id)
{
    // The confirm button has an id of its own instead of IDOK, so it has to be led to OnOK here.
    if (id == IDC_CONFIRM) {
        OnOK();
        return true;
    }
    return PlacementDialog::OnCommand(id);
}

void VariableDialog::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_NAME, m_sName);
    DDX_Text(save, IDC_EXPRESSION, m_sExpression);
    DDX_Text(save, IDC_NOTE, m_sNote);
    // The two arrays are paired by position: a flag and its radio button must keep the same index.
    bool* flags[] = {&m_bText, &m_bNumber, &m_bAutomatic};
    const int ids[] = {IDC_TEXT, IDC_NUMBER, IDC_AUTOMATIC};
    for (int i = 0; i < 3; ++i) {
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(ids[i]))) {
            if (save) {
                *flags[i] = radio->isChecked();
            } else {
                // In an exclusive group Qt ignores clearing the button that is checked; it goes
                // out when another one is checked. One flag must therefore be true for the buttons
                // to follow the fields.
                radio->setChecked(*flags[i]);
            }
        }
    }
}

bool VariableDialog::ValidateOK()
{
    QWidget* nameEdit = GetDlgItem(IDC_NAME);
    // "#A1" passes; "#" is too short, "A1" lacks the sign and "#A#1" repeats it. The edit's filter
    // lists "#" among its characters, so its position has to be tested here.
    if (m_sName.size() <= 1 || !m_sName.startsWith(QLatin1Char('#')) || m_sName.indexOf(QLatin1Char('#'), 1) >= 0) {
        fw::AfxMessageBox(QStringLiteral("变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。"),
                          fw::MB_OK | fw::MB_ICONERROR);
        if (nameEdit) {
            nameEdit->setFocus();
        }
        return false;
    }
    // The set still holds the variable under its old name, so an unchanged name must pass before
    // the search below; otherwise changing only the expression of "#A" would be refused as a
    // duplicate.
    if (!m_sOldName.isEmpty() && m_sName == m_sOldName) {
        return true;
    }
    if (m_names && m_names->IndexOf(m_sName) >= 0) {
        fw::AfxMessageBox(QStringLiteral("变量名“%1”已被使用！").arg(m_sName), fw::MB_OK | fw::MB_ICONERROR);
        if (nameEdit) {
            nameEdit->setFocus();
        }
        return false;
    }
    return true;
}

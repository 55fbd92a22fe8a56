/*
 * Lets the user set the filters of a statement and hands them back in the dialog's public fields.
 * The constructor builds the controls and keeps the caller's values, OnInitDialog puts these into
 * the controls, and ValidateOK reads the controls back. Refresh keeps dependent controls
 * consistent, at opening and after the user changes the kind, index, department or data boxes. The
 * kind, index, level and amount unit are plain list positions, so the order of the entries carries
 * their meaning.
 */
#include "treasury/ReportOpenDialog.h"

#include "fiscal/ClassItemCombo.h"
#include "fiscal/DimItemPicker.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"
#include "ui/FillMonthCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The position of an entry is what the dialog stores, so new entries belong at the end of a list
// unless the position tests are changed with them.
QComboBox* ListBox(QWidget* parent, int id, const QStringList& entries)
{
    auto* box = new QComboBox(parent);
    fw::SetControlId(box, id);
    box->addItems(entries);
    return box;
}

CFilterEdit* PatternEdit(QWidget* parent, int id)
{
    auto* edit = new CFilterEdit(parent);
    fw::SetControlId(edit, id);
    // Lets in digits and the pattern signs * and ?, so a field can hold either a code or a
    // pattern.
    edit->SetFilter(QStringLiteral("STRING 0123456789*?"), 15);
    return edit;
}

} // namespace

// dataFlags 3 checks both data boxes and 2 the lower units' box alone; with 0, Refresh checks the
// own-data box at opening.
ReportOpenDialog::ReportOpenDialog(int kind, int index, int level, int amountUnit, int dataFlags, int unreviewed,
                                   const QString& month, const QString& department, const QString& subject,
                                   const QString& unit, const Configuration& configuration,
                                   const ItemLedger& itemLedger, CDaoDatabase* db,
                                   QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_kind(kind)
    , m_index(index)
    , m_level(level)
    , m_amountUnit(amountUnit)
    , m_own(dataFlags & 1)
    , m_lower(dataFlags & 2)
    , m_unreviewed(unreviewed != 0)
    , m_month(month)
    , m_department(department)
    , m_subject(subject)
    , m_unit(unit)
    , m_qkd(configuration.Policies().statement.extraBudgetary)
    , m_configuration(configuration)
    , m_itemLedger(itemLedger)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("打开报表"));
    m_monthBox = ListBox(this, IDC_MONTH, {});
    FillMonthCombo(m_monthBox, false);
    QStringList kinds{QString(), QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("支出(含其他项目)")};
    // These entries take positions 4 to 9. With m_qkd set the list ends at position 3, so the
    // subject field and its picker stay disabled.
    if (!m_qkd) {
        kinds << QStringLiteral("一般预算收入") << QStringLiteral("基金预算收入") << QStringLiteral("上划收入")
              << QStringLiteral("一般预算支出") << QStringLiteral("基金预算支出") << QStringLiteral("其他项目");
    }
    m_kindBox = ListBox(this, IDC_KIND, kinds);
    m_departmentBox = ListBox(this, IDC_DEPARTMENT, {});
    m_indexBox = ListBox(this, IDC_INDEX, {QStringLiteral("科目"), QStringLiteral("单位"), QStringLiteral("科目、单位"),
                                           QStringLiteral("单位、科目")});
    m_levelBox = ListBox(this, IDC_LEVEL, {QStringLiteral("类"), QStringLiteral("款"), QStringLiteral("项"),
                                           QStringLiteral("目"), QStringLiteral("节"), QStringLiteral("节外")});
    m_amountBox = ListBox(this, IDC_AMOUNT_UNIT, {QStringLiteral("分"), QStringLiteral("元"), QStringLiteral("百元"),
                                                  QStringLiteral("千元"), QStringLiteral("万元"), QStringLiteral("百万元"),
                                                  QStringLiteral("亿元")});
    m_ownBox = new QCheckBox(QStringLiteral("&1.本账单据凭证"), this);
    fw::SetControlId(m_ownBox, IDC_OWN_DATA);
    m_lowerBox = new QCheckBox(QStringLiteral("&2.下级单位报表"), this);
    fw::SetControlId(m_lowerBox, IDC_LOWER_DATA);
    m_unreviewedBox = new QCheckBox(QStringLiteral("&F.包含未核单据、凭证"), this);
    fw::SetControlId(m_unreviewedBox, IDC_UNREVIEWED);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&M.月    份："), m_monthBox);
    form->addRow(QStringLiteral("&A.收支项目："), m_kindBox);
    form->addRow(QStringLiteral("&D.业务部门："), m_departmentBox);
    for (const auto& [caption, edit, button] : {std::tuple{"&W.单    位：", int(IDC_UNIT), int(IDC_UNIT_PICK)},
                                                std::tuple{"&K.科    目：", int(IDC_SUBJECT), int(IDC_SUBJECT_PICK)}}) {
        auto* row = new QHBoxLayout;
        // The edit and its button have no member; the other methods find them by control id
        // through GetDlgItem.
        row->addWidget(PatternEdit(this, edit), 1);
        QPushButton* pick = MakeButton(button, QStringLiteral("…"));
        // Enter goes on from the field to the next, past its picker.
        fw::PassOnEnter(*pick);
        row->addWidget(pick);
        form->addRow(QString::fromUtf8(caption), row);
    }
    form->addRow(QStringLiteral("&C.索 引 栏："), m_indexBox);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_ownBox);
    boxes->addWidget(m_lowerBox);
    form->addRow(QString(), boxes);
    form->addRow(QStringLiteral("&J.科目级次："), m_levelBox);
    form->addRow(QStringLiteral("&E.金额单位："), m_amountBox);
    form->addRow(QString(), m_unreviewedBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&O.打开")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // activated and clicked are sent for user actions only, not for setCurrentIndex or setChecked,
    // so the changes Refresh makes itself do not call it again.
    for (QComboBox* box : {m_kindBox, m_indexBox, m_departmentBox}) {
        fw::ConnectControl(box, qOverload<int>(&QComboBox::activated), this, [this] { Refresh(); });
    }
    for (QCheckBox* box : {m_ownBox, m_lowerBox}) {
        fw::ConnectControl(box, &QCheckBox::clicked, this, [this] { Refresh(); });
    }
}

ReportOpenDialog::~ReportOpenDialog() = default;

bool ReportOpenDialog::OnInitDialog()
{
    FillClassItemCombo(m_departmentBox, m_itemLedger.Levels(), m_db);
    // The blank entry makes position 0 mean no department, which Refresh and ValidateOK rely on
    // when they test for a position above 0.
    m_departmentBox->insertItem(0, QString());
    m_departmentBox->setCurrentIndex(0);
    for (int i = 1; i < m_departmentBox->count() && !m_department.isEmpty(); ++i) {
        // The code is the entry's text up to the first blank. A department that matches no entry
        // leaves the blank one chosen.
        if (m_departmentBox->itemText(i).section(u' ', 0, 0) == m_department) {
            m_departmentBox->setCurrentIndex(i);
        }
    }
    // Month "03" is sought as "03 月". Without a match findText gives -1, nothing is selected, and
    // ValidateOK asks for a month.
    m_monthBox->setCurrentIndex(m_monthBox->findText(m_month + QStringLiteral(" 月")));
    // A kind beyond the shorter list, say 7 when only four entries exist, selects nothing;
    // ValidateOK then reads it as 0.
    m_kindBox->setCurrentIndex(m_kind < m_kindBox->count() ? m_kind : -1);
    m_indexBox->setCurrentIndex(m_index);
    m_levelBox->setCurrentIndex(m_level);
    m_amountBox->setCurrentIndex(m_amountUnit);
    m_ownBox->setChecked(m_own);
    m_lowerBox->setChecked(m_lower);
    m_unreviewedBox->setChecked(m_unreviewed);
    qobject_cast<QLineEdit*>(GetDlgItem(IDC_UNIT))->setText(m_unit);
    qobject_cast<QLineEdit*>(GetDlgItem(IDC_SUBJECT))->setText(m_subject);
    // Needed here because setting the controls from code does not trigger the connected handlers.
    Refresh();
    return CLxDlg::OnInitDialog();
}

void ReportOpenDialog::Refresh()
{
    const int kind = m_kindBox->currentIndex();
    // Positions 2, 3 and 7 to 9 are the expenditure kinds and 其他项目; only these can be narrowed to
    // a department.
    const bool expenditure = kind == 2 || kind == 3 || kind >= 7;
    m_departmentBox->setEnabled(expenditure);
    if (!expenditure) {
        // Resets the department before it is read below, so that a disabled box cannot go on
        // blocking the lower units' data.
        m_departmentBox->setCurrentIndex(0);
    }
    // The subject text stays in its disabled field, so switching the kind back brings it into use
    // again; ValidateOK drops it for kinds up to 3.
    const bool subject = kind >= 4;
    GetDlgItem(IDC_SUBJECT)->setEnabled(subject);
    GetDlgItem(IDC_SUBJECT_PICK)->setEnabled(subject);
    // A department's statement has no lower units.
    const bool department = m_departmentBox->currentIndex() > 0;
    if (department) {
        m_lowerBox->setChecked(false);
    }
    m_lowerBox->setEnabled(!department);
    const int index = m_indexBox->currentIndex();
    // Index 1 lists units alone and needs no subject level, which is why ValidateOK asks for none
    // there.
    m_levelBox->setEnabled(index == 0 || index == 2 || index == 3);
    // At least one data box stays checked. This must follow the department step: with only the
    // lower box checked, choosing a department clears it, and the own box takes over.
    if (!m_ownBox->isChecked() && !m_lowerBox->isChecked()) {
        m_ownBox->setChecked(true);
    }
}

bool ReportOpenDialog::Refuse(const QString& text, QWidget* focus)
{
    fw::AfxMessageBox(text, fw::MB_ICONSTOP);
    focus->setFocus();
    return false;
}

// The fields are stored as the checks go along, so they form a complete query only when this
// returns TRUE.
bool ReportOpenDialog::ValidateOK()
{
    const int month = m_monthBox->currentIndex();
    if (month < 0) {
        return Refuse(QStringLiteral("未选择月份！"), m_monthBox);
    }
    // List position 0 becomes "01" and position 11 becomes "12".
    m_month = QStringLiteral("%1").arg(month + 1, 2, 10, QLatin1Char('0'));
    // No selection, -1, counts as the blank kind 0 and is not refused.
    m_kind = qMax(0, m_kindBox->currentIndex());
    m_subject = qobject_cast<QLineEdit*>(GetDlgItem(IDC_SUBJECT))->text();
    if (m_kind <= 3) {
        m_subject.clear();
    }
    m_index = m_indexBox->currentIndex();
    if (m_index < 0) {
        return Refuse(QStringLiteral("未选择索引栏！"), m_indexBox);
    }
    m_own = m_ownBox->isChecked();
    m_lower = m_lowerBox->isChecked();
    m_level = m_levelBox->currentIndex();
    if (m_index != 1 && m_level < 0) {
        return Refuse(QStringLiteral("未选择科目级次！"), m_levelBox);
    }
    m_amountUnit = m_amountBox->currentIndex();
    if (m_amountUnit < 0) {
        return Refuse(QStringLiteral("未选择金额单位！"), m_amountBox);
    }
    m_unreviewed = m_unreviewedBox->isChecked();
    m_department = m_departmentBox->currentIndex() > 0 ? m_departmentBox->currentText().section(u' ', 0, 0) : QString();
    m_unit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_UNIT))->text();
    return true;
}

bool ReportOpenDialog::OnCommand(int id)
{
    if (id == IDC_UNIT_PICK || id == IDC_SUBJECT_PICK) {
        Pick(id == IDC_UNIT_PICK);
        return true;
    }
    return CLxDlg::OnCommand(id);
}

void ReportOpenDialog::Pick(bool unit)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(unit ? IDC_UNIT : IDC_SUBJECT));
    const int kind = m_kindBox->currentIndex();
    if (!unit && kind < 4) {
        return;
    }
    // Units are group 9; the subject kinds 4 to 9 map to groups 0 to 5, so kind 7 picks from group
    // 3.
    const int group = unit ? 9 : kind - 4;
    // The picker works on codes with the group digit in front, the field without it: "0101" in the
    // unit field goes in as "90101", and mid(1) takes the digit off the picked code.
    QString code = QString::number(group) + edit->text();
    if (PickDimItem(m_itemLedger, m_db, group, 2, code, this)) {
        edit->setText(code.mid(1));
        edit->setFocus();
    }
}

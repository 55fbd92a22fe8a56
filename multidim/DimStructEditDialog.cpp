/*
 * Edits the dimension structure of one account, either newly assigned or changed. OnInitDialog
 * decides from the mode and the number of bookings which controls are open, and ValidateOK
 * rebuilds the structure from them, checks it and saves it. In change mode the loaded state m_old
 * and the count m_rowCount are kept, so that saving can compare with what the user saw. The fifth
 * row differs from the others: it is either empty or group 9.
 */
#include "multidim/DimStructEditDialog.h"

#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimGroupCombos.h"
#include "multidim/DimStructure.h"
#include "fiscal/PmRow.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kStructureRows = 5;

// The focus may be null for a refusal that no single control can cure.
void RefuseStructure(const QString& message, QWidget* focus)
{
    fw::AfxMessageBox(message, fw::MB_ICONERROR);
    if (focus) {
        focus->setFocus();
    }
}

} // namespace

DimStructEditDialog::DimStructEditDialog(int mode, const QString& code, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : PlacementDialog(IDD, parent), m_mode(mode), m_db(db), m_code(code)
{
    m_chartAccess = chartAccess;
    m_codeEdit = new CFilterEdit(this);
    fw::SetControlId(m_codeEdit, IDC_ACCOUNT);
    m_codeEdit->SetFilter(QStringLiteral("STRING 0123456789-"));
    QPushButton* choose = MakeButton(IDC_CHOOSE, QStringLiteral("..."));
    MapCommand(IDC_CHOOSE, [this] { OnChoose(); });
    m_nameEdit = new QLineEdit(this);
    fw::SetControlId(m_nameEdit, IDC_NAME);
    m_nameEdit->setReadOnly(true);
    m_counterpartEdit = new CFilterEdit(this);
    fw::SetControlId(m_counterpartEdit, IDC_COUNTERPART);
    m_counterpartEdit->SetFilter(QStringLiteral("STRING 0123456789-"));
    m_debit = new QRadioButton(QStringLiteral("借"), this);
    fw::SetControlId(m_debit, IDC_DEBIT);
    m_credit = new QRadioButton(QStringLiteral("贷"), this);
    fw::SetControlId(m_credit, IDC_CREDIT);
    // Typing updates the name at once, without waiting for a data exchange.
    fw::ConnectControl(m_codeEdit, &QLineEdit::textChanged, this, [this] { ShowName(); });

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("&K.会计科目："), this), 0, 0);
    grid->addWidget(m_codeEdit, 0, 1);
    grid->addWidget(choose, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("&M.名    称："), this), 1, 0);
    grid->addWidget(m_nameEdit, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("&H.在汇总账套中对应的科目："), this), 2, 0);
    grid->addWidget(m_counterpartEdit, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("&Y.余额方向："), this), 3, 0);
    auto* directions = new QHBoxLayout;
    directions->addWidget(m_debit);
    directions->addWidget(m_credit);
    grid->addLayout(directions, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("&P.位置     科目组"), this), 4, 0, 1, 3);
    for (int r = 0; r < kStructureRows; ++r) {
        auto* position = new CFilterEdit(this);
        fw::SetControlId(position, IDC_POSITION1 + r);
        position->SetFilter(QStringLiteral("STRING DIGIT"), 1);
        // The positions start as 1 to 5, so rows the user leaves alone keep their own place.
        position->setText(QString::number(r + 1));
        auto* group = new QComboBox(this);
        fw::SetControlId(group, IDC_GROUP1 + r);
        m_positions << position;
        m_groups << group;
        grid->addWidget(position, 5 + r, 0);
        grid->addWidget(group, 5 + r, 1, 1, 2);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    layout->addLayout(buttons);
}

DimStructEditDialog::~DimStructEditDialog() = default;

// Only the account code is trimmed after saving; ValidateOK relies on this when it tests for an
// empty code.
void DimStructEditDialog::DoDataExchange(bool save)
{
    PlacementDialog::DoDataExchange(save);
    DDX_Text(save, IDC_ACCOUNT, m_code);
    DDX_Text(save, IDC_COUNTERPART, m_counterpart);
    if (save) {
        m_code = m_code.trimmed();
    }
}

bool DimStructEditDialog::OnInitDialog()
{
    const bool assigning = m_mode == kAssign;
    m_codeEdit->setEnabled(assigning);
    GetDlgItem(IDC_CHOOSE)->setEnabled(assigning);
    FillDimGroupCombos(m_groups, m_db);
    for (QComboBox* group : m_groups) {
        // The blank entry at index 0 means no group and shifts the real entries up by one.
        group->insertItem(0, QString());
        group->setCurrentIndex(0);
    }
    m_debit->setChecked(true);
    if (assigning) {
        setWindowTitle(QStringLiteral("将某一会计科目指定成多维子目核算..."));
        m_groups[0]->setCurrentIndex(1);
    } else {
        setWindowTitle(QStringLiteral("修改子目结构..."));
        m_account.LoadDimAccount(m_code, m_db);
        ShowUserMessage(m_account.Message());
        m_account.Code() = m_code;
        // Taken after loading and before any edit, as this copy is handed to the save as the
        // former structure.
        m_old = m_account;
        for (int r = 0; r < 4; ++r) {
            bool ok = false;
            const int group = m_account.DimGroup(r).trimmed().toInt(&ok);
            // Groups 0 to 8 stand at index group + 1 behind the blank, so group 3 selects index 4.
            // Text that is not a number in this range selects the blank.
            m_groups[r]->setCurrentIndex(ok && group >= 0 && group < 9 ? group + 1 : 0);
        }
        // The last row offers just used or unused, because ValidateOK writes "9" for it whatever
        // the entry says.
        m_groups[4]->setCurrentIndex(m_account.DimGroup(4).trimmed().isEmpty() ? 0 : 1);
        (m_account.ColumnDirection() < 0 ? m_credit : m_debit)->setChecked(true);
        m_counterpart = DimCounterpart(m_code, m_db);
        m_rowCount = CountAccountPmRows(m_code, m_db);
        m_hasRows = m_rowCount > 0;
    }
    // With bookings only the first four positions can be edited, without them only the groups. The
    // two are never open together, so existing rows are reordered but not given other groups.
    for (int r = 0; r < kStructureRows; ++r) {
        m_positions[r]->setEnabled(!assigning && m_hasRows && r < 4);
        m_groups[r]->setEnabled(assigning || !m_hasRows);
    }
    PlacementDialog::OnInitDialog();
    ShowName();
    return true;
}

// Reads the edit and not m_code, which is brought up to date only by a data exchange.
void DimStructEditDialog::ShowName()
{
    const QString code = m_codeEdit->text().trimmed();
    m_nameEdit->setText(code.isEmpty() ? QString() : AccountName(code, m_db));
}

void DimStructEditDialog::OnChoose()
{
    AccountListDialog chooser(
        m_db,
        AccountListOptions{.kind = CZwSubt::kAccounts, .pickPolicy = 1, .initialCode = m_codeEdit->text().trimmed()},
        m_chartAccess(CZwSubt::kAccounts),
        this);
    if (chooser.DoModal() == fw::IDOK) {
        // A marked selection goes first and only its first code is used; without one, the
        // chooser's current account is taken.
        const QString chosen = chooser.m_selectedCodes.isEmpty() ? chooser.CurrentLevel() : chooser.m_selectedCodes.first();
        m_codeEdit->setText(chosen);
        ShowName();
    }
    m_codeEdit->setFocus();
}

bool DimStructEditDialog::ValidateOK()
{
    if (m_code.isEmpty()) {
        RefuseStructure(QStringLiteral("应指定一个存在的会计科目！"), m_codeEdit);
        return false;
    }
    QList<int> positions;
    for (CFilterEdit* position : m_positions) {
        bool ok = false;
        const int p = position->text().trimmed().toInt(&ok);
        // Text that is not a number counts as position 0 and is left to the check below, which
        // names the row to correct.
        positions << (ok ? p : 0);
    }
    QString message;
    const int row = CheckDimPositions(positions, message);
    if (row >= 0) {
        RefuseStructure(message, m_positions[row]);
        return false;
    }
    // Assigning starts from an empty record on each attempt, so nothing from a refused one is
    // left. Changing goes on with the record loaded by OnInitDialog.
    if (m_mode == kAssign) {
        m_account = CZwSubt(CZwSubt::kAccounts);
        m_account.BindFields();
    }
    m_account.Code() = m_code;
    int chosen = 0;
    int quantityGroups = 0;
    // Writes all five groups afresh from the combos, in the order of the rows. A reordering done
    // by an attempt whose save was refused is thus undone before the next one.
    for (int r = 0; r < kStructureRows; ++r) {
        const QString label = m_groups[r]->currentText();
        m_account.DimGroup(r) = m_groups[r]->currentIndex() <= 0 ? QString() : r == 4 ? QStringLiteral("9") : label.left(1);
        if (m_account.DimGroup(r).isEmpty()) {
            continue;
        }
        ++chosen;
        int quantity = 0;
        QString name;
        LoadDimGroupDefinition(m_account.DimGroup(r).toInt(), quantity, name, m_db);
        // Counts the chosen groups that are kept by quantity, of which a structure may have at
        // most one.
        quantityGroups += quantity != 0 ? 1 : 0;
    }
    if (chosen == 0) {
        RefuseStructure(QStringLiteral("应至少选择一组子目组合！"), m_groups[0]);
        return false;
    }
    if (quantityGroups > 1) {
        RefuseStructure(QStringLiteral("子目中只能有一个是按数量金额核算的！"), m_groups[0]);
        return false;
    }
    m_account.ColumnDirection() = m_credit->isChecked() ? -1 : 1;
    // Counts the bookings again, since others may have been added or removed while the dialog was
    // open. A different count means that the choice between reordering and regrouping may no
    // longer hold.
    if (m_mode == kChange && CountAccountPmRows(m_code, m_db) != m_rowCount) {
        RefuseStructure(QStringLiteral("账簿记录出现了变化，不能修改！"), nullptr);
        return false;
    }
    // The list stays empty unless existing rows must follow the new order, so the save can tell a
    // reordering from a change of groups.
    QList<int> moved;
    if (m_mode == kChange && m_hasRows) {
        ReorderDimGroups(m_account, positions);
        moved = positions;
    }
    UserMessage refusal;
    // A null former structure marks a first assignment. The result of the save becomes the result
    // of the validation, after any refusal has been shown.
    const bool saved =
        SaveDimAccountStructure(m_account, m_mode == kChange ? &m_old : nullptr, moved, m_counterpart, m_db, &refusal);
    ShowUserMessage(refusal);
    return saved;
}

/*
 * Runs one of two conversions on an account at one of five positions: its sub-accounts become
 * items of a group, or the items of a position become sub-accounts again. Each change of the code
 * text reaches ShowAccount, which rereads the account and leaves m_exists and the enabled boxes as
 * the state the run relies on. The run itself is handed to PmRow, whose outcome comes back as one
 * message; the dialog then rereads the account and stays open for the next one.
 */
#include "multidim/DimConvertDialog.h"

#include "ledger/AccountListDialog.h"
#include "fiscal/DimGroupCombos.h"
#include "multidim/DimStructListDialog.h"
#include "fiscal/PmRow.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kConvertPositions = 5;
// The same limit that CancelMultiDimAccounting sets for the sub-account codes it builds.
constexpr int kAccountCodeLength = 25;

// The focus moves only after the modal box has closed, so the operator lands on the control to
// correct.
void RefuseRun(const QString& message, QWidget* focus)
{
    fw::AfxMessageBox(message, fw::MB_ICONERROR);
    if (focus) {
        focus->setFocus();
    }
}

} // namespace

// The check and the combo of position p take ids counted up from IDC_POSITION1 and IDC_GROUP1 and
// go into their lists in that order, so p serves as index everywhere else.
DimConvertDialog::DimConvertDialog(const ItemLedger& itemLedger, int mode, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : PlacementDialog(IDD, parent), m_mode(mode), m_itemLedger(itemLedger), m_db(db)
{
    m_chartAccess = chartAccess;
    m_codeEdit = new CFilterEdit(this);
    fw::SetControlId(m_codeEdit, IDC_ACCOUNT);
    m_codeEdit->SetFilter(QStringLiteral("MDBSTRING 0123456789-"), kAccountCodeLength);
    QPushButton* choose = MakeButton(IDC_CHOOSE, QStringLiteral("..."));
    MapCommand(IDC_CHOOSE, [this] { OnChoose(); });
    m_nameEdit = new QLineEdit(this);
    fw::SetControlId(m_nameEdit, IDC_NAME);
    m_nameEdit->setReadOnly(true);
    fw::ConnectControl(m_codeEdit, &QLineEdit::textChanged, this, [this] { ShowAccount(); });

    static const char* const kCaptions[] = {"&1.第一子目：", "&2.第二子目：", "&3.第三子目：", "&4.第四子目：",
                                            "&5.第五子目："};
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("&K.会计科目："), this), 0, 0);
    grid->addWidget(m_codeEdit, 0, 1);
    grid->addWidget(choose, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("&M.名    称："), this), 1, 0);
    grid->addWidget(m_nameEdit, 1, 1, 1, 2);
    for (int p = 0; p < kConvertPositions; ++p) {
        auto* check = new QCheckBox(QString::fromUtf8(kCaptions[p]), this);
        fw::SetControlId(check, IDC_POSITION1 + p);
        fw::ConnectControl(check, &QCheckBox::clicked, this, [this, p] { OnPositionClicked(p); });
        auto* group = new QComboBox(this);
        fw::SetControlId(group, IDC_GROUP1 + p);
        m_positions << check;
        m_groups << group;
        grid->addWidget(check, 2 + p, 0);
        grid->addWidget(group, 2 + p, 1, 1, 2);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.执行")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭")));
    layout->addLayout(buttons);
}

DimConvertDialog::~DimConvertDialog() = default;

// Trimmed on the way in so that m_code equals the code ShowAccount looked up, which trims the edit
// text itself.
void DimConvertDialog::DoDataExchange(bool save)
{
    PlacementDialog::DoDataExchange(save);
    DDX_Text(save, IDC_ACCOUNT, m_code);
    if (save) {
        m_code = m_code.trimmed();
    }
}

bool DimConvertDialog::OnInitDialog()
{
    setWindowTitle(m_mode == kCancel ? QStringLiteral("撤销多维子目核算模式") : QStringLiteral("将会计科目的子目多维子目化"));
    FillDimGroupCombos(m_groups, m_db);
    // The blank entry shifts every group down by one: index 0 means no group. ShowAccount and
    // ValidateOK count on this, so it has to be in place before either runs.
    for (QComboBox* group : m_groups) {
        group->insertItem(0, QString());
        group->setCurrentIndex(0);
    }
    PlacementDialog::OnInitDialog();
    // Called outright because textChanged stays silent when the edit's text does not change, as
    // with an empty code.
    ShowAccount();
    return true;
}

void DimConvertDialog::ShowAccount()
{
    const QString code = m_codeEdit->text().trimmed();
    // Starting from a new record keeps values of the previously typed account from showing
    // through.
    m_account = CZwSubt(CZwSubt::kAccounts);
    m_account.BindFields();
    m_account.Code() = code;
    // An empty code is never queried and counts as not existing.
    m_exists = !code.isEmpty() && m_account.SelectFirst(m_db, CLxData::kSelf, false) == 1;
    if (!code.isEmpty()) {
        ShowUserMessage(m_account.Message());
    }
    if (!m_exists) {
        m_account.ClearValues();
        m_account.Code() = code;
    }
    m_nameEdit->setText(m_exists ? m_account.Name().trimmed() : QString());
    const bool dimensional = m_exists && m_account.AccountKind().trimmed() == QLatin1String("a");
    for (int p = 0; p < kConvertPositions; ++p) {
        const QString digit = m_account.DimGroup(p).trimmed();
        int index = 0;
        if (!digit.isEmpty()) {
            // Group digit "3" selects index 4, past the blank entry. The last position takes index
            // 1 whatever its digit. An index beyond the list falls back to blank below.
            index = p == 4 ? 1 : digit.toInt() + 1;
        }
        m_groups[p]->setCurrentIndex(index < m_groups[p]->count() ? index : 0);
        m_positions[p]->setChecked(false);
        // When cancelling, the combos only display, and a position can be ticked only if the
        // account is of kind "a" and has a group there. When converting, only positions still
        // without a group are open.
        if (m_mode == kCancel) {
            m_groups[p]->setEnabled(false);
            m_positions[p]->setEnabled(dimensional && !digit.isEmpty());
        } else {
            m_groups[p]->setEnabled(digit.isEmpty());
            m_positions[p]->setEnabled(digit.isEmpty());
        }
    }
}

// Makes the boxes exclusive while still letting the ticked one be cleared. It hangs on clicked,
// which setChecked does not emit, so clearing the others does not call back here.
void DimConvertDialog::OnPositionClicked(int position)
{
    if (!m_positions[position]->isChecked()) {
        return;
    }
    for (int p = 0; p < kConvertPositions; ++p) {
        if (p != position) {
            m_positions[p]->setChecked(false);
        }
    }
}

void DimConvertDialog::OnChoose()
{
    const QString current = m_codeEdit->text().trimmed();
    if (m_mode == kCancel) {
        DimStructListDialog chooser(m_itemLedger, DimStructListDialog::kChoose, current, m_db, m_chartAccess, this);
        if (chooser.DoModal() == fw::IDOK) {
            m_codeEdit->setText(chooser.ChosenCode());
        }
    } else {
        AccountListDialog chooser(
            m_db, AccountListOptions{.kind = CZwSubt::kAccounts, .pickPolicy = 2, .initialCode = current},
            m_chartAccess(CZwSubt::kAccounts), this);
        if (chooser.DoModal() == fw::IDOK) {
            // With nothing selected in the list, the level it currently stands on is taken.
            // Setting the text triggers ShowAccount if the code differs.
            m_codeEdit->setText(chooser.m_selectedCodes.isEmpty() ? chooser.CurrentLevel()
                                                                  : chooser.m_selectedCodes.first());
        }
    }
    m_codeEdit->setFocus();
}

// Returns false even after a successful run, which keeps the dialog open.
bool DimConvertDialog::ValidateOK()
{
    if (m_code.isEmpty() || !m_exists) {
        RefuseRun(QStringLiteral("应指定一个存在的会计科目！"), m_codeEdit);
        return false;
    }
    int position = -1;
    for (int p = 0; p < kConvertPositions; ++p) {
        if (m_positions[p]->isChecked()) {
            position = p;
        }
    }
    if (position < 0) {
        RefuseRun(QStringLiteral("应指定子目！"), m_positions[0]);
        return false;
    }
    int group = -1;
    if (m_mode == kConvert) {
        // Index 0 is the blank entry and -1 no selection; both are refused. Otherwise the first
        // character of the entry is the group digit.
        if (m_groups[position]->currentIndex() <= 0) {
            RefuseRun(QStringLiteral("未指定科目组！"), m_groups[position]);
            return false;
        }
        group = m_groups[position]->currentText().left(1).toInt();
    }
    UserMessage told;
    try {
        // Lives only inside the try block, so it is destroyed before an exception is reported or
        // the result is shown.
        const auto wait = WaitPopup::ShowOnScreen();
        if (m_mode == kCancel) {
            PmRow::CancelMultiDimAccounting(m_itemLedger.Levels(), m_code, position, m_db, &told);
        } else {
            PmRow::ConvertSubItemsToDimension(m_itemLedger.Levels(), m_code, position, group, m_db, &told);
        }
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    ShowUserMessage(told);
    // The run may have changed the account's kind and groups. Rereading also unticks every
    // position, so another run needs a fresh choice.
    ShowAccount();
    return false;
}

/*
 * Adds an account, five item fields and an output position to the controls of the balance query
 * dialog, and checks them on OK. LoadAccount is the centre: it reads the account edit, keeps the
 * loaded account in m_account, and sets captions, enabled fields and the output list from the
 * account's item groups. PickItem and ValidateOK then take the groups from m_account. Item codes
 * are stored with a leading group digit but shown without it, so the digit is cut off on the way
 * in and put back on the way out.
 */
#include "multidim/DimBalanceQueryDialog.h"

#include "core/CLxData.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "ledger/AccountListDialog.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimItemPicker.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

int DimBalanceQueryDialog::CaptionId(int position)
{
    // The ids do not run in order, so a caption can't be found by adding the position to the first
    // id. Positions outside 0 to 4 are clamped.
    static const int ids[5] = {1104, 1103, 1102, 1105, 1107};
    return ids[qBound(0, position, 4)];
}

DimBalanceQueryDialog::DimBalanceQueryDialog(const ItemLedger& itemLedger, CDaoDatabase* db,
                                             const QString& yearText, const QString& startDate, const QString& endDate,
                                             const QString& accountCode, const QStringList& itemCodes, int outputPosition,
                                             const QString& scope, int includeUnreviewed, int dropBalanced,
                                             int dropZeroMovement, int balanceOnly,
                                             const ChartAccessFor& chartAccess, QWidget* parent)
    : BalanceQueryDialog(1, db, yearText, startDate, endDate, QString(), scope, includeUnreviewed, 1,
                         dropBalanced, dropZeroMovement, balanceOnly, chartAccess, IDD, parent)
    , m_dimAccountCode(accountCode)
    , m_itemCodes(itemCodes)
    , m_outputPosition(outputPosition)
    , m_itemLedger(itemLedger)
{
    // Padding to five entries lets ValidateOK assign by index whatever length the caller's list
    // had.
    while (m_itemCodes.size() < 5) {
        m_itemCodes << QString();
    }
    for (const QString& code : m_itemCodes) {
        // Drops the group digit: "20101" is shown as "0101". An empty code stays empty.
        m_shownCodes << code.mid(1);
    }
    auto* box = new QGroupBox(QStringLiteral("子目输出模式"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("&K.会计科目："), box), 0, 0);
    m_accountEdit = new CFilterEdit(box);
    fw::SetControlId(m_accountEdit, IDC_DIM_ACCOUNT);
    m_accountEdit->SetFilter(QStringLiteral("STRING 0123456789-"), 25);
    grid->addWidget(m_accountEdit, 0, 1);
    // Enter goes on from field to field past the pickers.
    QPushButton* accountBrowse = MakeButton(IDC_DIM_ACCOUNT_BROWSE, QStringLiteral("..."));
    fw::PassOnEnter(*accountBrowse);
    grid->addWidget(accountBrowse, 0, 2);
    for (int i = 0; i < 5; ++i) {
        auto* caption = new QLabel(box);
        fw::SetControlId(caption, CaptionId(i));
        auto* edit = new CFilterEdit(box);
        fw::SetControlId(edit, IDC_DIM_ITEM0 + i);
        edit->SetFilter(QStringLiteral("STRING DIGIT"), 20);
        caption->setBuddy(edit);
        QPushButton* button = MakeButton(IDC_DIM_ITEM_BROWSE0 + i, QStringLiteral("..."));
        fw::PassOnEnter(*button);
        grid->addWidget(caption, 1 + i, 0);
        grid->addWidget(edit, 1 + i, 1);
        grid->addWidget(button, 1 + i, 2);
        m_itemEdits << edit;
        m_itemButtons << button;
    }
    m_output = new QComboBox(box);
    fw::SetControlId(m_output, IDC_DIM_OUTPUT);
    grid->addWidget(m_output, 6, 1);
    if (auto* layout = qobject_cast<QGridLayout*>(this->layout())) {
        layout->addWidget(box, layout->rowCount(), 0, 1, 2);
    }
    // textEdited fires only for typing, not for setText, so code that fills the account edit
    // itself has to call LoadAccount afterwards.
    fw::ConnectControl(m_accountEdit, &QLineEdit::textEdited, this, [this] { LoadAccount(); });
}

DimBalanceQueryDialog::~DimBalanceQueryDialog() = default;

bool DimBalanceQueryDialog::OnInitDialog()
{
    BalanceQueryDialog::OnInitDialog();
    // The account of this dialog is 1179; the balance query's own edit is unused.
    for (int id : {int(IDC_ACCOUNT), int(IDC_BROWSE)}) {
        if (QWidget* w = GetDlgItem(id)) {
            w->setEnabled(false);
            w->hide();
        }
    }
    m_accountEdit->setText(m_dimAccountCode);
    for (int i = 0; i < 5; ++i) {
        m_itemEdits[i]->setText(m_shownCodes.value(i));
    }
    LoadAccount();
    return true;
}

void DimBalanceQueryDialog::LoadAccount()
{
    m_dimAccountCode = m_accountEdit->text().trimmed();
    CZwSubt account(CZwSubt::kAccounts);
    const bool loaded = !m_dimAccountCode.isEmpty() && account.LoadDimAccount(m_dimAccountCode, m_db);
    ShowUserMessage(account.Message());
    // A failed load replaces the account with a fresh one, so that the positions of the account
    // loaded before do not linger while the user is still typing.
    m_account = loaded ? account : CZwSubt(CZwSubt::kAccounts);
    m_output->clear();
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        const QString group = m_account.DimGroup(i).trimmed();
        const bool used = !group.isEmpty();
        QString name;
        if (used) {
            int quantity = 0;
            LoadDimGroupDefinition(TextToInt(group), quantity, name, m_db);
        }
        const QString label = name.isEmpty() ? FormatString("第%s子目", ChineseNumerals(i + 1)) : name;
        if (auto* caption = qobject_cast<QLabel*>(GetDlgItem(CaptionId(i)))) {
            caption->setText(FormatString("&%d.%s", i + 1, label));
        }
        if (!used) {
            m_itemEdits[i]->clear();
        } else {
            // The entry starts with the position counted from 0, while the ordinal in the fallback
            // name counts from 1. That first digit is the key: the loop below finds the preset
            // position by it and ValidateOK reads it back, so the text must keep this form.
            m_output->addItem(name.isEmpty() ? FormatString("%d 第%s子目", i, ChineseNumerals(i + 1))
                                             : FormatString("%d %s", i, name));
            any = true;
        }
        m_itemEdits[i]->setEnabled(used);
        m_itemButtons[i]->setEnabled(used);
    }
    m_output->setEnabled(any);
    // A combo box selects its first entry by itself when filled from empty. Resetting it leaves
    // nothing selected unless the preset position is among those used, and ValidateOK can then ask
    // for a choice.
    m_output->setCurrentIndex(-1);
    for (int k = 0; k < m_output->count(); ++k) {
        if (m_output->itemText(k).startsWith(QString::number(m_outputPosition))) {
            m_output->setCurrentIndex(k);
        }
    }
}

bool DimBalanceQueryDialog::OnCommand(int id)
{
    if (id == IDC_DIM_ACCOUNT_BROWSE) {
        AccountListDialog pick(m_db, AccountListOptions{.pickPolicy = 3, .initialCode = m_accountEdit->text()},
                               m_chartAccess(1), this);
        if (pick.DoModal() == fw::IDOK) {
            m_accountEdit->setText(pick.CurrentLevel());
            LoadAccount();
        }
        return true;
    }
    if (id >= IDC_DIM_ITEM_BROWSE0 && id < IDC_DIM_ITEM_BROWSE0 + 5) {
        PickItem(id - IDC_DIM_ITEM_BROWSE0);
        return true;
    }
    return BalanceQueryDialog::OnCommand(id);
}

void DimBalanceQueryDialog::PickItem(int position)
{
    const QString group = m_account.DimGroup(position).trimmed();
    if (group.isEmpty()) {
        return;
    }
    // The picker works on the full code, so the group goes in front, and mid(1) takes it off again
    // afterwards. This relies on the group being a single character.
    QString code = group + m_itemEdits[position]->text().trimmed();
    if (PickDimItem(m_itemLedger, m_db, TextToInt(group), 2, code, this)) {
        m_itemEdits[position]->setText(code.mid(1));
    }
}

bool DimBalanceQueryDialog::ValidateOK()
{
    if (!BalanceQueryDialog::ValidateOK()) {
        return false;
    }
    m_dimAccountCode = m_accountEdit->text().trimmed();
    const bool dim = !m_dimAccountCode.isEmpty() && m_account.LoadDimAccount(m_dimAccountCode, m_db);
    if (!m_dimAccountCode.isEmpty()) {
        ShowUserMessage(m_account.Message());
    }
    // An account that does not load as one kept by items still passes if it has sub-accounts. The
    // subtree count includes the account itself, so 1 means no sub-accounts and 0 means no such
    // account. An empty account skips this test and is accepted.
    if (!m_dimAccountCode.isEmpty() && !dim) {
        CZwSubt plain(CZwSubt::kAccounts);
        plain.Code() = m_dimAccountCode;
        const int rows = plain.SelectFirst(m_db, CLxData::kSubtree, false);
        ShowUserMessage(plain.Message());
        if (rows <= 1) {
            return Refuse(FormatString("会计科目“%s”不存在或没有子科目，请重输！", m_dimAccountCode), IDC_DIM_ACCOUNT);
        }
    }
    if (dim) {
        if (m_output->currentIndex() < 0) {
            return Refuse(QStringLiteral("未选择按何种子目输出余额表！"), IDC_DIM_OUTPUT);
        }
        // The first character is the position written by LoadAccount. For a plain or empty account
        // this is skipped and m_outputPosition keeps its earlier value.
        m_outputPosition = TextToInt(m_output->currentText().left(1));
    }
    // Codes are rebuilt from the edits, with the group in front. A used position left blank yields
    // the group digit alone, while an unused position, or any position when the account is not
    // kept by items, yields an empty string.
    for (int i = 0; i < 5; ++i) {
        const QString group = dim ? m_account.DimGroup(i).trimmed() : QString();
        m_itemCodes[i] = group.isEmpty() ? QString() : group + m_itemEdits[i]->text().trimmed();
    }
    return true;
}

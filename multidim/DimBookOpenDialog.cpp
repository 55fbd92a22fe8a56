/*
 * Lets the user choose an account, the items in its five positions and one position to spread over
 * columns, in two variants selected by m_mode: 1 for a period of months, 0 for opening balances.
 * The constructors build controls and store presets, OnInitDialog moves the presets into the
 * controls, and ValidateOK moves the answers back into the members. In between, LoadAccount
 * refreshes everything that depends on the account, RefreshItem looks up one item, and
 * OnPositionChosen records the column position. Subclasses supply the mode, the further checks
 * and, through CanEditItem, which positions may be filled in.
 */
#include "multidim/DimBookOpenDialog.h"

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

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The four tables are parallel, indexed by position. The ids follow no single step (the names go
// from 1026 to 1032), so they can't be computed from the position.
const int kCodeIds[5] = {1021, 1024, 1027, 1030, 1033};
const int kBrowseIds[5] = {1022, 1025, 1028, 1031, 1034};
const int kNameIds[5] = {1020, 1023, 1026, 1032, 1035};
const int kCaptionIds[5] = {1094, 1095, 1101, 1102, 1103};

// The options are ticked with Space or their letter; Enter, going from
// field to field, passes them on to 打开.
QCheckBox* Check(int id, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    fw::SetControlId(box, id);
    fw::PassOnEnter(*box);
    return box;
}

} // namespace

int DimBookOpenDialog::CodeId(int position) { return kCodeIds[qBound(0, position, 4)]; }
int DimBookOpenDialog::BrowseId(int position) { return kBrowseIds[qBound(0, position, 4)]; }
int DimBookOpenDialog::NameId(int position) { return kNameIds[qBound(0, position, 4)]; }
int DimBookOpenDialog::CaptionId(int position) { return kCaptionIds[qBound(0, position, 4)]; }

// Only controls and connections are made here. Presets are read in OnInitDialog, which leaves
// subclass constructors, and callers before the dialog opens, time to set the members.
DimBookOpenDialog::DimBookOpenDialog(const ItemLedger& itemLedger, CDaoDatabase* db, int mode, const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent), m_itemLedger(itemLedger), m_db(db), m_mode(mode)
{
    m_chartAccess = chartAccess;
    setWindowTitle(QStringLiteral("打开"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("&0.会计科目："), this), 0, 0);
    m_accountEdit = new CFilterEdit(this);
    fw::SetControlId(m_accountEdit, IDC_ACCOUNT);
    m_accountEdit->SetFilter(QStringLiteral("MDBSTRING"), 25);
    grid->addWidget(m_accountEdit, 0, 1);
    // Enter goes from field to field past the pickers and the names they
    // show, on to 打开, where an account that is none is refused.
    QPushButton* accountBrowse = MakeButton(IDC_ACCOUNT_BROWSE, QStringLiteral("…"));
    fw::PassOnEnter(*accountBrowse);
    grid->addWidget(accountBrowse, 0, 2);
    m_accountName = new QLineEdit(this);
    m_accountName->setReadOnly(true);
    fw::PassOnEnter(*m_accountName);
    fw::SetControlId(m_accountName, IDC_ACCOUNT_NAME);
    grid->addWidget(m_accountName, 0, 3);
    for (int i = 0; i < 5; ++i) {
        auto* caption = new QLabel(this);
        fw::SetControlId(caption, CaptionId(i));
        auto* edit = new CFilterEdit(this);
        fw::SetControlId(edit, CodeId(i));
        edit->SetFilter(QStringLiteral("MDBSTRING"), 20);
        caption->setBuddy(edit);
        auto* name = new QLineEdit(this);
        name->setReadOnly(true);
        fw::SetControlId(name, NameId(i));
        QPushButton* browse = MakeButton(BrowseId(i), QStringLiteral("…"));
        fw::PassOnEnter(*browse);
        fw::PassOnEnter(*name);
        grid->addWidget(caption, 1 + i, 0);
        grid->addWidget(edit, 1 + i, 1);
        grid->addWidget(browse, 1 + i, 2);
        grid->addWidget(name, 1 + i, 3);
        m_captions << caption;
        m_codeEdits << edit;
        m_browseButtons << browse;
        m_nameEdits << name;
        // The position is captured by value, since the loop variable is gone by the time the user
        // types.
        fw::ConnectControl(edit, &QLineEdit::textEdited, this, [this, i] { RefreshItem(i); });
    }
    m_start = new QComboBox(this);
    fw::SetControlId(m_start, IDC_START_MONTH);
    m_end = new QComboBox(this);
    fw::SetControlId(m_end, IDC_END_MONTH);
    m_to = new QLabel(QStringLiteral("至"), this);
    fw::SetControlId(m_to, IDC_TO);
    auto* months = new QHBoxLayout;
    months->addWidget(m_start);
    months->addWidget(m_to);
    months->addWidget(m_end);
    grid->addLayout(months, 6, 1, 1, 3);
    m_unreviewedBox = Check(IDC_UNREVIEWED, QStringLiteral("&6.包含未核凭证"), this);
    m_itemPagesBox = Check(IDC_ITEM_PAGES, QStringLiteral("子目账页"), this);
    m_multiColumnBox = Check(IDC_MULTI_COLUMN, QStringLiteral("多栏账"), this);
    grid->addWidget(m_unreviewedBox, 7, 1);
    grid->addWidget(m_itemPagesBox, 7, 3);
    grid->addWidget(m_multiColumnBox, 8, 1);
    m_columnLabel = new QLabel(QStringLiteral("栏按："), this);
    fw::SetControlId(m_columnLabel, IDC_COLUMN_LABEL);
    m_columnCombo = new QComboBox(this);
    fw::SetControlId(m_columnCombo, IDC_COLUMN_POSITION);
    grid->addWidget(m_columnLabel, 9, 0);
    grid->addWidget(m_columnCombo, 9, 1, 1, 3);
    m_hideEmptyBox = Check(IDC_HIDE_EMPTY, QStringLiteral("隐藏空栏"), this);
    grid->addWidget(m_hideEmptyBox, 10, 1);
    m_firstPageLabel = new QLabel(QStringLiteral("首页金额栏数："), this);
    fw::SetControlId(m_firstPageLabel, IDC_FIRST_PAGE_LABEL);
    m_firstPage = new QComboBox(this);
    fw::SetControlId(m_firstPage, IDC_FIRST_PAGE);
    grid->addWidget(m_firstPageLabel, 11, 0);
    grid->addWidget(m_firstPage, 11, 1);
    m_repeatBox = Check(IDC_REPEAT, QStringLiteral("栏多需分页时续页需要日期摘要栏"), this);
    grid->addWidget(m_repeatBox, 12, 1, 1, 3);
    // The buttons stand at the top right, where nothing the account shows
    // or hides can move them.
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&O.打开"));
    ok->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭")));
    buttons->addStretch();
    grid->addLayout(buttons, 0, 4, 6, 1);
    fw::ConnectControl(m_accountEdit, &QLineEdit::textEdited, this, [this] { LoadAccount(); });
    // Like textEdited, clicked and activated report user actions only. Setting the box or the
    // combo from code does not reach these handlers, which is why LoadAccount and ValidateOK call
    // them directly.
    fw::ConnectControl(m_multiColumnBox, &QCheckBox::clicked, this, [this] { OnMultiColumn(); });
    fw::ConnectControl(m_columnCombo, qOverload<int>(&QComboBox::activated), this, [this] { OnPositionChosen(); });
}

DimBookOpenDialog::~DimBookOpenDialog() = default;

// Hook for subclasses. LoadAccount and OnPositionChosen enable a position only if the account uses
// it and this returns true.
bool DimBookOpenDialog::CanEditItem(int)
{
    return true;
}

// A position is in use exactly when the loaded account names a group for it. Blanks count as no
// group.
bool DimBookOpenDialog::UsesPosition(int position) const
{
    return !m_account.DimGroup(position).trimmed().isEmpty();
}

// The order matters: the item edits are filled first, LoadAccount then clears those the account
// does not use or the dialog does not let the user edit, and RefreshItem comes last because it
// needs the groups of the loaded account.
bool DimBookOpenDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    const bool period = m_mode == 1;
    for (int m = 1; m <= 12; ++m) {
        const QString text = FormatString("%02d月", m);
        m_start->addItem(text);
        m_end->addItem(text);
    }
    // Months count from 1 and combo entries from 0, so "03" selects index 2. A result of -1
    // selects nothing, which the period dialog refuses on OK.
    m_start->setCurrentIndex(TextToInt(m_startMonth) - 1);
    m_end->setCurrentIndex(TextToInt(m_endMonth) - 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_start, m_end, m_to, m_unreviewedBox, m_itemPagesBox}) {
        w->setVisible(period);
        w->setEnabled(period);
    }
    m_unreviewedBox->setChecked(m_includeUnreviewed != 0);
    m_itemPagesBox->setChecked(m_itemPages != 0);
    m_multiColumnBox->setChecked(m_multiColumn != 0);
    m_hideEmptyBox->setChecked(m_hideEmpty != 0);
    m_repeatBox->setChecked(m_repeat != 0);
    for (int n = 3; n <= 50; ++n) {
        m_firstPage->addItem(FormatString("%2d栏", n));
    }
    // The list starts at 3 columns, so a count of 8 is index 5. DimPeriodDialog::ValidateOK adds
    // the 3 back; both must change if the first entry does.
    m_firstPage->setCurrentIndex(m_firstPageColumns - 3);
    if (!period) {
        m_multiColumnBox->hide();
        // Without a period the same combo serves to choose the position the entry guide runs over,
        // so only its label changes and the options for columns go.
        m_columnLabel->setText(QStringLiteral("录入向导："));
        for (QWidget* w : std::initializer_list<QWidget*>{m_hideEmptyBox, m_firstPageLabel, m_firstPage, m_repeatBox}) {
            w->hide();
        }
    }
    // What an account or "多栏账" shows and hides keeps its place while
    // hidden: the dialog keeps its size and layout as the user types.
    std::initializer_list<QWidget*> toggled = {m_columnLabel, m_columnCombo};
    std::initializer_list<QWidget*> toggledInPeriod = {m_multiColumnBox, m_hideEmptyBox, m_firstPageLabel, m_firstPage,
                                                       m_repeatBox};
    for (const auto& widgets : {toggled, period ? toggledInPeriod : std::initializer_list<QWidget*>{}}) {
        for (QWidget* w : widgets) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
    }
    // A preset code wins. Otherwise the account object, if one was set beforehand, supplies it.
    m_accountEdit->setText(m_accountCode.isEmpty() ? m_account.Code() : m_accountCode);
    for (int i = 0; i < 5; ++i) {
        m_shownCodes[i] = m_itemCodes[i].mid(1);
        m_codeEdits[i]->setText(m_shownCodes[i]);
    }
    LoadAccount();
    for (int i = 0; i < 5; ++i) {
        RefreshItem(i);
    }
    return true;
}

// Runs for every edit of the account, so half-typed codes are normal here: they leave a fresh
// account, and the fields switch off until a code loads. It keeps m_accountCode equal to the
// trimmed text.
void DimBookOpenDialog::LoadAccount()
{
    m_accountCode = m_accountEdit->text().trimmed();
    CZwSubt account(CZwSubt::kAccounts);
    const bool loaded = !m_accountCode.isEmpty() && account.LoadDimAccount(m_accountCode, m_db);
    ShowUserMessage(account.Message());
    m_account = loaded ? account : CZwSubt(CZwSubt::kAccounts);
    m_accountName->setText(m_account.Name());
    bool any = false;
    // Stays -1 when the account does not use m_position. The combo would otherwise select its
    // first entry by itself on being filled, and a position nobody chose would pass ValidateOK.
    int selected = -1;
    m_columnCombo->clear();
    for (int i = 0; i < 5; ++i) {
        const bool used = UsesPosition(i);
        // Codes are cleared along with the edits, so that no item of the previous account survives
        // in a position that can't be edited now. Positions that stay editable keep their text.
        if (!used || !CanEditItem(i)) {
            m_itemCodes[i].clear();
            m_shownCodes[i].clear();
            m_codeEdits[i]->clear();
            m_nameEdits[i]->clear();
        }
        int quantity = 0;
        QString name;
        const int group = TextToInt(m_account.DimGroup(i).trimmed());
        if (used) {
            LoadDimGroupDefinition(group, quantity, name, m_db);
        }
        if (!name.isEmpty()) {
            m_captions[i]->setText(FormatString("&%d.%8s：", i + 1, name));
        } else if (i == 4) {
            // Without a group name the last position gets a caption of its own, while the other
            // four are simply numbered.
            m_captions[i]->setText(QStringLiteral("&5.单    位："));
        } else {
            m_captions[i]->setText(FormatString("&%d.第%s子目：", i + 1, ChineseNumerals(i + 1)));
        }
        m_codeEdits[i]->setEnabled(used && CanEditItem(i));
        m_browseButtons[i]->setEnabled(used && CanEditItem(i));
        if (used) {
            any = true;
            // The text doubles as the key: for position 2 and group 3 it begins "(2)3.", and
            // OnPositionChosen reads the character after the bracket. Position and combo index
            // differ as soon as an earlier position is unused, so the index can't stand in for it.
            m_columnCombo->addItem(FormatString("(%d)%d.%s", i, group, name.isEmpty() ? QStringLiteral("未命名") : name));
            if (i == m_position) {
                selected = m_columnCombo->count() - 1;
            }
        }
    }
    // No entry is taken for a position the account does not use.
    m_columnCombo->setCurrentIndex(selected);
    m_columnLabel->setVisible(any);
    m_columnCombo->setVisible(any);
    // In period mode the column controls also depend on the tick, so OnMultiColumn has the last
    // word over the visibility set just above.
    if (m_mode == 1) {
        m_multiColumnBox->setVisible(any);
        m_multiColumnBox->setEnabled(any);
        OnMultiColumn();
    }
}

// Rebuilds the full code from group and edit, for instance "2" and "0101" to "20101", then shows
// the name of the exact match. With no group the code is empty and no lookup is made; without a
// match the name is blanked, so it never belongs to an earlier code.
void DimBookOpenDialog::RefreshItem(int position)
{
    m_shownCodes[position] = m_codeEdits[position]->text().trimmed();
    const QString group = m_account.DimGroup(position).trimmed();
    m_itemCodes[position] = group.isEmpty() ? QString() : group + m_shownCodes[position];
    CCkKm item(m_itemLedger, m_itemCodes[position]);
    UserMessage why;
    const bool found = !m_itemCodes[position].isEmpty() && item.Select(m_db, CCkKm::kExact, &why) > 0;
    ShowUserMessage(why);
    m_nameEdits[position]->setText(found ? item.NA : QString());
}

// Shows the column options only if the box is ticked and the account uses at least one position.
// The second test is needed because the tick itself survives a change to an account without items.
void DimBookOpenDialog::OnMultiColumn()
{
    if (m_mode != 1) {
        return;
    }
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        any = any || UsesPosition(i);
    }
    const bool on = any && m_multiColumnBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_columnLabel, m_columnCombo, m_hideEmptyBox, m_repeatBox,
                                                      m_firstPage, m_firstPageLabel}) {
        w->setVisible(on);
        w->setEnabled(on);
    }
}

// Sets m_position from the selected entry, or -1 when there is none. For opening balances it also
// clears the chosen position, whose items are to be listed rather than fixed.
void DimBookOpenDialog::OnPositionChosen()
{
    const QString text = m_columnCombo->currentText();
    // Must come before the loop, because CanEditItem of the opening balance dialog compares
    // against m_position. Set later, the position chosen before would stay locked and the new one
    // open.
    m_position = m_columnCombo->currentIndex() < 0 ? -1 : TextToInt(text.mid(1, 1));
    if (m_mode == 0) {
        for (int i = 0; i < 5; ++i) {
            if (!UsesPosition(i) || i == m_position) {
                m_itemCodes[i].clear();
                m_shownCodes[i].clear();
                m_codeEdits[i]->clear();
                m_nameEdits[i]->clear();
            }
            m_codeEdits[i]->setEnabled(UsesPosition(i) && CanEditItem(i));
            m_browseButtons[i]->setEnabled(UsesPosition(i) && CanEditItem(i));
        }
    }
}

bool DimBookOpenDialog::OnCommand(int id)
{
    if (id == IDC_ACCOUNT_BROWSE) {
        AccountListDialog pick(m_db, AccountListOptions{.pickPolicy = 3, .initialCode = m_accountEdit->text()},
                               m_chartAccess(1), this);
        if (pick.DoModal() == fw::IDOK) {
            m_accountEdit->setText(pick.CurrentLevel());
            LoadAccount();
        }
        m_accountEdit->setFocus();
        return true;
    }
    for (int i = 0; i < 5; ++i) {
        if (id == BrowseId(i)) {
            const QString group = m_account.DimGroup(i).trimmed();
            QString code = group + m_codeEdits[i]->text().trimmed();
            // A position without a group opens no picker. Otherwise the code passes through with
            // its group in front, and RefreshItem is called by hand because setText does not
            // trigger it.
            if (!group.isEmpty() &&
                PickDimItem(m_itemLedger, m_db, TextToInt(group), m_mode == 0 ? 1 : 2, code, this)) {
                m_codeEdits[i]->setText(code.mid(1));
                RefreshItem(i);
            }
            m_codeEdits[i]->setFocus();
            return true;
        }
    }
    return CLxDlg::OnCommand(id);
}

// Returns false in every case, so a check can report, move the focus to the field at fault and
// leave ValidateOK in one statement.
bool DimBookOpenDialog::Refuse(const QString& message, int control)
{
    fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONERROR);
    if (QWidget* w = GetDlgItem(control)) {
        w->setFocus();
    }
    return false;
}

bool DimBookOpenDialog::ValidateOK()
{
    // Text in the edit is not enough: after a failed load m_account is a fresh object, and its
    // empty code shows that the text names no account kept by items.
    if (m_accountCode.isEmpty() || m_account.Code().isEmpty()) {
        return Refuse(QStringLiteral("未指定会计科目！"), IDC_ACCOUNT);
    }
    // A column position is compulsory for opening balances, but for a period only when the
    // multi-column box is ticked.
    const bool needed = m_mode == 0 || m_multiColumnBox->isChecked();
    if (needed && m_columnCombo->currentIndex() < 0) {
        return Refuse(QStringLiteral("未选择栏模式！"), IDC_COLUMN_POSITION);
    }
    if (m_columnCombo->currentIndex() >= 0) {
        // Makes m_position agree with the combo even if the user never touched it. In opening
        // balance mode this also clears the item of that position once more before the subclass
        // checks the items.
        OnPositionChosen();
    }
    return true;
}

// The presets go into base members and reach the controls in OnInitDialog, which loads the account
// again from its code.
DimPeriodDialog::DimPeriodDialog(const ItemLedger& itemLedger, const CZwSubt& account,
                                 const QStringList& itemCodes, int includeUnreviewed, const QString& startMonth,
                                 const QString& endMonth, int itemPages, CDaoDatabase* db,
                                 const ChartAccessFor& chartAccess, QWidget* parent)
    : DimBookOpenDialog(itemLedger, db, 1, chartAccess, parent)
{
    m_account = account;
    m_accountCode = account.Code();
    for (int i = 0; i < 5; ++i) {
        // value() gives an empty string past the end, so a list shorter than five is accepted.
        m_itemCodes[i] = itemCodes.value(i);
    }
    m_includeUnreviewed = includeUnreviewed;
    m_startMonth = startMonth;
    m_endMonth = endMonth;
    m_itemPages = itemPages;
}

// The base check comes first, then the members are filled from the controls. The codes are written
// before the months are checked, so after a refusal they may already hold the new input; the
// remaining members change only once the months have passed.
bool DimPeriodDialog::ValidateOK()
{
    if (!DimBookOpenDialog::ValidateOK()) {
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        const QString group = m_account.DimGroup(i).trimmed();
        // A blank item in a used position leaves just the group digit, which keeps it distinct
        // from an unused position, whose code is empty.
        m_itemCodes[i] = group.isEmpty() ? QString() : group + m_codeEdits[i]->text().trimmed();
    }
    if (m_start->currentIndex() < 0) {
        return Refuse(QStringLiteral("未指定起始月!"), IDC_START_MONTH);
    }
    if (m_end->currentIndex() < 0) {
        return Refuse(QStringLiteral("未指定终止月!"), IDC_END_MONTH);
    }
    // Not checked by the dialog of old; a reversed range would show an empty book.
    if (m_start->currentIndex() > m_end->currentIndex()) {
        return Refuse(QStringLiteral("起始月不能大于终止月!"), IDC_START_MONTH);
    }
    // Back to the two-digit form the presets use: index 2 becomes "03".
    m_startMonth = FormatString("%02d", m_start->currentIndex() + 1);
    m_endMonth = FormatString("%02d", m_end->currentIndex() + 1);
    m_firstPageColumns = m_firstPage->currentIndex() + 3;
    m_includeUnreviewed = m_unreviewedBox->isChecked() ? 1 : 0;
    m_itemPages = m_itemPagesBox->isChecked() ? 1 : 0;
    m_multiColumn = m_multiColumnBox->isChecked() ? 1 : 0;
    m_hideEmpty = m_hideEmptyBox->isChecked() ? 1 : 0;
    m_repeat = m_repeatBox->isChecked() ? 1 : 0;
    return true;
}

DimOpeningBalanceDialog::DimOpeningBalanceDialog(const ItemLedger& itemLedger, int position, CDaoDatabase* db,
                                                 const ChartAccessFor& chartAccess, QWidget* parent)
    : DimBookOpenDialog(itemLedger, db, 0, chartAccess, parent)
{
    // Set before the dialog opens, so that the first LoadAccount already selects this position and
    // locks its item.
    m_position = position;
}

// The position being listed takes no fixed item. The answer follows m_position, so it changes
// whenever another position is chosen.
bool DimOpeningBalanceDialog::CanEditItem(int position)
{
    return position != m_position;
}

// Each used position except the listed one needs a lowest-level item whose group is not kept by
// quantity. The listed position and unused ones end with an empty code. The first position that
// fails is refused, with the focus on its edit.
bool DimOpeningBalanceDialog::ValidateOK()
{
    if (!DimBookOpenDialog::ValidateOK()) {
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        const QString group = m_account.DimGroup(i).trimmed();
        const QString code = group + m_codeEdits[i]->text().trimmed();
        if (group.isEmpty()) {
            // The listed position must be one the account really uses, otherwise there would be no
            // items to list. The message counts positions from 1.
            if (i == m_position) {
                return Refuse(FormatString("该会计科目不按第%d位子目核算!", i + 1), IDC_ACCOUNT);
            }
            m_itemCodes[i].clear();
            continue;
        }
        if (i == m_position) {
            m_itemCodes[i].clear();
            continue;
        }
        UserMessage why;
        // The first query asks that the item exists exactly once, the second that its subtree
        // holds only itself. An item with one child has a subtree of 2 and is refused. The second
        // query runs only if the first succeeds.
        const bool leaf =
            CCkKm(m_itemLedger, code).Select(m_db, CCkKm::kExact, &why) == 1 &&
            CCkKm(m_itemLedger, code).Select(m_db, CCkKm::kSubtree, &why) == 1;
        ShowUserMessage(why);
        if (!leaf) {
            return Refuse(FormatString("第%d子目的科目应为某一最低级科目!", i + 1), CodeId(i));
        }
        int quantity = 0;
        QString name;
        LoadDimGroupDefinition(TextToInt(group), quantity, name, m_db);
        // The quantity flag belongs to the group, not to the single item, so any item of such a
        // group is refused here.
        if (quantity != 0) {
            return Refuse(FormatString("第%d子目按数量金额核算，不能用此种方式录入年初余额！!", i + 1), CodeId(i));
        }
        m_itemCodes[i] = code;
    }
    return true;
}

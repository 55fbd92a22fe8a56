/*
 * Shows one level of a chart of accounts or items and lets the user maintain it, correct opening
 * balances or pick accounts for a query. The constructor builds the widgets of every mode;
 * BeforeInit, which runs after the caller has set the open mode and the period text, hides what
 * the mode does not use. Button clicks pass through OnCommand, mostly on to the list's own
 * commands, while AllowCommand and EnableCommand decide what those may do. AccountMaintenance
 * answers the questions about the chart and makes the changes. AcceptSelection copies the controls
 * into the public members the caller reads after the run.
 */
#include "ledger/AccountListDialog.h"

#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "ledger/AccountAttributeDialog.h"
#include "ledger/AccountEditDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kAccountIcon = 600;

// The control id is what lets a widget be found by number later, as the DDX_Text and GetDlgItem
// calls do. The parent owns the box, so nothing here deletes it.
QCheckBox* MakeCheck(QWidget* parent, int id, const QString& text, bool checked)
{
    auto* box = new QCheckBox(text, parent);
    fw::SetControlId(box, id);
    box->setChecked(checked);
    return box;
}

// An id of 0 means the label gets no control id; the fixed caption before the current account is
// made this way.
QLabel* MakeLabel(QWidget* parent, int id, const QString& text)
{
    auto* label = new QLabel(text, parent);
    if (id) {
        fw::SetControlId(label, id);
    }
    return label;
}

} // namespace

// Query mode wins when setup asks for both query and opening mode, so the two flags are never true
// together. The option members start as setup gives them and are replaced in AcceptSelection, so a
// cancelled run leaves them as they were, except for the item chart's unreviewed flag, which
// CloseOrBack takes too.
AccountListDialog::AccountListDialog(CDaoDatabase* db, const AccountListOptions& setup, const ChartAccess& access,
                                     QWidget* parent)
    : CodeListDialog(IDD, IDC_LIST, db, setup.pickPolicy, parent), m_includeUnreviewed(setup.includeUnreviewed),
      m_ownAccount(setup.ownAccount), m_multiColumn(setup.multiColumn), m_hideEmptyColumns(setup.hideEmptyColumns),
      m_dateOnContinuation(setup.dateOnContinuation), m_firstPageColumns(setup.firstPageColumns),
      m_withSubBooks(setup.withSubBooks), m_accounts(setup.kind, db, access),
      m_queryMode(setup.queryMode), m_openingMode(setup.openingMode && !setup.queryMode)
{
    QString start = setup.initialCode;
    // A caller may pass a code that still ends in its separator: "101-" opens level "101". One
    // dash is taken off, no more.
    if (start.endsWith(QLatin1Char('-'))) {
        start.chop(1);
    }
    SetCurrentLevel(start);
    // Both answers are taken once and hold for the dialog's whole run; the commands test these
    // members and do not ask again.
    m_maintenanceRight = m_accounts.HasMaintenanceRight();
    m_attributesOffered = m_accounts.AttributesOffered();

    // The base's OK and Cancel give way to the dialog's own buttons.
    GetDlgItem(fw::IDOK)->hide();
    GetDlgItem(fw::IDCANCEL)->hide();
    // The rows added below go into the base's own layout, which has to be a QVBoxLayout for this
    // cast to give a pointer.
    auto* outer = qobject_cast<QVBoxLayout*>(layout());

    auto* top = new QHBoxLayout;
    m_parent = MakeLabel(this, IDC_PARENT, QString());
    m_withSubBooksBox = MakeCheck(this, IDC_WITH_SUB_BOOKS, QStringLiteral("连同子目账页一同打开"), setup.withSubBooks);
    top->addWidget(m_parent, 1);
    top->addWidget(m_withSubBooksBox);
    outer->insertLayout(0, top);

    auto* buttons = new QHBoxLayout;
    // Adds each button to the row as it is made, so the order of the calls below is the order on
    // screen.
    auto button = [&](int id, const QString& text) {
        QPushButton* b = MakeButton(id, text);
        buttons->addWidget(b);
        return b;
    };
    button(IDC_NEW, QStringLiteral("&A.新增"));
    button(IDC_MODIFY, QStringLiteral("&M.修改"));
    button(IDC_DELETE, QStringLiteral("&D.删除"));
    button(IDC_ENTER, QStringLiteral("&I.进子目"));
    button(IDC_ATTRIBUTES, QStringLiteral("&P.属性"));
    buttons->addStretch();
    button(IDC_OPEN, QStringLiteral("&O.打开"))->setDefault(true);
    // Kept in a member because LoadLevel changes its caption between close and back.
    m_closeButton = button(IDC_CLOSE, QStringLiteral("&X.关闭"));
    outer->addLayout(buttons);

    // The first lower row: the current account with the months and the
    // ledger options, or the opening totals.
    m_currentRow = new QWidget(this);
    auto* row = new QGridLayout(m_currentRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_currentAccount = new CFilterEdit(m_currentRow);
    fw::SetControlId(m_currentAccount, IDC_CURRENT_ACCOUNT);
    m_period = MakeLabel(m_currentRow, IDC_PERIOD, QStringLiteral("查询时间："));
    m_firstMonthEdit = new QLineEdit(m_currentRow);
    m_lastMonthEdit = new QLineEdit(m_currentRow);
    fw::SetControlId(m_firstMonthEdit, IDC_FIRST_MONTH);
    fw::SetControlId(m_lastMonthEdit, IDC_LAST_MONTH);
    // A month typed too long is refused by the month check, not cut.
    for (QLineEdit* e : {m_firstMonthEdit, m_lastMonthEdit}) {
        e->setFixedWidth(40);
    }
    // The month controls have a container of their own so that opening mode can hide them in one
    // step. Adding them to its layout moves them under m_queryRow, though they were created as
    // children of m_currentRow.
    m_queryRow = new QWidget(m_currentRow);
    auto* months = new QHBoxLayout(m_queryRow);
    months->setContentsMargins(0, 0, 0, 0);
    months->addWidget(m_period);
    months->addWidget(m_firstMonthEdit);
    months->addWidget(MakeLabel(m_queryRow, IDC_MONTH_TO, QStringLiteral("月 至")));
    months->addWidget(m_lastMonthEdit);
    months->addWidget(MakeLabel(m_queryRow, IDC_MONTH_END, QStringLiteral("月")));
    months->addStretch();
    m_unreviewedBox =
        MakeCheck(m_currentRow, IDC_UNREVIEWED, QStringLiteral("&P.包含未复核凭证"), setup.includeUnreviewed);
    m_ownAccountBox = MakeCheck(m_currentRow, IDC_OWN_ACCOUNT, QStringLiteral("本账"), setup.ownAccount);
    // Preset from includeUnreviewed, not from a flag of its own: for the item chart this box
    // carries that flag, and TakeItemChartFlags reads it back from here.
    m_otherAccountBox = MakeCheck(m_currentRow, IDC_OTHER_ACCOUNT, QStringLiteral("对方账户"), setup.includeUnreviewed);
    m_multiColumnBox = MakeCheck(m_currentRow, IDC_MULTI_COLUMN, QStringLiteral("多栏账"), setup.multiColumn);
    m_totalsRow = new QWidget(m_currentRow);
    auto* totals = new QHBoxLayout(m_totalsRow);
    totals->setContentsMargins(0, 0, 0, 0);
    m_debitTotal = MakeLabel(m_totalsRow, IDC_DEBIT_TOTAL, QString());
    m_creditTotal = MakeLabel(m_totalsRow, IDC_CREDIT_TOTAL, QString());
    m_balanceTotal = MakeLabel(m_totalsRow, IDC_BALANCE_TOTAL, QString());
    totals->addWidget(MakeLabel(m_totalsRow, IDC_DEBIT_LABEL, QStringLiteral("借方：")));
    totals->addWidget(m_debitTotal, 1);
    totals->addWidget(MakeLabel(m_totalsRow, IDC_CREDIT_LABEL, QStringLiteral("贷方：")));
    totals->addWidget(m_creditTotal, 1);
    totals->addWidget(MakeLabel(m_totalsRow, IDC_BALANCE_LABEL, QStringLiteral("借－贷：")));
    totals->addWidget(m_balanceTotal, 1);
    row->addWidget(MakeLabel(m_currentRow, 0, QStringLiteral("当前科目：")), 0, 0);
    row->addWidget(m_currentAccount, 0, 1);
    row->addWidget(m_queryRow, 0, 2);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_unreviewedBox);
    checks->addWidget(m_ownAccountBox);
    checks->addWidget(m_otherAccountBox);
    checks->addWidget(m_multiColumnBox);
    checks->addStretch();
    row->addLayout(checks, 1, 0, 1, 3);
    row->addWidget(m_totalsRow, 2, 0, 1, 3);
    outer->addWidget(m_currentRow);

    // The second lower row: the multi-column ledger options.
    m_multiColumnRow = new QWidget(this);
    auto* options = new QHBoxLayout(m_multiColumnRow);
    options->setContentsMargins(0, 0, 0, 0);
    m_hideEmptyBox = MakeCheck(m_multiColumnRow, IDC_HIDE_EMPTY, QStringLiteral("隐藏空栏"), setup.hideEmptyColumns);
    m_continuationBox = MakeCheck(m_multiColumnRow, IDC_CONTINUATION, QStringLiteral("栏多需分页时续页需要日期摘要栏"),
                                  setup.dateOnContinuation);
    m_firstPageLabel = MakeLabel(m_multiColumnRow, IDC_FIRST_PAGE_LABEL, QStringLiteral("首页金额栏数"));
    m_firstPageColumnsBox = new QComboBox(m_multiColumnRow);
    fw::SetControlId(m_firstPageColumnsBox, IDC_FIRST_PAGE_COLUMNS);
    options->addWidget(m_hideEmptyBox);
    options->addWidget(m_continuationBox);
    options->addWidget(m_firstPageLabel);
    options->addWidget(m_firstPageColumnsBox);
    options->addStretch();
    outer->addWidget(m_multiColumnRow);

    // textChanged also fires when the code sets the text, so an account taken over from the list
    // updates the options just as a typed one does.
    fw::ConnectControl(m_currentAccount, &QLineEdit::textChanged, this, [this] { RefreshMultiColumnOptions(); });
    fw::ConnectControl(m_multiColumnBox, &QCheckBox::clicked, this, [this] { RefreshMultiColumnOptions(); });
}

AccountListDialog::~AccountListDialog() = default;

// ---- start -----------------------------------------------------------------------

void AccountListDialog::BeforeInit()
{
    // m_openMode is set by the caller after construction, so this box cannot be settled in the
    // constructor.
    m_withSubBooksBox->setVisible(m_openMode);
    m_withSubBooksBox->setEnabled(m_openMode);
    // Entry n stands at index n - 3; the preset below and AcceptSelection both count on that
    // offset.
    for (int n = 3; n <= 50; ++n) {
        m_firstPageColumnsBox->addItem(FormatString("%2d栏", n));
    }
    // The clamp keeps the preset within the list: 12 columns give index 9, 0 becomes 3 and gives
    // index 0, 80 becomes 50 and gives index 47.
    m_firstPageColumnsBox->setCurrentIndex(std::clamp(m_firstPageColumns, 3, 50) - 3);
    m_currentAccount->SetFilter(QStringLiteral("STRING 0123456789-;*?"), 200);
    // In the other cases the field cannot be typed in and just follows the selection through
    // OnSelectionChanged.
    m_currentAccount->setEnabled(m_queryMode && SelectionModeValue() == 3);

    if (m_queryMode) {
        setWindowTitle(QStringLiteral("查询选取账户"));
        // With "20160112" the first month is "01", the last "12", and the label shows the year
        // 2016. An empty period text leaves both months empty.
        m_firstMonth = m_periodText.mid(4, 2);
        m_lastMonth = m_periodText.right(2);
        m_period->setText(QStringLiteral("查询时间：") + m_periodText.left(4) + QStringLiteral(" 年"));
    } else if (m_openingMode) {
        setWindowTitle(QStringLiteral("设置修改账户、调整年初账户余额"));
    } else {
        setWindowTitle(QStringLiteral("设置或修改账户"));
    }
    if (!m_maintenanceRight) {
        for (int id : {IDC_NEW, IDC_MODIFY, IDC_DELETE, IDC_ATTRIBUTES}) {
            GetDlgItem(id)->setEnabled(false);
        }
    }
    GetDlgItem(IDC_ATTRIBUTES)->setEnabled(m_attributesOffered);

    const bool itemChart = Kind() != CZwSubt::kAccounts;
    // Three cases: opening mode keeps the totals and drops months and ledger options; plain
    // maintenance drops everything, the whole row being hidden further down; query mode keeps the
    // months and the options that fit the chart.
    if (m_openingMode) {
        m_firstMonthEdit->setEnabled(false);
        m_lastMonthEdit->setEnabled(false);
        m_queryRow->hide();
        for (QCheckBox* box : {m_unreviewedBox, m_ownAccountBox, m_otherAccountBox}) {
            box->hide();
        }
    } else if (!m_queryMode) {
        m_firstMonthEdit->setEnabled(false);
        m_lastMonthEdit->setEnabled(false);
        for (QCheckBox* box : {m_unreviewedBox, m_ownAccountBox, m_otherAccountBox}) {
            box->setEnabled(false);
            box->hide();
        }
    } else {
        // Accounts ask for unreviewed vouchers; items for the own and other account.
        const QList<QCheckBox*> unused = itemChart ? QList<QCheckBox*>{m_unreviewedBox}
                                                   : QList<QCheckBox*>{m_ownAccountBox, m_otherAccountBox};
        for (QCheckBox* box : unused) {
            box->setEnabled(false);
            box->hide();
        }
        m_totalsRow->hide();
    }
    if (!m_openingMode) {
        m_totalsRow->hide();
    }
    // Account mode shows nothing below the list; the other modes the first row.
    m_currentRow->setVisible(m_openingMode || m_queryMode);
    if (m_queryMode) {
        // The multi-column options come and go with the chosen account; their
        // place stays, so the dialog keeps its size and its buttons their place.
        for (QWidget* w : {static_cast<QWidget*>(m_multiColumnBox), m_multiColumnRow}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
    }
    // Both start hidden; RefreshMultiColumnOptions brings them back, and in query mode only. The
    // size policy is set before this, so the space is kept from the start.
    m_multiColumnBox->hide();
    m_multiColumnRow->hide();
}

void AccountListDialog::AfterInit()
{
    // Connected before the preset codes are selected, so that selecting them already passes
    // through OnSelectionChanged.
    QItemSelectionModel* selection = CodeList().CurrentView()->selectionModel();
    if (selection) {
        fw::ConnectControl(selection, &QItemSelectionModel::selectionChanged, this,
                [this](const QItemSelection& added) { OnSelectionChanged(added); });
    }
    if (!m_selectedCodes.isEmpty() && selection) {
        // The preset codes replace the account the list opened on, and the
        // first of them becomes current; when none of them is listed here
        // (an empty or outdated list) that account stays selected.
        QStringList opened;
        // Must be read before clearSelection, or there would be nothing to go back to when no
        // preset code is listed.
        CodeList().GetSelectedTexts(opened);
        selection->clearSelection();
        if (CodeList().SelectItemsByText(m_selectedCodes) == 0) {
            CodeList().SelectItemsByText(opened);
        }
    }
    // Catches a selection made before the connection above. With an empty "added" every selected
    // row counts as selected earlier, so only a single selected account becomes current here; with
    // several, the current account set by the handler stays.
    OnSelectionChanged(QItemSelection());
}

void AccountListDialog::DoDataExchange(bool save)
{
    CodeListDialog::DoDataExchange(save);
    DDX_Text(save, IDC_CURRENT_ACCOUNT, m_currentAccountText);
    DDX_Text(save, IDC_FIRST_MONTH, m_firstMonth);
    DDX_Text(save, IDC_LAST_MONTH, m_lastMonth);
}

void AccountListDialog::SetupList()
{
    // The column order is a contract: the row texts from AccountMaintenance::LoadLevel must follow
    // it, GetColumnFormat aligns by these positions, and OnSelectionChanged takes column 0 as the
    // account code.
    if (m_openingMode) {
        CodeList().SetColumns({95, 145, 68, 68, 50, 110},
                              {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("数量/外币"),
                               QStringLiteral("单价/汇率"), QStringLiteral("借/贷"), QStringLiteral("金额余额")});
    } else {
        CodeList().SetColumns({120, 170, 68, 68, 50, 70},
                              {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("辅助核算"),
                               QStringLiteral("多栏账"), QStringLiteral("多栏方向"), QStringLiteral("多栏宽")});
    }
}

void AccountListDialog::LoadLevel()
{
    const QString level = CurrentLevel();
    CZwSubt levelAccount(Kind());
    // The top level has no account of its own and shows an empty caption; a level whose record
    // cannot be loaded shows its code without a name.
    if (!level.isEmpty() && m_accounts.Load(level, levelAccount)) {
        m_parent->setText(level + QStringLiteral("  ") + levelAccount.Name());
    } else {
        m_parent->setText(level);
    }
    // The caption tells what CloseOrBack will do: leave the dialog at the top level, go up one
    // level below it.
    m_closeButton->setText(level.isEmpty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));
    QList<AccountRow> rows;
    m_accounts.LoadLevel(level, m_openingMode, rows, m_totals);
    for (const AccountRow& row : rows) {
        CodeList().AddRow(row.texts, 0);
    }
    if (m_openingMode) {
        m_debitTotal->setText(FormatNumber(m_totals.debit, 17, 2, 2).trimmed());
        m_creditTotal->setText(FormatNumber(m_totals.credit, 17, 2, 2).trimmed());
        // Debit less credit, so the sign tells the side: debit 1500 and credit 2000 show as -500.
        m_balanceTotal->setText(FormatNumber(m_totals.debit - m_totals.credit, 17, 2, 2).trimmed());
    }
    CodeList().setFocus();
}

// ---- commands --------------------------------------------------------------------

bool AccountListDialog::OnCommand(int id)
{
    // The buttons send the list's own commands, so a click and the matching list command take the
    // same path. True means the id was handled here; unknown ids go to the base.
    switch (id) {
    case IDC_NEW:
        fw::ExecuteCommand(&CodeList(), ID_ITEM_NEW);
        return true;
    case IDC_MODIFY:
        // EnableCommand allows this for exactly one selected account, so with none or several
        // selected the click does nothing.
        if (CodeList().IsCommandEnabled(ID_ITEM_MODIFY)) {
            fw::ExecuteCommand(&CodeList(), ID_ITEM_MODIFY);
        }
        return true;
    case IDC_DELETE:
        fw::ExecuteCommand(&CodeList(), ID_ITEM_DELETE);
        return true;
    case IDC_ENTER:
        fw::ExecuteCommand(&CodeList(), ID_GO_FORWARD);
        return true;
    case IDC_ATTRIBUTES:
        RunAttributes();
        return true;
    case IDC_OPEN:
        OnOK();
        return true;
    case IDC_CLOSE:
        CloseOrBack();
        return true;
    default:
        return CodeListDialog::OnCommand(id);
    }
}

void AccountListDialog::CloseOrBack()
{
    if (!CurrentLevel().isEmpty()) {
        fw::ExecuteCommand(&CodeList(), ID_GO_BACK);
        return;
    }
    // Closing still takes over the item chart's unreviewed flag, though the result is IDCANCEL;
    // the other options are read on acceptance only.
    TakeItemChartFlags();
    EndDialog(fw::IDCANCEL);
}

void AccountListDialog::TakeItemChartFlags()
{
    // For the account chart the member is left alone, so AcceptSelection can call this after
    // reading the unreviewed box.
    if (Kind() != CZwSubt::kAccounts) {
        m_includeUnreviewed = m_otherAccountBox->isChecked();
    }
}

bool AccountListDialog::AllowCommand(int id)
{
    // Returning false tells the base that the command has been dealt with or refused; true lets it
    // go on with its own handling.
    if (id == ID_ACCOUNT_ATTRIBUTES) {
        RunAttributes();
        return false;
    }
    if (id != ID_ITEM_OPEN) {
        return true;
    }
    // Noted for every Open, also one left to the base, because AcceptSelection returns to this
    // level when the months are refused.
    m_levelBeforeOpen = CurrentLevel();
    const int selected = CodeList().GetSelectedCount();
    if (m_openMode) {
        if (selected >= 1) {
            QStringList codes;
            CodeList().GetSelectedTexts(codes);
            // The first selected account becomes the level, since the caller reads the chosen
            // account from CurrentLevel. This has to precede AcceptSelection, which may end the
            // dialog.
            SetCurrentLevel(codes.first());
            AcceptSelection();
        }
        return false;
    }
    // In opening mode Open edits the balance of a lowest-level account and enters any other
    // account.
    if (m_openingMode && selected == 1) {
        QStringList codes;
        CodeList().GetSelectedTexts(codes);
        if (IsLowestLevel(codes.first())) {
            ModifySelected();
        } else {
            GoForward();
        }
        return false;
    }
    return true;
}

bool AccountListDialog::EnableCommand(int id)
{
    // Commands that change the chart need the maintenance right; Modify also needs exactly one
    // account and the attributes at least one. Open takes several accounts in open mode, otherwise
    // exactly one.
    const int selected = CodeList().GetSelectedCount();
    switch (id) {
    case ID_ITEM_NEW:
    case ID_ITEM_DELETE:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_PASTE:
        return m_maintenanceRight;
    case ID_ITEM_MODIFY:
        return m_maintenanceRight && selected == 1;
    case ID_ACCOUNT_ATTRIBUTES:
        return m_maintenanceRight && m_attributesOffered && selected >= 1;
    case ID_ITEM_OPEN:
        return m_openMode ? selected >= 1 : selected == 1;
    default:
        return true;
    }
}

void AccountListDialog::PrepareContextMenu(fw::Menu& popup)
{
    if (!m_attributesOffered) {
        return;
    }
    // The entry goes just before Delete, or to the end of a menu that has no Delete.
    const int at = popup.FindCommand(ID_ITEM_DELETE);
    popup.InsertMenu(at < 0 ? popup.GetMenuItemCount() : at, ID_ACCOUNT_ATTRIBUTES, QStringLiteral("属性(&K)"));
}

void AccountListDialog::GetIconIds(QList<int>& ids) const
{
    ids = {kAccountIcon};
}

int AccountListDialog::GetColumnFormat(int column) const
{
    if (!m_openingMode) {
        return CLxListCtrl::LVCFMT_LEFT;
    }
    // Positions from SetupList's opening columns: direction centred, quantity, price and amount to
    // the right, code and name to the left.
    if (column == 4) {
        return CLxListCtrl::LVCFMT_CENTER;
    }
    return column == 2 || column == 3 || column == 5 ? CLxListCtrl::LVCFMT_RIGHT : CLxListCtrl::LVCFMT_LEFT;
}

int AccountListDialog::GetClipboardFormat() const
{
    // The two charts use different format numbers, which keeps a copied account apart from a
    // copied item.
    return Kind() == CZwSubt::kAccounts ? 520 : 532;
}

void AccountListDialog::AcceptSelection()
{
    // Brings the typed months and current account into the members first; the month check works on
    // the members, not on the edits.
    UpdateData(true);
    if (m_queryMode) {
        QString message;
        int wrong = 0;
        // On refusal the dialog stays open with the focus in the month at fault: wrong is 0 for
        // the first month, anything else for the last.
        if (!AccountMaintenance::CheckQueryMonths(m_firstMonth, m_lastMonth, message, wrong)) {
            // The list still shows the level it showed before Open.
            SetCurrentLevel(m_levelBeforeOpen);
            fw::AfxMessageBox(message);
            (wrong == 0 ? m_firstMonthEdit : m_lastMonthEdit)->setFocus();
            return;
        }
        m_firstMonthEdit->setText(m_firstMonth);
        m_lastMonthEdit->setText(m_lastMonth);
    }
    // Drops the preset codes, so that only what is selected now is returned.
    m_selectedCodes.clear();
    CodeList().GetSelectedTexts(m_selectedCodes);
    // A hidden box still answers isChecked, so in an account query the own-account flag comes back
    // as setup gave it. For the item chart the value read here is replaced by TakeItemChartFlags,
    // which therefore has to follow.
    m_includeUnreviewed = m_unreviewedBox->isChecked();
    m_ownAccount = m_ownAccountBox->isChecked();
    m_multiColumn = m_multiColumnBox->isChecked();
    m_hideEmptyColumns = m_hideEmptyBox->isChecked();
    m_dateOnContinuation = m_continuationBox->isChecked();
    m_withSubBooks = m_withSubBooksBox->isChecked();
    TakeItemChartFlags();
    // Undoes the offset of the list filled in BeforeInit: index 9 is 12 columns.
    m_firstPageColumns = m_firstPageColumnsBox->currentIndex() + 3;
    EndDialog(fw::IDOK);
}

// ---- questions ---------------------------------------------------------------------

bool AccountListDialog::CodeExists(const QString& code)
{
    return m_accounts.CodeExists(code);
}

bool AccountListDialog::IsReferenced(const QString& code)
{
    CZwSubt account = m_accounts.Record(code);
    // An empty code counts as not referenced, without a search of the database.
    return !code.isEmpty() && account.IsReferencedAnywhere(Database());
}

bool AccountListDialog::IsLowestLevel(const QString& code)
{
    return m_accounts.IsLeaf(code);
}

bool AccountListDialog::HasLowerLevel(const QString& code)
{
    // Asks CanEnter and not the reverse of IsLeaf; the two questions are kept apart.
    return m_accounts.CanEnter(code);
}

// ---- changes -----------------------------------------------------------------------

bool AccountListDialog::EditItem(QString& code, bool isNew)
{
    if (!m_maintenanceRight) {
        return false;
    }
    // code goes in as the selected account and comes back as the full code after OK; after a
    // cancel or a missing right it is unchanged.
    AccountEditDialog dialog(Kind(), Database(), m_accounts.Access(), CurrentLevel(), code, isNew, this);
    dialog.SetOpeningMode(m_openingMode);
    dialog.SetDirection(m_lastDirection);
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    code = dialog.FullCode();
    // Remembered so that the next account edited starts with the direction confirmed last.
    m_lastDirection = dialog.Direction();
    return true;
}

bool AccountListDialog::CanDelete(const QString& code)
{
    if (!m_maintenanceRight) {
        return false;
    }
    QString message;
    // The reason for a refusal is shown here, so the base needs only the answer.
    if (!m_accounts.CanDelete(code, message)) {
        fw::AfxMessageBox(message);
        return false;
    }
    return true;
}

void AccountListDialog::DeleteItem(const QString& code)
{
    // Makes no check of its own; the maintenance right and the refusals belong to CanDelete.
    m_accounts.DeleteAccount(code);
}

bool AccountListDialog::PasteItem(CDaoDatabase* sourceDb, const QString& code, QString& targetCode, bool cut)
{
    return m_accounts.PasteAccount(sourceDb, code, targetCode, cut);
}

void AccountListDialog::RunAttributes()
{
    // The button calls this directly, without passing EnableCommand, so the right and the
    // selection are tested here for button and menu alike.
    if (!EnableCommand(ID_ACCOUNT_ATTRIBUTES)) {
        return;
    }
    QStringList codes;
    CodeList().GetSelectedTexts(codes);
    AccountAttributeDialog dialog(Kind(), Database(), m_accounts.Access(), CurrentLevel(), codes, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    // Reloading fills the list anew, so the selection is restored by code and not by row number. A
    // first index below 0 means nothing is selected and there is nothing to scroll to.
    ReloadLevel();
    CodeList().SelectItemsByText(codes);
    const int first = GetFirstSelectedIndex(CodeList());
    if (first >= 0) {
        CodeList().EnsureVisible(first);
    }
    CodeList().setFocus();
}

// ---- the current account and the multi-column options ---------------------------------

void AccountListDialog::OnSelectionChanged(const QItemSelection& added)
{
    // The current account is the one account selected. A selection made in
    // one step where nothing was selected (Shift+arrow or Ctrl+A from an
    // empty selection, the preset codes) counts as picked one account after
    // the other: its first account becomes current, so that accounts
    // picked at once still have a current account.
    QList<int> items;
    CodeList().GetSelectedItems(items);
    const QAbstractItemModel* rows = CodeList().ShownModel();
    const bool kept = std::any_of(items.cbegin(), items.cend(),
                                  [&](int item) { return !added.contains(rows->index(item, 0)); });
    if (items.size() == 1 || (!items.isEmpty() && !kept)) {
        m_currentAccountText = CodeList().GetItemText(items.first(), 0);
        m_currentAccount->setText(m_currentAccountText);
    }
    // Called even though setText may already have triggered it: no signal comes when the text
    // stays the same or was not set.
    RefreshMultiColumnOptions();
}

void AccountListDialog::RefreshMultiColumnOptions()
{
    if (!m_queryMode) {
        return;
    }
    const QString code = m_currentAccount->text();
    // Only an existing account with accounts below it can be shown in columns; the order of the
    // tests means IsLeaf is asked for existing codes only.
    const bool offered = !code.isEmpty() && m_accounts.CodeExists(code) && !m_accounts.IsLeaf(code);
    m_multiColumnBox->setEnabled(offered);
    m_multiColumnBox->setVisible(offered);
    // The box keeps its tick while hidden, so the choice and its options row return when a
    // suitable account is current again.
    const bool options = offered && m_multiColumnBox->isChecked();
    m_multiColumnRow->setEnabled(options);
    m_multiColumnRow->setVisible(options);
}

/*
 * Builds and runs the query form of the detail report: five item position rows plus an account
 * row, which has only a column order and a drop-empty box. OnInitDialog first asks m_usage what
 * the journal uses, then fixes, empties or enables each row accordingly. Check boxes and edits
 * travel through DoDataExchange, while group, order, level, month and unit are kept in step by the
 * change handlers and by ValidateOK. The public members hold the query, with -1 meaning no group
 * or no output column. ValidateOK runs the handlers again before it tests the result, so they must
 * give the same outcome when nothing has changed.
 */
#include "multidim/DimDetailOpenDialog.h"

#include "core/FileToolText.h"
#include "core/TextHelpers.h"
#include "fiscal/DimGroupCombos.h"
#include "fiscal/DimItemPicker.h"
#include "multidim/DimStructListDialog.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The id tables are indexed by row. Those for order and drop-empty have a sixth entry for the
// account row, so their order must match the row kinds used by every list in this dialog.
const int kGroupIds[5] = {1041, 1054, 1184, 1185, 1186};
const int kItemIds[5] = {1034, 1035, 1187, 1188, 1189};
const int kItemBrowseIds[5] = {1037, 1038, 1190, 1191, 1192};
const int kOrderIds[6] = {1042, 1052, 1053, 1194, 1195, 1202};
const int kBottomIds[5] = {1043, 1045, 1196, 1197, 1198};
const int kDropIds[6] = {1044, 1046, 1199, 1200, 1201, 1056};

const char* const kUnits[] = {"分", "元", "百元", "千元", "万元", "百万元", "亿元"};

// Returns the widget it was given, so that a control can be created, numbered and stored in one
// expression.
template <typename W>
W* WithId(W* widget, int id)
{
    fw::SetControlId(widget, id);
    return widget;
}

} // namespace

// The row is clamped to the table: GroupId(7) gives the id of row 4 instead of reading past the
// end. OrderId and DropId clamp at 5 because they also serve the account row.
int DimDetailOpenDialog::GroupId(int row) { return kGroupIds[qBound(0, row, 4)]; }
int DimDetailOpenDialog::ItemId(int row) { return kItemIds[qBound(0, row, 4)]; }
int DimDetailOpenDialog::ItemBrowseId(int row) { return kItemBrowseIds[qBound(0, row, 4)]; }
int DimDetailOpenDialog::OrderId(int rowKind) { return kOrderIds[qBound(0, rowKind, 5)]; }
int DimDetailOpenDialog::BottomId(int row) { return kBottomIds[qBound(0, row, 4)]; }
int DimDetailOpenDialog::DropId(int rowKind) { return kDropIds[qBound(0, rowKind, 5)]; }

DimDetailOpenDialog::DimDetailOpenDialog(const ItemLedger& itemLedger, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent), m_itemLedger(itemLedger), m_db(db)
{
    m_chartAccess = chartAccess;
    setWindowTitle(QStringLiteral("打开报表"));
    auto* grid = new QGridLayout(this);
    auto* monthLabel = new QLabel(QStringLiteral("&T.报 告 期："), this);
    m_month = WithId(new QComboBox(this), IDC_MONTH);
    monthLabel->setBuddy(m_month);
    grid->addWidget(monthLabel, 0, 0);
    grid->addWidget(m_month, 0, 1, 1, 2);
    auto* accountLabel = new QLabel(QStringLiteral("&K.会计科目："), this);
    m_accountEdit = WithId(new CFilterEdit(this), IDC_ACCOUNT);
    m_accountEdit->SetFilter(QStringLiteral("STRING 0123456789-"), 25);
    accountLabel->setBuddy(m_accountEdit);
    m_accountBrowse = MakeButton(IDC_ACCOUNT_BROWSE, QStringLiteral("…"));
    // Enter goes on from field to field past the pickers.
    fw::PassOnEnter(*m_accountBrowse);
    grid->addWidget(accountLabel, 0, 3);
    grid->addWidget(m_accountEdit, 0, 4, 1, 2);
    grid->addWidget(m_accountBrowse, 0, 6);

    // The captions start at column 1, since column 0 holds the row labels. The empty caption
    // stands over the browse buttons and keeps the later ones above their controls.
    int column = 1;
    for (const char* caption : {"科目组", "科目", "", "栏序", "底级", "去空"}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), 1, column++);
    }
    // Runs six times. The order and drop lists get an entry on each pass and end with kRows + 1
    // elements, the other lists only on the first five, so index kRows is valid in the first two
    // lists alone.
    for (int row = 0; row <= kRows; ++row) {
        const int line = 2 + row;
        auto* order = WithId(new QComboBox(this), OrderId(row));
        auto* drop = WithId(new QCheckBox(this), DropId(row));
        m_orderCombos << order;
        m_dropBoxes << drop;
        // The row is captured by value because the handler runs long after the loop variable is
        // gone.
        fw::ConnectControl(order, qOverload<int>(&QComboBox::activated), this, [this, row] { OnOrderChanged(row); });
        if (row == kRows) {
            grid->addWidget(new QLabel(QStringLiteral("会计科目："), this), line, 0);
            grid->addWidget(order, line, 4);
            grid->addWidget(drop, line, 6);
            continue;
        }
        auto* label = new QLabel(QStringLiteral("&%1.").arg(row + 1), this);
        auto* group = WithId(new QComboBox(this), GroupId(row));
        label->setBuddy(group);
        auto* item = WithId(new CFilterEdit(this), ItemId(row));
        item->SetFilter(QStringLiteral("STRING 0123456789?*"), 15);
        QPushButton* browse = MakeButton(ItemBrowseId(row), QStringLiteral("…"));
        fw::PassOnEnter(*browse);
        auto* bottom = WithId(new QComboBox(this), BottomId(row));
        m_groupCombos << group;
        m_itemEdits << item;
        m_itemBrowse << browse;
        m_bottomCombos << bottom;
        grid->addWidget(label, line, 0);
        grid->addWidget(group, line, 1);
        grid->addWidget(item, line, 2);
        grid->addWidget(browse, line, 3);
        grid->addWidget(order, line, 4);
        grid->addWidget(bottom, line, 5);
        grid->addWidget(drop, line, 6);
        fw::ConnectControl(group, qOverload<int>(&QComboBox::activated), this, [this, row] { OnGroupChanged(row); });
    }
    auto* unitLabel = new QLabel(QStringLiteral("&J.金额单位："), this);
    m_unit = WithId(new QComboBox(this), IDC_UNIT);
    unitLabel->setBuddy(m_unit);
    grid->addWidget(unitLabel, 9, 0);
    grid->addWidget(m_unit, 9, 1, 1, 2);
    m_unreviewedBox = WithId(new QCheckBox(QStringLiteral("&L.包含未核凭证"), this), IDC_UNREVIEWED);
    grid->addWidget(m_unreviewedBox, 9, 3, 1, 2);
    auto* range = new QGroupBox(QStringLiteral("&D.汇总范围"), this);
    auto* rangeLayout = new QHBoxLayout(range);
    m_booksBox = WithId(new QCheckBox(QStringLiteral("账簿记录"), range), IDC_BOOKS);
    m_reportedBox = WithId(new QCheckBox(QStringLiteral("报入报表"), range), IDC_REPORTED);
    rangeLayout->addWidget(m_booksBox);
    rangeLayout->addWidget(m_reportedBox);
    grid->addWidget(range, 10, 0, 1, 5);
    // Both boxes share one handler, because what one of them may do depends on the state of the
    // other.
    fw::ConnectControl(m_booksBox, &QCheckBox::clicked, this, [this] { OnRangeClicked(); });
    fw::ConnectControl(m_reportedBox, &QCheckBox::clicked, this, [this] { OnRangeClicked(); });
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&O.打开"));
    ok->setDefault(true);
    grid->addWidget(ok, 10, 5);
    grid->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭")), 10, 6);
}

DimDetailOpenDialog::~DimDetailOpenDialog() = default;

// Gives "" when the journal uses nothing at this place, the value itself when there is just one,
// and "=" when there are several. Only the last leaves the user a real choice.
QString DimDetailOpenDialog::Usage(int rowKind) const
{
    return rowKind == kRows ? m_usage.Code() : m_usage.DimGroup(rowKind);
}

// Moves only the edits and check boxes. The group, order, level, month and unit combos are left
// out, so after UpdateData(true) the members m_groups and m_order still hold their former values,
// which is what the change handlers compare against.
void DimDetailOpenDialog::DoDataExchange(bool save)
{
    if (save) {
        m_account = m_accountEdit->text().trimmed();
        for (int row = 0; row < kRows; ++row) {
            m_itemCodes[size_t(row)] = m_itemEdits[row]->text().trimmed();
        }
        for (int kind = 0; kind <= kRows; ++kind) {
            m_dropEmpty[size_t(kind)] = m_dropBoxes[kind]->isChecked() ? 1 : 0;
        }
        m_includeUnreviewed = m_unreviewedBox->isChecked() ? 1 : 0;
        m_includeBooks = m_booksBox->isChecked() ? 1 : 0;
        m_includeReported = m_reportedBox->isChecked() ? 1 : 0;
        return;
    }
    m_accountEdit->setText(m_account);
    for (int row = 0; row < kRows; ++row) {
        m_itemEdits[row]->setText(m_itemCodes[size_t(row)]);
    }
    for (int kind = 0; kind <= kRows; ++kind) {
        m_dropBoxes[kind]->setChecked(m_dropEmpty[size_t(kind)] != 0);
    }
    m_unreviewedBox->setChecked(m_includeUnreviewed != 0);
    m_booksBox->setChecked(m_includeBooks != 0);
    m_reportedBox->setChecked(m_includeReported != 0);
}

bool DimDetailOpenDialog::OnInitDialog()
{
    if (m_db) {
        m_usage.CollectDimCodes(m_db);
    }
    for (int m = 1; m <= 12; ++m) {
        m_month->addItem(FormatString("%02d月", m));
    }
    // Months count from 1 and combo entries from 0, so "01" selects entry 0.
    m_month->setCurrentIndex(TextToInt(m_reportMonth) - 1);
    for (const char* unit : kUnits) {
        m_unit->addItem(QString::fromUtf8(unit));
    }
    m_unit->setCurrentIndex(m_amountUnit);

    const QString accountUsage = Usage(kRows);
    m_accountEdit->setEnabled(accountUsage == u"=");
    m_accountBrowse->setEnabled(accountUsage == u"=");
    // A single account in use is forced into the query, replacing whatever the caller had set; the
    // edit is then disabled because there is nothing to choose.
    if (!accountUsage.isEmpty() && accountUsage != u"=") {
        m_account = accountUsage;
    }

    FillDimGroupCombos(m_groupCombos, m_db);
    for (int row = 0; row < kRows; ++row) {
        QComboBox* group = m_groupCombos[row];
        // The blank entry at index 0 stands for no group. It must go in after the filling and
        // before the search below, which starts at index 1.
        group->insertItem(0, QString());
        const QString usage = Usage(row);
        group->setEnabled(usage == u"=" || (row == kRows - 1 && usage.isEmpty()));
        // An unused position loses its group and item prefix, even if the caller passed some in
        // from an earlier query. A position with a single group takes that group.
        if (usage.isEmpty()) {
            m_groups[size_t(row)] = -1;
            m_itemCodes[size_t(row)].clear();
        } else if (usage != u"=") {
            m_groups[size_t(row)] = TextToInt(usage);
        }
        int selected = 0;
        // Finds the entry whose text begins with the group digit: for group 3, the first one
        // starting with "3". With group -1 the loop does not run and the blank entry stays
        // selected.
        for (int i = 1; i < group->count() && m_groups[size_t(row)] >= 0; ++i) {
            if (group->itemText(i).startsWith(QString::number(m_groups[size_t(row)]))) {
                selected = i;
                break;
            }
        }
        group->setCurrentIndex(selected);
        m_bottomCombos[row]->clear();
        for (int level = 1; level <= 6; ++level) {
            m_bottomCombos[row]->addItem(QString::number(level));
        }
        // The stored level is the zero-based index, not the number shown: the default 3 displays
        // "4".
        m_bottomCombos[row]->setCurrentIndex(m_bottomLevels[size_t(row)]);
    }
    for (int kind = 0; kind <= kRows; ++kind) {
        QComboBox* order = m_orderCombos[kind];
        order->clear();
        order->addItem(QString());
        for (int n = 1; n <= 6; ++n) {
            order->addItem(QString::number(n));
        }
        const bool used = !Usage(kind).isEmpty();
        // A position without rows cannot be a column, so an order left from an earlier query is
        // dropped before it is shown.
        if (!used) {
            m_order[size_t(kind)] = -1;
        }
        order->setEnabled(used);
        // Orders are stored from 0 with -1 for none, and the blank entry sits at index 0. So -1
        // selects the blank and order 0 selects "1".
        order->setCurrentIndex(m_order[size_t(kind)] + 1);
    }
    CLxDlg::OnInitDialog();
    // Comes last because it reads m_order and m_groups, which are final only after the loops
    // above.
    for (int kind = 0; kind <= kRows; ++kind) {
        EnableRow(kind);
    }
    return true;
}

// A row's bottom level and drop-empty box depend on it being an output column, its item prefix on
// it having a group. A position can therefore restrict the query by item without being shown as a
// column.
void DimDetailOpenDialog::EnableRow(int rowKind)
{
    const bool output = m_order[size_t(rowKind)] >= 0;
    m_dropBoxes[rowKind]->setEnabled(output);
    // The account row has no entry in the item, browse and bottom lists, so going on would index
    // past their end.
    if (rowKind == kRows) {
        return;
    }
    const bool grouped = m_groups[size_t(rowKind)] >= 0;
    m_itemEdits[rowKind]->setEnabled(grouped);
    m_itemBrowse[rowKind]->setEnabled(grouped);
    m_bottomCombos[rowKind]->setEnabled(output);
}

bool DimDetailOpenDialog::OnCommand(int id)
{
    if (id == IDC_ACCOUNT_BROWSE) {
        OnPickAccount();
        return true;
    }
    for (int row = 0; row < kRows; ++row) {
        if (id == ItemBrowseId(row)) {
            PickItem(row);
            return true;
        }
    }
    return CLxDlg::OnCommand(id);
}

// The exchange first saves what was typed, so that the chooser opens on the account now in the
// edit. On cancel the account stays as it is, and the focus returns to the edit either way.
void DimDetailOpenDialog::OnPickAccount()
{
    UpdateData(true);
    DimStructListDialog chooser(m_itemLedger, DimStructListDialog::kChoose, m_account, m_db, m_chartAccess, this);
    if (chooser.DoModal() == fw::IDOK) {
        m_account = chooser.ChosenCode();
        m_accountEdit->setText(m_account);
    }
    m_accountEdit->setFocus();
}

void DimDetailOpenDialog::PickItem(int row)
{
    UpdateData(true);
    // UpdateData does not touch m_groups; the value comes from OnInitDialog or the last
    // OnGroupChanged.
    const int group = m_groups[size_t(row)];
    if (group < 0) {
        return;
    }
    // The picker works with full codes, while the row keeps the part after the group digit. Group
    // 3 with "0102" is passed as "30102", and mid(1) takes the digit off the returned code again.
    QString code = FormatString("%d%s", group, m_itemCodes[size_t(row)]);
    if (PickDimItem(m_itemLedger, m_db, group, 2, code, this)) {
        m_itemCodes[size_t(row)] = code.mid(1);
        m_itemEdits[row]->setText(m_itemCodes[size_t(row)]);
    }
    m_itemEdits[row]->setFocus();
}

// Saves the controls first, so that the later UpdateData(false) writes back current entries and
// not stale ones. An item prefix belongs to its group, so it is cleared when the group really
// changes; choosing the same group again keeps it.
void DimDetailOpenDialog::OnGroupChanged(int row)
{
    UpdateData(true);
    QComboBox* combo = m_groupCombos[row];
    const QString text = combo->currentIndex() < 0 ? QString() : combo->currentText();
    // The first character of the entry is the group digit, which is why the groups must be single
    // digits here.
    const int group = text.isEmpty() ? -1 : TextToInt(text.left(1));
    if (group != m_groups[size_t(row)]) {
        m_groups[size_t(row)] = group;
        m_itemCodes[size_t(row)].clear();
        UpdateData(false);
    }
    EnableRow(row);
}

void DimDetailOpenDialog::OnOrderChanged(int rowKind)
{
    UpdateData(true);
    const int selected = m_orderCombos[rowKind]->currentIndex();
    if (selected != m_order[size_t(rowKind)] + 1 || selected <= 0) {
        // Index -1 (nothing selected) and index 0 (the blank) both become -1, no column. Selecting
        // "3" is index 3 and is stored as 2.
        m_order[size_t(rowKind)] = std::max(selected, 0) - 1;
        UpdateData(false);
    }
    EnableRow(rowKind);
}

// Keeps at least one source ticked. The values before the click are remembered, and if the click
// clears the last box they are restored: with only the books ticked, unticking them ticks them
// again. If both were already 0, the books are taken.
void DimDetailOpenDialog::OnRangeClicked()
{
    const int books = m_includeBooks;
    const int reported = m_includeReported;
    UpdateData(true);
    if (m_includeBooks == 0 && m_includeReported == 0) {
        m_includeBooks = books;
        m_includeReported = reported;
        if (books == 0 && reported == 0) {
            m_includeBooks = 1;
        }
        m_booksBox->setChecked(m_includeBooks != 0);
        m_reportedBox->setChecked(m_includeReported != 0);
    }
}

// Returns false in each case, so a check can report, set the focus and fail in a single return
// statement.
bool DimDetailOpenDialog::Refuse(const QString& message, int control)
{
    fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONERROR);
    if (QWidget* w = GetDlgItem(control)) {
        w->setFocus();
    }
    return false;
}

// Copies the combos into the members and then checks the query as a whole. Members are written as
// it goes, so after a refusal they may already hold the new month, unit and orders.
bool DimDetailOpenDialog::ValidateOK()
{
    if (m_month->currentIndex() < 0) {
        return Refuse(QStringLiteral("未选择报告期!"), IDC_MONTH);
    }
    m_reportMonth = FormatString("%02d", m_month->currentIndex() + 1);
    if (m_unit->currentIndex() < 0) {
        return Refuse(QStringLiteral("未选择金额单位!"), IDC_UNIT);
    }
    m_amountUnit = m_unit->currentIndex();
    OnRangeClicked();
    // The orders are refreshed before the next loop, which asks for a bottom level only from rows
    // that are output columns.
    for (int kind = 0; kind <= kRows; ++kind) {
        OnOrderChanged(kind);
    }
    for (int row = 0; row < kRows; ++row) {
        OnGroupChanged(row);
        m_bottomLevels[size_t(row)] = m_bottomCombos[row]->currentIndex();
        if (m_order[size_t(row)] >= 0 && m_bottomLevels[size_t(row)] < 0) {
            return Refuse(FormatString("科目%d未选择输出级次!", row + 1), BottomId(row));
        }
    }
    for (int a = 0; a <= kRows; ++a) {
        for (int b = a + 1; b <= kRows; ++b) {
            // Rows without output share the value -1 and must not count as duplicates. Testing
            // only a is enough, because b has to equal it. The account row takes part, as its
            // column competes for the same places.
            if (m_order[size_t(a)] >= 0 && m_order[size_t(a)] == m_order[size_t(b)]) {
                return Refuse(QStringLiteral("栏输出次序重复!"), OrderId(a));
            }
        }
    }
    bool any = false;
    // The account row is left out of this test on purpose: an account column alone does not make a
    // valid query.
    for (int row = 0; row < kRows; ++row) {
        any = any || m_order[size_t(row)] >= 0;
    }
    if (!any) {
        return Refuse(QStringLiteral("应至少选择一个输出栏！"), OrderId(0));
    }
    return true;
}

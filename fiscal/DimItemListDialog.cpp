/*
 * Shows one level of a group's dimension items as a list and lets the operator step through
 * levels, pick codes, edit, delete, copy and paste items, and run unit commands. m_group and the
 * current level say where the list stands; Full() joins them into the code that the database
 * classes take, while the list shows codes without the group digit. LoadLevel rebuilds the columns
 * and rows from that position, so a change of group, month or level length is followed by a
 * reload. Menu commands pass EnableCommand and AllowCommand; the edit buttons are sent through the
 * list to take the same way. The ledger module, where there is one, can refuse edits and adds its
 * own menu commands.
 */
#include "fiscal/DimItemListDialog.h"

#include "core/DatabaseAccess.h"
#include "core/FileHelpers.h"
#include "core/NumberFormat.h"
#include "core/SystemHelpers.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimItemModule.h"
#include "fiscal/DimGroupCombos.h"
#include "fiscal/DimGroupDialog.h"
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimLevels.h"
#include "fiscal/PmRow.h"
#include "fiscal/UnitConsolidation.h"
#include "platform/Clock.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "ui/ClipboardRows.h"
#include "ui/FolderBrowseDialog.h"
#include "ui/ProgressDialog.h"
#include "ui/UserMessageBox.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

constexpr int kItemListIcon = 600;
constexpr int kItemClipboardFormat = 539;
// Counted without the group digit, as in the codes the list shows. It limits both the level
// lengths on offer and the codes that may have a lower level.
constexpr int kLongestItemCode = 15;

QLabel* ItemListLabel(QWidget* parent, int id, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // Plain captions pass 0 and get no control id, so several of them can stand in one dialog
    // without clashing.
    if (id) {
        fw::SetControlId(label, id);
    }
    return label;
}

QComboBox* ItemListCombo(QWidget* parent, int id)
{
    auto* box = new QComboBox(parent);
    fw::SetControlId(box, id);
    return box;
}

// A list number: thousands separators, trailing zeros beyond the least
// decimals dropped, zero as "".
QString ItemListNumber(double value, int least, int most)
{
    return NumberToText(value, 30, least, most, false).trimmed();
}

// Empty text is refused here, so a code that passes has a first character that the paste check can
// read with at(0).
bool IsCodeDigits(const QString& text)
{
    return !text.isEmpty() && IsAllDigits(text);
}

// The operator's right of the ledger module; none without a module.
bool HasItemRight(const ItemLedger& itemLedger, const QString& right)
{
    DimItemModule* module = itemLedger.Module();
    return module && module->HasItemRight(right);
}

} // namespace

// The first character of initialCode is the group and the rest is the level to open: "3012" opens
// group 3 at "012". Blank input becomes "0", the top of group 0. The edit right is read once here
// and holds for the life of the dialog.
DimItemListDialog::DimItemListDialog(const ItemLedger& itemLedger, CDaoDatabase* db, int mode,
                                     const QString& initialCode, bool groupSelectable, bool unitMode, QWidget* parent)
    : CodeListDialog(IDD, IDC_LIST, db, mode, parent)
    , m_itemLedger(itemLedger)
    , m_groupSelectable(groupSelectable)
    , m_unitMode(unitMode)
    , m_editRight(HasItemRight(itemLedger, QStringLiteral("11")))
{
    const QString start = initialCode.trimmed().isEmpty() ? QStringLiteral("0") : initialCode.trimmed();
    // A start code that doesn't begin with a digit gives -1. The dialog is still built then, and
    // AfterInit closes it with a message, so code that runs in between must bear a negative group.
    m_group = start.at(0).isDigit() ? start.at(0).digitValue() : -1;
    SetCurrentLevel(start.mid(1));
    m_levelSeparator.clear();
    setWindowTitle(QStringLiteral("多维子目科目表"));

    auto* okButton = qobject_cast<QPushButton*>(GetDlgItem(fw::IDOK));
    okButton->setText(QStringLiteral("&O.打开"));
    GetDlgItem(fw::IDCANCEL)->hide();
    auto* outer = qobject_cast<QVBoxLayout*>(layout());

    auto* top = new QHBoxLayout;
    m_groupBox = ItemListCombo(this, IDC_GROUP);
    m_levelBox = ItemListCombo(this, IDC_LEVEL_LENGTH);
    top->addWidget(ItemListLabel(this, 0, QStringLiteral("&P.子目组：")));
    top->addWidget(m_groupBox, 1);
    top->addWidget(ItemListLabel(this, 0, QStringLiteral("&L.当前组子目级长：")));
    top->addWidget(m_levelBox);
    top->addWidget(ItemListLabel(this, 0, QStringLiteral("位")));
    outer->insertLayout(0, top);

    auto* second = new QHBoxLayout;
    m_parent = new QLineEdit(this);
    fw::SetControlId(m_parent, IDC_PARENT);
    m_parent->setReadOnly(true);
    m_monthLabel = ItemListLabel(this, IDC_MONTH_LABEL, QStringLiteral("&T.月份："));
    m_monthBox = ItemListCombo(this, IDC_MONTH);
    m_choiceBox = ItemListCombo(this, IDC_CHOICE);
    second->addWidget(ItemListLabel(this, 0, QStringLiteral("&F.父科目：")));
    second->addWidget(m_parent, 1);
    second->addWidget(m_monthLabel);
    second->addWidget(m_monthBox);
    second->addWidget(m_choiceBox);
    outer->insertLayout(1, second);

    m_totals = new QWidget(this);
    auto* totals = new QHBoxLayout(m_totals);
    totals->setContentsMargins(0, 0, 0, 0);
    m_totalDirection = ItemListLabel(m_totals, IDC_TOTAL_DIRECTION, QString());
    m_totalAmount = ItemListLabel(m_totals, IDC_TOTAL_AMOUNT, QString());
    totals->addStretch(1);
    totals->addWidget(ItemListLabel(m_totals, IDC_TOTAL_LABEL, QStringLiteral("年初余额合计：")));
    totals->addWidget(m_totalDirection);
    totals->addWidget(m_totalAmount);
    // Index 3 counts the two rows inserted above, which puts the totals behind the first item laid
    // out by the base class.
    outer->insertWidget(3, m_totals);

    // The base class's button row is found as the last item of the outer layout, so nothing may be
    // appended behind it before this point.
    auto* buttons = qobject_cast<QHBoxLayout*>(outer->itemAt(outer->count() - 1)->layout());
    buttons->insertWidget(0, MakeButton(IDC_NEW, QStringLiteral("&A.新增")));
    buttons->insertWidget(1, MakeButton(IDC_MODIFY, QStringLiteral("&M.修改")));
    buttons->insertWidget(2, MakeButton(IDC_DELETE, QStringLiteral("&D.删除")));
    buttons->insertWidget(3, MakeButton(IDC_GROUP_NAME, QStringLiteral("子目组名")));
    m_closeButton = MakeButton(IDC_CLOSE, QStringLiteral("&X.关闭"));
    buttons->addWidget(m_closeButton);

    // Qt emits activated only when the user chooses an entry. Setting the index or refilling a box
    // in code therefore doesn't run these handlers, which LoadLevel and the restore in
    // OnLevelLengthChosen rely on.
    fw::ConnectControl(m_groupBox, qOverload<int>(&QComboBox::activated), this, [this] { OnGroupChosen(); });
    fw::ConnectControl(m_levelBox, qOverload<int>(&QComboBox::activated), this, [this] { OnLevelLengthChosen(); });
    fw::ConnectControl(m_monthBox, qOverload<int>(&QComboBox::activated), this, [this] { OnMonthChosen(); });
}

DimItemListDialog::~DimItemListDialog() = default;

// ---- start -----------------------------------------------------------------------

void DimItemListDialog::BeforeInit()
{
    // Unit mode overrides the choices. Clearing the flag also keeps AcceptSelection from
    // overwriting m_choice with the text of a hidden, empty box.
    if (m_unitMode) {
        m_withChoices = false;
    }
    if (m_withChoices) {
        m_choiceBox->addItems(m_choices);
        const int at = m_choices.indexOf(m_choice);
        m_choiceBox->setCurrentIndex(at < 0 ? 0 : at);
    }
    if (m_unitMode) {
        // Months are two-digit texts, "01" to "12", and the box index is the month less one.
        // OnMonthChosen builds its text in the same form, so the two can be compared directly.
        for (int month = 1; month <= 12; ++month) {
            m_monthBox->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
        }
        m_monthBox->setCurrentIndex(ClockNow().date().month() - 1);
        m_month = m_monthBox->currentText();
    }
    m_monthLabel->setVisible(m_unitMode);
    m_monthBox->setVisible(m_unitMode);
    m_choiceBox->setVisible(m_withChoices);
    m_totals->setVisible(WithBalances());

    FillDimGroupCombo(m_groupBox, Database());
    // The index in the group box serves as the group number, here and in OnGroupChosen, so the
    // filled order must follow the group digits.
    if (m_group >= 0 && m_group < m_groupBox->count()) {
        m_groupBox->setCurrentIndex(m_group);
    }
    m_groupBox->setEnabled(m_groupSelectable);
    GetDlgItem(IDC_GROUP_NAME)->setEnabled(m_editRight);
    m_levelBox->setEnabled(m_editRight && SelectionModeValue() == Browse);
    // For group 9 the path column is fixed, and LoadLevel doesn't ask the module about it.
    // OnGroupChosen has to set the same two fields again.
    if (m_group == 9) {
        m_pathColumn = true;
        m_pathCaption = QStringLiteral("账套路径");
    }
    // A start code outside the group's levels opens the first level.
    if (m_group >= 0 && m_itemLedger.Levels().CodeLevel(Full(CurrentLevel())) < 0) {
        SetCurrentLevel(QString());
    }
}

void DimItemListDialog::AfterInit()
{
    for (int id : {IDC_NEW, IDC_MODIFY, IDC_DELETE}) {
        GetDlgItem(id)->setEnabled(m_editRight);
    }
    if (m_group < 0) {
        fw::AfxMessageBox(QStringLiteral("异常！"));
        EndDialog(fw::IDCANCEL);
    }
}

// Gives the level of the items being listed, counted from 0. At the top CodeLevel finds no level
// and the result is 0; below an item of level 2 it is 3. Below level 5, the last one, it is 6, so
// callers must test for more than 5 before using it as a level.
int DimItemListDialog::ChildLevel() const
{
    const int level = m_itemLedger.Levels().CodeLevel(Full(CurrentLevel()));
    return level < 0 ? 0 : level + 1;
}

// Lists the lengths this level can take without the longest code of the group passing 15 digits.
// With codes of 12 digits down to level 5 and 3 digits on this level, the most is 15 - 12 + 3 = 6,
// so 0 to 6 are offered. The list stops at 9 in any case and is empty below the last level.
QStringList DimItemListDialog::OfferedLengths() const
{
    QStringList lengths;
    const int level = ChildLevel();
    if (level > 5 || m_group < 0) {
        return lengths;
    }
    const int longest = m_itemLedger.Levels().CodeLength(m_group, 5);
    const int most = kLongestItemCode - longest + m_itemLedger.Levels().Length(m_group, level);
    for (int n = 0; n <= most && n <= 9; ++n) {
        lengths << QString::number(n);
    }
    return lengths;
}

void DimItemListDialog::FillLevelBox()
{
    m_levelBox->clear();
    m_levelBox->addItems(OfferedLengths());
    const int level = ChildLevel();
    // m_shownLength keeps the stored length so that OnLevelLengthChosen can tell a real change and
    // put the box back. With -1 findText finds nothing, and the box shows no selection.
    m_shownLength = level <= 5 ? m_itemLedger.Levels().Length(m_group, level) : -1;
    m_levelBox->setCurrentIndex(m_levelBox->findText(QString::number(m_shownLength)));
}

// Nothing can be set up in advance: the columns depend on the group's quantity flag, the balances
// and the path caption, so LoadLevel sets them on each load.
void DimItemListDialog::SetupList() {}

// Reads the parent, the group definition and the child items first, then derives the columns from
// them, and adds the rows last. The column block and the row block test the same flags in the same
// order; a column added to one must be added to the other at the same place, and the alignment
// rule checked as well.
void DimItemListDialog::LoadLevel()
{
    CDaoDatabase* db = Database();
    const QString current = CurrentLevel();
    CCkKm parent(m_itemLedger, Full(current));
    UserMessage parentWhy;
    // At the top of a group there is no parent item to read, so the query is skipped and the
    // parent field stays empty.
    const bool parentFound = !current.isEmpty() && parent.Select(db, CCkKm::kExact, &parentWhy) > 0;
    ShowUserMessage(parentWhy);
    if (parentFound) {
        m_parent->setText(QStringLiteral("(%1)%2").arg(current, parent.NA.trimmed()));
    } else {
        m_parent->clear();
    }
    // The caption follows what CloseOrBack will do: close at the top, go back one level below it.
    m_closeButton->setText(current.isEmpty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));
    FillLevelBox();
    QString groupName;
    // The quantity flag is asked for on each load because the operator can switch groups while the
    // dialog is open.
    LoadDimGroupDefinition(m_group, m_quantityFlag, groupName, db);
    const bool quantities = m_quantityFlag != 0;
    const bool balances = WithBalances();

    // The three lists run in parallel: index i of the amounts and quantities belongs to items[i].
    CCkKmArray items;
    QList<double> amounts;
    QList<double> quantityList;
    try {
        UserMessage why;
        if (balances) {
            bool flag = false;
            CCkKm(m_itemLedger, Full(current))
                .LoadChildOpeningBalances(m_account, m_positionCodes, m_position, db, items, amounts,
                                                          quantityList, flag, &why);
        } else {
            CCkKm(m_itemLedger, Full(current)).LoadArray(db, items, CCkKm::kChildren, &why);
        }
        ShowUserMessage(why);
    } catch (const CDaoException& e) {
        fw::AfxMessageBox(QStringLiteral("执行SQL查询语句出错:") + e.GetErrorMessage(), fw::MB_ICONERROR);
        // After a database error the level is shown empty and not half loaded. The loops below run
        // by the size of this list, so leftover amounts do no harm.
        items.clear();
    }
    QList<bool> marks(items.size(), false);
    if (m_unitMode) {
        QStringList codes;
        for (int i = 0; i < items.size(); ++i) {
            // KNO still carries the group digit here; it is cut off only for display. The marks
            // keep the order of the codes, which the module call below depends on.
            codes << items[i].KNO.trimmed();
            marks[i] = PmRow::HasTakenInRows(m_month, codes.last(), db);
        }
        if (DimItemModule* type = m_itemLedger.Module()) {
            type->ListLoadedUnits(db, m_month, codes, marks);
        }
    }
    if (!m_pathColumn) {
        // The default caption goes in with the call. If the module has no path field for this
        // level the caption is cleared, and an empty caption means there is no path column.
        QString caption = QStringLiteral("账套路径");
        QString inputType;
        DimItemModule* type = m_itemLedger.Module();
        if (type && type->GetItemPathField(m_group, current, caption, inputType)) {
            m_pathCaption = caption;
        } else {
            m_pathCaption.clear();
        }
    }
    const bool pathColumn = m_pathColumn || !m_pathCaption.isEmpty();

    // Columns.
    QList<int> widths;
    QStringList titles;
    widths << 100;
    titles << QStringLiteral("代码");
    // The name column gives way to the others, so that common sets keep a total of 400: 100 + 300
    // plain, 100 + 250 + 50 with units, 100 + 150 + 50 + 100 with balances.
    int nameWidth = m_unitMode ? 150 : (m_group == 9 && !balances ? 210 : 300);
    if (balances) {
        nameWidth -= 150;
    } else if (quantities) {
        nameWidth -= 50;
    }
    widths << nameWidth;
    titles << QStringLiteral("名称");
    if (quantities) {
        widths << 50;
        titles << QStringLiteral("单位");
    }
    if (balances) {
        widths << 50;
        titles << QStringLiteral("方向");
        if (quantities) {
            widths << 60 << 70;
            titles << QStringLiteral("数量") << QStringLiteral("单价");
        }
        widths << 100;
        titles << QStringLiteral("金额");
    }
    if (m_unitMode) {
        widths << 60;
        titles << QStringLiteral("数据");
    }
    if (pathColumn) {
        widths << (m_unitMode ? 90 : 150);
        titles << m_pathCaption;
    }
    m_formats.clear();
    for (int c = 0; c < titles.size(); ++c) {
        int format = CLxListCtrl::LVCFMT_RIGHT;
        // Column 2 is the unit when the group keeps quantities, and is aligned left; otherwise it
        // is centred, as for the direction. Column 3 is centred too, except with balances but no
        // quantities, where it holds the amount and stays right-aligned like the numbers after it.
        if (c < 2 || (c == 2 && quantities)) {
            format = CLxListCtrl::LVCFMT_LEFT;
        } else if (c == 2 || (c == 3 && !(!quantities && balances))) {
            format = CLxListCtrl::LVCFMT_CENTER;
        }
        m_formats << format;
    }
    CodeList().SetColumns(widths, titles);

    m_total = 0;
    for (int i = 0; i < items.size(); ++i) {
        const CCkKm& item = items[i];
        QStringList texts;
        // The code without its group digit is the row's key: selections are read back as this
        // text, and SelectItemsByText finds rows by it.
        texts << item.KNO.trimmed().mid(1) << item.NA.trimmed();
        if (quantities) {
            texts << item.UN.trimmed();
        }
        if (balances) {
            // value(i) gives 0 when the list is shorter than the items, where an index operator
            // would be out of range.
            const double amount = amounts.value(i);
            const double quantity = quantities ? quantityList.value(i) : 0;
            m_total += amount;
            int sign = 0;
            // Positive is debit and negative is credit. The amount decides; the quantity is asked
            // only when the amount is within 0.0001 of zero, so an item with a quantity but no
            // money still shows a direction.
            if (amount > 0.0001) {
                sign = 1;
            } else if (amount < -0.0001) {
                sign = -1;
            } else if (quantities && quantity > 0.0001) {
                sign = 1;
            } else if (quantities && quantity < -0.0001) {
                sign = -1;
            }
            texts << (sign > 0 ? QStringLiteral("借") : sign < 0 ? QStringLiteral("贷") : QString());
            // Numbers are shown without a minus, as the direction column tells the side. An amount
            // of -250 with a quantity of -10 gives sign -1 and shows credit, 10, a price of 25.00
            // and 250.00. The price needs no factor, because the two signs cancel in the division.
            const int factor = sign == 0 ? 1 : sign;
            if (quantities) {
                texts << ItemListNumber(quantity * factor, 0, 4);
                // A quantity of practically zero has no price; the test also keeps the division
                // from running on zero.
                texts << (std::fabs(quantity) <= 1e-6 ? QString() : ItemListNumber(amount / quantity, 2, 4));
            }
            texts << ItemListNumber(amount * factor, 2, 2);
        }
        if (m_unitMode) {
            texts << (marks.value(i) ? QStringLiteral("√") : QString());
        }
        if (pathColumn) {
            texts << item.Path.trimmed();
        }
        CodeList().AddRow(texts, 0);
    }
    if (balances) {
        // The total is the signed sum over the rows of this level, so debits and credits offset
        // each other. Its sign picks the caption, with a third text for a balanced total, and the
        // number is shown without sign.
        m_totalDirection->setText(m_total > 0.00001    ? QStringLiteral("借")
                                  : m_total < -0.00001 ? QStringLiteral("贷")
                                                       : QStringLiteral("平"));
        m_totalAmount->setText(ItemListNumber(std::fabs(m_total), 2, 2));
    }
}

// ---- commands --------------------------------------------------------------------

bool DimItemListDialog::OnCommand(int id)
{
    switch (id) {
    case IDC_NEW:
        if (m_editRight) {
            fw::ExecuteCommand(&CodeList(), ID_ITEM_NEW);
        }
        return true;
    case IDC_MODIFY:
        // Changing needs exactly one selected row as well as the right, so the list's full enable
        // test is used here, not just m_editRight.
        if (CodeList().IsCommandEnabled(ID_ITEM_MODIFY)) {
            fw::ExecuteCommand(&CodeList(), ID_ITEM_MODIFY);
        }
        return true;
    case IDC_DELETE:
        if (m_editRight) {
            fw::ExecuteCommand(&CodeList(), ID_ITEM_DELETE);
        }
        return true;
    case IDC_CLOSE:
        CloseOrBack();
        return true;
    case IDC_GROUP_NAME:
        if (m_editRight) {
            DimGroupDialog names(m_group, Database(), this);
            if (names.DoModal() == fw::IDOK) {
                FillDimGroupCombo(m_groupBox, Database());
                // The box was just refilled, so the current group has to be selected again; its
                // index is the group number.
                m_groupBox->setCurrentIndex(m_group);
                ReloadLevel();
            }
        }
        return true;
    default:
        return CodeListDialog::OnCommand(id);
    }
}

void DimItemListDialog::CloseOrBack()
{
    if (!CurrentLevel().isEmpty()) {
        GoBack();
        return;
    }
    EndDialog(fw::IDCANCEL);
}

void DimItemListDialog::OnGroupChosen()
{
    const int group = m_groupBox->currentIndex();
    // Choosing the same group again must not throw the operator back to the top level.
    if (group < 0 || group == m_group) {
        return;
    }
    m_group = group;
    // A code of the old group has no meaning in the new one, so the list starts at the top. Group,
    // level and path fields must all be set before ReloadLevel reads them.
    SetCurrentLevel(QString());
    m_pathColumn = group == 9;
    m_pathCaption = m_pathColumn ? QStringLiteral("账套路径") : QString();
    ReloadLevel();
    SelectFirstItem();
}

void DimItemListDialog::OnMonthChosen()
{
    const QString month = QStringLiteral("%1").arg(m_monthBox->currentIndex() + 1, 2, 10, QLatin1Char('0'));
    if (month == m_month) {
        return;
    }
    m_month = month;
    ReloadLevel();
}

// Changes the digits of the level being listed, after the right, the module and the operator have
// agreed. The box already shows the new choice when this runs, so each refusal has to put the old
// length back.
void DimItemListDialog::OnLevelLengthChosen()
{
    const int chosen = m_levelBox->currentText().toInt();
    const int level = ChildLevel();
    const int old = m_shownLength;
    auto restore = [&] { m_levelBox->setCurrentIndex(m_levelBox->findText(QString::number(old))); };
    if (chosen == old || level > 5 || !m_editRight || SelectionModeValue() != Browse) {
        restore();
        return;
    }
    DimItemModule* type = m_itemLedger.Module();
    // CanEditItem takes the kind of change as a number; in this dialog 1 is add, 2 change, 3
    // delete and 4 a level length. For 4 the text is group and level, so "32" means level 2 of
    // group 3.
    if (type && !type->CanEditItem(4, QStringLiteral("%1%2").arg(m_group).arg(level), Database())) {
        restore();
        return;
    }
    if (fw::AfxMessageBox(QStringLiteral("真的要修改多维子目科目代码的长度吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION) !=
        fw::IDYES) {
        restore();
        return;
    }
    // The codes and the stored length change together or not at all.
    UserMessage why;
    if (!ChangeDimLevelLength(m_itemLedger, Database(), m_group, level, chosen, &why)) {
        ShowUserMessage(why);
        if (type) {
            // After a failure the module's lengths are read from the database again, so that codes
            // are cut by what is stored there.
            type->LoadLevelLengths(Database());
        }
        restore();
        return;
    }
    // A level of length 0 can't be shown, so the list steps back to its parent; any other length
    // reloads the level in place.
    if (chosen > 0) {
        ReloadLevel();
        SelectFirstItem();
    } else {
        GoBack();
    }
}

// Runs before the list enters the level below code and answers whether it may. Only a missing
// length is handled here: a level outside 1 to 5 also returns true, so the result is no proof that
// a lower level exists.
bool DimItemListDialog::PrepareLevel(const QString& code)
{
    const int level = m_itemLedger.Levels().CodeLevel(Full(code)) + 1;
    if (level < 1 || level > 5 || m_itemLedger.Levels().Length(m_group, level) > 0) {
        return true;
    }
    // A new level gets its first length only from an operator who may set
    // lengths; pickers and other operators write nothing.
    DimItemModule* type = m_itemLedger.Module();
    if (SelectionModeValue() != Browse || !m_editRight ||
        (type && !type->CanEditItem(4, QStringLiteral("%1%2").arg(m_group).arg(level), Database()))) {
        fw::AfxMessageBox(QStringLiteral("下一级子目的级长为0，不能进入！"), fw::MB_ICONINFORMATION);
        return false;
    }
    UserMessage why;
    // The level starts with one digit, and this writes to the database merely because the operator
    // steps into it. If the write fails the step is refused.
    const bool changed = ChangeDimLevelLength(m_itemLedger, Database(), m_group, level, 1, &why);
    ShowUserMessage(why);
    return changed;
}

QStringList DimItemListDialog::SelectedCodes() const
{
    QStringList codes;
    CodeList().GetSelectedTexts(codes);
    return codes;
}

// Gets a command before the list carries it out. True lets the command go on; false means it was
// refused or has already been done here, as with paste and the unit commands.
bool DimItemListDialog::AllowCommand(int id)
{
    switch (id) {
    case ID_ITEM_OPEN: {
        const QStringList codes = SelectedCodes();
        if (m_multiSelect && !codes.isEmpty()) {
            if (EnableCommand(ID_ITEM_OPEN)) {
                // With several codes chosen the level moves to the first of them before the
                // selection is accepted.
                SetCurrentLevel(codes.first());
                AcceptSelection();
            }
            return false;
        }
        // With opening balances the list is for entry, so opening an item never ends the dialog: a
        // lowest item goes to the edit dialog, and one with items below is entered through the
        // forward command, which passes PrepareLevel.
        if (WithBalances()) {
            if (codes.size() == 1) {
                if (IsLowestLevel(codes.first())) {
                    ModifySelected();
                } else if (HasLowerLevel(codes.first())) {
                    fw::ExecuteCommand(&CodeList(), ID_GO_FORWARD);
                }
            }
            return false;
        }
        return true;
    }
    case ID_GO_FORWARD: {
        const QStringList codes = SelectedCodes();
        return codes.size() == 1 && PrepareLevel(codes.first());
    }
    case fw::ID_EDIT_PASTE:
        PasteFromClipboard();
        return false;
    case ID_UNIT_DELETE_MONTH:
    case ID_UNIT_DELETE_YEAR:
    case ID_UNIT_IMPORT:
    case ID_UNIT_BACKUP:
    case ID_UNIT_RESTORE:
        if (m_unitMode) {
            RunUnitCommand(id);
            return false;
        }
        return true;
    default:
        break;
    }
    // These commands belong to the list itself and pass without asking the module. An id that
    // reaches the end is the module's to decide, and passes when there is no module.
    if (id == ID_ITEM_NEW || id == ID_ITEM_MODIFY || id == ID_ITEM_DELETE || id == ID_GO_BACK ||
        id == fw::ID_EDIT_CUT || id == fw::ID_EDIT_COPY || id == fw::ID_EDIT_SELECT_ALL || id == fw::ID_EDIT_FIND) {
        return true;
    }
    DimItemModule* type = m_itemLedger.Module();
    return !type || type->OnUnitCommand(UnitState(), id);
}

// AllowCommand and RunUnitCommand call this too, so the rights and the selection are tested again
// when a command runs and not only when a menu is drawn.
bool DimItemListDialog::EnableCommand(int id)
{
    const int selected = CodeList().GetSelectedCount();
    switch (id) {
    case ID_UNIT_DELETE_MONTH:
    case ID_UNIT_DELETE_YEAR:
    case ID_UNIT_IMPORT:
    case ID_UNIT_BACKUP:
    case ID_UNIT_RESTORE:
        return m_unitMode && !m_month.isEmpty() && HasItemRight(m_itemLedger, QStringLiteral("41")) && selected > 0;
    case ID_ITEM_NEW:
    case fw::ID_EDIT_PASTE:
        return m_editRight;
    case ID_ITEM_OPEN:
        return m_multiSelect ? selected > 0 : selected == 1;
    case ID_ITEM_MODIFY:
        return m_editRight && selected == 1;
    case ID_ITEM_DELETE:
    case fw::ID_EDIT_CUT:
        return m_editRight && selected > 0;
    case fw::ID_EDIT_COPY:
    case ID_GO_BACK:
    case ID_GO_FORWARD:
    case fw::ID_EDIT_SELECT_ALL:
    case fw::ID_EDIT_FIND:
        return true;
    default: {
        DimItemModule* type = m_itemLedger.Module();
        return !type || type->IsUnitCommandEnabled(UnitState(), id);
    }
    }
}

void DimItemListDialog::PrepareContextMenu(fw::Menu& popup)
{
    if (m_unitMode) {
        // The unit commands go in front of Cut, or at the end if the menu has no Cut. Raising the
        // position after each insert keeps them in the order written here.
        int at = popup.FindCommand(fw::ID_EDIT_CUT);
        if (at < 0) {
            at = popup.GetMenuItemCount();
        }
        popup.InsertMenu(at++, ID_UNIT_DELETE_MONTH, QStringLiteral("删除当月数据 ..."));
        popup.InsertMenu(at++, ID_UNIT_DELETE_YEAR, QStringLiteral("删除全年数据 ..."));
        popup.InsertMenu(at++, ID_UNIT_IMPORT, QStringLiteral("从对应账套汇入多维子目数据"));
        popup.InsertSeparator(at++);
        popup.InsertMenu(at++, ID_UNIT_BACKUP, QStringLiteral("备份单位账套数据"));
        popup.InsertMenu(at++, ID_UNIT_RESTORE, QStringLiteral("从备件中恢复单位账套数据"));
        popup.InsertSeparator(at++);
    }
    if (DimItemModule* type = m_itemLedger.Module()) {
        UnitMenuEntries entries;
        type->AddUnitMenuItems(UnitState(), entries);
        for (const UnitMenuEntry& entry : entries) {
            // The position is looked up anew for each entry because the last insert may have
            // shifted the menu. Two entries with the same anchor keep their order, as the second
            // lands between the first and the anchor.
            int at = popup.FindCommand(entry.before);
            if (at < 0) {
                at = popup.GetMenuItemCount();
            }
            popup.InsertMenu(at, entry.command, entry.text);
        }
    }
}

// Builds a fresh snapshot on each call, so the module sees the selection, month and level of that
// moment. The database and window are plain pointers that the state doesn't own.
UnitListState DimItemListDialog::UnitState()
{
    UnitListState state;
    state.unitDataMode = m_unitMode;
    state.month = m_month;
    CodeList().GetSelectedTexts(state.selectedCodes);
    state.parentCode = CurrentLevel();
    state.db = Database();
    state.window = this;
    return state;
}

bool DimItemListDialog::RunUnitCommand(int id)
{
    if (!EnableCommand(id)) {
        return false;
    }
    const QStringList codes = SelectedCodes();
    DimItemModule* module = m_itemLedger.Module();
    if (!module) {
        return false;
    }
    bool done = false;
    switch (id) {
    case ID_UNIT_DELETE_MONTH:
        done = module->DeleteUnitImports(codes, m_month, Database());
        break;
    case ID_UNIT_DELETE_YEAR:
        // An empty month in place of the shown one asks for the whole year.
        done = module->DeleteUnitImports(codes, QString(), Database());
        break;
    case ID_UNIT_IMPORT:
        done = module->ImportUnits(codes, Database());
        break;
    case ID_UNIT_BACKUP:
    case ID_UNIT_RESTORE: {
        // Where the last batch backup or restore went, where the backups are.
        FolderBrowseDialog browse(BatchFolder(Database()), this);
        if (browse.DoModal() != fw::IDOK) {
            return false;
        }
        // Backup and restore differ only in the flag. The module's answer is a text for the
        // operator, so the true result below says that the batch ran, not how it ended.
        fw::AfxMessageBox(module->BackupOrRestoreUnitSets(codes, browse.GetFolder(), id == ID_UNIT_RESTORE, Database()));
        done = true;
        break;
    }
    default:
        break;
    }
    // Reloaded whatever the result, since a batch may have changed some units before it stopped.
    // The reload rebuilds the rows, so the selection is put back by code.
    ReloadLevel();
    CodeList().SelectItemsByText(codes);
    return done;
}

void DimItemListDialog::GetIconIds(QList<int>& ids) const
{
    ids << kItemListIcon;
}

int DimItemListDialog::GetColumnFormat(int column) const
{
    return m_formats.value(column, CLxListCtrl::LVCFMT_LEFT);
}

int DimItemListDialog::GetClipboardFormat() const
{
    return kItemClipboardFormat;
}

// ---- choosing ----------------------------------------------------------------------

void DimItemListDialog::AcceptSelection()
{
    m_selectedCodes = SelectedCodes();
    // A refusal by the module leaves the dialog open with the selection intact, so the operator
    // can choose again.
    if (DimItemModule* type = m_itemLedger.Module(); type && !type->CheckUnitOperation(UnitState())) {
        return;
    }
    if (m_withChoices) {
        QString text = m_choiceBox->currentText();
        // The result is just the first word of the entry: "A1 total" gives "A1", and an entry
        // without white space is taken whole.
        const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
        m_choice = end < 0 ? text : text.left(end);
    }
    EndDialog(fw::IDOK);
}

bool DimItemListDialog::CodeExists(const QString& code)
{
    UserMessage why;
    const bool exists = CCkKm(m_itemLedger, Full(code)).Select(Database(), CCkKm::kExact, &why) > 0;
    ShowUserMessage(why);
    return exists;
}

bool DimItemListDialog::IsReferenced(const QString& code)
{
    return CCkKm(m_itemLedger, Full(code)).IsReferenced(Database());
}

// The subtree query counts the item itself, so exactly 1 means nothing lies below it. A code that
// isn't found counts 0 and is not taken for a lowest one.
bool DimItemListDialog::IsLowestLevel(const QString& code)
{
    UserMessage why;
    const bool lowest = CCkKm(m_itemLedger, Full(code)).Select(Database(), CCkKm::kSubtree, &why) == 1;
    ShowUserMessage(why);
    return lowest;
}

// Answers from the level table whether the code could have items below it, not whether any exist.
// Levels run from 0 to 5, so 4 is the last that can.
bool DimItemListDialog::HasLowerLevel(const QString& code)
{
    const int level = m_itemLedger.Levels().CodeLevel(Full(code));
    return level >= 0 && level <= 4 && code.size() <= kLongestItemCode;
}

// Cuts the code to the total length of the level above. If level 0 has 2 digits, "01003" on level
// 1 gives "01"; a code on level 0, or on no level, gives "".
QString DimItemListDialog::GetParentCode(const QString& code)
{
    const int level = m_itemLedger.Levels().CodeLevel(Full(code));
    return level > 0 ? code.left(m_itemLedger.Levels().CodeLength(m_group, level - 1)) : QString();
}

// ---- editing -------------------------------------------------------------------------

bool DimItemListDialog::EditItem(QString& code, bool isNew)
{
    if (!m_editRight) {
        return false;
    }
    DimItemModule* type = m_itemLedger.Module();
    // An add is checked against the level it goes under, since the item has no code yet; a change
    // is checked against the item itself.
    if (type && !type->CanEditItem(isNew ? 1 : 2, Full(isNew ? CurrentLevel() : code), Database())) {
        return false;
    }
    DimItemEditDialog edit(m_itemLedger, Database(), m_group, CurrentLevel(), code, isNew, this);
    edit.m_account = m_account;
    edit.m_positionCodes = m_positionCodes;
    edit.m_position = m_position;
    const int result = edit.DoModal();
    // Tested before the result, since it matters after a cancel too: the list's codes were cut by
    // the old levels, so the list closes instead of showing them further.
    if (edit.LevelsChanged()) {
        EndDialog(fw::IDCANCEL);
        return false;
    }
    if (result != fw::IDOK) {
        return false;
    }
    // The operator may have changed the code, so the caller gets back the saved one through the
    // reference.
    code = edit.ParentCode();
    return true;
}

// Collects a warning for each item whose deletion moves its data. Verdict 2 of CheckDelete is the
// case of a parent's only child that is in use: it may go, but what refers to it is then booked on
// the parent.
QString DimItemListDialog::DeleteQuestionNote(const QStringList& codes)
{
    QStringList notes;
    for (const QString& code : codes) {
        const CCkKm item(m_itemLedger, Full(code));
        QString refusal;
        UserMessage why;
        if (item.CheckDelete(Database(), refusal, &why) != 2) {
            continue;
        }
        const QString parent = CCkKm(m_itemLedger, m_itemLedger.Levels().ParentCode(item.KNO)).ShownText(Database());
        const QString holders = item.HolderNames(Database());
        // The three texts are filled in by one arg call, so a percent sign inside an item name
        // isn't taken for a placeholder.
        notes << QStringLiteral("“%1”是“%2”唯一的下级，已被引用%3：删除后，引用它的数据都将改记在“%2”名下。")
                     .arg(item.ShownText(Database()), parent,
                          holders.isEmpty() ? QString() : QStringLiteral("（%1）").arg(holders));
    }
    return notes.join(QLatin1Char('\n'));
}

// Only verdict 0 forbids the deletion, with the reason in message. Verdict 2 passes here because
// DeleteQuestionNote words its consequence.
bool DimItemListDialog::CanDelete(const QString& code)
{
    QString message;
    UserMessage why;
    const int verdict = CCkKm(m_itemLedger, Full(code)).CheckDelete(Database(), message, &why);
    ShowUserMessage(why);
    if (verdict == 0) {
        fw::AfxMessageBox(message);
        return false;
    }
    return true;
}

void DimItemListDialog::DeleteItem(const QString& code)
{
    DimItemModule* type = m_itemLedger.Module();
    // The module's refusal is checked per item, so in a batch one item can be skipped while others
    // go.
    if (type && !type->CanEditItem(3, Full(code), Database())) {
        return;
    }
    UserMessage why;
    if (!CCkKm(m_itemLedger, Full(code)).Remove(Database(), &why)) {
        ShowUserMessage(why);
    }
}

// ---- clipboard -------------------------------------------------------------------------

void DimItemListDialog::CopyItems(bool cut)
{
    QStringList rows;
    for (const QString& code : SelectedCodes()) {
        // Rows carry the group digit, unlike the list, because the paste has to tell which group
        // they came from.
        rows << Full(code);
    }
    if (rows.isEmpty()) {
        return;
    }
    CDaoDatabase* db = Database();
    // A cut only marks the rows; nothing is removed until they are pasted. The file name goes
    // along so that the paste can find the source and refuse a cut from another file.
    PutClipboardRows(kItemClipboardFormat, cut, db && db->IsOpen() ? db->GetName() : QString(), rows);
}

// Checks everything that can refuse the whole paste first, then pastes row by row, where one
// failure doesn't stop the rest. All rows must share one group; a copy may come from another group
// or file, a cut from neither.
void DimItemListDialog::PasteFromClipboard()
{
    if (!m_editRight) {
        return;
    }
    QStringList rows;
    bool cut = false;
    QString sourcePath;
    QString text;
    // Read without taking: a refused cut stays on the clipboard.
    if (!GetClipboardText(text, kItemClipboardFormat) || !ParseClipboardRows(text, rows, cut, sourcePath) ||
        rows.isEmpty()) {
        return;
    }
    CDaoDatabase* db = Database();
    const QString ownPath = db && db->IsOpen() ? db->GetName() : QString();
    const bool otherFile = !PathsNameOneFile(sourcePath, ownPath);
    // The clipboard is anyone's: only item codes of a level of one group.
    for (const QString& row : rows) {
        if (!IsCodeDigits(row) || m_itemLedger.Levels().CodeLevel(row) < 0 || row.at(0) != rows.first().at(0)) {
            fw::AfxMessageBox(QStringLiteral("剪贴板中的子目代码不合适，不能粘贴！"), fw::MB_ICONERROR);
            return;
        }
    }
    if (cut && otherFile) {
        fw::AfxMessageBox(QStringLiteral("不同数据库文件间不能剪切！"), fw::MB_ICONERROR);
        return;
    }
    if (cut && rows.first().at(0).digitValue() != m_group) {
        fw::AfxMessageBox(QStringLiteral("不能在不同的子目组间剪切！"), fw::MB_ICONERROR);
        return;
    }
    const QString current = CurrentLevel();
    // Pasting here would give children to an item that data already refer to, though it was booked
    // as a lowest one. At the top of a group there is no such item, so the test is skipped.
    if (!current.isEmpty() && IsLowestLevel(current) && IsReferenced(current)) {
        fw::AfxMessageBox(QStringLiteral("该项为最低级且已被引用，不能在此粘贴！"), fw::MB_ICONERROR);
        return;
    }
    // Declared outside the loop because source may point to it; it must stay open until the last
    // row is done.
    CDaoDatabase opened;
    CDaoDatabase* source = PasteSourceDatabase(sourcePath, db, opened);
    if (!source) {
        return;
    }
    DimItemModule* type = m_itemLedger.Module();
    ProgressDialog progress;
    progress.Create(int(rows.size()), this);
    progress.Show();
    QStringList pasted;
    for (const QString& row : rows) {
        progress.Step();
        // The module is asked about the row in the source and about the target level here. A
        // refused row is skipped and the others go on.
        if (type && (!type->CanEditItem(3, row, source) || !type->CanEditItem(1, Full(current), db))) {
            continue;
        }
        // A copy, because PasteSubtree may change the code it is given; what it leaves there is
        // used to select the pasted items.
        QString code = row;
        UserMessage why;
        if (CCkKm::PasteSubtree(m_itemLedger, cut, db, source, code, Full(current), nullptr, &why)) {
            pasted << code;
        }
        ShowUserMessage(why);
    }
    progress.Hide();
    opened.Close();
    // A cut is used up once at least one row has moved, as its source codes no longer all exist.
    // After a copy, or a cut where nothing went through, the clipboard keeps its rows.
    if (cut && !pasted.isEmpty()) {
        EmptyClipboard();
    }
    ReloadLevel();
    CodeList().SelectItemsByText(pasted);
}

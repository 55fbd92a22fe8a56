/*
 * Adds or modifies one dimension item and, where an account position was set, its opening balance.
 * The constructor splits the item's code into parent and last segment and lays out the controls;
 * OnInitDialog loads item and balance and decides which rows show. While the user types, three
 * handlers keep quantity, price and amount in step, with m_updating stopping them from setting
 * each other off. ValidateOK checks the fields, then writes item and balance in one transaction.
 * The account, position and position codes must be in place before OnInitDialog, which settles
 * m_openingMode for the rest of the dialog's life.
 */
#include "fiscal/DimItemEditDialog.h"

#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "core/PathHelpers.h"
#include "fiscal/DimItemModule.h"
#include "fiscal/DimLevels.h"
#include "fiscal/PmRow.h"
#include "ledger/DimensionItemRow.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/FieldLimits.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"

#include "ui/CFilterEdit.h"
#include "ui/FolderBrowseDialog.h"
#include "ui/UserMessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Amounts, quantities and prices this close to zero count as zero, so a rounding residue neither
// picks the balance's side nor serves as a divisor.
constexpr double kBalanceTiny = 0.00001;

QLabel* ItemEditLabel(QWidget* parent, int id, const QString& text)
{
    auto* label = new QLabel(text, parent);
    if (id) {
        fw::SetControlId(label, id);
    }
    return label;
}

} // namespace

DimItemEditDialog::DimItemEditDialog(const ItemLedger& itemLedger, CDaoDatabase* db, int group,
                                     const QString& parentCode, const QString& code, bool add, QWidget* parent)
    : PlacementDialog(IDD, parent)
    , m_itemLedger(itemLedger)
    , m_db(db)
    , m_group(group)
    , m_add(add)
    , m_parentCode(parentCode)
{
    if (!add) {
        m_item.KNO = QString::number(group) + code;
        // A modify edits the item's last segment under its own parent.
        const int level = m_itemLedger.Levels().CodeLevel(m_item.KNO);
        // A top-level item has no parent. Below that, the code is cut to the length of the levels
        // above: with levels of three and two digits, "00102" is at level 1 and gives the parent
        // "001".
        m_parentCode = level > 0 ? code.left(m_itemLedger.Levels().CodeLength(group, level - 1)) : QString();
    }

    auto* grid = new QGridLayout;
    int row = 0;
    // Each call adds a row and then moves row on, so the code after a call reaches that row as row
    // - 1. The code, path and amount fields are taken out of their two-column cell and put back
    // beside a second control.
    auto edit = [&](int id, const QString& caption, int labelId = 0) {
        auto* e = new CFilterEdit(this);
        fw::SetControlId(e, id);
        QLabel* l = ItemEditLabel(this, labelId, caption);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1, 1, 2);
        ++row;
        return std::make_pair(l, e);
    };
    m_parentLabel = ItemEditLabel(this, IDC_PARENT, QString());
    auto codeRow = edit(IDC_CODE, QStringLiteral("&1.代    码："));
    m_code = codeRow.second;
    grid->removeWidget(m_code);
    grid->addWidget(m_parentLabel, row - 1, 1);
    grid->addWidget(m_code, row - 1, 2);
    m_name = edit(IDC_NAME, QStringLiteral("&2.名    称：")).second;
    auto unitRow = edit(IDC_UNIT, QStringLiteral("&3.单    位："), IDC_UNIT_LABEL);
    m_unitLabel = unitRow.first;
    m_unit = unitRow.second;
    m_unitRow = {m_unitLabel, m_unit};
    auto pathRow = edit(IDC_PATH, QString());
    m_path = pathRow.second;
    grid->removeWidget(m_path);
    grid->addWidget(m_path, row - 1, 1);
    m_browse = MakeButton(IDC_BROWSE, QStringLiteral("…"));
    // Enter goes from the folder on to the next field; a click or Tab opens the chooser.
    fw::PassOnEnter(*m_browse);
    grid->addWidget(m_browse, row - 1, 2);
    m_pathRow = {pathRow.first, m_path, m_browse};
    m_direction = new QComboBox(this);
    fw::SetControlId(m_direction, IDC_DIRECTION);
    m_direction->addItems({QStringLiteral("借"), QStringLiteral("贷")});
    auto quantityRow = edit(IDC_QUANTITY, QStringLiteral("&4.年初数量："));
    m_quantity = quantityRow.second;
    auto priceRow = edit(IDC_PRICE, QStringLiteral("&5.年初单价："));
    m_price = priceRow.second;
    auto amountRow = edit(IDC_AMOUNT, QStringLiteral("&6.年初金额："));
    m_amount = amountRow.second;
    grid->removeWidget(m_amount);
    grid->addWidget(m_direction, row - 1, 1);
    grid->addWidget(m_amount, row - 1, 2);
    m_quantityRows = {quantityRow.first, m_quantity, priceRow.first, m_price};
    m_balanceRows = {amountRow.first, m_amount, m_direction};

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    fw::ConnectControl(m_quantity, &QLineEdit::textChanged, this, [this] { OnQuantityChanged(); });
    fw::ConnectControl(m_price, &QLineEdit::textChanged, this, [this] { OnPriceChanged(); });
    fw::ConnectControl(m_amount, &QLineEdit::textChanged, this, [this] { OnAmountChanged(); });
}

DimItemEditDialog::~DimItemEditDialog() = default;

QString DimItemEditDialog::ShowNumber(double value, int decimals)
{
    // No width: no thousands separators.
    return NumberToText(value, 0, 0, decimals, false).trimmed();
}

// The module's folder comes first; without a module, or when it gives none, the folder of the open
// database file serves. With neither, the result is empty.
QString DimItemEditDialog::YearFolder() const
{
    if (DimItemModule* module = m_itemLedger.Module()) {
        if (const QString folder = module->YearFolder(); !folder.isEmpty()) {
            return folder;
        }
    }
    return m_db && m_db->IsOpen() ? QFileInfo(m_db->GetName()).absolutePath() : QString();
}

bool DimItemEditDialog::OnInitDialog()
{
    setWindowTitle(m_add ? QStringLiteral("增加多维子目科目...") : QStringLiteral("修改多维子目科目..."));
    QString caption = QStringLiteral("账套路径");
    QString inputType;
    m_hasPath = m_group == 9;
    // Group 9 has a path without asking; another group has one only when the module says so, and
    // the module may then replace the caption and the input filter.
    if (!m_hasPath) {
        if (DimItemModule* type = m_itemLedger.Module()) {
            const QString before = caption;
            m_hasPath = type->GetItemPathField(m_group, m_parentCode, caption, inputType);
            m_pathCaptionReplaced = m_hasPath && caption != before;
        }
    }
    QString groupName;
    LoadDimGroupDefinition(m_group, m_quantityFlag, groupName, m_db);

    const QString groupDigit = QString::number(m_group);
    int count = 0;
    if (m_add) {
        // A new item goes one level below its parent; a negative parent level puts it at level 0.
        // With levels of three and two digits, parent "001" is at level 0, so the new segment has
        // two digits.
        const int parentLevel = m_itemLedger.Levels().CodeLevel(groupDigit + m_parentCode);
        m_levelLength = m_itemLedger.Levels().Length(m_group, parentLevel < 0 ? 0 : parentLevel + 1);
        const QString next = CCkKm(m_itemLedger, groupDigit + m_parentCode).NextChildCode(m_db);
        m_item.Clear();
        m_item.KNO = next;
    } else {
        const QString full = m_item.KNO;
        UserMessage why;
        // The subtree count includes the item itself, so 1 means there is nothing below it. The
        // message is cleared between the two reads so that the first is not shown twice.
        count = CCkKm(m_itemLedger, full).Select(m_db, CCkKm::kSubtree, &why);
        ShowUserMessage(why);
        why = {};
        m_item.Select(m_db, CCkKm::kExact, &why);
        ShowUserMessage(why);
        // The full code is put back after the read, so it stands even if no record was found;
        // m_old then keeps the state that Rename is given at OK.
        m_item.KNO = full;
        m_old = m_item;
        m_lowest = count == 1;
        const int level = m_itemLedger.Levels().CodeLevel(full);
        m_levelLength = level >= 0 ? m_itemLedger.Levels().Length(m_group, level) : 0;
    }
    // Only a new item or one without children takes an opening balance; for a parent item the
    // balance rows stay hidden and no balance is saved.
    m_openingMode = m_position >= 0 && (m_add || m_lowest);

    double amount = 0;
    double quantity = 0;
    if (m_openingMode && !m_add) {
        PmRow row;
        row.KNO = m_account;
        for (int i = 0; i < 5; ++i) {
            row.Item(i) = m_positionCodes.value(i);
        }
        row.Item(m_position) = m_item.KNO;
        try {
            row.SelectOpeningBalance(amount, quantity, m_db);
        } catch (const CDaoException&) {
            amount = quantity = 0;
        }
    }
    // A balance counts as credit when its amount is negative, or when the amount is zero and the
    // quantity negative. Amount and quantity are then shown with the sign turned: -1200 and -10
    // appear as 1200.00 and 10.0000 on the credit side, with a price of 120.0000.
    const bool credit = amount < -kBalanceTiny || (std::fabs(amount) <= kBalanceTiny && quantity < -kBalanceTiny);
    const int sign = credit ? -1 : 1;
    double price = std::fabs(quantity) > kBalanceTiny ? amount / quantity : 0;
    // Amount and quantity of opposite sign would give a negative price, such as 100 / -5 = -20;
    // the price then shows as 0.
    if (price < -kBalanceTiny) {
        price = 0;
    }

    m_parentLabel->setText(m_parentCode);
    const QString prefix = groupDigit + m_parentCode;
    // The code and the texts are taken as typed, never cut or dropped: a
    // code that is no number of the level's length is refused at OK with the
    // length it wants, a name or unit longer than the item's rules by the
    // item's check, which names the limit.
    m_code->setText(m_item.KNO.mid(prefix.size()));
    m_name->SetFilter(QStringLiteral("MDBSTRING"));
    m_name->setText(m_item.NA.trimmed());
    m_unit->SetFilter(QStringLiteral("MDBSTRING"));
    m_unit->setText(m_item.UN.trimmed());
    if (m_group == 9) {
        m_path->SetFilter(QStringLiteral("STRING NOT |[]'\";*?<>"));
    } else if (!inputType.isEmpty()) {
        m_path->SetFilter(inputType);
    }
    // The path's column is narrower than the item's rule for it.
    fw::LimitToColumn(*m_path, DimensionItemTable().Declaration().ColumnWidth(QStringLiteral("Path")), caption);
    m_path->setText(m_item.Path.trimmed());
    if (m_hasPath) {
        for (QWidget* w : m_pathRow) {
            if (auto* label = qobject_cast<QLabel*>(w)) {
                label->setText(QStringLiteral("&3.%1：").arg(caption));
            }
        }
    }
    m_quantity->SetFilter(QStringLiteral("NUMBER"), 14, 4);
    m_price->SetFilter(QStringLiteral("NUMBER"), 14, 4);
    m_amount->SetFilter(QStringLiteral("NUMBER"), 14, 2);
    // setText fires textChanged, so without the flag, filling amount, quantity and price in turn
    // would recompute fields from half-loaded values.
    m_updating = true;
    m_direction->setCurrentIndex(credit ? 1 : 0);
    m_amount->setText(ShowNumber(amount * sign, 2));
    m_quantity->setText(ShowNumber(quantity * sign, 4));
    m_price->setText(ShowNumber(price, 4));
    m_updating = false;

    const bool quantities = m_quantityFlag != 0;
    for (QWidget* w : m_balanceRows) {
        w->setVisible(m_openingMode);
    }
    for (QWidget* w : m_quantityRows) {
        w->setVisible(m_openingMode && quantities);
    }
    for (QWidget* w : m_unitRow) {
        w->setVisible(quantities && !m_hasPath);
    }
    for (QWidget* w : m_pathRow) {
        w->setVisible(m_hasPath && (m_add || m_lowest));
    }
    // Has to follow the loop over m_pathRow, which holds the button too and would show it for
    // other groups.
    m_browse->setVisible(m_hasPath && (m_add || m_lowest) && m_group == 9 && !m_pathCaptionReplaced);
    PlacementDialog::OnInitDialog();
    m_code->setFocus();
    m_code->selectAll();
    return false;
}

// Lets one handler set another's field without starting that field's handler. The flag ends as
// false whatever it was before, so do not call this inside a stretch that has set m_updating
// itself.
void DimItemEditDialog::SetTextQuietly(CFilterEdit* edit, const QString& text)
{
    m_updating = true;
    edit->setText(text);
    m_updating = false;
}

void DimItemEditDialog::OnQuantityChanged()
{
    if (m_updating || !m_openingMode || !m_quantityFlag) {
        return;
    }
    const double price = TextToDouble(m_price->text());
    // A zero or negative price leaves the amount alone, so an amount typed without a price
    // survives a change of quantity; with a price of 12.5, quantity 10 gives 125.00.
    if (price >= kBalanceTiny) {
        SetTextQuietly(m_amount, ShowNumber(TextToDouble(m_quantity->text()) * price, 2));
    }
}

void DimItemEditDialog::OnPriceChanged()
{
    if (m_updating || !m_openingMode || !m_quantityFlag) {
        return;
    }
    const double price = TextToDouble(m_price->text());
    // Unlike in OnQuantityChanged, a zero price counts here and sets the amount to 0.00; a
    // negative one changes nothing.
    if (price >= -kBalanceTiny) {
        SetTextQuietly(m_amount, ShowNumber(TextToDouble(m_quantity->text()) * price, 2));
    }
}

void DimItemEditDialog::OnAmountChanged()
{
    if (m_updating || !m_openingMode || !m_quantityFlag) {
        return;
    }
    const double quantity = TextToDouble(m_quantity->text());
    if (std::fabs(quantity) < kBalanceTiny) {
        return;
    }
    const double price = TextToDouble(m_amount->text()) / quantity;
    if (price >= -kBalanceTiny) {
        // Set quietly so that the typed amount stays: 1000 over 3000 gives 0.3333, and multiplying
        // back would turn the amount into 999.90.
        SetTextQuietly(m_price, ShowNumber(price, 4));
    }
}

bool DimItemEditDialog::OnCommand(int id)
{
    if (id == IDC_BROWSE) {
        OnBrowse();
        return true;
    }
    return PlacementDialog::OnCommand(id);
}

void DimItemEditDialog::OnBrowse()
{
    const QString base = YearFolder();
    QString current = m_path->text().trimmed();
    if (!current.isEmpty() && QDir::isRelativePath(current) && !base.isEmpty()) {
        current = QDir::cleanPath(base + QLatin1Char('/') + current);
    }
    FolderBrowseDialog browse(current, this);
    if (browse.DoModal() != fw::IDOK) {
        return;
    }
    QString chosen = browse.GetFolder();
    if (!base.isEmpty()) {
        const QString relative = MakeRelativePath(chosen, base);
        // The folder is stored relative to the year folder where MakeRelativePath yields a path;
        // an empty result keeps the folder as chosen.
        if (!relative.isEmpty()) {
            chosen = relative;
        }
    }
    m_path->setText(chosen);
}

// Nothing is written until the level table, code, name, folder and item rules have passed, in this
// order. m_item and m_parentCode change only after the commit, so a refused OK can be repeated.
bool DimItemEditDialog::ValidateOK()
{
    UserMessage changed;
    if (DimItemModule* type = m_itemLedger.Module(); type && !type->CheckLevelLengthsUnchanged(nullptr, &changed)) {
        ShowUserMessage(changed);
        // The list's level table is stale: the list closes with the dialog.
        m_levelsChanged = true;
        EndDialog(fw::IDCANCEL);
        return false;
    }
    QString segment = m_code->text().trimmed();
    // Letters, or more digits than the level has, are refused with the
    // length it wants, never cut to its last digits or dropped unseen.
    const bool wantsLength = m_levelLength > 0 && (segment.isEmpty() ||
                                                   fw::CheckCodeDigits(segment, m_levelLength) != fw::CodeFault::None);
    bool numeric = IsAllDigits(segment) && !segment.isEmpty();
    // toInt clears numeric when the digits overflow an int, so such a code is refused. A shorter
    // one is padded to the level: "7" becomes "007" at three digits, while "000" fails the test
    // for value < 1.
    const int value = numeric ? segment.toInt(&numeric) : 0;
    if (numeric) {
        ZeroPadNumber(value, segment, m_levelLength, true);
    }
    if (!numeric || wantsLength || m_levelLength <= 0 || segment.size() != m_levelLength || value < 1) {
        QString text = QStringLiteral("代码不合适!");
        if (wantsLength) {
            // What the level takes: a whole code typed where only this
            // level's part goes is the usual slip.
            text += m_parentCode.isEmpty()
                ? QStringLiteral("\n\n这一级的代码是%1位数字，如%2。").arg(m_levelLength).arg(QStringLiteral("1").rightJustified(m_levelLength, QLatin1Char('0')))
                : QStringLiteral("\n\n这一级的代码是%1位数字，接在上级代码%2之后，如%3。")
                      .arg(m_levelLength)
                      .arg(m_parentCode, QStringLiteral("1").rightJustified(m_levelLength, QLatin1Char('0')));
        }
        fw::AfxMessageBox(text, fw::MB_ICONERROR);
        m_code->setFocus();
        return false;
    }
    m_code->setText(segment);
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("名称不能为空，请重输!"), fw::MB_ICONERROR);
        m_name->setFocus();
        return false;
    }
    QString unit = m_unit->text().trimmed();
    if (!m_quantityFlag || m_group == 9) {
        unit.clear();
    }
    QString path = m_path->text().trimmed();
    // An item with others below it is saved with an empty path, even if one was loaded.
    if (!m_hasPath || !(m_add || m_lowest)) {
        path.clear();
    }
    if (m_group == 9 && !m_pathCaptionReplaced && !path.isEmpty()) {
        // A relative path is tested from the year folder, the same base OnBrowse uses. Only group
        // 9 with its own caption names a folder that must exist; an empty path passes.
        const QString folder = QDir::isRelativePath(path) ? YearFolder() + QLatin1Char('/') + path : path;
        if (!QFileInfo(folder).isDir()) {
            fw::AfxMessageBox(QStringLiteral("账套位置不存在！"), fw::MB_ICONERROR);
            m_path->setFocus();
            return false;
        }
    }

    // Works on a copy, so columns not set here keep their loaded values and m_item stays as it was
    // if the save fails.
    CCkKm item = m_item;
    item.KNO = QString::number(m_group) + m_parentCode + segment;
    item.NA = name;
    item.UN = unit;
    item.Path = path;
    UserMessage why;
    QString refused;
    if (!item.Validate(&why, &refused)) {
        ShowUserMessage(why);
        // The caret goes to the field whose value was refused.
        const std::pair<const char*, QLineEdit*> fields[] = {{"NA", m_name}, {"UN", m_unit}, {"Path", m_path}};
        // The code field is the fallback, also when the refused column's field is hidden and could
        // not take the focus.
        QLineEdit* field = m_code;
        for (const auto& [column, edit] : fields) {
            if (refused == QLatin1String(column) && edit->isVisible()) {
                field = edit;
            }
        }
        field->setFocus();
        return false;
    }
    try {
        // The item and its opening balance are one unit of work.
        DbTransaction work(m_db);
        const bool saved = m_add ? item.Add(m_db, &why) : item.Rename(m_db, m_old, &why);
        if (!saved) {
            ShowUserMessage(why);
            m_code->setFocus();
            return false;
        }
        if (m_openingMode) {
            PmRow row;
            row.KNO = m_account;
            for (int i = 0; i < 5; ++i) {
                row.Item(i) = m_positionCodes.value(i);
            }
            // Uses the code as just saved, not the loaded one, so a renamed item's balance goes
            // under its new code.
            row.Item(m_position) = item.KNO;
            // Mirrors the sign turn made at loading: 1200.00 under 贷 is handed over as F = -1 with
            // MY = 1200.
            row.F = m_direction->currentIndex() == 1 ? -1 : 1;
            row.MY = TextToDouble(m_amount->text());
            row.NU = m_quantityFlag ? TextToDouble(m_quantity->text()) : 0;
            DimItemModule* module = m_itemLedger.Module();
            const OpeningEntryAuthor author = module ? module->OpeningAuthor() : OpeningEntryAuthor{};
            // The author is passed only when a module supplied it. A refusal returns before
            // Commit, so the item just added or renamed is not committed either.
            if (!row.SaveOpeningBalance(m_itemLedger.Levels(), m_db, module ? &author : nullptr, &why)) {
                ShowUserMessage(why);
                m_amount->setFocus();
                return false;
            }
        }
        work.Commit();
    } catch (const CDaoException& e) {
        fw::AfxMessageBox(e.GetErrorMessage(), fw::MB_ICONERROR);
        m_code->setFocus();
        return false;
    }
    m_item = item;
    // After a successful OK m_parentCode holds the item's own code without the group digit, "001"
    // plus "02" giving "00102".
    m_parentCode += segment;
    return true;
}

/*
 * Computes and lays out a table of opening balances, movements and closing balances per account
 * for a date range. The query texts fill the members, the dialog may change them and writes them
 * back, and LoadRows computes the figures, adapts the column layout to them and only then writes
 * the cells. The layout depends on the result, since quantity columns appear only if the accounts
 * call for them. Signed balances and quantities are kept behind the shown cells, where the visible
 * ones may be turned positive by direction.
 */
#include "books/CZwFaShengEDoc.h"

#include "books/BalanceQueryDialog.h"
#include "core/AccountScope.h"
#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "platform/Clock.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "shell/BusinessPeriods.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QDate>

#include <cmath>

namespace {

// Amounts and quantities closer to zero than this count as zero, which absorbs the rounding left
// by sums of doubles.
constexpr double kLevel = 0.00001;

// The nine query texts and their defaults after the two dates.
constexpr int kQueryTextCount = 9;

// The twelve value columns in the order FormatRows fills them.
constexpr int kValueColumns[12] = {30, 40, 20, 33, 43, 23, 34, 44, 24, 36, 46, 26};

QString YearText()
{
    COperEnv* session = CurrentSession();
    return session ? QString::number(session->GetYear()) : QString();
}

// The side of a balance: 1 debit, -1 credit, 0 neither. The balance decides, and the quantity only
// when the balance is zero: balance 0 with quantity -5 gives -1.
int Direction(double balance, double quantity)
{
    if (balance > kLevel) {
        return 1;
    }
    if (balance < -kLevel) {
        return -1;
    }
    if (quantity > kLevel) {
        return 1;
    }
    if (quantity < -kLevel) {
        return -1;
    }
    return 0;
}

QString DirectionText(int d)
{
    return d == 1 ? QStringLiteral("借") : d == -1 ? QStringLiteral("贷") : QString();
}

// Unit price, or 0 where none makes sense. A zero quantity avoids the division, and a negative
// result is dropped: 100 over -4 gives 0, while -100 over -4 gives 25, so credit balances still
// get a price.
double Price(double amount, double quantity)
{
    if (std::fabs(quantity) <= kLevel) {
        return 0.0;
    }
    const double price = amount / quantity;
    return price < -kLevel ? 0.0 : price;
}

} // namespace

CZwFaShengEDoc::CZwFaShengEDoc() = default;

CZwFaShengEDoc::~CZwFaShengEDoc() = default;

int CZwFaShengEDoc::AccountKind() const
{
    return m_nModule == 1 ? CZwSubt::kAccounts : CZwSubt::kItemChart;
}

QString CZwFaShengEDoc::AccountTable() const
{
    return m_nModule == 1 ? QStringLiteral("Subt") : QStringLiteral("XM");
}

QString CZwFaShengEDoc::Journal() const
{
    return m_nModule == 1 ? QStringLiteral("P0") : QStringLiteral("PX");
}

// The code as stored in the row; empty when the code column is hidden or the row does not exist.
QString CZwFaShengEDoc::RowCode(int row) const
{
    const int column = FindShownColumn(kCodeColumn);
    return column < 0 ? QString() : m_rows.value(row).value(column);
}

// Extra cells are numbered from 1, so cell 1 is the first one after the m_nShown visible cells.
QString CZwFaShengEDoc::ExtraCell(int row, int cell) const
{
    return m_rows.value(row).value(m_nShown + cell - 1);
}

// LoadRows leaves the layout number in nForm; it is set back to 0 before the base class closes the
// document.
void CZwFaShengEDoc::OnCloseDocument()
{
    // The query texts belong to the form, not to the layout last shown.
    m_formEntry.nForm = 0;
    CLxDoc::OnCloseDocument();
}

// Loads the members from the nine saved texts, or from defaults covering the current month by the
// clock. The positions must match the list written by AskQueryParameters.
void CZwFaShengEDoc::InitQueryParameters()
{
    m_quantityKind = 0;
    // One cell for the name and four for the signed opening and closing balances and quantities.
    m_nExtraCells = 5;
    QStringList& texts = QueryTexts();
    if (texts.size() != kQueryTextCount) {
        const int month = ClockNow().date().month();
        texts = QStringList{GetPeriodDateText(m_pDatabase, month, false),
                            GetPeriodDateText(m_pDatabase, month, true),
                            QString(),
                            QStringLiteral("1"),
                            QStringLiteral("0"),
                            QStringLiteral("1"),
                            QStringLiteral("0"),
                            QStringLiteral("0"),
                            QStringLiteral("0")};
    }
    // The stored month and day in the open year.
    const QString year = YearText();
    // Only month and day are taken from the saved date: "20230331" opened in 2024 becomes
    // "20240331".
    m_startDate = year + texts[0].right(4);
    m_endDate = year + texts[1].right(4);
    m_accountCode = texts[2];
    m_scope = texts[3];
    m_includeUnreviewed = texts[4].toInt();
    m_secondState = texts[5].toInt();
    m_dropBalanced = texts[6].toInt();
    m_dropZeroMovement = texts[7].toInt();
    m_withMovements = TextToInt(texts[8]);
}

// Lets the user change the query and saves the answer for the next opening. A cancel returns
// before any member or text is touched.
bool CZwFaShengEDoc::AskQueryParameters(int)
{
    BalanceQueryDialog dlg(m_nModule == 1 ? 1 : 0, m_pDatabase, YearText(), m_startDate, m_endDate, m_accountCode,
                           m_scope, m_includeUnreviewed, m_secondState, m_dropBalanced, m_dropZeroMovement,
                           m_withMovements ? 0 : 1, CZwDataType::DocumentChartAccessFor(*this), BalanceQueryDialog::IDD);
    if (dlg.DoModal() != fw::IDOK) {
        return false;
    }
    m_startDate = dlg.m_startDate;
    m_endDate = dlg.m_endDate;
    m_accountCode = dlg.m_accountCode;
    m_scope = dlg.m_scope;
    m_secondState = dlg.m_secondState;
    m_dropBalanced = dlg.m_dropBalanced;
    m_dropZeroMovement = dlg.m_dropZeroMovement;
    m_includeUnreviewed = dlg.m_includeUnreviewed;
    m_withMovements = dlg.m_balanceOnly == 0 ? 1 : 0;
    QStringList& texts = QueryTexts();
    texts = QStringList{m_startDate,
                        m_endDate,
                        m_accountCode,
                        m_scope,
                        QString::number(m_includeUnreviewed),
                        QString::number(m_secondState),
                        QString::number(m_dropBalanced),
                        QString::number(m_dropZeroMovement),
                        QString::number(m_withMovements)};
    return true;
}

void CZwFaShengEDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("账户余额及发生额表"));
    def.nTopNum = 2;
    def.nOpen = 0;
}

// Builds the columns for the current layout number, whose lowest bit says whether movements are
// shown and whose quotient by 4 is the quantity kind. Layout 0 has 4 columns, layout 1 has 8, and
// layout 5, with movements and quantities, has all 16.
void CZwFaShengEDoc::MakeDefaultColumns(FormDefinition& def)
{
    const bool movements = Format() & 1;
    const bool quantities = Format() / 4 > 0;
    QList<FormColumn>& c = def.m_columns;
    c.clear();
    const auto add = [&c](int id, int fact, int least, int most, const char* spec) {
        c.append(FormColumn(id, fact, least, most, QString::fromUtf8(spec)));
    };
    add(kCodeColumn, 1414, 0, 0, "账户代码/CLASSNOSTRING/LEFT");
    add(movements ? kNameColumn : 100 + kNameColumn, 4040, 0, 0, "账户名称/MDBSTRING/LEFT");
    if (movements) {
        add(104, 202, 0, 0, "期初余额方向/STRING/MID");
        if (quantities) {
            add(130, 808, 0, 4, "期初数量/NUMBER/RIGHT");
            add(140, 1010, 2, 4, "期初单价/NUMBER/RIGHT");
        }
        add(120, 1212, 2, 2, "期初余额/NUMBER/RIGHT");
        if (quantities) {
            add(133, 707, 0, 4, "借方数量发生数/NUMBER/RIGHT");
            add(143, 909, 2, 4, "借发生额单价/NUMBER/RIGHT");
        }
        add(123, 1010, 2, 2, "借方发生额/NUMBER/RIGHT");
        if (quantities) {
            add(134, 707, 0, 4, "贷方数量发生数/NUMBER/RIGHT");
            add(144, 909, 2, 4, "贷发生额单价/NUMBER/RIGHT");
        }
        add(124, 1010, 2, 2, "贷方发生额/NUMBER/RIGHT");
    }
    // The closing group is present in every layout.
    add(125, 202, 0, 0, "期末余额方向/STRING/MID");
    if (quantities) {
        add(136, 808, 0, 4, "期末数量/NUMBER/RIGHT");
        add(146, 1010, 2, 4, "期末单价/NUMBER/RIGHT");
    }
    add(126, 1212, 2, 2, "期末余额/NUMBER/RIGHT");
    CLxDoc::MakeDefaultColumns(def);
}

int CZwFaShengEDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    return def.m_columns.value(column).ColumnId() == kCodeColumn ? 1 : 2;
}

void CZwFaShengEDoc::MakeDefaultNotes(FormDefinition& def)
{
    const struct {
        int tail, row, position;
        const char* words;
        const char* note;
    } notes[] = {
        {0, 0, 1, "账户代码：", "账户代码前导"}, {0, 0, 10, "系统生成", "账户代码"},
        {0, 1, 1, "账户名称：", "账户名称前导"}, {0, 1, 10, "系统生成", "账户名称"},
        {0, 1, 40, "系统生成", "日期"},           {0, 1, 85, "第 #pp 页", "页码"},
        {0, 1, 86, "#pp", "套打页码"},            {1, 0, 0, "会计主管：", "主管前导"},
        {1, 0, 10, "系统生成", "主管名"},         {1, 0, 80, "制表：", "制表员前导"},
        {1, 0, 88, "", "操作员(制表)"},
    };
    def.m_notes.clear();
    for (const auto& n : notes) {
        // FormNote takes the name before the words, the reverse of the table above.
        def.m_notes.append(
            FormNote(n.tail, n.row, n.position, 1, 0, QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
    }
}

// Builds the two-level column heads: a title over each group and a caption under it for each
// column. With the default 2 rows, half is 1, so titles fill row 1 and captions row 2.
void CZwFaShengEDoc::MakeDefaultHeaderBlocks(FormDefinition& def)
{
    def.m_headerBlocks.clear();
    const int h = def.nTopNum;
    const int half = h / 2;
    const int kind = Format() / 4;
    const bool quantities = kind > 0;
    // Kind 1 is captioned as quantity with unit price, kind 2 as foreign currency with exchange
    // rate, and any other kind with both wordings.
    const QString quantityCaption = kind == 1   ? QStringLiteral("数量")
                                    : kind == 2 ? QStringLiteral("外币")
                                                : QStringLiteral("数量或外币");
    const QString priceCaption = kind == 1   ? QStringLiteral("单价")
                                 : kind == 2 ? QStringLiteral("汇率")
                                             : QStringLiteral("单价或汇率");
    // The caption under a group's title: by the column's tens.
    const auto lower = [&](int id) {
        // The direction columns are tested first, because their ids do not follow the tens rule:
        // column 25 would otherwise be captioned "金额".
        if (id == kOpeningDirection || id == kClosingDirection) {
            return QStringLiteral("向");
        }
        switch (id / 10) {
        case 3: return quantityCaption;
        case 4: return priceCaption;
        default: return QStringLiteral("金额");
        }
    };
    // A title over the group's shown columns, each column's caption below;
    // per-column blocks when they are not side by side.
    const auto group = [&](const QList<int>& ids, const QString& title, bool split) {
        int first = 0;
        QList<int> found;
        if (!AreColumnsAdjacent(def, first, found, ids)) {
            AddHeaderBlocksForColumns(def, ids);
            return;
        }
        // No column of the group is shown, so it needs no head.
        if (found.isEmpty()) {
            return;
        }
        // Without a split the title fills the full height and covers the group as one cell.
        if (!split) {
            def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + int(found.size()), h, title));
            return;
        }
        def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + int(found.size()), half, title));
        for (int id : found) {
            // Blocks count columns from 1, while FindShownColumn counts from 0.
            const int at = FindShownColumn(id, &def) + 1;
            def.m_headerBlocks.append(FormHeaderBlock(at, half + 1, at, h, lower(id)));
        }
    };

    // With the names hidden, the code column takes the general account caption over the full
    // height.
    if (FindShownColumn(kNameColumn, &def) < 0 && FindShownColumn(kCodeColumn, &def) >= 0) {
        const int at = FindShownColumn(kCodeColumn, &def) + 1;
        def.m_headerBlocks.append(FormHeaderBlock(at, 1, at, h, QStringLiteral("账    户")));
    } else {
        AddHeaderBlocksForColumns(def, {kCodeColumn, kNameColumn});
    }
    // Two-row titles need two header rows.
    const bool split = quantities && half >= 1;
    group({kOpeningDirection, kOpeningQuantity, kOpeningPrice, kOpeningBalance}, QStringLiteral("期初余额"), split);
    if (split) {
        group({kDebitQuantityColumn, kDebitPrice, kDebitAmountColumn}, QStringLiteral("借方发生额"), true);
        group({kCreditQuantityColumn, kCreditPrice, kCreditAmountColumn}, QStringLiteral("贷方发生额"), true);
    } else {
        // Without split groups, debit and credit share one title "发  生  额" if both are shown side
        // by side and there are at least two rows; otherwise each gets its own block.
        int first = 0;
        QList<int> found;
        const QList<int> both{kDebitAmountColumn, kCreditAmountColumn};
        if (AreColumnsAdjacent(def, first, found, both) && found.size() == 2 && h > 1) {
            def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + 2, half, QStringLiteral("发  生  额")));
            def.m_headerBlocks.append(FormHeaderBlock(first + 1, half + 1, first + 1, h, QStringLiteral("借方")));
            def.m_headerBlocks.append(FormHeaderBlock(first + 2, half + 1, first + 2, h, QStringLiteral("贷方")));
        } else {
            AddHeaderBlocksForColumns(def, both);
        }
    }
    group({kClosingDirection, kClosingQuantityColumn, kClosingPrice, kClosingBalanceColumn}, QStringLiteral("期末余额"),
          split);
}

// The order matters: the figures reveal the quantity kind, the kind fixes the layout, and the
// cells can be placed only once the layout stands. Without a database the table has no rows at
// all.
void CZwFaShengEDoc::LoadRows()
{
    m_rows.clear();
    m_rowMarks.clear();
    if (!m_pDatabase) {
        return;
    }
    QStringList codes, names;
    BalanceArrays values;
    Compute(codes, names, values);
    // Packs both choices into one number: movements (1) with kind 2 gives 9, which splits again
    // into 9 & 1 = 1 and 9 / 4 = 2. Without movements, kind 3 gives 12.
    const int format = m_withMovements + 4 * m_quantityKind;
    // The definition is rebuilt only on a change of layout. This has to come before FormatRows,
    // which looks up the shown columns by id.
    if (format != Format()) {
        m_formEntry.nForm = format;
        BuildDefinition();
    }
    m_accountName.clear();
    if (!m_accountCode.isEmpty()) {
        CZwSubt chosen(AccountKind());
        chosen.Code() = m_accountCode;
        const int found = chosen.SelectFirst(m_pDatabase, CLxData::kSelf);
        ShowUserMessage(chosen.Message());
        // An account that is not found leaves the name empty, as cleared above.
        if (found > 0) {
            m_accountName = chosen.Name();
        }
    }
    FormatRows(codes, names, values);
}

// Lists the accounts, has their figures computed, and returns codes and names at the same indexes
// as the values. The account list is passed on for the calculation to work with, so codes and
// names are copied from it only afterwards.
void CZwFaShengEDoc::Compute(QStringList& codes, QStringList& names, BalanceArrays& values)
{
    UserMessage listing;
    QList<CodeListEntry> accounts = ListBalanceAccounts(m_pDatabase, AccountKind(), m_accountCode, m_scope == u"0", listing);
    ShowUserMessage(listing);
    int kind = 0;
    try {
        const LedgerQuery query{.journal = Journal(),
                                .accounts = m_accountCode,
                                .startDate = m_startDate,
                                .endDate = m_endDate,
                                .includeUnreviewed = m_includeUnreviewed != 0,
                                .secondState = m_secondState != 0};
        ComputeBalanceTable(query, m_dropBalanced != 0, m_dropZeroMovement != 0, m_pDatabase, kind, accounts, values);
    } catch (const CDaoException& e) {
        // Nothing is shown rather than figures of a half-read journal.
        fw::ReportException(e);
        accounts.clear();
        // Kind 0 selects a layout without quantities, and the emptied account list makes
        // FormatRows show one blank row.
        kind = 0;
    }
    m_quantityKind = kind;
    codes.reserve(accounts.size());
    names.reserve(accounts.size());
    for (const CodeListEntry& account : accounts) {
        codes << account.code;
        names << account.name;
    }
}

// Turns the figures into text cells, one row per account. Opening values are not passed in but
// worked back from closing values and movements. Columns that are not shown are skipped.
void CZwFaShengEDoc::FormatRows(const QStringList& codes, const QStringList& names, const BalanceArrays& values)
{
    WaitPopup wait;
    m_rows.clear();
    m_rowMarks.clear();
    // An empty result still gets one blank row.
    if (codes.isEmpty()) {
        AddBlankRow();
        return;
    }
    // Positions are looked up once before the loop; -1 marks a column that is not shown.
    const int codeAt = FindShownColumn(kCodeColumn);
    const int nameAt = FindShownColumn(kNameColumn);
    const int directionAt[2] = {FindShownColumn(kOpeningDirection), FindShownColumn(kClosingDirection)};
    int valueAt[12];
    for (int k = 0; k < 12; ++k) {
        valueAt[k] = FindShownColumn(kValueColumns[k]);
    }
    // Writes a cell behind the shown ones, with the same numbering from 1 as ExtraCell, and
    // ignores a position outside the row.
    const auto extra = [this](QStringList& row, int cell, const QString& text) {
        const int at = m_nShown + cell - 1;
        if (at >= 0 && at < row.size()) {
            row[at] = text;
        }
    };
    for (int i = 0; i < codes.size(); ++i) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        if (codeAt >= 0) {
            row[codeAt] = codes[i];
        }
        if (nameAt >= 0) {
            row[nameAt] = names.value(i);
        } else {
            // With the name column hidden, the name is kept in the extra cell instead of being
            // lost.
            extra(row, kExtraName, names.value(i));
        }
        const double debitQuantity = values[kDebitQuantity].value(i);
        const double debitAmount = values[kDebitAmount].value(i);
        const double creditQuantity = values[kCreditQuantity].value(i);
        const double creditAmount = values[kCreditAmount].value(i);
        const double closingQuantity = values[kClosingQuantity].value(i);
        const double closingBalance = values[kClosingBalance].value(i);
        double v[12];
        // Opening = closing + credit - debit, with debit positive. Closing -200, debit 50 and
        // credit 100 give -200 + 100 - 50 = -150, a credit balance of 150.
        v[0] = closingQuantity + creditQuantity - debitQuantity;
        v[2] = closingBalance + creditAmount - debitAmount;
        // Prices are taken here, while amount and quantity still carry their signs; they are not
        // touched when the signs are turned below.
        v[1] = Price(v[2], v[0]);
        v[3] = debitQuantity;
        v[5] = debitAmount;
        v[4] = Price(v[5], v[3]);
        v[6] = creditQuantity;
        v[8] = creditAmount;
        v[7] = Price(v[8], v[6]);
        v[9] = closingQuantity;
        v[11] = closingBalance;
        v[10] = Price(v[11], v[9]);
        // Opening then closing: the signed figures kept, the shown ones by direction.
        for (int g = 0; g < 2; ++g) {
            // References into v, so the sign change below alters the values that are written to
            // the cells afterwards.
            double& balance = v[g == 0 ? 2 : 11];
            double& quantity = v[g == 0 ? 0 : 9];
            // Stored before the sign is turned: an opening balance of -150 is kept as "-150.00",
            // whatever the visible cell shows.
            extra(row, g == 0 ? kExtraOpeningBalance : kExtraClosingBalance, QString::asprintf("%.2f", balance));
            extra(row, g == 0 ? kExtraOpeningQuantity : kExtraClosingQuantity, QString::asprintf("%.4f", quantity));
            // With a direction column, -150 is shown as "贷" and 150. Without one, the factor stays
            // 1 and the minus sign remains, as nothing else would tell the side. A direction of 0
            // blanks the text and makes both values exactly 0.
            const int d = directionAt[g] < 0 ? 1 : Direction(balance, quantity);
            balance *= d;
            quantity *= d;
            if (directionAt[g] >= 0) {
                row[directionAt[g]] = DirectionText(d);
            }
        }
        for (int k = 0; k < 12; ++k) {
            if (valueAt[k] < 0) {
                continue;
            }
            const int tens = kValueColumns[k] / 10;
            const int least = tens == 3 ? 2 : 0;
            const int most = tens == 2 ? 2 : 4;
            row[valueAt[k]] = StripSeparators(FormatNumber(v[k], 0, least, most, true));
        }
        // Rows and marks are added in pairs, so an index means the same account in both.
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
}

// Reports the account now shown and, if move is set, steps up to its parent. The code in out is
// therefore the one being left. At the top, where the code is empty, it returns false. The rows
// are not reloaded here.
bool CZwFaShengEDoc::GoToParentAccount(QString& out, bool move)
{
    out = m_accountCode;
    if (m_accountCode.isEmpty()) {
        return false;
    }
    if (move) {
        m_accountCode = ParentCode(m_accountCode);
    }
    return true;
}

// Tells whether an account has sub-accounts and, if apply is set, makes it the table's account;
// with apply false it is a pure test. The rows are not reloaded here.
bool CZwFaShengEDoc::DrillDownAccount(const QString& code, bool apply)
{
    if (code.isEmpty() || !m_pDatabase) {
        return false;
    }
    CZwSubt account(AccountKind());
    account.Code() = code;
    const int rows = account.SelectFirst(m_pDatabase, CLxData::kSubtree, false);
    ShowUserMessage(account.Message());
    // The subtree count includes the account itself, so 1 means a leaf and 0 an unknown code.
    if (rows <= 1) {
        return false;
    }
    if (apply) {
        m_accountCode = code;
    }
    return true;
}

/*
 * Keeps the item rows that break down a voucher's entries on multi-dimensional accounts, from
 * loading through editing to saving. The rows of all entries lie in one flat list, with parallel
 * lists for their marks, names and cell texts; a row belongs to an entry by its account and
 * direction. SelectLine must run first, since it sets the current account, direction and visible
 * dimension columns by which the cell and row methods find their rows. On saving, SaveExtraRows
 * has CollectPmRows check and total the rows, compares the totals with the entries, and only then
 * inserts them.
 */
#include "multidim/CCkDoc.h"

#include "core/DatabaseAccess.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/ResultColumns.h"
#include "core/TextHelpers.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimItemModule.h"
#include "fiscal/DimLevels.h"
#include "fiscal/RowText.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"
#include "vouchers/VoucherSave.h"

#include <array>
#include <cmath>

namespace {

// The places of an account's dimension groups K0 … K4 in a select over Subt.
std::array<int, CCkDoc::kDimensions> GroupColumns(const CDaoRowReader& reader)
{
    static const char* const names[CCkDoc::kDimensions] = {"K0", "K1", "K2", "K3", "K4"};
    std::array<int, CCkDoc::kDimensions> columns{};
    for (int d = 0; d < CCkDoc::kDimensions; ++d) {
        columns[size_t(d)] = ColumnOf(reader, names[d]);
    }
    return columns;
}

constexpr int kFirstSwitchText = 12;
const QString kBody = QStringLiteral("TEXT");

// Commas are taken out so that the cell holds a plain number, 1234.50 rather than 1,234.50.
QString AmountText(double value, int decimals)
{
    return FormatNumber(value, 0, 0, decimals, false).remove(QLatin1Char(',')).trimmed();
}

// The price is derived from amount and quantity: 150 over 4 gives 37.5. A quantity near zero gives
// a price of 0 instead of a division by zero, and a negative quotient is shown as 0 too.
QString PriceText(const PmRow& row)
{
    if (std::fabs(row.NU) < 0.00001) {
        return AmountText(0, 4);
    }
    const double price = row.MY / row.NU;
    return AmountText(price < -0.00001 ? 0 : price, 4);
}

bool IsMultiDimensional(const QString& account, CDaoDatabase* db)
{
    return SelectText(db, QStringLiteral("Select Rtrim(OP) From Subt Where KNO=?"), {account})
               .compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
}

} // namespace

CCkDoc::CCkDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

bool CCkDoc::MayOpenLedger() const
{
    return HasModuleRight(1, QStringLiteral("01"));
}

CCkDoc::~CCkDoc() = default;

void CCkDoc::OnCloseDocument()
{
    QStringList& texts = QueryTexts();
    // The list may be shorter than expected, so it is padded before the switches are written by
    // index at places 12 to 14.
    while (texts.size() < kQueryTextCount) {
        texts << QString();
    }
    for (int i = 0; i < 3; ++i) {
        texts[kFirstSwitchText + i] = m_switches[i] ? QStringLiteral("20000") : QStringLiteral("10000");
    }
    CLxzwpzDoc::OnCloseDocument();
}

void CCkDoc::InitQueryParameters()
{
    CLxzwpzDoc::InitQueryParameters();
    const QStringList& texts = QueryTexts();
    for (int i = 0; i < 3; ++i) {
        // Only 10000 means off. A missing text falls back to 0 and so reads as on.
        m_switches[i] = TextToInt(texts.value(kFirstSwitchText + i), 0) == 10000 ? 0 : 1;
    }
    if (DimItemModule* module = m_itemLedger.Module()) {
        module->LoadLevelLengths(m_pDatabase ? m_pDatabase : GetYearDatabase());
        // SaveData compares this copy with the level lengths in force at that time and refuses to
        // save if they have changed since.
        m_levelSnapshot = m_itemLedger.Levels().Rows();
    }
}

void CCkDoc::MakeInitialRows()
{
    CLxzwpzDoc::MakeInitialRows();
    LoadPmPart();
}

void CCkDoc::LoadLines()
{
    CLxzwpzDoc::LoadLines();
    if (GetRowCount() == 0) {
        AddBlankRow();
    }
    LoadPmPart();
}

// Starts the item rows over for the current voucher. A voucher without a number, or without an
// open database, gets a single blank row, so the list is not empty afterwards. Selecting a line
// comes after the rows are in place, because SelectLine reads and may change their directions.
void CCkDoc::LoadPmPart()
{
    ClearPmRows();
    m_lineAccount = CZwSubt(CZwSubt::kAccounts);
    m_dimColumns.fill(0);
    PmRowArray rows;
    if (m_pDatabase && !m_edited.CER.isEmpty()) {
        LoadVoucherPmRows(m_pDatabase, m_edited.TT, m_edited.CER, rows);
    }
    if (rows.isEmpty()) {
        rows << PmRow();
    }
    ApplyPmRows(rows);
    SelectLine(0, kBody);
    m_rowsEdited = false;
}

bool CCkDoc::SaveData(int argument)
{
    DimItemModule* module = m_itemLedger.Module();
    UserMessage changed;
    if (module && !module->CheckLevelLengthsUnchanged(&m_levelSnapshot, &changed)) {
        ShowUserMessage(changed);
        return false;
    }
    const bool saved = SaveVoucher(argument);
    // After a refused save the flag stays set, so that closing still asks about the edits.
    if (saved) {
        m_rowsEdited = false;
    }
    return saved;
}

bool CCkDoc::GetSavePrompt(QString& text)
{
    // Whatever was typed into the voucher or its item rows is a change, a
    // line without an amount too: closing asks before it is thrown away.
    text.clear();
    return !UpdateReadOnlyFlag() && (HasUnsavedEdits() || m_rowsEdited);
}

bool CCkDoc::SaveExtraRows(const VoucherRecord& header, const VoucherEntryArray& lines, CDaoDatabase* db)
{
    // CollectPmRows rewrites amounts and drops entries, so it works on a copy; the entries as
    // typed are needed below for comparison.
    VoucherEntryArray kept = lines;
    PmRowArray rows;
    QStringList rejected;
    CollectPmRows(header, kept, rows, &rejected);
    if (!rejected.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("下列多维子目明细的子目不存在、非最低级或不属于科目的子目组：\n") +
                              rejected.join(QLatin1Char('\n')) + QStringLiteral("\n\n不能存盘！"),
                          fw::MB_ICONERROR);
        return false;
    }
    // A line is stored as the window shows it: its amount must be the sum of
    // its item rows, and no line may be dropped for them.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const VoucherEntry& line = lines[i];
        double total = 0;
        bool listed = false;
        for (const VoucherEntry& k : kept) {
            if (k.account == line.account && k.direction == line.direction) {
                total = k.amount;
                listed = true;
                break;
            }
        }
        if (!IsMultiDimensional(line.account, db)) {
            continue;
        }
        // The size test catches what the amounts cannot: two entries of 150 on the same account
        // and side, with item rows totalling 150, both match the total, yet one of them was
        // dropped from the copy.
        if (!listed || std::fabs(total - line.amount) > 0.001 || kept.size() != lines.size()) {
            fw::AfxMessageBox(FormatString("第%d条分录（%s）的金额%s与其多维子目明细的合计%s不等！\n\n不能存盘！",
                                           int(i) + 1, line.account, AmountText(line.amount, 2),
                                           AmountText(listed ? total : 0, 2)),
                              fw::MB_ICONERROR);
            return false;
        }
    }
    // Inserting comes after all the checks, so a refused voucher leaves no item rows written by
    // this method.
    InsertPmRows(0, rows, db);
    return true;
}

// Adds to the base class's reason for a left-out entry: on a multi-dimensional account it lists
// the item rows whose amounts reached no entry. When the base gives no reason, or no such rows are
// found, its answer is returned unchanged.
QString CCkDoc::LeftOutReason(int row)
{
    const QString reason = CLxzwpzDoc::LeftOutReason(row);
    const QString account = RowCell(row, kAccount).trimmed();
    CDaoDatabase* db = m_pDatabase ? m_pDatabase : GetYearDatabase();
    if (reason.isEmpty() || account.isEmpty() || !db || !IsMultiDimensional(account, db)) {
        return reason;
    }
    // The directions another line of the account takes already.
    QList<int> taken;
    for (int r = 0; r < GetRowCount(); ++r) {
        if (r != row && RowCell(r, kAccount).trimmed() == account) {
            VoucherEntry other;
            if (TakeRowAmount(TextToDouble(RowCell(r, kDebit)), TextToDouble(RowCell(r, kCredit)), other)) {
                taken << other.direction;
            }
        }
    }
    QStringList rows;
    for (const PmRow& r : m_pmRows) {
        // Rows in a direction that another line of the account takes belong to that line and are
        // not reported here; nor are rows without a direction or an amount.
        if (r.KNO != account || r.F == 0 || taken.contains(r.F) || std::fabs(r.MY) < 0.001) {
            continue;
        }
        QStringList codes;
        for (int d = 0; d < kDimensions; ++d) {
            // A code of one character is only the group's digit with no item behind it, as
            // SetAttachedCell leaves it when the cell is blanked.
            if (r.Item(d).size() > 1) {
                codes << r.Item(d);
            }
        }
        rows << FormatString("    %s  %s", codes.isEmpty() ? QStringLiteral("(未选项目)") : codes.join(QLatin1Char('\\')),
                             FormatNumber(r.MY, 0, 2, 2, false).trimmed());
    }
    if (rows.isEmpty()) {
        return reason;
    }
    // Dimensions the rows must name but whose group has no item to name.
    QStringList empty;
    CDaoRowReader reader(db, QStringLiteral("Select K0,K1,K2,K3,K4 From Subt Where KNO=?"), {account});
    const std::array<int, kDimensions> groupColumns = GroupColumns(reader);
    if (reader.MoveNext()) {
        for (int d = 0; d < kDimensions; ++d) {
            const QString group = RowText(reader, groupColumns[size_t(d)]).trimmed();
            if (group.isEmpty()) {
                continue;
            }
            CCkKm item(m_itemLedger);
            UserMessage why;
            // The search answers 0 when the group has no item to choose and 1 when it has exactly
            // one.
            if (item.FindOnlyLeafOfGroup(db, group.toInt(), &why) == 0) {
                int kind = 0;
                QString name;
                LoadDimGroupDefinition(group.toInt(), kind, name, db);
                empty << (name.trimmed().isEmpty() ? QStringLiteral("子目组%1").arg(group) : name.trimmed());
            }
            ShowUserMessage(why);
        }
    }
    QString text = QStringLiteral("多维子目明细的项目科目未选全或不存在，金额未计入分录");
    if (!empty.isEmpty()) {
        text += QStringLiteral("（%1没有可选的项目科目）").arg(empty.join(QStringLiteral("、")));
    }
    return text + QLatin1Char('\n') + rows.join(QLatin1Char('\n'));
}

// ---- Rows and their texts ----

void CCkDoc::ClearPmRows()
{
    m_pmRows.clear();
    for (int d = 0; d < kDimensions; ++d) {
        m_marks[d].clear();
        m_names[d].clear();
    }
    m_amountTexts.clear();
    m_quantityTexts.clear();
    m_priceTexts.clear();
}

// The row list, marks, names and texts share one index, so each insertion or removal must touch
// them all. A new row starts unmarked with blank texts until RefreshTexts is called for it.
void CCkDoc::InsertRowAt(int index, const PmRow& row)
{
    index = qBound(0, index, int(m_pmRows.size()));
    m_pmRows.insert(index, row);
    for (int d = 0; d < kDimensions; ++d) {
        m_marks[d].insert(index, QLatin1Char('0'));
        m_names[d].insert(index, QString());
    }
    m_amountTexts.insert(index, QString());
    m_quantityTexts.insert(index, QString());
    m_priceTexts.insert(index, QString());
}

void CCkDoc::RemoveRowAt(int index)
{
    // LineRowIndex answers the list's size for a row it cannot find; such an index is ignored
    // here.
    if (index < 0 || index >= m_pmRows.size()) {
        return;
    }
    m_pmRows.removeAt(index);
    for (int d = 0; d < kDimensions; ++d) {
        m_marks[d].remove(index, 1);
        m_names[d].removeAt(index);
    }
    m_amountTexts.removeAt(index);
    m_quantityTexts.removeAt(index);
    m_priceTexts.removeAt(index);
}

// Rebuilds a row's marks, names and number texts from its stored values; the index must be valid.
// A mark of '1' means the code was found exactly once, and SumLineAmounts counts on it. Typed text
// is replaced by the formatted value, so a typed price gives way to amount divided by quantity.
void CCkDoc::RefreshTexts(int index)
{
    const PmRow& row = m_pmRows[index];
    for (int d = 0; d < kDimensions; ++d) {
        const QString& code = row.Item(d);
        CCkKm item(m_itemLedger, code);
        UserMessage why;
        const bool found = !code.isEmpty() && m_pDatabase && item.Select(m_pDatabase, CCkKm::kExact, &why) == 1;
        ShowUserMessage(why);
        m_marks[d][index] = found ? QLatin1Char('1') : QLatin1Char('0');
        m_names[d][index] = found ? item.NA : QString();
    }
    m_amountTexts[index] = AmountText(row.MY, 2);
    m_quantityTexts[index] = AmountText(row.NU, 4);
    m_priceTexts[index] = PriceText(row);
}

void CCkDoc::ApplyPmRows(const PmRowArray& rows)
{
    for (const PmRow& row : rows) {
        const int index = int(m_pmRows.size());
        InsertRowAt(index, row);
        RefreshTexts(index);
    }
}

// The new row carries the current account and direction, so CountLineRows and LineRowIndex see it
// as part of the line at once.
PmRow CCkDoc::BlankLineRow() const
{
    PmRow row;
    row.KNO = m_lineAccount.Code();
    row.F = m_lineDirection;
    return row;
}

// ---- The current line ----

int CCkDoc::SelectLine(int row, const QString& area)
{
    // Makes one voucher line the current one. If the account, debit or credit column is not shown,
    // it returns 0 and changes nothing.
    const int accountColumn = FindShownColumn(kAccount);
    const int debitColumn = FindShownColumn(kDebit);
    const int creditColumn = FindShownColumn(kCredit);
    if (accountColumn < 0 || debitColumn < 0 || creditColumn < 0) {
        return 0;
    }
    m_lineAccount = CZwSubt(CZwSubt::kAccounts);
    // Outside the body no account is selected: the direction stays 0 and no dimension gets a
    // column.
    const bool inBody = area == kBody && row >= 0 && row < GetRowCount();
    const QString account = inBody ? RowCell(row, kAccount).trimmed() : QString();
    if (!account.isEmpty() && m_pDatabase) {
        CDaoRowReader reader(m_pDatabase,
                             QStringLiteral("Select KNO,OP,K0,K1,K2,K3,K4 From Subt Where KNO=?"), {account});
        const std::array<int, kDimensions> groupColumns = GroupColumns(reader);
        if (reader.MoveNext()) {
            m_lineAccount.Code() = RowText(reader, ColumnOf(reader, "KNO"));
            m_lineAccount.AccountKind() = RowText(reader, ColumnOf(reader, "OP"));
            for (int d = 0; d < kDimensions; ++d) {
                m_lineAccount.DimGroup(d) = RowText(reader, groupColumns[size_t(d)]);
            }
            m_lineAccount.Name() = m_rows[row].value(m_nShown + kNameCell);
        }
    }
    // Rows without items and summary belong to no line yet.
    for (PmRow& r : m_pmRows) {
        bool bare = r.Mry.isEmpty();
        for (int d = 0; d < kDimensions && bare; ++d) {
            bare = r.Item(d).size() <= 1;
        }
        if (bare) {
            // Taking the direction away detaches such rows from the line they were shown under;
            // SetLineDirection can attach them again.
            r.F = 0;
        }
    }
    // 1 is debit and -1 is credit. The line's own amount decides; failing that, the first other
    // line of the same account does, and failing that, the first item row stored for the account.
    m_lineDirection = 0;
    if (inBody) {
        const auto amount = [&](int r, int id) { return std::fabs(TextToDouble(RowCell(r, id))); };
        if (amount(row, kDebit) > 0.00001) {
            m_lineDirection = 1;
        } else if (amount(row, kCredit) > 0.00001) {
            m_lineDirection = -1;
        } else {
            bool decided = false;
            for (int r = 0; r < GetRowCount() && !decided; ++r) {
                if (r == row || RowCell(r, kAccount).trimmed() != account) {
                    continue;
                }
                decided = true;
                if (amount(r, kDebit) > 0.00001) {
                    // The account's other line has the debit side, so this one takes the credit
                    // side, and the reverse below; two lines sharing a direction would share their
                    // item rows.
                    m_lineDirection = -1;
                } else if (amount(r, kCredit) > 0.00001) {
                    m_lineDirection = 1;
                } else {
                    // With both lines still empty the upper one becomes debit: of rows 2 and 5,
                    // row 2 gets 1 and row 5 gets -1.
                    m_lineDirection = r > row ? 1 : -1;
                }
            }
            if (!decided) {
                for (const PmRow& r : m_pmRows) {
                    if (r.F != 0 && r.KNO == account) {
                        m_lineDirection = r.F;
                        break;
                    }
                }
            }
        }
    }
    for (int d = 0; d < kDimensions; ++d) {
        m_dimColumns[d] = 0;
        const QString group = m_lineAccount.DimGroup(d).trimmed();
        if (group.isEmpty() || !m_pDatabase) {
            continue;
        }
        const int g = group.toInt();
        CCkKm only(m_itemLedger);
        UserMessage why;
        // A group with a single item leaves nothing to choose, so its column is hidden and
        // CollectPmRows fills in the code.
        m_dimColumns[d] = only.FindOnlyLeafOfGroup(m_pDatabase, g, &why) == 1 ? 0 : 1;
        ShowUserMessage(why);
        int kind = 0;
        QString name;
        LoadDimGroupDefinition(g, kind, name, m_pDatabase);
        if (kind != 0) {
            m_quantityFlag = 1;
        }
    }
    return 2;
}

int CCkDoc::DimensionColumnCount() const
{
    int count = 0;
    for (int flag : m_dimColumns) {
        count += flag;
    }
    return count;
}

int CCkDoc::AttachedFormNumber() const
{
    // Each option shifts the number: with quantities, summary and two dimension columns it is 10 +
    // 10 + 5 + 2 = 27.
    return 10 + 10 * m_quantityFlag + 5 * m_switches[kSummarySwitch] + DimensionColumnCount();
}

int CCkDoc::CountLineRows() const
{
    int count = 0;
    for (const PmRow& r : m_pmRows) {
        if (r.KNO == m_lineAccount.Code() && r.F == m_lineDirection) {
            ++count;
        }
    }
    return count;
}

// Turns a position within the current line into an index in the flat list. If the line's rows lie
// at 1, 4 and 6, position 1 gives 4, and position 3 gives the list's size, which callers test as
// "no such row".
int CCkDoc::LineRowIndex(int k) const
{
    int seen = 0;
    for (qsizetype i = 0; i < m_pmRows.size(); ++i) {
        const PmRow& r = m_pmRows[i];
        if (r.KNO == m_lineAccount.Code() && r.F == m_lineDirection) {
            if (seen++ == k) {
                return int(i);
            }
        }
    }
    return int(m_pmRows.size());
}

// Hidden dimensions take up no column. With the summary shown and only dimensions 0 and 2 visible,
// column 1 is dimension 0, column 2 is dimension 2, and other columns give -1.
int CCkDoc::DimensionOfColumn(int column) const
{
    int at = m_switches[kSummarySwitch];
    for (int d = 0; d < kDimensions; ++d) {
        if (!m_dimColumns[d]) {
            continue;
        }
        if (at == column) {
            return d;
        }
        ++at;
    }
    return -1;
}

// Columns run summary, dimensions, quantity, price, amount, the optional ones only when switched
// on. With summary, two dimensions and quantities, b is 3, so quantity is 3, price 4 and amount 5;
// without quantities the amount moves to 3. SetAttachedCell must follow the same layout.
bool CCkDoc::GetAttachedCell(int row, int column, const QString& area, QString& text, QString& inputType, int& width,
                             int& decimals) const
{
    if (area != kBody || row < 0) {
        return false;
    }
    const int index = LineRowIndex(row);
    if (index >= m_pmRows.size()) {
        return false;
    }
    const int b = m_switches[kSummarySwitch] + DimensionColumnCount();
    const int q = m_quantityFlag;
    if (column == b + 2 * q) {
        text = m_amountTexts[index];
        inputType = QStringLiteral("NUMBER");
        width = 14;
        decimals = 2;
        return true;
    }
    if (q == 1 && (column == b || column == b + 1)) {
        text = column == b ? m_quantityTexts[index] : m_priceTexts[index];
        inputType = QStringLiteral("NUMBER");
        width = 14;
        decimals = 4;
        return true;
    }
    const int d = DimensionOfColumn(column);
    if (d >= 0) {
        // The stored code begins with the group's digit, which the cell leaves out;
        // SetAttachedCell puts it back.
        text = m_pmRows[index].Item(d).mid(1);
        inputType = QStringLiteral("STRING DIGIT");
        width = m_itemLedger.Levels().CodeLength(m_lineAccount.DimGroup(d).toInt(), 5);
        decimals = 0;
        return true;
    }
    if (column == 0 && m_switches[kSummarySwitch]) {
        text = m_pmRows[index].Mry;
        inputType = QStringLiteral("MDBSTRING");
        width = 40;
        decimals = 0;
        return true;
    }
    return false;
}

// Takes the typed text as it stands. Marks, names and formatted numbers are not renewed here; that
// happens in RefreshTexts, for instance through RefreshLineItem.
bool CCkDoc::SetAttachedCell(int row, int column, const QString& area, const QString& text)
{
    if (area != kBody || row < 0) {
        return false;
    }
    const int index = LineRowIndex(row);
    if (index >= m_pmRows.size()) {
        return false;
    }
    PmRow& r = m_pmRows[index];
    m_rowsEdited = true;
    const int b = m_switches[kSummarySwitch] + DimensionColumnCount();
    const int q = m_quantityFlag;
    if (column == b + 2 * q) {
        m_amountTexts[index] = text;
        r.MY = TextToDouble(text);
        r.F = m_lineDirection;
        return true;
    }
    if (q == 1 && column == b + 1) {
        // A price has no field of its own in the row: only its text is kept, and amount and
        // quantity stay as they are.
        m_priceTexts[index] = text;
        return true;
    }
    if (q == 1 && column == b) {
        m_quantityTexts[index] = text;
        r.NU = TextToDouble(text);
        return true;
    }
    const int d = DimensionOfColumn(column);
    if (d >= 0) {
        // Group "3" and text "01" make "301"; an empty text leaves just "3", which other methods
        // take as no item.
        r.Item(d) = m_lineAccount.DimGroup(d).trimmed() + text;
        return true;
    }
    if (column == 0 && m_switches[kSummarySwitch]) {
        r.Mry = text;
        return true;
    }
    return false;
}

void CCkDoc::AppendLineRow()
{
    InsertRowAt(int(m_pmRows.size()), BlankLineRow());
}

void CCkDoc::ResizeLineRows(int n)
{
    m_rowsEdited = true;
    if (n > 0) {
        const int count = CountLineRows();
        // New rows go right behind the line's last row, or at the end of the list when the line
        // has none.
        const int after = count > 0 ? LineRowIndex(count - 1) + 1 : int(m_pmRows.size());
        for (int i = 0; i < n; ++i) {
            InsertRowAt(after + i, BlankLineRow());
        }
    } else {
        int remove = qMin(-n, CountLineRows());
        while (remove-- > 0) {
            // The index is looked up afresh on each pass, since a removal changes both the count
            // and the positions.
            RemoveRowAt(LineRowIndex(CountLineRows() - 1));
        }
    }
    // A line keeps at least one row to type into, even after all of them were removed.
    if (CountLineRows() == 0) {
        AppendLineRow();
    }
}

// Shifts the line's rows from..to by n positions, down for a positive n and up for a negative one,
// by removing the rows in the way and inserting blanks behind. For rows 1 to 3 and n = 2, rows 4
// and 5 go and two blanks enter at 1, so the old rows end at 3 to 5.
void CCkDoc::MoveLineRows(int from, int to, int n)
{
    m_rowsEdited = true;
    // Removes count line rows at a line position, then inserts as many
    // blank ones at another.
    const auto removeAt = [&](int position, int count) {
        for (int i = 0; i < count; ++i) {
            // The position stays the same on each pass because the following rows move up into it.
            const int index = LineRowIndex(position);
            if (index >= m_pmRows.size()) {
                break;
            }
            RemoveRowAt(index);
        }
    };
    const auto insertAt = [&](int position, int count) {
        const int index = LineRowIndex(position);
        for (int i = 0; i < count; ++i) {
            InsertRowAt(index + i, BlankLineRow());
        }
    };
    if (n >= 0) {
        removeAt(to + 1, n);
        insertAt(from, n);
    } else {
        removeAt(from + n, -n);
        insertAt(to + n + 1, -n);
    }
}

// Adds the rows from first up to but not including end. A row counts only if its code is marked as
// found in each visible dimension; hidden dimensions are not tested.
double CCkDoc::SumLineAmounts(int first, int end) const
{
    double sum = 0;
    for (int k = first; k < end; ++k) {
        const int index = LineRowIndex(k);
        if (index >= m_pmRows.size()) {
            break;
        }
        bool marked = true;
        for (int d = 0; d < kDimensions; ++d) {
            if (m_dimColumns[d] && (index >= m_marks[d].size() || m_marks[d].at(index) != QLatin1Char('1'))) {
                marked = false;
            }
        }
        if (marked) {
            sum += m_pmRows[index].MY;
        }
    }
    return sum;
}

// Turns the edited rows into the rows to be stored and sets each multi-dimensional entry's amount
// to their total. Entries are changed in place, so callers that need the typed amounts must pass a
// copy. Rows with unusable codes are left out of the total and described in rejected, if given.
void CCkDoc::CollectPmRows(const VoucherRecord& header, VoucherEntryArray& lines, PmRowArray& rows,
                           QStringList* rejected) const
{
    rows.clear();
    CDaoDatabase* db = m_pDatabase ? m_pDatabase : GetYearDatabase();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        VoucherEntry& line = lines[i];
        CDaoRowReader reader(db, QStringLiteral("Select OP,K0,K1,K2,K3,K4 From Subt Where KNO=?"), {line.account});
        if (!reader.MoveNext() || RowText(reader, ColumnOf(reader, "OP")).compare(QLatin1String("a"), Qt::CaseInsensitive) != 0) {
            continue;
        }
        QStringList groups;
        for (const int column : GroupColumns(reader)) {
            groups << RowText(reader, column).trimmed();
        }
        // The first entry of an account and direction takes the total of all matching rows, so
        // later twins would count it twice. Going backwards keeps the remaining indexes valid.
        for (qsizetype j = lines.size() - 1; j > i; --j) {
            if (lines[j].account == line.account && lines[j].direction == line.direction) {
                lines.removeAt(j);
            }
        }
        std::array<int, kDimensions> only{};
        std::array<QString, kDimensions> onlyCode;
        for (int d = 0; d < kDimensions; ++d) {
            if (groups[d].isEmpty()) {
                continue;
            }
            CCkKm item(m_itemLedger);
            UserMessage why;
            only[d] = item.FindOnlyLeafOfGroup(db, groups[d].toInt(), &why);
            ShowUserMessage(why);
            onlyCode[d] = item.KNO;
        }
        double total = 0;
        for (const PmRow& source : m_pmRows) {
            if (source.KNO != line.account || source.F != line.direction || std::fabs(source.MY) < 0.001) {
                continue;
            }
            PmRow row = source;
            bool accepted = true;
            for (int d = 0; d < kDimensions && accepted; ++d) {
                QString& code = row.Item(d);
                // A dimension the account lacks is blanked, a single possible item is filled in
                // over whatever was stored, and a group without items rejects the row.
                if (groups[d].isEmpty()) {
                    code.clear();
                } else if (only[d] == 1) {
                    code = onlyCode[d];
                } else if (only[d] == 0) {
                    accepted = false;
                } else {
                    // A chosen item must be an item of the position's group.
                    UserMessage why;
                    accepted = code.left(1) == groups[d] && CCkKm(m_itemLedger, code).Select(db, CCkKm::kExact, &why) == 1;
                    ShowUserMessage(why);
                }
            }
            if (!accepted) {
                if (rejected) {
                    QStringList codes;
                    for (int d = 0; d < kDimensions; ++d) {
                        // The codes come from the source row, as row may already have been partly
                        // changed by the checks.
                        if (!source.Item(d).isEmpty()) {
                            codes << source.Item(d);
                        }
                    }
                    *rejected << FormatString("  %s  %s  %s", line.account, codes.join(QLatin1Char('\\')),
                                              AmountText(source.MY, 2));
                }
                continue;
            }
            // A row without its own summary takes the entry's.
            if (row.Mry.isEmpty()) {
                row.Mry = line.summary;
            }
            row.T = header.T;
            row.TT = header.TT;
            row.Cer = header.CER;
            row.Opno = header.OPP;
            row.LY = header.LY;
            row.bz = header.bz;
            row.Mk = 0;
            total += row.MY;
            rows << row;
        }
        line.amount = total;
    }
    // An entry whose rows were all refused has a total of 0 and goes here; so does an ordinary
    // entry without an amount.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (std::fabs(lines[i].amount) <= 0.001) {
            lines.removeAt(i);
        }
    }
}

// Rows of the current account that have no direction yet join the line. A direction of 0 is only
// noted and touches no rows.
void CCkDoc::SetLineDirection(int direction)
{
    m_lineDirection = direction;
    if (direction == 0) {
        return;
    }
    for (PmRow& r : m_pmRows) {
        if (r.F == 0 && r.KNO == m_lineAccount.Code()) {
            r.F = direction;
        }
    }
}

bool CCkDoc::RefreshLineItem(int k, int dimension, bool lookUp)
{
    const int index = LineRowIndex(k);
    if (index >= int(m_pmRows.size()) || dimension < 0 || dimension >= kDimensions) {
        return false;
    }
    RefreshTexts(index);
    // Without the look-up the item counts as not recognised, even if RefreshTexts has just found
    // its code, so SumLineAmounts leaves the row out while that column is shown.
    if (!lookUp) {
        m_marks[dimension][index] = QLatin1Char('0');
        m_names[dimension][index].clear();
    }
    m_rowsEdited = true;
    return m_marks[dimension].at(index) == QLatin1Char('1');
}

bool CCkDoc::IsMultiDimensionalAccount(const QString& account) const
{
    // A blank account, or a document without an open database, answers false without a query.
    return !account.trimmed().isEmpty() && m_pDatabase && IsMultiDimensional(account.trimmed(), m_pDatabase);
}

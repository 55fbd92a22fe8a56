/*
 * Loads, edits and stores one bookkeeping voucher at a time. AcceptArguments or AskQueryParameters
 * settles which voucher it is, after which LoadRows builds text rows from the stored lines or
 * MakeInitialRows starts a new voucher. m_edited is the header being worked on, m_loaded the one
 * last read or stored, and m_rows holds the lines as cell texts with hidden cells behind the shown
 * columns. Saving goes the other way: open cells are taken over, the rows are checked and turned
 * into entries, and these are stored in one transaction. The form number decides on the quantity
 * columns, so rows must be rebuilt when it changes.
 */
#include "vouchers/CLxzwpzDoc.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "core/ResultColumns.h"
#include "forms/CLxFormView.h"
#include "forms/FormCursor.h"
#include "ledger/VoucherCategory.h"
#include "platform/Clock.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/AppModuleList.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/Session.h"
#include "ui/WaitPopup.h"
#include "vouchers/VoucherListDialog.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/VoucherStore.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kLedgerModule = 1;
const QString kMakeRight = QStringLiteral("16");
constexpr int kVoucherLogCode = 5;
// The engine's error of a file another user kept locked past the wait.
constexpr int kLockedByOther = 3260;
// A voucher's key in the selection texts: month, "_", four-digit number.
constexpr int kVoucherKeyLength = 7;

// A position outside the text counts as "0", the value of an unset mark or attribute, so short or
// missing texts need no padding.
QChar CharAt(const QString& text, qsizetype at)
{
    return at >= 0 && at < text.size() ? text.at(at) : QChar(u'0');
}

// A number as the cells show it: no separators, at most the decimals.
QString CellNumber(double value, int mostDecimals)
{
    return CLxDoc::StripSeparators(FormatNumber(value, 0, 0, mostDecimals));
}

// The account's full name (its ancestors' names and its own joined by "/")
// and FZ; found is false for a code that is no account.
struct AccountInfo {
    bool found = false;
    QString fullName;
    QString attribute;
};

AccountInfo LookUpAccount(const QString& code, CDaoDatabase* db)
{
    AccountInfo info;
    if (code.isEmpty()) {
        return info;
    }
    // The code of every ancestor, shortest first, then the code itself: "1001-02-03" gives "1001",
    // "1001-02" and "1001-02-03". One query then fetches all the names.
    QStringList prefixes;
    for (qsizetype at = code.indexOf(QLatin1Char('-')); at > 0; at = code.indexOf(QLatin1Char('-'), at + 1)) {
        prefixes << code.left(at);
    }
    prefixes << code;
    const Condition accounts = Condition::In(QStringLiteral("KNO"), prefixes);
    CDaoRowReader reader(db,
                         QStringLiteral("Select Rtrim(KNO) As KNO,Rtrim(NA) As NA,Rtrim(FZ) As FZ From Subt ")
                             + accounts.BoundWhere(),
                         accounts.Params());
    const ResultColumns columns(reader);
    const int knoAt = columns.At(QStringLiteral("KNO"));
    const int naAt = columns.At(QStringLiteral("NA"));
    const int fzAt = columns.At(QStringLiteral("FZ"));
    // The query sets no order, so the names are collected by code first and joined in the order of
    // the prefixes afterwards.
    QHash<QString, QString> names;
    while (reader.MoveNext()) {
        const QString kno = QString::fromUtf8(reader.GetUtf8(knoAt));
        names.insert(kno, QString::fromUtf8(reader.GetUtf8(naAt)));
        if (kno == code) {
            info.found = true;
            info.attribute = QString::fromUtf8(reader.GetUtf8(fzAt));
        }
    }
    QStringList parts;
    for (const QString& prefix : prefixes) {
        // An ancestor missing from the chart is skipped. A code that is no account can therefore
        // still get a name made of its ancestors; only found tells whether the account exists.
        if (names.contains(prefix)) {
            parts << names.value(prefix);
        }
    }
    info.fullName = parts.join(QLatin1Char('/'));
    return info;
}

// The operator's name "(" number ")", "" when there is no such operator.
QString OperatorText(const QString& number, CDaoDatabase* db)
{
    COperatorRec rec;
    if (number.isEmpty() || !FindOperator(number, rec, db)) {
        return QString();
    }
    return rec.Name + QLatin1Char('(') + number + QLatin1Char(')');
}

} // namespace

CLxzwpzDoc::CLxzwpzDoc() = default;

CLxzwpzDoc::~CLxzwpzDoc() = default;

// The title handed in is ignored; the base class is given an empty one instead.
void CLxzwpzDoc::SetTitle(const QString&)
{
    CLxDoc::SetTitle(QString());
}

void CLxzwpzDoc::OnCloseDocument()
{
    // The query texts live under form 0 whichever form is on screen.
    m_formEntry.nForm = 0;
    // Both holders of the form number are reset together, and before the base class closes the
    // document.
    m_definition.nForm = 0;
    CLxDoc::OnCloseDocument();
}

void CLxzwpzDoc::InitQueryParameters()
{
    m_formEntry.nForm = 0;
    m_selectionIndex = 0;
    m_selection.clear();
    m_listed.clear();
    // Room behind the shown columns for attribute, name and quantity. FillRowFromLine writes to
    // these cells by index without a range check, so another hidden cell needs a higher number
    // here.
    m_nExtraCells = 3;
    QStringList& texts = QueryTexts();
    // A list of any other length is replaced as a whole, because the texts are addressed by fixed
    // position: 8 is the chosen voucher and 11 the date handed to the next new voucher. The
    // defaults and the four texts added here must together make up kQueryTextCount, or the texts
    // would be reset at every opening.
    if (texts.size() != kQueryTextCount) {
        texts = DefaultListTexts();
        texts << QString() << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("1");
    }
}

void CLxzwpzDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("记账凭证"));
    def.nOpen = 0;
    def.nTopNum = 1;
}

void CLxzwpzDoc::MakeDefaultColumns(FormDefinition& def)
{
    def.m_columns.clear();
    def.m_columns.append(FormColumn(100 + kSummary, 3040, 0, 0, QStringLiteral("摘      要/MDBSTRING/LEFT")));
    def.m_columns.append(FormColumn(100 + kAccount, 3025, 0, 0, QStringLiteral("会计科目/CLASSNOSTRING/LEFT")));
    def.m_columns.append(FormColumn(100 + kAccountName, 3050, 0, 0, QStringLiteral("科目名称/MDBSTRING/LEFT")));
    // Form 0 has no quantity and rate columns, so the shown columns and the hidden cells behind
    // them sit at different positions in the two forms.
    if (m_formEntry.nForm != 0) {
        def.m_columns.append(FormColumn(100 + kQuantity, 1014, 0, 4, QStringLiteral("外币或数量/NUMBER/RIGHT")));
        def.m_columns.append(FormColumn(100 + kRate, 1014, 2, 4, QStringLiteral("汇率或单价/NUMBER/RIGHT")));
    }
    def.m_columns.append(FormColumn(100 + kDebit, 1214, 2, 2, QStringLiteral("借方金额/NUMBER/RIGHT")));
    def.m_columns.append(FormColumn(100 + kCredit, 1214, 2, 2, QStringLiteral("贷方金额/NUMBER/RIGHT")));
    CLxDoc::MakeDefaultColumns(def);
}

int CLxzwpzDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    switch (def.m_columns.value(column).ColumnId()) {
    case kSummary:
    case kAccount:
    case kDebit:
    case kCredit:
        return 1;
    case kQuantity:
    case kRate:
        return m_formEntry.nForm == 1 ? 1 : 0;
    default:
        return 2;
    }
}

void CLxzwpzDoc::MakeDefaultNotes(FormDefinition& def)
{
    // The note names also serve as keys: UpdateNote and FollowDateWithNumber find the fields by
    // them. Renaming a field here alone would cut it off from the voucher header.
    const struct {
        int tail, row, position, use, system;
        const char* note;
        const char* words;
    } notes[] = {
        {0, 0, 439, 1, 1, "制证年", "用户录入"},   {0, 0, 44, 1, 0, "制证年后缀", "年"},
        {0, 0, 247, 1, 1, "制证月", "用户录入"},   {0, 0, 50, 1, 0, "制证月后缀", "月"},
        {0, 0, 253, 1, 1, "制证日", "用户录入"},   {0, 0, 56, 1, 0, "制证日后缀", "日"},
        {0, 0, 59, 1, 0, "凭证号前导", "第"},      {0, 0, 462, 1, 1, "凭证号", "用户录入"},
        {0, 0, 68, 1, 0, "凭证号后缀", "号"},      {0, 0, 85, 1, 0, "附件数前导", "附件："},
        {0, 0, 491, 1, 1, "附件数", "用户录入"},   {0, 0, 97, 1, 0, "附件数后缀", "张"},
        {1, 0, 0, 1, 0, "主管前导", "会计主管："}, {1, 0, 10, 1, 0, "主管名", "系统生成"},
        {1, 0, 20, 1, 0, "记账员前导", "记账："},  {1, 0, 28, 1, 0, "记账员", ""},
        {1, 0, 40, 1, 0, "出纳员前导", "出纳："},  {1, 0, 48, 1, 0, "出纳员", ""},
        {1, 0, 60, 1, 0, "复核员前导", "复核："},  {1, 0, 68, 1, 0, "复核员", ""},
        {1, 0, 80, 1, 0, "制证员前导", "制证："},  {1, 0, 88, 1, 0, "制证员", ""},
        {0, 0, 0, 0, 0, "主体名", "系统生成"},
    };
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(FormNote(n.tail, n.row, n.position, n.use, n.system, QString::fromUtf8(n.note),
                                    QString::fromUtf8(n.words)));
    }
}

bool CLxzwpzDoc::IsReadOnly()
{
    // Three things lock the voucher: the operator lacks the right to make vouchers, a reviewer is
    // entered in OPN, or the maker in OPP is someone else.
    return !HasLedgerRight(kMakeRight) || !m_edited.OPN.isEmpty() || m_edited.OPP != OperatorNo();
}

bool CLxzwpzDoc::AcceptArguments(QStringList arguments)
{
    m_selectionIndex = 0;
    m_selection = arguments.value(0);
    m_listed.clear();
    if (arguments.size() != 1) {
        return false;
    }
    // The key "03_0012" splits into month "03" and number "0012". A voucher that is not stored
    // makes the call fail.
    return LoadVoucherHeader(m_selection.left(2), m_selection.mid(3), m_edited, m_pDatabase) != 0;
}

bool CLxzwpzDoc::AskQueryParameters(int load)
{
    m_selectionIndex = 0;
    m_selection.clear();
    m_listed.clear();
    if (load) {
        VoucherListDialog dialog(this, *this, 0);
        if (dialog.DoModal() != fw::IDOK) {
            return false;
        }
        // The dialog leaves the choice in query text 8 as keys of seven characters set end to end.
        m_selection = QueryTexts().value(8);
        if (m_selection.isEmpty()) {
            return false;
        }
        if (m_selection.size() == kVoucherKeyLength) {
            // One voucher chosen: its neighbours in the list are the next ones.
            const QString listed = dialog.ListedKeys();
            for (qsizetype at = 0; at + kVoucherKeyLength <= listed.size(); at += kVoucherKeyLength) {
                // With "01_000101_000201_0003" listed and "01_0002" chosen, the match is at 7 and
                // the index becomes 1. Without a match m_listed stays empty and the index 0.
                if (listed.mid(at, kVoucherKeyLength) == m_selection) {
                    m_listed = listed;
                    m_selectionIndex = int(at / kVoucherKeyLength);
                    break;
                }
            }
        }
        // With several vouchers chosen the first one is opened; the others are reached by
        // stepping.
        return LoadVoucherHeader(m_selection.left(2), m_selection.mid(3, 4), m_edited, m_pDatabase) != 0;
    }
    if (!HasLedgerRight(kMakeRight)) {
        fw::AfxMessageBox(QStringLiteral("您无记账凭证制作权！"), fw::MB_ICONERROR);
        return false;
    }
    // Said before anything is typed: the save would refuse every line.
    if (LastClosedMonth(m_pDatabase) >= 12) {
        fw::AfxMessageBox(QStringLiteral("本年度各月均已月结，不能再作凭证！"), fw::MB_ICONERROR);
        return false;
    }
    m_selection = QString::fromLatin1(kNewVoucherKey);
    // The maker is known before the window asks whether it may edit.
    m_edited.OPP = OperatorNo();
    return true;
}

void CLxzwpzDoc::MakeInitialRows()
{
    AddBlankRow();
    InitNewVoucher(m_edited, m_pDatabase, QueryTexts().value(11), OperatorNo());
    // Number and period are remembered as proposed, so that FollowDateWithNumber can later tell a
    // proposal still standing from a number the user typed.
    m_proposedNumber = m_edited.CER;
    m_proposedPeriod = m_edited.TT;
    UpdateNotes(1);
    m_preparerText = OperatorName() + QLatin1Char('(') + m_edited.OPP + QLatin1Char(')');
    m_reviewerText.clear();
}

QStringList CLxzwpzDoc::DefaultListTexts()
{
    COperEnv* session = CurrentSession();
    return VoucherListDialog::DefaultQueryTexts(session ? session->GetYear() : ClockNow().date().year());
}

void CLxzwpzDoc::FillOperatorTexts()
{
    m_preparerText = OperatorText(m_edited.OPP, m_pDatabase);
    m_reviewerText = OperatorText(m_edited.OPN, m_pDatabase);
}

void CLxzwpzDoc::LoadRows()
{
    // The header as stored, against which IsChanged compares and by which SaveVoucher names the
    // voucher to replace.
    m_loaded = m_edited;
    FillOperatorTexts();
    LoadLines();
    // Whether quantities are needed is known only once the accounts of the lines have been looked
    // up. If so, the form changes and the lines are read a second time, because the rows just
    // built lack the quantity columns.
    if (HasQuantityAccount()) {
        SetFormNumber(1);
        LoadLines();
    }
}

QString CLxzwpzDoc::RowCell(int row, int columnId) const
{
    const int column = FindShownColumn(columnId);
    return column < 0 ? QString() : m_rows.value(row).value(column);
}

void CLxzwpzDoc::SetRowCell(int row, int columnId, const QString& text)
{
    const int column = FindShownColumn(columnId);
    // A hidden column and a row or cell out of range are passed over without any report.
    if (column >= 0 && row >= 0 && row < m_rows.size() && column < m_rows[row].size()) {
        m_rows[row][column] = text;
    }
}

// The row must come from MakeBlankRow, since the hidden cells are written directly by index. Texts
// for columns that are not shown are dropped, except the name, which then goes to its hidden cell.
void CLxzwpzDoc::FillRowFromLine(QStringList& row, const VoucherEntry& line, const QString& name,
                                 const QString& attribute, int quantityDecimals)
{
    const auto set = [&](int id, const QString& text) {
        const int column = FindShownColumn(id);
        if (column >= 0 && column < row.size()) {
            row[column] = text;
        }
    };
    row[m_nShown + kAttributeCell] = attribute;
    set(kSummary, line.summary);
    set(kAccount, line.account);
    if (FindShownColumn(kAccountName) >= 0) {
        set(kAccountName, name);
    } else {
        row[m_nShown + kNameCell] = name;
    }
    if (FindShownColumn(kQuantity) >= 0) {
        const QString quantity = CellNumber(line.quantity, quantityDecimals);
        set(kQuantity, quantity);
        row[m_nShown + kQuantityCell] = quantity;
    }
    set(line.direction >= 1 ? kDebit : kCredit, CellNumber(line.amount, 2));
    // The rate is not part of the line but worked out from it: an amount of 1000 for a quantity of
    // 300 shows 3.3333. With a quantity of practically zero the cell stays blank, which also
    // avoids the division by zero.
    if (std::fabs(line.quantity) > 1e-6) {
        set(kRate, CellNumber(line.amount / line.quantity, 4));
    }
}

void CLxzwpzDoc::LoadLines()
{
    std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    UpdateNotes(1);
    m_rows.clear();
    m_rowMarks.clear();
    VoucherEntryArray lines;
    ReadVoucherLines(m_edited.TT, m_edited.CER, lines, m_pDatabase);
    // Vouchers often repeat an account, so each code is looked up once per load and the result
    // reused.
    QHash<QString, AccountInfo> accounts;
    for (const VoucherEntry& line : lines) {
        auto found = accounts.find(line.account);
        if (found == accounts.end()) {
            found = accounts.insert(line.account, LookUpAccount(line.account, m_pDatabase));
        }
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        FillRowFromLine(row, line, found->fullName, found->found ? found->attribute : QStringLiteral("0"), 4);
        // A code the chart no longer knows shows blue, as when typed.
        const int accountColumn = FindShownColumn(kAccount);
        // The mark text has one character per column, and a "1" at the position of the account
        // column marks the code as unknown. A blank account is not marked.
        if (!found->found && !line.account.isEmpty() && accountColumn >= 0 && accountColumn < mark.size()) {
            mark[accountColumn] = QLatin1Char('1');
        }
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
}

// Reads the hidden attribute cell, not a column, so the answer does not depend on which form is on
// screen.
bool CLxzwpzDoc::HasQuantityAccount() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [this](const QStringList& row) {
        const QString attribute = row.value(m_nShown + kAttributeCell);
        return attribute == QLatin1String("1") || attribute == QLatin1String("2");
    });
}

// Both numbers have to be set before the definition is rebuilt. The rows on hand still have the
// old layout afterwards, so the callers run LoadLines next.
void CLxzwpzDoc::SetFormNumber(int form)
{
    m_formEntry.nForm = form;
    m_definition.nForm = form;
    BuildDefinition();
}

// Appends one entry per row to all four results, blank and incomplete rows included, so that entry
// i everywhere belongs to row i. AppendLineRows puts the rows together again by that index.
void CLxzwpzDoc::CollectRows(VoucherEntryArray& lines, QStringList& names, QString& attributes, QString& marks) const
{
    const int accountColumn = FindShownColumn(kAccount);
    const int nameColumn = FindShownColumn(kAccountName);
    const bool quantityShown = FindShownColumn(kQuantity) >= 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QStringList& row = m_rows[r];
        VoucherEntry line;
        line.summary = RowCell(r, kSummary);
        line.account = RowCell(r, kAccount);
        line.quantity = TextToDouble(quantityShown ? RowCell(r, kQuantity) : row.value(m_nShown + kQuantityCell));
        TakeRowAmount(TextToDouble(RowCell(r, kDebit)), TextToDouble(RowCell(r, kCredit)), line);
        lines.append(line);
        // The name column when shown, else the name kept behind the row.
        names.append(row.value(nameColumn >= 0 ? nameColumn : m_nShown + kNameCell));
        const QString attribute = row.value(m_nShown + kAttributeCell);
        // Exactly one character per row, even when the attribute is empty or something other than
        // "1" or "2"; otherwise the positions of later rows would shift.
        attributes += attribute == QLatin1String("1") || attribute == QLatin1String("2") ? attribute.at(0) : QChar(u'0');
        marks += CharAt(m_rowMarks.value(r), accountColumn);
    }
}

void CLxzwpzDoc::AppendLineRows(const VoucherEntryArray& lines, const QStringList& names, const QString& attributes,
                                const QString& marks)
{
    const int accountColumn = FindShownColumn(kAccount);
    for (int i = 0; i < lines.size(); ++i) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        // FillRowFromLine fills this cell only while the name column is hidden; here the name is
        // kept behind the row in both cases.
        row[m_nShown + kNameCell] = names.value(i);
        // The rate keeps four decimals here as on loading.
        FillRowFromLine(row, lines[i], names.value(i), QString(CharAt(attributes, i)), 6);
        if (accountColumn >= 0 && accountColumn < mark.size()) {
            mark[accountColumn] = CharAt(marks, i);
        }
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
}

bool CLxzwpzDoc::GetAccountOpAttribute(const QString& account)
{
    if (account.isEmpty()) {
        return true;
    }
    // The aggregate yields a row even for an unknown account, with an empty text. Empty sorts
    // before "0", so an unknown account gives true like "0" does, while "1" gives false.
    const QString op =
        SelectText(m_pDatabase, QStringLiteral("Select iif(Count(*)>0,max(OP),'') From Subt Where KNO=?"), {account});
    return op <= QLatin1String("0");
}

// Works in both directions: with toText set the header value goes into the field's text, otherwise
// the typed text goes into m_edited. Notes with other names are left alone.
void CLxzwpzDoc::UpdateNote(int field, QString& text, int toText)
{
    const QString name = m_definition.m_notes.value(field).sNote;
    if (toText && m_edited.T.size() != 8) {
        ZeroPadText(m_edited.T, 8, true);
    }
    // Year, month and day each stand for a stretch of the date.
    const auto datePart = [&](int from, int width) {
        if (toText) {
            text = m_edited.T.mid(from, width);
            return;
        }
        QString part = text;
        ZeroPadText(part, width, true);
        // The date is filled up to eight characters first, so that the part lands at its fixed
        // place: month "4" becomes "04" and turns "20240315" into "20240415".
        m_edited.T = m_edited.T.leftJustified(8, QLatin1Char('0')).replace(from, width, part);
    };
    if (name == u"凭证号") {
        if (toText) {
            text = m_edited.CER;
        } else {
            QString number = text;
            // A copy is normalized, so m_edited holds the normalized number while the caller's
            // text stays as typed.
            NormalizeVoucherNumber(number, m_pDatabase);
            m_edited.CER = number;
        }
    } else if (name == u"附件数") {
        if (toText) {
            // A new voucher shows a blank while the count is zero; a loaded one shows "0".
            text = m_nLoad || m_edited.PN != 0 ? QString::number(m_edited.PN) : QString();
        } else {
            // Text that is no whole number counts as zero.
            m_edited.PN = text.trimmed().toInt();
        }
    } else if (name == u"制证年") {
        datePart(0, 4);
    } else if (name == u"制证月") {
        datePart(4, 2);
    } else if (name == u"制证日") {
        datePart(6, 2);
    }
}

QString CLxzwpzDoc::CheckVoucherDateField()
{
    // Brings the typed fields into m_edited first, so the check sees what is on screen. Callers
    // can rely on the header being current afterwards, and IsChanged and CheckBeforeStore do.
    UpdateNotes(0);
    return CheckVoucherDate(m_edited, m_pDatabase);
}

bool CLxzwpzDoc::FollowDateWithNumber()
{
    int row = 0, cell = 0, tail = 0;
    if (m_nLoad || m_proposedNumber.isEmpty() || !FindNote(QStringLiteral("凭证号"), row, cell, tail)) {
        return false;
    }
    // The text takes the name of the note in and brings its value out.
    QString number = QStringLiteral("凭证号");
    // A number the user typed is his to keep.
    if (!GetNoteValue(number) || number != m_proposedNumber) {
        return false;
    }
    QString year = QStringLiteral("制证年");
    QString month = QStringLiteral("制证月");
    QString day = QStringLiteral("制证日");
    GetNoteValue(year);
    GetNoteValue(month);
    GetNoteValue(day);
    const QString period = PeriodOfTypedDate(year, month, day, m_pDatabase);
    // Within the same period the proposal stays, so changing only the day does not alter the
    // number.
    if (period.isEmpty() || period == m_proposedPeriod) {
        return false;
    }
    m_proposedNumber =
        FirstFreeVoucherNumber(CategoryOfVoucherNumber(number, m_pDatabase), period, m_pDatabase);
    m_proposedPeriod = period;
    // Proposal, header and cell change together. If the cell lagged behind, the next call would
    // take the old number for one the user typed and stop following the date.
    m_edited.CER = m_proposedNumber;
    SetCellText(row, cell, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"), m_proposedNumber);
    return true;
}

int CLxzwpzDoc::CheckVoucherRows(VoucherEntryArray& lines, QList<int>* badRows)
{
    if (FindShownColumn(kSummary) < 0 || FindShownColumn(kAccount) < 0) {
        // Rows cannot be judged without these two columns, so all of them are reported as bad.
        return GetRowCount();
    }
    QList<VoucherRowCells> cells;
    cells.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        cells.append({RowCell(r, kSummary), RowCell(r, kAccount), RowCell(r, kQuantity), RowCell(r, kDebit),
                      RowCell(r, kCredit)});
    }
    // The leading colons call the free function of the same name; without them the member would be
    // looked up instead.
    return ::CheckVoucherRows(cells, lines, m_pDatabase, badRows);
}

// Goes from cheap tests to costly ones and reads the stored voucher only if nothing earlier
// decides. In doubt the answer is true, so that the user is asked before edits are dropped.
bool CLxzwpzDoc::IsChanged()
{
    UpdateReadOnlyFlag();
    if (!HasUnsavedEdits()) {
        return false;
    }
    VoucherEntryArray lines;
    // Rows with errors count as a change, since they cannot be compared with stored lines.
    if (CheckVoucherRows(lines) > 0) {
        return true;
    }
    // A new voucher without a single usable line has nothing worth saving.
    if (!m_nLoad && lines.isEmpty()) {
        return false;
    }
    if (!CheckVoucherDateField().isEmpty() || !m_nLoad) {
        return true;
    }
    VoucherRecord stored;
    if (LoadVoucherHeader(m_edited.TT, m_edited.CER, stored, m_pDatabase) && m_edited != m_loaded) {
        return true;
    }
    VoucherEntryArray storedLines;
    ReadVoucherLines(m_edited.TT, m_edited.CER, storedLines, m_pDatabase);
    if (storedLines.size() != lines.size()) {
        return true;
    }
    // Lines are compared by position, so two swapped lines count as a change.
    for (int i = 0; i < lines.size(); ++i) {
        VoucherEntry line = lines[i];
        // The rows on screen do not carry the operator of a line, so the stored one is copied in;
        // otherwise it could make an untouched line look different.
        line.operatorNo = storedLines[i].operatorNo;
        if (line != storedLines[i]) {
            return true;
        }
    }
    return false;
}

bool CLxzwpzDoc::GetSavePrompt(QString& text)
{
    text.clear();
    return IsChanged();
}

bool CLxzwpzDoc::SaveData(int argument)
{
    return SaveVoucher(argument);
}

// Passed to StoreVoucher as a callback, so it runs inside the save's transaction. There is nothing
// to add here, hence plain success.
bool CLxzwpzDoc::SaveExtraRows(const VoucherRecord&, const VoucherEntryArray&, CDaoDatabase*)
{
    return true;
}

void CLxzwpzDoc::CommitEditedCells()
{
    // The later panes first: an attached table hands its total to the
    // voucher pane's cell, which is then taken with it.
    const QList<fw::View*> views = Views();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        auto* form = qobject_cast<CLxFormView*>(*it);
        if (!form || !form->bEditable) {
            continue;
        }
        FormCursor& cursor = form->Cursor();
        const int row = cursor.nLoadedRow();
        const int col = cursor.nLoadedCol();
        const QString area = cursor.szLoadedArea();
        QString text = cursor.sLoadedText();
        QString type;
        int limit1 = 0, limit2 = 0;
        form->GetCell(row, col, area, text, type, limit1, limit2, false);
        // GetCell starts from the loaded text, so equal texts mean that nothing was typed in this
        // pane.
        if (text == cursor.sLoadedText()) {
            continue;
        }
        cursor.SetLoadedText(text);
        form->OnCellChanged(text, row, col, area);
        // What the change made of the cell is what is taken now.
        QString after = text;
        // OnCellChanged may have rewritten the cell. Its final text becomes the loaded text, or
        // the next call would take the difference for a new edit and handle it again.
        form->GetCell(row, col, area, after, type, limit1, limit2, false);
        cursor.SetLoadedText(after);
        form->update();
    }
}

QString CLxzwpzDoc::LeftOutReason(int row)
{
    const bool hasAccount = !RowCell(row, kAccount).trimmed().isEmpty();
    VoucherEntry line;
    // The quantity is set before TakeRowAmount, which receives it as part of the line.
    line.quantity = RoundTo(TextToDouble(RowCell(row, kQuantity)), 4);
    const bool hasAmount = TakeRowAmount(TextToDouble(RowCell(row, kDebit)), TextToDouble(RowCell(row, kCredit)), line);
    if (hasAccount && !hasAmount) {
        return QStringLiteral("没有金额");
    }
    if (hasAmount && !hasAccount) {
        return QStringLiteral("没有会计科目");
    }
    // A complete row has no reason to be left out. Nor does a blank one, so an empty row at the
    // end does not block saving.
    return QString();
}

QString CLxzwpzDoc::CheckBeforeStore(VoucherEntryArray& lines)
{
    // Comes first because it also copies the typed fields into m_edited; the tests of number and
    // period below depend on that.
    const QString dateMessage = CheckVoucherDateField();
    if (!dateMessage.isEmpty()) {
        return dateMessage + QStringLiteral("\n\n不能存盘！");
    }
    if (m_edited.CER.isEmpty()) {
        return QStringLiteral("未录入有效凭证号\n\n不能存盘！");
    }
    VoucherRecord stored;
    // An existing number is allowed only for the voucher that was loaded, under its own key.
    // Opened as 03_0012, it may be stored as 03_0012 again, but not as 03_0013 if that one exists.
    const bool sameVoucher = m_nLoad && m_edited.TT == m_loaded.TT && m_edited.CER == m_loaded.CER;
    if (LoadVoucherHeader(m_edited.TT, m_edited.CER, stored, m_pDatabase) && !sameVoucher) {
        return QStringLiteral("该凭证号已存在，不能存盘！");
    }
    // A row left out would replace the stored voucher by fewer lines than
    // the window shows: refused before anything is written.
    const int bad = CheckVoucherRows(lines);
    if (bad > 0) {
        return QStringLiteral("有 %1 行分录的科目不存在，或数量与金额的符号相反。\n\n不能存盘！").arg(bad);
    }
    // Nor is a row the user typed dropped unseen (a stored voucher left
    // without any line is refused as such by the store).
    const bool keepsLines = !lines.isEmpty() || !m_nLoad;
    QStringList leftOut;
    for (int r = 0; keepsLines && r < GetRowCount(); ++r) {
        const QString reason = LeftOutReason(r);
        if (!reason.isEmpty()) {
            const QString account = RowCell(r, kAccount).trimmed();
            // Rows are counted from 1 for the user. Account and reason go in with one arg call, so
            // a "%1" inside an account text is not taken for a place to fill.
            leftOut << QStringLiteral("第%1行%2：%3")
                           .arg(r + 1)
                           .arg(account.isEmpty() ? QString() : QStringLiteral("（%1）").arg(account), reason);
        }
    }
    if (!leftOut.isEmpty()) {
        return QStringLiteral("下列分录行不完整，存盘会丢掉它们：\n") + leftOut.join(QLatin1Char('\n')) +
               QStringLiteral("\n\n不能存盘！");
    }
    return QString();
}

bool CLxzwpzDoc::SaveVoucher(int flag)
{
    const auto refuse = [](const QString& message) {
        fw::AfxMessageBox(message, fw::MB_OK);
        return false;
    };
    // A cell still being edited has not reached the rows yet; checked without this step, the
    // voucher would lack the last input.
    CommitEditedCells();
    if (UpdateReadOnlyFlag()) {
        // Reported as a failure, so that a close does not drop the edits unseen.
        return refuse(QStringLiteral("该文档是只读的，不能存盘！"));
    }
    // With a flag other than zero the call ends here: the edits are in the rows, but nothing is
    // stored.
    if (flag) {
        return false;
    }
    // The checks that read the file run in the save's transaction, which
    // holds the file's write lock from its start: no other program's change
    // (a closed month, a number taken, an account deleted) comes between a
    // check and the write. A refusal is shown once the lock is given back.
    QString refusal;
    VoucherEntryArray lines;
    // Null stands for a new voucher. Otherwise the header as loaded names the original, also when
    // the user has since changed month or number.
    const VoucherRecord* replaced = m_nLoad ? &m_loaded : nullptr;
    VoucherRecord header;
    VoucherStoreResult result = VoucherStoreResult::Stored;
    try {
        RunInTransactionIf(m_pDatabase, [&] {
            refusal = CheckBeforeStore(lines);
            if (!refusal.isEmpty()) {
                return false;
            }
            // Remembered as the date that MakeInitialRows hands to the next new voucher.
            QueryTexts()[11] = m_edited.T;
            // The store works on a copy, which becomes the new m_loaded only after success; a
            // refused save leaves m_loaded as it was.
            header = m_edited;
            result = StoreVoucher(
                header, replaced, OperatorNo(), lines,
                [this](const VoucherRecord& h, const VoucherEntryArray& l, CDaoDatabase* db) { return SaveExtraRows(h, l, db); },
                m_pDatabase, {}, Modules());
            if (result != VoucherStoreResult::Stored) {
                return false;
            }
            // The voucher and its log entry, together or not at all.
            WriteLog(kLedgerModule * 100 + kVoucherLogCode,
                   (m_nLoad ? QStringLiteral("修改凭证：") : QStringLiteral("新增凭证：")) + header.TT + QLatin1Char('_')
                       + header.CER);
            return true;
        });
    } catch (const CDaoException& e) {
        if (e.ErrorCode() != kLockedByOther) {
            throw;
        }
        // Another operator kept the file for longer than the wait; nothing
        // was written and the window keeps the voucher.
        return refuse(QStringLiteral("另一操作员正在写入本年度数据，凭证没有存盘，请稍后再存盘！"));
    }
    // Must be tested before result, which still says Stored when the checks refused and
    // StoreVoucher was never called.
    if (!refusal.isEmpty()) {
        return refuse(refusal);
    }
    switch (result) {
    case VoucherStoreResult::NumberTaken:
        return refuse(QStringLiteral("该凭证号已存在，不能存盘！"));
    case VoucherStoreResult::OriginalLocked:
        return refuse(QStringLiteral("原凭证已被复核，不能存盘！"));
    case VoucherStoreResult::BadLines:
        return refuse(CheckVoucherLineValues(lines) + QStringLiteral("\n\n不能存盘！"));
    case VoucherStoreResult::NoLines:
        return refuse(QStringLiteral("凭证没有有效的分录行，原凭证保持不变。\n\n不能存盘！"));
    // Ends without a message from this method, unlike the other refusals.
    case VoucherStoreResult::ExtraRowsFailed:
        return false;
    case VoucherStoreResult::DateRefused: {
        VoucherRecord dated = header;
        return refuse(CheckVoucherDate(dated, m_pDatabase) + QStringLiteral("\n\n不能存盘！"));
    }
    case VoucherStoreResult::Stored:
        break;
    }
    // From here on the voucher counts as loaded: later comparisons start from this header, and the
    // next save replaces this voucher instead of adding one.
    m_loaded = header;
    m_nLoad = 1;
    if (!lines.isEmpty()) {
        QStringList& texts = QueryTexts();
        // The key of the saved voucher becomes the selection, in the same form of month, "_" and
        // number that AskQueryParameters takes apart.
        texts[8] = header.TT + QLatin1Char('_') + header.CER;
        texts[0] = header.TT;
        texts[4] = QStringLiteral("0");
        texts[5].clear();
        texts[6].clear();
        texts[7].clear();
    }
    return true;
}

bool CLxzwpzDoc::FindAdjacentVoucher(VoucherRecord& header, bool forward)
{
    const QString& keys = StepKeys();
    const int count = int(keys.size() / kVoucherKeyLength);
    // With fewer than two vouchers there is nowhere to step to.
    if (count < 2) {
        return false;
    }
    int index = m_selectionIndex;
    // At most count - 1 steps, so the search never comes round to the voucher it started from.
    for (int tried = 0; tried < count - 1; ++tried) {
        // Adding count keeps the value from going negative: one step back from index 0 of 3 gives
        // (0 - 1 + 3) % 3 = 2, the last voucher.
        index = (index + (forward ? 1 : -1) + count) % count;
        const QString key = keys.mid(kVoucherKeyLength * index, kVoucherKeyLength);
        // A key whose voucher is no longer stored is skipped, and the search goes on in the same
        // direction.
        if (!LoadVoucherHeader(key.left(2), key.mid(3, 4), header, m_pDatabase)) {
            continue;
        }
        // The framework asks whether to save a changed voucher; Cancel stays.
        if (!SaveModified()) {
            return false;
        }
        // The position moves only after the target was found and the save question answered, so a
        // cancelled step leaves it unchanged.
        m_selectionIndex = index;
        return true;
    }
    return false;
}

bool CLxzwpzDoc::MoveToVoucher(bool forward)
{
    VoucherRecord found;
    if (!FindAdjacentVoucher(found, forward)) {
        return false;
    }
    // The header is replaced before the steps below, because operator texts and lines are both
    // read by way of m_edited.
    m_edited = found;
    m_loaded = found;
    m_nLoad = 1;
    FillOperatorTexts();
    m_rows.clear();
    m_rowMarks.clear();
    LoadLines();
    // Unlike LoadRows, this can also go back from form 1 to form 0, as the voucher left behind may
    // have had quantities while the new one has none. The second load is needed only when the form
    // really changes.
    const int form = HasQuantityAccount() ? 1 : 0;
    if (form != m_formEntry.nForm) {
        SetFormNumber(form);
        LoadLines();
    }
    return true;
}

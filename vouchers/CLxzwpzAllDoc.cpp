/*
 * Summarizes chosen vouchers into one table row per account with its debit and credit sums.
 * AskQueryParameters stores the choice in sVoucherSelection, a string of fixed-length items, and
 * LoadRows passes it with sAccountPrefix to SummarizeVouchers. That method adds up kept monthly
 * totals where a month is chosen completely and journal lines elsewhere, merging both by account
 * and direction. LoadRows turns the entries into cells and relies on a debit entry standing right
 * before its credit entry to join the two.
 */
#include "vouchers/CLxzwpzAllDoc.h"

#include "core/CLxData.h"
#include "core/Condition.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/ResultColumns.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/DbTransaction.h"
#include "resources/Resource.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"
#include "vouchers/CLxzwpzAllView.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/VoucherListDialog.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <utility>

namespace {

enum : int { kAccount = 2, kAccountName = 3, kDebit = 20, kCredit = 22 };

constexpr int kQueryTextCount = 11;
// Index of the voucher selection among the query texts; it must stay below kQueryTextCount.
constexpr int kSelectionText = 8;
// The parameter code of the selection rows; they live only inside the summary's transaction.
constexpr int kSelectionCode = 2000;

// An amount as the cells hold it: at most two decimals, no separators.
QString AmountText(double value)
{
    return CLxDoc::StripSeparators(FormatNumber(value, 0, 0, 2));
}

// The number a text starts with, as Val reads it: 0 when it starts with none.
double LeadingNumber(QStringView text)
{
    text = text.trimmed();
    qsizetype end = 0;
    bool point = false;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) {
        ++end;
    }
    // Stops at the first character that is neither a digit nor the first point: "12.5.3" gives
    // 12.5 and "12-3" gives 12. A lone sign does not convert and ends as 0.
    while (end < text.size() && (text[end].isDigit() || (text[end] == u'.' && !point))) {
        point = point || text[end] == u'.';
        ++end;
    }
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

CLxzwpzAllDoc::CLxzwpzAllDoc() = default;

CLxzwpzAllDoc::~CLxzwpzAllDoc() = default;

// The template receives functions that make the document, frame and view, so none of them is
// created here. The new template is handed to the caller.
CLxDocTemplate* CLxzwpzAllDoc::CreateTemplate(int moduleNumber)
{
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [] { return new CLxzwpzAllDoc; }, [] { return new CFormChildFrm; },
        [] { return new CLxzwpzAllView; }, kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("记账凭证汇总表"), QStringLiteral("记账凭证汇总表"), 1, QStringLiteral("0115"), 637, 0);
    return t;
}

void CLxzwpzAllDoc::InitQueryParameters()
{
    QStringList& texts = QueryTexts();
    // A list of any other length is replaced by the defaults, which keeps the index kSelectionText
    // usable below.
    if (texts.size() != kQueryTextCount) {
        texts = CLxzwpzDoc::DefaultListTexts();
    }
    // One cell beyond the shown columns; LoadRows puts the account name there when its column is
    // hidden.
    m_nExtraCells = 1;
    // An empty prefix means that codes are summed at their first level.
    sAccountPrefix.clear();
    sVoucherSelection = texts[kSelectionText];
}

void CLxzwpzAllDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("记账凭证汇总表"));
    def.nOpen = 0;
    def.nTopNum = 1;
}

void CLxzwpzAllDoc::MakeDefaultColumns(FormDefinition& def)
{
    def.m_columns = {
        FormColumn(kAccount, 1414, 0, 0, QStringLiteral("会计科目/CLASSNOSTRING/LEFT")),
        FormColumn(100 + kAccountName, 4550, 0, 0, QStringLiteral("科目名称/MDBSTRING/LEFT")),
        FormColumn(kDebit, 1515, 2, 2, QStringLiteral("借方发生额/NUMBER/RIGHT")),
        FormColumn(kCredit, 1515, 2, 2, QStringLiteral("贷方发生额/NUMBER/RIGHT")),
    };
    CLxDoc::MakeDefaultColumns(def);
}

int CLxzwpzAllDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    // value() yields a default column for an index out of range, so no bounds check is needed.
    switch (def.m_columns.value(column).ColumnId()) {
    case kAccount:
    case kDebit:
    case kCredit:
        return 1;
    default:
        return 2;
    }
}

void CLxzwpzAllDoc::MakeDefaultNotes(FormDefinition& def)
{
    const struct {
        int tail, position, use;
        const char* note;
        const char* words;
    } notes[] = {
        {0, 0, 0, "主体名", "系统生成"},       {0, 39, 1, "起始凭证号", "系统生成"}, {0, 47, 1, "至", "至"},
        {0, 51, 1, "终止凭证号", "系统生成"},  {0, 80, 1, "凭证数前导", "汇总凭证："}, {0, 91, 1, "汇总凭证数", "系统生成"},
        {0, 97, 1, "凭证数后缀", "张"},        {1, 0, 1, "主管前导", "会计主管："},  {1, 10, 1, "主管名", "系统生成"},
        {1, 50, 1, "制表员前导", "制表："},     {1, 58, 1, "操作员(制表)", ""},       {1, 90, 1, "页码", "- #pp/#pt -"},
        {1, 91, 1, "套打页码", "#pp/#pt"},
    };
    // Cleared first, so that a repeated call does not double the notes.
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(
            FormNote(n.tail, 0, n.position, n.use, 0, QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
    }
}

bool CLxzwpzAllDoc::IsReadOnly()
{
    // The cells are computed sums, so there is no single record an edit could be written back to.
    return true;
}

bool CLxzwpzAllDoc::AcceptArguments(QStringList)
{
    // No arguments are taken; the selection comes from the dialog in AskQueryParameters.
    return false;
}

bool CLxzwpzAllDoc::AskQueryParameters(int)
{
    VoucherListDialog dialog(this, *this, 1);
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    const QString chosen = QueryTexts().value(kSelectionText);
    // A choice shorter than one item counts as none. sVoucherSelection is set only after this
    // test, so a cancelled dialog leaves the earlier selection in place.
    if (chosen.size() < kItemLength) {
        return false;
    }
    sVoucherSelection = chosen;
    return true;
}

// Replaces the content of lines and returns their count, 0 without a database or a complete item.
// An item holds the month in its first two characters and the voucher number in four characters
// from position 3. Errors of the engine pass to the caller; LoadRows catches the CDaoException
// ones.
int CLxzwpzAllDoc::SummarizeVouchers(const QString& selection, const QString& prefix, VoucherEntryArray& lines,
                                     CDaoDatabase* db)
{
    lines.clear();
    if (!db || selection.size() < kItemLength) {
        return 0;
    }
    // Position where the level below the prefix begins. For prefix "1002" it is 5, so the search
    // in "1002-01-03" finds the dash at 7 and the code is cut to "1002-01". Without a prefix the
    // same code is cut to "1002".
    const qsizetype d = prefix.isEmpty() ? 0 : prefix.size() + 1;
    // Holds positions in lines rather than pointers, because appending may move the entries.
    QHash<std::pair<QString, int>, qsizetype> index;
    // Adds a sum of one code and direction to the line of its code one level below the prefix.
    const auto add = [&](const QString& code, int direction, double amount, double quantity) {
        const qsizetype dash = code.indexOf(QLatin1Char('-'), d);
        const QString cut = code.left(dash < 0 ? code.size() : dash).trimmed();
        const std::pair<QString, int> key{cut, direction};
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            // The size before the append is the position the new entry will get.
            found = index.insert(key, lines.size());
            VoucherEntry line;
            line.account = cut;
            line.direction = direction;
            lines.append(line);
        }
        lines[*found].amount += amount;
        lines[*found].quantity += quantity;
    };
    // An empty condition stands for all accounts; both queries below use the same restriction, so
    // their sums cover the same codes.
    const Condition below = prefix.isEmpty() ? Condition() : Condition::CodesBelow(QStringLiteral("KNO"), prefix);

    // Months whose every voucher is chosen are summed from the journal's kept
    // totals; the vouchers of the other months line by line.
    QMap<QString, QSet<QString>> byMonth;
    // An incomplete item at the end is ignored. The sets make a repeated item count once in the
    // comparison of months.
    for (qsizetype at = 0; at + kItemLength <= selection.size(); at += kItemLength) {
        // Numbers compare as the engine compares them: trailing blanks do not count.
        QString number = selection.mid(at + 3, 4);
        while (number.endsWith(QLatin1Char(' '))) {
            number.chop(1);
        }
        byMonth[selection.mid(at, 2)].insert(number);
    }
    QStringList wholeMonths;
    // Without kept totals no month is listed as whole, and everything goes through the join.
    if (JournalTotalsKept(db)) {
        for (auto m = byMonth.constBegin(); m != byMonth.constEnd(); ++m) {
            QSet<QString> numbers;
            CDaoRowReader r(db, QStringLiteral("Select CER From CERDIR Where TT=?"), {m.key()});
            const int cer = ColumnOf(r, QStringLiteral("CER"));
            while (r.MoveNext()) {
                numbers.insert(QString::fromUtf8(r.GetUtf8(cer)));
            }
            // The sets must match exactly: with vouchers 1, 2 and 3 in CERDIR, choosing 1 and 2
            // sends the month to the join, choosing all three uses the totals. A chosen number
            // that CERDIR does not have also leads to the join.
            if (numbers == m.value()) {
                wholeMonths << m.key();
            }
        }
    }
    if (!wholeMonths.isEmpty()) {
        // The conditions combine into one: below the prefix, with a non-empty CER, and in one of
        // the whole months.
        const Condition months =
            below && Condition::NotEquals(QStringLiteral("CER"), QString()) && Condition::In(QStringLiteral("TT"), wholeMonths);
        CDaoRowReader r(db,
                        QStringLiteral("Select KNO,Sum(JN) As JN,Sum(N-JN) As DN,Sum(MJ) As MJ,Sum(MD) As MD,"
                                       "Sum(NJ) As NJ,Sum(ND) As ND From P0T ") +
                            months.BoundWhere() + QStringLiteral(" Group By KNO"),
                        months.Params());
        const ResultColumns columns(r);
        const int kno = columns.At(QStringLiteral("KNO"));
        const int debits = columns.At(QStringLiteral("JN"));
        const int credits = columns.At(QStringLiteral("DN"));
        const int debit = columns.At(QStringLiteral("MJ"));
        const int credit = columns.At(QStringLiteral("MD"));
        const int debitQuantity = columns.At(QStringLiteral("NJ"));
        const int creditQuantity = columns.At(QStringLiteral("ND"));
        while (r.MoveNext()) {
            const QString code = QString::fromUtf8(r.GetUtf8(kno));
            // The sums of JN and N-JN decide whether a code gets a debit or credit line, not the
            // amounts; a code whose amounts cancel to 0 keeps its line.
            if (r.GetInt(debits) > 0) {
                add(code, 1, r.GetReal(debit), r.GetReal(debitQuantity));
            }
            if (r.GetInt(credits) > 0) {
                add(code, -1, r.GetReal(credit), r.GetReal(creditQuantity));
            }
        }
    }
    // Runs only when some month is left over; a selection of whole months writes no selection rows
    // at all.
    if (wholeMonths.size() < byMonth.size()) {
        // The selection rows serve as a temporary table: the transaction is
        // always rolled back, by the guard when a statement fails.
        DbTransaction transaction(db);
        {
            // A year's selection is a hundred thousand rows: loaded in bulk.
            // The parameter table's columns in its declared order: code, number, voucher number, month.
            QStringList columns;
            for (const ColumnDeclaration& column : ParamRec::Table()->Columns()) {
                columns << column.name;
            }
            CDaoBulkLoad load(db, ParamRec::Table()->Name(), columns);
            for (qsizetype at = 0; at + kItemLength <= selection.size(); at += kItemLength) {
                // Whole months are already summed from the totals; loading them here would count
                // them twice.
                if (wholeMonths.contains(selection.mid(at, 2))) {
                    continue;
                }
                load.AddInt(kSelectionCode);
                load.AddInt(0);
                load.AddUtf8(selection.mid(at + 3, 4).toUtf8());
                load.AddUtf8(selection.mid(at, 2).toUtf8());
                load.EndRow();
            }
            // The load is finished, and its object gone with the inner block, before the join
            // reads the rows.
            load.Finish();
        }

        // The lines are summed per account and direction by the engine, then
        // per code one level below the prefix here: cutting every journal row's
        // code in the statement costs more than the whole join.
        // Written out: the code's Like keeps the journal's code index for the join.
        const QString sql = QStringLiteral("Select KNO,F,Sum(MY) As Amount,Sum(NU) As Quantity From P0,%1 Where ").arg(ParamRec::Table()->Name()) +
                            (below.IsEmpty() ? QString() : below.Sql() + QStringLiteral(" And ")) +
                            QStringLiteral("TT=CsVal And CER=CsNa And Cs=%1 Group By KNO,F").arg(kSelectionCode);
        // The sizes 1, 2 and 1 match the name lists set next, and values are read by their
        // position in those lists: m_doubles[0] is the amount, m_doubles[1] the quantity.
        LX_Dbset set(1, 2, 1, db);
        set.m_longNames = {QStringLiteral("F")};
        set.m_doubleNames = {QStringLiteral("Amount"), QStringLiteral("Quantity")};
        set.m_textNames = {QStringLiteral("KNO")};
        set.Open(dbOpenSnapshot, sql);
        for (; !set.IsEOF(); set.MoveNext()) {
            // F becomes the direction. It has to use the same 1 and -1 as the kept totals, so that
            // sums from both sources meet in one line.
            add(set.m_texts[0], set.m_longs[0], set.m_doubles[0], set.m_doubles[1]);
        }
        // The record set is closed before the rollback takes away the rows it was selected from.
        set.Close();
        transaction.Rollback();
    }
    // By the number of the level's segment, the debit line before the credit line.
    std::stable_sort(lines.begin(), lines.end(), [d](const VoucherEntry& a, const VoucherEntry& b) {
        // Comparing as numbers puts "1002-2" before "1002-10", which text order would reverse. A
        // code that ends before this level counts as 0.
        const double va = LeadingNumber(QStringView(a.account).mid(d));
        const double vb = LeadingNumber(QStringView(b.account).mid(d));
        if (va != vb) {
            return va < vb;
        }
        if (a.direction != b.direction) {
            return a.direction > b.direction;
        }
        return a.account < b.account;
    });
    return int(lines.size());
}

QString CLxzwpzAllDoc::RowCode(int row) const
{
    const int column = FindShownColumn(kAccount);
    // A hidden account column or a row out of range gives an empty code.
    return column < 0 ? QString() : m_rows.value(row).value(column);
}

bool CLxzwpzAllDoc::HasSubAccounts(const QString& code) const
{
    // An empty code or a missing database is answered without a query.
    if (code.isEmpty() || !m_pDatabase) {
        return false;
    }
    CZwSubt account(CZwSubt::kAccounts);
    account.Code() = code;
    const int rows = account.SelectFirst(m_pDatabase, CLxData::kSubtree, false);
    ShowUserMessage(account.Message());
    // The account itself is one of the subtree's rows, so a single row means that nothing lies
    // below it.
    return rows > 1;
}

void CLxzwpzAllDoc::LoadRows()
{
    // Lives until the method returns, so the notice also covers the account lookups below.
    WaitPopup wait;
    m_rows.clear();
    m_rowMarks.clear();
    VoucherEntryArray lines;
    try {
        SummarizeVouchers(sVoucherSelection, sAccountPrefix, lines, m_pDatabase);
    } catch (const CDaoException& e) {
        // The selection rows went with the rollback; the form stays, empty.
        fw::AfxMessageBox(e.GetErrorMessage(), fw::MB_ICONERROR);
        // Sums gathered before the failure are incomplete and must not appear as a result.
        lines.clear();
    }

    const int accountColumn = FindShownColumn(kAccount);
    const int nameColumn = FindShownColumn(kAccountName);
    const int debitColumn = FindShownColumn(kDebit);
    const int creditColumn = FindShownColumn(kCredit);
    const auto put = [](QStringList& row, int column, const QString& text) {
        // A hidden column has a negative index, so its text is simply dropped and callers need no
        // test of their own.
        if (column >= 0 && column < row.size()) {
            row[column] = text;
        }
    };
    for (const VoucherEntry& line : lines) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        // With the account column hidden the name is not looked up either.
        if (accountColumn >= 0) {
            put(row, accountColumn, line.account);
            CZwSubt account(CZwSubt::kAccounts);
            account.Code() = line.account;
            QString name;
            const int found = account.SelectFirst(m_pDatabase, CLxData::kSelf, false);
            ShowUserMessage(account.Message());
            // An account that is not found keeps an empty name, and its amounts still appear.
            if (found > 0) {
                name = account.Name();
            }
            // With the name column hidden the name rides in the extra cell.
            put(row, nameColumn >= 0 ? nameColumn : m_nShown, name);
        }
        // Each entry fills one amount cell only; the other stays as the blank row left it until
        // the merge below.
        put(row, line.direction >= 1 ? debitColumn : creditColumn, AmountText(line.amount));
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
    // A credit line follows the debit line of its account: one row for both.
    if (accountColumn >= 0 && creditColumn >= 0) {
        // Goes from the end, so a removal does not shift the rows still to be compared. A debit
        // row of 500 followed by a credit row of 300 for the same account becomes one row with 500
        // and 300.
        for (int r = int(m_rows.size()) - 1; r >= 1; --r) {
            if (m_rows[r].value(accountColumn) == m_rows[r - 1].value(accountColumn)) {
                m_rows[r - 1][creditColumn] = m_rows[r].value(creditColumn);
                m_rows.removeAt(r);
                // The marks run parallel to the rows and must lose the same index.
                m_rowMarks.removeAt(r);
            }
        }
    }
}

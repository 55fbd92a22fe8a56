/*
 * Turns a stored query into a read-only list of payment slip lines, one row for each line the
 * store returns. InitQueryParameters unpacks the eight query texts into the query fields,
 * AskQueryParameters lets the user change them and writes fields and texts back on OK, and
 * LoadRows fetches the lines with those fields. Codes become names through a cache that lives for
 * one LoadRows call, so the next load reads the names afresh.
 */
#include "treasury/CBkSheetDoc.h"

#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "fiscal/CCkKm.h"
#include "fiscal/PaymentSlipRow.h"
#include "platform/fw/ModalSeam.h"
#include "shell/COperEnv.h"
#include "resources/Resource.h"
#include "shell/Session.h"
#include "treasury/BankAccountRow.h"
#include "treasury/PaymentListOpenDialog.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/TreasuryRights.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QHash>

namespace {

constexpr int kSheetQueryTexts = 8;

// Column numbers (id modulo 100).
enum ListColumn {
    // LoadRows loops from the date column to the subject code column and uses these values as
    // array indexes, so the numbers must stay contiguous, with these two as the lowest and
    // highest.
    kListDateColumn = 10,
    kListNumberColumn = 11,
    kListSummaryColumn = 12,
    kListUnitColumn = 13,
    kListSubjectColumn = 14,
    kListPayerColumn = 15,
    kListPayeeNameColumn = 16,
    kListDepartmentColumn = 17,
    kListCategoryColumn = 18,
    kListAccountColumn = 19,
    kListAmountColumn = 20,
    kListRemarkColumn = 21,
    kListPayeeNumberColumn = 22,
    kListSubjectCodeColumn = 23,
};

// Names looked up once per code: a year's list repeats a few hundred codes
// over tens of thousands of lines.
class SheetNameCache {
public:
    SheetNameCache(const DimLevels& levels, CDaoDatabase* db) : m_levels(levels), m_db(db) {}

    QString Item(const QString& code)
    {
        // The first character is the group digit, so a text of one character, such as "8", names
        // no item and is answered without a query.
        if (code.size() <= 1) {
            return QString();
        }
        auto it = m_items.find(code);
        if (it == m_items.end()) {
            CCkKm item(m_levels, code);
            UserMessage why;
            const bool found = item.Select(m_db, CCkKm::kExact, &why) > 0;
            ShowUserMessage(why);
            // A code that is not found is stored with an empty name, so a list full of the same
            // unknown code queries the database once per load.
            it = m_items.insert(code, found ? item.NA : QString());
        }
        return *it;
    }
    QString DimAccount(const QString& code)
    {
        auto it = m_accounts.find(code);
        if (it == m_accounts.end()) {
            CZwSubt account(CZwSubt::kAccounts);
            const bool loaded = account.LoadDimAccount(code, m_db);
            ShowUserMessage(account.Message());
            it = m_accounts.insert(code, loaded ? account.Name() : QString());
        }
        return *it;
    }
    // The bank account, or an empty record when the code is empty or gone.
    const BankAccountRow& Bank(const QString& code)
    {
        // The result refers to an entry inside the hash. A later call may insert and move entries,
        // so use the reference before asking for another account.
        auto it = m_banks.find(code);
        if (it == m_banks.end()) {
            BankAccountRow row;
            if (!code.isEmpty() && !LoadBankAccount(code, row, m_db)) {
                // Clears whatever a failed load may have filled in, so no half-read record is
                // cached.
                row.Clear();
            }
            it = m_banks.insert(code, row);
        }
        return *it;
    }

private:
    DimLevels m_levels;
    CDaoDatabase* m_db;
    QHash<QString, QString> m_items;
    QHash<QString, QString> m_accounts;
    QHash<QString, BankAccountRow> m_banks;
};

} // namespace

CBkSheetDoc::CBkSheetDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

CBkSheetDoc::~CBkSheetDoc() = default;

void CBkSheetDoc::InitQueryParameters()
{
    QStringList& texts = QueryTexts();
    COperEnv* session = CurrentSession();
    const int year = session ? session->GetYear() : 0;
    // Any other number of texts is dropped whole: both dates start from YearDateToday, the kind is
    // "-1" and the remaining five are empty, which sets no filter value.
    if (texts.size() != kSheetQueryTexts) {
        texts = QStringList(kSheetQueryTexts);
        texts[0] = YearDateToday(year);
        texts[1] = texts[0];
        texts[2] = QStringLiteral("-1");
    }
    // Dates of last year's file, which the new year's carried over, are
    // proposed in this year.
    m_from = YearDateProposed(texts[0], year);
    // The proposed dates go into the fields alone; the stored texts keep their old dates until
    // AskQueryParameters is confirmed.
    m_to = YearDateProposed(texts[1], year);
    m_kind = TextToInt(texts[2], -1);
    m_bank = texts[3];
    m_unit = texts[4];
    m_payer = texts[5];
    m_payee = texts[6];
    m_department = texts[7];
}

void CBkSheetDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("财政支付业务清单"));
    def.nOpen = 0;
    def.nTopNum = 2;
}

void CBkSheetDoc::MakeDefaultColumns(FormDefinition& def)
{
    // Taken modulo 100, the ids are the ListColumn numbers: 110 is the date column 10 and 13 is
    // the unit column. LoadRows finds its cells by these numbers, so a new column needs an entry
    // in both places.
    const struct {
        int id;
        const char* spec;
        int display;
        int edit;
        int decimals;
    } columns[] = {
        {110, "时间/MDBSTRING/MID", 4, 4, 0},          {111, "流水号/MDBSTRING/LEFT", 7, 7, 0},
        {112, "摘要/MDBSTRING/LEFT", 16, 16, 0},       {13, "单位/STRING DIGIT/LEFT", 20, 20, 0},
        {23, "科目码/STRING DIGIT/LEFT", 20, 23, 0},   {14, "科目/STRING DIGIT/LEFT", 20, 20, 0},
        {15, "拨款账户/STRING DIGIT/LEFT", 22, 22, 0}, {122, "受款账号/STRING DIGIT/LEFT", 20, 20, 0},
        {116, "受款账户名/STRING DIGIT/LEFT", 22, 22, 0}, {17, "部门/STRING DIGIT/LEFT", 12, 12, 0},
        {18, "支出类别/STRING DIGIT/LEFT", 12, 12, 0}, {19, "会计科目/STRING DIGIT/LEFT", 16, 16, 0},
        {120, "金额/NUMBER/RIGHT", 12, 12, 2},         {121, "备注/STRING/LEFT", 4, 4, 0},
    };
    def.m_columns.clear();
    for (const auto& c : columns) {
        // Both widths share one number: display 20 and edit 23 give 2023, so an edit width must
        // stay below 100.
        def.m_columns.append(
            FormColumn(c.id, c.display * 100 + c.edit, c.decimals, c.decimals, QString::fromUtf8(c.spec)));
    }
    CLxDoc::MakeDefaultColumns(def);
}

int CBkSheetDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    // An index outside the column list reads a default column through value() instead of failing.
    return def.m_columns.value(column).ColumnId() == kListDateColumn ? 1 : 2;
}

void CBkSheetDoc::MakeDefaultNotes(FormDefinition& def)
{
    // CBkSheetView::FillNoteText looks for the period field by its name "时间段"; if it is renamed
    // here, the query's date range no longer gets into the head.
    const struct {
        int tail;
        int position;
        const char* note;
        const char* words;
    } notes[] = {
        {0, 45, "时间段", "系统生成"},    {1, 50, "页码", "第 #pp 页"},  {1, 51, "套打页码", "#pp"},
        {1, 0, "主管前导", "会计主管："}, {1, 10, "主管名", "系统生成"}, {1, 80, "制表员前导", "制表："},
        {1, 88, "操作员(制表)", "系统生成"},
    };
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(
            FormNote(n.tail, 0, n.position, 1, 0, QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
    }
}

bool CBkSheetDoc::IsReadOnly()
{
    return true;
}

bool CBkSheetDoc::AskQueryParameters(int load)
{
    if (!load) {
        return false;
    }
    const int year = CurrentSession() ? CurrentSession()->GetYear() : 0;
    PaymentListOpenDialog dialog(m_itemLedger, m_kind, m_bank, m_unit, m_payer, m_payee, m_department, m_from, m_to, year,
                                 HasModuleRight(TreasuryRights::kLedgerModule, QString::fromLatin1(TreasuryRights::kSetAccounts)),
                                 m_pDatabase, CZwDataType::DocumentChartAccessFor(*this));
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    // Fields and texts change only past this point, so Cancel keeps the previous query.
    m_kind = dialog.m_kind;
    m_bank = dialog.m_bank;
    m_unit = dialog.m_unit;
    m_payer = dialog.m_payer;
    m_payee = dialog.m_payee;
    m_department = dialog.m_department;
    m_from = dialog.m_from;
    m_to = dialog.m_to;
    // The order must match the indexes InitQueryParameters reads: from, to, kind, bank, unit,
    // payer, payee, department.
    QueryTexts() = QStringList{m_from, m_to,    QString::number(m_kind), m_bank,
                               m_unit, m_payer, m_payee,                 m_department};
    return true;
}

QString CBkSheetDoc::DateCellText(const QString& date) const
{
    // Called for every line of the list: views, not copies, of the dates.
    const QStringView d(date);
    // For a line dated 20240105, a query within January 2024 shows "05", one from January to March
    // 2024 shows "01.05", and one reaching into 2025 shows "2024.01.05".
    if (QStringView(m_from).left(6) == QStringView(m_to).left(6)) {
        return d.mid(6, 2).toString();
    }
    QString text;
    text.reserve(10);
    if (QStringView(m_from).left(4) != QStringView(m_to).left(4)) {
        text.append(d.left(4)).append(u'.');
    }
    return text.append(d.mid(4, 2)).append(u'.').append(d.mid(6, 2));
}

void CBkSheetDoc::LoadRows()
{
    WaitPopup wait;
    // Rows and marks are emptied before the database test, so a form without a database shows an
    // empty list and not the previous one.
    m_rows.clear();
    m_rowMarks.clear();
    if (!m_pDatabase) {
        return;
    }
    // Indexed directly by column number; 24 entries reach up to number 23, and entries below 10
    // are never filled or read. A higher column number needs a larger array.
    int shown[24];
    for (int number = kListDateColumn; number <= kListSubjectCodeColumn; ++number) {
        shown[number] = FindShownColumn(number);
    }
    QList<PaymentSlipRow> lines;
    LoadSlipLinesForPeriod(m_kind, m_bank, m_unit, m_payer, m_payee, m_department, m_from, m_to, lines,
                           m_pDatabase);
    QStringList methods;
    ListReceiptMethods(methods);
    SheetNameCache names(m_itemLedger.Levels(), m_pDatabase);
    for (const PaymentSlipRow& line : lines) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        // Drops the text of a column that is not shown. The text is worked out before the call,
        // though, so the name columns below test shown[] first to spare the lookup.
        const auto put = [&](int number, const QString& text) {
            if (shown[number] >= 0) {
                row[shown[number]] = text;
            }
        };
        put(kListDateColumn, DateCellText(line.T));
        // RN counts from zero: DH 12 with RN 0 is shown as "12-1".
        put(kListNumberColumn, QStringLiteral("%1-%2").arg(line.DH).arg(line.RN + 1));
        put(kListSummaryColumn, line.Mry);
        // The code is shown without its group digit, while the name lookup below needs the code
        // whole.
        put(kListSubjectCodeColumn, line.KNO0.mid(1));
        if (shown[kListSubjectColumn] >= 0) {
            put(kListSubjectColumn, names.Item(line.KNO0));
        }
        if (shown[kListDepartmentColumn] >= 0) {
            put(kListDepartmentColumn, names.Item(line.KNO1));
        }
        if (shown[kListCategoryColumn] >= 0) {
            put(kListCategoryColumn, names.Item(line.KNO2));
        }
        if (shown[kListUnitColumn] >= 0) {
            put(kListUnitColumn, names.Item(line.KNO4));
        }
        if (shown[kListAccountColumn] >= 0) {
            put(kListAccountColumn, names.DimAccount(line.KNO));
        }
        if (shown[kListPayerColumn] >= 0) {
            put(kListPayerColumn, names.Bank(line.MNO0).BkHa);
        }
        // One lookup serves both payee columns, and the reference is used up before the next line
        // asks for another account.
        if (shown[kListPayeeNameColumn] >= 0 || shown[kListPayeeNumberColumn] >= 0) {
            const BankAccountRow& payee = names.Bank(line.MNO1);
            put(kListPayeeNameColumn, payee.BkHa);
            put(kListPayeeNumberColumn, payee.BkNo);
        }
        // Thousands separators are removed, so 1,234.50 is stored as 1234.50 in the number column
        // that the view sums.
        put(kListAmountColumn, ReplaceAll(FormatNumber(line.My, 0, 0, 2, false), QStringLiteral(","), QString()));
        // Kind -1 passes this test too. Fs picks the entry from the method list, whose first two
        // characters are cut off; an index outside the list gives an empty remark.
        if (m_kind <= 3) {
            put(kListRemarkColumn, methods.value(line.Fs).mid(2));
        }
        // Rows and marks are appended in pairs, so the same index serves both lists.
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
}

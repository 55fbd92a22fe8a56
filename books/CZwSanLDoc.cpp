/*
 * Holds the query, account choice and form layout of an account ledger that is shown in one of
 * four formats. The query texts are first read into members, which either the dialog or a
 * drill-down's three arguments then replace. LoadRows takes the current account from the list,
 * lets that account decide the format, builds the rows and finally fills in the year. The format
 * lives in m_formEntry.nForm, and columns, notes and header blocks all branch on it, so it must be
 * set before BuildDefinition runs. Multi-column ledgers add the amount columns of the current
 * column page to the base definition.
 */
#include "books/CZwSanLDoc.h"

#include "books/AmountLedger.h"
#include "books/LedgerFilters.h"
#include "books/LedgerRow.h"
#include "books/MultiColumnLedger.h"
#include "books/MultiColumnLedgerRow.h"
#include "books/QuantityLedger.h"
#include "books/QuantityLedgerRow.h"
#include "core/CLxDataArray.h"
#include "core/Condition.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "books/CZwSanLView.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"

#include <QSet>

#include <algorithm>

namespace {

// Positions in the stored query text list, so a changed number would make texts already stored be
// read as another setting. The numbering must agree with DefaultQueryTexts and run up to
// kQueryTextCount - 1; a list of any other size is replaced by the defaults.
enum QueryText : int {
    kStartMonthText = 0,
    kEndMonthText = 1,
    kCodeText = 2,
    kOutputChoiceText = 3,
    kDetailModeText = 4,
    kUnreviewedText = 5,
    kSecondStateText = 6,
    kMultiColumnText = 7,
    kHideEmptyText = 8,
    kRepeatText = 9,
    kFirstPageText = 10,
    kSubPagesText = 11,
    kAccountListText = 12,
};

const QString kTrimSet = QStringLiteral(" \n\t\r\n");

// The result may be null, so callers test it and use year 0 instead.
COperEnv* OperEnv()
{
    return CurrentSession();
}

// The leading integer as "%d" reads it; 0 when there is none.
int ReadInt(const QString& text)
{
    return ParseMonthNumber(text);
}

} // namespace

CZwSanLDoc::CZwSanLDoc() = default;

CZwSanLDoc::~CZwSanLDoc() = default;

CLxDocTemplate* CZwSanLDoc::CreateTemplate(int moduleNumber)
{
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [] { return new CZwSanLDoc; }, [] { return new CFormChildFrm; }, [] { return new CZwSanLView; },
        kTemplate, 0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("分类账"), QString(), 1, QStringLiteral("0101"), 633, 0);
    return t;
}

// The order is that of QueryText: index 0 is the start month "01", index 10 the first-page setting
// "5", and index 12 the empty account list. A new setting needs an entry here, an enum value and a
// higher kQueryTextCount, or the size tests will discard the list on each use.
QStringList CZwSanLDoc::DefaultQueryTexts()
{
    return {QStringLiteral("01"), QStringLiteral("12"), QString(),          QStringLiteral("0"), QStringLiteral("1"),
            QStringLiteral("0"),  QStringLiteral("1"),  QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
            QStringLiteral("5"),  QStringLiteral("0"),  QString()};
}

QString CZwSanLDoc::Journal() const
{
    return m_nModule == 1 ? QStringLiteral("P0") : QStringLiteral("PX");
}

// Pairs with Journal: module 1 reads journal P0 with the chart of accounts, any other module reads
// PX with the item chart. Both must switch on the same condition, because ExpandAccountList
// compares codes from the journal with codes from this chart.
int CZwSanLDoc::AccountKind() const
{
    return m_nModule == 1 ? CZwSubt::kAccounts : CZwSubt::kItemChart;
}

// Built afresh from the members on each call, so a caller that changes the account, the months or
// the entry-state options has to ask again. ExpandAccountList relies on the two state flags being
// set before it runs.
LedgerQuery CZwSanLDoc::Query() const
{
    LedgerQuery query;
    query.journal = Journal();
    query.accounts = m_accountCode;
    query.startMonth = m_startMonth;
    query.endMonth = m_endMonth;
    query.includeUnreviewed = m_includeUnreviewed != 0;
    query.secondState = m_secondState != 0;
    return query;
}

// The extra cells follow the shown columns directly, so the index moves with the layout: with 9
// shown columns the voucher cell is at 9 + 1 = 10. A row or cell out of range yields an empty
// text, which IsDetailRow takes as no detail row.
QString CZwSanLDoc::ExtraCell(int row, int cell) const
{
    return m_rows.value(row).value(m_nShown + cell);
}

bool CZwSanLDoc::IsDetailRow(int row) const
{
    return !ExtraCell(row, m_nModule == 2 ? kSummaryVoucherCell : kVoucherCell).isEmpty();
}

// ---- close and query texts ------------------------------------------------------------

void CZwSanLDoc::OnCloseDocument()
{
    // The texts belong to the form, not to the format last shown.
    m_formEntry.nForm = 0;
    CLxDoc::OnCloseDocument();
}

// QueryTexts gives a reference, so the assignment changes the stored list itself. A list of the
// wrong size is replaced by the defaults first, which makes every index from 0 to 12 valid and
// gives the other settings usable values.
void CZwSanLDoc::WriteQueryText(int index, const QString& text)
{
    QStringList& texts = QueryTexts();
    if (texts.size() != kQueryTextCount) {
        texts = DefaultQueryTexts();
    }
    texts[index] = text;
}

void CZwSanLDoc::InitQueryParameters()
{
    const COperEnv* env = OperEnv();
    m_yearText = QString::number(env ? env->GetYear() : 0);
    // A provisional caption for the whole year; PrepareAccount replaces it with the months really
    // chosen.
    m_periodCaption = m_yearText + QStringLiteral(" 年 01 月至 12 月");

    m_nExtraCells = kExtraCellCount;
    // The values set here for detail mode and output choice are overwritten from the texts below.
    // The column and page counters are not stored as texts, so they start at zero with each new
    // query.
    m_detailMode = 1;
    m_outputChoice = 0;
    m_columnCount = 0;
    m_debitColumnCount = 0;
    m_firstPageColumns = 0;
    m_columnPageCount = 0;
    m_currentColumnPage = 0;
    m_pageFirstColumn = 0;
    m_pageColumnCount = 0;
    m_pageDebitColumnCount = 0;
    m_firstAmountCell = 0;

    QStringList& texts = QueryTexts();
    if (texts.size() != kQueryTextCount) {
        texts = DefaultQueryTexts();
    }
    m_startMonth = texts[kStartMonthText];
    m_endMonth = texts[kEndMonthText];
    m_accountCode = texts[kCodeText];
    m_outputChoice = ReadInt(texts[kOutputChoiceText]);
    m_detailMode = ReadInt(texts[kDetailModeText]);
    m_includeUnreviewed = ReadInt(texts[kUnreviewedText]);
    m_secondState = ReadInt(texts[kSecondStateText]);
    m_accountFullName.clear();
    m_multiColumnOption = TextToInt(texts[kMultiColumnText]);
    m_hideEmptyColumns = TextToInt(texts[kHideEmptyText]);
    m_repeatDateSummary = TextToInt(texts[kRepeatText]);
    m_firstPageSetting = TextToInt(texts[kFirstPageText]);
    m_withSubAccountPages = TextToInt(texts[kSubPagesText]);
    m_currentAccount = 0;
    m_accountCount = 0;
    m_accountList.clear();
    // The list is kept as one text joined with ';', the same separator AskQueryParameters writes.
    // The account count stays 0 here because PrepareAccount derives it from the list.
    const QString& list = texts[kAccountListText];
    const int fields = CountFields(list, QLatin1Char(';'));
    for (int i = 0; i < fields; ++i) {
        m_accountList.append(GetField(list, i, QLatin1Char(';')));
    }
}

// Offers the current settings in the dialog and, once confirmed, copies the choices to the members
// and to the query texts, so that InitQueryParameters can restore them. On cancel it returns
// before any member or text has changed. The output choice and detail mode are not part of this
// dialog and keep their values.
bool CZwSanLDoc::AskQueryParameters(int)
{
    AccountListDialog dialog(m_pDatabase, AccountListOptions{.kind = AccountKind(),
                                                             .pickPolicy = 3,
                                                             .initialCode = m_accountCode,
                                                             .queryMode = true,
                                                             .includeUnreviewed = m_includeUnreviewed != 0,
                                                             .ownAccount = m_secondState != 0,
                                                             .multiColumn = m_multiColumnOption != 0,
                                                             .hideEmptyColumns = m_hideEmptyColumns != 0,
                                                             .dateOnContinuation = m_repeatDateSummary != 0,
                                                             .firstPageColumns = m_firstPageSetting,
                                                             .withSubBooks = m_withSubAccountPages != 0},
                             CZwDataType::DocumentChartAccess(*this, AccountKind()));
    // Several accounts may be picked at once, and only then may their
    // sub-account pages come along.
    dialog.m_openMode = true;
    // Year, first month and last month run together without separators: 2017 with "01" and "12"
    // gives "20170112".
    dialog.m_periodText = m_yearText + m_startMonth + m_endMonth;
    dialog.m_selectedCodes = m_accountList;
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }

    m_startMonth = dialog.m_firstMonth;
    m_endMonth = dialog.m_lastMonth;
    m_accountList = dialog.m_selectedCodes;
    m_accountCode = dialog.m_currentAccountText;
    if (m_accountCode.isEmpty() && !m_accountList.isEmpty()) {
        // An emptied current account names no account: the ledger starts
        // with the first one picked instead of a blank page before them.
        m_accountCode = m_accountList.first();
    }
    WriteQueryText(kStartMonthText, m_startMonth);
    WriteQueryText(kEndMonthText, m_endMonth);
    WriteQueryText(kCodeText, m_accountCode);
    m_includeUnreviewed = dialog.m_includeUnreviewed ? 1 : 0;
    m_secondState = dialog.m_ownAccount ? 1 : 0;
    m_multiColumnOption = dialog.m_multiColumn ? 1 : 0;
    m_hideEmptyColumns = dialog.m_hideEmptyColumns ? 1 : 0;
    m_repeatDateSummary = dialog.m_dateOnContinuation ? 1 : 0;
    m_firstPageSetting = dialog.m_firstPageColumns;
    WriteQueryText(kUnreviewedText, QString::number(m_includeUnreviewed));
    WriteQueryText(kSecondStateText, QString::number(m_secondState));
    WriteQueryText(kMultiColumnText, QString::number(m_multiColumnOption));
    WriteQueryText(kHideEmptyText, QString::number(m_hideEmptyColumns));
    WriteQueryText(kRepeatText, QString::number(m_repeatDateSummary));
    WriteQueryText(kFirstPageText, QString::number(m_firstPageSetting));
    m_withSubAccountPages = dialog.m_withSubBooks ? 1 : 0;
    WriteQueryText(kSubPagesText, QString::number(m_withSubAccountPages));
    // Stored before the current account is inserted and before the sub-accounts are expanded, so
    // the text keeps just what was picked and the expansion is worked out again for each confirmed
    // query.
    WriteQueryText(kAccountListText, m_accountList.join(QLatin1Char(';')));
    // The current account must be in the list, because PrepareAccount takes the account from the
    // list by index and overwrites m_accountCode with it.
    if (!m_accountList.contains(m_accountCode)) {
        m_accountList.insert(0, m_accountCode);
    }
    m_accountCount = int(m_accountList.size());

    if (m_withSubAccountPages) {
        m_accountCount = ExpandAccountList();
        // The expansion has emptied the list if no account qualified. The current account is put
        // back so that there is still one ledger to show, and the option is turned off in the
        // member only; query text 11 keeps the user's choice.
        if (m_accountCount == 0) {
            m_withSubAccountPages = 0;
            m_accountList.append(m_accountCode);
            m_accountCount = 1;
        }
    }
    return true;
}

// Works in three passes: collect the distinct codes that have journal rows matching the patterns,
// take the matching accounts from the chart, then keep those with rows. The patterns are needed by
// the first two passes, so m_accountList is cleared only before the third. The result follows the
// order of the chart tree, not the order in which the accounts were picked.
int CZwSanLDoc::ExpandAccountList()
{
    const QString journal = Journal();
    const Condition state = Query().EntryStates();
    QSet<QString> collected;
    for (const QString& pattern : std::as_const(m_accountList)) {
        LX_Dbset set(0, 0, 1, m_pDatabase);
        // Jet names the first unnamed expression of a select list Expr1000, and RTrim(KNO) has no
        // alias here. Giving it an alias or putting another expression before it means changing
        // this name too.
        set.m_textNames[0] = QStringLiteral("Expr1000");
        set.Open(dbOpenSnapshot, QStringLiteral("Select distinct RTrim(KNO) From %1 ").arg(journal) +
                                     (state && AccountPatternFilter(pattern)).Where());
        while (!set.IsEOF()) {
            collected.insert(set.m_texts[0]);
            set.MoveNext();
        }
    }

    CZwSubt root(AccountKind());
    CLxDataArray tree;
    root.LoadTree(m_pDatabase, tree);
    ShowUserMessage(root.Message());
    QStringList accounts;
    for (int i = 0; i < tree.GetSize(); ++i) {
        const QString code = tree[i].m_texts.value(0);
        // An account belongs to a pattern if it equals it or lies below it. The '-' before the
        // wildcard keeps to whole levels: "1001" takes in "1001" and "1001-01" but not "10011".
        const bool listed = std::any_of(m_accountList.cbegin(), m_accountList.cend(), [&](const QString& pattern) {
            return code == pattern || MatchWildcard(code, pattern + QStringLiteral("-*"));
        });
        if (listed) {
            accounts.append(code);
        }
    }

    m_accountList.clear();
    for (const QString& code : std::as_const(accounts)) {
        const QString below = code + QLatin1Char('-');
        const bool rowsBelow = std::any_of(collected.cbegin(), collected.cend(),
                                           [&](const QString& found) { return found.startsWith(below); });
        // With journal rows on "1001-01" only, "1001" is kept because a code starts with "1001-",
        // while "1001-01" is kept on its own rows, and only without the multi-column option. With
        // that option an account needs rows below it, as its columns come from there.
        if (rowsBelow || (m_multiColumnOption == 0 && collected.contains(code))) {
            m_accountList.append(code);
        }
    }
    return int(m_accountList.size());
}

bool CZwSanLDoc::AcceptArguments(QStringList arguments)
{
    if (arguments.size() != 3) {
        return false;
    }
    const QString& start = arguments[0];
    const QString& end = arguments[1];
    const QString& code = arguments[2];
    // Months are compared as text, which gives the right order for two-digit months: "03" to "02"
    // is refused, "03" to "12" accepted. All tests come before the first assignment, so refused
    // arguments leave the current query as it was.
    if (start > end || start < QLatin1String("01") || end > QLatin1String("12") || code.isEmpty()) {
        return false;
    }
    m_startMonth = start;
    m_endMonth = end;
    m_accountCode = code;
    // Only members are set, not the query texts, so a drill-down does not replace the stored
    // query. The list holds just this code at index 0, where PrepareAccount will look for it; that
    // method also sets the count.
    m_accountList = QStringList{code};
    m_currentAccount = 0;
    m_accountCount = 0;
    m_includeUnreviewed = 1;
    m_secondState = 1;
    m_multiColumnOption = 0;
    return true;
}

// ---- the account ----------------------------------------------------------------------------

void CZwSanLDoc::PrepareAccount()
{
    m_accountCount = int(m_accountList.size());
    // The index may be left over from a longer list. With 3 accounts an index of 5 becomes 2; with
    // an empty list it becomes 0, and value() then gives an empty code.
    m_currentAccount = std::clamp(m_currentAccount, 0, std::max(0, m_accountCount - 1));
    m_accountCode = m_accountList.value(m_currentAccount);

    m_accountFullName.clear();
    // A wildcard or a ';' list names several accounts, so there is no single name to load and the
    // ledger is a summary by definition. A plain code is a summary only if its subtree count is
    // above 1.
    const bool pattern = m_accountCode.contains(QLatin1Char('*')) || m_accountCode.contains(QLatin1Char('?')) ||
                         m_accountCode.contains(QLatin1Char(';'));
    if (pattern) {
        m_summaryAccount = 1;
    } else {
        CZwSubt account(AccountKind());
        account.Code() = m_accountCode;
        QStringList codes;
        QStringList names;
        const int subtree = m_pDatabase ? account.LoadFullName(m_pDatabase, m_accountFullName, codes, names) : 0;
        ShowUserMessage(account.Message());
        m_summaryAccount = subtree > 1 ? 1 : 0;
    }

    m_periodCaption = m_startMonth == m_endMonth
                          ? m_yearText + QStringLiteral(" 年 ") + m_startMonth + QStringLiteral(" 月")
                          : m_yearText + QStringLiteral(" 年 ") + m_startMonth + QStringLiteral(" 月至 ") + m_endMonth +
                                QStringLiteral(" 月");
    m_auxiliaryName.clear();

    // A summary account is shown in three or multiple columns, as the option says. A single
    // account brings its own format from the chart and ignores the option; without a database, a
    // code or a chart entry it stays at three columns.
    int format = kThreeColumn;
    if (m_summaryAccount) {
        format = m_multiColumnOption ? kMultiColumn : kThreeColumn;
    } else if (m_pDatabase && !m_accountCode.isEmpty()) {
        CZwSubt account(AccountKind());
        account.Code() = m_accountCode;
        const int found = account.SelectFirst(m_pDatabase, CLxData::kSelf, false);
        ShowUserMessage(account.Message());
        if (found > 0) {
            format = TextToInt(account.Auxiliary());
            if (format == kQuantity) {
                m_auxiliaryName = account.UnitOrCurrency();
            } else if (format == kForeignCurrency) {
                m_auxiliaryName = CurrencyName(account.UnitOrCurrency(), m_pDatabase);
            } else if (format != kMultiColumn) {
                // Only these kinds have a layout of their own.
                format = kThreeColumn;
            }
        }
    }
    // The form number must change before BuildDefinition, which builds for the number it finds.
    // Format 9 is not built here, because its amount columns need the column names and page
    // counts, which this method does not set.
    if (format != m_formEntry.nForm) {
        m_formEntry.nForm = format;
        if (format != kMultiColumn) {
            BuildDefinition();
        }
    }
    // Needed even if the format is unchanged, since the title also depends on the level of the
    // account. It must follow BuildDefinition, which replaces both sFna and the title template.
    SetLedgerTitle(format);

    switch (m_outputChoice) {
    case 0:
        // In the automatic setting, multi-column ledgers and accounts without sub-accounts get
        // detail rows, and other summary accounts get month rows. A choice other than 0, 1 or 2
        // leaves the detail mode as it was.
        m_detailMode = format == kMultiColumn || m_summaryAccount == 0 ? 1 : 0;
        break;
    case 1:
        m_detailMode = 1;
        break;
    case 2:
        m_detailMode = 0;
        break;
    default:
        break;
    }
}

// Works from m_titleTemplate and not from sFna, which already holds the previous account's
// finished title. The template's own wording counts only if it carries #userdefine; without the
// marker, or with nothing else beside it, the title becomes the generated topic. A code such as
// "1001-01" has two levels and so gets a level-two detail title, while a one-level P0 account in
// three columns gets the general ledger title.
void CZwSanLDoc::SetLedgerTitle(int format)
{
    QString title = m_titleTemplate;
    const QString userDefine = QStringLiteral("#userdefine");
    if (title.contains(userDefine)) {
        title = ReplaceAll(title, userDefine, QString());
    } else {
        title.clear();
    }
    title = TrimChars(title, kTrimSet);
    if (title.isEmpty()) {
        title = QStringLiteral("#dyntopic");
    }
    const int levels = CountFields(m_accountCode, QLatin1Char('-'));
    const QString topic = format == kThreeColumn && Journal() == QLatin1String("P0") && levels == 1
                              ? QStringLiteral("总分类账")
                              : ChineseNumerals(levels) + QStringLiteral("级明细账");
    m_definition.sFna = ReplaceAll(title, QStringLiteral("#dyntopic"), topic);
}

void CZwSanLDoc::LoadRows()
{
    PrepareAccount();
    BuildRows();
    ReplaceYearPlaceholder();
}

// Runs after BuildRows so that header blocks built during the load are covered too. The marker is
// gone once replaced, so a second run on the same definition changes nothing.
void CZwSanLDoc::ReplaceYearPlaceholder()
{
    const COperEnv* env = OperEnv();
    const QString year = QString::number(env ? env->GetYear() : 0) + QStringLiteral("年");
    for (FormHeaderBlock& block : m_definition.m_headerBlocks) {
        block.sWords = ReplaceAll(block.sWords, QStringLiteral("#fy"), year);
    }
}

// ---- the definition ---------------------------------------------------------------------------

void CZwSanLDoc::BuildDefinition()
{
    CLxDoc::BuildDefinition();
    // Saved before SetLedgerTitle overwrites sFna, or the markers in the title would be lost for
    // the next account.
    m_titleTemplate = m_definition.sFna;
    if (GetFormat() == kMultiColumn) {
        AddMultiColumnDefinition();
    }
}

void CZwSanLDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QString());
    def.nOpen = 0;
    // Three header rows give two tiers: half is 3 / 2 = 1, so group headings take row 1 and column
    // headings rows 2 to 3. SplitHeaderText also needs at least three rows before it breaks a
    // heading.
    def.nTopNum = 3;
}

// Quantity, price and amount stand side by side for each of debit, credit and balance.
// AddGroupHeaderBlocks can set a common heading only over adjacent columns, so the order here must
// match the id lists in MakeDefaultHeaderBlocks. Format 9 gets no debit and credit columns;
// AddMultiColumnDefinition puts its amount columns behind the balance.
void CZwSanLDoc::MakeDefaultColumns(FormDefinition& def)
{
    const int format = def.nForm;
    const bool d = format == kQuantity || format == kForeignCurrency;
    const bool b = format != kMultiColumn;
    const QString quantity =
        (format == kForeignCurrency ? QStringLiteral("外币数") : QStringLiteral("数  量")) + QStringLiteral("/NUMBER/RIGHT");
    const QString price =
        (format == kForeignCurrency ? QStringLiteral("汇  率") : QStringLiteral("单  价")) + QStringLiteral("/NUMBER/RIGHT");

    QList<FormColumn>& columns = def.m_columns;
    columns.clear();
    columns.append(FormColumn(kYearColumn, 404, 0, 0, QStringLiteral("年/STRING/MID")));
    columns.append(FormColumn(100 + kMonthColumn, 202, 0, 0, QStringLiteral("月/STRING/MID")));
    columns.append(FormColumn(100 + kDayColumn, 202, 0, 0, QStringLiteral("日/STRING/MID")));
    columns.append(FormColumn(kVoucherColumn, 404, 0, 0, QStringLiteral("凭证\\号码/STRING/MID")));
    columns.append(FormColumn(100 + kSummaryColumn, 4040, 0, 0, QStringLiteral("摘        要/STRING/LEFT")));
    if (d) {
        columns.append(FormColumn(100 + kDebitQuantityColumn, 1010, 0, 4, quantity));
        columns.append(FormColumn(100 + kDebitPriceColumn, 1010, 2, 4, price));
    }
    if (b) {
        columns.append(FormColumn(kDebitColumn, 1212, 2, 2, QStringLiteral("借方发生额/NUMBER/RIGHT")));
    }
    if (d) {
        columns.append(FormColumn(100 + kCreditQuantityColumn, 1010, 0, 4, quantity));
        columns.append(FormColumn(100 + kCreditPriceColumn, 1010, 2, 4, price));
    }
    if (b) {
        columns.append(FormColumn(kCreditColumn, 1212, 2, 2, QStringLiteral("贷方发生额/NUMBER/RIGHT")));
    }
    columns.append(FormColumn(kDirectionColumn, 303, 0, 0, QStringLiteral("余额方向/STRING/MID")));
    if (d) {
        columns.append(FormColumn(100 + kBalanceQuantityColumn, 1010, 0, 4, quantity));
        columns.append(FormColumn(100 + kBalancePriceColumn, 1010, 2, 4, price));
    }
    columns.append(FormColumn(kBalanceColumn, 1212, 2, 2, QStringLiteral("余      额/NUMBER/RIGHT")));
    columns.append(FormColumn(kOperatorColumn, 303, 0, 0, QStringLiteral("操\\作\\员/STRING/MID")));
    CLxDoc::MakeDefaultColumns(def);
}

int CZwSanLDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    const int format = def.nForm;
    const bool multi = format == kMultiColumn;
    const bool laterPage = multi && m_currentColumnPage > 0;
    // ColumnId is compared with the plain ids, without the 100 that marks a shown column. In
    // format 9 the later column pages drop direction and balance, and also date, voucher and
    // summary unless they are to be repeated, which leaves the room to amount columns.
    switch (def.m_columns.value(column).ColumnId()) {
    case kMonthColumn:
    case kDayColumn:
    case kVoucherColumn:
    case kSummaryColumn:
        return laterPage && m_repeatDateSummary == 0 ? 0 : 1;
    case kDebitColumn:
    case kCreditColumn:
        return multi ? 0 : 1;
    case kDirectionColumn:
    case kBalanceColumn:
        return laterPage ? 0 : 1;
    case kDebitQuantityColumn:
    case kCreditQuantityColumn:
    case kBalanceQuantityColumn:
    case kDebitPriceColumn:
    case kCreditPriceColumn:
    case kBalancePriceColumn:
        return format == kQuantity || format == kForeignCurrency ? 1 : 0;
    case kOperatorColumn:
        return multi ? 0 : 2;
    default:
        return 2;
    }
}

void CZwSanLDoc::MakeDefaultNotes(FormDefinition& def)
{
    const int format = def.nForm;
    const bool auxiliary = format == kQuantity || format == kForeignCurrency;
    struct Note {
        int tail, row, position;
        QString name, text;
    };
    // Captions and their values are separate notes, for example the account code caption at
    // position 1 and its value at 10 of the same row. The unit or currency pair is added only for
    // formats 1 and 2, the ones for which PrepareAccount sets an auxiliary name.
    QList<Note> notes = {
        {0, 0, 1, QStringLiteral("账户代码前导"), QStringLiteral("账户代码：")},
        {0, 0, 10, QStringLiteral("账户代码"), QStringLiteral("系统生成")},
        {0, 1, 1, QStringLiteral("账户名称前导"), QStringLiteral("账户名称：")},
        {0, 1, 10, QStringLiteral("账户名称"), QStringLiteral("系统生成")},
        {0, 0, 45, QStringLiteral("日期"), QStringLiteral("系统生成")},
    };
    if (auxiliary) {
        notes.append({0, 0, 80, QStringLiteral("辅助核算类型名"),
                      format == kForeignCurrency ? QStringLiteral("币    种：") : QStringLiteral("数量单位：")});
        notes.append({0, 0, 88, QStringLiteral("辅助核算"), QStringLiteral("系统生成")});
    }
    notes.append({0, 1, 88, QStringLiteral("页码"), QStringLiteral("第 #pc#pp 页")});
    notes.append({0, 1, 89, QStringLiteral("套打页码"), QStringLiteral("#pc#pp")});
    notes.append({1, 0, 0, QStringLiteral("主管前导"), QStringLiteral("会计主管：")});
    notes.append({1, 0, 10, QStringLiteral("主管名"), QStringLiteral("系统生成")});
    notes.append({1, 0, 80, QStringLiteral("制表员前导"), QStringLiteral("制表：")});
    notes.append({1, 0, 88, QStringLiteral("操作员(制表)"), QString()});
    def.m_notes.clear();
    for (const Note& n : std::as_const(notes)) {
        def.m_notes.append(FormNote(n.tail, n.row, n.position, 1, 0, n.name, n.text));
    }
}

// Puts the year over month and day when these stand side by side, with or without a year column
// before them. The size test matters because the blocks are laid out for exactly three or two
// columns. If neither case holds, each date column gets its own block.
void CZwSanLDoc::AddDateHeaderBlocks(FormDefinition& def, int half)
{
    int first = 0;
    QList<int> found;
    const QList<int> date{kYearColumn, kMonthColumn, kDayColumn};
    const QList<int> monthDay{kMonthColumn, kDayColumn};
    if (AreColumnsAdjacent(def, first, found, date) && found.size() == date.size()) {
        def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + 3, half, QStringLiteral("#fy")));
        def.m_headerBlocks.append(FormHeaderBlock(first + 1, half + 1, first + 1, def.nTopNum, QStringLiteral("年")));
        def.m_headerBlocks.append(FormHeaderBlock(first + 2, half + 1, first + 2, def.nTopNum, QStringLiteral("月")));
        def.m_headerBlocks.append(FormHeaderBlock(first + 3, half + 1, first + 3, def.nTopNum, QStringLiteral("日")));
    } else if (AreColumnsAdjacent(def, first, found, monthDay) && found.size() == monthDay.size()) {
        def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + 2, half, QStringLiteral("#fy")));
        def.m_headerBlocks.append(FormHeaderBlock(first + 1, half + 1, first + 1, def.nTopNum, QStringLiteral("月")));
        def.m_headerBlocks.append(FormHeaderBlock(first + 2, half + 1, first + 2, def.nTopNum, QStringLiteral("日")));
    } else {
        AddHeaderBlocksForColumns(def, date);
    }
}

void CZwSanLDoc::AddGroupHeaderBlocks(FormDefinition& def, int half, const QList<int>& ids, const QString& upper,
                                      const QStringList& lower)
{
    int first = 0;
    QList<int> found;
    if (!AreColumnsAdjacent(def, first, found, ids) || found.size() != ids.size()) {
        AddHeaderBlocksForColumns(def, ids);
        return;
    }
    // The first position counts from 0 and header blocks count from 1, both ends included. With
    // first 5 and three columns the group heading spans 6 to 8, and the lower headings stand at 6,
    // 7 and 8 in the order of ids.
    const int last = first + int(ids.size());
    def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, last, half, upper));
    for (int i = 0; i < ids.size(); ++i) {
        def.m_headerBlocks.append(FormHeaderBlock(first + 1 + i, half + 1, first + 1 + i, def.nTopNum, lower.value(i)));
    }
}

void CZwSanLDoc::MakeDefaultHeaderBlocks(FormDefinition& def)
{
    if (def.nTopNum <= 1) {
        CLxDoc::MakeDefaultHeaderBlocks(def);
        return;
    }
    def.m_headerBlocks.clear();
    const int format = def.nForm;
    const int half = def.nTopNum / 2;
    int first = 0;
    QList<int> found;
    const QList<int> balance{kDirectionColumn, kBalanceColumn};
    // Found now because first is used further down as the position of the balance columns. In
    // format 9 the balance block has to be added before the month and day test, which overwrites
    // first. AddDateHeaderBlocks has its own variable and leaves this one alone.
    const bool balanceTogether = AreColumnsAdjacent(def, first, found, balance) && found.size() == balance.size();

    if (format == kMultiColumn) {
        AddHeaderBlocksForColumns(def, {kYearColumn, kVoucherColumn, kSummaryColumn});
        if (balanceTogether) {
            def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + 2, def.nTopNum, QStringLiteral("余  额")));
        } else {
            AddHeaderBlocksForColumns(def, balance);
        }
        const QList<int> monthDay{kMonthColumn, kDayColumn};
        if (AreColumnsAdjacent(def, first, found, monthDay) && found.size() == monthDay.size()) {
            def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + 2, half, QStringLiteral("#fy")));
            def.m_headerBlocks.append(FormHeaderBlock(first + 1, half + 1, first + 1, def.nTopNum, QStringLiteral("月")));
            def.m_headerBlocks.append(FormHeaderBlock(first + 2, half + 1, first + 2, def.nTopNum, QStringLiteral("日")));
        } else {
            AddHeaderBlocksForColumns(def, monthDay);
        }
        return;
    }

    AddDateHeaderBlocks(def, half);
    if (format == kThreeColumn) {
        AddHeaderBlocksForColumns(def, {kVoucherColumn, kSummaryColumn, kDebitColumn, kCreditColumn, kOperatorColumn});
        if (balanceTogether) {
            def.m_headerBlocks.append(
                FormHeaderBlock(first + 1, 1, first + 2, def.nTopNum, QStringLiteral("余      额")));
        } else {
            AddHeaderBlocksForColumns(def, balance);
        }
        return;
    }

    const bool currency = format == kForeignCurrency;
    const QString quantity = currency ? QStringLiteral("外币数") : QStringLiteral("数  量");
    const QString price = currency ? QStringLiteral("汇  率") : QStringLiteral("单  价");
    const QString amount = QStringLiteral("金  额");
    AddHeaderBlocksForColumns(def, {kVoucherColumn, kSummaryColumn, kOperatorColumn});
    AddGroupHeaderBlocks(def, half, {kDebitQuantityColumn, kDebitPriceColumn, kDebitColumn},
                         QStringLiteral("借        方"), {quantity, price, amount});
    AddGroupHeaderBlocks(def, half, {kCreditQuantityColumn, kCreditPriceColumn, kCreditColumn},
                         QStringLiteral("贷        方"), {quantity, price, amount});
    AddGroupHeaderBlocks(def, half, {kDirectionColumn, kBalanceQuantityColumn, kBalancePriceColumn, kBalanceColumn},
                         QStringLiteral("余      额"), {QStringLiteral("方\\向"), quantity, price, amount});
}

// Inserts the amount columns of the current page without removing earlier ones, so it must follow
// a fresh base definition, as it does in BuildDefinition. The page's first column and counts, and
// the column names and widths, must be set beforehand.
void CZwSanLDoc::AddMultiColumnDefinition()
{
    FormDefinition& def = m_definition;
    // The balance column is the anchor for the insertion, so a layout without one is replaced by
    // the default columns.
    if (FindColumn(kBalanceColumn, &def) < 0) {
        MakeDefaultColumns(def);
    }
    // The blocks follow the columns of the page shown, not those stored.
    MakeDefaultHeaderBlocks(def);
    const int balance = FindColumn(kBalanceColumn, &def);
    // Two positions are needed: the column list also holds hidden columns, while header blocks and
    // grid cells count shown ones. With month, day, voucher, summary, direction and balance shown,
    // insertAt is 6 and the first amount heading stands at column 7.
    int insertAt = 0;
    for (int i = 0; i <= balance; ++i) {
        insertAt += def.m_columns[i].IsShown() ? 1 : 0;
    }
    for (int j = 0; j < m_pageColumnCount; ++j) {
        // The names and widths cover all amount columns of the ledger, so the page offset is
        // added: on a page starting at column 5, the third one (j = 2) is entry 7.
        const int c = m_pageFirstColumn + j;
        def.m_columns.insert(balance + 1 + j,
                             FormColumn(100, m_columnWidths.value(c) * 100 + 12, 2, 2,
                                        m_columnNames.value(c) + QStringLiteral("/NUMBER/RIGHT")));
    }
    RebuildColumnTables();
    m_firstAmountCell = insertAt;

    // The blocks were made before the amount columns went in, so those to the right of the
    // insertion point move over by the number of columns added. Blocks up to the balance keep
    // their place.
    for (FormHeaderBlock& block : def.m_headerBlocks) {
        if (block.nCol1 > insertAt) {
            block.nCol1 += m_pageColumnCount;
            block.nCol2 += m_pageColumnCount;
        }
    }
    const int left = insertAt + 1;
    // Debit columns come first on a page and credit columns take the rest. With 5 columns, 3 of
    // them debit, and left at 7, the debit heading spans 7 to 9 and the credit heading 10 to 11. A
    // side without columns gets no heading.
    const int debit = std::min(m_pageDebitColumnCount, m_pageColumnCount);
    if (def.nTopNum <= 1) {
        for (int j = 0; j < m_pageColumnCount; ++j) {
            def.m_headerBlocks.append(
                FormHeaderBlock(left + j, 1, left + j, def.nTopNum, m_columnNames.value(m_pageFirstColumn + j)));
        }
        return;
    }
    const int half = def.nTopNum / 2;
    if (debit > 0) {
        def.m_headerBlocks.append(FormHeaderBlock(left, 1, left + debit - 1, half, QStringLiteral("借     方")));
    }
    if (m_pageColumnCount > debit) {
        def.m_headerBlocks.append(
            FormHeaderBlock(left + debit, 1, left + m_pageColumnCount - 1, half, QStringLiteral("贷     方")));
    }
    for (int j = 0; j < m_pageColumnCount; ++j) {
        def.m_headerBlocks.append(FormHeaderBlock(left + j, half + 1, left + j, def.nTopNum,
                                                  SplitHeaderText(m_columnNames.value(m_pageFirstColumn + j))));
    }
}

QString CZwSanLDoc::SplitHeaderText(const QString& text) const
{
    // Length is measured in GBK bytes, where a Chinese character takes two: six characters are 12
    // bytes and are split after 6 bytes, that is three characters. The second part starts at the
    // length of the first, so no character is lost or repeated at the break.
    const int bytes = GbkLength(text);
    if (bytes <= 10 || m_definition.nTopNum < 3) {
        return text;
    }
    const QString upper = GbkLeft(text, bytes / 2);
    return upper + QLatin1Char('\\') + text.mid(upper.size());
}

bool CZwSanLDoc::MayViewVouchers() const
{
    // The vouchers are the general ledger's (module 1).
    return HasModuleRight(1, QStringLiteral("14"));
}

/*
 * Builds a detail ledger for one account, one combination of item codes per page. The query texts,
 * the dialog or six arguments fix the account and options; the dialog and the arguments also fill
 * the five parallel lists of combinations. SetLedgerTitle turns the current page index into item
 * codes, heading lines and the book kind, and BuildRows reads the rows for those codes and lays
 * them out by that kind. The title step therefore has to run before the rows are built.
 */
#include "multidim/CCkBookDoc.h"

#include "books/LedgerRow.h"
#include "books/MultiColumnLedger.h"
#include "books/MultiColumnLedgerRow.h"
#include "books/QuantityLedgerRow.h"
#include "core/FileToolText.h"
#include "core/TextHelpers.h"
#include "forms/FormDefinition.h"
#include "forms/FormNote.h"
#include "fiscal/CCkKm.h"
#include "ledger/CZwDataType.h"
#include "multidim/DimBookOpenDialog.h"
#include "fiscal/PmRow.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"

#include <algorithm>

namespace {

// The order is the one InitQueryParameters reads by index: months 01 to 12, no account, and
// towards the end empty columns hidden (15), 5 columns on the first page (17) and no sub-account
// pages (18).
QStringList DefaultBookTexts()
{
    return {"01", "12", "", "0", "1", "0", "1", "", "", "", "", "", "", "0", "0", "1", "0", "5", "0"};
}

} // namespace

CCkBookDoc::CCkBookDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

CCkBookDoc::~CCkBookDoc() = default;

void CCkBookDoc::InitQueryParameters()
{
    COperEnv* session = CurrentSession();
    m_yearText = QString::number(session ? session->GetYear() : 0);
    m_nExtraCells = kExtraCellCount;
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
    // The texts are read by position, so a list of another length is replaced whole rather than
    // read in part.
    if (texts.size() != kBookQueryTextCount) {
        texts = DefaultBookTexts();
    }
    m_startMonth = texts[0];
    m_endMonth = texts[1];
    m_accountCode = texts[2];
    m_outputChoice = TextToInt(texts[3]);
    m_detailMode = TextToInt(texts[4]);
    m_includeUnreviewed = TextToInt(texts[5]);
    m_secondState = TextToInt(texts[6]);
    m_account = CZwSubt(CZwSubt::kAccounts);
    m_account.Code() = texts[7];
    for (int i = 0; i < 5; ++i) {
        m_itemCodes[i] = texts[8 + i];
    }
    m_multiColumnOption = TextToInt(texts[13]);
    m_columnDimension = TextToInt(texts[14]);
    m_hideEmptyColumns = TextToInt(texts[15]);
    m_repeatDateSummary = TextToInt(texts[16]);
    m_firstPageSetting = TextToInt(texts[17]);
    m_withSubAccountPages = TextToInt(texts[18]);
    m_accountCount = 0;
    m_currentAccount = 0;
    // There is no combination to page through until AcceptArguments or AskQueryParameters fills
    // these lists again.
    for (QStringList& list : m_combinations) {
        list.clear();
    }
}

void CCkBookDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    CZwSanLDoc::MakeDefaultFormHeader(def);
    def.sFna = QStringLiteral("明 细 账");
    def.nOpen = 0;
    def.nTopNum = 3;
}

void CCkBookDoc::MakeDefaultNotes(FormDefinition& def)
{
    const struct {
        int position;
        const char* words;
        const char* note;
    } notes[] = {
        {50, "第 #pc#pp 页", "页码"},
        {51, "#pc#pp", "套打页码"},
        {0, "会计主管：", "主管前导"},
        {10, "系统生成", "主管名"},
    };
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(FormNote(1, 0, n.position, 1, 0, QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
    }
}

void CCkBookDoc::AdjustColumns(FormDefinition& def)
{
    CZwSanLDoc::AdjustColumns(def);
    // SetLedgerTitle runs here for the heading lines that PlaceHeadFields needs. The flag keeps it
    // from changing the book kind and calling BuildDefinition from within the layout's own
    // building.
    m_adjusting = true;
    SetLedgerTitle(GetFormat());
    m_adjusting = false;
    PlaceHeadFields(def);
}

void CCkBookDoc::PlaceHeadFields(FormDefinition& def) const
{
    // Fields left from an earlier placing go first, so that repeated calls do not pile them up.
    // Running backwards keeps the indexes still to be visited right after a removal.
    for (qsizetype i = def.m_notes.size() - 1; i >= 0; --i) {
        const QString& caption = def.m_notes[i].sNote;
        if (caption.contains(QStringLiteral("限制")) || caption.contains(QStringLiteral("日期"))) {
            def.m_notes.removeAt(i);
        }
    }
    const int lines = int(m_headingLines.size());
    // The date shares the row of the last heading pair: four lines give row 1, no lines give row
    // 0.
    def.m_notes.append(
        FormNote(0, std::max(0, (lines - 1) / 2), 45, 1, 0, QStringLiteral("日期"), QStringLiteral("系统生成")));
    for (int k = 0; k < lines; ++k) {
        def.m_notes.append(FormNote(0, k / 2, k % 2 == 0 ? 1 : 71, 1, 0, FormatString("限制%d", k),
                                    QStringLiteral("系统生成")));
    }
}

bool CCkBookDoc::AcceptArguments(QStringList arguments)
{
    if (arguments.size() != 6 || !m_pDatabase) {
        return false;
    }
    // The account is loaded into a local, so a refused one leaves the document's own account and
    // items as they were.
    CZwSubt account(CZwSubt::kAccounts);
    const bool loaded = account.LoadDimAccount(arguments[0], m_pDatabase);
    ShowUserMessage(account.Message());
    if (!loaded) {
        return false;
    }
    m_account = account;
    m_accountCode = account.Code();
    for (int i = 0; i < 5; ++i) {
        m_itemCodes[i] = arguments[1 + i];
        m_combinations[i] = QStringList{arguments[1 + i]};
    }
    m_currentAccount = 0;
    m_accountCount = 1;
    m_withSubAccountPages = 0;
    m_multiColumnOption = 0;
    m_includeUnreviewed = 1;
    return true;
}

bool CCkBookDoc::AskQueryParameters(int)
{
    DimPeriodDialog dlg(m_itemLedger, m_account, m_itemCodes, m_includeUnreviewed, m_startMonth, m_endMonth, m_withSubAccountPages,
                        m_pDatabase, CZwDataType::DocumentChartAccessFor(*this));
    dlg.m_position = m_columnDimension;
    dlg.m_multiColumn = m_multiColumnOption;
    dlg.m_hideEmpty = m_hideEmptyColumns;
    dlg.m_repeat = m_repeatDateSummary;
    // A stored setting of 0 enters the dialog as 3, and one of 80 as 50.
    dlg.m_firstPageColumns = qBound(3, m_firstPageSetting, 50);
    if (dlg.DoModal() != fw::IDOK) {
        return false;
    }
    m_account = dlg.m_account;
    m_accountCode = m_account.Code();
    for (int i = 0; i < 5; ++i) {
        m_itemCodes[i] = dlg.m_itemCodes[i];
    }
    m_includeUnreviewed = dlg.m_includeUnreviewed;
    m_startMonth = dlg.m_startMonth;
    m_endMonth = dlg.m_endMonth;
    m_withSubAccountPages = dlg.m_itemPages;
    m_columnDimension = std::max(0, dlg.m_position);
    m_multiColumnOption = dlg.m_multiColumn;
    m_hideEmptyColumns = dlg.m_hideEmpty;
    m_repeatDateSummary = dlg.m_repeat;
    m_firstPageSetting = dlg.m_firstPageColumns;
    // The choices go back to the same indexes InitQueryParameters reads, so a later start finds
    // them again. Texts 3, 4 and 6 are not asked for here and stay as they were.
    QStringList& texts = QueryTexts();
    texts[0] = m_startMonth;
    texts[1] = m_endMonth;
    texts[2] = m_accountCode;
    texts[5] = QString::number(m_includeUnreviewed);
    texts[7] = m_accountCode;
    for (int i = 0; i < 5; ++i) {
        texts[8 + i] = m_itemCodes[i];
    }
    texts[13] = QString::number(m_multiColumnOption);
    texts[14] = QString::number(m_columnDimension);
    texts[15] = QString::number(m_hideEmptyColumns);
    texts[16] = QString::number(m_repeatDateSummary);
    texts[17] = QString::number(m_firstPageSetting);
    texts[18] = QString::number(m_withSubAccountPages);
    for (QStringList& list : m_combinations) {
        list.clear();
    }
    // ItemBookQuery reads the account and item codes set above, so the combinations can only be
    // listed at this point.
    if (m_withSubAccountPages) {
        PmRow::ListItemCombinations(m_itemLedger.Levels(), m_account, ItemBookQuery(), m_multiColumnOption != 0,
                                    m_columnDimension, m_combinations, m_pDatabase);
    } else {
        for (int i = 0; i < 5; ++i) {
            m_combinations[i] = QStringList{m_itemCodes[i]};
        }
    }
    // The five lists run in parallel and the first one gives the page count. Only sub-account
    // pages can leave it empty, since otherwise each list has just received one code.
    if (m_combinations[0].isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("空账页！"), fw::MB_ICONERROR);
        return false;
    }
    m_currentAccount = 0;
    m_accountCount = int(m_combinations[0].size());
    return true;
}

LedgerQuery CCkBookDoc::ItemBookQuery() const
{
    LedgerQuery query = Query();
    query.accounts = m_account.Code();
    // These are the codes SetLedgerTitle wrote for the current page, not necessarily the ones
    // chosen in the dialog.
    query.items = m_itemCodes;
    return query;
}

QStringList CCkBookDoc::CurrentItems() const
{
    return m_itemCodes;
}

void CCkBookDoc::PrepareAccount()
{
    SetLedgerTitle(GetFormat());
}

void CCkBookDoc::SetLedgerTitle(int)
{
    if (!m_pDatabase) {
        return;
    }
    // InitQueryParameters sets no more than the account's code; missing groups are the sign that
    // the account still has to be loaded.
    if (!m_account.Code().isEmpty() && m_account.DimGroup(0).isEmpty() && m_account.DimGroup(1).isEmpty()) {
        m_account.LoadDimAccount(m_account.Code(), m_pDatabase);
        ShowUserMessage(m_account.Message());
    }
    const int count = int(m_combinations[0].size());
    m_accountCount = count;
    // The page index is held within the list: index 7 with three combinations becomes 2.
    m_currentAccount = count > 0 ? qBound(0, m_currentAccount, count - 1) : 0;
    m_headingLines.clear();
    if (COperEnv* session = CurrentSession()) {
        m_headingLines << session->GetUnitName();
    }
    m_headingLines << FormatString("账户：(%s)%s", m_account.Code(), m_account.Name());
    m_summary = false;
    bool quantityLeaf = false;
    bool columnUpper = false;
    for (int i = 0; i < 5; ++i) {
        const QString group = m_account.DimGroup(i).trimmed();
        if (group.isEmpty()) {
            m_itemCodes[i].clear();
            m_itemNames[i].clear();
            continue;
        }
        QString code = count > 0 ? m_combinations[i].value(m_currentAccount) : m_itemCodes[i];
        // A code of one character names no item within the group, so a choice starts at two
        // characters. Without a choice the group code stands in, and the queries then read the
        // whole group at this position.
        const bool chosen = code.size() > 1;
        if (!chosen) {
            code = group;
        }
        m_itemCodes[i] = code;
        int quantityFlag = 0;
        QString groupName;
        LoadDimGroupDefinition(TextToInt(group), quantityFlag, groupName, m_pDatabase);
        CCkKm item(m_itemLedger, code);
        UserMessage why;
        const bool found = chosen && item.Select(m_pDatabase, CCkKm::kExact, &why) == 1;
        // A leaf is an item whose exact select and subtree select both return 1. Any position that
        // is not a leaf, an item not found included, makes the page a summary.
        const bool leaf = found && CCkKm(m_itemLedger, code).Select(m_pDatabase, CCkKm::kSubtree, &why) == 1;
        ShowUserMessage(why);
        m_itemNames[i] = found ? item.NA : QString();
        if (!leaf) {
            m_summary = true;
        }
        if (leaf && quantityFlag != 0) {
            quantityLeaf = true;
        }
        if (i == m_columnDimension && !leaf) {
            columnUpper = true;
        }
        // A position left open is named in the heading only when the book pages by sub-accounts.
        if (!chosen && !m_withSubAccountPages) {
            continue;
        }
        const QString name = groupName.isEmpty() ? QStringLiteral("子目") : groupName;
        QString line;
        if (!chosen) {
            line = name + QStringLiteral("：");
        } else if (found && !item.NA.isEmpty()) {
            // The first character belongs to the group and is left off, so code 3012 shows as 012.
            // An item not found shows its full code instead.
            line = FormatString("%s：(%s)%s", name, code.mid(1), item.NA);
        } else {
            line = FormatString("%s：%s", name, code);
        }
        if (leaf && !item.UN.trimmed().isEmpty()) {
            line += FormatString("(%s)", item.UN.trimmed());
        }
        m_headingLines << line;
    }
    // Heading lines are placed in pairs, so an odd count is filled up with an empty line.
    if (m_headingLines.size() % 2 == 1) {
        m_headingLines << QString();
    }
    m_periodCaption = m_startMonth == m_endMonth
                          ? FormatString("%s 年 %s 月", m_yearText, m_startMonth)
                          : FormatString("%s 年 %s 月至 %s 月", m_yearText, m_startMonth, m_endMonth);
    // Quantity comes before multi-column: a leaf in a group with quantities gives a quantity book
    // even when the multi-column option is on. Multi-column also needs a position of columns that
    // is not a leaf; otherwise the book has three columns.
    const int kind = quantityLeaf ? kQuantity : m_multiColumnOption && columnUpper ? kMultiColumn : kThreeColumn;
    if (kind != m_formEntry.nForm && !m_adjusting) {
        m_formEntry.nForm = kind;
        // The multi-column layout depends on columns that are not read yet, so BuildRows builds
        // that definition.
        if (kind != kMultiColumn) {
            BuildDefinition();
        }
    }
    // Choice 0 goes by the page: details when it is multi-column or all its items are leaves,
    // totals otherwise. Choice 1 forces details and any other value totals.
    switch (m_outputChoice) {
    case 0: m_detailMode = kind == kMultiColumn || !m_summary ? 1 : 0; break;
    case 1: m_detailMode = 1; break;
    default: m_detailMode = 0; break;
    }
}

int CCkBookDoc::BuildRows()
{
    m_columnCount = 0;
    m_debitColumnCount = 0;
    m_rows.clear();
    m_rowMarks.clear();
    int count = 0;
    try {
        const int format = GetFormat();
        if (format == kMultiColumn) {
            QList<MultiColumnLedgerRow> rows;
            // The order matters: reading the rows settles the columns, these settle the column
            // pages, and the definition has to be rebuilt for them before the rows are put out.
            const int built = BuildMultiColumnRows(rows);
            UpdateColumnPages();
            BuildDefinition();
            count = OutputMultiColumnRows(built, rows);
        } else if (format == kQuantity) {
            QList<QuantityLedgerRow> rows;
            PmRow::ComputeQuantityLedger(ItemBookQuery(), rows, m_pDatabase);
            count = OutputQuantityRows(rows);
        } else {
            QList<LedgerRow> rows;
            if (m_detailMode == 1) {
                PmRow::ComputeAmountLedger(ItemBookQuery(), rows, m_pDatabase);
            } else {
                PmRow::ComputeThreeColumnLedger(ItemBookQuery(), rows, m_pDatabase);
            }
            count = OutputAmountRows(rows);
        }
    } catch (const CDaoException& e) {
        // Nothing is shown rather than part of a book.
        fw::ReportException(e);
        m_rows.clear();
        m_rowMarks.clear();
        count = 0;
    }
    // A book without rows, after an error too, still gets one blank row to show; the returned
    // count does not include it.
    if (m_rows.isEmpty()) {
        AddBlankRow();
    }
    FormatNumberColumns();
    return count;
}

int CCkBookDoc::BuildMultiColumnRows(QList<MultiColumnLedgerRow>& rows)
{
    m_columnCodes.clear();
    m_columnNames.clear();
    m_columnWidths.clear();
    const int v = qBound(0, m_columnDimension, 4);
    QString under = m_itemCodes[v];
    // With no item chosen at the column position, the columns are the items under the group code.
    if (under.size() <= 1) {
        under = m_account.DimGroup(v).trimmed();
    }
    UserMessage why;
    m_columnCount = PmRow::LoadChildItemColumns(m_itemLedger.Levels(), under, m_columnCodes, m_columnNames,
                                                m_columnWidths, m_pDatabase, &why);
    ShowUserMessage(why);
    // All columns lie on one side: of 6 columns either all 6 are debit columns, or none is when
    // the account's direction is negative.
    m_debitColumnCount = m_account.ColumnDirection() < 0 ? 0 : m_columnCount;
    PmRow::ComputeMultiColumnLedger(m_itemLedger.Levels(), m_account, ItemBookQuery(), v, m_columnCodes,
                                    m_detailMode == 0, rows, m_pDatabase);
    // Only the computed rows tell which columns are empty, so this comes last, and the count has
    // to follow the shortened lists of codes, names and widths.
    if (m_hideEmptyColumns) {
        m_columnCount = RemoveEmptyColumns(m_columnCodes, m_columnNames, m_columnWidths, m_debitColumnCount, rows);
    }
    return int(rows.size());
}

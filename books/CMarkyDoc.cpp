/*
 * Holds the result list of a search through ledger records and the layout it is shown in. The
 * condition dialog must be accepted first: it stores the search in m_search, and LoadRows then
 * turns each found record into a row of text cells. Values go to whichever columns are shown,
 * while the account name and the date also have places behind the shown cells so that the view can
 * use them when their columns are hidden. Without a stored search the table stays empty.
 */
#include "books/CMarkyDoc.h"

#include "books/CMarkyView.h"
#include "books/LedgerSearchDialog.h"
#include "core/NumberFormat.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwDataType.h"
#include "platform/fw/ModalSeam.h"
#include "resources/BookViewIds.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/WaitPopup.h"

namespace {

// Positions in the saved query texts. The order must match the list in DefaultQueryTexts, and its
// length must match kQueryTextCount.
enum QueryText : int {
    kSummaryText = 0,
    kAccountText = 1,
    kFirstAmountText = 2,
    kSecondAmountText = 3,
    kYearText = 4,
    kStartMonthText = 5,
    kEndMonthText = 6,
    kOrderText = 7,
    kSideText = 8,
};

// The session's year as text, or "0" when there is no session.
QString OpenYear()
{
    COperEnv* session = CurrentSession();
    return QString::number(session ? session->GetYear() : 0);
}

} // namespace

CMarkyDoc::CMarkyDoc() = default;

CMarkyDoc::~CMarkyDoc() = default;

// Registers the document, frame and view factories under one template and gives it a single form.
// The module number set here later decides which account table is searched.
CLxDocTemplate* CMarkyDoc::CreateTemplate(int moduleNumber)
{
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [] { return new CMarkyDoc; }, [] { return new CFormChildFrm; }, [] { return new CMarkyView; },
        kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("分类账记录搜索"), QStringLiteral("搜索分类账记录"), 1, QStringLiteral("0107"),
               IDI_LEDGER_SEARCH, 0);
    return t;
}

QStringList CMarkyDoc::DefaultQueryTexts(const QString& year)
{
    // Nine texts in the order of QueryText: four empty conditions, the year, months "01" to "12",
    // order "0" and side "3".
    return {QString(),         QString(),         QString(),        QString(),        year,
            QStringLiteral("01"), QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("3")};
}

// Prepares a new table before the condition is asked. Saved texts of the wrong length are replaced
// as a whole, because their positions could not be relied on.
void CMarkyDoc::InitQueryParameters()
{
    m_yearText = OpenYear();
    // Room for the two cells behind the shown ones, kNameCell and kDateCell.
    m_nExtraCells = 2;
    QStringList& texts = QueryTexts();
    if (texts.size() != kQueryTextCount) {
        texts = DefaultQueryTexts(m_yearText);
    }
    // Saved texts may come from another year, so the year is always overwritten with the
    // session's.
    texts[kYearText] = m_yearText;
    // Dropping the old search makes FillSearchResult return no rows until the dialog has supplied
    // a new one.
    m_search.reset();
    m_caption.clear();
}

void CMarkyDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("账簿记录搜索结果"));
    def.nOpen = 0;
    def.nTopNum = 3;
}

void CMarkyDoc::MakeDefaultColumns(FormDefinition& def)
{
    // The hundreds in a column number are not part of its id: 103 is compared as kMonth (3) and
    // 108 as kSummary (8). Each spec text holds caption, type and alignment separated by slashes.
    def.m_columns = {
        FormColumn(2, 404, 0, 0, QStringLiteral("年/STRING/MID")),
        FormColumn(103, 202, 0, 0, QStringLiteral("月/STRING/MID")),
        FormColumn(104, 202, 0, 0, QStringLiteral("日/STRING/MID")),
        FormColumn(5, 404, 0, 0, QStringLiteral("凭证\\号码/STRING/MID")),
        FormColumn(106, 3030, 0, 0, QStringLiteral("账户代码/STRING/LEFT")),
        FormColumn(7, 3030, 0, 0, QStringLiteral("账 户 名 称/STRING/LEFT")),
        FormColumn(108, 4040, 0, 0, QStringLiteral("摘        要/STRING/LEFT")),
        FormColumn(109, 202, 0, 0, QStringLiteral("金额方向/STRING/MID")),
        FormColumn(20, 1212, 2, 2, QStringLiteral("金      额/NUMBER/RIGHT")),
    };
    // The base step comes last, once the list is complete.
    CLxDoc::MakeDefaultColumns(def);
}

int CMarkyDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    switch (def.m_columns.value(column).ColumnId()) {
    case kMonth:
    case kDay:
    case kVoucher:
    case kCode:
    case kSummary:
    case kSide:
    case kAmount:
        return 1;
    default:
        return 2;
    }
}

void CMarkyDoc::MakeDefaultNotes(FormDefinition& def)
{
    const struct {
        int tail, position;
        const char* note;
        const char* words;
    } notes[] = {
        {0, 0, "条件", "系统生成"},     {0, 90, "页码", "第 #pp 页"},     {0, 91, "套打页码", "#pp"},
        {1, 0, "主管前导", "会计主管："}, {1, 10, "主管名", "系统生成"},     {1, 80, "制表员前导", "制表："},
        {1, 88, "操作员(制表)", ""},
    };
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(FormNote(n.tail, 0, n.position, 1, 0, QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
    }
}

// Builds the column heads with merged cells where related columns stand side by side. Column
// positions are counted from 0 and blocks from 1, hence the +1 throughout. With the default 3
// rows, half is 1: the year title takes row 1 and the captions under it rows 2 to 3. Below 2 rows
// there is no space for a split head, and the base layout is used.
void CMarkyDoc::MakeDefaultHeaderBlocks(FormDefinition& def)
{
    if (def.nTopNum < 2) {
        CLxDoc::MakeDefaultHeaderBlocks(def);
        return;
    }
    def.m_headerBlocks.clear();
    const int rows = def.nTopNum;
    const int half = rows / 2;
    int first = 0;
    QList<int> found;
    const QList<int> date{kYear, kMonth, kDay};
    const QList<int> monthDay{kMonth, kDay};
    // Uses the value of first left by the latest adjacency test, so it may only be called directly
    // after a successful one. "#fy" is a marker that LoadRows replaces with the year.
    const auto dateBlocks = [&](const QStringList& captions) {
        def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + int(captions.size()), half, QStringLiteral("#fy")));
        for (int i = 0; i < captions.size(); ++i) {
            def.m_headerBlocks.append(FormHeaderBlock(first + 1 + i, half + 1, first + 1 + i, rows, captions[i]));
        }
    };
    // The size test matters as well: found lists only the shown columns, so with the year hidden
    // it has 2 entries and the month-and-day case is tried next.
    if (AreColumnsAdjacent(def, first, found, date) && found.size() == 3) {
        dateBlocks({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")});
    } else if (AreColumnsAdjacent(def, first, found, monthDay) && found.size() == 2) {
        dateBlocks({QStringLiteral("月"), QStringLiteral("日")});
    } else {
        AddHeaderBlocksForColumns(def, {kMonth, kDay});
    }
    AddHeaderBlocksForColumns(def, {kVoucher});
    const int code = FindShownColumn(kCode, &def);
    // With the name column hidden the code column displays names, so it gets the general caption
    // "账     户".
    if (FindShownColumn(kName, &def) < 0 && code >= 0) {
        def.m_headerBlocks.append(FormHeaderBlock(code + 1, 1, code + 1, rows, QStringLiteral("账     户")));
    } else {
        AddHeaderBlocksForColumns(def, {kCode, kName});
    }
    AddHeaderBlocksForColumns(def, {kSummary});
    if (AreColumnsAdjacent(def, first, found, {kSide, kAmount}) && !found.isEmpty()) {
        def.m_headerBlocks.append(
            FormHeaderBlock(first + 1, 1, first + int(found.size()), rows, QStringLiteral("金    额")));
    } else {
        AddHeaderBlocksForColumns(def, {kSide, kAmount});
    }
}

bool CMarkyDoc::IsReadOnly()
{
    return true;
}

// Shows the condition dialog and, once accepted, keeps the input in two forms: as texts for the
// next opening and as the ready search for this one. On cancel neither the texts nor the search
// change.
bool CMarkyDoc::AskQueryParameters(int)
{
    LedgerSearchDialog dialog(this, SearchesAccounts(), m_pDatabase, CZwDataType::DocumentChartAccessFor(*this));
    QString caption;
    LedgerSearchQuery search;
    if (!dialog.DescribeSearchCondition(caption, search)) {
        return false;
    }
    QStringList& texts = QueryTexts();
    texts[kSummaryText] = dialog.m_summary;
    texts[kAccountText] = dialog.m_account;
    texts[kFirstAmountText] = dialog.m_firstAmount;
    texts[kSecondAmountText] = dialog.m_secondAmount;
    texts[kStartMonthText] = dialog.m_startMonth;
    texts[kEndMonthText] = dialog.m_endMonth;
    texts[kOrderText] = dialog.m_byAccount ? QStringLiteral("1") : QStringLiteral("0");
    texts[kSideText] = QString::number(dialog.m_side);
    m_search = search;
    m_caption = caption;
    return true;
}

void CMarkyDoc::LoadRows()
{
    const QString year = m_yearText + QStringLiteral("年");
    // Puts the year into the heads, for example "2024年". After the first load the marker is gone,
    // so a reload leaves the captions as they are.
    for (FormHeaderBlock& block : m_definition.m_headerBlocks) {
        block.sWords.replace(QStringLiteral("#fy"), year);
    }
    FillSearchResult();
}

QString CMarkyDoc::AccountTable() const
{
    return SearchesAccounts() ? QStringLiteral("Subt") : QStringLiteral("XM");
}

QString CMarkyDoc::RowCell(int row, int columnId) const
{
    const int column = FindShownColumn(columnId);
    return column < 0 ? QString() : m_rows.value(row).value(column);
}

// Rebuilds the rows from the stored search. Rows and marks are appended in pairs and must stay the
// same length.
void CMarkyDoc::FillSearchResult()
{
    m_rows.clear();
    m_rowMarks.clear();
    if (!m_search) {
        return;
    }
    WaitPopup wait;
    SearchRowArray found;
    ReadSearchRows(*m_search, found, m_pDatabase, AccountTable());

    const int nameColumn = FindShownColumn(kName);
    // Writes a value only if its column is shown, so the loop below need not care about the
    // layout.
    const auto put = [this](QStringList& row, int columnId, const QString& text) {
        const int column = FindShownColumn(columnId);
        if (column >= 0 && column < row.size()) {
            row[column] = text;
        }
    };
    for (const SearchRow& r : found) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        const int dateCell = m_nShown + kDateCell;
        if (dateCell < row.size()) {
            // Stored whether or not the date columns are shown: the view builds the voucher key
            // from it.
            row[dateCell] = r.year + r.month + r.day;
        }
        put(row, kYear, r.year);
        put(row, kMonth, r.month);
        put(row, kDay, r.day);
        put(row, kVoucher, r.voucher);
        put(row, kCode, r.code);
        put(row, kSummary, r.summary);
        // The name goes to its own column if shown, otherwise to the hidden cell that the view
        // reads for the code column.
        const int nameCell = nameColumn >= 0 ? nameColumn : m_nShown + kNameCell;
        if (nameCell < row.size()) {
            row[nameCell] = r.name;
        }
        put(row, kSide,
            r.direction > 0.00001 ? QStringLiteral("借") : (r.direction < -0.00001 ? QStringLiteral("贷") : QStringLiteral("平")));
        put(row, kAmount, StripSeparators(FormatNumber(r.amount, 0, 0, 2)));
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
}

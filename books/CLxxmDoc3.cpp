/*
 * Computes the interest table of an account's sub-accounts and lays it out as rows of a form
 * document. InitQueryParameters turns a list of saved texts into query members, AskQueryParameters
 * lets the user change them and writes them back to that list, and LoadRows has
 * ComputeInterestTable read the journal and build the rows. Module number 1 works on accounts, any
 * other on items, which decides the journal, the table and the chart used. Each row holds the
 * shown columns followed by three extra cells, so name, balance and interest stay available when
 * their columns are not shown.
 */
#include "books/CLxxmDoc3.h"

#include "books/CLxxmView3.h"
#include "books/InterestQueryDialog.h"
#include "books/ReadAccountMovements.h"
#include "core/NumberFormat.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/ProgressDialog.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QApplication>
#include <QCursor>

#include <memory>

namespace {

// Positions in the list QueryTexts() returns. DefaultQueryTexts fills the list by position, so its
// order and this one must change together.
enum QueryText : int {
    kStartYear = 0,
    kStartMonth = 1,
    kStartDay = 2,
    kEndYear = 3,
    kEndMonth = 4,
    kEndDay = 5,
    kAccount = 6,
    kRate = 7,
    kDebit = 8,
    kEqualMonth = 9,
    kRateKind = 10,
    kAllSubLevels = 11,
    kInclude = 12,
    kOwnRecords = 13,
    kDropZero = 14,
};

// Gives "0" when there is no session.
QString OpenYear()
{
    COperEnv* session = CurrentSession();
    return QString::number(session ? session->GetYear() : 0);
}

// Blanks around the number are accepted; empty text or anything that is not a whole integer gives
// 0, which switches a flag off.
int ReadInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The commas are taken out of the formatted text, so the cell holds a plain number.
QString Amount(double value)
{
    return FormatNumber(value, 0, 2, 2, true).remove(QLatin1Char(','));
}

// The wait cursor for the length of a computation.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, one restore for each set. A copy would restore a
    // second time and take off a cursor it had not set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CLxxmDoc3::CLxxmDoc3() = default;

CLxxmDoc3::~CLxxmDoc3() = default;

// The template gets functions that create the document, frame and view, so none of them exists
// until the template calls for it. The module number stored here is what separates accounts from
// items.
CLxDocTemplate* CLxxmDoc3::CreateTemplate(int moduleNumber)
{
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [] { return new CLxxmDoc3; }, [] { return new CFormChildFrm; }, [] { return new CLxxmView3; },
        kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("利息计算表"), QStringLiteral("浏览或打印利息计算表"), 1, QStringLiteral("0108"), kIcon, 0);
    return t;
}

// The texts in QueryText order: the whole year from 01-01 to 12-31, no account, rate 0.3, debit
// direction and equal months on, and of the remaining options only the own records.
QStringList CLxxmDoc3::DefaultQueryTexts(const QString& year)
{
    return {year,
            QStringLiteral("01"),
            QStringLiteral("01"),
            year,
            QStringLiteral("12"),
            QStringLiteral("31"),
            QString(),
            QStringLiteral("0.3"),
            QStringLiteral("1"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("1"),
            QStringLiteral("0")};
}

// The year always comes from the session, while month and day come from the saved texts: saved
// months and days 03-01 and 06-30 with open year 2024 give 20240301 and 20240630.
void CLxxmDoc3::InitQueryParameters()
{
    const QString year = OpenYear();
    QStringList& texts = QueryTexts();
    // A list of the wrong length is replaced as a whole, which makes the indexing below valid for
    // each QueryText position.
    if (texts.size() != kQueryTextCount) {
        texts = DefaultQueryTexts(year);
    }
    texts[kStartYear] = year;
    texts[kEndYear] = year;
    m_startDate = texts[kStartYear] + texts[kStartMonth] + texts[kStartDay];
    m_endDate = texts[kEndYear] + texts[kEndMonth] + texts[kEndDay];
    m_accountCode = texts[kAccount];
    m_dailyRate = TextToDouble(texts[kRate].trimmed());
    m_rateKind = ReadInt(texts[kRateKind]);
    m_debitDirection = ReadInt(texts[kDebit]);
    m_equalMonth = ReadInt(texts[kEqualMonth]);
    m_allSubLevels = ReadInt(texts[kAllSubLevels]);
    m_include = ReadInt(texts[kInclude]);
    m_ownRecords = ReadInt(texts[kOwnRecords]);
    m_dropZero = ReadInt(texts[kDropZero]);
    // Must agree with the three cells ComputeInterestTable adds behind the shown columns: name,
    // balance and interest.
    m_nExtraCells = 3;
}

void CLxxmDoc3::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("利息计算表"));
    def.nOpen = 0;
    def.nTopNum = 1;
}

void CLxxmDoc3::MakeDefaultColumns(FormDefinition& def)
{
    def.m_columns = {
        FormColumn(2, 1414, 0, 0, QStringLiteral("账户代码/CLASSNOSTRING/LEFT")),
        FormColumn(103, 4550, 0, 0, QStringLiteral("账户名称/MDBSTRING/LEFT")),
        FormColumn(120, 1515, 2, 2, QStringLiteral("积    数/NUMBER/RIGHT")),
        FormColumn(121, 1515, 2, 2, QStringLiteral("利    息/NUMBER/RIGHT")),
    };
    CLxDoc::MakeDefaultColumns(def);
}

// Gives 1 for the code column and 2 for the others. A column number out of range reads a default
// FormColumn instead of failing.
int CLxxmDoc3::GetColumnVisibility(const FormDefinition& def, int column)
{
    return def.m_columns.value(column).ColumnId() == kCodeColumn ? 1 : 2;
}

void CLxxmDoc3::MakeDefaultNotes(FormDefinition& def)
{
    const struct {
        int tail, row, position;
        const char* note;
        const char* words;
    } notes[] = {
        {0, 0, 0, "账户代码前导", "账户代码："}, {0, 0, 9, "账户代码", "系统生成"},
        {0, 1, 0, "账户名称前导", "账户名称："}, {0, 1, 9, "账户名称", "系统生成"},
        {0, 2, 0, "利率名称", "系统生成"},       {0, 2, 9, "利率", "系统生成"},
        {0, 3, 0, "计息方法前导", "计息方法："}, {0, 3, 9, "计息方法", "系统生成"},
        {0, 3, 38, "时间", "系统生成"},          {0, 3, 88, "页码", "第 #pp 页"},
        {0, 3, 89, "套打页码", "#pp"},           {1, 0, 0, "主管前导", "会计主管："},
        {1, 0, 10, "主管名", "系统生成"},        {1, 0, 80, "制表员前导", "制表："},
        {1, 0, 88, "操作员", ""},
    };
    // Emptied first, so that building the notes again does not double them.
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(
            FormNote(n.tail, n.row, n.position, 1, 0, QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
    }
}

// A cancelled dialog returns before the saved texts are touched.
bool CLxxmDoc3::AskQueryParameters(int)
{
    InterestQueryDialog dialog(m_nModule == 1, m_pDatabase, m_accountCode, m_startDate, m_endDate, m_rateKind,
                               m_dailyRate, m_debitDirection, m_equalMonth, m_allSubLevels, m_include, m_ownRecords,
                               m_dropZero, CZwDataType::DocumentChartAccessFor(*this));
    if (!dialog.Run(m_accountCode, m_startDate, m_endDate, m_debitDirection, m_equalMonth, m_dailyRate, m_rateKind)) {
        return false;
    }
    m_allSubLevels = dialog.m_allSubLevels;
    m_include = dialog.m_include;
    m_ownRecords = dialog.m_ownRecords;
    m_dropZero = dialog.m_dropZero;
    // Writes the answers to the list InitQueryParameters reads. The list must already have its
    // full length, which that method sees to, since the texts are set by index.
    QStringList& texts = QueryTexts();
    texts[kStartYear] = m_startDate.left(4);
    texts[kStartMonth] = m_startDate.mid(4, 2);
    texts[kStartDay] = m_startDate.right(2);
    texts[kEndYear] = m_endDate.left(4);
    texts[kEndMonth] = m_endDate.mid(4, 2);
    texts[kEndDay] = m_endDate.right(2);
    texts[kAccount] = m_accountCode;
    // Written without commas because InitQueryParameters parses the text back with TextToDouble.
    texts[kRate] = FormatNumber(m_dailyRate, 0, 0, 6, true).remove(QLatin1Char(','));
    texts[kDebit] = QString::number(m_debitDirection);
    texts[kEqualMonth] = QString::number(m_equalMonth);
    texts[kRateKind] = QString::number(m_rateKind);
    texts[kAllSubLevels] = QString::number(m_allSubLevels);
    texts[kInclude] = QString::number(m_include);
    texts[kOwnRecords] = QString::number(m_ownRecords);
    texts[kDropZero] = QString::number(m_dropZero);
    return true;
}

void CLxxmDoc3::LoadRows()
{
    ComputeInterestTable();
}

QString CLxxmDoc3::OperatorNo() const
{
    COperEnv* session = CurrentSession();
    return session ? session->GetOperatorNo() : QString();
}

bool CLxxmDoc3::HasRight(const QString& code) const
{
    return HasRightCode(code);
}

QString CLxxmDoc3::Journal() const
{
    return m_nModule == 1 ? QStringLiteral("P0") : QStringLiteral("PX");
}

// Has to make the same choice as Journal, so that codes from "P0" are looked up in "Subt" and
// those from "PX" in "XM".
QString CLxxmDoc3::AccountTable() const
{
    return m_nModule == 1 ? QStringLiteral("Subt") : QStringLiteral("XM");
}

// Takes a column id, not a position. A column that is not shown or a row out of range gives an
// empty text.
QString CLxxmDoc3::RowCell(int row, int columnId) const
{
    const int column = FindShownColumn(columnId);
    return column < 0 ? QString() : m_rows.value(row).value(column);
}

// Reads the extra cells behind the m_nShown shown ones; cell counts from 0, and an index out of
// range gives an empty text.
QString CLxxmDoc3::ValueCell(int row, int cell) const
{
    return m_rows.value(row).value(m_nShown + cell);
}

// Rebuilds all rows in three steps: read the journal into found, look up the chosen account's
// name, then turn each result into a row. With no database, no results or a failed read, the table
// gets a single blank row.
void CLxxmDoc3::ComputeInterestTable()
{
    WaitCursor cursor;
    WaitPopup wait;
    m_rows.clear();
    m_rowMarks.clear();
    if (!m_pDatabase) {
        AddBlankRow();
        return;
    }
    InterestRowArray found;
    // Declared outside the try block because the callback creates the window during the read and
    // it is released after it, on success and on failure alike.
    std::unique_ptr<ProgressDialog> progress;
    UserMessage unread;
    try {
        LedgerQuery query;
        query.journal = Journal();
        query.accounts = m_accountCode;
        query.startDate = m_startDate;
        query.endDate = m_endDate;
        query.includeUnreviewed = m_include != 0;
        query.secondState = m_ownRecords != 0;
        // The options are kept as integers to match the saved texts; any value but 0 counts as on.
        const InterestTerms terms{.dailyRate = m_dailyRate,
                                  .debitDirection = m_debitDirection != 0,
                                  .equalMonth = m_equalMonth != 0,
                                  .allSubLevels = m_allSubLevels != 0,
                                  .dropZero = m_dropZero != 0};
        // The callback is first given a negative index with the total, then one call per step. The
        // window appears only for more than two steps; with a total of 2 progress stays null and
        // the later calls do nothing.
        ReadAccountMovements(query, terms, found, m_pDatabase, [&progress](int index, int total) {
            if (index < 0) {
                if (total > 2) {
                    progress = std::make_unique<ProgressDialog>();
                    progress->Create(total);
                    progress->Show();
                }
            } else if (progress) {
                progress->Step();
            }
        }, &unread);
        ShowUserMessage(unread);
    } catch (const CDaoException& e) {
        // Nothing is shown rather than figures of a half-read journal.
        fw::ReportException(e);
        found.clear();
    }
    progress.reset();

    // Cleared first, so the name stays empty when no account is chosen or the code is not found,
    // rather than keeping the one from the last run.
    m_accountName.clear();
    if (!m_accountCode.isEmpty()) {
        CZwSubt chosen(m_nModule == 1 ? CZwSubt::kAccounts : CZwSubt::kItemChart);
        chosen.Code() = m_accountCode;
        // Inside this block found is the number of records and hides the list of the same name.
        const int found = chosen.SelectFirst(m_pDatabase, CLxData::kSelf);
        ShowUserMessage(chosen.Message());
        if (found > 0) {
            m_accountName = chosen.Name();
        }
    }

    // Writes to a column by id and skips it when it is not shown, so the rows can be filled
    // without regard to the chosen layout.
    const auto put = [this](QStringList& row, int columnId, const QString& text) {
        const int column = FindShownColumn(columnId);
        if (column >= 0 && column < row.size()) {
            row[column] = text;
        }
    };
    for (const InterestRow& r : found) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        // The extra cells are written by index below, so the row must reach m_nShown + 3 cells;
        // with 4 shown columns that is 7.
        while (row.size() < m_nShown + 3) {
            row.append(QString());
        }
        put(row, kCodeColumn, r.code);
        put(row, kNameColumn, r.name);
        row[m_nShown + kNameCell] = r.name;
        row[m_nShown + kBalanceCell] = Amount(r.balance);
        row[m_nShown + kInterestCell] = Amount(r.interest);
        // Copied from the extra cells, so the shown figure and the one ValueCell returns are the
        // same text.
        put(row, kBalanceColumn, row[m_nShown + kBalanceCell]);
        put(row, kInterestColumn, row[m_nShown + kInterestCell]);
        m_rows.append(row);
        // m_rowMarks gets one entry per row, so both lists keep the same index.
        m_rowMarks.append(mark);
    }
    if (found.isEmpty()) {
        AddBlankRow();
    }
}

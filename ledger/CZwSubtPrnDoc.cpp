/*
 * Fills a printable form with the accounts of one chart, as a tree below a start code, and
 * supplies the form's default title, columns, notes and caption blocks. The start code is kept
 * twice, in the document and as the form's one query text, and the two have to agree. A level
 * change from the view sets the start code first and then reloads, which reads the rows afresh.
 * Cells are placed by column id and not by position, so hidden or moved columns do not disturb the
 * filling.
 */
#include "ledger/CZwSubtPrnDoc.h"

#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwSubt.h"
#include "ledger/CZwSubtPrnView.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <algorithm>

namespace {

// Column ids, shared by the default columns, the caption blocks and the row filling. They are not
// positions: FindShownColumn turns an id into the present position, negative when the column is
// not shown.
enum : int { kCode = 2, kName = 3, kLevel = 4, kMultiColumn = 5, kDirection = 6, kAuxiliary = 7 };

// Levels run from 1 to 13; entry 0 stands for the empty start code.
constexpr int kLevelSlots = 14;

// Splits the modules the same way as AccountTable does. The two must change together, or the tree
// would be read from one chart and the start account's flag from another.
int AccountKindOf(int module)
{
    return module == 1 ? CZwSubt::kAccounts : CZwSubt::kItemChart;
}

} // namespace

CZwSubtPrnDoc::CZwSubtPrnDoc() = default;

CZwSubtPrnDoc::~CZwSubtPrnDoc() = default;

CLxDocTemplate* CZwSubtPrnDoc::CreateTemplate(int moduleNumber)
{
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [] { return new CZwSubtPrnDoc; }, [] { return new CFormChildFrm; },
        [] { return new CZwSubtPrnView; }, kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("账户表"), QStringLiteral("浏览或打印账户表"), 1, QStringLiteral("0109"), 608, 0);
    return t;
}

void CZwSubtPrnDoc::InitQueryParameters()
{
    // The form keeps exactly one query text. A list of another length is replaced by one empty
    // text, so first() has an element to return and the form starts at the top of the chart.
    QStringList& texts = QueryTexts();
    if (texts.size() != 1) {
        texts = QStringList{QString()};
    }
    m_startCode = texts.first();
}

void CZwSubtPrnDoc::SetStartCode(const QString& code)
{
    // Only stores the code; the rows on show stay as they are until the caller reloads the form.
    m_startCode = code;
    QStringList& texts = QueryTexts();
    if (texts.size() != 1) {
        texts = QStringList{QString()};
    }
    texts[0] = code;
}

void CZwSubtPrnDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("账户目录表"));
    def.nTopNum = 2;
    def.nOpen = 0;
}

void CZwSubtPrnDoc::MakeDefaultColumns(FormDefinition& def)
{
    def.m_columns = {
        FormColumn(kCode, 1414, 0, 0, QStringLiteral("账户代码/CLASSNOSTRING/LEFT")),
        FormColumn(kName, 4550, 0, 0, QStringLiteral("账 户 名 称/STRING/LEFT")),
        FormColumn(kLevel, 404, 0, 0, QStringLiteral("级别/STRING/MID")),
        FormColumn(100 + kMultiColumn, 404, 0, 0, QStringLiteral("多栏/STRING/MID")),
        FormColumn(100 + kDirection, 808, 0, 0, QStringLiteral("多栏方向/STRING/MID")),
        FormColumn(100 + kAuxiliary, 1010, 0, 0, QStringLiteral("数量或外币/STRING/LEFT")),
    };
    CLxDoc::MakeDefaultColumns(def);
}

int CZwSubtPrnDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    // Code, name and level answer 1, the three auxiliary columns 2. An id outside the enum, or a
    // column index out of range, also falls to the default branch.
    switch (def.m_columns.value(column).ColumnId()) {
    case kCode:
    case kName:
    case kLevel:
        return 1;
    default:
        return 2;
    }
}

void CZwSubtPrnDoc::MakeDefaultNotes(FormDefinition& def)
{
    // The view's FillNoteText finds the date note by its name and replaces its words with today's
    // date, so a renamed note would keep the placeholder.
    const struct {
        int tail, position;
        const char* note;
        const char* words;
    } notes[] = {
        {0, 0, "主体名", "系统生成"},   {0, 40, "日期", "系统生成"},       {0, 88, "页码", "第 #pp 页"},
        {0, 89, "套打页码", "#pp"},     {1, 0, "主管前导", "会计主管："}, {1, 10, "主管名", "系统生成"},
        {1, 80, "制表员前导", "制表："}, {1, 88, "操作员(制表)", ""},
    };
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(
            FormNote(n.tail, 0, n.position, 1, 0, QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
    }
}

void CZwSubtPrnDoc::MakeDefaultHeaderBlocks(FormDefinition& def)
{
    // The two-storey caption needs at least two header lines; with fewer, the base class lays out
    // the blocks.
    if (def.nTopNum < 2) {
        CLxDoc::MakeDefaultHeaderBlocks(def);
        return;
    }
    def.m_headerBlocks.clear();
    AddHeaderBlocksForColumns(def, {kCode, kName, kLevel});
    int first = 0;
    QList<int> found;
    const QList<int> auxiliary{kMultiColumn, kDirection, kAuxiliary};
    // The shared caption spans one unbroken run of columns, so it needs the three side by side and
    // shown. If one is hidden or moved away, each gets plain blocks instead.
    if (!AreColumnsAdjacent(def, first, found, auxiliary) || found.size() != auxiliary.size()) {
        AddHeaderBlocksForColumns(def, auxiliary);
        return;
    }
    // One caption over the three, each column's own caption under it.
    const int half = def.nTopNum / 2;
    def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + 3, half, QStringLiteral("辅  助  核  算")));
    const QStringList lower{QStringLiteral("多栏"), QStringLiteral("多栏方向"), QStringLiteral("数量或外币")};
    for (int i = 0; i < auxiliary.size(); ++i) {
        // Each position is looked up by id, so a lower caption stays over its own column even when
        // the three stand in another order.
        const int shown = FindShownColumn(auxiliary[i], &def);
        def.m_headerBlocks.append(FormHeaderBlock(shown + 1, half + 1, shown + 1, def.nTopNum, lower[i]));
    }
}

bool CZwSubtPrnDoc::AskQueryParameters(int)
{
    // A missing database is answered like an empty chart, with the message and a refusal.
    if (m_pDatabase && SelectLong(m_pDatabase, QStringLiteral("Select Count(*) From ") + AccountTable()) > 0) {
        return true;
    }
    fw::AfxMessageBox(QStringLiteral("本年度尚未建立账户目录"), fw::MB_OK);
    return false;
}

void CZwSubtPrnDoc::LoadRows()
{
    LoadAccountRows();
}

QString CZwSubtPrnDoc::AccountTable() const
{
    return m_nModule == 1 ? QStringLiteral("Subt") : QStringLiteral("XM");
}

bool CZwSubtPrnDoc::HasSubAccounts(const QString& code) const
{
    if (code.isEmpty() || !m_pDatabase) {
        return false;
    }
    CZwSubt account(AccountKindOf(m_nModule));
    account.Code() = code;
    // The subtree counts the account itself, so a leaf gives 1 and an account with one sub-account
    // gives 2.
    const int rows = account.SelectFirst(m_pDatabase, CLxData::kSubtree, false);
    ShowUserMessage(account.Message());
    return rows > 1;
}

QString CZwSubtPrnDoc::RowCode(int row) const
{
    const int column = FindShownColumn(kCode);
    // A row out of range yields an empty code too, because value() falls back to an empty list and
    // then to an empty text.
    return column < 0 ? QString() : m_rows.value(row).value(column);
}

void CZwSubtPrnDoc::LoadAccountRows()
{
    WaitPopup wait;
    // Cleared before the database is checked, so that without one the form is empty and does not
    // keep the rows of the previous level.
    m_rows.clear();
    m_rowMarks.clear();
    if (!m_pDatabase) {
        return;
    }
    const QString table = AccountTable();
    bool startIsMultiColumn = false;
    if (!m_startCode.isEmpty()) {
        const Condition start = Condition::Equals(QStringLiteral("Trim(KNO)"), m_startCode);
        startIsMultiColumn =
            SelectLong(m_pDatabase, QStringLiteral("Select Val(DL) From ") + table + QLatin1Char(' ') + start.BoundWhere(),
                       start.Params())
            == 1;
    }
    CZwSubt start(AccountKindOf(m_nModule));
    start.Code() = m_startCode;
    CLxDataArray accounts;
    start.LoadIndentedTree(m_pDatabase, accounts);
    ShowUserMessage(start.Message());

    // Per level, the multi-column flag of the last account of that level:
    // the parent of the account at hand.
    QStringList levelFlags(kLevelSlots);
    // The start account seeds the flag of its own level. If it is a multi-column account of level
    // 1, its sub-accounts at level 2 look at entry 1, find "1" and show a direction. Without the
    // seed their parent would count as not multi-column.
    levelFlags[std::min(CLxData::LevelOf(m_startCode), kLevelSlots - 1)] =
        startIsMultiColumn ? QStringLiteral("1") : QStringLiteral("0");
    const auto put = [this](QStringList& row, int id, const QString& text) {
        const int column = FindShownColumn(id);
        if (column >= 0 && column < row.size()) {
            row[column] = text;
        }
    };
    for (int i = 0; i < accounts.GetSize(); ++i) {
        CZwSubt account(AccountKindOf(m_nModule));
        account.Assign(accounts[i]);
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        const int level = account.Level();
        put(row, kCode, account.Code());
        put(row, kName, account.Name());
        put(row, kLevel, QString::number(level));
        // Stored for the deeper accounts that follow. The tree lists a parent ahead of its
        // sub-accounts, so entry level - 1 belongs to the right parent when a sub-account reads
        // it.
        if (level >= 0 && level < kLevelSlots) {
            levelFlags[level] = account.MultiColumn();
        }
        put(row, kMultiColumn, account.MultiColumn() == u"1" ? QStringLiteral("多栏") : QString());
        // Only a multi-column parent gives its sub-accounts a column direction;
        // a parent without the flag set counts as not multi-column.
        const bool parentMulti = level >= 1 && level <= kLevelSlots && levelFlags[level - 1] == u"1";
        put(row, kDirection, parentMulti ? (account.ColumnDirection() == -1 ? QStringLiteral("贷") : QStringLiteral("借"))
                                         : QString());
        const QString& auxiliary = account.Auxiliary();
        put(row, kAuxiliary, auxiliary == u"1"   ? QStringLiteral("数量核算")
                             : auxiliary == u"2" ? QStringLiteral("外币核算")
                                                 : QString());
        // Rows and marks are parallel lists and grow together.
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
}

/*
 * Builds the rows, columns and headings of a detail report that breaks journal sums down by up to
 * six nested levels, each an account or one of five item positions. The query texts or the
 * parameter dialog fill the settings; columns and rows then follow m_levelOrder, which by that
 * time must give the row kind per level. LoadRows sums the journal PM into one entry per
 * combination, lists the items of each level, nests them into rows and evaluates the column
 * formulas per row. Path cells kept behind the shown cells tell the later steps which codes a row
 * stands for.
 */
#include "multidim/CCkRptDoc.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/ResultColumns.h"
#include "core/TextHelpers.h"
#include "forms/FormDefinition.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "multidim/CCkCaculate.h"
#include "fiscal/CCkKm.h"
#include "multidim/DimDetailOpenDialog.h"
#include "fiscal/DimLevels.h"
#include "platform/Clock.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// An amount unit under two texts, indexed by the stored unit number. The texts differ only at
// index 0: chosen as "分" it is headed "元", because LimitNumberDecimals then lets amounts keep two
// decimals.
struct Unit {
    const char* list;
    const char* head;
};
const Unit kUnits[] = {{"分", "元"},   {"元", "元"},         {"百元", "百元"}, {"千元", "千元"},
                       {"万元", "万元"}, {"百万元", "百万元"}, {"亿元", "亿元"}};

// The tens digit of the level-column ids of each item position.
const int kLevelIdTens[5] = {0, 1, 5, 6, 2};

// Level labels of the lower header cells: the first six for positions 1, 3
// and 5, the second six for positions 2 and 4.
const QString kLevelLabels = QStringLiteral("⑴⑵⑶⑷⑸⑹①②③④⑤⑥");

// Maps a row kind to its text list in the query result. Kinds 0 to 4 are the item positions, so
// this relies on the item lists standing one after the other from kItem0.
int KeyColumn(int rowKind)
{
    return rowKind == CCkRptDoc::kAccountRow ? DetailQueryResult::kAccount : DetailQueryResult::kItem0 + rowKind;
}

} // namespace

CCkRptDoc::CCkRptDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

// Gives 0 when there is no session.
int CCkRptDoc::ReportYear() const
{
    const COperEnv* session = CurrentSession();
    return session ? session->GetYear() : 0;
}

CCkRptDoc::~CCkRptDoc() = default;

// An index outside 0 to 6 gives an empty text, so a stored unit number needs no check before the
// call.
QString CCkRptDoc::AmountUnitText(int unit)
{
    return unit >= 0 && unit < 7 ? QString::fromUtf8(kUnits[unit].list) : QString();
}

QString CCkRptDoc::AmountUnitHeadText(int unit)
{
    return unit >= 0 && unit < 7 ? QString::fromUtf8(kUnits[unit].head) : QString();
}

// Turns "rank of each row kind" into "row kind at each level", with -1 for unused levels, which
// end up last. For example {0,-1,-1,-1,-1,1} sorts to the ranks {0,1,-1,...} with the kinds
// {0,5,...}, so the result is {0,5,-1,-1,-1,-1}: kind 0 outermost, kind 5 below it.
std::array<int, 6> CCkRptDoc::LevelListFromOrder(const std::array<int, 6>& order)
{
    std::array<int, 6> values = order;
    // The kinds are swapped along with their ranks, so after the sort kinds[i] still names the
    // owner of values[i].
    std::array<int, 6> kinds{0, 1, 2, 3, 4, 5};
    // An exchange sort in which a negative order sorts after every other.
    auto after = [](int a, int b) { return (a < 0 ? 1000 : a) > (b < 0 ? 1000 : b); };
    for (size_t i = 0; i < 6; ++i) {
        for (size_t j = i + 1; j < 6; ++j) {
            if (after(values[i], values[j])) {
                std::swap(values[i], values[j]);
                std::swap(kinds[i], kinds[j]);
            }
        }
    }
    std::array<int, 6> levels{};
    for (size_t i = 0; i < 6; ++i) {
        levels[i] = values[i] < 0 ? -1 : kinds[i];
    }
    return levels;
}

// ---- query texts -------------------------------------------------------------------------------------------------

void CCkRptDoc::InitQueryParameters()
{
    QStringList& texts = QueryTexts();
    // A list of any other length is replaced as a whole. The defaults are the current month,
    // position 0 as the only level with group 0, no group for the other positions, bottom level 3
    // (zero-based, so four levels), empty items dropped, and reviewed rows of the books only.
    if (texts.size() != kQueryTextCount) {
        texts = QStringList(kQueryTextCount);
        texts[0] = FormatString("%02d", ClockNow().date().month());
        texts[7] = QStringLiteral("0");
        for (int i = 8; i <= 12; ++i) {
            texts[i] = QStringLiteral("-1");
        }
        texts[13] = QStringLiteral("0");
        for (int i = 14; i <= 17; ++i) {
            texts[i] = QStringLiteral("-1");
        }
        for (int i = 18; i <= 22; ++i) {
            texts[i] = QStringLiteral("3");
        }
        for (int i = 23; i <= 28; ++i) {
            texts[i] = QStringLiteral("1");
        }
        texts[29] = QStringLiteral("1");
        texts[30] = texts[31] = texts[32] = QStringLiteral("0");
    }
    ReadQueryTexts();
    // Reserves the path cells behind the shown ones in each row. BuildLevel writes them at
    // m_nShown + level, and the captions, the formulas and DropEmptyRows read them back from
    // there.
    m_nExtraCells = kPathCells;
    for (int f = 0; f < 5; ++f) {
        for (int l = 0; l < 6; ++l) {
            // Position 0 gets the ids 1 to 6, position 1 gets 11 to 16, position 2 gets 51 to 56,
            // position 3 gets 61 to 66 and position 4 gets 21 to 26.
            m_levelColumnId[size_t(f)][size_t(l)] = 10 * kLevelIdTens[f] + l + 1;
        }
        m_groupColumnId[size_t(f)] = kGroupColumn + f;
    }
    m_accountColumnId = kAccountColumn;
}

// The layout of the texts: 0 month, 1 account, 2-6 item codes, 7-12 rank of each row kind, 13-17
// groups, 18-22 bottom levels, 23-28 drop-empty flags per row kind, 29-32 single settings. The
// list must already have its full length, which InitQueryParameters sees to. m_levelOrder holds
// ranks after this call, not yet the kind per level.
void CCkRptDoc::ReadQueryTexts()
{
    const QStringList& t = QueryTexts();
    m_reportMonth = t[0];
    m_accountFilter = t[1];
    for (int f = 0; f < 5; ++f) {
        m_itemFilter[size_t(f)] = t[2 + f];
        m_itemGroup[size_t(f)] = TextToInt(t[13 + f]);
        m_bottomLevel[size_t(f)] = TextToInt(t[18 + f]);
    }
    for (int k = 0; k < 6; ++k) {
        m_levelOrder[size_t(k)] = TextToInt(t[7 + k]);
        m_dropEmpty[size_t(k)] = TextToInt(t[23 + k]);
    }
    m_includeBooks = TextToInt(t[29]);
    m_includeReported = TextToInt(t[30]);
    m_amountUnit = TextToInt(t[31]);
    m_includeUnreviewed = TextToInt(t[32]);
}

// The exact reverse of ReadQueryTexts; an index changed in one must change in the other. It has to
// run while m_levelOrder still holds the rank of each row kind.
void CCkRptDoc::WriteQueryTexts()
{
    QStringList t(kQueryTextCount);
    t[0] = m_reportMonth;
    t[1] = m_accountFilter;
    for (int f = 0; f < 5; ++f) {
        t[2 + f] = m_itemFilter[size_t(f)];
        t[13 + f] = QString::number(m_itemGroup[size_t(f)]);
        t[18 + f] = QString::number(m_bottomLevel[size_t(f)]);
    }
    for (int k = 0; k < 6; ++k) {
        t[7 + k] = QString::number(m_levelOrder[size_t(k)]);
        t[23 + k] = QString::number(m_dropEmpty[size_t(k)]);
    }
    t[29] = QString::number(m_includeBooks);
    t[30] = QString::number(m_includeReported);
    t[31] = QString::number(m_amountUnit);
    t[32] = QString::number(m_includeUnreviewed);
    QueryTexts() = t;
}

// Cancelling leaves the settings and the stored texts as they were. The dialog works on the rank
// of each row kind, so m_levelOrder is in that form up to the end of the transfer.
bool CCkRptDoc::AskQueryParameters(int)
{
    DimDetailOpenDialog dlg(m_itemLedger, m_pDatabase, CZwDataType::DocumentChartAccessFor(*this));
    dlg.m_reportMonth = m_reportMonth;
    dlg.m_account = m_accountFilter;
    for (int f = 0; f < 5; ++f) {
        dlg.m_groups[size_t(f)] = m_itemGroup[size_t(f)];
        dlg.m_itemCodes[size_t(f)] = m_itemFilter[size_t(f)];
        dlg.m_bottomLevels[size_t(f)] = m_bottomLevel[size_t(f)];
    }
    dlg.m_order = m_levelOrder;
    dlg.m_dropEmpty = m_dropEmpty;
    dlg.m_amountUnit = m_amountUnit;
    dlg.m_includeUnreviewed = m_includeUnreviewed;
    dlg.m_includeBooks = m_includeBooks;
    dlg.m_includeReported = m_includeReported;
    if (dlg.DoModal() != fw::IDOK) {
        return false;
    }
    m_reportMonth = dlg.m_reportMonth;
    m_accountFilter = dlg.m_account;
    for (int f = 0; f < 5; ++f) {
        m_itemGroup[size_t(f)] = dlg.m_groups[size_t(f)];
        m_itemFilter[size_t(f)] = dlg.m_itemCodes[size_t(f)];
        m_bottomLevel[size_t(f)] = dlg.m_bottomLevels[size_t(f)];
    }
    m_levelOrder = dlg.m_order;
    m_dropEmpty = dlg.m_dropEmpty;
    m_amountUnit = dlg.m_amountUnit;
    m_includeUnreviewed = dlg.m_includeUnreviewed;
    m_includeBooks = dlg.m_includeBooks;
    m_includeReported = dlg.m_includeReported;
    // The texts are stored before the conversion below because they keep the rank per row kind.
    // Stored afterwards, {1,-1,-1,-1,-1,0} would be saved as {5,0,-1,-1,-1,-1} and read back as a
    // different order.
    WriteQueryTexts();
    m_levelOrder = LevelListFromOrder(m_levelOrder);
    return true;
}

// Needs m_levelOrder as the row kind per level. Gives -1 for a kind that is not output.
int CCkRptDoc::LevelOfRowKind(int rowKind) const
{
    for (int level = 0; level < 6; ++level) {
        if (m_levelOrder[size_t(level)] == rowKind) {
            return level;
        }
    }
    return -1;
}

// A row or level out of range gives an empty text, the same as a level below the row's own.
QString CCkRptDoc::PathCode(int row, int level) const
{
    return m_rows.value(row).value(m_nShown + level);
}

// ---- layout ------------------------------------------------------------------------------------------------------

void CCkRptDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.sFna = QStringLiteral("××明细表");
    def.nTopNum = 2;
    def.nOpen = 0;
}

// Falls back to a numbered caption counted from 1 when the position has no group, there is no
// database or the group's name is empty: position 0 becomes "第1子目".
QString CCkRptDoc::GroupCaption(int row) const
{
    const int group = m_itemGroup[size_t(row)];
    QString name;
    if (group >= 0 && m_pDatabase) {
        int quantity = 0;
        LoadDimGroupDefinition(group, quantity, name, m_pDatabase);
    }
    return name.isEmpty() ? FormatString("第%d子目", row + 1) : name;
}

// An account needs one column. An item position needs a group column and one column per level down
// to its bottom level, which is zero-based and included: bottom level 3 gives four level columns.
QList<FormColumn> CCkRptDoc::RowKindColumns(int rowKind) const
{
    QList<FormColumn> columns;
    if (rowKind == kAccountRow) {
        columns << FormColumn(m_accountColumnId, 505, 0, 0, QStringLiteral("会计\\科目/STRING/LEFT"));
        return columns;
    }
    const QString caption = GroupCaption(rowKind);
    columns << FormColumn(m_groupColumnId[size_t(rowKind)] + 100, 808, 0, 0, caption + QStringLiteral("/STRING/LEFT"));
    for (int l = 0; l <= m_bottomLevel[size_t(rowKind)] && l < 6; ++l) {
        columns << FormColumn(m_levelColumnId[size_t(rowKind)][size_t(l)], 202, 0, 0,
                              FormatString("%s%d级/STRING/MID", caption, l + 1));
    }
    return columns;
}

// Rebuilds the generated columns in level order but carries over the stored columns whose ColumnId
// is 0. Only when there are none of those does it propose one number column per account.
void CCkRptDoc::MakeDefaultColumns(FormDefinition& def)
{
    QList<FormColumn> userColumns;
    if (def.m_pDatabase) {
        try {
            // Loads into a copy, so a failing read leaves the caller's definition untouched.
            FormDefinition stored = def;
            stored.LoadColumns();
            for (const FormColumn& column : stored.m_columns) {
                if (column.ColumnId() == 0) {
                    userColumns << column;
                }
            }
        } catch (const CDaoException&) {
            // A file without form tables has no stored columns.
        }
    }
    def.m_columns.clear();
    for (int level = 0; level < 6; ++level) {
        if (m_levelOrder[size_t(level)] >= 0) {
            def.m_columns << RowKindColumns(m_levelOrder[size_t(level)]);
        }
    }
    def.m_columns << FormColumn(kNameColumn + 100, 3030, 0, 0, QStringLiteral("名    称/STRING/LEFT"));
    if (userColumns.isEmpty() && m_pDatabase) {
        QList<CZwSubt> accounts;
        CZwSubt reader(CZwSubt::kAccounts);
        reader.LoadDimAccounts(m_pDatabase, accounts);
        ShowUserMessage(reader.Message());
        for (const CZwSubt& account : accounts) {
            QString name = account.Name();
            // The slash separates the parts of a column text (caption, type, alignment and so on),
            // so one inside an account name would shift the parts that follow it.
            name.replace(QLatin1Char('/'), QLatin1Char('\\'));
            def.m_columns << FormColumn(100, 1515, 0, 2,
                                        FormatString("%s/NUMBER/RIGHT/1/0/y(%s)", name, account.Code()));
        }
    } else {
        def.m_columns << userColumns;
    }
    CLxDoc::MakeDefaultColumns(def);
}

void CCkRptDoc::AdjustColumns(FormDefinition& def)
{
    // A layout stored before a row kind was first output lacks its group
    // and level columns: they are added in front of the name column, so the
    // captions of the new output levels have somewhere to go.
    bool added = false;
    for (int level = 0; level < 6; ++level) {
        const int rowKind = m_levelOrder[size_t(level)];
        if (rowKind < 0) {
            continue;
        }
        for (const FormColumn& column : RowKindColumns(rowKind)) {
            if (FindColumn(column.ColumnId(), &def) >= 0) {
                continue;
            }
            // Looked up anew for each column, because every insertion pushes the name column one
            // place to the right. Inserting at its current place keeps the new columns in the
            // order RowKindColumns gives them. Without a name column they go to the end.
            const int name = FindColumn(kNameColumn, &def);
            def.m_columns.insert(name < 0 ? def.m_columns.size() : name, column);
            added = true;
        }
    }
    // The stored header blocks refer to column positions, which the insertions have shifted.
    if (added && !def.m_headerBlocks.isEmpty()) {
        MakeDefaultHeaderBlocks(def);
    }

    // Must come before the notes are made, since the number of head texts decides how many notes
    // there are and on which line they stand.
    BuildHeadTexts();
    auto generated = [](const FormNote& note) {
        for (const char* word : {"限制", "主体名", "单位", "报告期"}) {
            if (note.sNote.contains(QString::fromUtf8(word))) {
                return true;
            }
        }
        return false;
    };
    // Takes out the notes of an earlier call before new ones are added, so repeated calls do not
    // pile them up. A note counts as generated when its name contains one of the words above.
    def.m_notes.erase(std::remove_if(def.m_notes.begin(), def.m_notes.end(), generated), def.m_notes.end());
    const int last = int(m_headTexts.size()) - 1;
    const QString text = QStringLiteral("系统生成");
    // Fixed texts, which the view fills and every print and export shows; an
    // input cell (system field) would stay empty.
    def.m_notes << FormNote(0, last / 2, 45, 1, 0, QStringLiteral("报告期"), text);
    for (int k = 0; k <= last; ++k) {
        def.m_notes << FormNote(0, k / 2, k % 2 == 0 ? 1 : 71, 1, 0, FormatString("限制%d", k), text);
    }
}

void CCkRptDoc::BuildHeadTexts()
{
    m_headTexts.clear();
    COperEnv* session = CurrentSession();
    m_headTexts << FormatString("编表单位：%s", session ? session->GetUnitName() : QString());
    if (!m_accountFilter.isEmpty()) {
        CZwSubt account(CZwSubt::kAccounts);
        // Without a database, or when the account is not found, the line still shows the code,
        // with an empty name.
        const bool found = m_pDatabase && account.LoadDimAccount(m_accountFilter, m_pDatabase);
        ShowUserMessage(account.Message());
        m_headTexts << FormatString("账户：(%s)%s", m_accountFilter, found ? account.Name() : QString());
    }
    for (int f = 0; f < 5; ++f) {
        const int group = m_itemGroup[size_t(f)];
        const QString& code = m_itemFilter[size_t(f)];
        // A position adds a line only when it has both a group and a code; a group alone is not
        // mentioned in the heading.
        if (group < 0 || code.isEmpty()) {
            continue;
        }
        QString groupName;
        int quantity = 0;
        if (m_pDatabase) {
            LoadDimGroupDefinition(group, quantity, groupName, m_pDatabase);
        }
        // PRG codes begin with the group digit while the filter is kept without it: group 3 with
        // filter "01" looks up "301".
        CCkKm item(m_itemLedger, QString::number(group) + code);
        UserMessage why;
        const bool found = m_pDatabase && item.Select(m_pDatabase, CCkKm::kExact, &why) > 0;
        ShowUserMessage(why);
        m_headTexts << FormatString("%s：(%s)%s", groupName.isEmpty() ? QStringLiteral("子目") : groupName, code,
                                    found ? item.NA : QString());
    }
    if (m_headTexts.size() % 2 == 0) {
        m_headTexts.insert(1, QString());
    }
    m_headTexts << FormatString("金额单位：%s", AmountUnitHeadText(m_amountUnit));
}

int CCkRptDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    return def.m_columns.value(column).ColumnId() == kNameColumn ? 1 : 2;
}

void CCkRptDoc::MakeDefaultNotes(FormDefinition& def)
{
    def.m_notes << FormNote(1, 0, 50, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页"))
                << FormNote(1, 0, 51, 1, 0, QStringLiteral("套打页码"), QStringLiteral("#pp"))
                << FormNote(1, 0, 0, 1, 0, QStringLiteral("主管前导"), QStringLiteral("会计主管："))
                << FormNote(1, 0, 10, 1, 0, QStringLiteral("主管名"), QStringLiteral("系统生成"))
                << FormNote(1, 0, 80, 1, 0, QStringLiteral("制表员前导"), QStringLiteral("制表："))
                << FormNote(1, 0, 88, 1, 0, QStringLiteral("操作员(制表)"), QStringLiteral("系统生成"));
}

void CCkRptDoc::MakeDefaultHeaderBlocks(FormDefinition& def)
{
    // The base class makes its blocks first; the blocks of the level columns are then replaced by
    // a two-storey header.
    CLxDoc::MakeDefaultHeaderBlocks(def);
    QList<int> ids;
    for (const std::array<int, 6>& row : m_levelColumnId) {
        for (int id : row) {
            ids << id;
        }
    }
    int first = -1;
    QList<int> found;
    // One block can span the level columns only when they stand side by side, and with fewer than
    // two there is nothing to group. In both cases the base blocks stay as they are.
    if (!AreColumnsAdjacent(def, first, found, ids) || found.size() < 2) {
        return;
    }
    const int half = def.nTopNum / 2;
    for (int id : found) {
        // Header blocks count columns from 1, the lookup from 0. A block over exactly this one
        // column is removed first, since it would overlap the two new ones.
        const int position = FindShownColumn(id, &def) + 1;
        def.m_headerBlocks.erase(std::remove_if(def.m_headerBlocks.begin(), def.m_headerBlocks.end(),
                                                [position](const FormHeaderBlock& b) {
                                                    return b.nCol1 == position && b.nCol2 == position;
                                                }),
                                 def.m_headerBlocks.end());
        int row = 0;
        int level = 0;
        for (int f = 0; f < 5; ++f) {
            for (int l = 0; l < 6; ++l) {
                if (m_levelColumnId[size_t(f)][size_t(l)] == id) {
                    row = f;
                    level = l;
                }
            }
        }
        // Neighbouring positions take different label series. Position index 1 at level index 2
        // gives 1 * 6 + 2 = 8, which is "③"; position index 2 at level index 1 gives 0 + 1, which
        // is "⑵".
        def.m_headerBlocks << FormHeaderBlock(position, half + 1, position, def.nTopNum,
                                              kLevelLabels.mid((row % 2) * 6 + level, 1));
    }
    def.m_headerBlocks << FormHeaderBlock(first + 1, 1, first + int(found.size()), half, QStringLiteral("科目"));
}

// ---- rows ------------------------------------------------------------------------------------------------------------

void CCkRptDoc::LoadRows()
{
    // The limits come first because EvaluateFormulaColumns hands m_mostDecimals to the formulas.
    LimitNumberDecimals();
    const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    DetailQueryResult result;
    QueryPeriodSums(result);
    std::array<LevelItems, 6> items;
    for (int level = 0; level < 6; ++level) {
        LoadLevelItems(level, items[size_t(level)]);
    }
    m_rows.clear();
    m_rowMarks.clear();
    QStringList pathCodes(kPathCells);
    std::array<int, 6> pathLevels{};
    // Starts with an empty path at level 0, so all result rows take part.
    BuildTreeRows(0, FindShownColumn(kNameColumn), pathCodes, pathLevels, result, items);
    FormatRowCaptions();
    EvaluateFormulaColumns(1, result);
    // Has to be last: it decides by the number cells, which stay empty until the formulas have
    // run.
    DropEmptyRows();
}

void CCkRptDoc::FormatNumberColumns()
{
    FormatNumberCells(true);
}

void CCkRptDoc::LimitNumberDecimals()
{
    // Unit 0 allows two decimals, the larger units none. The minimum below only ever lowers a
    // column's setting: with unit 0, four decimals become two and a column set to none stays at
    // none.
    const int most = m_amountUnit == 0 ? 2 : 0;
    for (int c = 0; c < m_types.size(); ++c) {
        if (!m_types[c].startsWith(QLatin1String("NUMBER")) || m_sumModes.value(c) != 1) {
            continue;
        }
        m_mostDecimals[c] = std::min(m_mostDecimals.value(c), most);
        m_leastDecimals[c] = std::min(m_leastDecimals.value(c), most);
        // The definition is kept in step, so that it shows the same decimals as the working lists.
        if (c < m_definition.m_columns.size()) {
            m_definition.m_columns[c].nMore = m_mostDecimals[c];
            m_definition.m_columns[c].nLess = m_leastDecimals[c];
        }
    }
}

// Fills the result with one entry per combination of account, five items, source and remark, taken
// from the journal rows up to the report month. Without a database the result is left empty, and
// the items then simply have no rows below them.
void CCkRptDoc::QueryPeriodSums(DetailQueryResult& result)
{
    result.Clear();
    if (!m_pDatabase) {
        return;
    }
    // Written out: the item positions' patterns keep the journal's indexes only so.
    Condition where = Condition::Between(QStringLiteral("TT"), QVariant(), m_reportMonth);
    // A restriction is needed only when exactly one source is wanted: books alone gives JC='0',
    // reported alone JC='1'. With both flags set, or neither, rows of both sources are read.
    if ((m_includeBooks != 0) != (m_includeReported != 0)) {
        where = where && Condition::Equals(QStringLiteral("JC"), QString::number(m_includeBooks != 0 ? 0 : 1));
    }
    if (m_includeUnreviewed == 0) {
        where = where && Condition::Equals(QStringLiteral("MK"), QStringLiteral("4"));
    }
    for (int f = 0; f < 5; ++f) {
        // A group of -1 leaves the position unrestricted. Otherwise group 3 with the filter "01"
        // gives the mask "301*", and an empty filter gives "3*", the whole group.
        if (m_itemGroup[size_t(f)] >= 0) {
            // A typed item prefix: "?" and "*" stay wildcards, every other
            // character (an apostrophe, "#", "[") matches only itself.
            where = where && Condition::MatchesMask(QStringLiteral("KNO%1").arg(f),
                                                    QString::number(m_itemGroup[size_t(f)]) + m_itemFilter[size_t(f)] +
                                                        QLatin1Char('*'));
        }
    }
    if (!m_accountFilter.isEmpty()) {
        where = where && Condition::CodeOrBelow(QStringLiteral("KNO"), m_accountFilter);
    }
    std::array<bool, 5> dashed{};
    for (int f = 0; f < 5; ++f) {
        const int level = LevelOfRowKind(f);
        // An empty code at a position that is output at level index 0 to 4 is turned into "--"
        // further down. That is the code LoadLevelItems gives its entry for empty positions, so
        // the two can match.
        dashed[size_t(f)] = level >= 0 && level <= 4;
    }
    // The journal rows are summed here as they stream by, one entry per
    // combination: grouping them in the query made the engine sort every
    // row of the year in memory first, which cost more memory than the
    // whole table and no less time. Whether a row is booked in the period
    // is still the query's own comparison.
    CDaoRowReader reader(m_pDatabase,
                         QStringLiteral("Select Rtrim(KNO) As Account,Rtrim(KNO0) As Item0,Rtrim(KNO1) As Item1,"
                                        "Rtrim(KNO2) As Item2,Rtrim(KNO3) As Item3,Rtrim(KNO4) As Item4,"
                                        "Rtrim(Jc) As Source,Rtrim(bz) As Remark,f,my,nu,"
                                        "iif(Cer<>'' And TT=?,1,0) As InPeriod,iif(Cer<>'',1,0) As Booked "
                                        "From PM ") +
                             where.Where(),
                         {m_reportMonth});
    constexpr int kTexts = DetailQueryResult::kTextCount;
    // The texts in the order the result's texts keep.
    static const char* const kTextColumns[kTexts] = {"Account", "Item0", "Item1", "Item2",
                                                     "Item3",   "Item4", "Source", "Remark"};
    const ResultColumns columns(reader);
    std::array<int, kTexts> textAt{};
    for (int i = 0; i < kTexts; ++i) {
        textAt[size_t(i)] = columns.At(QLatin1String(kTextColumns[i]));
    }
    const int kF = columns.At(QStringLiteral("F"));
    const int kMy = columns.At(QStringLiteral("MY"));
    const int kNu = columns.At(QStringLiteral("NU"));
    const int kInPeriod = columns.At(QStringLiteral("InPeriod"));
    const int kBooked = columns.At(QStringLiteral("Booked"));
    // A sum as the engine's Sum adds it: NULL terms left out, the rounding
    // error of each addition carried (Neumaier).
    struct Sum {
        double total = 0;
        double carry = 0;
        void Add(double value)
        {
            // Adding 1 to 1e16 leaves total at 1e16, while carry takes the lost 1. Adding -1e16
            // afterwards brings total to 0 and Value() still returns 1, where a plain sum would
            // give 0. The larger operand has to come first in the correction, hence the
            // comparison.
            const double next = total + value;
            carry += std::fabs(total) >= std::fabs(value) ? (total - next) + value : (value - next) + total;
            total = next;
        }
        double Value() const { return total + carry; }
    };
    struct Group {
        QByteArray key;
        std::array<Sum, DetailQueryResult::kRealCount> sums;
    };
    // The groups stand in the order they are first met; index leads from a key to its place here.
    std::vector<Group> groups;
    QHash<QByteArray, int> index;
    QByteArray key;
    while (reader.MoveNext()) {
        // The texts joined by NUL bytes order as the columns one by one.
        key.clear();
        for (int i = 0; i < kTexts; ++i) {
            if (i > 0) {
                // The separator also keeps different combinations apart: "1" with "23" and "12"
                // with "3" would otherwise give the same key.
                key.append('\0');
            }
            key.append(reader.GetUtf8(textAt[size_t(i)]));
        }
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            // The size is taken before push_back, so it is the place the new group is about to
            // get.
            found = index.insert(key, int(groups.size()));
            groups.push_back(Group{key, {}});
        }
        std::array<Sum, DetailQueryResult::kRealCount>& sums = groups[size_t(*found)].sums;
        // A NULL f leaves the row out of the signed balance, as f * value would be NULL, and makes
        // it neither debit nor credit.
        const bool hasF = reader.GetKind(kF) != CDaoRowReader::Null;
        const double f = reader.GetReal(kF);
        const bool inPeriod = reader.GetInt(kInPeriod) != 0;
        const bool booked = reader.GetInt(kBooked) != 0;
        for (int q = 0; q < 2; ++q) {
            const int column = q == 0 ? kMy : kNu;
            if (reader.GetKind(column) == CDaoRowReader::Null) {
                continue;
            }
            const double value = reader.GetReal(column);
            // Each quantity fills five consecutive sums from its base: the signed balance, debit
            // and credit of the period, then debit and credit of all booked rows. Two rows booked
            // in the period, f=1 with 100 and f=-1 with 30, give 70, 100, 30, 100, 30. A row with
            // an empty Cer counts in the balance alone.
            const int base = q == 0 ? DetailQueryResult::kBalance : DetailQueryResult::kQuantityBalance;
            if (hasF) {
                sums[size_t(base)].Add(f * value);
            }
            // Each conditional sum adds 0 where its condition fails.
            const bool debit = hasF && f == 1;
            const bool credit = hasF && f == -1;
            sums[size_t(base + 1)].Add(debit && inPeriod ? value : 0);
            sums[size_t(base + 2)].Add(credit && inPeriod ? value : 0);
            sums[size_t(base + 3)].Add(debit && booked ? value : 0);
            sums[size_t(base + 4)].Add(credit && booked ? value : 0);
        }
    }
    // In the order of the combinations, as a grouped query gives them.
    std::vector<int> order(groups.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = int(i);
    }
    std::sort(order.begin(), order.end(),
              [&groups](int a, int b) { return groups[size_t(a)].key < groups[size_t(b)].key; });
    for (QStringList& list : result.texts) {
        list.reserve(qsizetype(groups.size()));
    }
    for (QList<double>& list : result.reals) {
        list.reserve(qsizetype(groups.size()));
    }
    for (int g : order) {
        const Group& group = groups[size_t(g)];
        // A key holds kTexts - 1 separators, so the split gives one part per text even where texts
        // are empty, and the index i means the same here as in kTextColumns.
        const QList<QByteArray> texts = group.key.split('\0');
        for (int i = 0; i < kTexts; ++i) {
            const QString text = QString::fromUtf8(texts.value(i));
            // Turns the text index into an item position; the account, source and remark fall
            // outside 0 to 4 and keep an empty text as it is.
            const int f = i - DetailQueryResult::kItem0;
            const bool item = f >= 0 && f < 5;
            result.texts[size_t(i)].append(item && dashed[size_t(f)] && text.isEmpty() ? QStringLiteral("--") : text);
        }
        for (int i = 0; i < DetailQueryResult::kRealCount; ++i) {
            result.reals[size_t(i)].append(group.sums[size_t(i)].Value());
        }
    }
}

// Lists code and name of what can stand at a level, in code order. BuildLevel depends on that
// order to recognise an item with sub-items by looking at the next entry. An unused level gives an
// empty list.
void CCkRptDoc::LoadLevelItems(int level, LevelItems& items)
{
    items.clear();
    const int rowKind = m_levelOrder[size_t(level)];
    if (rowKind < 0 || !m_pDatabase) {
        return;
    }
    auto load = [this, &items](const QString& sql) {
        LX_Dbset set(0, 0, 2, m_pDatabase);
        set.m_textNames[0] = QStringLiteral("Code");
        set.m_textNames[1] = QStringLiteral("Name");
        set.Open(dbOpenSnapshot, sql);
        while (!set.IsEOF()) {
            items.append(LevelItem{set.m_texts[0], set.m_texts[1]});
            set.MoveNext();
        }
    };
    if (rowKind == kAccountRow) {
        load(QStringLiteral("Select Rtrim(KNO) As Code,Rtrim(NA) As Name From Subt Where OP='a' Order by KNO"));
        return;
    }
    // The bottom level limits the code length. CodeLength does not count the group digit, which is
    // why 1 is added wherever it is compared with a whole code.
    const int bottom = m_bottomLevel[size_t(rowKind)];
    const int group = m_itemGroup[size_t(rowKind)];
    if (group >= 0) {
        load(QStringLiteral("Select Rtrim(KNO) As Code,Rtrim(NA) As Name From PRG ") +
             (Condition::BeginsWith(QStringLiteral("KNO"), QString::number(group)) &&
              Condition::Between(QStringLiteral("Len(Rtrim(KNO))"), QVariant(), m_itemLedger.Levels().CodeLength(group, bottom) + 1))
                 .Where() +
             QStringLiteral(" Order By KNO"));
        return;
    }
    // Without a fixed group the items of all ten group digits are taken. Each group has its own
    // level lengths, so the limit is set per digit and the conditions are joined by "or".
    QList<Condition> groups;
    for (int g = 0; g < 10; ++g) {
        groups << (Condition::BeginsWith(QStringLiteral("KNO"), QString::number(g)) &&
                   Condition::Between(QStringLiteral("Len(Rtrim(KNO))"), QVariant(), m_itemLedger.Levels().CodeLength(g, bottom) + 1));
    }
    load(QStringLiteral("Select Rtrim(KNO) As Code,Rtrim(NA) As Name From PRG ") + Condition::AnyOf(groups).Where() +
         QStringLiteral(" Order By KNO"));
    items.erase(std::remove_if(items.begin(), items.end(),
                               [bottom, &levels = m_itemLedger.Levels()](const LevelItem& item) {
                                   const int group = TextToInt(item.code.left(1));
                                   return item.code.size() > levels.CodeLength(group, bottom) + 1;
                               }),
                items.end());
    // A position written as NULL is as empty as one written as ''.
    if (SelectLong(m_pDatabase, FormatString("Select Count(*) From PM Where KNO%d='' Or KNO%d Is Null", rowKind, rowKind))
        > 0) {
        // Only a position without a fixed group gets this entry, as the mask of a fixed group asks
        // for codes that begin with the group digit. The count looks at the whole journal, not at
        // the filtered rows; whether the entry then shows up without data depends on the
        // drop-empty flag.
        items.prepend(LevelItem{QStringLiteral("--"), QStringLiteral("*** *** ***")});
    }
}

// True as soon as one result row fits all filled levels of the path. An account has to match
// exactly, while an item also covers the codes below it. An empty path fits any row, and a result
// without rows gives false.
bool CCkRptDoc::PathHasData(const QStringList& pathCodes, const DetailQueryResult& result) const
{
    for (int i = 0; i < result.RowCount(); ++i) {
        bool all = true;
        for (int level = 0; level < 6 && all; ++level) {
            const QString& code = pathCodes.value(level);
            const int rowKind = m_levelOrder[size_t(level)];
            if (code.isEmpty() || rowKind < 0) {
                continue;
            }
            const QString& text = result.texts[size_t(KeyColumn(rowKind))].at(i);
            all = rowKind == kAccountRow ? text == code : text.startsWith(code);
        }
        if (all) {
            return true;
        }
    }
    return false;
}

// Narrows the result to the rows under the path above depth and hands them to BuildLevel, which
// then narrows them further itself. At depth 0 nothing is checked and all rows go in.
void CCkRptDoc::BuildTreeRows(int depth, int nameColumn, QStringList& pathCodes, std::array<int, 6>& pathLevels,
                              const DetailQueryResult& result, const std::array<LevelItems, 6>& items)
{
    // The result rows under the path built so far.
    QList<int> rows;
    rows.reserve(result.RowCount());
    // Works on a copy, cleared from depth downwards, so that only the levels above count and the
    // caller's path stays unchanged.
    QStringList above = pathCodes;
    for (int level = depth; level < 6; ++level) {
        above[level].clear();
    }
    for (int i = 0; i < result.RowCount(); ++i) {
        bool all = true;
        for (int level = 0; level < depth && all; ++level) {
            const int rowKind = m_levelOrder[size_t(level)];
            if (above[level].isEmpty() || rowKind < 0) {
                continue;
            }
            const QString& text = result.texts[size_t(KeyColumn(rowKind))].at(i);
            all = rowKind == kAccountRow ? text == above[level] : text.startsWith(above[level]);
        }
        if (all) {
            rows.append(i);
        }
    }
    BuildLevel(depth, nameColumn, pathCodes, pathLevels, result, items, rows);
}

// Adds a row for each item of this level and goes one level deeper below it. pathCodes and
// pathLevels are shared by the whole recursion: an entry is set for the time its item is worked on
// and cleared again before the next one.
void CCkRptDoc::BuildLevel(int depth, int nameColumn, QStringList& pathCodes, std::array<int, 6>& pathLevels,
                           const DetailQueryResult& result, const std::array<LevelItems, 6>& items,
                           const QList<int>& rows)
{
    if (depth >= 6 || m_levelOrder[size_t(depth)] < 0) {
        return;
    }
    const int rowKind = m_levelOrder[size_t(depth)];
    const bool account = rowKind == kAccountRow;
    const QStringList& keys = result.texts[size_t(KeyColumn(rowKind))];
    // The rows ordered by this level's key: the rows under an item are one range.
    QList<int> sorted = rows;
    // The searches below need this order, made with the same comparison they use. Each item then
    // finds its rows by two binary searches instead of a pass over all of them.
    std::stable_sort(sorted.begin(), sorted.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    const auto below = [&keys](int row, const QString& value) { return keys[row] < value; };
    const LevelItems& list = items[size_t(depth)];
    for (int i = 0; i < list.size(); ++i) {
        const QString& code = list[i].code;
        pathCodes[depth] = code;
        // Accounts, the "--" entry and codes without a valid level count as level 0, so they add
        // nothing to the indent.
        pathLevels[size_t(depth)] = account || code == u"--" ? 0 : std::max(m_itemLedger.Levels().CodeLevel(code), 0);
        // The range runs from the code itself to just before the code with one character added.
        // For item "301" the end "301" + U+FFFF takes in "301" and "30101" but not "302"; for
        // account "301" the end "301" + NUL already shuts out "30101", so only the exact code
        // remains.
        const auto first = std::lower_bound(sorted.begin(), sorted.end(), code, below);
        const auto last =
            std::lower_bound(first, sorted.end(), account ? code + QChar(0) : code + QChar(0xFFFF), below);
        // With the drop-empty flag off, the item gets its row and the levels below it even though
        // no journal row belongs to it.
        if (m_dropEmpty[size_t(rowKind)] != 0 && first == last) {
            pathCodes[depth].clear();
            pathLevels[size_t(depth)] = 0;
            continue;
        }
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        for (int level = 0; level < kPathCells; ++level) {
            row[m_nShown + level] = pathCodes[level];
        }
        if (nameColumn >= 0) {
            // One step per outer level plus one per code level of the items on the path, two
            // blanks each. An item of level 2 at depth 1, under an item of level 1, gets 1 + 1 + 2
            // = 4 steps, so 8 blanks.
            int indent = depth;
            for (int level = 0; level < 5; ++level) {
                indent += pathLevels[size_t(level)];
            }
            row[nameColumn] = QString(2 * indent, QLatin1Char(' ')) + list[i].name;
        }
        m_rows.append(row);
        m_rowMarks.append(mark);
        // Sub-items listed after their parent stand at the same depth.
        const bool parent = !account && i + 1 < list.size() && list[i + 1].code.startsWith(code);
        // Only an item without listed sub-items opens the next level. With "301" followed by
        // "30101", the deeper rows appear under "30101" only; opening them under "301" too would
        // list the same data twice.
        if (!parent) {
            // Only this item's range is passed on, so the rows to sort and search shrink with each
            // level.
            BuildLevel(depth + 1, nameColumn, pathCodes, pathLevels, result, items,
                       QList<int>(first, last));
        }
        // The path cells below a row's own level must be empty, because FormatRowCaptions and
        // DropEmptyRows take the deepest filled cell as what the row stands for.
        pathCodes[depth].clear();
        pathLevels[size_t(depth)] = 0;
    }
}

// Writes the code of each row into the column of its own level only; the codes of the levels above
// stay out of sight in the path cells. Columns that are not shown are found as -1 and skipped.
void CCkRptDoc::FormatRowCaptions()
{
    const int accountColumn = FindShownColumn(m_accountColumnId);
    std::array<int, 5> groupColumns{};
    std::array<std::array<int, 6>, 5> levelColumns{};
    for (int f = 0; f < 5; ++f) {
        groupColumns[size_t(f)] = FindShownColumn(m_groupColumnId[size_t(f)]);
        for (int l = 0; l < 6; ++l) {
            levelColumns[size_t(f)][size_t(l)] = FindShownColumn(m_levelColumnId[size_t(f)][size_t(l)]);
        }
    }
    for (QStringList& row : m_rows) {
        // The deepest filled path cell belongs to the level the row was made for.
        int deepest = -1;
        for (int level = 0; level < 6; ++level) {
            if (!row.value(m_nShown + level).isEmpty() && m_levelOrder[size_t(level)] >= 0) {
                deepest = level;
            }
        }
        if (deepest < 0) {
            continue;
        }
        const QString code = row[m_nShown + deepest];
        const int rowKind = m_levelOrder[size_t(deepest)];
        if (rowKind == kAccountRow) {
            if (accountColumn >= 0) {
                row[accountColumn] = code;
            }
            continue;
        }
        const int groupColumn = groupColumns[size_t(rowKind)];
        const std::array<int, 6>& levels = levelColumns[size_t(rowKind)];
        // The "--" entry has no group digit and no level length to take apart, so it goes
        // unchanged into the group column and the first level column.
        if (code == u"--") {
            if (groupColumn >= 0) {
                row[groupColumn] = code;
            }
            if (levels[0] >= 0) {
                row[levels[0]] = code;
            }
            continue;
        }
        const int length = int(code.size()) - 1;
        const int group = TextToInt(code.left(1));
        int level = -1;
        for (int l = 0; l < 6 && level < 0; ++l) {
            // The length must equal that of a level exactly. A code that fits no level keeps its
            // name but gets no code captions.
            if (m_itemLedger.Levels().CodeLength(group, l) == length) {
                level = l;
            }
        }
        if (level < 0) {
            continue;
        }
        if (groupColumn >= 0) {
            // The width is the code length plus the level, which pads the code with one blank on
            // the left per level. With level lengths of 2 and 4, "30102" has length 4 and level 1,
            // so it becomes " 0102".
            row[groupColumn] = QStringLiteral("%1").arg(code.mid(1), length + level);
        }
        if (levels[size_t(level)] >= 0) {
            // Shows only the part the level adds: with level lengths of 2 and 4, "30102" at level
            // 1 gives mid(1 + 2), which is "02". Level 0 has nothing above it and shows all that
            // follows the group digit.
            row[levels[size_t(level)]] = level == 0 ? code.mid(1) : code.mid(1 + m_itemLedger.Levels().CodeLength(group, level - 1));
        }
    }
}

// Tries the formula by evaluating it against an empty result, so the check needs no journal data.
// Columns of another kind and indexes out of range are left to the base class, and a blank formula
// is accepted.
bool CCkRptDoc::CheckColumnFormula(const QList<FormColumn>& columns, int index, QString& message)
{
    const FormColumnSpec spec = columns.value(index).ParseSpec();
    if (index < 0 || index >= columns.size() || spec.kind != FormColumnSpec::Formula) {
        return CLxDoc::CheckColumnFormula(columns, index, message);
    }
    const QString formula = ColumnFormulaOf(columns, index);
    if (!CCaculate::IsNonBlank(formula)) {
        return true;
    }
    // Declared before calc because calc is given a pointer to it.
    const DetailQueryResult none;
    CCkCaculate calc;
    calc.SetQueryResult(&none, m_levelOrder);
    return AcceptsEvaluatedFormula(calc, formula, message);
}

// Fills the formula cells of all rows. The shown index says which cell to write, the definition
// index where the formula and the decimals are kept; the two lists run in parallel.
void CCkRptDoc::EvaluateFormulaColumns(int withQuantities, const DetailQueryResult& result)
{
    QList<int> shown;
    QList<int> definition;
    for (int i = 0; i < m_shownMap.size(); ++i) {
        const int c = m_shownMap[i];
        if (m_kinds.value(c) == 1 && CCaculate::IsNonBlank(m_formulas.value(c))) {
            shown << i;
            definition << c;
        }
    }
    if (shown.isEmpty()) {
        return;
    }
    CCkCaculate calc;
    calc.SetNotice(ShowUserMessage);
    // Every row as one calculation: each file the formulas fetch from is
    // read once for all of them, and not held once the rows are done.
    const CCaculateChild::Calculation calculation(calc);
    calc.withQuantities = withQuantities;
    calc.amountUnit = m_amountUnit;
    calc.SetQueryResult(&result, m_levelOrder);
    if (m_pDatabase && m_pDatabase->IsOpen()) {
        calc.SelectDataFile(m_pDatabase->GetName());
    }
    for (QStringList& row : m_rows) {
        for (int level = 0; level < kPathCells; ++level) {
            // The formulas are evaluated for the codes in these cells, so they have to be set
            // before the row's first formula.
            calc.pathCodes[level] = row.value(m_nShown + level);
        }
        for (int k = 0; k < shown.size(); ++k) {
            calc.decimals = m_mostDecimals.value(definition[k]);
            // Cleared for each cell, so that an error in one formula does not carry over into the
            // next.
            calc.SetErrorCode(0);
            QString text;
            int type = 0;
            if (!calc.Evaluate(text, type, m_formulas.value(definition[k]))) {
                // A failed formula leaves an empty cell, which DropEmptyRows counts as no value.
                text.clear();
            }
            row[shown[k]] = text;
        }
    }
}

// Removes rows without any number text, unless rows still stand below them or the drop-empty flag
// of their row kind is off. A row with neither numbers nor a path goes in any case.
void CCkRptDoc::DropEmptyRows()
{
    QList<int> numberColumns;
    for (int i = 0; i < m_shownMap.size(); ++i) {
        if (m_types.value(m_shownMap[i]).startsWith(QLatin1String("NUMBER"))) {
            numberColumns << i;
        }
    }
    // Runs from the bottom so that the rows below an item are judged before the item itself. An
    // item whose sub-rows have all gone then no longer counts as a parent, and removing a row does
    // not shift those still to be tested.
    for (int r = int(m_rows.size()) - 1; r >= 0; --r) {
        const QStringList& row = m_rows[r];
        bool keep = false;
        for (int i : numberColumns) {
            keep = keep || !row.value(i).isEmpty();
        }
        int deepest = -1;
        // The next row lies below this one when it begins with the code of each filled path cell:
        // "301" is a parent if "30101" follows, or "301" with a code at the next level, but not if
        // "302" follows.
        bool parent = r + 1 < m_rows.size();
        for (int level = 0; level < kPathCells; ++level) {
            const QString code = row.value(m_nShown + level);
            if (code.isEmpty()) {
                continue;
            }
            deepest = level;
            // In tree order what lies under a row follows it at once.
            parent = parent && m_rows[r + 1].value(m_nShown + level).startsWith(code);
        }
        keep = keep || (parent && deepest >= 0);
        if (!keep && deepest >= 0) {
            // The flag belongs to the kind of the row's own level, so items of one position can be
            // dropped while empty accounts stay.
            const int rowKind = m_levelOrder[size_t(deepest)];
            keep = rowKind < 0 || m_dropEmpty[size_t(rowKind)] == 0;
        }
        if (!keep) {
            m_rows.removeAt(r);
            // The marks are matched to the rows by index, so both lists lose the same entry.
            if (r < m_rowMarks.size()) {
                m_rowMarks.removeAt(r);
            }
        }
    }
}

/*
 * Loads indicator rows from the database and lays them out as text cells of a form.
 * InitQueryParameters turns the stored query texts into members and AskQueryParameters lets the
 * operator change them; LoadRows then builds a query from them and hands the result to
 * FillLedgerRows. That method places each value through the map made by ColumnMap, so a value
 * whose column is not shown is dropped, and ends by refreshing the head texts. OnCloseDocument
 * writes the members back in the order InitQueryParameters reads them. Derived ledgers replace the
 * columns and the load but share FillLedgerRows.
 */
#include "budget/CZbBookDoc.h"

#include "budget/IndicatorLedgerQueryDialog.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimLevels.h"
#include "platform/fw/ModalSeam.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QHash>

namespace {

// The columns of the ledgers of kinds 1 and 2, in form order.
struct LedgerColumn {
    int id;
    const char* spec;
    int width;
    int decimals;
};
// The ids name the cells FillLedgerRows writes (1 month, 2 day and so on) and do not follow the
// form order, so a column that is moved must keep its id. The seven text columns must stay in
// front: derived ledgers cut the list after the seventh and append amounts of their own.
const LedgerColumn kBaseColumns[] = {
    {4, "代码/STRING DIGIT/LEFT", 12, 0}, {5, "名称/STRING/LEFT", 22, 0},    {1, "月/STRING DIGIT/MID", 3, 0},
    {2, "日/STRING DIGIT/MID", 3, 0},     {3, "单号/STRING DIGIT/MID", 6, 0}, {6, "文号/STRING/LEFT", 10, 0},
    {7, "摘要/STRING/LEFT", 20, 0},       {8, "原指标/NUMBER/RIGHT", 16, 2},  {9, "已分指标/NUMBER/RIGHT", 16, 2},
    {10, "待分数/NUMBER/RIGHT", 16, 2},
};

QString Number(int value)
{
    return QString::number(value);
}

} // namespace

CZbBookDoc::CZbBookDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

CZbBookDoc::~CZbBookDoc() = default;

QString CZbBookDoc::LedgerName(int kind)
{
    static const char* const names[] = {"指标总账",   "上级指标账",       "本级待分指标账", "单位指标账",
                                        "单位指标支出账", "上下级指标对账单", "三栏式指标账"};
    return kind >= 0 && kind < 7 ? QString::fromUtf8(names[kind]) : QString();
}

void CZbBookDoc::InitQueryParameters()
{
    QStringList& texts = QueryTexts();
    // A list of any other length, such as an empty one, is replaced as a whole, so the fixed
    // indexes below cannot run past its end.
    if (texts.size() != kQueryTextCount) {
        texts = QStringList{QStringLiteral("0"), QString(), QString(), QString(), QString(),
                            QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                            QStringLiteral("1")};
    }
    nGroup = TextToInt(texts[0], 0);
    sDepartment = texts[1];
    sSubject = texts[2];
    nOption = TextToInt(texts[3], 0);
    sUnit = texts[4];
    for (int i = 0; i < 3; ++i) {
        nKindFlags[i] = TextToInt(texts[5 + i], 0);
    }
    for (int i = 0; i < 2; ++i) {
        nSourceFlags[i] = TextToInt(texts[8 + i], 0);
    }
    nFixedColumns = 10;
    // Template 223 gives kind 0 and 228 gives kind 5.
    nKind = m_nFlag - kFirstTemplate;
}

void CZbBookDoc::OnCloseDocument()
{
    QStringList& texts = QueryTexts();
    // Ten texts in the order of InitQueryParameters: with another count the next reading would
    // discard them for the defaults.
    texts = QStringList{Number(nGroup),         sDepartment,           sSubject,
                        Number(nOption),        sUnit,                 Number(nKindFlags[0]),
                        Number(nKindFlags[1]),  Number(nKindFlags[2]), Number(nSourceFlags[0]),
                        Number(nSourceFlags[1])};
    CLxDoc::OnCloseDocument();
}

void CZbBookDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(LedgerName(nKind));
    def.nOpen = 0;
    def.nTopNum = 2;
}

void CZbBookDoc::AppendBaseColumns(FormDefinition& def)
{
    for (const LedgerColumn& c : kBaseColumns) {
        // The id goes in raised by 100 (代码, id 4, as 104) and the width twice, so 12 becomes 1212;
        // lookups such as FindShownColumn use the plain id.
        def.m_columns.append(
            FormColumn(c.id + 100, c.width * 100 + c.width, c.decimals, c.decimals, QString::fromUtf8(c.spec)));
    }
}

void CZbBookDoc::MakeDefaultColumns(FormDefinition& def)
{
    def.m_columns.clear();
    AppendBaseColumns(def);
    CLxDoc::MakeDefaultColumns(def);
}

int CZbBookDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    const int id = def.m_columns.value(column).ColumnId();
    if (id == 7) {
        return 1;
    }
    if (id == 6 && nKind == 4) {
        return 0;
    }
    return 2;
}

void CZbBookDoc::MakeDefaultNotes(FormDefinition& def)
{
    def.m_notes.clear();
    def.m_notes.append(FormNote(0, 0, 0, 1, 0, QStringLiteral("科目"), QString()));
    def.m_notes.append(FormNote(0, 0, 49, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页")));
    def.m_notes.append(FormNote(0, 0, 75, 1, 0, QStringLiteral("部门"), QString()));
}

bool CZbBookDoc::AskQueryParameters(int load)
{
    if (!load) {
        return false;
    }
    // The dialog starts from the present values, and the members change only after OK, so a cancel
    // leaves the last query intact.
    IndicatorLedgerQueryDialog dialog(nKind, m_itemLedger, m_pDatabase, nGroup, sSubject, sDepartment, nOption);
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    nGroup = dialog.classDigit;
    sDepartment = dialog.deptCode;
    sSubject = dialog.subjectCode;
    nOption = dialog.includeDistribution;
    return true;
}

QList<int> CZbBookDoc::ColumnMap() const
{
    QList<int> map;
    for (int id = 1; id <= nFixedColumns; ++id) {
        map.append(FindShownColumn(id));
    }
    return map;
}

void CZbBookDoc::LoadRows()
{
    WaitPopup wait;
    m_rows.clear();
    m_rowMarks.clear();
    const QList<int> map = ColumnMap();
    IndicatorRowArray rows;
    if (m_pDatabase) {
        IndicatorRow work;
        IndicatorLedgerQuery query;
        query.group = nGroup;
        query.kind = nKind;
        query.subject = sSubject;
        query.department = sDepartment;
        query.withAllocations = nOption != 0;
        work.LoadIndicatorLedgerRows(m_itemLedger.Levels(), query, rows, m_pDatabase);
    }
    FillLedgerRows(map, rows);
}

void CZbBookDoc::FormatNumberColumns()
{
    FormatNumberCells(true);
}

QString CZbBookDoc::ItemName(const QString& code) const
{
    CCkKm item(m_itemLedger, code);
    UserMessage why;
    // Without a database nothing is read and the name stays empty, the same answer as for a
    // missing item.
    const bool found = m_pDatabase && item.Select(m_pDatabase, CCkKm::kExact, &why) > 0;
    ShowUserMessage(why);
    return found ? item.NA : QString();
}

void CZbBookDoc::FillLedgerRows(const QList<int>& map, const IndicatorRowArray& rows)
{
    const auto at = [&](int id) { return id >= 1 && id <= map.size() ? map[id - 1] : -1; };
    // Subjects and units repeat on thousands of rows: each name is read once.
    QHash<QString, QString> names;
    const auto name = [&](const QString& code) {
        // An empty name is stored too, so a code without an item is looked up once and not again
        // on each row.
        auto found = names.find(code);
        if (found == names.end()) {
            found = names.insert(code, ItemName(code));
        }
        return found.value();
    };
    // Carries over from row to row: a unit row does not set it and so takes the indent left by the
    // rows above. After a subject of level 1 (code moved by 1 space, name by 2) it is 2, and the
    // name of a unit row below starts after 4 spaces.
    int level = 0;
    for (const IndicatorRow& r : rows) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        const auto put = [&](int id, const QString& text) {
            const int column = at(id);
            if (column >= 0 && column < row.size()) {
                row[column] = text;
            }
        };
        put(1, r.T.mid(4, 2));
        put(2, r.T.mid(6, 2));
        put(3, r.DH);
        const bool fromUnit = r.KNO4.size() >= 2;
        const QString code = fromUnit ? r.KNO4 : r.KNO0;
        if (!fromUnit && code.size() >= 2) {
            // A code of no level (a stray row) is shown at the first.
            level = qMax(m_itemLedger.Levels().CodeLevel(code), 0);
            put(4, QString(level, QLatin1Char(' ')) + code.mid(1));
        }
        if (code.size() >= 2) {
            const QString found = name(code);
            if (!found.isEmpty()) {
                put(5, QString(2 * level, QLatin1Char(' ')) + found);
            }
        }
        if (r.KNO0.size() >= 2) {
            ++level;
        }
        put(6, r.WNZ);
        put(7, r.Mry);
        // Amount 0 belongs to id 8; a row with fewer amounts than the map has ids gives 0 for the
        // rest.
        for (int id = 8; id <= map.size(); ++id) {
            const double amount = r.ColumnAmounts.value(id - 8);
            put(id, StripSeparators(FormatNumber(amount, 0, 0, 2)));
        }
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
    if (m_rows.isEmpty()) {
        AddBlankRow();
    }
    UpdateHeadTexts();
}

QString CZbBookDoc::GroupHeadText() const
{
    switch (nGroup) {
    case 3: return QStringLiteral("类别：一般预算支出");
    case 4: return QStringLiteral("类别：基金预算支出");
    default: return QString();
    }
}

void CZbBookDoc::UpdateHeadTexts()
{
    sSubjectHead.clear();
    sUnitHead.clear();
    // An item that is not found leaves its head text empty.
    const QString department = sDepartment.isEmpty() ? QString() : ItemName(sDepartment);
    if (!department.isEmpty()) {
        sUnitHead = QStringLiteral("部门：%1").arg(department);
    }
    // A subject shorter than two characters is not looked up: the head then names the group
    // instead.
    if (sSubject.size() >= 2) {
        const QString subject = ItemName(sSubject);
        if (!subject.isEmpty()) {
            sSubjectHead = QStringLiteral("科目：(%1)%2").arg(sSubject.mid(1), subject);
        }
    } else {
        sSubjectHead = GroupHeadText();
    }
}

void CZbBookDoc::ToggleSource(int index)
{
    if (index < 0 || index > 1) {
        return;
    }
    nSourceFlags[index] = nSourceFlags[index] == 0 ? 1 : 0;
    // With the flags 1 and 0, switching source 0 leaves both at 0, so source 1 is turned on: the
    // result is 0 and 1.
    if (nSourceFlags[0] == 0 && nSourceFlags[1] == 0) {
        nSourceFlags[1 - index] = 1;
    }
}

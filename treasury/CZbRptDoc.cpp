/*
 * Builds the budget statement: a tree of items and units whose figures come from column formulas.
 * InitQueryParameters and AskQueryParameters set the query, and ApplyTreeSettings derives the tree
 * settings from it. LoadRows then reads the data into m_data, builds the tree rows, adds the
 * totals and evaluates the formulas per row. StatementCalculator joins the two sides by answering
 * a formula's functions from the data for the row's codes. Those codes travel in hidden cells
 * behind the shown columns, so the order of the steps in LoadRows matters.
 */
#include "treasury/CZbRptDoc.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "fiscal/DimLevels.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/CCaculateChild.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "treasury/ReportOpenDialog.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <cmath>

namespace {

// The number of query texts, which are read by position; InitQueryParameters and
// AskQueryParameters must agree on the order.
constexpr int kStatementTexts = 11;
// The first hidden cell: the code of the row's first index dimension, or a
// group total row's key.
constexpr int kFirstPathCell = 0;

const char* const kLevelNames[] = {"类", "款", "项", "目", "节", "节\\外"};
// The index is m_amountUnit, shared with kDivisors. Entry 0 is not used as a caption, since
// SetReportCaptions names fen itself.
const char* const kAmountUnits[] = {"元", "元", "百元", "千元", "万元", "百万元", "亿元"};
// Amounts in yuan are divided by these: 12.34 at index 0 gives 1234 fen, and 50000 at index 4
// gives 5.
const double kDivisors[] = {0.01, 1, 100, 1000, 10000, 1000000, 100000000};

// The statement's formulas read its data set; every other name goes to
// the report calculator, under its guards.
class StatementCalculator : public CCaculateChild {
public:
    explicit StatementCalculator(const StatementData& data, double divisor) : m_data(data), m_divisor(divisor) {}

    bool CallUserFunction(const QString& name, const QString& args, QString& result, int& type) override
    {
        // The part after the last comma selects the year figure if it is 1. So 00-501,1 asks for
        // 00-501 over the year, and 00-501 alone for the month.
        QString argument = args.trimmed();
        bool year = false;
        const qsizetype comma = argument.lastIndexOf(u',');
        if (comma >= 0) {
            year = argument.mid(comma + 1).trimmed() == QLatin1String("1");
            argument = argument.left(comma).trimmed();
        }
        bool handled = false;
        const double value = m_data.Fetch(name, argument, year, m_rowCodes, m_divisor, &handled);
        if (!handled) {
            // The base gets the arguments as they came, not the part cut off above.
            return CCaculateChild::CallUserFunction(name, args, result, type);
        }
        result = QString::number(value, 'f', 6);
        type = TypeNumber;
        return true;
    }

    // One code per dimension, set by the caller before it evaluates the formulas of a row.
    QStringList m_rowCodes;

private:
    // Held by reference, so the data set must outlive the calculator.
    const StatementData& m_data;
    double m_divisor;
};

} // namespace

CZbRptDoc::CZbRptDoc(const Configuration& configuration, const ItemLedger& itemLedger) : CCkRptDoc(configuration, itemLedger) {}

CZbRptDoc::~CZbRptDoc() = default;

void CZbRptDoc::InitQueryParameters()
{
    // Each row has one hidden cell per path level; EvaluateFormulas reads the codes back from
    // them.
    m_nExtraCells = kPathCells;
    // The level columns of the dimensions, groups in the order 0, 1, 5, 6, 2;
    // the code columns 40 to 44; the name column 30.
    const int tens[5] = {0, 1, 5, 6, 2};
    // For example, the third group at its fourth level gets 10 * 5 + 3 + 1 = 54.
    for (int f = 0; f < 5; ++f) {
        for (int l = 0; l < 6; ++l) {
            m_levelColumnId[size_t(f)][size_t(l)] = 10 * tens[f] + l + 1;
        }
        m_groupColumnId[size_t(f)] = kGroupColumn + f;
    }
    m_accountColumnId = kAccountColumn;
    QStringList& texts = QueryTexts();
    // A list of another length is discarded as a whole. The defaults are the current month, level
    // 2 and own data; the remaining texts stay empty, so the numbers and switches among them read
    // as 0.
    if (texts.size() != kStatementTexts) {
        texts = QStringList(kStatementTexts);
        texts[0] = NowText(QStringLiteral("%m"));
        texts[6] = QStringLiteral("2");
        texts[7] = QStringLiteral("1");
    }
    m_month = texts[0];
    m_department = texts[1];
    m_subject = texts[2];
    m_unit = texts[3];
    m_itemKind = TextToInt(texts[4], 0);
    m_index = TextToInt(texts[5], 0);
    m_level = TextToInt(texts[6], 0);
    m_own = TextToInt(texts[7], 0) != 0;
    m_lower = TextToInt(texts[8], 0) != 0;
    m_amountUnit = TextToInt(texts[9], 0);
    m_unreviewed = TextToInt(texts[10], 0) != 0;
    ApplyTreeSettings();
}

void CZbRptDoc::ApplyTreeSettings()
{
    // These settings are copies, so this method has to run again after any change of the query
    // members, as both callers do.
    m_reportMonth = m_month;
    m_includeUnreviewed = m_unreviewed ? 1 : 0;
    m_includeBooks = m_own ? 1 : 0;
    m_includeReported = m_lower ? 1 : 0;
    // The chosen level limits the first dimension alone; the others may go down to 6.
    m_bottomLevel = {m_level, 6, 6, 6, 6};
    m_dropEmpty = {1, 1, 1, 1, 1, 1};
    m_itemGroup = {-1, -1, -1, -1, -1};
    m_itemFilter = {};
    m_accountFilter.clear();
    // Kinds from 4 up stand for a single group: kind 4 is group 0, kind 9 is group 5. Below 4 the
    // subject filter is not applied.
    if (m_itemKind >= 4) {
        m_itemGroup[0] = m_itemKind - 4;
        m_itemFilter[0] = m_subject;
    }
    if (!m_unit.isEmpty()) {
        m_itemGroup[4] = 9;
        m_itemFilter[4] = m_unit;
    }
    // At most two levels are in use. With m_index 2 the order starts 0, 4 and the rest is -1.
    m_levelOrder = {IndexDimension(0), IndexDimension(1), -1, -1, -1, -1};
}

void CZbRptDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(m_configuration.Policies().statement.title);
    def.nOpen = 0;
    def.nTopNum = 2;
}

QStringList CZbRptDoc::RoleAccounts(const RoleTablePolicy& roles, CDaoDatabase* db)
{
    const char* defaults[] = {"401-1", "401-2", "501", "521", "301-1"};
    QStringList accounts;
    FirstMessageShown told;
    UserMessage why;
    // The place in the list is the role number, which FormulaColumns relies on. A role without a
    // usable account, or a missing database, gives the default, so there are always five entries.
    for (int role = 0; role < 5; ++role) {
        KeySubjectRole entry;
        const bool bound = db && entry.LoadByRole(role, QString(), roles, db, &why) && !entry.m_subject.Code().isEmpty();
        told.Show(why);
        accounts << (bound ? entry.m_subject.Code() : QString::fromUtf8(defaults[role]));
    }
    return accounts;
}

QStringList CZbRptDoc::FormulaColumns(bool qkd, int form, const QStringList& r)
{
    if (!qkd) {
        // The ratio columns repeat the formula texts of the amount columns, so a change to a, b or
        // c carries over to the percentages.
        const QString a = QStringLiteral("y0125678(01,1)-y1(01\\\\\\\\\\92,1)");
        const QString b = QStringLiteral("n0(00,1)");
        const QString c = QStringLiteral("n0(10,1)");
        return {QStringLiteral("预算数/NUMBER/RIGHT/1/0/%1").arg(a), QStringLiteral("实际数/NUMBER/RIGHT/1/0/%1").arg(b),
                QStringLiteral("上年同期/NUMBER/RIGHT/1/0/%1").arg(c),
                QStringLiteral("占任务\\（％）/NUMBER/RIGHT/21/0/100*(%1)/(%2)").arg(b, a),
                QStringLiteral("占同期\\（％）/NUMBER/RIGHT/21/0/100*(%1)/(%2)").arg(b, c)};
    }
    // The accounts are placed into the formulas as text: with 401-1 in r0, nd0(00-%1,1) becomes
    // nd0(00-401-1,1).
    const QString r0 = r.value(0), r1 = r.value(1), r2 = r.value(2), r4 = r.value(4);
    switch (form) {
    case 1:
        // The closing balance is income less spending plus the opening balance. The shares from r0
        // and r1 add up to the year's income in the second column.
        return {QStringLiteral("上年结余/NUMBER/RIGHT/1/0/ycd(00-%1,1)").arg(r4),
                QStringLiteral("本年收入/NUMBER/RIGHT/1/0/nd0(00-%1,1)+nd0(00-%2,1)").arg(r0, r1),
                QStringLiteral("本年统\\筹收入/NUMBER/RIGHT/1/0/nd0(00-%1,1)").arg(r1),
                QStringLiteral("本年净\\收入数/NUMBER/RIGHT/1/0/nd0(00-%1,1)").arg(r0),
                QStringLiteral("本年支出/NUMBER/RIGHT/1/0/n0(00-%1,1)").arg(r2),
                QStringLiteral("期末结余/NUMBER/RIGHT/1/0/nd(00-%1,1)-n(00-%2,1)+yd(00-%3,1)").arg(r0, r2, r4)};
    case 2:
        // Month and running columns come in pairs that differ only in the final ,1, which asks for
        // the year figure.
        return {QStringLiteral("本月收入/NUMBER/RIGHT/1/0/nd0(00-%1)+nd0(00-%2)").arg(r0, r1),
                QStringLiteral("累计\\收入/NUMBER/RIGHT/1/0/nd0(00-%1,1)+nd0(00-%2,1)").arg(r0, r1),
                QStringLiteral("本月统\\筹收入/NUMBER/RIGHT/1/0/nd0(00-%1)").arg(r1),
                QStringLiteral("累计统\\筹收入/NUMBER/RIGHT/1/0/nd0(00-%1,1)").arg(r1),
                QStringLiteral("本月统\\后收入/NUMBER/RIGHT/1/0/nd0(00-%1)").arg(r0),
                QStringLiteral("累计统\\后收入/NUMBER/RIGHT/1/0/nd0(00-%1,1)").arg(r0)};
    case 3:
        return {QStringLiteral("本月支出/NUMBER/RIGHT/1/0/n0(00-%1)").arg(r2),
                QStringLiteral("累计支出/NUMBER/RIGHT/1/0/n0(00-%1,1)").arg(r2)};
    case 4:
        // The later columns are built from the earlier ones. With 100 brought forward, 50 income,
        // 30 paid directly and 80 issued, 150 is available and 40 not yet issued; if 60 of the
        // issued 80 is used, 20 is left unused.
        return {QStringLiteral("上年结余/NUMBER/RIGHT/1/0/ycd(00-%1,1)").arg(r4),
                QStringLiteral("本年统\\后收入/NUMBER/RIGHT/1/0/nd0(00-%1,1)").arg(r0),
                QStringLiteral("可用额度/NUMBER/RIGHT/1/0/ycd(00-%1,1)+nd0(00-%2,1)").arg(r4, r0),
                QStringLiteral("财政直接\\支出数额/NUMBER/RIGHT/1/0/f(02-%1,1)").arg(r2),
                QStringLiteral("本月下\\达额度/NUMBER/RIGHT/1/0/f(03-%1)").arg(r2),
                QStringLiteral("累计下\\达额度/NUMBER/RIGHT/1/0/f(03-%1,1)").arg(r2),
                QStringLiteral("未下额度/NUMBER/RIGHT/1/0/ycd(00-%1,1)+nd0(00-%2,1)-f(02-%3,1)-f(03-%3,1)").arg(r4, r0, r2),
                QStringLiteral("本月用额度/NUMBER/RIGHT/1/0/f(04-%1)").arg(r2),
                QStringLiteral("累计用额度/NUMBER/RIGHT/1/0/f(04-%1,1)").arg(r2),
                QStringLiteral("未用额度/NUMBER/RIGHT/1/0/f(03-%1,1)-f(04-%1,1)").arg(r2)};
    default:
        return {QStringLiteral("总收入/NUMBER/RIGHT/1/0/nd0(00-%1,1)+nd0(00-%2,1)").arg(r0, r1),
                QStringLiteral("统筹收入/NUMBER/RIGHT/1/0/nd0(00-%1,1)").arg(r1),
                QStringLiteral("净收入/NUMBER/RIGHT/1/0/nd0(00-%1,1)").arg(r0)};
    }
}

void CZbRptDoc::MakeDefaultColumns(FormDefinition& def)
{
    def.m_columns.clear();
    // Ids 1 to 6 are the level columns of the first dimension, as numbered in InitQueryParameters.
    for (int i = 0; i < 6; ++i) {
        def.m_columns.append(
            FormColumn(i + 1, 303, 0, 0, QStringLiteral("%1/STRING DIGIT/MID").arg(QString::fromUtf8(kLevelNames[i]))));
    }
    def.m_columns.append(FormColumn(140, 1212, 0, 0, QStringLiteral("科目码/STRING DIGIT/LEFT")));
    def.m_columns.append(FormColumn(44, 707, 0, 0, QStringLiteral("单位码/STRING DIGIT/LEFT")));
    def.m_columns.append(FormColumn(130, 2929, 0, 0, QStringLiteral("名    称/STRING/LEFT")));
    const bool qkd = m_configuration.Policies().statement.extraBudgetary;
    for (const QString& spec : FormulaColumns(qkd, m_formEntry.nForm, RoleAccounts(m_configuration.Policies().roles, m_pDatabase))) {
        // The field /21/ is what tells a ratio column from an amount here, and it decides width
        // and number format.
        const bool percent = spec.contains(QStringLiteral("/21/"));
        def.m_columns.append(FormColumn(100, percent ? 606 : 1515, percent ? 0 : 2, percent ? 1 : 2, spec));
    }
    CLxDoc::MakeDefaultColumns(def);
}

void CZbRptDoc::AdjustColumns(FormDefinition&)
{
}

void CZbRptDoc::MakeDefaultHeaderBlocks(FormDefinition& def)
{
    // This calls CLxDoc directly and so passes over CCkRptDoc, as MakeDefaultColumns does.
    CLxDoc::MakeDefaultHeaderBlocks(def);
}

int CZbRptDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    return def.m_columns.value(column).ColumnId() == kNameColumn ? 1 : 2;
}

void CZbRptDoc::MakeDefaultNotes(FormDefinition& def)
{
    const struct {
        int tail;
        int position;
        const char* note;
        const char* words;
    } notes[] = {
        {0, 0, "限制0", "编表单位"},    {0, 46, "报告期", "系统生成"},   {0, 85, "限制1", "金额单位"},
        {1, 50, "页码", "第 #pp 页"},   {1, 51, "套打页码", "#pp"},      {1, 0, "主管前导", "主管："},
        {1, 10, "主管名", "系统生成"},  {1, 80, "制表员前导", "制表："}, {1, 88, "操作员(制表)", "系统生成"},
    };
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(
            FormNote(n.tail, 0, n.position, 1, 0, QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
    }
}

bool CZbRptDoc::IsReadOnly()
{
    // The figures are computed, so there is nothing to type in.
    return true;
}

bool CZbRptDoc::AskQueryParameters(int)
{
    // Own and lower data travel as one number: 1 own, 2 lower, 3 both.
    ReportOpenDialog dialog(m_itemKind, m_index, m_level, m_amountUnit, (m_own ? 1 : 0) + (m_lower ? 2 : 0),
                            m_unreviewed ? 1 : 0, m_month, m_department, m_subject, m_unit, m_configuration, m_itemLedger,
                            m_pDatabase);
    // Cancelling leaves the members and the query texts untouched.
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    m_itemKind = dialog.m_kind;
    m_index = dialog.m_index;
    m_level = dialog.m_level;
    m_amountUnit = dialog.m_amountUnit;
    m_own = dialog.m_own;
    m_lower = dialog.m_lower;
    m_unreviewed = dialog.m_unreviewed;
    m_month = dialog.m_month;
    m_department = dialog.m_department;
    m_subject = dialog.m_subject;
    m_unit = dialog.m_unit;
    // The places must match InitQueryParameters: level at 6, own data at 7, lower data at 8,
    // amount unit at 9.
    QueryTexts() = QStringList{m_month,
                               m_department,
                               m_subject,
                               m_unit,
                               QString::number(m_itemKind),
                               QString::number(m_index),
                               QString::number(m_level),
                               QString::number(m_own ? 1 : 0),
                               QString::number(m_lower ? 1 : 0),
                               QString::number(m_amountUnit),
                               QString::number(m_unreviewed ? 1 : 0)};
    ApplyTreeSettings();
    return true;
}

int CZbRptDoc::IndexDimension(int slot) const
{
    // The rows are m_index, the columns the slot. Index 0 lists dimension 0 alone, 1 dimension 4
    // alone, 2 puts 4 below 0, and 3 puts 0 below 4. Anything else gives -1, which callers take as
    // an unused slot.
    static const int dims[4][2] = {{0, -1}, {4, -1}, {0, 4}, {4, 0}};
    return slot < 2 && m_index >= 0 && m_index < 4 ? dims[m_index][slot] : -1;
}

StatementQuery CZbRptDoc::BuildQuery() const
{
    StatementQuery q;
    q.month = m_month;
    q.itemKind = m_itemKind;
    // The same group and unit rules stand in ApplyTreeSettings. Change both together, or the rows
    // and the data behind them will cover different items.
    if (m_itemKind >= 4) {
        q.dimensions[0].group = m_itemKind - 4;
        q.dimensions[0].code = m_subject;
    }
    if (!m_unit.isEmpty()) {
        q.dimensions[4].group = 9;
        q.dimensions[4].code = m_unit;
    }
    for (int slot = 0; slot < 2; ++slot) {
        if (IndexDimension(slot) >= 0) {
            q.dimensions[IndexDimension(slot)].indexed = true;
        }
    }
    q.department = m_department;
    q.ownData = m_own;
    q.lowerData = m_lower;
    q.includeUnreviewed = m_unreviewed;
    q.qkdEdition = m_configuration.Policies().statement.extraBudgetary;
    return q;
}

void CZbRptDoc::SetReportCaptions()
{
    COperEnv* session = CurrentSession();
    QString unitName = session ? session->GetUnitName() : QString();
    if (m_pDatabase) {
        CCkKm item(m_itemLedger);
        UserMessage why;
        // The chosen unit comes before the department, and the session's unit name stays if
        // neither is found. Unit 01 is looked up as item 901 and department 01 as item 801.
        if (m_unit.size() > 1) {
            item.KNO = QStringLiteral("9") + m_unit;
            if (item.Select(m_pDatabase, CCkKm::kExact, &why) > 0) {
                unitName = item.NA;
            }
        } else if (!m_department.isEmpty()) {
            item.KNO = QStringLiteral("8") + m_department;
            if (item.Select(m_pDatabase, CCkKm::kExact, &why) > 0) {
                unitName = item.NA;
            }
        }
        ShowUserMessage(why);
    }
    m_captions[0] = QStringLiteral("编表单位：%1").arg(unitName);
    // Amounts in fen are captioned as such.
    const QString unit = m_amountUnit == 0 ? QStringLiteral("分")
                                           : QString::fromUtf8(kAmountUnits[qBound(0, m_amountUnit, 6)]);
    m_captions[1] = QStringLiteral("金额单位：%1").arg(unit);
    m_headTexts = QStringList{m_captions[0], m_captions[1]};
}

void CZbRptDoc::LoadDimensionItems(int d, CCkKmArray& items) const
{
    items.clear();
    // LoadRows asks for both slots; an unused one arrives as -1 and gets an empty list.
    if (d < 0 || !m_pDatabase) {
        return;
    }
    const StatementQuery q = BuildQuery();
    Condition where;
    const bool filtered = q.dimensions[d].group >= 0;
    // The added 1 is for the group digit before the code: if the level's codes have 4 digits, item
    // codes of up to 5 characters pass.
    const auto upToLevel = [&](int group) {
        return Condition::Between(QStringLiteral("Len(Rtrim(KNO))"), QVariant(), m_itemLedger.Levels().CodeLength(group, m_level) + 1);
    };
    if (filtered) {
        where = Condition::BeginsWith(QStringLiteral("Rtrim(KNO)"), QString::number(q.dimensions[d].group) + q.dimensions[d].code);
        if (d == 0) {
            where = where && upToLevel(q.dimensions[d].group);
        }
    } else if (d == 0) {
        QList<int> groups;
        // Only kinds below 4 are meant here, since higher ones have set a group and took the
        // branch above. Kind 0 falls to the default and takes all six groups.
        switch (m_itemKind) {
        case 1:
            groups = {0, 1, 2};
            break;
        case 2:
            groups = {3, 4};
            break;
        case 3:
            groups = {3, 4, 5};
            break;
        default:
            groups = {0, 1, 2, 3, 4, 5};
            break;
        }
        QList<Condition> conditions;
        // Each group carries its own length limit, because the level structure is looked up per
        // group.
        for (int g : groups) {
            conditions << (Condition::Equals(QStringLiteral("Left(KNO,1)"), QString::number(g)) && upToLevel(g));
        }
        where = Condition::AnyOf(conditions);
    } else if (d == 4) {
        where = Condition::Equals(QStringLiteral("Left(KNO,1)"), QStringLiteral("9"));
    }
    UserMessage why;
    // An empty condition and no code: the subtree of "" is every item.
    CCkKm(m_itemLedger).LoadArray(m_pDatabase, items, CCkKm::kSubtree, where, SortOrder::By(QStringLiteral("KNO")), &why);
    ShowUserMessage(why);
    // Journal rows may have no code in this dimension. They get a line of their own at the top,
    // but not under a filter, which asks for particular items.
    if (!filtered && SelectLong(m_pDatabase, QStringLiteral("Select Count(*) From PM Where KNO%1=''").arg(d)) > 0) {
        CCkKm none(m_itemLedger, QStringLiteral("--"));
        none.NA = QStringLiteral("*** *** ***");
        items.insert(0, none);
    }
}

void CZbRptDoc::AddGroupTotalRows()
{
    const int nameColumn = FindShownColumn(kNameColumn);
    // Totals are added only where items are the sole index, the kind is not 0 and there is a name
    // column to carry the caption.
    if (m_index != 0 || m_itemKind == 0 || nameColumn < 0) {
        return;
    }
    QStringList keys;
    // A key is a code prefix: one digit totals a group, and the empty key totals everything. The
    // order of the keys is also the order in which the rows are added.
    if (m_configuration.Policies().statement.extraBudgetary) {
        keys << QString();
    } else if (m_itemKind >= 4) {
        keys << QString::number(m_itemKind - 4);
    } else if (m_itemKind == 1) {
        keys << QStringLiteral("0") << QStringLiteral("1") << QStringLiteral("2") << QString();
        // This key comes from the settings and exists only if they hold one. It is always the
        // fifth, at k = 4, and is recognised below by that place.
        if (m_pDatabase && ParamRec(m_pDatabase).Count(ParamCode::TreasurySettings, 2) > 0) {
            keys << ParamRec(m_pDatabase).GetValue(ParamCode::TreasurySettings, 2);
        }
    } else {
        keys << QStringLiteral("3") << QStringLiteral("4") << QStringLiteral("5") << QString();
    }
    const char* captions[] = {"一般预算收入合计", "基金预算收入合计", "上划收入合计",
                              "一般预算支出合计", "基金预算支出合计", "其他项目合计"};
    const int hidden = m_nShown + kFirstPathCell;
    for (int k = 0; k < keys.size(); ++k) {
        const QString& key = keys[k];
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        row[hidden] = key;
        const bool fifth = m_itemKind == 1 && k == 4;
        if (fifth) {
            row[nameColumn] = QStringLiteral("    其中：地方财政收入");
        } else if (key.isEmpty()) {
            row[nameColumn] = QStringLiteral("    合    计");
        } else {
            row[nameColumn] = QStringLiteral("    ") + QString::fromUtf8(captions[key.toInt() % 6]);
        }
        // A group total goes right behind the last row of its group. With rows 0101, 0102 and
        // 1101, key 0 is inserted at index 2; key 1 then finds 1101 at index 3 and goes in at 4.
        // The grand total and the fifth row are appended at the end.
        if (key.size() == 1 && !fifth) {
            int last = -1;
            for (int r = 0; r < m_rows.size(); ++r) {
                if (m_rows[r].value(hidden).startsWith(key)) {
                    last = r;
                }
            }
            if (last < 0) {
                continue;   // no row of the group
            }
            m_rows.insert(last + 1, row);
            // The marks run parallel to the rows and must be inserted at the same index.
            m_rowMarks.insert(last + 1, mark);
        } else {
            m_rows.append(row);
            m_rowMarks.append(mark);
        }
    }
}

QStringList CZbRptDoc::FormulaTexts(QList<int>* columns) const
{
    QStringList formulas;
    // The position among the shown columns is recorded, not the one in the definition, because
    // rows are indexed that way. Entry k of the columns belongs to formula k.
    for (int i = 0; i < m_shownMap.size(); ++i) {
        const FormColumn& column = m_definition.m_columns.value(m_shownMap[i]);
        const FormColumnSpec spec = column.ParseSpec();
        if (spec.IsNumber() && !spec.formula.isEmpty()) {
            if (columns) {
                *columns << i;
            }
            formulas << spec.formula;
        }
    }
    return formulas;
}

bool CZbRptDoc::KeepQueryToFormulas(StatementQuery& query) const
{
    QStringList keys;
    const QStringList formulas = FormulaTexts(nullptr);
    for (const QString& formula : formulas) {
        // If the keys of one formula cannot be told, the query stays unnarrowed and reads more,
        // but misses nothing.
        if (!StatementData::FetchKeyFields(formula, keys)) {
            return false;
        }
    }
    // A row whose items have none of the fetched figures shows what the
    // formulas give on no data: only when that is blank are such rows
    // left out whether or not their other figures are read.
    const StatementData none;
    // The bound keeps an amount unit from the query texts within the table.
    StatementCalculator calc(none, kDivisors[qBound(0, m_amountUnit, 6)]);
    calc.SetNotice(ShowUserMessage);
    if (m_pDatabase && m_pDatabase->IsOpen()) {
        calc.SelectDataFile(m_pDatabase->GetName());
    }
    calc.m_rowCodes = QStringList(5);
    for (const QString& formula : formulas) {
        QString result;
        int type = 0;
        calc.SetErrorCode(0);
        // A formula with a constant, such as one that adds 5, is not blank on no data, so
        // narrowing would lose rows that should show 5. A formula that fails blocks narrowing in
        // the same way.
        if (!calc.Evaluate(result, type, formula) || std::fabs(result.toDouble()) > 0.000001) {
            return false;
        }
    }
    query.KeepToKeys(keys);
    return true;
}

bool CZbRptDoc::CheckColumnFormula(const QList<FormColumn>& columns, int index, QString& message)
{
    // Reading the spec before the range check is harmless, since value() gives a default column
    // for a bad index. Columns without a formula are left to the base check.
    const FormColumnSpec spec = columns.value(index).ParseSpec();
    if (index < 0 || index >= columns.size() || !spec.IsNumber() || spec.formula.isEmpty()) {
        return CLxDoc::CheckColumnFormula(columns, index, message);
    }
    // The formula is tried on an empty data set, so the check needs no query.
    const StatementData none;
    StatementCalculator calc(none, kDivisors[qBound(0, m_amountUnit, 6)]);
    calc.m_rowCodes = QStringList(5);
    return AcceptsEvaluatedFormula(calc, spec.formula, message);
}

void CZbRptDoc::EvaluateFormulas()
{
    QList<int> columns;
    const QStringList formulas = FormulaTexts(&columns);
    StatementCalculator calc(m_data, kDivisors[qBound(0, m_amountUnit, 6)]);
    calc.SetNotice(ShowUserMessage);
    if (m_pDatabase && m_pDatabase->IsOpen()) {
        calc.SelectDataFile(m_pDatabase->GetName());
    }
    for (QStringList& row : m_rows) {
        // The row's codes per dimension from its path; a group or grand
        // total row's key is a prefix of its group's item codes.
        calc.m_rowCodes = QStringList(5);
        for (int level = 0; level < kPathCells; ++level) {
            // The path cells follow the level order, not the dimension number. With m_index 3 the
            // first cell goes to dimension 4 and the second to dimension 0; unused levels are
            // skipped.
            const int dimension = m_levelOrder[size_t(level)];
            if (dimension >= 0 && dimension < 5) {
                calc.m_rowCodes[dimension] = row.value(m_nShown + level);
            }
        }
        for (int k = 0; k < columns.size(); ++k) {
            QString result;
            int type = 0;
            // Cleared for each cell, so that an error from one formula is not reported for the
            // next.
            calc.SetErrorCode(0);
            if (calc.Evaluate(result, type, formulas[k])) {
                const double value = result.toDouble();
                // Values that are practically zero are left blank instead of printing as 0.000000.
                row[columns[k]] = std::fabs(value) > 0.000001 ? result : QString();
            } else {
                // The calculator's error stands in the cell.
                int code = calc.GetErrorCode();
                QString message;
                int position = 0;
                calc.GetErrorText(code, message, position);
                // Without a message the cell shows the error number.
                row[columns[k]] = message.isEmpty() ? QStringLiteral("错误%1").arg(code) : message;
            }
        }
    }
}

void CZbRptDoc::QueryStatementData()
{
    COperEnv* session = CurrentSession();
    // Without a session there is no previous year's file and the name stays empty.
    const QString previous = session ? session->GetAdjacentYearFile(true) : QString();
    StatementQuery query = BuildQuery();
    // Narrowing must come before the read. Its result can be ignored, because on false the query
    // is left as it was.
    KeepQueryToFormulas(query);
    UserMessage told;
    m_data.Query(query, m_pDatabase, previous, &told);
    ShowUserMessage(told);
}

void CZbRptDoc::LoadRows()
{
    SetReportCaptions();
    LimitNumberDecimals();
    // The old rows go before the database check, so without a database the statement is empty
    // rather than stale.
    m_rows.clear();
    m_rowMarks.clear();
    if (!m_pDatabase) {
        return;
    }
    DetailQueryResult result;
    std::array<LevelItems, 6> items;
    {
        WaitPopup wait;
        QueryStatementData();
        // The row builder matches the rows' codes against the data's
        // dimension texts (1 to 5, KNO0 to KNO4).
        for (int i = 0; i < DetailQueryResult::kTextCount; ++i) {
            result.texts[size_t(i)] = m_data.texts[i];
        }
        for (int i = 0; i < 5; ++i) {
            result.reals[size_t(i)] = m_data.sums[i];
        }
        for (int slot = 0; slot < 2; ++slot) {
            CCkKmArray found;
            LoadDimensionItems(IndexDimension(slot), found);
            for (const CCkKm& item : found) {
                // Codes are trimmed so that padding from the table cannot spoil the match with the
                // data's dimension texts.
                items[size_t(slot)].append(LevelItem{item.KNO.trimmed(), item.NA.trimmed()});
            }
        }
    }
    QStringList pathCodes(kPathCells);
    std::array<int, 6> pathLevels{};
    // The order from here on is fixed. The totals look for the last row of a group and need the
    // finished tree; the formulas follow so that total rows get figures too; and empty rows can be
    // told only once the figures are in.
    BuildTreeRows(0, FindShownColumn(kNameColumn), pathCodes, pathLevels, result, items);
    FormatRowCaptions();
    AddGroupTotalRows();
    EvaluateFormulas();
    DropEmptyRows();
}

/*
 * Shows the department budget tables in a grid and keeps their amounts in stored rows. Form 0
 * lists units against tables; any other form holds one table for one unit. LoadRows fills m_rows,
 * whose rows carry two hidden cells behind the shown ones, the first being the item key that
 * formulas and saving work from. SaveData recalculates, turns the rows into DeptBudgetRow records
 * and replaces the stored set in one transaction. To test a table, the overview builds a second
 * document in check mode.
 */
#include "budget/CBmYsDoc.h"

#include "budget/DeptBudgetDialogs.h"
#include "budget/DeptBudgetRow.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "fiscal/TreasuryEdition.h"
#include "forms/CForthView.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/CCaculateChild.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <algorithm>
#include <cmath>

namespace {

// Amounts are doubles, so smaller differences than this count as none, both in the relation checks
// and in RecalculateRow.
constexpr double kTolerance = 1e-7;
const QString kBlueprintTitle = QStringLiteral("部门预算表");

QString TrimBlank(const QString& text)
{
    return TrimChars(text, u" \t\r\n");
}

double CellNumber(const QString& text)
{
    return TextToDouble(CLxDoc::StripSeparators(text));
}

bool IsNumberType(const QString& type)
{
    return type.startsWith(QLatin1String("NUMBER"));
}

bool IsDigits(const QString& text)
{
    // all_of is true for an empty range, so empty text has to be refused first.
    if (text.isEmpty()) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// An exact item that has no item below it.
bool IsLeafCode(const DimLevels& levels, const QString& code, CDaoDatabase* db)
{
    UserMessage why;
    // A code starts with its group digit, so one character alone is no item. The subtree count
    // includes the item itself: 1 means nothing lies below it.
    const bool leaf = code.size() > 1 && CCkKm(levels, code).Select(db, CCkKm::kExact, &why) == 1 &&
                      CCkKm(levels, code).Select(db, CCkKm::kSubtree, &why) == 1;
    ShowUserMessage(why);
    return leaf;
}

} // namespace

CBmYsDoc::CBmYsDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

CBmYsDoc::~CBmYsDoc() = default;

// A column marks a table when its kind is 1 and its formula is all digits: the default column 表3
// ends in /1/0/3 and gives 3. An index out of range ends at -1 through the value() defaults.
int CBmYsDoc::TableNumberOf(int shownColumn) const
{
    const int c = m_shownMap.value(shownColumn, -1);
    return c >= 0 && m_kinds.value(c) == 1 && IsDigits(m_formulas.value(c)) ? m_formulas[c].toInt() : -1;
}

// The key sits in the first hidden cell, at index m_nShown. A row too short to have one yields a
// shared empty string, but the row number itself is not checked and must be valid.
const QString& CBmYsDoc::RowKey(int row) const
{
    static const QString none;
    const QStringList& cells = m_rows[row];
    return m_nShown < cells.size() ? cells[m_nShown] : none;
}

void CBmYsDoc::SetRowKey(int row, const QString& key)
{
    QStringList& cells = m_rows[row];
    while (cells.size() <= m_nShown) {
        cells.append(QString());
    }
    cells[m_nShown] = key;
}

// The two texts are the unit code and the read-only flag, in the order AskQueryParameters writes
// them; any other count is replaced by two empty texts. Loading writes to cells m_nShown and
// m_nShown + 1, hence two extra cells.
void CBmYsDoc::InitQueryParameters()
{
    m_nExtraCells = 2;
    QStringList& texts = QueryTexts();
    if (texts.size() != 2) {
        texts = QStringList{QString(), QString()};
    }
    m_unit.Clear();
    m_unit.KNO = texts[0];
    m_nOpenReadOnly = TextToInt(texts[1], 0);
    m_nCheckMode = 0;
}

void CBmYsDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(kBlueprintTitle);
    def.nOpen = 0;
    def.nTopNum = 2;
}

void CBmYsDoc::MakeDefaultColumns(FormDefinition& def)
{
    def.m_columns.clear();
    if (m_formEntry.nForm == 0) {
        def.m_columns.append(FormColumn(101, 808, 0, 0, QStringLiteral("单位\\代码/STRING/LEFT")));
        def.m_columns.append(FormColumn(102, 2020, 0, 0, QStringLiteral("单位名称/MDBSTRING/LEFT")));
        for (int n = 1; n <= 12; ++n) {
            def.m_columns.append(FormColumn(100, 606, 0, 0, QStringLiteral("表%1/MDBSTRING/MID/1/0/%1").arg(n)));
        }
    } else {
        // Five text columns come first, which puts the first number column at definition index 5,
        // as kFirstNumberColumn expects. LoadTable, MakeStoreRow and MayChangeDefinitionKind count
        // from there.
        def.m_columns.append(FormColumn(101, 1616, 0, 0, QStringLiteral("科目代码/STRING 0123456789-/LEFT")));
        def.m_columns.append(FormColumn(102, 3030, 0, 0, QStringLiteral("科目名称/MDBSTRING/LEFT")));
        for (int n = 0; n < 3; ++n) {
            def.m_columns.append(FormColumn(3 + n, 2080, 0, 0, QStringLiteral("项目%1/MDBSTRING/LEFT").arg(n)));
        }
        for (int n = 0; n < DeptBudgetRow::kValues; ++n) {
            def.m_columns.append(FormColumn(0, 1616, 2, 2, QStringLiteral("数值%1/NUMBER/RIGHT/2/0/").arg(n)));
        }
    }
    CLxDoc::MakeDefaultColumns(def);
}

void CBmYsDoc::AdjustColumns(FormDefinition& def)
{
    // A table added from the overview copies the overview's head, which has
    // no unit: the table names its unit all the same, on the screen, on
    // paper and in an export.
    if (m_formEntry.nForm == 0) {
        return;
    }
    for (const FormNote& note : def.m_notes) {
        if (note.sNote == u"单位") {
            return;
        }
    }
    def.m_notes.prepend(FormNote(0, 0, 0, 1, 0, QStringLiteral("单位"), QString()));
}

void CBmYsDoc::OnDefinitionBuilt(FormDefinition&)
{
}

int CBmYsDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    if (m_formEntry.nForm == 0 && def.m_columns.value(column).ColumnId() >= 1) {
        return 1;
    }
    return 2;
}

void CBmYsDoc::MakeDefaultNotes(FormDefinition& def)
{
    def.m_notes.clear();
    if (m_formEntry.nForm != 0) {
        def.m_notes.append(FormNote(0, 0, 0, 1, 0, QStringLiteral("单位"), QString()));
    }
    def.m_notes.append(FormNote(0, 0, 44, 1, 0, QStringLiteral("时间"), QString()));
}

bool CBmYsDoc::HasSubUnits() const
{
    UserMessage why;
    // The count includes the unit itself, so only a result above 1 means units below it.
    const bool below = CCkKm(m_itemLedger, m_unit.KNO).Select(m_pDatabase, CCkKm::kSubtree, &why) > 1;
    ShowUserMessage(why);
    return below;
}

// The overview is never edited. Check mode counts as writable: this makes LoadRows read the unit's
// own rows instead of a sum and lets CalculateFormulaColumns run the total row. Otherwise editing
// needs right 71 of module 12, a table not opened read-only, and a unit code longer than two
// characters with no units below it.
bool CBmYsDoc::IsReadOnly()
{
    if (m_formEntry.nForm == 0) {
        return true;
    }
    if (m_nCheckMode) {
        return false;
    }
    return !(HasModuleRight(12, QStringLiteral("71")) && !m_nOpenReadOnly && m_unit.KNO.size() > 2 && !HasSubUnits());
}

// Cancelling returns before any member is touched, so the former unit and flag stay. On OK both
// also go to QueryTexts, where InitQueryParameters reads them.
bool CBmYsDoc::AskQueryParameters(int)
{
    if (m_formEntry.nForm == 0) {
        return true;
    }
    OpenDeptBudgetDialog dialog(m_itemLedger, m_pDatabase, m_unit.KNO, m_nOpenReadOnly);
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    m_unit = dialog.m_unit;
    m_nOpenReadOnly = dialog.m_readOnly;
    QueryTexts() = QStringList{m_unit.KNO, QString::number(m_nOpenReadOnly)};
    return true;
}

void CBmYsDoc::LoadRows()
{
    WaitPopup wait;
    m_rows.clear();
    m_rowMarks.clear();
    // Settled before the rows are read, since a read-only table is loaded as a sum and a writable
    // one as its own stored rows.
    m_nReadOnly = IsReadOnly() ? 1 : 0;
    if (m_formEntry.nForm == 0) {
        LoadOverview();
    } else {
        LoadTable(m_nReadOnly != 0);
    }
}

void CBmYsDoc::LoadOverview()
{
    const int codeColumn = FindShownColumn(1);
    const int nameColumn = FindShownColumn(2);
    QStringList pairUnits;
    QList<int> pairForms;
    DeptBudgetRow store;
    const int pairs = store.ListFormsAndUnits(pairUnits, pairForms, m_pDatabase);
    CCkKmArray units;
    UserMessage why;
    CCkKm(m_itemLedger, QStringLiteral("9")).LoadArray(m_pDatabase, units, CCkKm::kSubtree, &why);
    ShowUserMessage(why);
    bool checks = true;
    // Up to 100 pairs are checked without asking. Above that, any answer but yes, cancel included,
    // still fills the overview and only leaves the checks out.
    if (pairs > 100 &&
        fw::AfxMessageBox(QStringLiteral("单位太多，若在此时进行数据关系检测，将会消耗一定时间，现在就检测吗？"),
                          fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) != fw::IDYES) {
        checks = false;
    }
    for (const CCkKm& unit : units) {
        if (unit.KNO.size() < 2) {
            continue;
        }
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        row[m_nShown] = unit.KNO;
        if (codeColumn >= 0) {
            // The group digit is not shown: 90101 appears as 0101.
            row[codeColumn] = unit.KNO.mid(1);
        }
        if (nameColumn >= 0) {
            row[nameColumn] = unit.NA;
        }
        bool marked = false;
        for (int i = 0; i < m_shownMap.size(); ++i) {
            const int table = TableNumberOf(i);
            if (table < 0) {
                continue;
            }
            for (int p = 0; p < pairs; ++p) {
                // Data of a lower unit also counts for those above it: rows stored for 90101 mark
                // the line of 901 too.
                if (pairForms[p] != table || !pairUnits[p].startsWith(unit.KNO)) {
                    continue;
                }
                row[i] = QStringLiteral("√");
                // Each check loads and calculates a whole table. It is run only for data stored
                // under this very unit; a mark that comes from a unit below stays √.
                if (pairUnits[p] == unit.KNO && checks && !CheckTableRelations(table, unit.KNO).isEmpty()) {
                    row[i] = QStringLiteral("×");
                }
                marked = true;
                break;
            }
        }
        if (marked) {
            m_rows.append(row);
            m_rowMarks.append(mark);
        }
    }
}

void CBmYsDoc::LoadTable(bool summed)
{
    const int codeColumn = FindShownColumn(1);
    const int nameColumn = FindShownColumn(2);
    int decimals = 0;
    for (int i = 0; i < m_shownMap.size(); ++i) {
        const int c = m_shownMap[i];
        if (c >= kFirstNumberColumn && IsNumberType(m_types.value(c))) {
            decimals = std::max(decimals, m_mostDecimals.value(c));
        }
    }
    // A sum needs the code column; a definition without one shows the rows as stored, even when
    // read-only.
    const bool sum = summed && codeColumn >= 0;
    DeptBudgetRowArray stored;
    DeptBudgetRow store;
    UserMessage told;
    store.LoadTable(m_itemLedger.Levels(), sum, decimals, kTemplate, m_formEntry.nForm, m_unit.KNO, stored,
                    m_pDatabase, &told);
    ShowUserMessage(told);
    for (const DeptBudgetRow& s : stored) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        const QString key = s.m_texts.value(0);
        row[m_nShown] = key;
        // The second hidden cell keeps the mark set by a summing read, which decides whether the
        // row counts in the totals line.
        row[m_nShown + 1] = s.m_texts.value(1);
        const bool plain = s.m_texts.value(2).isEmpty() && s.m_texts.value(3).isEmpty() && s.m_texts.value(4).isEmpty();
        if (codeColumn >= 0) {
            if (!sum) {
                row[codeColumn] = key.mid(1);
            } else if (plain) {
                // A sum shows only the last level of a code, indented by the length of its parent:
                // if the parent of 4010103 is 40101, the cell holds five blanks and 03. Rows with
                // item texts leave the code blank.
                const QString parent = m_itemLedger.Levels().ParentCode(key);
                const QString last = key.mid(parent.size());
                row[codeColumn] = QString(parent.size(), QLatin1Char(' ')) + last;
            }
        }
        // The private document of a relation check shows nothing: no names.
        if (nameColumn >= 0 && (!sum || plain) && !key.isEmpty() && !m_nCheckMode) {
            // One statement text for every row, so that it is prepared once.
            row[nameColumn] = SelectText(m_pDatabase, QStringLiteral("Select Rtrim(Na) From PRG Where KNO=?"), {key});
        }
        for (int n = 0; n < 3; ++n) {
            const int column = FindShownColumn(3 + n);
            if (column >= 0) {
                row[column] = s.m_texts.value(2 + n);
            }
        }
        for (int i = 0; i < m_shownMap.size(); ++i) {
            const int c = m_shownMap[i];
            // Definition column 5 shows value 0, column 7 value 2. MakeStoreRow applies the same
            // conditions and the two must stay alike, or an amount shown here would not be saved
            // back to its place.
            if (c < kFirstNumberColumn || c >= kFirstNumberColumn + DeptBudgetRow::kValues || m_kinds.value(c) == 0) {
                continue;
            }
            const int most = m_mostDecimals.value(c);
            const int least = sum ? most : m_leastDecimals.value(c);
            row[i] = FormatNumber(s.m_values.value(c - kFirstNumberColumn), 0, least, most);
        }
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
}

// Puts the row's key for #km and the unit for #dw, then lets the base class evaluate. The
// replacement is made in a copy, because the next row needs the expressions with their
// placeholders.
void CBmYsDoc::CalculateRowFormulas(CCaculateChild& calc, const QList<int>& columns, const QStringList& expressions,
                                    QStringList& row)
{
    const QString key = row.value(m_nShown);
    QStringList bound = expressions;
    for (QString& e : bound) {
        e.replace(QStringLiteral("#km"), key);
        e.replace(QStringLiteral("#dw"), m_unit.KNO);
    }
    CLxDoc::CalculateRowFormulas(calc, columns, bound, row);
}

// The formula is cut at each backslash, and the first part refused ends the test with its message.
// Parts are trimmed and freed of relation and equals sign as in CalculateFormulaColumns, so that
// the text tested here is the text evaluated there. Empty parts are passed over.
bool CBmYsDoc::CheckColumnFormula(const QList<FormColumn>& columns, int index, QString& message)
{
    const FormColumnSpec spec = columns.value(index).ParseSpec();
    if (m_formEntry.nForm == 0 || spec.kind != FormColumnSpec::Calculated) {
        return CLxDoc::CheckColumnFormula(columns, index, message);
    }
    QString formula = ColumnFormulaOf(columns, index);
    CCaculate strip;
    int order = 0;
    if (!PrepareColumnExpression(strip, formula, order)) {
        return AcceptsEvaluation(strip, false, message);
    }
    for (QString part : formula.split(QLatin1Char('\\'))) {
        part = TrimBlank(part);
        TakeRelation(part);
        part = TrimBlank(part);
        if (part.startsWith(QLatin1Char('='))) {
            part = part.mid(1);
        }
        if (part.isEmpty()) {
            continue;
        }
        // No row is at hand, so the key is the word that a row without a code gets during
        // calculation.
        part.replace(QStringLiteral("#km"), QStringLiteral("Empty"));
        part.replace(QStringLiteral("#dw"), m_unit.KNO);
        if (!AcceptsColumnExpression(columns, part, message)) {
            return false;
        }
    }
    return true;
}

// The two-character operators stand first in the table: were > tried before >=, the part >=5 would
// give kGreater and leave =5. Without an operator the part is unchanged and the relation is
// kEqual, so a leading = is left for the caller to cut. A leading blank would hide the operator,
// hence callers trim first.
int CBmYsDoc::TakeRelation(QString& part)
{
    static const struct {
        const char* text;
        int relation;
    } kOperators[] = {{">=", kNotLess}, {"<=", kNotGreater}, {"!=", kNotEqual}, {">", kGreater}, {"<", kLess}};
    for (const auto& op : kOperators) {
        const QString text = QString::fromLatin1(op.text);
        if (part.startsWith(text)) {
            part = part.mid(text.size());
            return op.relation;
        }
    }
    return kEqual;
}

// The tolerance widens the inclusive relations and narrows the strict ones. Stored 100 against
// computed 100.00000001 passes kEqual, kNotLess and kNotGreater, and fails the other three.
bool CBmYsDoc::RelationHolds(int relation, double stored, double computed)
{
    const double d = stored - computed;
    switch (relation) {
    case kNotLess:
        return d > -kTolerance;
    case kNotGreater:
        return d < kTolerance;
    case kNotEqual:
        return std::fabs(d) > kTolerance;
    case kGreater:
        return d > kTolerance;
    case kLess:
        return d < -kTolerance;
    default:
        return std::fabs(d) < kTolerance;
    }
}

// Runs the formula parts in rounds, from the last part to the first. Rounds above 0 only check:
// their results are compared with the former cells and then thrown away. Round 0 comes last,
// compares in the same way and leaves its results in the rows. With the formulas A\>=B and C there
// are two rounds, the first of which tests only >=B.
void CBmYsDoc::CalculateFormulaColumns()
{
    if (m_formEntry.nForm == 0) {
        CLxDoc::CalculateFormulaColumns();
        return;
    }
    m_checkMessage.clear();
    const int n = GetRowCount();
    // The temporary total row.
    QStringList total;
    QString totalMark;
    MakeBlankRow(total, totalMark);
    for (int i = 0; i < m_shownMap.size(); ++i) {
        const int c = m_shownMap[i];
        if (!IsNumberType(m_types.value(c))) {
            continue;
        }
        const int most = m_mostDecimals.value(c);
        double sum = 0;
        for (int r = 0; r < n; ++r) {
            // Each cell is rounded before adding, as MakeStoreRow rounds it for storage: 1.006 and
            // 1.006 at two decimals give 2.02, not 2.01.
            sum += RoundTo(CellNumber(m_rows[r].value(i)), most);
        }
        total[i] = QString::asprintf("%.*lf", most, sum);
    }
    m_rows.append(total);
    m_rowMarks.append(totalMark);
    // Taken with the total row in it, since that row is compared too. It is the stored side of
    // each relation and the state to which check rounds are reset.
    const QList<QStringList> copy = m_rows;

    CCaculateChild calc;
    calc.SetNotice(ShowUserMessage);
    // Every round over every row as one calculation: each file the formulas
    // fetch from is read once for all of them, and not held afterwards.
    const CCaculateChild::Calculation calculation(calc);
    QList<int> columns;
    QStringList formulas;
    if (!PrepareFormulaColumns(calc, columns, formulas)) {
        // The total row must be gone on every way out, or it would stay behind as an ordinary row.
        m_rows.removeLast();
        m_rowMarks.removeLast();
        return;
    }
    QList<QStringList> parts;
    int rounds = 1;
    for (const QString& f : formulas) {
        parts.append(f.split(QLatin1Char('\\')));
        rounds = std::max(rounds, int(parts.last().size()));
    }
    bool stop = false;
    for (int p = rounds - 1; p >= 0 && !stop; --p) {
        QList<int> roundColumns;
        QStringList expressions;
        QList<int> relations;
        bool usesTotal = false;
        bool leaveOutRows = false;
        for (int k = 0; k < columns.size(); ++k) {
            // A column with fewer parts than this round yields empty text and is skipped below.
            QString part = TrimBlank(parts[k].value(p));
            const int relation = TakeRelation(part);
            part = TrimBlank(part);
            if (part.startsWith(QLatin1Char('='))) {
                part = part.mid(1);
            }
            if (part.isEmpty()) {
                continue; // an empty part computes and checks nothing
            }
            // Only a round with a part containing bmys calculates the total row. If such a part
            // has no #km, the round leaves out the ordinary rows for all its columns.
            if (part.contains(QStringLiteral("bmys"))) {
                usesTotal = true;
                if (!part.contains(QStringLiteral("#km"))) {
                    leaveOutRows = true;
                }
            }
            roundColumns.append(columns[k]);
            expressions.append(part);
            relations.append(relation);
        }
        auto runRow = [&](int r) {
            QString& key = m_rows[r][m_nShown];
            const bool emptyKey = key.size() <= 1;
            const QString kept = key;
            // A row without a code lends its key cell the word Empty, so that #km is not replaced
            // by nothing or by a lone group digit. The real key returns right after the
            // evaluation.
            if (emptyKey) {
                key = QStringLiteral("Empty");
            }
            CalculateRowFormulas(calc, roundColumns, expressions, m_rows[r]);
            m_rows[r][m_nShown] = emptyKey ? kept : m_rows[r][m_nShown];
            for (int k = 0; k < roundColumns.size(); ++k) {
                const int i = roundColumns[k] - 1;
                const double a = CellNumber(copy[r].value(i));
                const double b = CellNumber(m_rows[r].value(i));
                // The former cell is the left side and the result the right: for a part >=B the
                // former amount must not be less than B.
                if (RelationHolds(relations[k], a, b)) {
                    continue;
                }
                // Round, row and column are counted from 1: p 1, r 0 and i 5 read as round 2, row
                // 1, column 6. A later failure overwrites the text, while in check mode the first
                // one ends all rounds.
                m_checkMessage = r < n ? QStringLiteral("第%1轮检测：第%2行、第%3栏数据不正确！").arg(p + 1).arg(r + 1).arg(i + 1)
                                       : QStringLiteral("第%1轮检测：合计行、第%2栏数据不正确！").arg(p + 1).arg(i + 1);
                if (m_nCheckMode) {
                    stop = true;
                    return;
                }
            }
        };
        if (!roundColumns.isEmpty()) {
            for (int r = 0; r < n && !stop && !leaveOutRows; ++r) {
                runRow(r);
            }
            if (!stop && usesTotal && !IsReadOnly()) {
                runRow(n);
            }
        }
        if (p > 0) {
            m_rows = copy;
        }
    }
    m_rows.removeLast();
    m_rowMarks.removeLast();
}

// Evaluates only the first part of each formula, without relation checks or total row. A changed
// text cell or a mere change of number format does not make the result true.
bool CBmYsDoc::RecalculateRow(int row)
{
    if (row < 0 || row >= GetRowCount()) {
        return false;
    }
    const QStringList before = m_rows[row];
    CCaculateChild calc;
    calc.SetNotice(ShowUserMessage);
    QList<int> columns;
    QStringList formulas;
    if (!PrepareFormulaColumns(calc, columns, formulas)) {
        return false;
    }
    QList<int> used;
    QStringList expressions;
    for (int k = 0; k < columns.size(); ++k) {
        QString part = TrimBlank(formulas[k].section(QLatin1Char('\\'), 0, 0));
        if (part.startsWith(QLatin1Char('='))) {
            part = part.mid(1);
        }
        if (!part.isEmpty()) {
            used.append(columns[k]);
            expressions.append(part);
        }
    }
    if (used.isEmpty()) {
        return false;
    }
    QString& key = m_rows[row][m_nShown];
    const bool emptyKey = key.size() <= 1;
    const QString kept = key;
    if (emptyKey) {
        key = QStringLiteral("Empty");
    }
    CalculateRowFormulas(calc, used, expressions, m_rows[row]);
    if (emptyKey) {
        m_rows[row][m_nShown] = kept;
    }
    for (int i = 0; i < m_shownMap.size(); ++i) {
        if (IsNumberType(m_types.value(m_shownMap[i])) &&
            std::fabs(CellNumber(before.value(i)) - CellNumber(m_rows[row].value(i))) > kTolerance) {
            return true;
        }
    }
    return false;
}

// Without a code column the key is taken unchecked. With one, the code must be longer than the
// group digit, exist exactly once and have nothing below it; the first test that fails gives the
// reason SaveData shows.
bool CBmYsDoc::MakeStoreRow(int row, DeptBudgetRow& out, QString& reason)
{
    out.Clear();
    const QString key = RowKey(row);
    if (FindShownColumn(1) >= 0) {
        if (key.size() <= 1) {
            reason = QStringLiteral("无科目代码");
            return false;
        }
        UserMessage why;
        const int found = CCkKm(m_itemLedger, key).Select(m_pDatabase, CCkKm::kExact, &why);
        ShowUserMessage(why);
        if (found != 1) {
            reason = QStringLiteral("科目代码不存在");
            return false;
        }
        if (!IsLeafCode(m_itemLedger.Levels(), key, m_pDatabase)) {
            reason = QStringLiteral("不是末级科目");
            return false;
        }
    }
    out.m_templateNumber = kTemplate;
    out.m_form = m_formEntry.nForm;
    out.m_unit = m_unit.KNO;
    // The grid position is stored, so rows left out make gaps in the numbers but do not change the
    // order.
    out.m_row = row;
    out.m_texts[0] = key;
    for (int n = 0; n < 3; ++n) {
        const int column = FindShownColumn(3 + n);
        if (column >= 0 && !TrimBlank(m_rows[row].value(column)).isEmpty()) {
            out.m_texts[2 + n] = m_rows[row].value(column);
        }
    }
    for (int i = 0; i < m_shownMap.size(); ++i) {
        const int c = m_shownMap[i];
        if (c < kFirstNumberColumn || c >= kFirstNumberColumn + DeptBudgetRow::kValues || m_kinds.value(c) == 0) {
            continue;
        }
        out.m_values[c - kFirstNumberColumn] = RoundTo(CellNumber(m_rows[row].value(i)), m_mostDecimals.value(c));
    }
    return true;
}

bool CBmYsDoc::SaveData(int)
{
    if (IsReadOnly()) {
        return true;
    }
    WaitPopup wait;
    // Formula results must be in the rows before these are copied into records. A failed relation
    // does not stop the save, as m_checkMessage is not consulted here.
    CalculateFormulaColumns();
    DeptBudgetRowArray rows;
    QStringList dropped;
    for (int r = 0; r < GetRowCount(); ++r) {
        // Only a row with neither content nor code is passed over silently. One with content but
        // no code goes on to MakeStoreRow, so that the user is told about it.
        if (IsRowEmpty(r) && RowKey(r).size() <= 1) {
            continue;
        }
        DeptBudgetRow made;
        QString reason;
        if (MakeStoreRow(r, made, reason)) {
            rows.append(made);
        } else {
            dropped.append(QStringLiteral("第%1行（%2）").arg(r + 1).arg(reason));
        }
    }
    // Rows the table cannot hold are named before they are given up.
    if (!dropped.isEmpty() &&
        fw::AfxMessageBox(QStringLiteral("以下各行的科目代码无效，不能保存：\n") + dropped.join(QLatin1Char('\n')) +
                              QStringLiteral("\n放弃这些行继续存盘吗？"),
                          fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return false;
    }
    const int form = m_formEntry.nForm;
    const QString unit = m_unit.KNO;
    UserMessage told;
    const bool saved = RunInTransactionIf(m_pDatabase, [&] {
        told = {};
        // Asked again under the file's write lock: a sub-unit another user
        // added since the check above makes the table a sum, not stored.
        if (IsReadOnly()) {
            return false;
        }
        DeptBudgetRow store;
        try {
            // The unit's whole table is replaced, old rows out and then all rows in. Both steps
            // share one transaction, so a refused step has to return false for the old rows to
            // survive.
            store.DeleteRows(kTemplate, form, unit, m_pDatabase);
        } catch (const CDaoException&) {
            return false;
        }
        for (DeptBudgetRow& row : rows) {
            if (!row.Insert(m_pDatabase, &told)) {
                return false;
            }
        }
        return true;
    });
    ShowUserMessage(told);
    if (saved && !dropped.isEmpty()) {
        // The window shows what the table now holds: the rows given up go,
        // and the totals line sums the rows kept. (A row with a code and no
        // amount yet, which the table does not keep either, otherwise stays
        // for its amounts to be typed.)
        for (fw::View* view : Views()) {
            if (auto* grid = qobject_cast<CForthView*>(view)) {
                grid->Reload();
            }
        }
    }
    return saved;
}

// The text stays empty and the return value alone carries the answer. A read-only table never
// asks, even with edits pending.
bool CBmYsDoc::GetSavePrompt(QString& text)
{
    text.clear();
    return HasUnsavedEdits() && !IsReadOnly();
}

// The second document keeps the caller's rows and message untouched. Form and unit are set before
// BuildDefinition, because default columns and notes depend on the form, and check mode before
// LoadRows, which could otherwise read a sum. InitQueryParameters is not called, hence the extra
// cells set by hand.
QString CBmYsDoc::CheckTableRelations(int table, const QString& unit)
{
    CBmYsDoc check(m_configuration, m_itemLedger);
    check.m_pDatabase = m_pDatabase;
    check.m_nModule = m_nModule;
    check.m_module = m_module;
    check.m_nFlag = kTemplate;
    check.m_formEntry = m_formEntry;
    check.m_formEntry.nForm = table;
    check.m_unit.KNO = unit;
    check.m_nCheckMode = 1;
    check.m_nExtraCells = 2;
    check.BuildDefinition();
    check.LoadRows();
    check.CalculateFormulaColumns();
    return check.m_checkMessage;
}

bool CBmYsDoc::MayChangeDefinitionKind(int, int kind, int index, const FormDefinition& baseline,
                                       const FormDefinition& edited)
{
    if (m_formEntry.nForm == 0) {
        return true;
    }
    auto refuse = [](const QString& text) {
        fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONERROR);
        return false;
    };
    // Loading and saving find an amount by its column index less 5, so columns 0 to 4 must be text
    // and the later ones numbers.
    if (kind == 0) {
        for (int c = 0; c < edited.m_columns.size(); ++c) {
            const bool number = edited.m_columns[c].ParseSpec().IsNumber();
            if (c < kFirstNumberColumn && number) {
                return refuse(QStringLiteral("第%1栏应为文字型栏！").arg(c + 1));
            }
            if (c >= kFirstNumberColumn && !number) {
                return refuse(QStringLiteral("第%1栏应为数值型栏！").arg(c + 1));
            }
        }
    }
    DeptBudgetRow store;
    if (store.CountRows(kTemplate, m_formEntry.nForm, QString(), m_pDatabase) > 0) {
        if (kind == 5) {
            return refuse(QStringLiteral("该表已有数据，不能修改表序号！"));
        }
        if (kind == 0 && index == -1 && edited.m_columns.size() != baseline.m_columns.size()) {
            return refuse(QStringLiteral("该表已有数据，不能增减表栏！"));
        }
        if (kind == 0) {
            // Loading and saving go through the shown columns only. Were a column with amounts
            // hidden, the next save, which deletes the old rows and inserts new ones, would lose
            // those amounts.
            for (int c = 0; c < std::min(edited.m_columns.size(), baseline.m_columns.size()); ++c) {
                if (edited.m_columns[c].IsShown() != baseline.m_columns[c].IsShown()) {
                    return refuse(QStringLiteral("该表已有数据，不能改变表栏选择！"));
                }
            }
        }
    }
    return true;
}

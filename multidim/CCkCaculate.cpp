/*
 * Evaluates formula functions that sum balances and movements from a finished query result instead
 * of the ledger. SetQueryResult supplies the table and says what each of the six output levels
 * compares; pathCodes then limits a call to the rows under the current position. CallUserFunction
 * splits the name and the argument sections, takes the narrowest sorted range from CandidateRows
 * and tests its rows with RowMatchesPath. Child calculators share the table and its index, which
 * is sorted level by level on first use.
 */
#include "multidim/CCkCaculate.h"

#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "shell/FetchConditions.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr int kSections = 8;
constexpr int kAccountLevel = 5;

// The text split at the separator where it stands outside double quotes.
QStringList SplitOutsideQuotes(const QString& text, QChar separator)
{
    // The quotes stay in the parts: a;"b;c" gives a and "b;c". Empty pieces are kept, and an empty
    // text gives one empty part.
    QStringList parts;
    QString current;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
        }
        if (c == separator && !quoted) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only these four characters count as blank; QString::trimmed would also take a full-width
    // space.
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (first < last && blank(text.at(first))) {
        ++first;
    }
    while (last > first && blank(text.at(last - 1))) {
        --last;
    }
    return text.mid(first, last - first);
}

// The column of the result that an output level's row kind compares.
int KeyColumn(int rowKind)
{
    // Other kinds are item positions, so kind 2 reads column kItem0 + 2. Callers pass over
    // negative kinds before they come here.
    return rowKind == kAccountLevel ? DetailQueryResult::kAccount : DetailQueryResult::kItem0 + rowKind;
}

} // namespace

// Per output level the result rows ordered by the level's key, so that the
// rows under a code are one range found by two binary searches.
struct CCkCaculate::LevelIndex {
    const DetailQueryResult* result = nullptr;
    std::array<QList<int>, 6> sorted;
    std::array<std::once_flag, 6> built;

    const QList<int>& Sorted(int level, int rowKind)
    {
        // The index is shared between calculators, so the once flag lets one of them sort a level
        // while others that need it wait. The order is kept per level, not per row kind, and so
        // holds only while the level order stays the same.
        std::call_once(built[size_t(level)], [&] {
            const QStringList& keys = result->texts[size_t(KeyColumn(rowKind))];
            QList<int>& rows = sorted[size_t(level)];
            rows.resize(result->RowCount());
            for (int i = 0; i < rows.size(); ++i) {
                rows[i] = i;
            }
            // Plain text order is what the binary searches in CandidateRows rely on.
            std::stable_sort(rows.begin(), rows.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
        });
        return sorted[size_t(level)];
    }
};

CCkCaculate::CCkCaculate() = default;

CCkCaculate::~CCkCaculate() = default;

std::unique_ptr<CCaculate> CCkCaculate::CreateChild() const
{
    return std::make_unique<CCkCaculate>();
}

void CCkCaculate::SetQueryResult(const DetailQueryResult* result, const std::array<int, 6>& levelOrder)
{
    m_result = result;
    m_levelOrder = levelOrder;
    // The old index is sorted for the previous result and level order, so it is replaced, not
    // reused. Only a pointer to the result is kept, which means the result has to outlive this
    // calculator and its children.
    m_index = std::make_shared<LevelIndex>();
    m_index->result = result;
}

void CCkCaculate::CopyContextToChild(CCaculate& child) const
{
    CCaculateChild::CopyContextToChild(child);
    if (auto* ck = dynamic_cast<CCkCaculate*>(&child)) {
        ck->m_result = m_result;
        ck->m_levelOrder = m_levelOrder;
        ck->m_index = m_index;
        ck->pathCodes = pathCodes;
        ck->withQuantities = withQuantities;
    }
}

double CCkCaculate::ScaleAmount(double value) const
{
    // Unit 2 divides by 100, so 123456 becomes 1234.56 with two decimals. A unit outside 0 to 6
    // leaves the value undivided.
    static const double kDivisors[7] = {1, 1, 100, 1000, 1e4, 1e6, 1e8};
    const double divisor = amountUnit >= 0 && amountUnit < 7 ? kDivisors[amountUnit] : 1;
    return RoundTo(value / divisor, decimals);
}

bool CCkCaculate::RowMatchesPath(int row) const
{
    for (int level = 0; level < 6; ++level) {
        const QString& code = pathCodes.value(level);
        const int rowKind = m_levelOrder[size_t(level)];
        if (code.isEmpty() || rowKind < 0) {
            continue;
        }
        const QString& text = m_result->texts[size_t(KeyColumn(rowKind))].at(row);
        bool any = false;
        for (const QString& alternative : code.split(QLatin1Char(';'))) {
            // An account has to be equal, while an item matches by its beginning: item code 12
            // takes 123, but account 1001 does not take 1001-01.
            if (rowKind == kAccountLevel ? text == alternative : text.startsWith(alternative)) {
                any = true;
                break;
            }
        }
        if (!any) {
            return false;
        }
    }
    return true;
}

void CCkCaculate::CandidateRows(QList<int>& rows, bool& all) const
{
    all = true;
    const QList<int>* best = nullptr;
    qsizetype bestFirst = 0;
    qsizetype bestLast = 0;
    for (int level = 0; level < 6 && m_index; ++level) {
        const QString& code = pathCodes.value(level);
        const int rowKind = m_levelOrder[size_t(level)];
        // Alternatives would make several ranges, so such a level is left to RowMatchesPath.
        if (code.isEmpty() || rowKind < 0 || code.contains(QLatin1Char(';'))) {
            continue;
        }
        const QList<int>& sorted = m_index->Sorted(level, rowKind);
        const QStringList& keys = m_result->texts[size_t(KeyColumn(rowKind))];
        const auto below = [&keys](int row, const QString& value) { return keys[row] < value; };
        const auto first = std::lower_bound(sorted.begin(), sorted.end(), code, below);
        // Every text that begins with the code sorts before the code followed by the last character.
        const QString end = rowKind == kAccountLevel ? code + QChar(0) : code + QChar(0xFFFF);
        const auto last = std::lower_bound(first, sorted.end(), end, below);
        // The shortest range wins. An empty one counts too: it leaves all false with no rows, and
        // the sum becomes 0.
        if (best == nullptr || last - first < bestLast - bestFirst) {
            best = &sorted;
            bestFirst = first - sorted.begin();
            bestLast = last - sorted.begin();
        }
    }
    if (best != nullptr) {
        all = false;
        rows = best->mid(bestFirst, bestLast - bestFirst);
    }
}

bool CCkCaculate::CallUserFunction(const QString& name, const QString& args, QString& result, int& type)
{
    QString word = name;
    QString digits;
    if (!SplitNameAndNumber(word, digits)) {
        SetErrorCode(-7);
        return false;
    }
    QString kind = word;
    const int lower = NormalizeEntryKind(*this, kind);
    if (lower < 0 || m_result == nullptr) {
        return CCaculateChild::CallUserFunction(name, args, result, type);
    }
    // An entry kind this table does not sum is no function here: the
    // modules' fetch functions of the same names read the ledger, not the
    // table, and would answer as if nothing had been booked.
    if (kind.startsWith(QLatin1Char('t')) || (withQuantities == 0 && lower == 0)) {
        return CCaculate::CallUserFunction(name, args, result, type);
    }
    if (!CheckArgRange(args, 0, 2)) {
        return false;
    }
    const QStringList sectionTexts = SplitOutsideQuotes(GetArgText(args, 0), QLatin1Char('\\'));
    if (sectionTexts.size() > kSections) {
        SetErrorCode(-12);
        return false;
    }
    std::array<QStringList, kSections> patterns;
    for (int s = 0; s < sectionTexts.size(); ++s) {
        for (const QString& piece : SplitOutsideQuotes(sectionTexts[s], QLatin1Char(';'))) {
            const QString pattern = TrimBlanks(piece);
            if (!pattern.isEmpty()) {
                patterns[size_t(s)] << pattern;
            }
        }
    }
    // A second argument of 1 takes the debits and credits three and four columns after the balance
    // instead of one and two.
    const bool cumulative = TrimBlanks(GetArgText(args, 1)) == QLatin1String("1");
    const int base = lower == 1 ? DetailQueryResult::kBalance : DetailQueryResult::kQuantityBalance;
    const QList<double>& balances = m_result->reals[size_t(base)];
    const QList<double>& debits = m_result->reals[size_t(base + (cumulative ? 3 : 1))];
    const QList<double>& credits = m_result->reals[size_t(base + (cumulative ? 4 : 2))];
    if (balances.size() < m_result->RowCount() || debits.size() < m_result->RowCount()) {
        // A table of amounts alone has no quantities to sum.
        return CCaculate::CallUserFunction(name, args, result, type);
    }
    const double sign = kind.at(1) == u'd' ? -1.0 : 1.0;

    QList<int> rows;
    bool all = true;
    CandidateRows(rows, all);
    const int count = all ? m_result->RowCount() : int(rows.size());
    double total = 0;
    for (int k = 0; k < count; ++k) {
        const int i = all ? k : rows[k];
        if (!RowMatchesPath(i)) {
            continue;
        }
        bool counts = true;
        for (int s = 0; s < 7 && counts; ++s) {
            // Section s limits text column s, and an empty section sets no limit. One matching
            // pattern satisfies a section, but all filled sections must be satisfied.
            if (patterns[size_t(s)].isEmpty()) {
                continue;
            }
            const QString& text = m_result->texts[size_t(s)].at(i);
            bool any = false;
            for (const QString& pattern : patterns[size_t(s)]) {
                // In the first section 1001 takes 1001 itself and 1001-01, but not 10010; the
                // other sections compare the beginning of the text.
                any = s == 0 ? MatchWildcard(text, pattern + QStringLiteral("-*")) || MatchWildcard(text, pattern)
                             : text.startsWith(pattern);
                if (any) {
                    break;
                }
            }
            counts = any;
        }
        // The digits after the function name limit the rows by remark: 12 takes remarks 1, 2 and
        // 12, and also a blank one.
        if (!counts || (!digits.isEmpty() && !digits.contains(m_result->texts[DetailQueryResult::kRemark].at(i)))) {
            continue;
        }
        const double b = balances[i];
        const double d = debits[i];
        const double c = credits[i];
        double value = 0;
        if (kind.at(0) == u'y') {
            // Without the m the movements are taken back out of the balance: a balance of 500 with
            // debits of 300 and credits of 100 gives 300 before them. The sign turns this to -300
            // for a kind whose second letter is d.
            value = kind.at(2) == u'm' ? b * sign : (b - d + c) * sign;
        } else if (kind == QLatin1String("fj")) {
            value = d;
        } else if (kind == QLatin1String("fd")) {
            value = c;
        } else {
            value = (d - c) * sign;
        }
        // Each row is scaled and rounded before it is added, so the total agrees with the rounded
        // rows. With unit 2 and two decimals, two rows of 0.6 give 0.01 + 0.01 = 0.02, where
        // scaling their sum would give 0.01.
        total = RoundTo(total + ScaleAmount(value), decimals);
    }
    result = FormatNumber(total, 0, 0, decimals);
    // Grouping commas are removed so that the result is a plain number text.
    result.remove(QLatin1Char(','));
    type = TypeNumber;
    return true;
}

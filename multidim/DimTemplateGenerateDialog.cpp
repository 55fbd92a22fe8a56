/*
 * Turns template lines into account lines with item combinations, then evaluates one account line
 * per step. Lines() and m_ranges run in parallel, the same index meaning the same account line,
 * and a range gives the first index and count of its entries in m_combinations. LoadEntries must
 * therefore fill all three before EvaluateStep is called. Finished item rows collect in m_pmRows.
 */
#include "multidim/DimTemplateGenerateDialog.h"

#include "core/Condition.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "fiscal/CCkKm.h"
#include "platform/fw/ModalSeam.h"
#include "shell/CCaculateChild.h"
#include "shell/FetchConditions.h"
#include "ui/UserMessageBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

constexpr int kDimensions = 5;
const QChar kPathSeparator = QLatin1Char('\\');
const QChar kQuote = QLatin1Char('"');

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

DimTemplateGenerateDialog::DimTemplateGenerateDialog(const ItemLedger& itemLedger, CDaoDatabase* db,
                                                     const QString& templateNumber, int year, int month, int day,
                                                     QWidget* parent)
    : TemplateGenerateDialog(db, templateNumber, year, month, day, parent), m_itemLedger(itemLedger)
{
}

DimTemplateGenerateDialog::~DimTemplateGenerateDialog() = default;

bool DimTemplateGenerateDialog::LoadEntries()
{
    TemplateEntryArray& lines = Lines();
    lines.clear();
    m_combinations.clear();
    m_ranges.clear();
    m_pmRows.clear();
    if (!Database() || TemplateEntryRecord::ReadTemplateEntries(TemplateNumber(), lines, Database()) == 0) {
        return false;
    }
    // One placeholder per template line, so that the expansion can remove and insert at the same
    // index in both lists.
    m_ranges = QList<QPair<int, int>>(lines.size(), {0, 0});
    // Runs backwards because expanding line i may put none or many lines in its place; the lines
    // below i keep their indexes. The combinations of later template lines therefore come first in
    // m_combinations, which does no harm as the ranges hold absolute indexes.
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        ExpandTemplateLine(i);
    }
    return true;
}

void DimTemplateGenerateDialog::ExpandTemplateLine(int index)
{
    TemplateEntryArray& lines = Lines();
    // The line is taken out before it is checked, so every early return below drops it from the
    // result.
    const TemplateEntryRecord line = lines.takeAt(index);
    m_ranges.removeAt(index);
    if (IsBlank(line.KNO)) {
        return;
    }
    const QString path = line.KNO.trimmed();
    const int fields = CountFields(path, kPathSeparator, kQuote);
    // One to six fields are accepted: the account mask and at most five item masks.
    if (fields < 1 || fields > 1 + kDimensions) {
        fw::MessageBox(QStringLiteral("科目“") + line.KNO + QStringLiteral("”出错！"), QStringLiteral("Quorel软件"),
                       fw::MB_ICONINFORMATION);
        return;
    }
    QStringList masks;
    for (int d = 0; d < kDimensions; ++d) {
        masks << GetField(path, d + 1, kPathSeparator, kQuote).trimmed();
    }
    TemplateEntryArray accountLines;
    QList<QPair<int, int>> ranges;
    ExpandTemplateLineOverAccounts(line, GetField(path, 0, kPathSeparator, kQuote).trimmed(), masks, accountLines,
                                   ranges);
    // Both inserts use the same index, which keeps line and range together.
    for (int i = 0; i < accountLines.size(); ++i) {
        lines.insert(index + i, accountLines[i]);
        m_ranges.insert(index + i, ranges[i]);
    }
}

int DimTemplateGenerateDialog::ExpandTemplateLineOverAccounts(const TemplateEntryRecord& line,
                                                              const QString& accountMask, const QStringList& itemMasks,
                                                              TemplateEntryArray& accountLines,
                                                              QList<QPair<int, int>>& pairs)
{
    QStringList accounts;
    if (IsBlank(accountMask) || !MatchingLeafAccounts(accountMask, accounts)) {
        return 0;
    }
    for (const QString& account : accounts) {
        CZwSubt chart;
        const bool loaded = chart.LoadAccount(account, Database());
        ShowUserMessage(chart.Message());
        if (!loaded) {
            continue;
        }
        QStringList groups;
        for (int d = 0; d < kDimensions; ++d) {
            groups << chart.DimGroup(d).trimmed();
        }
        const QString op = chart.AccountKind().trimmed();
        const bool multi = op.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
        // Kind "0" gives an account line without combinations and "a" in either case one with
        // them; accounts of another kind get no line.
        if (op != u"0" && !multi) {
            continue;
        }
        TemplateEntryRecord copy = line;
        copy.KNO = account;
        // Taken before the expansion appends: with 7 combinations already stored and 3 added, the
        // range becomes (7, 3).
        const int first = int(m_combinations.size());
        int count = 0;
        if (multi) {
            // A negative count comes back before anything was appended to m_combinations, so
            // leaving the account out needs no clean-up there.
            count = ExpandTemplateLineOverItems(line, account, groups, itemMasks);
            if (count < 0) {
                // A mask that cannot be read leaves the account out.
                continue;
            }
        }
        accountLines << copy;
        pairs << QPair<int, int>(first, count);
    }
    return int(accounts.size());
}

int DimTemplateGenerateDialog::ExpandTemplateLineOverItems(const TemplateEntryRecord& line, const QString& account,
                                                           const QStringList& groups, const QStringList& itemMasks)
{
    CDaoDatabase* db = Database();
    CCaculateChild& calc = Calculator();
    std::array<bool, kDimensions> used{};
    std::array<bool, kDimensions> posted{};
    // A dimension is used when the account has a group at that position. Flag 1 on the line takes
    // its codes from posted combinations, any other value from the item table; an unused dimension
    // stays blank whatever its flag or mask.
    for (int d = 0; d < kDimensions; ++d) {
        used[size_t(d)] = !groups.value(d).isEmpty();
        posted[size_t(d)] = used[size_t(d)] && line.flags[size_t(d)] == 1;
    }

    // Combinations already posted and reviewed: each code must be of the
    // group the account keeps at that position, so a combination of another
    // structure never lands on this account.
    QList<QStringList> combinations;
    if (std::find(posted.begin(), posted.end(), true) != posted.end()) {
        QStringList postedGroups;
        QList<Condition> conditions;
        for (int d = 0; d < kDimensions; ++d) {
            // Dimensions that are not posted pass an empty group and an empty condition, so the
            // lists stay aligned by position.
            postedGroups << (posted[size_t(d)] ? groups[d] : QString());
            Condition condition;
            if (posted[size_t(d)] && !IsBlank(itemMasks.value(d))) {
                if (!BuildCodeMaskCondition(calc, itemMasks[d].trimmed(), PmItemColumn(d), QString(), condition)) {
                    return -1;
                }
            }
            conditions << condition;
        }
        QList<QStringList> rows;
        SelectReviewedItemCombinations(postedGroups, conditions, rows, db);
        for (const QStringList& row : rows) {
            bool complete = true;
            for (int d = 0; d < kDimensions; ++d) {
                // A row missing a code in a posted dimension is dropped; blanks in the other
                // dimensions do not matter.
                complete = complete && (!posted[size_t(d)] || !row.value(d).isEmpty());
            }
            if (complete) {
                combinations << row;
            }
        }
    }
    // The walk loops over this list at its innermost level, so an empty one would yield nothing
    // even when the codes all come from the item table. One blank combination lets it run once.
    if (combinations.isEmpty()) {
        combinations << QStringList(kDimensions, QString());
    }

    // Lowest-level items of the item table for the other used dimensions.
    std::array<QStringList, kDimensions> items;
    for (int d = 0; d < kDimensions; ++d) {
        if (!used[size_t(d)] || posted[size_t(d)]) {
            // One blank entry lets the walk pass through this dimension; an empty list would cut
            // the product to zero.
            items[size_t(d)] << QString();
            continue;
        }
        Condition condition;
        if (!IsBlank(itemMasks.value(d)) &&
            !BuildCodeMaskCondition(calc, itemMasks[d].trimmed(), QStringLiteral("KNO"), QString(), condition)) {
            return -1;
        }
        CCkKmArray leaves;
        UserMessage why;
        // When no item meets the mask, this dimension's list stays empty and the account ends with
        // a count of 0.
        CCkKm::LoadLeavesMeeting(m_itemLedger.Levels(), groups[d], condition, leaves, db, &why);
        ShowUserMessage(why);
        for (const CCkKm& leaf : leaves) {
            items[size_t(d)] << leaf.KNO;
        }
    }

    int appended = 0;
    std::array<QString, kDimensions> chosen;
    // Builds the product depth first, one dimension per level. With 2 items in dimension 0, 3 in
    // dimension 1 and 4 posted combinations for dimension 2, it appends 2 x 3 x 4 = 24 lines, the
    // posted combination changing fastest.
    std::function<void(int)> walk = [&](int d) {
        if (d == kDimensions) {
            for (const QStringList& combination : combinations) {
                TemplateEntryRecord copy = line;
                copy.KNO = account;
                // All five fields are written, blank ones too, so EvaluateStep finds dimension d
                // in field d + 1.
                for (int k = 0; k < kDimensions; ++k) {
                    copy.KNO += kPathSeparator;
                    copy.KNO += posted[size_t(k)] ? combination.value(k) : chosen[size_t(k)];
                }
                m_combinations << copy;
                ++appended;
            }
            return;
        }
        for (const QString& item : items[size_t(d)]) {
            chosen[size_t(d)] = item;
            walk(d + 1);
        }
    };
    walk(0);
    return appended;
}

// Advances past the line and leaves it in Lines(). Item rows gathered so far in the step are local
// to EvaluateStep and are lost, so nothing partial reaches m_pmRows.
int DimTemplateGenerateDialog::SkipToNextPass()
{
    NextPosition();
    UpdateStartButton();
    return 2;
}

int DimTemplateGenerateDialog::EvaluateStep()
{
    const int at = Position();
    // A copy, because FinishStep may remove the line from Lines() while it is still needed.
    const TemplateEntryRecord accountLine = Lines().at(at);
    const QPair<int, int> range = m_ranges.value(at);
    PmRowArray rows;
    double amount = 0;
    double quantity = 0;
    bool failed = false;
    for (int k = range.first; k < range.first + range.second; ++k) {
        const TemplateEntryRecord& combination = m_combinations.at(k);
        const LineResult r = EvaluateFormulas(combination);
        if (r.otherPass) {
            return SkipToNextPass();
        }
        if (!r.quantityOk || !r.summaryOk) {
            // A formula that fails makes no line rather than a partial sum.
            failed = true;
            break;
        }
        // Both figures must be near zero for a combination to be skipped: an amount of 0 with a
        // quantity of 2 still makes a row.
        if (std::fabs(r.amount) <= 0.001 && std::fabs(r.quantity) <= 1e-7) {
            continue;
        }
        PmRow row;
        row.Mry = r.summary;
        row.KNO = GetField(combination.KNO, 0, kPathSeparator, kQuote);
        for (int d = 0; d < kDimensions; ++d) {
            row.Item(d) = GetField(combination.KNO, d + 1, kPathSeparator, kQuote);
        }
        row.F = combination.F;
        row.MY = r.amount;
        row.NU = r.quantity;
        rows << row;
        amount += r.amount;
        quantity += r.quantity;
    }
    // The account line is evaluated even when it has combinations, for its summary and its pass;
    // the sums then replace its amount and quantity.
    LineResult line = EvaluateFormulas(accountLine);
    if (line.otherPass) {
        return SkipToNextPass();
    }
    if (range.second > 0) {
        line.amountOk = true;
        // Adding 0.0 turns a negative zero left by the rounding into plain zero.
        line.amount = RoundTo(amount, 2) + 0.0;
        line.quantity = RoundTo(quantity, 4) + 0.0;
        ShowLineResult(accountLine, line);
    }
    // Set after the line has been shown, so that FinishStep gets it as failed.
    if (failed) {
        line.quantityOk = false;
    }
    const qsizetype before = Lines().size();
    const int result = FinishStep(accountLine, line);
    // A shorter list means FinishStep removed the line. Its range must go too, or the ranges after
    // it would belong to the wrong lines, and its item rows are discarded. Its entries in
    // m_combinations stay, since removing them would shift the indexes of other ranges.
    if (Lines().size() < before) {
        m_ranges.removeAt(at);
    } else {
        m_pmRows << rows;
    }
    return result;
}

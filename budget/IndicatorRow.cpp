#include "budget/IndicatorRow.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/SortOrder.h"
#include "platform/jet/CDaoDatabase.h"

#include <QHash>

#include <cmath>

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool IndicatorKind::IsKnown(int kind)
{
    return kind == Income || kind == Superior || kind == Reserve || kind == SuperiorAllocation ||
           kind == ReserveAllocation || kind == LegacyReserve;
}

IndicatorRow::IndicatorRow() = default;

IndicatorRow::~IndicatorRow() = default;

void IndicatorRow::Assign(const IndicatorRow& other)
{
    *this = other;
}

void IndicatorRow::Clear()
{
    for (QString* text : {&T, &TT, &DH, &DM, &DK, &WNZ, &Mry, &KNO0, &KNO1, &KNO2, &KNO3, &KNO4, &TP, &TXT, &NT, &OPNO0,
                          &OPNO1, &OPNO2, &OPNO3}) {
        text->clear();
    }
    WNO = 0;
    LB = 0;
    OP = 0;
    MY = 0.0;
    ColumnAmounts.fill(0.0);
}

void IndicatorRow::AddColumnAmounts(const IndicatorRow& other)
{
    const qsizetype n = std::min(ColumnAmounts.size(), other.ColumnAmounts.size());
    for (qsizetype i = 0; i < n; ++i) {
        ColumnAmounts[i] = RoundTo(ColumnAmounts[i] + other.ColumnAmounts[i], 2);
    }
}

bool IndicatorRow::Equals(const IndicatorRow& other) const
{
    for (int d = 0; d < 5; ++d) {
        if (Kno(d) != other.Kno(d)) {
            return false;
        }
    }
    if (ColumnAmounts.size() != other.ColumnAmounts.size()) {
        return false;
    }
    for (qsizetype i = 0; i < ColumnAmounts.size(); ++i) {
        if (std::fabs(ColumnAmounts[i] - other.ColumnAmounts[i]) > 1e-6) {
            return false;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (Opno(i) != other.Opno(i)) {
            return false;
        }
    }
    return T == other.T && TT == other.TT && DH == other.DH && DM == other.DM && DK == other.DK && WNZ == other.WNZ &&
           Mry == other.Mry && TP == other.TP && TXT == other.TXT && NT == other.NT && WNO == other.WNO &&
           LB == other.LB && OP == other.OP && std::fabs(MY - other.MY) < 0.001;
}

QString& IndicatorRow::Kno(int d)
{
    QString* codes[] = {&KNO0, &KNO1, &KNO2, &KNO3, &KNO4};
    return *codes[d];
}

const QString& IndicatorRow::Kno(int d) const
{
    return const_cast<IndicatorRow*>(this)->Kno(d);
}

QString& IndicatorRow::Opno(int i)
{
    QString* codes[] = {&OPNO0, &OPNO1, &OPNO2, &OPNO3};
    return *codes[i];
}

const QString& IndicatorRow::Opno(int i) const
{
    return const_cast<IndicatorRow*>(this)->Opno(i);
}

void IndicatorRow::SplitLegacyDocumentNumber()
{
    if (WNZ.isEmpty()) {
        return;
    }
    // 1. Drop what follows the last digit (号 and the like); double-byte
    // characters are never digits.
    QString copy = WNZ;
    qsizetype stop = copy.size() - 1;
    while (stop >= 0 && !(copy[stop].unicode() < 0x80 && IsAsciiDigit(copy[stop]))) {
        --stop;
    }
    if (stop > 0) {
        copy.truncate(stop + 1);
    }
    // 2. The trailing digits are the number. A word that begins with a
    // single-byte non-digit ("A12") keeps its number too.
    qsizetype i = copy.size() - 1;
    while (i >= 0 && IsAsciiDigit(copy[i])) {
        --i;
    }
    if (i >= 0) {
        copy = copy.mid(i + 1);
    }
    WNO = TextToInt(copy);
    // 3. The word ends before its first opening bracket.
    static const char16_t* const brackets[] = {u"(", u"（", u"<", u"＜", u"［", u"〖", u"【", u"{", u"｛", u"["};
    for (const char16_t* b : brackets) {
        const qsizetype at = WNZ.indexOf(QString::fromUtf16(b));
        if (at >= 0) {
            WNZ.truncate(at);
            break;
        }
    }
}

int MergeRowsByDimension(IndicatorRowArray& rows, int d)
{
    // The rows of each code found through a hash, not by comparing every
    // pair: a source drawn on by thousands of rows is checked in one pass.
    // The first row of a code takes the others' amounts from the last one
    // up, the order of a pairwise walk, so that the sums keep every bit.
    QHash<QString, qsizetype> groupOf;
    QList<QList<qsizetype>> groups;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto found = groupOf.constFind(rows[i].Kno(d));
        if (found == groupOf.constEnd()) {
            groupOf.insert(rows[i].Kno(d), groups.size());
            groups.append(QList<qsizetype>{i});
        } else {
            groups[found.value()].append(i);
        }
    }
    if (groups.size() == rows.size()) {
        return int(rows.size());
    }
    IndicatorRowArray kept;
    kept.reserve(groups.size());
    for (const QList<qsizetype>& group : groups) {
        IndicatorRow& first = rows[group.first()];
        for (qsizetype k = group.size() - 1; k >= 1; --k) {
            first.MY += rows[group[k]].MY;
        }
        kept << std::move(first);
    }
    rows = std::move(kept);
    return int(rows.size());
}

int LoadDocumentRows(const QString& number, int kind, IndicatorRowArray& rows, CDaoDatabase* db)
{
    IndicatorRow work;
    return work.LoadIndicatorRows(Condition::Equals(QStringLiteral("DH"), number) &&
                                      Condition::Equals(QStringLiteral("Lb"), QStringLiteral("%1%2").arg(kind / 10).arg(kind % 10)),
                                  SortOrder::By(QStringLiteral("RN")), rows, db);
}

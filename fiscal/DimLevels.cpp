#include "fiscal/DimLevels.h"

#include "core/FileToolText.h"
#include "core/TextHelpers.h"

QList<ParamRec> StandardDimLevelLengths()
{
    QList<ParamRec> rows;
    for (int key = 0; key < kDimGroups * kDimLevels; ++key) {
        ParamRec row;
        row.Set(kDimLevelLengthCode, key, QString(), key % kDimLevels < 3 ? QStringLiteral("2") : QStringLiteral("0"));
        rows << row;
    }
    return rows;
}

DimLevels::DimLevels() : DimLevels(StandardDimLevelLengths()) {}

DimLevels::DimLevels(const QList<ParamRec>& rows) : m_rows(rows)
{
    // The first row of a key holds its length, read once here.
    std::array<bool, kDimGroups * kDimLevels> seen{};
    for (const ParamRec& row : m_rows) {
        if (row.CsN >= 0 && row.CsN < int(m_lengths.size()) && !seen[size_t(row.CsN)]) {
            seen[size_t(row.CsN)] = true;
            m_lengths[size_t(row.CsN)] = TextToInt(row.CsVal);
        }
    }
}

int DimLevels::LengthAt(int key) const
{
    return key >= 0 && key < int(m_lengths.size()) ? m_lengths[size_t(key)] : 0;
}

int DimLevels::Length(int group, int level) const
{
    return LengthAt(group * kDimLevels + level);
}

int DimLevels::CodeLength(int group, int level) const
{
    int length = 0;
    for (int l = 0; l <= level && l < kDimLevels; ++l) {
        length += Length(group, l);
    }
    return length;
}

int DimLevels::CodeLevel(const QString& code) const
{
    if (code.isEmpty()) {
        return -2;
    }
    if (code.size() == 1) {
        return -1;
    }
    const int group = code.at(0).digitValue();
    if (group < 0) {
        return -3;
    }
    for (int level = 0; level < kDimLevels; ++level) {
        if (CodeLength(group, level) + 1 == code.size()) {
            return level;
        }
    }
    return -3;
}

bool DimLevels::IsPositionItemCode(const QString& code) const
{
    return code.isEmpty() || (AllCharsInSet(code, u"0123456789") && CodeLevel(code) >= 0);
}

namespace {

DimLevelSource& LevelSource()
{
    static DimLevelSource source;
    return source;
}

DimLevels GlobalLevels()
{
    return DimLevels(DimLevelLengths());
}

} // namespace

void SetDimLevelSource(DimLevelSource source)
{
    LevelSource() = std::move(source);
}

const QList<ParamRec>& DimLevelLengths()
{
    if (LevelSource()) {
        if (const QList<ParamRec>* table = LevelSource()()) {
            return *table;
        }
    }
    static const QList<ParamRec> standard = StandardDimLevelLengths();
    return standard;
}

int DimLevelLengthAt(int key) { return GlobalLevels().LengthAt(key); }
int DimLevelLength(int group, int level) { return GlobalLevels().Length(group, level); }
int DimCodeLength(int group, int level) { return GlobalLevels().CodeLength(group, level); }
int DimCodeLevel(const QString& code) { return GlobalLevels().CodeLevel(code); }
bool IsPositionItemCode(const QString& code) { return GlobalLevels().IsPositionItemCode(code); }

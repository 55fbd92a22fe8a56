/*
 * Turns level-length rows into a fixed array and cuts item codes by it. The rows are read once, at
 * construction. Later answers come from adding up lengths from level 0 and comparing the sum, plus
 * one for the group digit, with the code's size. With lengths 2, 2, 2 the codes have 3, 5 or 7
 * characters.
 */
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

DimLevels::DimLevels()
{
    static const DimLevels standard(StandardDimLevelLengths());
    m_table = standard.m_table;
}

DimLevels::DimLevels(const QList<ParamRec>& rows)
{
    auto table = std::make_shared<Table>();
    table->rows = rows;
    // The first row of a key holds its length, read once here.
    std::array<bool, kDimGroups * kDimLevels> seen{};
    for (const ParamRec& row : rows) {
        // A key outside 0 to 59 stays in rows but gets no length; a key without a row keeps 0.
        if (row.CsN >= 0 && row.CsN < int(table->lengths.size()) && !seen[size_t(row.CsN)]) {
            seen[size_t(row.CsN)] = true;
            table->lengths[size_t(row.CsN)] = TextToInt(row.CsVal);
        }
    }
    m_table = std::move(table);
}

int DimLevels::LengthAt(int key) const
{
    return key >= 0 && key < int(m_table->lengths.size()) ? m_table->lengths[size_t(key)] : 0;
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
        // A level of length 0 repeats the sum before it, so the ascending search matters: with 2,
        // 2, 2, 0 a code of 7 characters is level 2, not 3.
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

QString DimLevels::ParentCode(const QString& code) const
{
    if (code.size() <= 1) {
        return QString();
    }
    const int g = code.at(0).digitValue();
    if (code.size() == 1 + CodeLength(g, 0)) {
        return code.left(1);
    }
    // With 2, 2, 2 the code 1010203 matches level 2 and is cut to 10102.
    for (int level = 1; level <= 5; ++level) {
        if (code.size() == 1 + CodeLength(g, level)) {
            return code.left(1 + CodeLength(g, level - 1));
        }
    }
    return QString();
}

int DimLevels::CodePrefixes(const QString& code, QStringList& prefixes) const
{
    prefixes.clear();
    const int g = code.isEmpty() ? -1 : code.at(0).digitValue();
    for (int level = 0; level < kDimLevels && g >= 0; ++level) {
        const int length = 1 + CodeLength(g, level);
        // A code ending inside a segment yields just the complete levels before it.
        if (length > code.size()) {
            break;
        }
        // A level of length 0 would repeat the previous prefix.
        if (prefixes.isEmpty() || prefixes.back().size() != length) {
            prefixes << code.left(length);
        }
        if (length == code.size()) {
            break;
        }
    }
    return int(prefixes.size());
}

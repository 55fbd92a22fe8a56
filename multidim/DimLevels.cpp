/*
 * Answers how long each level of an item code is and which level a given code has. Every answer
 * goes back to one table of lengths, keyed by group * kLevels + level and taken from the
 * registered ledger type or from defaults.
 */
#include "multidim/DimLevels.h"

#include "core/FileToolText.h"
#include "core/TextHelpers.h"
#include "multidim/CCkType.h"

namespace {

// Without a registered descriptor (a program without the ledger) the
// defaults hold.
const QList<ParamRec>& LevelTable()
{
    if (CCkType* type = GetLedgerDataType()) {
        return type->LevelLengths();
    }
    static const QList<ParamRec> defaults = [] {
        QList<ParamRec> rows;
        for (int key = 0; key < CCkType::kGroups * CCkType::kLevels; ++key) {
            ParamRec row;
            row.Set(CCkType::kLevelLengthCode, key, QString(),
                    key % CCkType::kLevels < 3 ? QStringLiteral("2") : QStringLiteral("0"));
            rows << row;
        }
        return rows;
    }();
    return defaults;
}

} // namespace

int DimLevelLengthAt(int key)
{
    for (const ParamRec& row : LevelTable()) {
        if (row.CsN == key) {
            return TextToInt(row.CsVal);
        }
    }
    return 0;
}

int DimLevelLength(int group, int level)
{
    return DimLevelLengthAt(group * CCkType::kLevels + level);
}

int DimCodeLength(int group, int level)
{
    int length = 0;
    for (int l = 0; l <= level && l < CCkType::kLevels; ++l) {
        length += DimLevelLength(group, l);
    }
    return length;
}

// Returns the level from 0, -1 for a bare group digit, -2 for an empty code and -3 when no level
// fits.
int DimCodeLevel(const QString& code)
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
    // With the default lengths "30102" has 5 characters, 1 + 2 + 2, so it is level 1. The first
    // match wins, since zero-length levels repeat the same total.
    for (int level = 0; level < CCkType::kLevels; ++level) {
        if (DimCodeLength(group, level) + 1 == code.size()) {
            return level;
        }
    }
    return -3;
}

bool IsPositionItemCode(const QString& code)
{
    return code.isEmpty() || (AllCharsInSet(code, u"0123456789") && DimCodeLevel(code) >= 0);
}

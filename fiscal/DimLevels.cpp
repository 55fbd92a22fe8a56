#include "fiscal/DimLevels.h"

#include "core/FileToolText.h"
#include "core/TextHelpers.h"

namespace {

DimLevelSource& LevelSource()
{
    static DimLevelSource source;
    return source;
}

} // namespace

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

void SetDimLevelSource(DimLevelSource source)
{
    LevelSource() = std::move(source);
}

// Without a module's table (a program without the ledger) the standard
// lengths hold.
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

int DimLevelLengthAt(int key)
{
    for (const ParamRec& row : DimLevelLengths()) {
        if (row.CsN == key) {
            return TextToInt(row.CsVal);
        }
    }
    return 0;
}

int DimLevelLength(int group, int level)
{
    return DimLevelLengthAt(group * kDimLevels + level);
}

int DimCodeLength(int group, int level)
{
    int length = 0;
    for (int l = 0; l <= level && l < kDimLevels; ++l) {
        length += DimLevelLength(group, l);
    }
    return length;
}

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
    for (int level = 0; level < kDimLevels; ++level) {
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

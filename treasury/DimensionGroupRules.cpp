/*
 * Fixed answers, by group digit and level, about the layout and protection of dimension items. The
 * three functions keep no state and touch no database; refusals come back as text, and an empty
 * string lets the operation go on.
 */
#include "treasury/DimensionGroupRules.h"

#include "fiscal/ClassificationGroup.h"

namespace {
constexpr int kUnitGroup = 9;
} // namespace

int TreasuryLevelLength(int group, int level)
{
    if (group >= 0 && group <= 4) {
        return level == 0 ? 3 : level <= 3 ? 2 : 0;
    }
    if ((group == ClassificationGroup(0) || group == kUnitGroup) && level == 0) {
        return 1;
    }
    // Levels 1 and 2 of group 9 also end here, so its codes run 1-2-2; a length of 0 means there
    // is no such level.
    return level <= 2 ? 2 : 0;
}

QString TreasuryItemEditRefusal(int operation, const QString& code, int level)
{
    if (operation >= 10) {
        return QStringLiteral("-");
    }
    const int group = code.isEmpty() ? -1 : code.at(0).digitValue();
    const bool unitGroup = group == kUnitGroup;
    switch (operation) {
    case 1:
        // Units go below "91" or "92"; departments have one level.
        if ((unitGroup && code.size() == 1) || (group == ClassificationGroup(2) && level == 0)) {
            return QStringLiteral("不能在此处新增科目！");
        }
        break;
    case 2:
        if (unitGroup && level == 0) {
            return QStringLiteral("不能修改此科目！");
        }
        break;
    case 3:
        if (unitGroup && level == 0) {
            return QStringLiteral("不能删除此科目！");
        }
        break;
    case 4:
        // The level comes from the code here, not from the level argument: "90" is group 9, level
        // 0.
        if (unitGroup && code.mid(1) == QLatin1String("0")) {
            return QStringLiteral("不能修改该组科目的本级次代码长度！");
        }
        break;
    default:
        break;
    }
    return QString();
}

bool TreasuryItemPathField(const TreasuryModulePolicy& module, int group, const QString& code, ItemPathField& field)
{
    field = ItemPathField();
    if (module.pooling && group == kUnitGroup) {
        // Own units keep their pooling ratio; lower units keep nothing.
        if (!code.startsWith(QLatin1Char('2'))) {
            // A code such as "2001" leaves field blank, yet the answer is still true.
            field = {QStringLiteral("统筹比％"), QStringLiteral("NUMBER 0"), 3, 2};
        }
        return true;
    }
    if (group == ClassificationGroup(0)) {
        // A department budget fetch formula.
        field = {QStringLiteral("部门预算"), QStringLiteral("STRING 1234567890:;+-*/%()"), 260, -1};
        return true;
    }
    return false;
}

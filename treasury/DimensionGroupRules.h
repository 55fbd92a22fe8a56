#pragma once
// How the treasury lays out the ten dimension groups: the default level
// lengths, the items that may not be added, changed or deleted, and the
// groups whose items keep an extra value in Path of PRG. The sub-account
// layer's hooks of the module descriptor answer with these.
#include "fiscal/TreasuryEdition.h"

#include <QString>

// The default length of a level (0 to 5) of a group (0 to 9): budget
// subjects (groups 0 to 4) 3-2-2-2, the indicator classes (6) and the unit
// nodes "91"/"92" (9) one digit at the first level; otherwise 2-2-2.
int TreasuryLevelLength(int group, int level);

// The refusal of an item operation (1 add below the code, 2 modify, 3 delete,
// 4 change a level length: the code is then the group digit and the level
// digit), "" when allowed. level is the item's level (0 the first).
// Operations from 10 on are refused without a text ("-").
QString TreasuryItemEditRefusal(int operation, const QString& code, int level);

// The extra value a group's items keep in Path, with the edit's caption and
// input type; FALSE when the group keeps none. The code is the unit's code
// without its group digit ("2" the lower units' node); the module's edition
// decides whether units keep a pooling ratio.
struct ItemPathField {
    QString caption;
    QString inputType;
    int limit1 = -1;
    int limit2 = -1;
};
bool TreasuryItemPathField(const TreasuryModulePolicy& module, int group, const QString& code, ItemPathField& field);

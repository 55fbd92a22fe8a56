#pragma once
// The item-code level table as lengths and levels. An item code is its
// group digit followed by one segment per level; the table in use gives
// each segment's digits: the one the dimension module last loaded, which it
// installs at start-up (SetDimLevelSource), else the standard one.
#include "core/ParamRec.h"

#include <QList>
#include <QString>

#include <functional>

// SysCsTab code of the item-code level lengths (CsN = group * 6 + level).
constexpr int kDimLevelLengthCode = 9150;
constexpr int kDimGroups = 10;
constexpr int kDimLevels = 6;

// The 60 standard entries: levels 0 to 2 of every group "2", the rest "0".
QList<ParamRec> StandardDimLevelLengths();
// The table in use; nullptr from the source (or none installed) is the
// standard table.
using DimLevelSource = std::function<const QList<ParamRec>*()>;
void SetDimLevelSource(DimLevelSource source);
const QList<ParamRec>& DimLevelLengths();

// The length stored for the key (group * 6 + level); 0 for no such entry.
int DimLevelLengthAt(int key);
int DimLevelLength(int group, int level);
// The digits after the group digit of a code at the level: the sum of the
// lengths of levels 0 to level; 0 for a negative level.
int DimCodeLength(int group, int level);
// -2 for an empty code, -1 for the group digit alone, the first level 0 to
// 5 whose code length the code has, -3 for a code of no level.
int DimCodeLevel(const QString& code);
// An item code as a journal row from outside may carry it in a position:
// empty, or digits whose length is that of a level.
bool IsPositionItemCode(const QString& code);

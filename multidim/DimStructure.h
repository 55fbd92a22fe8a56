#pragma once
// The dimension structure of an account as the structure dialogs read and
// write it: its text in lists, the check of the position numbers, and the
// saving and clearing of a structure together with the account's
// counterpart in the summary account set (SysCsTab 9138), each one unit.
#include "core/UserMessage.h"

#include <QList>
#include <QString>

#include <array>

class CDaoDatabase;
class CZwSubt;

// The labels of the groups at positions 1 to 5 joined by "\", the separators
// of empty trailing positions dropped.
QString DimStructureText(const CZwSubt& account, const std::array<QString, 10>& labels);
// The first row (0 to 4) whose position number is wrong, with the message;
// -1 when all five are right.
int CheckDimPositions(const QList<int>& positions, QString& message);
// The account's counterpart in the summary account set; "" for none.
QString DimCounterpart(const QString& account, CDaoDatabase* db);
// Assigns (old null) or changes the account's structure, replaces its
// counterpart row (of old's code when changing) and, with positions, moves
// its journal's item codes to their new positions. FALSE when the
// assignment was refused, the reason to tell the operator in *why when
// given; nothing is written then.
bool SaveDimAccountStructure(CZwSubt& account, const CZwSubt* old, const QList<int>& positions,
                             const QString& counterpart, CDaoDatabase* db, UserMessage* why = nullptr);
// Makes the account plain again and drops its counterpart; FALSE (the
// refusal in *why when given) while its journal has rows.
bool ClearDimAccountStructure(CZwSubt& account, CDaoDatabase* db, UserMessage* why = nullptr);
// An account with bookings reordered: the group of row r moves to the
// position numbered in row r.
void ReorderDimGroups(CZwSubt& account, const QList<int>& positions);

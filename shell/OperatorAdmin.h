#pragma once
// What the administrator does to the operators of a year file and their
// rights, and what an operator does to his own password. Each operation
// writes all of its rows or none of them; engine errors reach the caller.
#include "shell/COperatorRec.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class CLxApp;

// The number proposed for a new operator: one above the largest number of
// the file, three digits.
QString ProposeOperatorNumber(const QStringList& numbers);

// Which field an entry problem belongs to.
enum class OperatorField { Number, Name };

// Why the number and name cannot be stored for a new operator (isNew) or for
// the operator now numbered oldNumber; "" when they can.
QString CheckOperatorEntry(CDaoDatabase* db, const QString& number, const QString& name, const QString& oldNumber,
                           bool isNew, OperatorField& field);
// The most GBK bytes an operator's name can hold in the file.
int OperatorNameWidth(CDaoDatabase* db);

// A new operator without a password and without rights. The entry is
// checked (CheckOperatorEntry) inside the write: a number another operator
// holds is refused, never shared. Returns the refusal, "" when added.
QString AddOperator(CDaoDatabase* db, const QString& number, const QString& name);
// A new name and number: the operator's rights, every module's references
// and the operator row move together, after the same check as a new
// operator's; returns the refusal, "" when changed.
QString ChangeOperator(CLxApp* app, CDaoDatabase* db, const QString& oldNumber, const QString& number,
                       const QString& name);
// False (nothing deleted) when a module's table still holds the number.
bool DeleteOperator(CLxApp* app, CDaoDatabase* db, const QString& number, const QString& name);

// Grants (or revokes) one right.
void SetOperatorRight(CDaoDatabase* db, const QString& number, const QString& code, const QString& rightName,
                      bool grant);

// Indexes into the rights catalogue of the rights shown for an operator on
// the tab of a group ("00" the shared rights, else a module number in two
// digits): the administrator sees "系统管理" alone, anyone else the group's
// rights without it.
QList<int> RightsShown(const QStringList& codes, const QString& operatorNo, const QString& groupKey);

// Stores the operator's new password hashed (an empty one as none) and
// returns the stored form.
QString SetOperatorPassword(CDaoDatabase* db, const QString& number, const QString& password);

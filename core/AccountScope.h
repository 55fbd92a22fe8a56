#pragma once
// "This account and everything below it": the one way a statement selects a
// code's subtree. Codes are hierarchical with levels joined by a separator
// ("-" for accounts and items); the subtree is the code itself and every code
// that starts with the code and the separator. The code is quoted and its
// Like wildcards (* ? # [) match only themselves, so any code, whatever it
// holds, selects exactly its own rows. These are the text forms of
// Condition::CodeOrBelow and Condition::CodesBelow (core/Condition.h).
#include "platform/jet/DaoTypes.h"

#include <QString>

// "(col='c' Or col Like 'c-*')".
QString CodeOrBelow(const QString& column, const QString& code, const QString& separator = QStringLiteral("-"));

// "col Like 'c-*'": only the codes below it, not the code itself.
QString CodesBelow(const QString& column, const QString& code, const QString& separator = QStringLiteral("-"));

// The code one level up ("101-01" -> "101"; a first-level code -> "").
QString ParentCode(const QString& code, QChar separator = QLatin1Char('-'));

// The bound form of CodeOrBelow: "(col=? Or col Like ?)" with its two values,
// appended to a statement's parameters in this order.
struct BoundCondition {
    QString sql;
    JetParams params;
};
BoundCondition CodeOrBelowBound(const QString& column, const QString& code, const QString& separator = QStringLiteral("-"));

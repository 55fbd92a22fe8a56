#pragma once
// Codes are hierarchical with levels joined by a separator ("-" for accounts
// and items). A statement selects a code's subtree through the condition
// builder (Condition::CodeOrBelow and Condition::CodesBelow in
// core/Condition.h), which matches any code, whatever it holds, as itself.
#include <QChar>
#include <QString>

// The code one level up ("101-01" -> "101"; a first-level code -> "").
QString ParentCode(const QString& code, QChar separator = QLatin1Char('-'));

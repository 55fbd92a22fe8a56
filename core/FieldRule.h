#pragma once
// One field's input rule: what validation checks the field's value text
// against, and the caption its messages name the field by.
#include <QString>

struct FieldRule {
    QString field;          // column name
    QString label;          // caption in messages
    QString value;          // the value text, filled by validation
    QString rule;           // input type for ValidateByType ("NUMBER 0 99", "CLASSNOSTRING" ...)
    bool mayBeEmpty = true;
    // Passed to ValidateByType; of a double field also its display width and
    // decimals; the code field's second limit is the greatest code length.
    int limit1 = 0;
    int limit2 = 0;

    void Set(const QString& label, const QString& rule, int limit1, int limit2, bool mayBeEmpty);
};

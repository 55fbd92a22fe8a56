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
    // The GBK bytes a text rule holds at most: limit1 of a "STRING" or
    // "MDBSTRING" rule, limit2 of a "CLASSNOSTRING" one; 0 for none.
    int MostBytes() const;
    // What a refusal of the value adds after its own words when the value
    // is longer than the rule holds: "最多N个字节（一个汉字占两个），现在有M个。";
    // empty otherwise.
    QString LengthWanted() const;
};

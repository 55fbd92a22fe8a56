#pragma once
// One row of fields above or below a form's table: each field sits at a
// place along the line (thousandths of the printable width, from the left
// margin) and is so many characters wide.
#include <QList>

struct AreaFieldSlot {
    int nPosition = 0;  // thousandths of the printable width
    int nWidth = 0;     // characters
    bool operator==(const AreaFieldSlot&) const = default;
};

class AreaFieldRow {
public:
    AreaFieldRow() = default;
    AreaFieldRow(const AreaFieldRow&) = default;
    AreaFieldRow& operator=(const AreaFieldRow&) = default;
    virtual ~AreaFieldRow() = default;

    QList<AreaFieldSlot> fields;
};

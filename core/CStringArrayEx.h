#pragma once
// The text array that records store and functions return: copied by value,
// element by element.
#include <QString>
#include <QStringList>

class CStringArrayEx : public QStringList {
public:
    using QStringList::QStringList;
    CStringArrayEx() = default;
    CStringArrayEx(const QStringList& other) : QStringList(other) {}  // NOLINT: implicit on purpose

    void ClearAll() { clear(); }
};

#pragma once
// A code with its name, as the voucher category lists hold them.
#include <QList>
#include <QString>

struct CodeNamePair {
    QString code;
    QString name;

    // Both texts compare exactly, case included.
    bool operator==(const CodeNamePair& other) const = default;
};

// The pairs in list order; a position past the end can be set, the gap
// filled with empty pairs.
class CodeNamePairArray : public QList<CodeNamePair> {
public:
    using QList<CodeNamePair>::QList;

    // Appends a copy; returns its index.
    int Add(const CodeNamePair& pair);
    void SetAtGrow(int index, const CodeNamePair& pair);
};

#pragma once
// The item-code level table as lengths and levels. An item code is its
// group digit followed by one segment per level; the table gives each
// segment's digits. The year file keeps the lengths that differ from the
// ledger module's defaults; the module reads them into its own table, which
// it hands down beside the configuration (fiscal/ItemLedger.h), and records
// and dialogs cut codes by the table they are handed.
#include "core/ParamRec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

// SysCsTab code of the item-code level lengths (CsN = group * 6 + level).
constexpr int kDimLevelLengthCode = 9150;
constexpr int kDimGroups = 10;
constexpr int kDimLevels = 6;

// The 60 standard entries: levels 0 to 2 of every group "2", the rest "0".
QList<ParamRec> StandardDimLevelLengths();

// A value: copies share the one table they were made from, which never
// changes, so records keep it cheaply.
class DimLevels {
public:
    // The standard table.
    DimLevels();
    // The table of these rows (one per key, as the ledger module loads them).
    explicit DimLevels(const QList<ParamRec>& rows);

    const QList<ParamRec>& Rows() const { return m_table->rows; }

    // The length stored for the key (group * 6 + level); 0 for no such entry.
    int LengthAt(int key) const;
    int Length(int group, int level) const;
    // The digits after the group digit of a code at the level: the sum of the
    // lengths of levels 0 to level; 0 for a negative level.
    int CodeLength(int group, int level) const;
    // -2 for an empty code, -1 for the group digit alone, the first level 0 to
    // 5 whose code length the code has, -3 for a code of no level.
    int CodeLevel(const QString& code) const;
    // An item code as a journal row from outside may carry it in a position:
    // empty, or digits whose length is that of a level.
    bool IsPositionItemCode(const QString& code) const;
    // The code of the level above ("" for a group digit or a code of no level;
    // the group digit for a code of level 0).
    QString ParentCode(const QString& code) const;
    // The code of every ancestor level and the code itself, shortest first;
    // their number.
    int CodePrefixes(const QString& code, QStringList& prefixes) const;

private:
    struct Table {
        QList<ParamRec> rows;
        std::array<int, kDimGroups * kDimLevels> lengths{};
    };
    std::shared_ptr<const Table> m_table;
};

#pragma once
// Writes a statement's syntax tree as SQLite that answers as the engine did:
// text compared without regard to case and trailing blanks, comparisons
// yielding -1 for true, the engine's functions and operators through the
// functions registered on the connection, values stored as the column's
// type keeps them. Internal to the database layer.
#include "platform/jet/JetParser.h"
#include "platform/jet/JetSql.h"

#include <QString>

#include <vector>

// A name in brackets; 3125 for a name the brackets cannot hold.
QString JetIdent(const QString& name);

class JetEmitter {
public:
    // The tables a clause's column names may refer to.
    struct Scope {
        struct Entry {
            QString name; // alias or table name
            const JetTable* table = nullptr;
        };
        std::vector<Entry> tables;
    };

    explicit JetEmitter(JetCatalog& catalog) : m_catalog(catalog) {}

    // Set once the SQL written depends on the tables' definitions, so that a
    // change of them makes the plan stale.
    bool usedCatalog = false;

    const JetTable* Table(const QString& name) { return m_catalog.FindTable(name); }
    // The table of that name, or the engine's error `code` (3078 and 3376 name the table).
    const JetTable& RequireTable(const QString& name, int code);

    // An expression where a condition stands, and where a value stands.
    QString Cond(const JetNode& n, const Scope& scope);
    QString Value(const JetNode& n, const Scope& scope);
    // wrap: for INSERT ... SELECT, the assignment of each item to its target column.
    QString SelectSql(const JetSelect& s, bool topLevel, const std::vector<const JetColumn*>* wrap = nullptr);
    // A value assigned to a column: literals stored as the column keeps them.
    QString AssignedNode(const JetNode& n, const JetColumn& c, const Scope& scope);

    // The value's SQL converted as the column stores it.
    static QString Assigned(const QString& valueSql, const JetColumn& c);

private:
    QString Collated(const JetNode& left, const JetNode& right, const Scope& scope);
    QString CallSql(const JetNode& n, const Scope& scope);
    const JetColumn* ResolveColumn(const JetNode& col, const Scope& scope);
    // The range of a column's values a Like on it may match: the column (in
    // the text collation), from low up to but without high, and whether the
    // pattern matches low alone.
    struct LikeBounds {
        QString column;
        QString low;
        QString high;
        bool exact = false;
    };
    bool LikeRange(const JetNode& n, const Scope& scope, LikeBounds& bounds);
    QString LikeSql(const JetNode& n, const Scope& scope);
    QString OrSql(const JetNode& n, const Scope& scope);
    void AddSources(const JetSource& s, Scope& scope);
    QString SourceSql(const JetSource& s, const Scope& scope);
    QString ExpandedStar(const QString& qual, const Scope& scope, const std::vector<const JetColumn*>& wrap,
                         size_t& target, bool distinct);
    static bool NeedsStore(const JetColumn& c);

    JetCatalog& m_catalog;
};

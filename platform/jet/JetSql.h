#pragma once
// Translation of the engine's SQL dialect into SQLite statements: JetLexer
// cuts the statement into tokens, JetParser builds its syntax tree, JetEmitter
// writes SQLite that answers as the engine did and JetDdlPlanner turns the
// definition statements into the steps that make them. Internal to the
// database layer.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct JetColumn {
    QString name;
    short type = 0; // DaoFieldType
    int size = 0;
    QString decl;   // the declared type as stored
    bool notNull = false;
    bool counter = false;
};

struct JetIndex {
    QString sqlName; // the storage engine's name: "<table>~<name>"
    QString name;    // the name the statement gave
    QStringList columns;
    bool unique = false;
    bool primary = false;
    QString sql;
};

struct JetTable {
    QString name;
    bool system = false;
    bool triggers = false; // the storage engine runs statements of its own on changes
    // A trigger of the table calls a function that may fail after the
    // trigger wrote part of its rows (TriggerMayFailPartway).
    bool fallibleTriggers = false;
    QList<JetColumn> columns;
    QList<JetIndex> indexes;

    const JetColumn* FindColumn(const QString& column) const;
    const JetIndex* FindIndex(const QString& index) const;
};

// What the translator may ask about the open database.
class JetCatalog {
public:
    virtual ~JetCatalog() = default;
    // The table of that name (without regard to case), or null.
    virtual const JetTable* FindTable(const QString& name) = 0;
};

struct JetPlan {
    enum Kind { Select, Action, Schema };
    Kind kind = Select;
    QList<QByteArray> sql; // one statement, or several for schema changes
    int params = 0;        // number of ? placeholders
    bool usesCatalog = false;
    // The storage engine applies it whole or not at all by itself (one row
    // from values into a table without triggers), so that it needs no
    // savepoint of its own inside a transaction.
    bool singleRow = false;
};

// Whether a trigger (its stored text) calls a function that may fail in the
// middle of its work: the engine undoes a statement whose trigger breaks a
// constraint by itself, but not one whose trigger's function reports an
// error after rows were written. Only functions of the engine known not to
// fail count as safe.
bool TriggerMayFailPartway(const QString& triggerSql);

// Translates one statement. Throws CDaoException (without the statement set).
JetPlan TranslateJet(const QString& statement, JetCatalog& catalog);

// Throws the engine's error of that number, as every step of the translation
// reports a statement it cannot take.
[[noreturn]] void JetFail(int code, const QStringList& args = {});

// The declared type of a column of the given field type and size, and back.
QString DeclaredType(short type, int size, bool counter = false);
void ParseDeclaredType(const QString& decl, short& type, int& size, bool& counter);

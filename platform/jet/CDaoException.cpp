#include "platform/jet/CDaoException.h"

#include <QHash>

namespace {

const QHash<int, const char*>& Texts()
{
    static const QHash<int, const char*> texts = {
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {94, "Invalid use of Null"},
        {3000, "Reserved error (|); there is no message for this error."},
        {3001, "Invalid argument."},
        {3003, "Couldn't start transaction; too many transactions already nested."},
        {3010, "Table '|' already exists."},
        {3021, "No current record."},
        {3022, "The changes you requested to the table weren't successful because they would create "
               "duplicate values in the index, primary key, or relationship."},
        {3024, "Couldn't find file '|'."},
        {3027, "Couldn't update; database or object is read-only."},
        {3031, "Not a valid password."},
        {3034, "You tried to commit or rollback a transaction without first beginning a transaction."},
        {3035, "System resource exceeded."},
        {3043, "Disk or network error."},
        {3044, "'|' isn't a valid path. Make sure that the path name is spelled correctly and that you "
               "are connected to the server on which the file resides."},
        {3045, "Couldn't use '|'; file already in use."},
        {3049, "Can't open database '|'. It may not be a database that your application recognizes, "
               "or the file may be corrupt."},
        {3051, "Couldn't open file '|'."},
        {3061, "Too few parameters. Expected |."},
        {3065, "Cannot execute a select query."},
        {3073, "Operation must use an updatable query."},
        {3075, "Syntax error (missing operator) in query expression '|'."},
        {3078, "The database engine cannot find the input table or query '|'. Make sure it exists and "
               "that its name is spelled correctly."},
        {3085, "Undefined function '|' in expression."},
        {3086, "Couldn't delete from specified tables."},
        {3125, "'|' isn't a valid name. Make sure that it doesn't include invalid characters or "
               "punctuation and that it isn't too long."},
        {3127, "The INSERT INTO statement contains the following unknown field name: '|'. Make sure "
               "you have typed the name correctly, and try the operation again."},
        {3129, "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
        {3131, "Syntax error in FROM clause."},
        {3134, "Syntax error in INSERT INTO statement."},
        {3138, "Syntax error in ORDER BY clause."},
        {3141, "The SELECT statement includes a reserved word or an argument name that is misspelled "
               "or missing, or the punctuation is incorrect."},
        {3142, "Characters found after end of SQL statement."},
        {3144, "Syntax error in UPDATE statement."},
        {3145, "Syntax error in WHERE clause."},
        {3163, "The field is too small to accept the amount of data you attempted to add. Try "
               "inserting or pasting less data."},
        {3204, "Database already exists."},
        {3219, "Invalid operation."},
        {3251, "Operation is not supported for this type of object."},
        {3260, "Couldn't update; currently locked by user '|2' on machine '|1'."},
        {3265, "Item not found in this collection."},
        {3280, "Can't delete a field that is part of an index or is needed by the system."},
        {3290, "Syntax error in CREATE TABLE statement."},
        {3291, "Syntax error in CREATE INDEX statement."},
        {3292, "Syntax error in field definition."},
        {3293, "Syntax error in ALTER TABLE statement."},
        {3294, "Syntax error in DROP TABLE or DROP INDEX statement."},
        {3314, "Field '|' can't contain a null value."},
        {3343, "Unrecognized database format '|'."},
        {3346, "Number of query values and destination fields aren't the same."},
        {3349, "Numeric field overflow."},
        {3371, "Couldn't find table or constraint."},
        {3375, "Table '|1' already has an index named '|2'."},
        {3376, "Table '|' doesn't exist."},
        {3380, "Field '|1' already exists in table '|2'."},
        {3421, "Data type conversion error."},
        {3464, "Data type mismatch in criteria expression."},
        {3621, "Can't change password on a shared open database."},
    };
    return texts;
}

} // namespace

CDaoException::CDaoException(int number, const QStringList& args)
    : m_number(number), m_description(DescriptionOf(number, args))
{
    Rebuild();
}

QString CDaoException::DescriptionOf(int number, const QStringList& args)
{
    const char* text = Texts().value(number, nullptr);
    QString out;
    if (!text) {
        out = QString::fromLatin1(Texts().value(3000));
        out.replace(QLatin1Char('|'), QString::number(number));
        return out;
    }
    const QString pattern = QString::fromLatin1(text);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1Char('|')) {
            out += pattern[i];
            continue;
        }
        int slot = 0;
        if (i + 1 < pattern.size() && pattern[i + 1].isDigit()) {
            slot = pattern[i + 1].digitValue() - 1;
            ++i;
        }
        out += slot >= 0 && slot < args.size() ? args[slot] : QString();
    }
    return out;
}

CDaoException& CDaoException::WithStatement(const QString& statement)
{
    m_statement = statement;
    Rebuild();
    return *this;
}

CDaoException& CDaoException::WithEngine(const QString& sql, const QString& text, int code)
{
    m_engineSql = sql;
    m_engineText = text;
    m_engineCode = code;
    Rebuild();
    return *this;
}

CDaoException& CDaoException::WithFileNamed(const QString& temporary, const QString& known)
{
    m_description.replace(temporary, known);
    Rebuild();
    return *this;
}

void CDaoException::Rebuild()
{
    QString what = QString::number(m_number) + QStringLiteral(": ") + m_description;
    if (!m_statement.isEmpty()) {
        what += QStringLiteral(" [") + m_statement + QLatin1Char(']');
    }
    m_what = what.toStdString();
}

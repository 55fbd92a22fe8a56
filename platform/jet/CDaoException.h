#pragma once
// The one exception type of the database layer: every failing call of
// CDaoDatabase, CDaoRecordset and CDaoTableDef throws it.
#include <QString>
#include <QStringList>

#include <exception>
#include <string>

class CDaoException : public std::exception {
public:
    // number: the engine's error number (3xxx, or 5/6/11/13/94 for errors of
    // the expression functions); args fill the '|' / '|1' '|2' slots of its text.
    explicit CDaoException(int number, const QStringList& args = {});

    int ErrorCode() const { return m_number; }
    // Raised for the data of a statement (a duplicate, a value too wide or of
    // the wrong type) rather than for the statement or the file: without
    // dbFailOnError such a statement just changes nothing.
    bool IsDataError() const;
    // The engine's description of the error, slots filled.
    QString Description() const { return m_description; }
    // The statement as the caller gave it (empty for non-statement calls).
    QString Statement() const { return m_statement; }
    // The statement as the storage engine ran it, and what it answered.
    QString EngineSql() const { return m_engineSql; }
    QString EngineText() const { return m_engineText; }
    int EngineCode() const { return m_engineCode; }

    // The description, the text a message box shows under its header, and
    // the note on its own line after it.
    QString GetErrorMessage() const { return m_note.isEmpty() ? m_description : m_description + QLatin1Char('\n') + m_note; }
    // What the layer adds to the engine's text: why it happened, what to do.
    QString Note() const { return m_note; }
    const char* what() const noexcept override { return m_what.c_str(); }

    CDaoException& WithStatement(const QString& statement);
    CDaoException& WithEngine(const QString& sql, const QString& text, int code);
    CDaoException& WithNote(const QString& note);
    // Names a file as the user knows it where the description named the
    // temporary file the work was done on.
    CDaoException& WithFileNamed(const QString& temporary, const QString& known);

    // The description of an error number with its slots filled.
    static QString DescriptionOf(int number, const QStringList& args = {});

private:
    void Rebuild();

    int m_number;
    QString m_description;
    QString m_statement;
    QString m_note;
    QString m_engineSql;
    QString m_engineText;
    int m_engineCode = 0;
    std::string m_what;
};

#pragma once
// Translations of statements kept for the whole process, so that a new
// connection does not translate again what an earlier one did. A translation
// depends on the statement and on the definitions of the file it was made
// for; it is kept under the statement's text and a digest of every
// definition the file holds (tables, indexes, triggers, views), so that a
// file whose definitions differ in anything finds none of another's.
// Internal to the database layer.
#include "platform/jet/JetSql.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace JetSharedPlans {

// The digest of a file's definitions, made from the storage engine's own
// text of each of them.
class DefinitionDigest {
public:
    // One definition: its kind, name and text, in the order the file keeps them.
    void Add(const char* type, const char* name, const char* sql);
    QByteArray Finish();

private:
    QByteArray m_text;
};

// The plan kept for the statement on files with those definitions.
std::optional<JetPlan> Find(const QByteArray& definitions, const QString& statement);
// Keeps a plan made on a file with those definitions (definition statements,
// which change them, are not kept).
void Keep(const QByteArray& definitions, const QString& statement, const JetPlan& plan);

} // namespace JetSharedPlans

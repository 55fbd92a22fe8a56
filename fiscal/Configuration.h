#pragma once
// The configuration the program runs as: its code (its year files'
// extension) and its edition with that configuration's answer to every
// policy. The application object builds it once, whole, and hands it to its
// descriptors; they hand it to their documents, and those to the records,
// dialogs and views that branch on it. It is a plain value that nothing
// changes once it is made; what belongs to the open year file (the item
// level table) the ledger module hands down beside it (fiscal/ItemLedger.h).
// A test builds the one it needs.
#include "fiscal/TreasuryEdition.h"

#include <QList>
#include <QString>
#include <QStringList>

// One configuration: its code, what it holds as the option "--edition"
// lists it, its answers, and the other configurations whose year files it
// opens as its own (the department-budget configuration opens the copies of
// the treasury office's file, where the departments' tables are designed).
struct ConfigurationEntry {
    QString code;
    QString name;
    EditionPolicies policies;
    QStringList opensFilesOf;
};

// Every configuration, the default first. A code of none stands for the
// treasury edition: it takes the answers of the first configuration of
// that edition.
const QList<ConfigurationEntry>& ConfigurationTable();
// The answers of the first configuration of the edition.
const EditionPolicies& EditionAnswers(EditionKind kind);

class Configuration {
public:
    // The configuration of the code (any letter case).
    explicit Configuration(const QString& code = QStringLiteral("qkd"));

    const QString& Code() const { return m_edition.Code(); }
    const Edition& GetEdition() const { return m_edition; }
    const EditionPolicies& Policies() const { return m_entry->policies; }
    // The other configurations whose year files open here as its own.
    const QStringList& OpensFilesOf() const { return m_entry->opensFilesOf; }

private:
    Edition m_edition;
    const ConfigurationEntry* m_entry;
};

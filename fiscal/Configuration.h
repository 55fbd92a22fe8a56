#pragma once
// The configuration the program runs as: its code (its year files'
// extension), its edition with that configuration's answer to every policy,
// the item-code level table of the open year file and the ledger module the
// item dialogs and the budget conversion ask. The application object builds
// it once and hands it to its descriptors; they hand it to their documents,
// and those to the records, dialogs and views that branch on it. A test
// builds the one it needs.
//
// Copies share the level table and the ledger module: the ledger module
// registers itself in the configuration it is given and reads the year
// file's lengths into it, and every holder of a copy sees them.
#include "fiscal/DimLevels.h"
#include "fiscal/TreasuryEdition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class DimItemModule;
class TreasuryTableMaker;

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
    // The configuration of the code (any letter case), with the standard
    // level table and no ledger module.
    explicit Configuration(const QString& code = QStringLiteral("qkd"));

    const QString& Code() const { return m_edition.Code(); }
    const Edition& GetEdition() const { return m_edition; }
    const EditionPolicies& Policies() const { return m_entry->policies; }
    // The other configurations whose year files open here as its own.
    const QStringList& OpensFilesOf() const { return m_entry->opensFilesOf; }

    // The level table in use.
    const DimLevels& Levels() const { return m_shared->levels; }
    void SetLevels(const DimLevels& levels) { m_shared->levels = levels; }

    // The ledger module as the item dialogs ask it and as the budget
    // module's conversion asks it for the treasury's tables; nullptr when
    // the configuration has none (a program without the ledger module, or a
    // test that runs the dialogs without one).
    DimItemModule* ItemModule() const { return m_shared->items; }
    TreasuryTableMaker* TableMaker() const { return m_shared->tables; }
    // The ledger module registers itself (nullptr, nullptr when it goes).
    void SetLedgerModule(DimItemModule* items, TreasuryTableMaker* tables);

private:
    struct Shared {
        DimLevels levels;
        DimItemModule* items = nullptr;
        TreasuryTableMaker* tables = nullptr;
    };
    Edition m_edition;
    const ConfigurationEntry* m_entry;
    std::shared_ptr<Shared> m_shared;
};

#pragma once
// The ledger module as the fiscal modules' records, documents and dialogs
// ask it, handed down beside the configuration: by the ledger module's
// descriptor to its documents, by the application object to the modules
// that stand beside it, by documents to their dialogs. It answers the
// item-code level table of the open year file (the module reads it from
// the file at login, after an upgrade and after a level's length changes,
// so whoever cuts a code later cuts it by the table the file has then), the
// module's checks and commands on items, the modules whose tables hold item
// codes, and the treasury tables the year-file conversions ask for. Without
// a ledger module (a program or a test that has none): the standard level
// table or one given, no module, no holders, no tables.
#include "fiscal/DimLevels.h"

class DimItemModule;
class ModuleHost;
class TreasuryTableMaker;

class ItemLedger {
public:
    // No ledger module; the standard level table.
    ItemLedger() = default;
    // No ledger module; the level table given.
    explicit ItemLedger(const DimLevels& levels) : m_levels(levels) {}
    // The ledger module, as its item side and as the maker of the
    // treasury's tables.
    ItemLedger(DimItemModule* module, TreasuryTableMaker* tables) : m_module(module), m_tables(tables) {}

    // The level table the module has read, else the one given.
    const DimLevels& Levels() const;
    // nullptr without a ledger module.
    DimItemModule* Module() const { return m_module; }
    // The modules whose tables hold item codes; nullptr without a ledger
    // module or before it joined the program's module list.
    ModuleHost* Holders() const;
    TreasuryTableMaker* TableMaker() const { return m_tables; }

private:
    DimItemModule* m_module = nullptr;
    TreasuryTableMaker* m_tables = nullptr;
    DimLevels m_levels;
};

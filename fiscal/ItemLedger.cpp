/*
 * Forwards to the ledger module when present, else falls back to local defaults.
 */
#include "fiscal/ItemLedger.h"

#include "fiscal/DimItemModule.h"

const DimLevels& ItemLedger::Levels() const
{
    return m_module ? m_module->ItemLevels() : m_levels;
}

ModuleHost* ItemLedger::Holders() const
{
    return m_module ? m_module->ItemHolders() : nullptr;
}

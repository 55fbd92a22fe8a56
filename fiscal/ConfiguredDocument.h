#pragma once
// The configuration a document of the fiscal modules was made in and the
// ledger module beside it, as its descriptor handed them to the document's
// template: the document hands them on to the records, dialogs and views
// that branch on the configuration or cut item codes.
#include "fiscal/Configuration.h"
#include "fiscal/ItemLedger.h"

class ConfiguredDocument {
public:
    ConfiguredDocument(const Configuration& configuration, const ItemLedger& itemLedger)
        : m_configuration(configuration), m_itemLedger(itemLedger)
    {
    }

    const Configuration& GetConfiguration() const { return m_configuration; }
    const ItemLedger& GetItemLedger() const { return m_itemLedger; }

protected:
    Configuration m_configuration;
    ItemLedger m_itemLedger;
};

#pragma once
// The configuration a document of the fiscal modules was made in, as its
// descriptor handed it to the document's template: the document hands it
// on to the records, dialogs and views that branch on it.
#include "fiscal/Configuration.h"

class ConfiguredDocument {
public:
    explicit ConfiguredDocument(const Configuration& configuration) : m_configuration(configuration) {}

    const Configuration& GetConfiguration() const { return m_configuration; }

protected:
    Configuration m_configuration;
};

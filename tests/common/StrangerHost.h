#pragma once
// Core code's process-wide module host with a holder of its own, a table no
// module of the test's program reports: a record asked where its codes are
// held must not name it.
#include "core/ModuleHost.h"

#include <QString>

#include <utility>

namespace lxtest {

class StrangerHost : public ModuleHost {
public:
    // The key kind the holder answers for ("PRG", "SUBT") and its column.
    StrangerHost(QString kind, QString column) : m_kind(std::move(kind)), m_column(std::move(column)) {}

    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        if (kind == m_kind) {
            holders.append({QStringLiteral("Stranger"), {m_column}, {}});
        }
    }

private:
    QString m_kind;
    QString m_column;
};

} // namespace lxtest

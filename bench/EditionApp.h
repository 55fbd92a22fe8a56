#pragma once
// The application object of a benchmark program: the edition of the year
// files it makes and opens (their ending, qkd unless told) and the module
// it registers, the double-entry ledger or the treasury's.
#include "fiscal/Configuration.h"
#include "ledger/CZwDataType.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "treasury/CZysDataType.h"

#include <QString>

#include <utility>

namespace bench {

class EditionApp : public CLxApp {
public:
    explicit EditionApp(QString edition = QStringLiteral("qkd")) : m_edition(std::move(edition)) {}

    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().dataFileExt = m_edition;
    }
    const QString& Edition() const { return m_edition; }
    // The identity of another edition from now on.
    void SetEdition(const QString& edition)
    {
        m_edition = edition;
        SetIdentity();
    }
    // Who the program is, then its modules, as the product's start makes
    // them (without its windows).
    void Ready()
    {
        SetIdentity();
        CreateDataTypes();
    }
    // The same, then the operator signed in as a login leaves him.
    void ReadyAs(const QString& opno, const QString& name = QString())
    {
        Ready();
        GetOperEnv().SetOperator(opno, name);
    }

private:
    QString m_edition;
};

class LedgerApp : public EditionApp {
public:
    using EditionApp::EditionApp;
    void CreateDataTypes() override
    {
        ledger = new CZwDataType(Edition());
        ledger->Create();
    }
    CZwDataType* ledger = nullptr;
};

class TreasuryApp : public EditionApp {
public:
    explicit TreasuryApp(QString edition = QStringLiteral("tvd")) : EditionApp(std::move(edition)) {}
    void CreateDataTypes() override
    {
        module = new CZysDataType(Configuration(Edition()));
        module->Create();
    }
    CZysDataType* module = nullptr;
};

} // namespace bench

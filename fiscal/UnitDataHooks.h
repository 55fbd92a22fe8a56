#pragma once
// What the unit data exchange files and the consolidation of lower units
// ask of the module they run for. The module descriptor implements both and
// hands itself to the work it starts, so that the work does not look for
// the installed module.
#include "core/Condition.h"
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class CCkKm;
class CDaoDatabase;
class DimLevels;

// Removing what units loaded, shared by both kinds of work, and the level
// table both cut item codes by.
class UnitDataRemoval {
public:
    virtual ~UnitDataRemoval() = default;
    // The module's level table.
    virtual const DimLevels& ItemLevels() const = 0;
    // Deletes the rows the units loaded (the month's, or the whole year's
    // for an empty month).
    virtual void DeleteUnitData(CDaoDatabase* db, const QString& month, const QStringList& unitCodes) = 0;
};

// Who sends an exchange file: the unit's identification code and name as
// the open year file holds them, and the operator.
struct ExchangeSender {
    QString identCode;
    QString unitName;
    QString operatorName;
};

// The unit data exchange files (dialog 962). The
// checks and the loading append what the operator is to be told to told.
class UnitExchangeHooks : public virtual UnitDataRemoval {
public:
    // The session's unit and operator; reread: the unit's texts read again
    // from the year file.
    virtual ExchangeSender Sender(bool reread) = 0;
    // The chooser's description and the files' extension.
    virtual void GetExchangeFileType(QString& description, QString& extension) = 0;
    // The dialog's title when loading or exporting.
    virtual QString GetExchangeTitle(bool load) = 0;
    virtual void CreateExchangeTables(CDaoDatabase* db) = 0;
    virtual bool CanExport(const QString& month, CDaoDatabase* yearDb, QList<UserMessage>& told) = 0;
    virtual bool HasExportData(bool ownRows, bool loadedRows, const QString& month, CDaoDatabase* db,
                               QList<UserMessage>& told) = 0;
    // origin: 0 own rows, 1 loaded rows, -1 both.
    virtual void ExportData(int origin, const QString& month, CDaoDatabase* yearDb, CDaoDatabase* exchangeDb) = 0;
    virtual bool CheckImportCodes(CDaoDatabase* exchangeDb, CDaoDatabase* yearDb, QList<UserMessage>& told) = 0;
    virtual bool HasLoadedUnitData(const QString& unitCode, const QString& month, CDaoDatabase* yearDb) = 0;
    virtual bool ImportData(const QString& month, const CCkKm& unit, CDaoDatabase* exchangeDb, CDaoDatabase* yearDb,
                            QList<UserMessage>& told) = 0;
};

// The consolidation of lower units (fiscal/UnitConsolidation, PmRow::ImportUnitsUnder).
class UnitConsolidationHooks : public virtual UnitDataRemoval {
public:
    // Extra condition on PM rows (empty for none).
    virtual Condition GetConsolidationFilter(CDaoDatabase* db, const QString& month) = 0;
    // Why a lower unit's further data cannot be taken in; "" when it can.
    virtual QString RefuseUnitExtras(CDaoDatabase* unitDb) = 0;
    // Further data taken from a lower unit after its totals.
    virtual void ImportUnitExtras(const QString& unitCode, CDaoDatabase* unitDb, CDaoDatabase* summaryDb) = 0;
    // Whether the account structure is checked, and the group digits compared.
    virtual void GetImportCheckOptions(bool& checkAccounts, QString& groups) = 0;
};

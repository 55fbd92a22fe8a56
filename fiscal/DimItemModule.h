#pragma once
// What the item list (dialog 955) and the item edit dialog ask of the
// dimension module: its checks on item edits, its level table and the
// modules that hold item codes, its unit list entries and the consolidation
// commands. The dialogs are handed it as the ledger module beside their
// configuration (fiscal/ItemLedger.h); without one they run with the
// standard behaviour (every edit allowed, no unit extras) but grant no
// right, as without a session.
#include "core/ParamRec.h"
#include "core/UserMessage.h"
#include "fiscal/UnitListState.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class DimLevels;
class ItemLedger;
class ModuleHost;
struct OpeningEntryAuthor;

class DimItemModule {
public:
    virtual ~DimItemModule() = default;

    // 0 group definition, 1 add (code: the parent), 2 modify, 3 delete
    // (code: the item), 4 level length (code: group digit and level).
    virtual bool CanEditItem(int operation, const QString& code, CDaoDatabase* db) = 0;
    // Marks further units holding loaded data of the month.
    virtual void ListLoadedUnits(CDaoDatabase* db, const QString& month, const QStringList& unitCodes,
                                 QList<bool>& marks) = 0;
    // TRUE when items of the group below the parent keep an extra value in
    // Path, with its caption and input type.
    virtual bool GetItemPathField(int group, const QString& parentCode, QString& caption, QString& inputType) = 0;
    virtual bool CheckUnitOperation(const UnitListState& list) = 0;
    virtual void AddUnitMenuItems(const UnitListState& list, UnitMenuEntries& entries) = 0;
    virtual bool IsUnitCommandEnabled(const UnitListState& list, int command) = 0;
    virtual bool OnUnitCommand(const UnitListState& list, int command) = 0;

    // The level table: the one of the open year file as the module read it,
    // read again from a file, compared with the saved one, and a level's
    // default length.
    virtual const DimLevels& ItemLevels() const = 0;
    virtual void LoadLevelLengths(CDaoDatabase* db) = 0;
    virtual bool CheckLevelLengthsUnchanged(const QList<ParamRec>* saved = nullptr, UserMessage* why = nullptr) = 0;
    virtual QString DefaultLevelLength(int key) = 0;
    // The modules whose tables hold item codes: the program's module list
    // the module joined; nullptr before it joined one.
    virtual ModuleHost* ItemHolders() const = 0;

    // What the dialogs take from the session the module runs in: the
    // operator's right of the module ("11" items, "41" unit data), the
    // author of an opening row, and the folder of the open year file ("" when
    // none is open).
    virtual bool HasItemRight(const QString& right) = 0;
    virtual OpeningEntryAuthor OpeningAuthor() = 0;
    virtual QString YearFolder() = 0;

    // The unit list's consolidation commands over chosen unit codes.
    virtual bool ImportUnits(const QStringList& codes, CDaoDatabase* summaryDb) = 0;
    virtual bool DeleteUnitImports(const QStringList& codes, const QString& month, CDaoDatabase* summaryDb) = 0;
    virtual QString BackupOrRestoreUnitSets(const QStringList& codes, const QString& folder, bool restore,
                                            CDaoDatabase* summaryDb) = 0;
};

// Gives the group's level a new length (StoreDimLevelLength with the ledger
// module's default, over its level table and holders), then the module
// reads its table again.
bool ChangeDimLevelLength(const ItemLedger& items, CDaoDatabase* db, int group, int level, int newLength,
                          UserMessage* why = nullptr);

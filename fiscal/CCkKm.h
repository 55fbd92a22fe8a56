#pragma once
// One dimension item of PRG: its code (group digit and level segments),
// name, unit of quantity and path, with the code-table operations: select,
// validate, add, rename, delete, the reference checks and the carrying of a
// code change into the sub-account journal PM and every column the modules
// it is handed report for items ("PRG").
#include "core/Condition.h"
#include "core/FieldRule.h"
#include "core/KeyHolder.h"
#include "core/SortOrder.h"
#include "core/UserMessage.h"
#include "fiscal/DimLevels.h"
#include "fiscal/ItemLedger.h"
#include "ledger/DimensionItemRow.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class CCkKm;
class ModuleHost;
struct KeyHolder;

// One use of an item's codes: the rows of a table that hold the item or an
// item below it, and how a user knows them.
struct ItemReference {
    QString table;
    Condition rows;
    HolderName name{};
};

using CCkKmArray = QList<CCkKm>;

// The fields KNO, NA, UN and Path are the stored row's (ledger/DimensionItemRow.h).
// An item knows the level table its codes are cut by and the modules whose
// tables hold its codes: those of the ledger module its maker was handed;
// the items it loads and makes keep them.
class CCkKm : public DimensionItemRow {
public:
    // Condition modes.
    enum { kExact = 0, kSubtree = 1, kChildren = 2 };

    // An item of the ledger module's year file: its level table as it is
    // now, and its holders.
    explicit CCkKm(const ItemLedger& items, const QString& code = QString())
        : DimensionItemRow{code, {}, {}, {}}, m_levels(items.Levels()), m_holders(items.Holders())
    {
    }
    // An item read by a level table alone: no module's column holds it, so
    // its changes reach PRG and the journal only.
    explicit CCkKm(const DimLevels& levels, const QString& code = QString())
        : DimensionItemRow{code, {}, {}, {}}, m_levels(levels)
    {
    }
    CCkKm(const CCkKm&) = default;
    CCkKm& operator=(const CCkKm&) = default;
    virtual ~CCkKm();

    const DimLevels& Levels() const { return m_levels; }
    // The modules whose tables hold item codes; nullptr: none.
    ModuleHost* Holders() const { return m_holders; }

    virtual void Clear();
    // The item's uses: the journal's five item columns, then every column
    // its holders report.
    virtual void GetReferenceQueries(QList<ItemReference>& queries) const;
    // Rewrites every holder of the old item's subtree to this item's code.
    // Engine errors reach the caller.
    virtual void RenameInReferences(CDaoDatabase* db, const CCkKm& old) const;
    // The rules of KNO, NA, UN and Path in that order.
    virtual void GetColumnDefs(QList<FieldRule>& rules) const;
    // 1 the item and its subtree may go; 2 it is a referenced only child
    // and takes its parent's place; 0 refused, the reason in message. A
    // failed query goes to why as with Select.
    virtual int CheckDelete(CDaoDatabase* db, QString& message, UserMessage* why = nullptr) const;
    virtual bool IsSameCode(const CCkKm& other) const { return KNO == other.KNO; }
    virtual bool CheckFieldValue(const FieldRule& rule) const;
    // The rows of the mode: the item, its subtree, or its children.
    virtual Condition WhereClause(int mode) const;
    virtual SortOrder OrderClause() const { return SortOrder::By(QStringLiteral("KNO")); }
    virtual bool IsReferenced(CDaoDatabase* db) const;
    // The item as the lists show it, its code without the group digit and
    // its name ("201 办公费").
    QString ShownText(CDaoDatabase* db) const;
    // What holds the item or an item below it, as refusals name it ("" when
    // nothing named does).
    QString HolderNames(CDaoDatabase* db) const;
    // As IsReferenced, leaving out the queries on the named tables.
    virtual bool IsReferencedExcept(CDaoDatabase* db, const QStringList& tables) const;

    // The number of rows of the mode; the first one taken into the record.
    // An engine error gives 0 and hands why the error box naming the
    // statement (why is left alone otherwise).
    int Select(CDaoDatabase* db, int mode, UserMessage* why = nullptr);
    // Appends the rows the condition selects (an empty one: the mode's), in
    // the order (an empty one: the record's); the array's size afterwards.
    // An engine error goes to why as with Select, the statement shown with
    // its values written out. An order over a column PRG does not declare is
    // refused before anything runs (CDaoException 3265 reaches the caller).
    int LoadArray(CDaoDatabase* db, CCkKmArray& items, int mode, const Condition& where,
                  const SortOrder& order = SortOrder(), UserMessage* why = nullptr) const;
    // The mode's rows in the mode's order.
    int LoadArray(CDaoDatabase* db, CCkKmArray& items, int mode, UserMessage* why = nullptr) const;
    // Whether the message is the error box of a query the engine refused.
    static bool IsQueryFailure(const UserMessage& message);
    // Inserts the row; the number of rows that carry the code afterwards
    // (0 and why told when they cannot be counted).
    int Insert(int options, CDaoDatabase* db, UserMessage* why = nullptr) const;
    void Delete(int options, int mode, CDaoDatabase* db) const;
    // FALSE when a field is empty or unfit; why (when given) names it.
    // Add, Rename and Remove likewise hand why they refused to why; a query
    // the engine refuses on the way stops them with its error box.
    // refused: the column ("KNO", "NA", "UN", "Path") of the value refused.
    bool Validate(UserMessage* why = nullptr, QString* refused = nullptr) const;
    // The item, moving the postings of a parent that had none below it to
    // it, as one unit.
    bool Add(CDaoDatabase* db, UserMessage* why = nullptr);
    // The old item takes this record's code and texts, its subtree and every
    // holder of its codes with it, as one unit.
    bool Rename(CDaoDatabase* db, const CCkKm& old, UserMessage* why = nullptr);
    // Deletes the item, or for a referenced only child, the parent; the
    // child takes its code and name. One unit.
    bool Remove(CDaoDatabase* db, UserMessage* why = nullptr);
    void RenameSubtree(CDaoDatabase* db, const CCkKm& old) const;
    // The longest code of the item's subtree; its own length when empty.
    int MaxCodeLength(CDaoDatabase* db) const;


    // ---- Whole item trees ----

    // Rewrites every code of the group (or of the prefix's subtree) that
    // reaches the level from the old segment length to the new one, in PRG,
    // the journal's five item columns and the item columns of the ledger
    // module's holders, as one unit; codes are cut by its level table. TRUE
    // also when nothing had to change; FALSE (why says which) when a code
    // would grow past 16 characters or a segment in use would not fit.
    static bool ChangeLevelLength(CDaoDatabase* db, const ItemLedger& items, int group, int level, int oldLength,
                                  int newLength, const QString& prefix, UserMessage* why = nullptr);
    // Copies (or moves) the source item s with its subtree under the target
    // parent t; on success s holds the new code without its group digit. A
    // copy is whole or nothing: failedCode names a child that could not be
    // pasted. Codes must be digits of a level; a code taken in another file
    // is refused. A move's refused recoding, or a failed query, leaves its
    // message in why.
    static bool PasteSubtree(const ItemLedger& items, bool move, CDaoDatabase* target, CDaoDatabase* source,
                             QString& s, const QString& t, QString* failedCode = nullptr, UserMessage* why = nullptr);
    // The code proposed for a new child of this record's code.
    QString NextChildCode(CDaoDatabase* db) const;
    // The names of every level of the record's code joined by "/"; the
    // number of rows of its subtree (0 when it does not exist).
    // The readers below hand a failed query to why as Select does.
    int LevelNames(CDaoDatabase* db, QString& text, QStringList& codes, QStringList& names,
                   UserMessage* why = nullptr);
    // 1 and the record set to the group's only lowest-level item; 2 when it
    // has several; 0 when none.
    int FindOnlyLeafOfGroup(CDaoDatabase* db, int group, UserMessage* why = nullptr);
    // The lowest-level items at or below the prefix, in code order.
    static int LoadLeaves(const DimLevels& levels, const QString& prefix, CCkKmArray& items, CDaoDatabase* db,
                          UserMessage* why = nullptr);
    // The same, keeping those that meet the condition on the column KNO
    // (an empty one keeps every one).
    static int LoadLeavesMeeting(const DimLevels& levels, const QString& prefix, const Condition& condition,
                                 CCkKmArray& items, CDaoDatabase* db, UserMessage* why = nullptr);
    // The items below the record's code down to the level, in code order.
    int LoadSubtreeUpTo(CDaoDatabase* db, CCkKmArray& items, int level, UserMessage* why = nullptr) const;
    // A unit ("9...") that exists once and has no unit below it.
    static bool IsLeafUnitItem(const DimLevels& levels, const QString& code, CDaoDatabase* db,
                               UserMessage* why = nullptr);
    // How many items have codes that begin with the code, itself included.
    static int CountWithPrefix(const QString& code, CDaoDatabase* db);
    // Appends the items of the codes, in code order within each statement
    // of a few hundred codes; the array's size afterwards.
    static int LoadByCodes(const DimLevels& levels, const QStringList& codes, CCkKmArray& items, CDaoDatabase* db,
                           UserMessage* why = nullptr);
    // The item exists once and has no item below it.
    static bool IsLeafItem(const QString& code, CDaoDatabase* db);
    // The name of the item with that code; "" when there is none.
    static QString ItemName(const QString& code, CDaoDatabase* db);

    // One report sub-table per unit below the code (in bbInfo7 of the
    // database), numbered like the unit tree below the prefix; numbers
    // longer than 15 characters are left out with their subtree.
    void AddUnitSubTables(int report, const QString& prefix, const QString& code, CDaoDatabase* db,
                          UserMessage* why = nullptr);

    // The children of this item (or group code) with their opening balances
    // on the account, the other positions fixed to the given codes; the
    // number of children. flag: some row names a child itself and the group
    // keeps quantities. An engine error goes to why as with Select.
    int LoadChildOpeningBalances(const QString& account, const QStringList& fixedCodes, int position,
                                 CDaoDatabase* db, CCkKmArray& items, QList<double>& amounts,
                                 QList<double>& quantities, bool& flag, UserMessage* why = nullptr) const;

private:
    // Another item of the same file: this one's level table and holders.
    CCkKm Item(const QString& code = QString()) const;
    // The columns the holders report for item codes.
    QList<KeyHolder> ReferenceHolders() const;

    DimLevels m_levels;
    ModuleHost* m_holders = nullptr;
};

// The group's stored definition: quantity flag and name ("单位" for an
// undefined group 9).
void LoadDimGroupDefinition(int group, int& quantityFlag, QString& name, CDaoDatabase* db);
// Replaces the definition, one unit.
void SaveDimGroupDefinition(CDaoDatabase* db, int group, int quantityFlag, const QString& name);
// Gives the group's level a new length: the codes are rewritten (in the
// ledger module's holders too) and the stored length (a 9150 row only when
// not the module's default) written as one unit. FALSE (why says which) for
// a length outside 0 to 9 or a change the codes do not allow; the codes are
// cut by the ledger module's level table. The caller reads the level table
// again.
bool StoreDimLevelLength(CDaoDatabase* db, const ItemLedger& items, int group, int level, int newLength,
                         const QString& defaultLength, UserMessage* why = nullptr);

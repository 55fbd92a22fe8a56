#pragma once
// One dimension item of PRG: its code (group digit and level segments),
// name, unit of quantity and path, with the code-table operations: select,
// validate, add, rename, delete, the reference checks and the carrying of a
// code change into the sub-account journal PM and every column a module
// reports for items ("PRG").
#include "core/FieldRule.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class CCkKm;

using CCkKmArray = QList<CCkKm>;

class CCkKm {
public:
    // Where-clause modes.
    enum { kExact = 0, kSubtree = 1, kChildren = 2 };

    CCkKm() = default;
    explicit CCkKm(const QString& code) : KNO(code) {}
    CCkKm(const CCkKm&) = default;
    CCkKm& operator=(const CCkKm&) = default;
    virtual ~CCkKm();

    virtual void Clear();
    // The texts that follow "Select Count(*) From " of the item's uses: the
    // journal's five item columns, then every column a module reports.
    virtual void GetReferenceQueries(QStringList& queries) const;
    // Rewrites every holder of the old item's subtree to this item's code.
    // Engine errors reach the caller.
    virtual void RenameInReferences(CDaoDatabase* db, const CCkKm& old) const;
    // The rules of KNO, NA, UN and Path in that order.
    virtual void GetColumnDefs(QList<FieldRule>& rules) const;
    // 1 the item and its subtree may go; 2 it is a referenced only child
    // and takes its parent's place; 0 refused, the reason in message.
    virtual int CheckDelete(CDaoDatabase* db, QString& message) const;
    virtual bool IsSameCode(const CCkKm& other) const { return KNO == other.KNO; }
    virtual bool CheckFieldValue(const FieldRule& rule) const;
    virtual QString WhereClause(int mode) const;
    virtual QString OrderClause() const { return QStringLiteral("Order By KNO"); }
    virtual bool IsReferenced(CDaoDatabase* db) const;
    // As IsReferenced, leaving out the queries on the named tables.
    virtual bool IsReferencedExcept(CDaoDatabase* db, const QStringList& tables) const;

    // The number of rows of the mode; the first one taken into the record.
    // An engine error is shown with the statement and gives 0.
    int Select(CDaoDatabase* db, int mode);
    // Appends the rows (where and order default to the mode's); the array's
    // size afterwards.
    int LoadArray(CDaoDatabase* db, CCkKmArray& items, int mode, const QString& where = QString(),
                  const QString& order = QString()) const;
    // Inserts the row; the number of rows that carry the code afterwards.
    int Insert(int options, CDaoDatabase* db) const;
    void Delete(int options, int mode, CDaoDatabase* db) const;
    bool Validate(bool show) const;
    // The item, moving the postings of a parent that had none below it to
    // it, as one unit.
    bool Add(CDaoDatabase* db, bool show);
    // The old item takes this record's code and texts, its subtree and every
    // holder of its codes with it, as one unit.
    bool Rename(CDaoDatabase* db, const CCkKm& old, bool show);
    // Deletes the item, or for a referenced only child, the parent; the
    // child takes its code and name. One unit.
    bool Remove(CDaoDatabase* db, bool show);
    void RenameSubtree(CDaoDatabase* db, const CCkKm& old) const;
    // The longest code of the item's subtree; its own length when empty.
    int MaxCodeLength(CDaoDatabase* db) const;

    static QString ParentCode(const QString& code);

    // One report sub-table per unit below the code (in bbInfo7 of the
    // database), numbered like the unit tree below the prefix; numbers
    // longer than 15 characters are left out with their subtree.
    void AddUnitSubTables(int report, const QString& prefix, const QString& code, CDaoDatabase* db);

    // The children of this item (or group code) with their opening balances
    // on the account, the other positions fixed to the given codes; the
    // number of children. flag: some row names a child itself and the group
    // keeps quantities.
    int LoadChildOpeningBalances(const QString& account, const QStringList& fixedCodes, int position,
                                 CDaoDatabase* db, CCkKmArray& items, QList<double>& amounts,
                                 QList<double>& quantities, bool& flag) const;

    QString KNO;
    QString NA;
    QString UN;
    QString Path;
};

// The group's stored definition: quantity flag and name ("单位" for an
// undefined group 9).
void LoadDimGroupDefinition(int group, int& quantityFlag, QString& name, CDaoDatabase* db);
// Replaces the definition, one unit.
void SaveDimGroupDefinition(CDaoDatabase* db, int group, int quantityFlag, const QString& name);

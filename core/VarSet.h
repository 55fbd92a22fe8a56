#pragma once
// Formula variables: a module's named variables ("#..."), each an
// expression of the calculator, kept as one set in table LXVAR of a year
// file under the module number and a number within the module.
#include <QList>
#include <QString>

class ModuleHost;
class CDaoDatabase;

class VarItem {
public:
    VarItem() = default;
    virtual ~VarItem() = default;
    VarItem(const VarItem&) = default;
    VarItem& operator=(const VarItem&) = default;
    VarItem(QString name, QString expression, int type, QString note);

    void Assign(const VarItem& other) { *this = other; }
    bool operator==(const VarItem& other) const;
    bool operator!=(const VarItem& other) const { return !(*this == other); }

    QString m_name;
    QString m_expression;
    int m_type = 0;      // 4 a number, 5 a text
    QString m_note;
};

class VarSet {
public:
    VarSet() = default;
    virtual ~VarSet() = default;
    VarSet(const VarSet&) = default;
    VarSet& operator=(const VarSet&) = default;

    void Assign(const VarSet& other) { *this = other; }
    // Key 0/0 and no items.
    void Clear();
    // The first item whose name is exactly the name (case matters).
    bool Find(const QString& name, VarItem& item) const;
    VarItem GetAt(int index) const;
    int Add(const VarItem& item);
    // Replaces the expression of the item at the index (the current value of
    // a variable that a caller fills); nothing for an index outside the set.
    void SetExpression(int index, const QString& expression);
    int GetSize() const { return int(m_items.size()); }
    // Replaces or removes the item at the index; nothing outside the set.
    void SetAt(int index, const VarItem& item);
    void RemoveAt(int index);
    // The index of the first item of that name (case matters), -1 for none.
    int IndexOf(const QString& name) const;
    // No items; the key stays.
    void RemoveAll() { m_items.clear(); }
    // Appends the module's built-in variables, as the modules handed answer
    // for module nSoft (none: nothing); the system set (module 0) gets "#z",
    // "#y" and "#y1" whatever is handed.
    void LoadDefaults(ModuleHost* modules);
    // Same items in the same order; the key is not compared.
    bool Equals(const VarSet& other) const;

    // Appends the stored variables of the key, in the engine's order of names.
    void Load(CDaoDatabase* db);
    // Replaces the stored variables of the key by the items, as one
    // transaction: on an error nothing changes and the error propagates.
    void Save(CDaoDatabase* db);
    // Makes the variables' table LXVAR and its index in a new year file.
    static void CreateTable(CDaoDatabase* db);
    // The declaration's name of that table.
    static const QString& TableName();

    int nSoft = 0;   // module number, 0 the system
    int nNo = 0;     // number within the module

private:
    QList<VarItem> m_items;
};

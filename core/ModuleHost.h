#pragma once
// What core code needs of the modules: their built-in formula variables and
// the columns of their tables that hold codes of a code table. The
// application's module list is one: a descriptor hands it (the list it
// joined) to the records it opens, which ask it where their codes are held
// (CLxData::SetKeyHolders), and to what lists a module's default formula
// variables (VarSet::LoadDefaults).
#include "core/KeyHolder.h"

#include <QStringList>

class VarSet;

class ModuleHost {
public:
    virtual ~ModuleHost();

    // Appends the built-in variables of the module (set.nSoft) to the set.
    virtual void GetModuleVariables(int module, VarSet& set)
    {
        (void)module;
        (void)set;
    }

    // Where other tables keep keys of a kind (the owning table's name): one
    // holder per column.
    virtual void GetReferenceColumns(const QString& keyKind, KeyHolders& holders)
    {
        (void)keyKind;
        (void)holders;
    }
};

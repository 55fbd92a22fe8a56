#pragma once
// What core code needs of the modules: their built-in formula variables and
// the columns of their tables that hold codes of a code table. The
// application installs its host at start; without one no module adds
// anything and no column refers to a code.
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

// The installed host (not owned); none until the application sets one.
ModuleHost* GetModuleHost();
// Installs the host (nullptr: none) and returns the one it replaces.
ModuleHost* SetModuleHost(ModuleHost* host);

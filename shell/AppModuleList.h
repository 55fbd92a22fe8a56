#pragma once
// The module list of the application, in tab order, and the broadcasts
// that walk it in that order. It is core code's module host: the modules'
// built-in variables and the columns holding keys of a code table.
#include "core/ModuleHost.h"
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class CCaculate;
class CDaoDatabase;
class CLxDataType;
class CPrintSettings;

class AppModuleList : public ModuleHost {
public:
    AppModuleList() = default;
    AppModuleList(const AppModuleList&) = delete;
    AppModuleList& operator=(const AppModuleList&) = delete;
    // The descriptors are owned.
    ~AppModuleList() override;

    void Add(CLxDataType* dataType) { m_dataTypes.append(dataType); }
    // Deletes the descriptors; the list is empty after.
    void DeleteAll();
    const QList<CLxDataType*>& All() const { return m_dataTypes; }
    // The first descriptor with the module number; nullptr when none has it.
    CLxDataType* Find(int moduleNumber) const;

    void GetModuleVariables(int module, VarSet& set) override;
    // Appends every module's places that hold keys of that kind, in module order.
    void GetReferenceColumns(const QString& keyKind, KeyHolders& holders) override;

    void Notify(int kind, const QString& text) const;
    // The first module's non-zero answer; 0 when no module knows the function.
    int CallFunction(CCaculate* calculator, const QString& name, const QString& arguments, QString* result,
                     int* type) const;
    void GetPrintDefaults(int formFlag, const QString& fieldMode, CPrintSettings& settings) const;
    void GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                              CDaoDatabase* db) const;
    // False as soon as one module refuses the change; its reason goes to why
    // when given.
    bool CanChangePeriod(int period, const QString& newStart, const QString& otherDate, UserMessage* why) const;
    void ApplyPeriodChange(int period, const QString& newStart, const QString& otherDate) const;
    QString InterfaceDescription() const;

private:
    QList<CLxDataType*> m_dataTypes;
};

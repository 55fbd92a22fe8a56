/*
 * Holds the module descriptors and hands the application's requests on to them in list order. Some
 * calls reach every descriptor and let each add to a shared result; others stop at the first one
 * that answers or refuses. The list owns the descriptors, so pointers taken from Find or All
 * dangle after DeleteAll.
 */
#include "shell/AppModuleList.h"

#include "shell/CLxDataType.h"

#include <QApplication>

AppModuleList::~AppModuleList()
{
    DeleteAll();
}

void AppModuleList::DeleteAll()
{
    qDeleteAll(m_dataTypes);
    // qDeleteAll leaves the dead pointers in the list; clearing them keeps a later call, such as
    // the destructor's, from deleting twice.
    m_dataTypes.clear();
}

CLxDataType* AppModuleList::Find(int moduleNumber) const
{
    for (CLxDataType* dt : m_dataTypes) {
        if (dt->GetModuleNumber() == moduleNumber) {
            return dt;
        }
    }
    return nullptr;
}

void AppModuleList::GetModuleVariables(int module, VarSet& set)
{
    // An unknown module number leaves the set as it was.
    if (CLxDataType* dt = Find(module)) {
        dt->RegisterVariables(set);
    }
}

void AppModuleList::GetReferenceColumns(const QString& keyKind, KeyHolders& holders)
{
    for (CLxDataType* dt : m_dataTypes) {
        dt->GetReferenceColumns(keyKind, holders);
    }
}

void AppModuleList::Notify(int kind, const QString& text) const
{
    // Override cursors stack, so each set needs its restore; a return added inside the loop would
    // leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (CLxDataType* dt : m_dataTypes) {
        dt->OnAppNotify(kind, text);
    }
    QApplication::restoreOverrideCursor();
}

int AppModuleList::CallFunction(CCaculate* calculator, const QString& name, const QString& arguments,
                                QString* result, int* type) const
{
    for (CLxDataType* dt : m_dataTypes) {
        const int answer = dt->CallFormulaFunction(calculator, name, arguments, result, type);
        // A negative answer ends the walk too. If two modules know the same name, the one added
        // first wins.
        if (answer != 0) {
            return answer;
        }
    }
    return 0;
}

void AppModuleList::GetPrintDefaults(int formFlag, const QString& fieldMode, CPrintSettings& settings) const
{
    for (CLxDataType* dt : m_dataTypes) {
        dt->GetDefaultPrintSettings(formFlag, fieldMode, settings);
    }
}

void AppModuleList::GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                                         CDaoDatabase* db) const
{
    // Emptied once before the walk, so the caller's old entries go while the modules fill the same
    // two lists in turn.
    codes.clear();
    names.clear();
    for (CLxDataType* dt : m_dataTypes) {
        dt->DefaultParameters(flag, layoutCode, codes, names, db);
    }
}

bool AppModuleList::CanChangePeriod(int period, const QString& newStart, const QString& otherDate,
                                    UserMessage* why) const
{
    for (CLxDataType* dt : m_dataTypes) {
        if (!dt->CheckPeriodChange(period, newStart, otherDate, why)) {
            return false;
        }
    }
    return true;
}

void AppModuleList::ApplyPeriodChange(int period, const QString& newStart, const QString& otherDate) const
{
    // Asks no module for consent; CanChangePeriod has to be called before it.
    for (CLxDataType* dt : m_dataTypes) {
        dt->ApplyPeriodChange(period, newStart, otherDate);
    }
}

QString AppModuleList::InterfaceDescription() const
{
    QString text;
    for (CLxDataType* dt : m_dataTypes) {
        // The texts are joined without a separator.
        text += dt->GetInterfaceDescription();
    }
    return text;
}

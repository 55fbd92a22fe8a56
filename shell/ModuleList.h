#pragma once
// The application's module list, in tab order, and the operations that walk
// it. Code that needs the modules and nothing else of the application
// includes this; without an application the list is empty.
#include <QList>
#include <QStringList>

class CDaoDatabase;
class CLxDataType;
class QString;

// The descriptors, in tab order.
QList<CLxDataType*> ModuleDataTypes();
// The first descriptor with the module number; nullptr when none has it.
CLxDataType* FindDataType(int moduleNumber);
// The descriptor of the template box's selected tab; nullptr without one.
CLxDataType* GetCurrentDataType();
// Tells every module of an event.
void NotifyModules(int kind, const QString& text);
// Every module accepts the account code; true without an application.
bool ApproveAccountCode(const QString& first, const QString& second);

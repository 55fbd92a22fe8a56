#pragma once
// A settings command whose dialog belongs to a module this build does not
// contain yet. The command keeps its menu entry and its rights; choosing it
// tells the user which module is missing instead of doing nothing, and
// keeps the call the command will make (the dialog class and its
// constructor arguments as texts, "db" for the year database) so that it can
// be checked until the module is there.
#include <QString>
#include <QStringList>

struct PendingDialog {
    QString command;      // the menu entry as the user reads it
    QString module;       // the module that brings the dialog
    QString dialogClass;
    QStringList arguments;

    // Tells the user that the command waits for its module and records the call.
    void Show() const;

    // The last call a waiting command would have made; empty before any.
    static const PendingDialog& Last();
    static void ClearLast();
};

#pragma once
// The operation log of a session that a test sets up by hand, and the
// entries written to it, for checking what an operation logged.
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"

#include <QList>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>

namespace lxtest {

// The session of the application on the year file (already open in the
// session's database) for the operator, and its log file opened beside it.
inline void OpenSessionLog(CLxApp& app, const QString& yearPath, int year, const QString& opno,
                           const QString& name)
{
    COperEnv& env = app.GetOperEnv();
    env.SetFilePath(yearPath);
    env.SetYear(year);
    env.SetOperator(opno, name);
    ASSERT_TRUE(CLxLog::OpenLogFile());
}

// The entries as (code, text), in the order written.
inline QList<QPair<int, QString>> LogEntries(CLxApp& app)
{
    QList<QPair<int, QString>> entries;
    LX_Dbset set(1, 0, 1, &app.GetLogDatabase());
    set.m_longNames[0] = QStringLiteral("nTaskID");
    set.m_textNames[0] = QStringLiteral("Expr1001");
    set.Open(dbOpenDynaset, QStringLiteral("Select nTaskID,RTrim(sNote) From LxLog"));
    while (!set.IsEOF()) {
        entries.append({set.m_longs[0], set.m_texts[0]});
        set.MoveNext();
    }
    return entries;
}

} // namespace lxtest

#pragma once
// A year file with the report tables and the variable table, and every row
// of them as text, for the tests that save and renumber reports.
#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDataDatabase.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace reporttest {

inline void MakeReportYearFile(CDaoDatabase& db, const QString& folderName)
{
    const QString dir = lxtest::MakeTempDir(folderName);
    ASSERT_TRUE(CreateDatabase(&db, dir + QStringLiteral("/year.qkd")));
    VarSet::CreateTable(&db);
    CLxbbDataDatabase::CreateTables(&db);
}

// Every row of the report tables and LXVAR, sorted within each table.
inline QStringList ReportTableRows(CDaoDatabase& db)
{
    QStringList all;
    for (const char* t : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7", "LXVAR"}) {
        QStringList rows = lxtest::ReadLines(db, QStringLiteral("Select * From %1").arg(QLatin1String(t)));
        rows.sort();
        all << QLatin1String(t) << rows;
    }
    return all;
}

} // namespace reporttest

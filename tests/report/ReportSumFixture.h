#pragma once
// Year files for summation: report 5 of a year file with sub-tables of
// figures, made through the system's own report storage.
#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDataDatabase.h"
#include "tests/report/GridMaker.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace sumtest {

constexpr int kReport = 5;

struct SubTable {
    QString sSubNo;
    QStringList values;  // row by row
};

// Creates (or adds to) a year file holding report 5 of cols x rows with these sub-tables.
inline void MakeSourceFile(const QString& path, int cols, int rows, const QList<SubTable>& subs)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    CDaoDatabase db;
    const bool exists = QFileInfo::exists(path);
    ASSERT_TRUE(exists ? OpenDatabase(&db, path) : CreateDatabase(&db, path)) << path.toStdString();
    if (!exists) {
        VarSet::CreateTable(&db);
        CLxbbDataDatabase::CreateTables(&db);
        CLxbbData master = reporttest::MakeGrid(cols, rows);
        master.sNa = QStringLiteral("收支表");
        CLxbbDataDatabase::SaveAllToDatabase(master, kReport, QString(), false, &db);
    }
    for (const SubTable& s : subs) {
        CLxbbData g = reporttest::MakeGrid(cols, rows, s.values);
        g.sTableNa = QStringLiteral("子表") + s.sSubNo;
        CLxbbDataDatabase::WriteSubTable(g, kReport, s.sSubNo, true, &db);
        CLxbbDataDatabase::WriteTableName(g, kReport, s.sSubNo, &db);
    }
    db.Close();
}

// A year-file source reference as the program writes it.
inline QString Source(const QString& file, const QString& sub, int number = kReport)
{
    return file + QLatin1Char('\\') + QString::number(number) + QLatin1Char('\\') + sub;
}

} // namespace sumtest

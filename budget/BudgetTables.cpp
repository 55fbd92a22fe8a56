#include "budget/BudgetTables.h"

#include "core/DbTransaction.h"
#include "ledger/LedgerSchema.h"

namespace BudgetTables {

void CreateYsZbTable(int wordWidth, const QString& table, CDaoDatabase* db)
{
    // A table and its indexes appear together or not at all.
    RunInTransaction(db, [&] {
        ExecSchema(db, QStringLiteral("CREATE TABLE ") + table +
                     QStringLiteral("(T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),DK Char(16),WNZ CHAR(%1),WNO Long,")
                         .arg(wordWidth) +
                     QStringLiteral("Mry CHAR(80),MK CHAR(1),LB CHAR(2),OP CHAR(1),KNO0 CHAR(16),KNO1 CHAR(16),") +
                     QStringLiteral("KNO2 CHAR(16),KNO3 CHAR(16),KNO4 CHAR(16),JC CHAR(1),RN long,MY Double)"));
        if (table.compare(QLatin1String("YsZb"), Qt::CaseInsensitive) == 0) {
            ExecSchema(db, QStringLiteral("CREATE INDEX YsZB ON YsZB(KNO0,KNO1)"));
            ExecSchema(db, QStringLiteral("CREATE INDEX YsZB0 ON YsZB(DH)"));
        }
    });
}

void CreateYsZbDirTable(int wordWidth, const QString& table, CDaoDatabase* db)
{
    const bool own = table.compare(QLatin1String("YsZbDir"), Qt::CaseInsensitive) == 0;
    RunInTransaction(db, [&] {
        QString sql = QStringLiteral("CREATE TABLE ") + table +
                      QStringLiteral("(T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),WNZ CHAR(%1),WNO Long,").arg(wordWidth) +
                      QStringLiteral("Mry CHAR(80),TP CHAR(200),");
        if (!own) {
            for (int i = 0; i < 3; ++i) {
                sql += QStringLiteral("TXT%1 CHAR(250),").arg(i);
            }
        }
        for (int i = 0; i < 4; ++i) {
            sql += QStringLiteral("OPNO%1 CHAR(3),").arg(i);
        }
        sql += QStringLiteral("LB CHAR(2),OP CHAR(1),KNO0 CHAR(1),KNO1 CHAR(16))");
        ExecSchema(db, sql);
        if (own) {
            ExecSchema(db, QStringLiteral("CREATE INDEX YsZBDir ON YsZBDir(KNO0,KNO1)"));
            ExecSchema(db, QStringLiteral("CREATE INDEX YsZBDir0 ON YsZBDir(DH)"));
            CreateYsZbFileTables(db);
        }
    });
}

void CreateYsZbFileTables(CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        for (int n = 0; n < 4; ++n) {
            QString sql = QStringLiteral("CREATE TABLE YsZbFile%1(DH CHAR(5)").arg(n);
            for (int i = 0; i < 5; ++i) {
                sql += QStringLiteral(",TXT%1 CHAR(250)").arg(i);
            }
            const int noteWidth = n == 0 ? 250 : 1;
            for (int i = 0; i < 2; ++i) {
                sql += QStringLiteral(",NT%1 CHAR(%2)").arg(i).arg(noteWidth);
            }
            sql += QLatin1Char(')');
            ExecSchema(db, sql);
            ExecSchema(db, QStringLiteral("CREATE INDEX YsZBFile%1 ON YsZBFile%1(DH)").arg(n));
        }
    });
}

void CreateBmYsTable(CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        QString sql = QStringLiteral("CREATE TABLE BmYs(nFlag Long,nForm Long,DNO Char(16),nr Long");
        for (int i = 0; i < 5; ++i) {
            sql += QStringLiteral(",bs%1 Char(80)").arg(i);
        }
        for (int i = 0; i < 25; ++i) {
            sql += QStringLiteral(",bd%1 Double").arg(i);
        }
        sql += QLatin1Char(')');
        ExecSchema(db, sql);
        ExecSchema(db, QStringLiteral("CREATE INDEX BmYs ON BmYs(nFlag,nForm,DNO)"));
    });
}

} // namespace BudgetTables

#pragma once
// The indicator document tables of a year file, made with the budget
// schema's own statements, for tests of what reads or changes documents.
#include "platform/jet/CDaoDatabase.h"

namespace budgettest {

inline void CreateIndicatorDocumentTables(CDaoDatabase& db)
{
    db.Execute(QStringLiteral("CREATE TABLE YsZbDir(T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),WNZ CHAR(40),WNO Long,"
                              "Mry CHAR(80),TP CHAR(200),OPNO0 CHAR(3),OPNO1 CHAR(3),OPNO2 CHAR(3),OPNO3 CHAR(3),"
                              "LB CHAR(2),OP CHAR(1),KNO0 CHAR(1),KNO1 CHAR(16))"));
    db.Execute(QStringLiteral("CREATE INDEX YsZBDir ON YsZBDir(KNO0,KNO1)"));
    db.Execute(QStringLiteral("CREATE INDEX YsZBDir0 ON YsZBDir(DH)"));
    db.Execute(QStringLiteral("CREATE TABLE YsZb(T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),DK Char(16),WNZ CHAR(40),"
                              "WNO Long,Mry CHAR(80),MK CHAR(1),LB CHAR(2),OP CHAR(1),KNO0 CHAR(16),KNO1 CHAR(16),"
                              "KNO2 CHAR(16),KNO3 CHAR(16),KNO4 CHAR(16),JC CHAR(1),RN long,MY Double)"));
    db.Execute(QStringLiteral("CREATE INDEX YsZB ON YsZB(KNO0,KNO1)"));
    db.Execute(QStringLiteral("CREATE INDEX YsZB0 ON YsZB(DH)"));
}

} // namespace budgettest

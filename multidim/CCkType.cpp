#include "multidim/CCkType.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "ledger/VoucherDependents.h"
#include "multidim/TreasuryEdition.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/VoucherPaste.h"

#include <algorithm>
#include <iterator>

CCkType::CCkType() = default;

CCkType::~CCkType() = default;

void CCkType::GetReferenceColumns(const QString& keyKind, QStringList& tables, QStringList& columns,
                                  QStringList& conditions)
{
    CZwDataType::GetReferenceColumns(keyKind, tables, columns, conditions);
    if (keyKind == QLatin1String(kVoucherDeleteEvent)) {
        tables << QStringLiteral("PM");
        columns << QStringLiteral("TT,Cer");
        conditions << QString();
    } else if (keyKind == QLatin1String(kVoucherStateEvent)) {
        tables << QStringLiteral("PM");
        columns << QStringLiteral("TT,Cer,Mk");
        conditions << QString();
    }
}

void CCkType::CopyVoucherRows(const QString& sourceMonth, const QString& sourceNumber, const QString& newDate,
                              const QString& newMonth, const QString& newNumber, CDaoDatabase* source,
                              CDaoDatabase* yearDb)
{
    CZwDataType::CopyVoucherRows(sourceMonth, sourceNumber, newDate, newMonth, newNumber, source, yearDb);
    CopySubAccountRows(sourceMonth, sourceNumber, newDate, newMonth, newNumber, source, yearDb);
}

// ---- treasury groups and tables --------------------------------------------

namespace {
// SysCsTab code of the dimension group definitions.
constexpr int kDimGroupNames = 9011;
} // namespace

void CCkType::InitDimensionGroups(CDaoDatabase* db)
{
    struct GroupName {
        int group;
        const char* name;
    };
    static const GroupName qkd[] = {{0, "预算收入"}, {3, "预算支出"}, {5, "其他项目"}, {8, "业务部门"}};
    static const GroupName others[] = {{0, "一般预算收入"}, {1, "基金预算收入"}, {2, "上划收入"},
                                       {3, "一般预算支出"}, {4, "基金预算支出"}, {5, "其他项目"},
                                       {6, "指标类别"},     {7, "支出类别"},     {8, "业务部门"}};
    const bool isQkd = IsQkdEdition();
    RunInTransaction(db, [&] {
        ParamRec writer(db);
        auto store = [&](const GroupName& g) {
            // A group definition: its name, accounting kind 0 (no quantities).
            writer.Delete(kDimGroupNames, g.group);
            ParamRec row;
            row.Set(kDimGroupNames, g.group, QString::fromUtf8(g.name), QStringLiteral("0"));
            writer.Insert(row);
        };
        if (isQkd) {
            std::for_each(std::begin(qkd), std::end(qkd), store);
        } else {
            std::for_each(std::begin(others), std::end(others), store);
        }
        auto itemExists = [&](const char* code) {
            return SelectLong(db, QStringLiteral("Select Count(*) From PRG Where KNO='%1'").arg(QLatin1String(code))) > 0;
        };
        if (!itemExists("91")) {
            db->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values('91','本级','','')"), dbFailOnError);
            if (!itemExists("92")) {
                db->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values('92','下级','','')"), dbFailOnError);
            }
        }
    });
}

void CCkType::CreateYsBankTable(const QString& name, CDaoDatabase* db)
{
    db->Execute(QStringLiteral("CREATE TABLE ") + name +
                    QStringLiteral("(KNO CHAR(4),DNO CHAR(16),Na CHAR(80),"
                                   "BkNo CHAR(30),BkHa CHAR(80),BkNa CHAR(80),BkAdr CHAR(80),T0 CHAR(8),T1 CHAR(8),"
                                   "jb CHAR(1),Fs CHAR(1),KKO CHAR(25))"),
                dbFailOnError);
    if (name.compare(QLatin1String("YsBank"), Qt::CaseInsensitive) == 0) {
        db->Execute(QStringLiteral("CREATE INDEX YsBank ON YsBank(KNO)"), dbFailOnError);
    }
}

void CCkType::CreateYsMoneyTable(const QString& name, CDaoDatabase* db)
{
    db->Execute(QStringLiteral("CREATE TABLE ") + name +
                    QStringLiteral("(Fs CHAR(1),DH CHAR(5),T CHAR(8),TT CHAR(2),RN LONG,Mry CHAR(40),"
                                   "KNO CHAR(25),KNO0 CHAR(16),KNO1 CHAR(16),KNO2 CHAR(16),KNO3 CHAR(16),KNO4 CHAR(16),"
                                   "My Double,MNO0 CHAR(4),MNO1 CHAR(4),OPNO0 CHAR(3),OPNO1 CHAR(3),KTT CHAR(2),"
                                   "Cer CHAR(4),PR Long)"),
                dbFailOnError);
    if (name.compare(QLatin1String("YsMoney"), Qt::CaseInsensitive) == 0) {
        db->Execute(QStringLiteral("CREATE INDEX YsMoney ON YsMoney(Fs,DH)"), dbFailOnError);
    }
}

#include "multidim/TreasurySettings.h"

#include "core/ParamRec.h"
#include "multidim/KeySubjectRole.h"

QString GetIncomeCarrierUnit(CDaoDatabase* db)
{
    // The carrier counts only while the income account is kept by unit.
    auto keptByUnit = [db](int number) {
        KeySubjectRole role;
        return role.LoadByRole(number, QString(), db) && !role.m_subject.DimGroup(4).isEmpty();
    };
    if (!keptByUnit(0) && !keptByUnit(1)) {
        return QString();
    }
    return ParamRec(db).GetValue(TreasurySettings::kCode, TreasurySettings::kIncomeCarrierUnit);
}

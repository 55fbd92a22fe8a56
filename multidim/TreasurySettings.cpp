/*
 * Returns the stored income carrier unit only when role 0 or role 1 is bound, otherwise an empty
 * string.
 */
#include "multidim/TreasurySettings.h"

#include "core/ParamRec.h"
#include "multidim/KeySubjectRole.h"

QString GetIncomeCarrierUnit(CDaoDatabase* db)
{
    KeySubjectRole role;
    if (!role.LoadByRole(0, QString(), db) && !role.LoadByRole(1, QString(), db)) {
        return QString();
    }
    return ParamRec(db).GetValue(TreasurySettings::kCode, TreasurySettings::kIncomeCarrierUnit);
}

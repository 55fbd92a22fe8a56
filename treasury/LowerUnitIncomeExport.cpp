#include "treasury/LowerUnitIncomeExport.h"

#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "multidim/TreasuryEdition.h"

namespace {
constexpr int kFolderCode = 9006;
constexpr int kFolderNumber = 20;
} // namespace

bool OffersLowerUnitIncomeExport(const UnitListState& list, bool hasUnitDataRight)
{
    if (IsQkdEdition() || !list.unitDataMode || list.month.isEmpty() || !hasUnitDataRight ||
        list.selectedCodes.isEmpty()) {
        return false;
    }
    if (list.parentCode.isEmpty()) {
        return list.selectedCodes.size() == 1 && list.selectedCodes.first() == QLatin1String("2");
    }
    return list.parentCode.startsWith(QLatin1Char('2'));
}

QString LowerUnitIncomeFolder(CDaoDatabase* db)
{
    return ParamRec(db).GetValue(kFolderCode, kFolderNumber);
}

void StoreLowerUnitIncomeFolder(CDaoDatabase* db, const QString& folder)
{
    QString stored = folder;
    while (stored.size() > 1 && (stored.endsWith(QLatin1Char('\\')) || stored.endsWith(QLatin1Char('/')))) {
        stored.chop(1);
    }
    RunInTransaction(db, [&] {
        ParamRec store(db);
        store.Delete(kFolderCode, kFolderNumber);
        ParamRec row;
        row.Set(kFolderCode, kFolderNumber, QStringLiteral("下级单位收入文件位置"), stored);
        store.Insert(row);
    });
}

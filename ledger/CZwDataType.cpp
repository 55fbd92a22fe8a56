#include "ledger/CZwDataType.h"

CZwDataType::CZwDataType() = default;

CZwDataType::~CZwDataType() = default;

void CZwDataType::GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables)
{
    struct Group {
        int code;
        const char* name;
        const char* tables;
    };
    // Codes above 99 are groups every ledger-based module shares.
    static const Group groups[] = {
        {100, "外币科目", "Wbt"},    {101, "外币汇率", "Wbr"},         {0, "会计科目", "Subt"},
        {1, "会计凭证类别", "CerCls"}, {2, "会计分录模板", "AutDir AutCer"}, {3, "会计账余额", "P0"},
        {4, "固定资产", "Ast"},
    };
    for (const Group& g : groups) {
        codes.append(g.code);
        names.append(QString::fromUtf8(g.name));
        tables.append(QString::fromUtf8(g.tables));
    }
}

#include "treasury/CZysDataType.h"

#include "resources/Resource.h"
#include "shell/CLxApp.h"

CZysDataType::CZysDataType() = default;

CZysDataType::~CZysDataType() = default;

bool CZysDataType::IsQkdEdition()
{
    CLxApp* app = GetApp();
    return app && app->GetDataFileExt().compare(QLatin1String("qkd"), Qt::CaseInsensitive) == 0;
}

void CZysDataType::RegisterTemplates()
{
    m_moduleNumber = 1;
    m_resourceId = IDR_LEDGER;
    m_tabLabel = IsQkdEdition() ? QStringLiteral("账务") : QStringLiteral("国库");
    // The module's form templates join with the form framework; the
    // descriptor enters the module list here, once.
    AddDocTemplate(nullptr);
    CCkType::RegisterTemplates();
}

fw::MenuPtr CZysDataType::GetModuleMenu()
{
    fw::MenuPtr menu = fw::Menu::Load(IsQkdEdition() ? IDR_TREASURY_QKD : IDR_TREASURY);
    return menu ? menu->GetSubMenu(0) : nullptr;
}

void CZysDataType::DefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                                     CDaoDatabase* db)
{
    CCkType::DefaultParameters(flag, layoutCode, codes, names, db);
    const struct {
        int code;
        const char* name;
    } layouts[] = {{9601, "拨款单"}, {9602, "信汇单"}, {9603, "电汇单"}, {9604, "转账单"}};
    for (const auto& layout : layouts) {
        codes.append(layout.code);
        names.append(QString::fromUtf8(layout.name));
    }
}

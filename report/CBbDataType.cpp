#include "report/CBbDataType.h"

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"

#include <QTreeWidget>

CBbDataType::CBbDataType() = default;

CBbDataType::~CBbDataType() = default;

void CBbDataType::RegisterTemplates()
{
    m_moduleNumber = 3;
    m_resourceId = IDR_REPORT;
    m_tabLabel = QStringLiteral("报表");
    // The report documents' template joins with the report window; the
    // descriptor enters the module list here, once.
    AddDocTemplate(nullptr);
    CLxDataType::RegisterTemplates();
}

bool CBbDataType::CreateModuleWindow(QWidget* templateBox)
{
    auto* tree = new QTreeWidget(templateBox);
    tree->setObjectName(QStringLiteral("CLxbbTree"));
    tree->setHeaderHidden(true);
    m_moduleWindow = tree;
    return true;
}

void CBbDataType::GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables)
{
    codes.append(0);
    names.append(QStringLiteral("报表表样"));
    tables.append(QStringLiteral("bbInfo bbInfo1"));
}

void CBbDataType::CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget*)
{
    if (kind != 0 || item != 0) {
        return;
    }
    destination->BeginTrans();
    try {
        for (int n = 0; n <= 7; ++n) {
            const QString table = n == 0 ? QStringLiteral("bbInfo") : QStringLiteral("bbInfo%1").arg(n);
            if (TableExists(source, table) && !CopyTableRows(source, destination, table, nullptr, 0, QStringList())) {
                destination->Rollback();
                return;
            }
        }
    } catch (...) {
        destination->Rollback();
        throw;
    }
    destination->CommitTrans();
}

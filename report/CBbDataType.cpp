#include "report/CBbDataType.h"
#include "report/ReportFormulaReader.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDocTemplate.h"
#include "resources/Resource.h"

#include <QTreeWidget>

CBbDataType::CBbDataType()
{
    // Formulas of every module read reports through this module.
    ReportFormulaReader::Install();
}

CBbDataType::~CBbDataType() = default;

QString& CBbDataType::CopyBuffer()
{
    static QString buffer;
    return buffer;
}

void CBbDataType::RegisterTemplates()
{
    m_moduleNumber = 3;
    m_resourceId = IDR_REPORT;
    m_tabLabel = QStringLiteral("报表");
    // The report documents open in the windows the editor installed.
    AddDocTemplate(new CLxbbDocTemplate(IDR_REPORT));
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

bool CBbDataType::CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget*)
{
    if (kind != 0 || item != 0) {
        return true;
    }
    struct KeyedTable {
        const char* name;
        const char* keys;
    };
    static const KeyedTable tables[] = {
        {"bbInfo", "nNo"},           {"bbInfo1", "nNo"},           {"bbInfo2", "nNo sFlg"},
        {"bbInfo3", "nNo sFlg nxy"}, {"bbInfo4", "nNo sFlg nx ny"}, {"bbInfo5", "nNo sFlg nx ny"},
        {"bbInfo7", "nNo sSubNo"},
    };
    return RunInTransactionIf(destination, [&] {
        for (const KeyedTable& t : tables) {
            const QString table = QString::fromLatin1(t.name);
            const QStringList keys = QString::fromLatin1(t.keys).split(QLatin1Char(' '));
            if (TableExists(source, table)
                && !CopyTableRows(source, destination, table, nullptr, int(keys.size()), keys)) {
                return false;
            }
        }
        return true;
    });
}

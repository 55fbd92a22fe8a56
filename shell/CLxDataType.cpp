/*
 * Supplies the default behaviour of a module descriptor, so that a module overrides just the
 * operations it needs. Most defaults do nothing or return a neutral answer. The working parts load
 * and store the user's tab label in the registry, and hand backup, print and template requests to
 * the application. Create runs RegisterTemplates; a module's override should set its number before
 * calling the base, because the label is looked up by that number.
 */
#include "shell/CLxDataType.h"

#include "core/CRegistryKey.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/BackupRestore.h"
#include "shell/CLxApp.h"
#include "ui/CPrintSettings.h"

namespace {

QString TabLabelValueName(int moduleNumber)
{
    // Reading and saving both build the value name here, so a label is found again only under the
    // same module number: module 3 uses "tablabel_3".
    return QStringLiteral("tablabel_%1").arg(moduleNumber);
}

} // namespace

CLxDataType::CLxDataType() = default;

CLxDataType::~CLxDataType() = default;

void CLxDataType::Create()
{
    RegisterTemplates();
}

void CLxDataType::RegisterTemplates()
{
    CLxApp* app = GetApp();
    if (!app) {
        return;
    }
    QString label;
    CRegistryKey key;
    // Read into a local first, so a failed read leaves the module's default label in place.
    if (key.ReadString(RegistryRoot::CurrentUser, app->UserKeyPath(), TabLabelValueName(m_moduleNumber), label)) {
        m_tabLabel = label;
    }
}

bool CLxDataType::CreateModuleWindow(QWidget*)
{
    return true;
}

void CLxDataType::RefreshModuleWindow() {}
void CLxDataType::LoadModuleSettings() {}
void CLxDataType::SaveModuleSettings() {}
void CLxDataType::UpgradeData(CDaoDatabase*, const UserTalk&) {}

QList<TableDeclaration> CLxDataType::DeclaredTables() const
{
    return {};
}
void CLxDataType::InitDefaults(CDaoDatabase*, int) {}
void CLxDataType::GetRights(QStringList&, QStringList&) {}
void CLxDataType::GetExtraRights(QStringList&, QStringList&) {}
void CLxDataType::GetReferenceColumns(const QString&, KeyHolders&) {}
void CLxDataType::GetDefaultPrintSettings(int, const QString&, CPrintSettings&) {}
void CLxDataType::CopyYearTables(CDaoDatabase*, CDaoDatabase*) {}
void CLxDataType::GetCopyableTables(QList<int>&, QStringList&, QStringList&) {}
bool CLxDataType::CopyDataStep(int, int, CDaoDatabase*, CDaoDatabase*, QWidget*, const UserTalk&)
{
    // True with nothing copied: a module without tables of its own must not count as a failed
    // copy.
    return true;
}

bool CLxDataType::CheckPeriodChange(int, const QString&, const QString&, UserMessage*)
{
    return true;
}

void CLxDataType::ApplyPeriodChange(int, const QString&, const QString&) {}

int CLxDataType::CallFormulaFunction(CCaculate*, QString, QString, QString*, int*)
{
    return 0;
}

bool CLxDataType::ReadFormulaReport(const QString&, int&, int&, QStringList&, UserMessage*)
{
    // The output arguments and the message stay untouched, so a caller can't rely on them after
    // false.
    return false;
}

void CLxDataType::DefaultParameters(int, int, QList<int>&, QStringList&, CDaoDatabase*) {}

QString CLxDataType::GetInterfaceDescription()
{
    return QString();
}

QStringList CLxDataType::ExportInterfaceData(const ProductIdentity&)
{
    return {};
}
void CLxDataType::RegisterVariables(VarSet&) {}

fw::MenuPtr CLxDataType::GetModuleMenu()
{
    return nullptr;
}

int CLxDataType::OpenOperationLog()
{
    return 0;
}

void CLxDataType::OpenNew() {}
bool CLxDataType::CanOpenNew() const
{
    return true;
}
void CLxDataType::Open() {}
void CLxDataType::GetSharedOperationNames(QList<int>&, QStringList&) {}
void CLxDataType::GetOperationNames(QList<int>&, QStringList&) {}
void CLxDataType::OnAppNotify(int, const QString&) {}

std::optional<BackupSession> CLxDataType::SessionBackup() const
{
    // m_app is null until the descriptor joins the application's list, and the call below
    // dereferences it.
    if (!m_app) {
        return std::nullopt;
    }
    return AppBackupSession(*m_app);
}

void CLxDataType::SavePrintDefaults(CDaoDatabase* db, const QList<int>& formFlags) const
{
    // Unlike in GetPrintLayouts, a null m_app is passed on here rather than skipping the call.
    SaveDefaultPrintSettings(m_app, db, formFlags);
}

void CLxDataType::GetPrintLayouts(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                                  CDaoDatabase* db) const
{
    if (m_app) {
        m_app->GetDefaultParameters(flag, layoutCode, codes, names, db);
    }
}

void CLxDataType::AddDocTemplate(fw::DocTemplate* docTemplate)
{
    // Goes through GetApp because m_app is not set until the descriptor has joined the list.
    if (CLxApp* app = GetApp()) {
        app->AddDataType(this, docTemplate);
    }
}

void CLxDataType::SaveTabLabel()
{
    CLxApp* app = GetApp();
    if (!app) {
        return;
    }
    CRegistryKey key;
    key.WriteString(RegistryRoot::CurrentUser, app->UserKeyPath(), TabLabelValueName(m_moduleNumber), m_tabLabel);
}

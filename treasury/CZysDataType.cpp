#include "treasury/CZysDataType.h"

#include "books/CMarkyDoc.h"
#include "books/CZwSanLDoc.h"
#include "core/DatabaseAccess.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/VoucherDependents.h"
#include "multidim/CCkBookDoc.h"
#include "multidim/CCkFseDoc.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "vouchers/CLxzwpzAllDoc.h"
#include "vouchers/CLxzwpzView.h"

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
    // descriptor enters the module list here, once. Its own template set
    // takes the place of the ledger's.
    AddDocTemplate(nullptr);
    if (fw::App* app = fw::App::Instance()) {
        app->AddDocTemplate(CLxzwpzView::CreateTemplate(m_moduleNumber));
        app->AddDocTemplate(CLxzwpzAllDoc::CreateTemplate(m_moduleNumber));
        app->AddDocTemplate(CZwSanLDoc::CreateTemplate(m_moduleNumber));
        app->AddDocTemplate(CMarkyDoc::CreateTemplate(m_moduleNumber));
        app->AddDocTemplate(CCkFseDoc::CreateTemplate(m_moduleNumber));
        app->AddDocTemplate(CCkBookDoc::CreateTemplate(m_moduleNumber));
    }
    CFormDataType::RegisterTemplates();
}

void CZysDataType::GetReferenceColumns(const QString& keyKind, QStringList& tables, QStringList& columns,
                                       QStringList& conditions)
{
    CCkType::GetReferenceColumns(keyKind, tables, columns, conditions);
    const QString slipLists = QStringLiteral("(Cs=9137 Or Cs=9141)");
    if (keyKind == QLatin1String(kVoucherDeleteEvent)) {
        tables << QStringLiteral("SysCsTab");
        columns << QStringLiteral("CsNa,CsVal");
        conditions << slipLists;
    } else if (keyKind == QLatin1String(kVoucherNumberEvent)) {
        tables << QStringLiteral("YsMoney") << QStringLiteral("SysCsTab");
        columns << QStringLiteral("KTT,Cer") << QStringLiteral("CsNa,CsVal");
        conditions << QString() << slipLists;
    }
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

bool CZysDataType::CheckPeriodChange(int period, const QString& newStart, const QString& oldStart)
{
    if (!CCkType::CheckPeriodChange(period, newStart, oldStart)) {
        return false;
    }
    if (period == 13 && oldStart < newStart) {
        return true;
    }
    CDaoDatabase* db = GetYearDatabase();
    if (!db || !TableExists(db, QStringLiteral("YsMoney"))) {
        return true;
    }
    const QString n = SqlQuote(newStart);
    const QString o = SqlQuote(oldStart);
    const int slips = SelectLong(db, QStringLiteral("Select Count(*) From YsMoney Where (T>=%1 And T<=%2) Or (T>=%2 And T<=%1)")
                                         .arg(n, o));
    if (slips > 0) {
        fw::AfxMessageBox(QStringLiteral("在修改的范围内已有拨款单，修改失败!"));
        return false;
    }
    return true;
}

bool CZysDataType::CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress)
{
    if (!CCkType::CopyDataStep(kind, item, source, destination, progress)) {
        return false;
    }
    if (kind == 0 && item == 0 && TableExists(source, QStringLiteral("YsBank"))) {
        return CopyTableRows(source, destination, QStringLiteral("YsBank"), nullptr, 1, {QStringLiteral("KNO")});
    }
    return true;
}

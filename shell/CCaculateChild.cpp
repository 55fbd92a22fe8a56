#include "shell/CCaculateChild.h"

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"

CCaculateChild::CCaculateChild()
{
    const QDate today = QDate::currentDate();
    m_nYear = today.year();
    m_nMonth = today.month();
    m_nDay = today.day();
}

CCaculateChild::~CCaculateChild() = default;

QString CCaculateChild::ReportErrorText(int code)
{
    switch (code) {
    case -200: return QStringLiteral("报表区域参数出错！");
    case -201: return QStringLiteral("未设置默认报表！");
    case -202: return QStringLiteral("无此报表！");
    case -203: return QStringLiteral("文件名参数不能多于两个文件！");
    case -206: return QStringLiteral("打开数据库失败！");
    case -207: return QStringLiteral("月参数出错！");
    case -208: return QStringLiteral("不能使用块参数！");
    case -209: return QStringLiteral("不能使用并列参数！");
    case -211: return QStringLiteral("默认表名出错！");
    case -212: return QStringLiteral("默认账务文件名出错！");
    default: return QString();
    }
}

bool CCaculateChild::GetErrorText(int& code, QString& message, int& position) const
{
    const QString text = ReportErrorText(GetErrorCode());
    if (text.isEmpty()) {
        return CCaculate::GetErrorText(code, message, position);
    }
    code = GetErrorCode();
    message = text;
    position = GetErrorPosition();
    return true;
}

bool CCaculateChild::GetVariable(const QString& name, QString& result, int& type)
{
    VarItem item;
    if (!m_varSet.Find(name, item)) {
        return CCaculate::GetVariable(name, result, type);
    }
    int resultType = 0;
    // A variable that holds a plain value (a form's cell) needs no child.
    if (!EvaluateLiteral(item.m_expression, result, resultType)
        && !EvaluateInChild(item.m_expression, result, &resultType, false, true)) {
        return false;
    }
    if (item.m_type != TypeEmpty && item.m_type != resultType) {
        SetErrorCode(-14);
        return false;
    }
    type = resultType;
    return true;
}

bool CCaculateChild::CallUserFunction(const QString& name, const QString& args, QString& result, int& type)
{
    if (CLxApp* app = GetApp()) {
        const int answer = app->CallModuleFunction(this, name, args, &result, &type);
        if (answer != 0) {
            return answer == 1;
        }
    }
    return CCaculate::CallUserFunction(name, args, result, type);
}

void CCaculateChild::CopyContextToChild(CCaculate& child) const
{
    auto* c = dynamic_cast<CCaculateChild*>(&child);
    if (!c) {
        return;
    }
    c->m_varSet = m_varSet;
    c->m_nYear = m_nYear;
    c->m_nMonth = m_nMonth;
    c->m_nDay = m_nDay;
}

std::unique_ptr<CCaculate> CCaculateChild::CreateChild() const
{
    return std::make_unique<CCaculateChild>();
}

bool CCaculateChild::SelectDataFile(const QString& path)
{
    CDaoDatabase* year = GetYearDatabase();
    if (year && year->IsOpen() && path.compare(year->GetName(), Qt::CaseInsensitive) == 0) {
        m_selected = year;
        return true;
    }
    if (m_selected && m_selected->IsOpen() && path.compare(m_selected->GetName(), Qt::CaseInsensitive) == 0) {
        return true;
    }
    QString current;
    int type = 0;
    if (!EvaluateInChild(QStringLiteral("#z"), current, &type, false, false)) {
        if (GetErrorCode() == -6) {
            SetErrorCode(0);
            return true;
        }
        SetErrorCode(-211);
        return false;
    }
    if (path.compare(current, Qt::CaseInsensitive) == 0) {
        if (!m_firstDb.IsOpen() && !OpenDatabase(&m_firstDb, path)) {
            return false;
        }
        m_selected = &m_firstDb;
        return true;
    }
    CDaoDatabase* previous = m_selected == &m_secondDb ? nullptr : m_selected;
    m_secondDb.Close();
    if (!OpenDatabase(&m_secondDb, path)) {
        m_selected = previous;
        return false;
    }
    m_selected = &m_secondDb;
    return true;
}

bool CCaculateChild::Prepare()
{
    QString report;
    int type = 0;
    if (EvaluateInChild(QStringLiteral("#d"), report, &type, false, false)) {
        // Reading a report into the calculator comes with the report module's
        // calculation; until then a named default report cannot be read.
        SetErrorCode(-211);
        return false;
    }
    if (GetErrorCode() == -6) {
        SetErrorCode(0);
        return true;
    }
    SetErrorCode(-212);
    return false;
}

bool CCaculateChild::PrepareDefaultReport()
{
    return Prepare();
}

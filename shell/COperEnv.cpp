#include "shell/COperEnv.h"

#include <QFileInfo>

QString COperEnv::GetOperatorText() const
{
    return m_operatorName + QLatin1Char('(') + m_operatorNo + QLatin1Char(')');
}

void COperEnv::SetFilePath(const QString& path)
{
    m_filePath = path;
    m_folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

void COperEnv::SetOperator(const QString& number, const QString& name)
{
    m_operatorNo = number;
    m_operatorName = name;
}

#include "multidim/UnitExchange.h"

#include "core/TextHelpers.h"
#include "platform/fw/ModalSeam.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"

bool ConfirmOwnUnitCode()
{
    const QString code = GetApp() ? GetApp()->GetOperEnv().GetIdentCode(true).trimmed() : QString();
    if (!code.isEmpty() && AllCharsInSet(code, u"0123456789")) {
        return true;
    }
    const QString question = QStringLiteral("　　请使用“系统／年度文件信息”菜单\n") +
                             QStringLiteral("功能，输入本单位的标识码，标识码一般\n") +
                             QStringLiteral("由接受数据的单位给定。\n") + QStringLiteral("　　继续吗？");
    return fw::AfxMessageBox(question, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) == fw::IDYES;
}

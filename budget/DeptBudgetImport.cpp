/*
 * Asks for a data file, remembers the choice, opens the file read-only and hands it to
 * DeptBudgetRow::CheckAndImport, which does the checking and writing.
 */
#include "budget/DeptBudgetImport.h"

#include "budget/DeptBudgetRow.h"
#include "core/DatabaseAccess.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <memory>

bool ImportDepartmentBudgetFile(CDaoDatabase* db)
{
    fw::FileDialogRequest request;
    request.open = true;
    request.filter = QStringLiteral("部门预算数据文件(*.dpx)|*.dpx||");
    request.defaultExt = QStringLiteral("dpx");
    request.fileName = DeptBudgetRow::LastImportPath(db);
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    if (!fw::FileDialog(request)) {
        return false;
    }
    const QString path = request.fileName;
    // Remembered before the file is opened, so the choice is proposed again even when opening or
    // importing it fails.
    DeptBudgetRow::RememberImportPath(path, db);
    const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    // The file comes from outside: nothing is ever written through it.
    CDaoDatabase file;
    if (!OpenDatabaseReadOnly(&file, path)) {
        ShowUserMessage({QStringLiteral("打开数据文件“%1”失败！").arg(path), fw::MB_OK | fw::MB_ICONERROR});
        return false;
    }
    QList<UserMessage> told;
    const bool imported = DeptBudgetRow().CheckAndImport(&file, db, AskUser, &told);
    // CheckAndImport puts its questions through AskUser as it runs but only collects its messages,
    // so these appear once it has returned.
    ShowUserMessages(told);
    return imported;
}

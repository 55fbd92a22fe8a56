/*
 * Asks for one or several report files through the framework's file dialog, with the members
 * serving as both its starting values and its result.
 */
#include "report/CLxbbFileDialog.h"

#include "platform/fw/ModalSeam.h"

bool CLxbbFileDialog::DoModal()
{
    fw::FileDialogRequest request;
    request.open = true;
    request.title = QStringLiteral("打开报表文件");
    request.filter = QStringLiteral("Quorel报表文件(*.QRD;*.QRL)|*.QRD;*.QRL|"
                                    "Quorel报表子表文件(*.QRD)|*.QRD|"
                                    "Quorel报表文件(*.QRL)|*.QRL||");
    request.defaultExt = QStringLiteral("QRD");
    request.fileName = sPath;
    request.flags = fw::OFN_FILEMUSTEXIST | fw::OFN_PATHMUSTEXIST | (bReadOnlyChosen ? fw::OFN_READONLY : 0u)
                    | (bMultiSelect ? fw::OFN_ALLOWMULTISELECT : 0u);
    // On cancel the members keep the values they had before the call.
    if (!fw::FileDialog(request)) {
        return false;
    }
    sPath = request.fileName;
    // A responder or dialog that names one file only names it in fileName.
    arrPaths = request.fileNames.isEmpty() ? QStringList{sPath} : request.fileNames;
    // The dialog hands the state of its read-only box back in the same flags it was given.
    bReadOnlyChosen = (request.flags & fw::OFN_READONLY) != 0;
    return true;
}

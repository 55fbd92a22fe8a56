#include "fiscal/DimItemPicker.h"

#include "fiscal/DimItemListDialog.h"
#include "platform/fw/ModalSeam.h"

namespace {

DimItemPicker& Installed()
{
    static DimItemPicker picker;
    return picker;
}

} // namespace

DimItemPicker SetDimItemPicker(DimItemPicker picker)
{
    DimItemPicker old = std::move(Installed());
    Installed() = std::move(picker);
    return old;
}

bool PickDimItem(CDaoDatabase* db, int group, int mode, QString& code, QWidget* parent)
{
    if (Installed()) {
        return Installed()(db, group, mode, code, parent);
    }
    // The item list dialog in its picker mode, started at the shown item.
    const QString start = code.isEmpty() ? QString::number(group) : code;
    DimItemListDialog list(db, mode, start, false, false, parent);
    if (list.DoModal() != fw::IDOK) {
        return false;
    }
    code = QString::number(list.Group()) + list.CurrentLevel();
    return true;
}

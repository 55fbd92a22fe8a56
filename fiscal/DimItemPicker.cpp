#include "fiscal/DimItemPicker.h"

#include "fiscal/DimItemListDialog.h"
#include "platform/fw/ModalSeam.h"

bool PickDimItem(const ItemLedger& itemLedger, CDaoDatabase* db, int group, int mode, QString& code,
                 QWidget* parent)
{
    // The item list dialog in its picker mode, started at the shown item.
    const QString start = code.isEmpty() ? QString::number(group) : code;
    DimItemListDialog list(itemLedger, db, mode, start, false, false, parent);
    if (list.DoModal() != fw::IDOK) {
        return false;
    }
    code = QString::number(list.Group()) + list.CurrentLevel();
    return true;
}

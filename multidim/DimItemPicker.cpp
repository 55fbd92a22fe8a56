/*
 * Keeps one picker function for the whole program; PickDimItem forwards to it and returns false
 * while none is installed.
 */
#include "multidim/DimItemPicker.h"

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
    return Installed() && Installed()(db, group, mode, code, parent);
}

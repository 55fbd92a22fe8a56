#pragma once
// What a user does in the item list (dialog 955) when a window asks for an
// item: goes down through the levels above the code and takes it.
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/CLxListCtrl.h"

#include <QDialog>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace lxtest {

// code: the item's code without its group digit, as the list shows it. The
// list may start below another item: it goes back to the group's first
// level first.
inline void ChooseItem(QDialog& d, const QString& code)
{
    auto& items = static_cast<DimItemListDialog&>(d);
    CLxListCtrl& codes = items.CodeList();
    for (int up = 0; up < 6 && !items.CurrentLevel().isEmpty(); ++up) {
        fw::ExecuteCommand(&codes, ID_GO_BACK);
    }
    for (int depth = 0; depth < 6; ++depth) {
        QStringList shown;
        for (int i = 0; i < codes.GetItemCount(); ++i) {
            shown << codes.GetItemText(i, 0);
        }
        for (int i = 0; i < codes.GetItemCount(); ++i) {
            codes.SetItemSelected(i, false);
        }
        if (shown.contains(code)) {
            codes.SelectItemByText(code, false);
            items.OnCommand(fw::IDOK);
            return;
        }
        const auto above = std::find_if(shown.begin(), shown.end(), [&](const QString& c) { return code.startsWith(c); });
        ASSERT_NE(above, shown.end()) << shown.join(QLatin1Char(',')).toStdString();
        codes.SelectItemByText(*above, false);
        fw::ExecuteCommand(&codes, ID_GO_FORWARD);
    }
    FAIL() << code.toStdString();
}

} // namespace lxtest

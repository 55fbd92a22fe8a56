#pragma once
// The item chooser the book dialogs offer beside each item edit: the item
// list dialog (955) in its picker mode, over the ledger module's items.
#include <QString>

class CDaoDatabase;
class ItemLedger;
class QWidget;

// mode 1 a lowest-level item, 2 any item; code starts as the group digit
// and the shown code and becomes the picked code (group digit first). TRUE
// when the user picked an item.
bool PickDimItem(const ItemLedger& itemLedger, CDaoDatabase* db, int group, int mode, QString& code,
                 QWidget* parent);

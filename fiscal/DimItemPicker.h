#pragma once
// The item chooser the book dialogs offer beside each item edit: the item
// list dialog (955) in its picker mode, unless another picker is installed.
#include <QString>

#include <functional>

class CDaoDatabase;
class QWidget;

// mode 1 a lowest-level item, 2 any item; code starts as the group digit
// and the shown code and becomes the picked code (group digit first).
using DimItemPicker = std::function<bool(CDaoDatabase* db, int group, int mode, QString& code, QWidget* parent)>;

// Installs the picker; returns the previous one.
DimItemPicker SetDimItemPicker(DimItemPicker picker);
// TRUE when a picker ran and the user picked an item.
bool PickDimItem(CDaoDatabase* db, int group, int mode, QString& code, QWidget* parent);

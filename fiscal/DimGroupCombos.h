#pragma once
// Combo boxes listing the dimension groups by their labels ("1项目").
#include <QList>

class CDaoDatabase;
class QComboBox;

// The ten group labels in group order.
void FillDimGroupCombo(QComboBox* combo, CDaoDatabase* db);
// The position boxes of a structure dialog: the first four offer groups 0
// to 8, the fifth only the units (group 9).
void FillDimGroupCombos(const QList<QComboBox*>& combos, CDaoDatabase* db);

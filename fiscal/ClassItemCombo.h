#pragma once
// The business departments (the first-level items of group 8) offered in
// the indicator documents' combo box.
class CDaoDatabase;
class DimLevels;
class QComboBox;

// Empties the box and adds each department as its code without the group
// digit, padded to the level's width plus one, followed by its name;
// returns the number of departments.
int FillClassItemCombo(QComboBox* combo, const DimLevels& levels, CDaoDatabase* db);

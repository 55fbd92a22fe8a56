#pragma once
// Month pickers: "01 月" to "12 月", and the extended interface of combo
// boxes (the list drops with the down arrow).
class QComboBox;

// Empties the box and fills it with the twelve months, after an empty entry
// when asked.
void FillMonthCombo(QComboBox* box, bool blankFirst);
// The down arrow opens the list instead of stepping to the next entry.
void SetExtendedUI(QComboBox* box);

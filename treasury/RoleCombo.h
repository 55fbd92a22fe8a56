#pragma once
// The multi-dimensional accounts of the key-subject roles a slip can book
// to (every role but the income roles 0, 1 and the balances 4, 5), each as
// "code name", in a combo box.
class CDaoDatabase;
class QComboBox;
struct RoleTablePolicy;

// Empties the box and fills it; returns the number of entries of the role
// table (not of the box).
int FillRoleCombo(QComboBox* combo, const RoleTablePolicy& edition, CDaoDatabase* db);

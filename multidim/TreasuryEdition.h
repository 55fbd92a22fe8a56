#pragma once
// The application's edition as the treasury layers branch on it: its data
// file extension, compared without regard to case. "qkd" is the
// extra-budgetary unit edition, "dpx" the department-budget edition; every
// other extension is the treasury edition.

bool IsQkdEdition();
bool IsDpxEdition();

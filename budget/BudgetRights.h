#pragma once
// The budget module's number and the rights its dialogs ask for (right
// codes "12" followed by the right's two digits).
namespace BudgetRights {
inline constexpr int kModule = 12;
// Registering document number words.
inline constexpr char kNumberWords[] = "01";
// The page setup of indicator documents.
inline constexpr char kPageSetup[] = "02";
} // namespace BudgetRights

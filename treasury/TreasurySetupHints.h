#pragma once
// Where the treasury's set-up is done, told after the refusals that a
// missing set-up causes: the commands of the module's settings menu that
// bind accounts to the key-subject roles (which gives them their item
// structure) and that keep the bank accounts.
// The roles are bound by the module's settings-menu command, quoted as the
// menu shows it: "设置子目结构 ..." (qkd edition) or "特定子目结构 ...".
#include "fiscal/TreasuryEdition.h"

#include <QString>

class CDaoDatabase;

// The line that tells which expenditure roles (2 and 3) still want an
// account and where they are bound; empty when both are bound.
QString ExpenditureRolesHint(const TreasuryModulePolicy& module, CDaoDatabase* db);
// The lines that tell where the set-up is done that the slip form's line
// errors (its "第%d行：..." texts) ask for; empty when none asks for it.
QString SlipLineErrorsHint(const TreasuryModulePolicy& module, const QString& errors);

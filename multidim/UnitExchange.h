#pragma once
// What the unit data exchange needs of the session before an export.

// TRUE when the open year file's identification code is given and all
// digits; otherwise the operator is asked whether to go on anyway (the
// receiving unit tells a unit its code) and TRUE only for Yes.
bool ConfirmOwnUnitCode();

#pragma once
// Registers the program's menus, accelerator tables and strings with the
// framework, so that they load by number. Safe to call more than once.
void RegisterProgramResources();

/*
 * Defines the interface's virtual destructor out of line, anchoring its vtable here.
 */
#include "core/ModuleHost.h"

ModuleHost::~ModuleHost() = default;

#include "multidim/CCkType.h"

CCkType::CCkType() = default;

CCkType::~CCkType() = default;

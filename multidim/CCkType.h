#pragma once
// The ledger module descriptor extended by multi-dimensional sub-accounts.
#include "ledger/CZwDataType.h"

class CCkType : public CZwDataType {
public:
    CCkType();
    ~CCkType() override;
};

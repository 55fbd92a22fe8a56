#pragma once
// The general-ledger module descriptor.
#include "forms/CFormDataType.h"

class CZwDataType : public CFormDataType {
public:
    CZwDataType();
    ~CZwDataType() override;

    void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables) override;
};

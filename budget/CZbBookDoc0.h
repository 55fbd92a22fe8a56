#pragma once
// 指标总账: the ledger of every indicator kind, seven amount columns (已分
// 本级, 已分上级, 已分合计, 本级待分, 上级待分, 待分合计, 指标合计) under a
// two-level column header.
#include "budget/CZbBookDoc.h"

class CZbBookDoc0 : public CZbBookDoc {
    Q_OBJECT
public:
    CZbBookDoc0(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CZbBookDoc0() override;

    void InitQueryParameters() override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // "已  分  指  标" over its shown columns side by side (two or more),
    // "待  分  指  标" likewise, each column's 本级, 上级 or 合计 below.
    void MakeDefaultHeaderBlocks(FormDefinition& def) override;
};

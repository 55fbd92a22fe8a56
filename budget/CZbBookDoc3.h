#pragma once
// 单位指标账: the indicators of one unit (a group-9 item and the units
// below it), with a total column and one column per indicator category;
// a category column (kind 1) lists in its formula the category code
// prefixes it gathers, separated by ';'. The base of the other unit ledgers.
#include "budget/CZbBookDoc.h"

class CZbBookDoc3 : public CZbBookDoc {
    Q_OBJECT
public:
    CZbBookDoc3(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CZbBookDoc3() override;

    void MakeDefaultColumns(FormDefinition& def) override;
    // The unit from the item list (a lowest-level item); FALSE on cancel.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;
    // "单位：…"; 科目 stays empty.
    void UpdateHeadTexts() override;

protected:
    // The seven columns 代码 … 摘要 followed by the named amount columns
    // (ids from 8), each of the width with two decimals.
    static void MakeUnitColumns(FormDefinition& def, const QList<const char*>& amounts, int width);
};

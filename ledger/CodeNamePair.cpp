/*
 * Appends pairs of code and name, and ignores a negative position when setting one.
 */
#include "ledger/CodeNamePair.h"

int CodeNamePairArray::Add(const CodeNamePair& pair)
{
    append(pair);
    return int(size()) - 1;
}

void CodeNamePairArray::SetAtGrow(int index, const CodeNamePair& pair)
{
    if (index < 0) {
        return;
    }
    if (index >= size()) {
        resize(index + 1);
    }
    (*this)[index] = pair;
}

/*
 * Resets a row by assigning a fresh one, which restores the defaults.
 */
#include "books/InterestRow.h"

void InterestRow::Clear()
{
    *this = InterestRow();
}

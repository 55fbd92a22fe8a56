/*
 * Tells the running program's edition by its product's data-file extension, ignoring case; without
 * a product both answers are FALSE.
 */
#include "multidim/TreasuryEdition.h"

#include "shell/ProductIdentity.h"

namespace {

bool EditionIs(const char* extension)
{
    const ProductIdentity* product = CurrentProduct();
    return product && product->dataFileExt.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsQkdEdition()
{
    return EditionIs("qkd");
}

bool IsDpxEdition()
{
    return EditionIs("dpx");
}

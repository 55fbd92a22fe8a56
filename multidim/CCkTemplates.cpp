/*
 * Gathers the ledger module's ten document templates by calling the factory of each view or
 * document class with the module number. Four of them also receive the configuration and the item
 * ledger, which their documents are made with.
 */
#include "multidim/CCkTemplates.h"

#include "books/CLxxmDoc3.h"
#include "books/CMarkyDoc.h"
#include "books/CZwSanLDoc.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwSubtPrnDoc.h"
#include "assets/CAstCardDoc.h"
#include "multidim/CCkBookView.h"
#include "multidim/CCkFseView.h"
#include "multidim/CCkRptView.h"
#include "multidim/CCkView.h"
#include "vouchers/CLxzwpzAllDoc.h"


QList<CLxDocTemplate*> CreateLedgerTemplates(int moduleNumber, const Configuration& configuration,
                                             const ItemLedger& itemLedger)
{
    // The position in the list matters, not the number at the end of the line:
    // CCkType::RegisterTemplates adds the templates to the application in this order, so 260 goes
    // in ahead of 107.
    return {
        CCkView::CreateTemplate(moduleNumber, configuration, itemLedger),     // 100
        CLxzwpzAllDoc::CreateTemplate(moduleNumber),                          // 101
        CZwSanLDoc::CreateTemplate(moduleNumber),                             // 102
        CCkBookView::CreateTemplate(moduleNumber, configuration, itemLedger), // 260
        CMarkyDoc::CreateTemplate(moduleNumber),                              // 107
        CCkFseView::CreateTemplate(moduleNumber, configuration, itemLedger),  // 106
        CLxxmDoc3::CreateTemplate(moduleNumber),                              // 108
        CZwSubtPrnDoc::CreateTemplate(moduleNumber),                          // 109
        CAstCardDoc::CreateTemplate(moduleNumber),                            // 111
        CCkRptView::CreateTemplate(moduleNumber, configuration, itemLedger),  // 261
    };
}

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

#include <functional>

QList<CLxDocTemplate*> CreateLedgerTemplates(int moduleNumber)
{
    const std::function<CLxDocTemplate*(int)> creators[] = {
        &CCkView::CreateTemplate,       // 100
        &CLxzwpzAllDoc::CreateTemplate, // 101
        &CZwSanLDoc::CreateTemplate,    // 102
        &CCkBookView::CreateTemplate,   // 260
        &CMarkyDoc::CreateTemplate,     // 107
        &CCkFseView::CreateTemplate,    // 106
        &CLxxmDoc3::CreateTemplate,     // 108
        &CZwSubtPrnDoc::CreateTemplate, // 109
        &CAstCardDoc::CreateTemplate,   // 111
        &CCkRptView::CreateTemplate,    // 261
    };
    QList<CLxDocTemplate*> templates;
    for (const auto& create : creators) {
        templates << create(moduleNumber);
    }
    return templates;
}

/*
 * Builds the document template of the balance table by dimension and refines two steps of the base
 * view: the text of heading notes and the summing of a row into the footer totals. Both steps read
 * the document through GetDimBalanceDocument, which gives null for a document of another class,
 * and then add nothing. Totals grow row by row in the caller's list, and prices are worked out
 * again from the running sums after each row, so the last row leaves the final price.
 */
#include "multidim/CCkFseView.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "forms/FormDefinition.h"
#include "forms/FormNote.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "multidim/CCkFseDoc.h"
#include "resources/Resource.h"

#include <cmath>

CCkFseView::CCkFseView() = default;

CCkFseView::~CCkFseView() = default;

CLxDocTemplate* CCkFseView::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The lambdas hold their own copies of configuration and itemLedger, because they run when a
    // document is opened, after this call has returned.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CCkFseDoc(configuration, itemLedger); }, [] { return new CFormChildFrm; }, [] { return new CCkFseView; },
        CCkFseDoc::kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("余额及发生额表"), QString(), 1, QStringLiteral("0106"), 608, 0);
    return t;
}

CCkFseDoc* CCkFseView::GetDimBalanceDocument() const
{
    return qobject_cast<CCkFseDoc*>(GetBalanceDocument());
}

void CCkFseView::FillNoteText(FormNote& note)
{
    CZwFaShengEView::FillNoteText(note);
    const CCkFseDoc* doc = GetDimBalanceDocument();
    const QString prefix = QStringLiteral("限制");
    // A note "限制2" takes entry 2 of m_headingLines, and an index outside the list gives empty
    // text. A suffix that is not a number leaves the text set by the base class.
    if (doc && note.sNote.startsWith(prefix)) {
        bool ok = false;
        const int k = note.sNote.mid(prefix.size()).toInt(&ok);
        if (ok) {
            note.sWords = doc->m_headingLines.value(k);
        }
    }
}

void CCkFseView::AccumulateRowTotals(int row, QList<double>& totals)
{
    const CCkFseDoc* doc = GetDimBalanceDocument();
    if (!doc || row < 0 || row >= doc->GetRowCount()) {
        return;
    }
    const QStringList& cells = doc->m_rows.at(row);
    for (int col = 0; col < totals.size() && col < doc->m_nShown; ++col) {
        if (!IsNumericColumn(col) || ColumnSumMode(col) != 1) {
            continue;
        }
        // An id of 123 gives number 23, which splits into tens 2 and units 3.
        const int number = doc->m_definition.m_columns.value(doc->m_shownMap.value(col, -1)).ColumnId() % 100;
        const int units = number % 10;
        const int tens = number / 10;
        // Tens 4 are prices, which cannot be summed and are derived below; tens 3 are quantities,
        // summed only with m_quantityTotals.
        if (number <= 0 || (units != 0 && units != 3 && units != 4 && units != 6) || tens == 4 ||
            (tens == 3 && !doc->m_quantityTotals)) {
            continue;
        }
        QString text;
        switch (number) {
        case CZwFaShengEDoc::kOpeningBalance: text = doc->ExtraCell(row, CZwFaShengEDoc::kExtraOpeningBalance); break;
        case CZwFaShengEDoc::kClosingBalanceColumn:
            text = doc->ExtraCell(row, CZwFaShengEDoc::kExtraClosingBalance);
            break;
        case CZwFaShengEDoc::kOpeningQuantity: text = doc->ExtraCell(row, CZwFaShengEDoc::kExtraOpeningQuantity); break;
        case CZwFaShengEDoc::kClosingQuantityColumn:
            text = doc->ExtraCell(row, CZwFaShengEDoc::kExtraClosingQuantity);
            break;
        default: text = cells.value(col); break;
        }
        // The running total is rounded before the addition, so binary errors do not build up over
        // many rows.
        totals[col] = RoundTo(totals[col], tens == 2 ? 2 : 4) + TextToDouble(text);
    }
    if (!doc->m_quantityTotals) {
        return;
    }
    // A price total is the amount total over the quantity total.
    for (int units : {0, 3, 4, 6}) {
        // For units 3 this pairs price 43 with amount 23 and quantity 33: an amount of 100 over a
        // quantity of 8 gives 12.5. A quantity near zero, a column not shown or a negative result
        // gives 0.
        const int price = doc->FindShownColumn(40 + units);
        if (price < 0 || price >= totals.size()) {
            continue;
        }
        const int amount = doc->FindShownColumn(20 + units);
        const int quantity = doc->FindShownColumn(30 + units);
        const double q = quantity >= 0 && quantity < totals.size() ? totals[quantity] : 0.0;
        const double a = amount >= 0 && amount < totals.size() ? totals[amount] : 0.0;
        double value = std::fabs(q) >= 0.00001 ? a / q : 0.0;
        if (value < -0.00001) {
            value = 0.0;
        }
        totals[price] = value;
    }
}

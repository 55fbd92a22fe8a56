#pragma once
// Printing payment slips onto the banks' pre-printed forms: a stored layout
// (SysCsTab 9601 to 9604 by the payee's receipt method, 9609 and 9610 for
// quota slips) places texts holding field names such as "#dh" or "#dxje";
// the names are replaced by the slip's values and the job is printed at
// once on the application's printer. The print count PR of a slip rises
// only after a run that printed; a slip that cannot be printed is named.
#include "fiscal/PaymentSlipRow.h"
#include "fiscal/TreasuryEdition.h"
#include "ui/CPrintJobBase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CDaoDatabase;

// The fields of one print: names and values, field i of one list belonging
// to field i of the other.
struct SlipPrintFields {
    QStringList SlipPrintFieldNames;
    QStringList SlipPrintFieldValues;
    void Add(const QString& name, const QString& value)
    {
        SlipPrintFieldNames << name;
        SlipPrintFieldValues << value;
    }
    // The value of a name, "" when the print has no such field.
    QString Value(const QString& name) const;
};

// What a print takes from the running program: its edition's fund and bank
// choices and the paying unit's name ("#fdwna").
// The modules' print layouts of pre-printed forms written into the year
// file (flag, layout code, codes, names, year file): a slip's layout that has
// no items yet is made from them.
using SlipLayoutDefaults = std::function<void(int, int, QList<int>&, QStringList&, CDaoDatabase*)>;

struct SlipPrintContext {
    SlipPrintPolicy policy;
    QString unitName;
    // From the module of the document that prints; none: nothing is made.
    SlipLayoutDefaults layoutDefaults;
};

// A print run of one or more pages, each its own list of items.
class SlipPrintJob : public CPrintJobBase {
public:
    bool OnPreparePrinting(CPrintInfo& info) override;
    void PrintPage(PrintDC& dc, CPrintInfo& info) override;
    QList<CPrintItemArray> m_pages;
};

// "往来款" for class 1 (every line a transfer line); else the edition's
// budget fund ("预算", in the qkd edition "预算外").
QString SlipFundText(int accountClass, const SlipPrintPolicy& print);

// The layout's items and paper into the job; a layout without items is
// written from the modules' defaults and read again. Items whose position
// or size is not a number of 0 or more are left out. "未定义打印字域！"
// when none remain. Returns the number of items.
int LoadSlipPrintLayout(int layoutCode, CPrintJobBase& job, const SlipLayoutDefaults& defaults, CDaoDatabase* db);
// One more than the highest "#jeNN" slot of the layout's items; 0 without.
int CountSlipPrintLines(int layoutCode, const SlipLayoutDefaults& defaults, CDaoDatabase* db);
// Each field name in the item texts replaced by its value in one pass from
// the left: an inserted value is never searched again, and at one place
// the longest name wins.
void SubstituteSlipFields(CPrintItemArray& items, const SlipPrintFields& fields);

// The fields of the direct-payment slip (header, total, subject, category
// and unit levels). FALSE when the slip does not exist.
bool BuildSlipPrintFields(const QString& number, const SlipPrintContext& print, SlipPrintFields& fields,
                          int& receiptMethod, CDaoDatabase* db);
// The fields of one page of a quota slip with its slots.
void BuildSlipPageFields(const QList<PaymentSlipRow>& page, int slots, const SlipPrintContext& print,
                         SlipPrintFields& fields, CDaoDatabase* db);

// Prints the direct-payment slip on the layout of its payee's receipt
// method and counts it; FALSE, naming the slip, when it is missing, cannot
// be printed or the run did not print. Both prints name the fund of the
// given edition and its unit.
bool SlipOverlayPrint(const QString& number, const SlipPrintContext& print, CDaoDatabase* db);
// Prints the quota slip on layout 9609 + variant, a page per unit and up to
// the layout's slots, and counts it when printed.
bool QuotaSlipOverlayPrint(int variant, const QString& number, const SlipPrintContext& print, CDaoDatabase* db);
// Groups the lines into pages of one unit each (earliest line first) and
// adds each page to the job. FALSE when there are no lines or no slots.
bool PrintSlipPages(int variant, const QList<PaymentSlipRow>& lines, const SlipPrintContext& print, SlipPrintJob& job,
                    CDaoDatabase* db);
// Adds one page of lines to the job on layout 9609 + variant.
void PrintSlipPage(int variant, int slots, const QList<PaymentSlipRow>& page, const SlipPrintContext& print,
                   SlipPrintJob& job, CDaoDatabase* db);

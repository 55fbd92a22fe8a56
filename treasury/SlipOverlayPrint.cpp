/*
 * Turns a stored payment slip into a list of field names and values, writes the values into the
 * items of a stored print layout, and prints the result. Both entry points take the same path:
 * read the slip, build the fields, load the layout, substitute, append the items to the job's
 * pages, print, and raise the count last. A direct-payment slip makes one page from its summary
 * row, while a quota slip is first split into pages by unit and each page gets fields and a layout
 * of its own. Substitution must come before the items are appended, because the job draws what its
 * pages hold.
 */
#include "treasury/SlipOverlayPrint.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "ledger/DimensionItemRow.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/COperatorRec.h"
#include "treasury/BankAccountRow.h"
#include "treasury/PaymentSlipStore.h"
#include "ui/CPrintInfo.h"

#include <QRegularExpression>

namespace {

// Parameter list with the digit count of each code level; the entry number is group * 6 + level,
// so every group owns six consecutive entries.
constexpr int kLevelLengths = 9150;
constexpr int kSlipLayout = 9601;
constexpr int kQuotaLayout = 9609;

QString OperatorName(const QString& number, CDaoDatabase* db)
{
    // The empty test stands first, so a slip without a second operator costs no lookup and prints
    // a blank.
    COperatorRec record;
    return !number.isEmpty() && FindOperator(number, record, db) ? record.Name : QString();
}

QString ItemName(const QString& code, CDaoDatabase* db)
{
    return code.isEmpty() ? QString()
                          : SelectText(db, QStringLiteral("Select Rtrim(Na) From PRG Where KNO=?"), {code});
}

// The items on the path from the top level down to the item: their codes
// (group digit in front, cut by the group's level lengths) and names. None
// for an empty code or one that names no item.
void LevelNames(const QString& code, QStringList& codes, QStringList& names, CDaoDatabase* db)
{
    codes.clear();
    names.clear();
    // A code of one character is only a group digit and has no levels. The length test runs first
    // and spares the count query.
    if (code.size() < 2
        || DimensionItemTable().Declaration().Count(db, Condition::Equals(QStringLiteral("KNO"), code)) == 0) {
        return;
    }
    const int group = code.left(1).toInt();
    int length = 1;
    for (int level = 0; level < 6 && length < code.size(); ++level) {
        ParamRec row;
        // Group 2, level 1 reads entry 2 * 6 + 1 = 13. A missing entry means two digits, but an
        // entry whose text is no number gives 0 and ends the path.
        const int step = ParamRec(db).Load(kLevelLengths, group * 6 + level, row) == 1 ? row.CsVal.trimmed().toInt() : 2;
        // A step of 0 would add the same prefix again on each remaining round, and a negative one
        // would shorten it.
        if (step <= 0) {
            break;
        }
        // Cuts the last step at the end of the code. With steps of 2, "2010507" gives the lengths
        // 3, 5 and 7, so the codes are "201", "20105" and "2010507".
        length = qMin(int(code.size()), length + step);
        codes << code.left(length);
        names << ItemName(code.left(length), db);
    }
}

// The part each level adds to the code, the level-0 part without the group
// digit, both lists set to five entries.
void CutLevels(const QString& code, QStringList& parts, QStringList& names, CDaoDatabase* db)
{
    QStringList codes;
    LevelNames(code, codes, names, db);
    parts.clear();
    for (int i = 0; i < codes.size(); ++i) {
        // Each code begins with the one before it, so dropping that many characters leaves the
        // level's own digits: "201", "20105", "2010507" become "01", "05", "07".
        parts << (i == 0 ? codes[0].mid(1) : codes[i].mid(codes[i - 1].size()));
    }
    // Padding lets callers index 0 to 4 without a test. It does not shorten: a code with six
    // levels keeps six entries, of which the callers here read five.
    while (parts.size() < 5) {
        parts << QString();
    }
    while (names.size() < 5) {
        names << QString();
    }
}

QString Amount(double value)
{
    return FormatNumber(value, 0, 2, 2);
}

// The receipt method of a payee account as its Fs digit; 0 when the
// account is empty or unknown.
int AddAccountFields(const char* prefix, const QString& account, SlipPrintFields& fields, CDaoDatabase* db)
{
    // Starts as four empty texts so that the four fields exist even without an account; a name
    // missing from the fields would stay on the form as literal text.
    QStringList values(4);
    int method = 0;
    BankAccountRow row;
    if (!account.isEmpty() && LoadBankAccount(account, row, db)) {
        // The order must match the suffixes below, since value and suffix are paired by index.
        values = {row.BkHa, row.BkNo, row.BkNa, row.BkAdr};
        method = row.Fs;
    }
    const char* const suffixes[] = {"hmna", "zhho", "khna", "hzna"};
    for (int i = 0; i < 4; ++i) {
        fields.Add(QStringLiteral("#%1%2").arg(QLatin1String(prefix), QLatin1String(suffixes[i])), values[i]);
    }
    return method;
}

// The header fields from "#djlb" to "#shzna"; returns the payee's receipt method.
int AddHeaderFields(const PaymentSlipRow& slip, int accountClass, const SlipPrintContext& print,
                    SlipPrintFields& fields, CDaoDatabase* db)
{
    fields.Add(QStringLiteral("#djlb"), SlipFundText(accountClass, print.policy));
    fields.Add(QStringLiteral("#czyno"), slip.OPNO0);
    fields.Add(QStringLiteral("#fhyno"), slip.OPNO1);
    fields.Add(QStringLiteral("#czyna"), OperatorName(slip.OPNO0, db));
    fields.Add(QStringLiteral("#fhyna"), OperatorName(slip.OPNO1, db));
    fields.Add(QStringLiteral("#dh"), slip.DH);
    // The date text is cut by position as year, month, day: "20240315" gives "2024", "03" and
    // "15".
    fields.Add(QStringLiteral("#yy"), slip.T.left(4));
    fields.Add(QStringLiteral("#mm"), slip.T.mid(4, 2));
    fields.Add(QStringLiteral("#dd"), slip.T.mid(6));
    fields.Add(QStringLiteral("#fdwna"), print.unitName);
    fields.Add(QStringLiteral("#sdwna"), ItemName(slip.KNO4, db));
    // The payer's receipt method is dropped on purpose of the return value: only the payee's, from
    // the next call, goes back to the caller.
    AddAccountFields("f", slip.MNO0, fields, db);
    return AddAccountFields("s", slip.MNO1, fields, db);
}

void AddTotal(double total, SlipPrintFields& fields)
{
    fields.Add(QStringLiteral("#dxje"), AmountInWords(total));
    fields.Add(QStringLiteral("#xxje"), Amount(total));
}

// Position and size texts of a stored item: numbers of 0 or more.
bool IsPrintableRow(const QString& value)
{
    // Runs of blanks count as one separator. The first three parts must be present, while the
    // sixth is checked only when the row has one.
    const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 3) {
        return false;
    }
    // Digits only, so a sign or a decimal point fails: "12 30 8" passes, "-1 30 8" and "1.5 30 8"
    // do not.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    for (int i : {0, 1, 2}) {
        if (!digits.match(parts[i]).hasMatch()) {
            return false;
        }
    }
    return parts.size() < 6 || digits.match(parts[5]).hasMatch();
}

// Loads the printable items; returns how many item rows the layout has,
// printable or not.
int LoadItems(int layoutCode, CPrintJobBase& job, CDaoDatabase* db)
{
    // Emptied first because a layout may be loaded twice into the same job, before and after its
    // defaults are written.
    job.m_items.clear();
    QList<ParamRec> rows;
    ParamRec().LoadList(layoutCode, rows, db);
    int stored = 0;
    for (const ParamRec& row : rows) {
        // Rows numbered 0 or less are not items; they count neither as stored nor as printable.
        if (row.CsN <= 0) {
            continue;
        }
        // Counted before the check, so the caller can tell a layout with no rows from one whose
        // rows were left out.
        ++stored;
        if (IsPrintableRow(row.CsVal)) {
            CPrintItem item;
            item.Parse(row);
            job.m_items.Add(item);
        }
    }
    job.LoadPaperSize(layoutCode, db);
    return stored;
}

bool CountPrint(const Condition& kind, const QString& number, CDaoDatabase* db)
{
    // The number alone does not pick out a slip, so the kind goes into the condition too; a slip
    // of another kind with the same number keeps its count.
    const Condition slip = kind && Condition::Equals(QStringLiteral("DH"), number);
    // The engine adds 1 to the stored value itself, so no earlier read of PR can overwrite a count
    // made since. Every row that matches the kind and number is raised.
    db->Execute(QStringLiteral("Update YsMoney Set PR=PR+1 ") + slip.BoundWhere(), dbFailOnError, slip.Params());
    return true;
}

// Returns false so that a caller can tell the operator and leave in one statement.
bool NotPrinted(const QString& number, const char* reason)
{
    fw::AfxMessageBox(QStringLiteral("单据(%1)%2").arg(number, QString::fromUtf8(reason)), fw::MB_ICONERROR);
    return false;
}

} // namespace

QString SlipPrintFields::Value(const QString& name) const
{
    // When a name was added twice, the first entry is the one found.
    const qsizetype i = SlipPrintFieldNames.indexOf(name);
    return i < 0 ? QString() : SlipPrintFieldValues[i];
}

bool SlipPrintJob::OnPreparePrinting(CPrintInfo& info)
{
    // Without pages the run is refused before the base class prepares anything.
    if (m_pages.isEmpty() || !CPrintJobBase::OnPreparePrinting(info)) {
        return false;
    }
    // The page range comes from the pages already in the job, so they must be complete before
    // Print is called.
    info.SetMaxPage(unsigned(m_pages.size()));
    info.m_nToPage = info.GetMaxPage();
    return true;
}

void SlipPrintJob::PrintPage(PrintDC& dc, CPrintInfo& info)
{
    // The print info counts pages from 1 and the list from 0; a number outside the list draws
    // nothing.
    const int page = int(info.m_nCurPage) - 1;
    if (page >= 0 && page < m_pages.size()) {
        for (const CPrintItem& item : m_pages[page]) {
            DrawItem(dc, item);
        }
    }
}

QString SlipFundText(int accountClass, const SlipPrintPolicy& print)
{
    if (accountClass == 1) {
        return QStringLiteral("往来款");
    }
    return print.budgetFund;
}

int LoadSlipPrintLayout(int layoutCode, CPrintJobBase& job, const SlipLayoutDefaults& defaults, CDaoDatabase* db)
{
    // The test is on stored rows, not printable ones: defaults are requested only for a layout
    // without any rows and do not touch one that has its own.
    if (LoadItems(layoutCode, job, db) == 0) {
        QList<int> codes;
        QStringList names;
        // Calling an empty std::function throws, so a print without defaults has to skip this
        // step.
        if (defaults) {
            defaults(0, layoutCode, codes, names, db);
        }
        if (LoadItems(layoutCode, job, db) == 0) {
            fw::AfxMessageBox(QStringLiteral("未定义打印字域！"), fw::MB_ICONERROR);
        }
    }
    return int(job.m_items.size());
}

int CountSlipPrintLines(int layoutCode, const SlipLayoutDefaults& defaults, CDaoDatabase* db)
{
    // A scratch job: only its items are needed, to find the slots, and nothing is printed from it.
    CPrintJobBase job;
    LoadSlipPrintLayout(layoutCode, job, defaults, db);
    int slots = 0;
    for (const CPrintItem& item : job.m_items) {
        const QString& text = item.PrintedText();
        const qsizetype at = text.indexOf(QLatin1String("#je"));
        if (at >= 0) {
            // Slots count from 0, so "#je05" means 6 slots. A "#je" without a readable number
            // after it counts as slot 0 and gives 1.
            slots = qMax(slots, text.mid(at + 3, 2).trimmed().toInt() + 1);
        }
    }
    return slots;
}

void SubstituteSlipFields(CPrintItemArray& items, const SlipPrintFields& fields)
{
    for (CPrintItem& item : items) {
        // Items numbered 1000 and up carry their field names in the name, the others in the text.
        // A lower item with an empty text takes its name as the text first, so a name such as
        // "#dh" is replaced there as well.
        QString& target = item.number >= 1000 ? item.name : item.text;
        if (item.number < 1000 && target.isEmpty()) {
            target = item.name;
        }
        QString out;
        for (qsizetype i = 0; i < target.size();) {
            qsizetype best = -1;
            if (target[i] == QLatin1Char('#')) {
                for (qsizetype f = 0; f < fields.SlipPrintFieldNames.size(); ++f) {
                    const QString& name = fields.SlipPrintFieldNames[f];
                    // Strictly longer, so among equal names the first one added stays. With the
                    // names "#ab" and "#abc", the text "#abc1" becomes the value of "#abc"
                    // followed by "1".
                    if ((best < 0 || name.size() > fields.SlipPrintFieldNames[best].size())
                        && QStringView(target).mid(i).startsWith(name)) {
                        best = f;
                    }
                }
            }
            // Ordinary characters and a "#" that begins no known name are copied as they are, one
            // at a time.
            if (best < 0) {
                out += target[i++];
            } else {
                out += fields.SlipPrintFieldValues[best];
                i += fields.SlipPrintFieldNames[best].size();
            }
        }
        target = out;
    }
}

bool BuildSlipPrintFields(const QString& number, const SlipPrintContext& print, SlipPrintFields& fields,
                          int& receiptMethod, CDaoDatabase* db)
{
    PaymentSlipRow slip;
    int accountClass = -1;
    // On a missing slip this returns before a field is added or receiptMethod is set, so the
    // caller must not use either after false.
    if (LoadSlipSummary(slip, number, &accountClass, print.policy.roles, db) == 0) {
        return false;
    }
    receiptMethod = AddHeaderFields(slip, accountClass, print, fields, db);
    AddTotal(slip.My, fields);
    fields.Add(QStringLiteral("#zyao"), slip.Mry);
    static const char* const kWords[] = {"类", "款", "项", "目", "节"};
    QString levelText;
    for (const char* prefix : {"km", "lb"}) {
        QStringList parts;
        QStringList names;
        // The same code serves subject ("km") and category ("lb"); the prefix picks the slip's
        // code and becomes part of the field names, as in "#kmno0" and "#lbna4".
        CutLevels(QLatin1String(prefix) == QLatin1String("km") ? slip.KNO0 : slip.KNO2, parts, names, db);
        for (int i = 0; i < 5; ++i) {
            fields.Add(QStringLiteral("#%1no%2").arg(QLatin1String(prefix)).arg(i), parts[i]);
        }
        for (int i = 0; i < 5; ++i) {
            fields.Add(QStringLiteral("#%1na%2").arg(QLatin1String(prefix)).arg(i), names[i]);
        }
        if (QLatin1String(prefix) == QLatin1String("km")) {
            for (int i = 0; i < 5; ++i) {
                if (!parts[i].isEmpty()) {
                    // Joins the subject's levels with their words: "01", "05", "07" become
                    // "01类05款07项". Padded levels are empty and add no word.
                    levelText += parts[i] + QString::fromUtf8(kWords[i]);
                }
            }
        }
    }
    fields.Add(QStringLiteral("#zkmno"), slip.KNO0.mid(1));
    fields.Add(QStringLiteral("#zkmna"), ItemName(slip.KNO0, db));
    fields.Add(QStringLiteral("#jbkmno"), levelText);
    QStringList codes;
    QStringList units;
    LevelNames(slip.KNO4, codes, units, db);
    // LevelNames does not pad its lists, hence the size test. Levels the unit lacks still get an
    // empty field, which clears their names from the form.
    for (int i = 0; i < 6; ++i) {
        fields.Add(QStringLiteral("#ysdw%1").arg(i), i < units.size() ? units[i] : QString());
    }
    return true;
}

void BuildSlipPageFields(const QList<PaymentSlipRow>& page, int slots, const SlipPrintContext& print,
                         SlipPrintFields& fields, CDaoDatabase* db)
{
    if (page.isEmpty()) {
        return;
    }
    // The header comes from the first line, which fits the unit because a page holds lines of one
    // unit. The receipt method returned is ignored, as quota layouts are chosen by variant.
    AddHeaderFields(page.first(), ClassifySlipAccounts(page, print.policy.roles, db), print, fields, db);
    double total = 0.0;
    for (const PaymentSlipRow& line : page) {
        total += line.My;
    }
    AddTotal(total, fields);
    for (int slot = 0; slot < slots; ++slot) {
        // Slots past the last line take a default row, so that their field names are replaced too
        // instead of being printed.
        const PaymentSlipRow line = slot < page.size() ? page[slot] : PaymentSlipRow();
        // Two digits, as CountSlipPrintLines reads them from the layout: slot 7 is "07" and its
        // amount field "#je07".
        const QString nn = QString::number(slot).rightJustified(2, QLatin1Char('0'));
        fields.Add(QStringLiteral("#zyao") + nn, line.Mry);
        fields.Add(QStringLiteral("#je") + nn, Amount(line.My));
        fields.Add(QStringLiteral("#kmnoq") + nn, line.KNO0.mid(1));
        fields.Add(QStringLiteral("#kmna") + nn, ItemName(line.KNO0, db));
        QStringList parts;
        QStringList names;
        CutLevels(line.KNO0, parts, names, db);
        for (int i = 0; i < 5; ++i) {
            // Slot number first, then level: slot 3, level 1 is "#kmno031".
            fields.Add(QStringLiteral("#kmno%1%2").arg(nn).arg(i), parts[i]);
        }
    }
}

bool SlipOverlayPrint(const QString& number, const SlipPrintContext& print, CDaoDatabase* db)
{
    SlipPrintFields fields;
    int method = 0;
    if (!BuildSlipPrintFields(number, print, fields, method, db)) {
        return NotPrinted(number, "不存在，未能套打！");
    }
    // The method is added to the layout base, so only 0 to 3 lead to a slip layout (9601 to 9604);
    // from 4 on the sum would leave that range.
    if (method >= 4) {
        return NotPrinted(number, "收款账户的受款方式没有套打格式，未能套打！");
    }
    SlipPrintJob job;
    if (LoadSlipPrintLayout(kSlipLayout + method, job, print.layoutDefaults, db) == 0) {
        return false;
    }
    SubstituteSlipFields(job.m_items, fields);
    // The page takes the items as they are now, so the values must already be in them.
    job.m_pages << job.m_items;
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    if (!job.m_bPrinted) {
        return NotPrinted(number, "没有打印，打印次数未变。");
    }
    // Limits the count to the direct-payment kinds; a quota slip (kind 8) with this number is not
    // touched.
    return CountPrint(Condition::Between(QStringLiteral("Fs"), QVariant(), QStringLiteral("3")), number, db);
}

bool QuotaSlipOverlayPrint(int variant, const QString& number, const SlipPrintContext& print, CDaoDatabase* db)
{
    QList<PaymentSlipRow> lines;
    if (LoadSlipLines(8, number, lines, db) == 0) {
        return NotPrinted(number, "不存在，未能套打！");
    }
    SlipPrintJob job;
    // PrintSlipPages can succeed without adding a page, since PrintSlipPage returns quietly when
    // its layout has no items; hence the second test.
    if (!PrintSlipPages(variant, lines, print, job, db) || job.m_pages.isEmpty()) {
        return false;
    }
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    if (!job.m_bPrinted) {
        return NotPrinted(number, "没有打印，打印次数未变。");
    }
    return CountPrint(Condition::Equals(QStringLiteral("Fs"), QStringLiteral("8")), number, db);
}

bool PrintSlipPages(int variant, const QList<PaymentSlipRow>& lines, const SlipPrintContext& print, SlipPrintJob& job,
                    CDaoDatabase* db)
{
    if (lines.isEmpty()) {
        return false;
    }
    const int slots = CountSlipPrintLines(kQuotaLayout + variant, print.layoutDefaults, db);
    // A layout without slots has no place for a line's amount, and the loop below would still make
    // one page per line.
    if (slots <= 0) {
        return false;
    }
    QList<PaymentSlipRow> remaining = lines;
    while (!remaining.isEmpty()) {
        // Each round takes the first line left and collects later lines of its unit up to the
        // slots. With 2 slots, units A, B, A, A give the pages A A, B and A.
        QList<PaymentSlipRow> page = {remaining.takeFirst()};
        for (qsizetype i = 0; i < remaining.size() && page.size() < slots;) {
            if (remaining[i].KNO4 == page.first().KNO4) {
                // The index stays put here, because taking a line out moves the next one into its
                // place.
                page << remaining.takeAt(i);
            } else {
                ++i;
            }
        }
        PrintSlipPage(variant, slots, page, print, job, db);
    }
    return true;
}

void PrintSlipPage(int variant, int slots, const QList<PaymentSlipRow>& page, const SlipPrintContext& print,
                   SlipPrintJob& job, CDaoDatabase* db)
{
    if (page.isEmpty()) {
        return;
    }
    SlipPrintFields fields;
    BuildSlipPageFields(page, slots, print, fields, db);
    CPrintJobBase layout;
    // The layout is read again for each page because substitution overwrites the field names in
    // the items; a used copy would repeat the first page's values.
    if (LoadSlipPrintLayout(kQuotaLayout + variant, layout, print.layoutDefaults, db) == 0) {
        return;
    }
    SubstituteSlipFields(layout.m_items, fields);
    // The paper size belongs to the whole job. The pages of one run share a layout code, so
    // setting it again for each page does no harm.
    job.m_nPaperWidth = layout.m_nPaperWidth;
    job.m_nPaperLength = layout.m_nPaperLength;
    job.m_pages << layout.m_items;
}

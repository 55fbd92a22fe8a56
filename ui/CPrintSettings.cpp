/*
 * Holds the page values, four fonts and field widths used to print a form in a given field mode,
 * and keeps them in three tables. PageValue gives the page members an index in column order, which
 * loading, saving and comparing share. Load falls back on the defaults, adjusted by the print
 * host, when no page row is stored. Save replaces the old rows within one transaction. When
 * PageCopies is 0, paper width and length are swapped between memory and table, so Load and Save
 * must both do it.
 */
#include "ui/CPrintSettings.h"

#include "core/CFileTool.h"
#include "core/Condition.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/SortOrder.h"
#include "core/TableDeclaration.h"
#include "platform/COLORREF.h"
#include "platform/jet/CDaoDatabase.h"
#include "ui/PrintHost.h"
#include "ui/PrintSettingsTables.h"

#include <QGuiApplication>
#include <QPalette>

#include <utility>

namespace {

// Taken from the palette at the time of the call, so default colours follow the current theme.
int WindowTextColour()
{
    return int(RefFromColor(QGuiApplication::palette().color(QPalette::WindowText)));
}

// The fields of a stored font in column order: five ints, then eight bytes.
void FontToValues(const LOGFONT& f, int values[13])
{
    // ValuesToFont reads the same order back, and both must match the font table's columns; change
    // them together.
    const int v[13] = {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight,
                       f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                       f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily};
    std::copy(v, v + 13, values);
}

// Needs thirteen values. The last eight are cut to a byte, while the first five keep their full
// range.
void ValuesToFont(const QList<int>& v, LOGFONT& f)
{
    f.lfHeight = v[0];
    f.lfWidth = v[1];
    f.lfEscapement = v[2];
    f.lfOrientation = v[3];
    f.lfWeight = v[4];
    f.lfItalic = quint8(v[5]);
    f.lfUnderline = quint8(v[6]);
    f.lfStrikeOut = quint8(v[7]);
    f.lfCharSet = quint8(v[8]);
    f.lfOutPrecision = quint8(v[9]);
    f.lfClipPrecision = quint8(v[10]);
    f.lfQuality = quint8(v[11]);
    f.lfPitchAndFamily = quint8(v[12]);
}

// The rows of one form and field mode; the mode compares trimmed, as it
// always has when read.
Condition StoredRowsOf(int formFlag, const QString& fieldMode)
{
    // A row stored with the mode "0 " is found for "0". Only the column is trimmed, not fieldMode.
    return Condition::Equals(QStringLiteral("NFLAG"), formFlag)
           && Condition::Equals(QStringLiteral("Trim(SFIELDMODE)"), fieldMode);
}

// The rows a save replaces: the mode as written.
Condition SavedRowsOf(int formFlag, const QString& fieldMode)
{
    return Condition::Equals(QStringLiteral("nFlag"), formFlag)
           && Condition::Equals(QStringLiteral("SFIELDMODE"), fieldMode);
}

// The stored widths of the form and field mode in field order.
QList<int> ReadFieldWidths(CDaoDatabase* db, int formFlag, const QString& fieldMode)
{
    QList<int> widths;
    const TableDeclaration& table = FieldWidthTable();
    const int width = table.ColumnIndex(QStringLiteral("NWIDTH"));
    // WriteFieldWidths numbers the fields from 0, so in this order a width's list position is its
    // field number.
    table.Read(db, StoredRowsOf(formFlag, fieldMode), SortOrder::By(QStringLiteral("NFIELD")),
               [&](const QVariantList& row) {
                   widths.append(row[width].toInt());
                   return true;
               });
    return widths;
}

// The form's stored widths replaced by these; the caller holds the transaction.
void WriteFieldWidths(CDaoDatabase* db, int formFlag, const QString& fieldMode, const QList<int>& widths)
{
    // Deleting first removes surplus rows: five stored widths replaced by three leave three. An
    // empty list just clears the rows.
    FieldWidthTable().Delete(db, SavedRowsOf(formFlag, fieldMode));
    for (int i = 0; i < widths.size(); ++i) {
        db->Execute(FieldWidthTable().InsertSql(), dbFailOnError, {formFlag, fieldMode, i, widths[i]});
    }
}

} // namespace

CPrintSettings::CPrintSettings()
{
    SetDefaults();
}

CPrintSettings::~CPrintSettings() = default;

int& CPrintSettings::PageValue(int index)
{
    // The order is that of the page table's columns, and Save relies on 6 and 7 being width and
    // length. The index is not checked and must lie between 0 and kPageValueCount - 1.
    int* values[kPageValueCount] = {&AllPage, &SelectPage, &MaxPage, &FromPage, &ToPage,
                                    &PageRow, &PageWidth, &PageLength, &PageLeft, &PageTop,
                                    &PageRight, &PageBottom, &PageCopies, &TopicColor, &HeadColor,
                                    &TextColor, &TailColor, &OutBox, &FormLine};
    return *values[index];
}

int CPrintSettings::PageValue(int index) const
{
    // The cast lets both versions share one member table; here the value is only read.
    return const_cast<CPrintSettings*>(this)->PageValue(index);
}

void CPrintSettings::Assign(const CPrintSettings& other)
{
    *this = other;
}

bool CPrintSettings::Equals(const CPrintSettings& other) const
{
    // m_sFieldMode is not compared, so settings of two modes with the same values are equal.
    for (int i = 0; i < kPageValueCount; ++i) {
        if (PageValue(i) != other.PageValue(i)) {
            return false;
        }
    }
    return m_fieldWidths == other.m_fieldWidths && m_fonts == other.m_fonts;
}

void CPrintSettings::SetDefaults()
{
    // The field widths and the field mode are not reset here.
    AllPage = 1;
    SelectPage = 0;
    MaxPage = 5;
    FromPage = 1;
    ToPage = 1;
    PageRow = 25;
    PageWidth = 2100;
    PageLength = 2970;
    PageLeft = 200;
    PageTop = 200;
    PageRight = 200;
    PageBottom = 200;
    PageCopies = 1;
    TopicColor = HeadColor = TextColor = TailColor = OutBox = FormLine = WindowTextColour();

    LOGFONT base;
    CFileTool::DefaultFont(base);
    // The array index is also the nOrd under which Load and Save keep the font. A null face keeps
    // the one from DefaultFont.
    const struct {
        int height;
        const char16_t* face;
    } areas[4] = {{-29, u"黑体"}, {-14, u"楷体_GB2312"}, {-14, nullptr}, {-14, u"楷体_GB2312"}};
    for (int i = 0; i < 4; ++i) {
        m_fonts[i] = base;
        m_fonts[i].lfHeight = areas[i].height;
        if (areas[i].face) {
            m_fonts[i].lfFaceName = QString::fromUtf16(areas[i].face);
        }
    }
}

int CPrintSettings::SetFieldWidths(const QList<int>& widths)
{
    // An empty list is not taken over; the present widths stay and 0 is returned.
    if (widths.isEmpty()) {
        return 0;
    }
    m_fieldWidths = widths;
    return int(widths.size());
}

void CPrintSettings::InitDefaults(int formFlag, const QString& fieldMode)
{
    SetDefaults();
    if (PrintHost* host = GetPrintHost()) {
        // The host works on settings already filled with the general defaults, so whatever it does
        // not set keeps those.
        host->GetModulePrintDefaults(formFlag, fieldMode, *this);
    }
}

void CPrintSettings::Load(CDaoDatabase* db, int formFlag, const QString& fieldMode)
{
    const Condition rows = StoredRowsOf(formFlag, fieldMode);
    {
        // Names and values are matched by position, so this list must follow PageValue's order.
        const QStringList pageColumns = PageSetColumnList(false).split(QLatin1Char(','));
        LX_Dbset set(kPageValueCount, 0, 0, db);
        for (int i = 0; i < kPageValueCount; ++i) {
            set.m_longNames[i] = pageColumns[i];
        }
        set.Open(dbOpenDynaset,
                 QStringLiteral("SELECT %1 FROM LXPAGESET ").arg(PageSetColumnList(false)) + rows.BoundWhere(), 0,
                 rows.Params());
        if (!set.IsEOF()) {
            for (int i = 0; i < kPageValueCount; ++i) {
                PageValue(i) = set.m_longs[i];
            }
        } else {
            // This also resets the fonts, so it has to come before the font rows are read below.
            InitDefaults(formFlag, fieldMode);
        }
    }
    // A stored 2100 by 2970 becomes 2970 by 2100 in memory. Defaults from the branch above are
    // turned the same way.
    if (PageCopies == 0) {
        std::swap(PageWidth, PageLength);
    }

    const QStringList fontColumns = FontColumnList(false).split(QLatin1Char(','));
    for (int ord = 0; ord < 4; ++ord) {
        LX_Dbset set(13, 0, 1, db);
        for (int i = 0; i < 13; ++i) {
            set.m_longNames[i] = fontColumns[i];
        }
        // A fetch drops the face's trailing blanks.
        set.m_textNames[0] = QStringLiteral("lfFaceName");
        const Condition font = rows && Condition::Equals(QStringLiteral("nOrd"), ord);
        set.Open(dbOpenDynaset, QStringLiteral("SELECT %1 FROM LXFONT ").arg(FontColumnList(false)) + font.BoundWhere(), 0,
                 font.Params());
        // A font without a stored row keeps what m_fonts held before, which is the default if the
        // page row was missing too.
        if (!set.IsEOF()) {
            ValuesToFont(set.m_longs, m_fonts[ord]);
            m_fonts[ord].lfFaceName = set.m_texts[0];
        }
    }

    m_sFieldMode = fieldMode;
    // Replaces the widths even when none are stored, unlike LoadFieldWidths, which then keeps the
    // present ones.
    m_fieldWidths = ReadFieldWidths(db, formFlag, fieldMode);
}

void CPrintSettings::LoadFieldWidths(CDaoDatabase* db, int formFlag, const QString& fieldMode)
{
    QList<int> widths = ReadFieldWidths(db, formFlag, fieldMode);
    if (!widths.isEmpty()) {
        m_fieldWidths = std::move(widths);
    }
}

void CPrintSettings::Save(CDaoDatabase* db, int formFlag, const QString& fieldMode) const
{
    // Each row in its table's column order: the key, then the values.
    JetParams values{formFlag, fieldMode};
    for (int i = 0; i < kPageValueCount; ++i) {
        int v = PageValue(i);
        // Undoes Load's swap for the row only, as the object is const: 2970 by 2100 in memory is
        // written as 2100 by 2970.
        if (PageCopies == 0 && (i == 6 || i == 7)) { // the stored paper is portrait
            v = PageValue(i == 6 ? 7 : 6);
        }
        values.append(v);
    }

    // The deletes and inserts for page, fonts and widths are committed together, so the old rows
    // do not go without the new ones.
    DbTransaction transaction(db);
    const Condition rows = SavedRowsOf(formFlag, fieldMode);
    PageSetTable().Delete(db, rows);
    FontTable().Delete(db, rows);
    db->Execute(PageSetTable().InsertSql(), dbFailOnError, values);
    for (int ord = 0; ord < 4; ++ord) {
        int fv[13];
        FontToValues(m_fonts[ord], fv);
        // Three key values, thirteen numbers and the face make seventeen parameters, in the order
        // the insert statement expects.
        JetParams font{formFlag, fieldMode, ord};
        for (int v : fv) {
            font.append(v);
        }
        font.append(m_fonts[ord].lfFaceName);
        db->Execute(FontTable().InsertSql(), dbFailOnError, font);
    }
    WriteFieldWidths(db, formFlag, fieldMode, m_fieldWidths);
    transaction.Commit();
}

void CPrintSettings::SaveFieldWidths(CDaoDatabase* db, int formFlag, const QString& fieldMode) const
{
    RunInTransaction(db, [&] { WriteFieldWidths(db, formFlag, fieldMode, m_fieldWidths); });
}

void SaveDefaultPrintSettings(PrintHost* host, CDaoDatabase* db, const QList<int>& formFlags)
{
    const QString mode = QStringLiteral("0");
    // One transaction spans all the forms; Save opens its own inside it.
    RunInTransaction(db, [&] {
        for (int flag : formFlags) {
            // A fresh object for each form keeps one form's defaults from carrying over into the
            // next.
            CPrintSettings settings;
            if (host) {
                host->GetModulePrintDefaults(flag, mode, settings);
            }
            // Defaults list the paper as it is named; a record holds it as printed.
            if (settings.PageCopies == 0) {
                // Save swaps the two again, so a default of 2100 by 2970 is stored as just that,
                // and Load then turns it.
                std::swap(settings.PageWidth, settings.PageLength);
            }
            settings.Save(db, flag, mode);
        }
    });
}

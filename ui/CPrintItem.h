#pragma once
// One positioned item of a print layout: a short text at a fixed place on
// the page, in tenths of a millimetre, with its own font and wrap width.
// A layout is kept as rows of the parameter table under one layout code:
// row 0 holds the paper size, every other row one item.
#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class CPrintItemArray;
class ParamRec;

class CPrintItem {
public:
    CPrintItem() = default;

    void SetDefaults();

    // The text cut into lines of at most `width` GBK bytes, never inside a
    // character; returns the number of lines (at least 1).
    int SplitText(QStringList& lines) const;

    // The text the item prints: its name for user items (1000 and up),
    // else its text.
    const QString& PrintedText() const { return number >= 1000 ? name : text; }

    // Reads the item from a stored row: number (CsN), name (CsNa) and the
    // value "x y height weight italic underline+10*width face" (CsVal). A
    // value read only in part keeps the defaults of the fields not read.
    void Parse(const ParamRec& row);
    void ParseRow(int rowNumber, const QString& rowName, const QString& value);
    // Sets the row's CsN, CsNa and CsVal from the item.
    void Format(ParamRec& row) const;
    QString FormatValue() const;

    // The row of that item number of the layout: 1 read, 0 none (the item
    // unchanged), -1 without a database.
    int LoadItem(int layoutCode, int itemNumber, CDaoDatabase* db);
    // Inserts the item's row; an earlier row of the same number stays.
    void SaveItem(int layoutCode, CDaoDatabase* db) const;
    // Appends every item of the layout in item-number order; returns the
    // array's size afterwards.
    static int LoadAll(int layoutCode, CPrintItemArray& items, CDaoDatabase* db);

    QString name;
    QString text;       // filled before printing; never stored
    int number = 0;     // 1..999 defined by a module, 1000 and up added by the user
    int x = 0;          // 0.1 mm from the printable area's left edge
    int y = 0;          // 0.1 mm from its top edge, the top of a single line
    int height = 14;    // character height in 1/100 inch
    int weight = 400;
    int italic = 0;
    int underline = 0;
    int width = 0;      // wrap width in GBK bytes; 0 does not wrap
    QString face = QStringLiteral("宋体");

    friend bool operator==(const CPrintItem&, const CPrintItem&) = default;
};

class CPrintItemArray : public QList<CPrintItem> {
public:
    int Add(const CPrintItem& item)
    {
        append(item);
        return int(size()) - 1;
    }
    CPrintItem& ElementAt(int index) { return (*this)[index]; }
};

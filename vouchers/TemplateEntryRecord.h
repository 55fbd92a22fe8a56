#pragma once
// One line of an entry template (AUTCER): the summary, the account or
// account mask, the direction, the sub-account dimension flags and the two
// formulas that give the amount and the quantity or foreign amount when a
// voucher is generated, with the operations on a template's lines.
#include <QList>
#include <QString>

#include <array>

class CDaoDatabase;
class TemplateEntryRecord;

using TemplateEntryArray = QList<TemplateEntryRecord>;

class TemplateEntryRecord {
public:
    static constexpr int kFlagCount = 5;

    QString RN;    // the line number as decimal text
    QString MRY;   // the summary, at most 40 bytes
    QString KNO;   // account code or mask, at most 200 bytes
    int F = 1;     // +1 debit, -1 credit
    // Dimensions 1 to 4 and the unit: take only the items in use.
    std::array<int, kFlagCount> flags{};
    QString FML;   // the amount formula, at most 250 bytes
    QString FMLNU; // the quantity or foreign amount formula

    void Clear() { *this = TemplateEntryRecord(); }
    bool operator==(const TemplateEntryRecord& other) const = default;

    // The flags as USINGSUB keeps them: "01001".
    QString UsingSubText() const;
    // Flag i is set exactly when character i of the text is "1".
    void SetUsingSub(const QString& text);

    // Appends the template's lines in line-number order; returns how many.
    static int ReadTemplateEntries(const QString& number, TemplateEntryArray& array, CDaoDatabase* db);
    // The index of the line with that number, -1 when absent.
    static int FindEntryIndex(const QString& line, const TemplateEntryArray& array);
    // FALSE when the line number is taken in the template: nothing written.
    static bool InsertTemplateEntry(const QString& number, const TemplateEntryRecord& record, CDaoDatabase* db);
    static bool UpdateTemplateEntry(const QString& number, const QString& formerLine, const TemplateEntryRecord& record,
                                    CDaoDatabase* db);
    static void DeleteTemplateEntry(const QString& number, const QString& line, CDaoDatabase* db);
    // The highest line number of the template + 1, 1 when it has none.
    static int NextEntryNumber(const QString& number, CDaoDatabase* db);
    // One line of a template of another data file, under its line number;
    // FALSE when it does not exist or the number is taken in the target.
    static bool CopyTemplateEntry(const QString& targetNumber, CDaoDatabase* target, const QString& sourceNumber,
                                  const QString& sourceLine, CDaoDatabase* source);
};

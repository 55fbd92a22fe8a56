#pragma once
// One entry template of AUTDIR: the number, the name and the fetch flag the
// generated voucher takes, and the operations that read, write, number,
// delete and copy templates with their lines (AUTCER). Writes of more than
// one statement are one transaction; engine errors (CDaoException) reach
// the caller.
#include <QList>
#include <QString>

class CDaoDatabase;
class TemplateDirRecord;

using TemplateDirArray = QList<TemplateDirRecord>;

class TemplateDirRecord {
public:
    QString N;   // the number as decimal text
    QString NA;  // the name, at most 40 bytes
    int bz = 0;  // the fetch flag 0 to 9

    void Clear() { *this = TemplateDirRecord(); }
    bool operator==(const TemplateDirRecord& other) const = default;

    // Reads the template into this record and returns its name; "" and the
    // record unchanged when there is none.
    QString ReadEntryTemplates(const QString& number, CDaoDatabase* db);
    // Appends every template in number order; returns how many.
    static int ReadAllEntryTemplates(TemplateDirArray& array, CDaoDatabase* db);
    // The index of the template with that number, -1 when absent.
    static int FindTemplateIndex(const QString& number, const TemplateDirArray& array);
    // FALSE when the number is taken (or is no number): nothing is written.
    static bool InsertEntryTemplate(const TemplateDirRecord& record, CDaoDatabase* db);
    // The template of the former number takes the record, its lines follow a
    // new number; FALSE with nothing changed when the new number is taken.
    static bool UpdateEntryTemplate(const QString& former, const TemplateDirRecord& record, CDaoDatabase* db);
    // The template and all its lines, also lines whose template is gone.
    static void DeleteEntryTemplate(const QString& number, CDaoDatabase* db);
    // The highest number + 1, 1 for none.
    static int NextTemplateNumber(CDaoDatabase* db);
    // The template with its lines from another data file under the same
    // number; FALSE and nothing copied when it does not exist there or the
    // number is taken here.
    static bool CopyEntryTemplate(const QString& number, CDaoDatabase* target, CDaoDatabase* source);

    // A template or line number text as a number: digits only; FALSE else.
    static bool ReadNumberText(const QString& text, int& number);
};

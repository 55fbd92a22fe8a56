#pragma once
// A head or tail field of a form: a prompt and its content, printed above
// (head) or below (tail) the grid on one of the area's lines.
#include <QString>

class FormNote {
public:
    FormNote() = default;
    FormNote(int isTail, int row, int colPercent, int isUse, int isSystem, const QString& note,
             const QString& words)
    {
        Set(isTail, row, colPercent, isUse, isSystem, note, words);
    }
    virtual ~FormNote() = default;
    FormNote(const FormNote&) = default;
    FormNote& operator=(const FormNote&) = default;
    FormNote(FormNote&&) = default;
    FormNote& operator=(FormNote&&) = default;

    void Set(int isTail, int row, int colPercent, int isUse, int isSystem, const QString& note,
             const QString& words)
    {
        bIsTail = isTail;
        nRow = row;
        nColPecent = colPercent;
        bIsUse = isUse;
        bIsSystem = isSystem;
        sNote = note;
        sWords = words;
    }

    // Where the field stands, in percent of the table's width.
    int Position() const { return nColPecent % 100; }
    // The length of its input cell, in characters.
    int CellLength() const { return nColPecent / 100; }

    bool operator==(const FormNote& other) const
    {
        return bIsTail == other.bIsTail && nRow == other.nRow && nColPecent == other.nColPecent &&
               bIsUse == other.bIsUse && bIsSystem == other.bIsSystem && sNote == other.sNote &&
               sWords == other.sWords;
    }
    bool operator!=(const FormNote& other) const { return !(*this == other); }

    // GBK bytes the stored prompt column holds (shared file format).
    static constexpr int kMostNoteBytes = 20;

    int bIsTail = 0;    // 0 head, 1 tail
    int nRow = 0;       // line of the area, from 0
    int nColPecent = 0; // position in percent (last two digits) + 100 × input cell length
    int bIsUse = 0;     // 1: printed in overlay printing
    int bIsSystem = 0;  // 1: an input cell the module fills; 0: a fixed text
    QString sNote;      // the prompt, unique within the form
    QString sWords;     // the content shown
};

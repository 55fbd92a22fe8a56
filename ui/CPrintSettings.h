#pragma once
// The page settings, the four area fonts and the printed column widths of
// one printable form, kept in the year file's LXPAGESET, LXFONT and
// FIELDWIDTH rows under a form flag and a field mode. In memory the paper
// is held as printed: a landscape record (PageCopies 0) has width and
// length exchanged; the stored rows always hold the paper as listed.
#include "core/LOGFONT.h"

#include <QList>
#include <QString>

#include <array>

class CDaoDatabase;

class CPrintSettings {
public:
    enum Area { Topic = 0, Head = 1, Text = 2, Tail = 3 };

    CPrintSettings();
    CPrintSettings(const CPrintSettings&) = default;
    CPrintSettings& operator=(const CPrintSettings&) = default;
    virtual ~CPrintSettings();

    void Assign(const CPrintSettings& other);
    // The nineteen values, the widths and the four fonts; not the field mode.
    bool Equals(const CPrintSettings& other) const;
    bool IsDifferent(const CPrintSettings& other) const { return !Equals(other); }

    // Page values and fonts to the framework's defaults; the widths stay.
    void SetDefaults();
    // The widths become exactly these; an empty list changes nothing and
    // gives 0. Returns the count.
    int SetFieldWidths(const QList<int>& widths);
    // The framework's defaults, then every module's defaults for the form.
    void InitDefaults(int formFlag, const QString& fieldMode);

    // Engine errors reach the caller. Saving rewrites the form's rows in
    // one transaction: a failure leaves the stored settings as they were.
    void Load(CDaoDatabase* db, int formFlag, const QString& fieldMode);
    void Save(CDaoDatabase* db, int formFlag, const QString& fieldMode) const;
    // Only the stored column widths of the form and field mode; without
    // stored rows the widths stay as they were (a layout never stored keeps
    // the widths on screen).
    void LoadFieldWidths(CDaoDatabase* db, int formFlag, const QString& fieldMode);
    // Only the column widths: the stored widths of the form and field mode
    // become these, in one transaction; page values and fonts stay.
    void SaveFieldWidths(CDaoDatabase* db, int formFlag, const QString& fieldMode) const;

    // The nineteen page values in the column order of LXPAGESET.
    static constexpr int kPageValueCount = 19;
    int& PageValue(int index);
    int PageValue(int index) const;

    int AllPage;
    int SelectPage;
    int MaxPage;
    int FromPage;
    int ToPage;
    int PageRow;     // line spacing in tenths (25 = 2.5)
    int PageWidth;   // 0.1 mm, as printed
    int PageLength;  // 0.1 mm, as printed
    int PageLeft;
    int PageTop;
    int PageRight;
    int PageBottom;
    int PageCopies;  // orientation: 1 portrait, 0 landscape
    int TopicColor;  // colours 0x00BBGGRR
    int HeadColor;
    int TextColor;
    int TailColor;
    int OutBox;      // outer frame lines
    int FormLine;    // table lines

    std::array<LOGFONT, 4> m_fonts; // by area: title, page head, body, page foot
    QString m_sFieldMode;           // of the last load
    QList<int> m_fieldWidths;       // one per printed column
};

class PrintHost;

// Stores, for each form flag, the framework's defaults with every module's
// defaults of the host (none: the framework's alone) under the field mode
// "0", as the settings of a new year file. One transaction; engine errors
// reach the caller.
void SaveDefaultPrintSettings(PrintHost* host, CDaoDatabase* db, const QList<int>& formFlags);

#pragma once
// The print settings of one list: title, header and footer texts, four
// fonts and colours, row heights, margins, paper and orientation, kept in
// the list's data file as SysCsTab rows of code 9002 under the list's print
// key (one row per value, CsNa the value's code). Only values that differ
// from the defaults are stored (the three texts always are); loading starts
// from the defaults. In memory the paper is held as printed: a landscape
// record has width and length exchanged; the rows hold it as listed.
#include "core/LOGFONT.h"
#include "core/ParamCodes.h"
#include "platform/COLORREF.h"

#include <QString>

#include <array>

class CDaoDatabase;

class CListPrintSettings {
public:
    static constexpr int kParamCode = ParamCode::ListPrintSettings;
    enum Area { Title = 0, Header = 1, Footer = 2, Body = 3 };

    CListPrintSettings();

    // Engine errors reach the caller. Saving replaces the key's rows in one
    // transaction: a failure leaves the stored settings as they were.
    void Load(CDaoDatabase* db);
    void Save(CDaoDatabase* db) const;

    friend bool operator==(const CListPrintSettings&, const CListPrintSettings&) = default;

    QString m_title;
    QString m_header;                 // lines separated by CR LF
    QString m_footer;                 // lines separated by CR LF; "%0" page, "%1" pages
    std::array<LOGFONT, 4> m_fonts;   // by area; heights in 1/100 inch
    std::array<COLORREF, 4> m_colours;
    std::array<int, 4> m_rowHeights;  // 0.1 mm: title, header line, footer line, body row
    std::array<int, 4> m_margins;     // 0.1 mm: left, top, right, bottom
    int m_paperWidth = 2100;          // 0.1 mm, as printed
    int m_paperLength = 2970;
    int m_orientation = 0;            // 0 portrait, 1 landscape
    int m_printKey = 0;
};

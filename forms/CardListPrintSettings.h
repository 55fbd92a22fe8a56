#pragma once
// The print settings of a card document: title, title and body fonts with
// their colours, margins, paper, orientation and the card's size on screen,
// kept in the year file as SysCsTab rows of code 9003 under the card's print
// key (one row per value, CsNa the value's code). Only values that differ
// from the defaults are stored, except the title and the screen size, which
// always are; loading sets the values it finds over what the record holds
// (any value numbered below 20 is the title). In memory the paper is held
// as printed: a landscape record has width and length exchanged; the rows
// hold it as listed, so saving and loading never turn the page.
#include "core/LOGFONT.h"
#include "core/ParamCodes.h"
#include "platform/COLORREF.h"

#include <QString>

#include <array>

class CDaoDatabase;

class CardListPrintSettings {
public:
    static constexpr int kParamCode = ParamCode::CardPrintSettings;

    CardListPrintSettings();

    // Engine errors reach the caller. Saving replaces the key's rows in one
    // transaction: a failure leaves the stored settings as they were.
    void Load(CDaoDatabase* db);
    void Save(CDaoDatabase* db) const;

    friend bool operator==(const CardListPrintSettings&, const CardListPrintSettings&) = default;

    QString m_title;
    LOGFONT m_titleFont;              // height 24, "黑体"
    LOGFONT m_bodyFont;               // height 12, "宋体"
    COLORREF m_titleColour = 0;
    COLORREF m_bodyColour = 0;
    std::array<int, 4> m_margins;     // 0.1 mm: left, top, right, bottom
    int m_paperWidth = 2100;          // 0.1 mm, as printed
    int m_paperLength = 2970;
    int m_orientation = 0;            // 0 portrait, 1 landscape
    int m_screenWidth = 0;            // the card on screen, pixels
    int m_screenHeight = 0;
    int m_printKey = 0;
};

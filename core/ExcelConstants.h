/*
 * Names the numbers the spreadsheet object model expects for alignment, borders and underlines.
 * That interface fixes the values, so none may be renumbered.
 */
#pragma once
// The spreadsheet object model's published constants, as the exports pass them.

enum ExcelAlignment : int {
    xlGeneral = 1,
    xlLeft = -4131,
    xlCenter = -4108,
    xlRight = -4152,
    xlFill = 5,
    xlJustify = -4130,
    xlCenterAcrossSelection = 7,
    xlDistributed = -4117,
    xlTop = -4160,
    xlBottom = -4107,
};

enum ExcelBordersIndex : int {
    xlEdgeLeft = 7,
    xlEdgeTop = 8,
    xlEdgeBottom = 9,
    xlEdgeRight = 10,
    xlInsideVertical = 11,
    xlInsideHorizontal = 12,
};

enum ExcelLineStyle : int {
    xlContinuous = 1,
    xlDash = -4115,
    xlDashDot = 4,
    xlDashDotDot = 5,
    xlDot = -4118,
    xlDouble = -4119,
    xlSlantDashDot = 13,
    xlLineStyleNone = -4142,
};

// Not in order of thickness: xlMedium is negative, so weights cannot be compared by size.
enum ExcelBorderWeight : int {
    xlHairline = 1,
    xlThin = 2,
    xlMedium = -4138,
    xlThick = 4,
};

// Shares -4142 and -4119 with ExcelLineStyle; a bare number does not tell its enumeration.
enum ExcelUnderlineStyle : int {
    xlUnderlineStyleNone = -4142,
    xlUnderlineStyleSingle = 2,
    xlUnderlineStyleDouble = -4119,
    xlUnderlineStyleSingleAccounting = 4,
    xlUnderlineStyleDoubleAccounting = 5,
};

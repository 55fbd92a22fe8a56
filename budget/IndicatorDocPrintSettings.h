#pragma once
// How indicator documents are laid out on paper: paper, margins, line
// spacing, the positions of the first lines, six fonts with their colours,
// the document number's alignment and year brackets, the signer line, the
// issuing unit at the end of the body and the rules of the note area.
// Kept once per year file as SysCsTab rows of code 9153: only values that
// differ from the defaults, plus the six face names. Lengths in 0.1 mm.
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"

#include <QString>

class CDaoDatabase;

class IndicatorDocPrintSettings {
public:
    // The SysCsTab code of the rows.
    static constexpr int kParamCode = 9153;
    // The fonts in the order of the notice's parts.
    enum FontIndex { NumberFont = 0, TitleFont, UnitFont, BodyFont, ClosingFont, NoteFont, FontCount };

    IndicatorDocPrintSettings();

    void SetDefaults();
    // Defaults, then every stored row of the year file over them.
    void Load(CDaoDatabase* db);
    // Replaces the stored rows in one transaction: a failure keeps the old ones.
    void Save(CDaoDatabase* db) const;

    // 0 when the settings can be printed; otherwise shows the refusal with
    // the error icon and returns its negative code (-1 to -12).
    int Validate() const;
    // The same check without a message box: the code and the message.
    int Check(QString& message) const;

    double LineSpacing = 1.0;
    int NumberLineTop = 1500;
    int TitleLineTop = 1800;
    int BlankLinesBeforeUnit = 1;
    int PaperWidth = 2100;
    int PaperHeight = 2970;
    int MarginLeft = 200;
    int MarginTop = 250;
    int MarginRight = 200;
    int MarginBottom = 200;
    COLORREF FontColors[FontCount] = {};
    LOGFONT Fonts[FontCount];
    int NeedSigner = 1;
    int NumberAlignment = 1;  // 0 left, 1 centre, 2 right
    int AppendIssuingUnit = 1;
    QString NoteRuleLines;    // note lines after which a rule is drawn, ";"-separated
    int NoteRuleWidth = 3;
    int YearBracket = 4;      // bracket style of the year in the document number
    int YearInWord = 0;       // the number word holds the year: no bracketed year
};

#pragma once
// Prints indicator documents as official notices: the document-number line
// with the signer, the title, the addressee unit, the indented body, the
// closing (issuing unit and date) and, at the foot of the last page, the
// notes with their rules. Lines are broken so that closing punctuation never
// starts a line, an opening bracket never ends one and numbers stay whole.
// Layout values come from the indicator print settings of the year file.
#include "budget/IndicatorDocPrintSettings.h"
#include "ui/CPrintJobBase.h"

#include <QString>
#include <QStringList>

#include <functional>

class CDaoDatabase;
class PrintDC;
struct CPrintInfo;

// What the printer needs of one indicator document, as plain values.
struct IndicatorDocFields {
    QString title;          // lines separated by CR (a following LF is dropped)
    QString text;           // lines separated by CR LF: unit line, body, [issuing unit,] date line
    QString notes;          // the copy-to and issue note, CR LF lines
    QString signerOperator; // the operator code of the signer
    int rowCount = 0;       // a document without rows is not printed
    // The document number for a bracket style of the year (-1: no year).
    std::function<QString(int bracketStyle)> documentNumber;
};

// The printer's view of a stored document: its title, body, notes, signer,
// row count and number (naming the given year); false when no document has
// the number.
bool LoadIndicatorDocFields(const QString& number, int year, CDaoDatabase* db, IndicatorDocFields& doc);

class IndicatorDocPrinter : public CPrintJobBase {
public:
    // Reads a document by its processing number; false when there is none.
    using DocumentLoader = std::function<bool(const QString& number, CDaoDatabase* db, IndicatorDocFields& doc)>;

    IndicatorDocPrinter();
    ~IndicatorDocPrinter() override;

    // Prints each listed document that has rows: the print dialog for the
    // first one printed, the rest straight to the printer chosen there.
    // Cancelling that dialog ends the list.
    void PrintDocuments(const QStringList& numbers, CDaoDatabase* db);

    bool OnPreparePrinting(CPrintInfo& info) override;
    bool DoPreparePrinting(CPrintInfo& info) override;
    // Loads and checks the settings, measures on the printer prepared for
    // their paper, converts them to its device units and sets the page count.
    bool Paginate(CPrintInfo& info);
    void PrintPage(PrintDC& dc, CPrintInfo& info) override;

    // The lines of a text broken to the width (device units); with indent,
    // every paragraph starts with four spaces. Returns the line count.
    int WrapText(PrintDC* dc, const LOGFONT& font, int width, bool indent, const QString& text,
                 QStringList& lines);
    // Moves characters from the end of a cut line to the front of the rest
    // so that the break obeys the typesetting rules.
    static void AdjustLineBreak(QString& line, QString& rest);
    // The document text's unit line, body, issuing unit and date line.
    void SplitDocumentText(QString& unit, QString& body, QString& issuer, QString& date) const;
    // Pages of the document with the converted settings; -1 when the text
    // has too few lines.
    int CountPages(PrintDC* dc);
    // One line of font i in the text box at the top y, aligned left (0),
    // centred (6) or right (2).
    void DrawLine(PrintDC& dc, int font, int top, unsigned align, const QString& text);
    // Width of the text in the font, in device units.
    virtual int TextWidth(PrintDC* dc, const LOGFONT& font, const QString& text);

    // The opening brackets of the year's bracket styles 0 to 11, one
    // character each; none of them may end a line.
    static const QString& OpeningBrackets();

    // The tops of the note rules for a notes block starting at blockTop.
    QList<int> NoteRuleTops(int blockTop) const;

    CDaoDatabase* m_pDatabase = nullptr;  // the year file; not owned
    IndicatorDocPrintSettings m_settings; // in device units after Paginate
    double m_scaleX = 0.0;                // device units per 0.1 mm across
    double m_scaleY = 0.0;                // device units per 0.1 mm down
    double m_scaleFont = 0.0;             // device units per 0.01 inch down
    IndicatorDocFields m_document;
    DocumentLoader m_loadDocument;

private:
    struct Line {
        int font;
        QString text;
    };
    // The title, unit, body and closing lines in print order.
    QList<Line> LayoutLines(PrintDC* dc, bool forPrinting);
    int Gap() const;
    int PageLimit() const;
    int LineWidth() const;
    int TextLineCount() const;

    bool m_dialogRun = false;
    bool m_dialogAccepted = false;
};

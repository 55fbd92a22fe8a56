#pragma once
// The indicator document (指标文书) shared by every kind: one stored
// document at a time (a YsZbDir header with its texts and its YsZb rows),
// opened on the list of processing numbers chosen in the open dialog. The
// kinds (templates 220, 221, 222) decide the title, the columns shown, the
// right and the open dialog; everything else is here.
//
// A grid row holds the shown cells followed by 7 hidden ones: the names of
// the items of column ids 1 to 5, then the full source subject and the full
// subject code, each with its group digit. A cell shows a code without its
// group digit.
#include "budget/IndicatorRow.h"
#include "fiscal/ConfiguredDocument.h"
#include "forms/CLxDoc.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class IndicatorDocListDialog;
struct NoticeIssuer;

class CYsZbDoc : public CLxDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    // The query texts: their number and where the two texts lie.
    static constexpr int kQueryTexts = 47;
    static constexpr int kNoteFirst = 18;
    static constexpr int kNotePieces = 3;
    static constexpr int kBodyFirst = 21;
    static constexpr int kBodyPieces = 25;
    static constexpr int kPieceBytes = 196;
    static constexpr int kBodyBlockBytes = 980;
    // Hidden cells after the shown ones.
    static constexpr int kExtraCells = 7;
    // Hidden cell offsets (after the shown cells) of the two full codes.
    static constexpr int kSourceCodeCell = 5;
    static constexpr int kSubjectCodeCell = 6;
    // Column ids.
    enum ColumnId : int {
        kDepartmentColumn = 1,
        kUnitColumn = 2,
        kSourceColumn = 3,
        kSubjectColumn = 4,
        kCategoryColumn = 5,
        kSubjectNameColumn = 6,
        kAmountColumn = 7,
    };
    // Groups of the coded columns 1 to 5 (the subject columns take theirs
    // from the code itself).
    static constexpr int kDepartmentGroup = 8;
    static constexpr int kCategoryGroup = 6;
    static constexpr int kUnitGroup = 9;

    CYsZbDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CYsZbDoc() override;

    // The kind of a template and form: (220, any) 0; (221, 0) 1; (221, other)
    // 2; (222, 1 or less) 3; (222, 2 or more) 4.
    static int KindOf(int templateNumber, int form);
    // The form of kinds 3 and 4 for a document class: odd when the class is
    // not 0, plus 2 in kind 4.
    static int FormOfClass(int kind, int docClass);

    // ---- CLxDoc hooks -------------------------------------------------------
    void OnCloseDocument() override;
    void InitQueryParameters() override;
    void MakeDefaultColumns(FormDefinition& def) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    void MakeInitialRows() override;
    void LoadRows() override;
    bool GetSavePrompt(QString& text) override;
    // Checks the header and the rows and stores the document whole, or
    // deletes the stored copy when no row is left (after asking).
    bool SaveData(int argument) override;
    // The header checks (date, month, summary, processing number), each
    // refusal told; the kinds with a document number add ValidateDocNumber.
    virtual bool ValidateHeader();
    // 文号字 and 文号 present.
    bool ValidateDocNumber();
    // The rows to store from the grid; the text lists each rejected row.
    QString ValidateRows(IndicatorRowArray& rows);

    // ---- services of the grid, the header form and the kinds ----------------
    void UpdateColumnIndexes();
    void UpdateOperatorTexts();
    // Takes the choice and the filters of the open dialog.
    void TakeListSelection(const IndicatorDocListDialog& dialog);
    // The grid gets what the source document header.DM still holds.
    void LoadSourceRows();
    // The grid rows from stored rows: codes without their group digit, names
    // in the hidden cells, unknown or non-leaf codes flagged '1'.
    void FillRowsFromIndicatorRows(const IndicatorRowArray& rows);
    // 简省格式: a cell equal to the one above shows blank (the amount excepted).
    void CompressRepeatedCells();
    void ExpandRepeatedCells();
    // The shown index of a column id (1 to 7), -1 when not shown.
    int ColumnIndex(int id) const { return id >= 1 && id <= 7 ? columnIndex[id - 1] : -1; }
    // The item of a full code: false when it does not exist; its name and
    // whether it is of the lowest level.
    static bool LookUpCode(const QString& code, CDaoDatabase* db, QString* name, bool* leaf);
    // The document shown was found in the store.
    bool IsStored() const { return m_stored; }
    // The session's operator, who makes, deletes and reviews documents.
    static QString OperatorNo();
    // Whether the session's operator holds the budget module's right (two digits).
    static bool HasBudgetRight(const QString& number);
    // The session's year, which document numbers name, and with the unit's
    // name who issues the notice.
    static int SessionYear();
    static NoticeIssuer Issuer();

    // ---- the header form's rules ----------------------------------------------
    // The widths of the texts in GBK bytes (the summary in characters).
    static constexpr int kBodyLimit = 4900;
    static constexpr int kTitleLimit = 200;
    static constexpr int kNoteLimit = 490;
    static constexpr int kSummaryLimit = 80;
    // The processing number: five digits, or a capital and four digits.
    static constexpr int kNumberLength = 5;
    // The header form's entries as typed, the texts as stored (lines ending
    // CR LF); the forms without a document number, body, title or note leave
    // those out.
    struct HeaderEntries {
        QString number;
        QString summary;
        std::optional<QString> wordNumber;
        std::optional<QString> body;
        std::optional<QString> title;
        std::optional<QString> note;
    };
    // The entries into the header: the summary cut to its characters, the
    // texts to their widths.
    void TakeHeaderEntries(const HeaderEntries& entries);
    // The issue date from its three entries, blanks read as zeros.
    void TakeIssueDate(const QString& year, const QString& month, const QString& day);
    // The document number: the chosen word ("" none) and the typed number.
    void TakeDocumentNumber(const QString& word);
    // A summary chosen from the list, whole.
    void TakeChosenSummary(const QString& summary) { header.Mry = summary; }
    // The signer chosen as "number_name" ("" none): his three-digit number.
    void TakeSigner(const QString& choice);
    // The header's number into its entry; a word the form does not offer
    // is dropped.
    void ShowDocumentNumber(bool wordOffered);
    // A new document takes the next free processing number of its class.
    void NumberNewDocument();
    // The next free number under the header's word.
    void SuggestDocumentNumber();
    // The title from the summary (FALSE and nothing changed without one),
    // the notice's body from the valid rows, the copy-to note; each kept as
    // generated so that a later change by hand is seen.
    bool GenerateTitle();
    void GenerateBody();
    void GenerateNote();
    // The superior document the rows are allocated from, and its rows.
    void ChooseSource(const QString& number);

    // ---- typed codes of the grid ----------------------------------------------
    // The column id (1 to 7) of a shown column, 0 for none.
    int ColumnId(int col) const;
    static bool IsCodedColumn(int id) { return id >= kDepartmentColumn && id <= kCategoryColumn; }
    static bool IsSubjectColumn(int id) { return id == kSourceColumn || id == kSubjectColumn; }
    // The hidden cell (after the shown ones) of a subject column's full code.
    static int FullCodeCell(int id) { return id == kSourceColumn ? kSourceCodeCell : kSubjectCodeCell; }
    // The group digit of a coded cell: the column's own group, or for a
    // subject the group typed with it ("4-0101", taken off the code), its
    // full code's, or the document kind's.
    int GroupOfCell(int row, int id, QString& code) const;
    // What a typed code did: a beep for a doubtful code (unknown or not of
    // the lowest level), the subject's name cell to redraw (-1 none).
    struct CodeChange {
        bool beep = false;
        int nameCell = -1;
    };
    // The code typed into a department, source, unit, subject or category
    // cell: the code without its group, the full code of a subject, the
    // names and the doubt marks.
    CodeChange OnCodeCellChanged(const QString& text, int row, int col);
    // The picker's choice into the cell and, for a subject, its full code.
    void SetPickedCode(int row, int col, const QString& code, int group);
    // The display toggles of the grid.
    void ToggleAbbreviated();
    void ToggleShowCode() { showCode = showCode ? 0 : 1; }
    // Another document of the list (step -1 or 1, round), loaded.
    void StepDocument(int step);

    // Query-text forms of the two texts: line breaks escaped and cut into
    // pieces on character boundaries (a body over 4900 bytes keeps 4900, an
    // annotation 588).
    static QStringList BodyPieces(const QString& body);
    static QStringList NotePieces(const QString& note);

    QStringList docNumbers;
    int currentIndex = 0;
    IndicatorRow header;
    IndicatorRow loadedHeader;
    QString makerText;
    QString reviewerText;
    QString rightNumber;
    std::array<int, 7> columnIndex{-1, -1, -1, -1, -1, -1, -1};
    int abbreviated = 0;
    int showCode = 1;
    int kind = 0;
    int listUnreviewed = 0;
    int listReviewed = 0;
    int listCategory = 0;
    QString listDepartment;
    QString listNumberWord;
    QString numberText;
    QString listMonth;
    QStringList generatedTexts{QString(), QString(), QString()};

    // The form number of kinds 3 and 4 follows the header's class; the
    // definition is rebuilt (and the grid emptied) when it changes.
    void FollowHeaderClass();
    // The operation class chosen on the header form: 年初预算 (annual) or
    // 预算调整, and for kinds 3 and 4 allocation from a superior document,
    // from the reserve or neither.
    void TakeOperationClass(bool annual, bool superior, bool reserve);
    // The operation alone: kind 1 and every class but 年初预算 adjust.
    void TakeOperation(bool annual);
    // The grid follows a new class: a new definition, or, where the form
    // stays, the rows entered for the old class go.
    void RestartGridForClass();

protected:
    // The business-department group has exactly one lowest-level item.
    bool HasSingleDepartment();
    // A new document needs the kind's right; without it the message.
    bool MayCreate(const QString& refusal);
    // Writes the members into the query texts (the even form of kinds 3, 4).
    void StoreQueryTexts();

    bool m_stored = false;   // the header shown was found in the store
};

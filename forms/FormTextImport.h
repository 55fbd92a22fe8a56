#pragma once
// Reads rows for a form from a tab-separated text file (GBK, UTF-8 or
// UTF-16, found from the bytes) and puts them into rows the view has made
// ready, each cell through the view's own type validation.
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QByteArray;

// The view's side of an import.
class FormImportTarget {
public:
    virtual ~FormImportTarget() = default;
    // Shown columns of the form.
    virtual int ColumnCount() const = 0;
    virtual bool CanEditCell(int row, int column) const = 0;
    // Validates value by the cell's type as if typed into an empty cell and,
    // when it passes, stores it; false when it was refused.
    virtual bool SetImportedCell(int row, int column, const QString& value) = 0;
    // Why the last SetImportedCell refused its value, when that is worth a
    // word (an amount too large to keep); "" otherwise.
    virtual QString LastRefusal() const { return QString(); }
};

// What an import did with the text.
struct FormImportReport {
    int rows = 0;              // rows put into the form
    int columns = 0;           // shown columns of the form
    int cells = 0;             // cells stored
    int refusedCells = 0;      // non-empty cells the type validation refused
    int lockedCells = 0;       // non-empty cells of columns that cannot be edited
    int longRows = 0;          // lines with more cells than the form has columns
    int droppedCells = 0;      // non-empty cells beyond the form's columns
    int shortRows = 0;         // lines with fewer cells than the form's columns
    QList<int> refusedLines;   // 1-based lines of the text with refused cells
    // Refusals with a reason of their own (an amount beyond the bound): the
    // reason, then the 1-based lines it holds for. Not in refusedCells.
    QList<std::pair<QString, QList<int>>> reasons;

    bool Complete() const
    {
        return refusedCells == 0 && lockedCells == 0 && droppedCells == 0 && reasons.isEmpty();
    }
};

class FormTextImport {
public:
    enum class Encoding { Gbk, Utf8, Utf16LE, Utf16BE };

    // Reads and splits the file; false (with LastError()) when it cannot be
    // read.
    bool Read(const QString& path);
    // The same from bytes already read.
    void SetBytes(const QByteArray& bytes);

    // Lines of the text: a last line end adds no empty row.
    int RowCount() const { return int(m_rows.size()); }
    const QList<QStringList>& Rows() const { return m_rows; }
    Encoding DetectedEncoding() const { return m_encoding; }
    QString LastError() const { return m_error; }

    // Puts the lines into the target's rows firstRow onwards (the view has
    // inserted RowCount() blank rows there).
    FormImportReport Apply(FormImportTarget& target, int firstRow) const;
    // A message about what did not fit, or "" when everything did.
    static QString ReportText(const FormImportReport& report);

    static QString Decode(const QByteArray& bytes, Encoding* encoding = nullptr);

private:
    QList<QStringList> m_rows;
    Encoding m_encoding = Encoding::Gbk;
    QString m_error;
};

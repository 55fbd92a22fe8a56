#pragma once
// Stateless file-tool services: report cell texts and fonts, and report paths.
// Callers make a local object for each use.
//
// Report paths: a report file has the extension QRL; its sub-table files (QRD)
// lie in the folder named after the report file and its subfolders. A report
// kept inside a data file is addressed as "<data file>/<number>/<relative name>".
// Backslashes in the paths given are taken as slashes.
#include "core/LOGFONT.h"

#include <QString>
#include <QStringView>

class CFileTool {
public:
    CFileTool() = default;
    virtual ~CFileTool();

    // Cell format codes embedded in report cell texts.
    static constexpr char16_t kEsc = 0x1B;  // starts a code
    static constexpr char16_t kFs = 0x1C;   // ends the parameter of an "O", "P" or "Q" code

    // Removes the format codes (ESC followed by "A" to "I", or ESC and "O",
    // "P" or "Q" up to and including the next FS) and keeps at most
    // maxLength visible GBK bytes, never splitting a double-byte character
    // (so one byte more may be kept). Returns the GBK bytes consumed from
    // the source; text becomes the visible part and maxLength the number of
    // visible bytes kept.
    static int StripFormatCodes(QString& text, int& maxLength);
    // Length of the format code that starts at text[at] (an ESC): 2 for ESC
    // and a byte up to "I"; for "O", "P" and "Q" up to and including the next
    // FS; otherwise (no FS, another byte, the text's end) the ESC alone.
    static qsizetype FormatCodeLength(QStringView text, qsizetype at);

    // Height 14, weight 400, GB2312, pitch and family 32, face "宋体".
    static void DefaultFont(LOGFONT& font);

    // The file of that name with the extension in any letter case in the
    // folder, or "".
    static QString FindWithExtension(const QString& folder, const QString& name, const QString& extension);
    // The report file (".QRL", in any letter case) that owns the path, or "".
    QString FindDataSetFile(const QString& path) const;
    // Whether the report has a sub-table file (".QRD" in any letter case)
    // beside it or below its folder.
    bool HasReportSubFile(const QString& path) const;
    // Searches the folder and its subfolders, depth first, for the first file
    // matching the pattern; on true the folder holds the file's full path.
    // A pattern holding any of " #%;/\" finds nothing.
    bool FindFileRecursive(QString& folder, const QString& pattern) const;
    // 2 for a QRL path, 3 for a QRD path, -2 for another extension; else 1 with
    // the data file (folder, in the case given), the report number and the
    // relative name below it (upper-cased).
    int ParseReportPath(const QString& path, QString& folder, int& number, QString& rel) const;
    // Resolves a report path, absolute or relative to the base report path.
    void MakeReportPath(QString& path, const QString& base) const;
};

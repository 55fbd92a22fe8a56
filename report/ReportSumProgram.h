#pragma once
// The summation program of a report: what it keeps in the report, and how it
// turns into the list of source reports, which are then read for adding.
//
// A program is made of blocks from "开始" to "结束"; inside a block the
// keywords "文件", "账套位置", "年度", "母表号" and "子表号" are each followed by
// their value. The program travels inside report files, so whatever it names
// is read only below the data root, read-only, and the texts it gives reach
// SQL only quoted.
#include "core/UserMessage.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CDaoDatabase;
class OpenedReportCache;

struct ReportSumSettings {
    int nReduction = 0;  // the source numbers are divided by 10 to this power, 0 ... 6
    int nDecimals = 2;   // 0 ... 6
    int bClear = 1;      // number cells of the target are emptied first
    bool IsDefault() const { return nReduction == 0 && nDecimals == 2 && bClear == 1; }
    bool operator==(const ReportSumSettings&) const = default;
};

class ReportSumProgram {
public:
    // The report the sources are added into, which gives the defaults.
    struct Target {
        QString yearFile;   // the open year file
        CDaoDatabase* yearDb = nullptr;  // its connection, which reads it (nullptr: opened anew)
        QString extension;  // the system's year-file extension
        int nNo = 0;
        QString sSubNo;     // levels joined by "\"
    };
    // Tells the user about a year file that was skipped; generation goes on.
    using Notify = std::function<void(const QString& text)>;

    static QString DefaultProgram(const QString& extension);
    // The report's stored text: the settings from a "%d%d%d" + ESC header when
    // there is one, the program after the first ESC (the whole text without one).
    static void ReadStored(const QString& stored, ReportSumSettings& settings, QString& program);
    // The header (only when the settings are not the defaults) and the program.
    static QString MakeStored(const ReportSumSettings& settings, const QString& program);

    explicit ReportSumProgram(Target target);

    // Generates the source references of every block, in order, duplicates
    // removed. False at the first program error (ErrorText names its line);
    // the references of the blocks before it stay in sources.
    bool Run(const QString& text, QStringList& sources, const Notify& notify);
    const QString& ErrorText() const { return m_error; }

    // One key for every spelling of the same source: the file as the file
    // system resolves it, the report number and the sub-table part in upper
    // case (the catalogue compares it so).
    static QString SourceKey(const QString& reference);
    // The sources of a list one per line; blank lines dropped, tabs as blanks,
    // each trimmed, and a source named again (in any spelling) dropped.
    static QStringList SplitSources(const QString& text);

private:
    struct Block;
    bool RunBlock(const Block& block, QStringList& sources, QSet<QString>& keys, const Notify& notify);
    bool Fail(int line, const QString& what);

    Target m_target;
    QString m_error;
};

// Reads source reports for adding: a year file is opened once, read-only and
// only below the data root, and kept open while its sources follow one
// another; the session's own year file is read on its connection.
class ReportSourceReader {
public:
    // yearDb: the session's open year file (nullptr: none).
    explicit ReportSourceReader(CDaoDatabase* yearDb);
    ~ReportSourceReader();
    ReportSourceReader(const ReportSourceReader&) = delete;
    ReportSourceReader& operator=(const ReportSourceReader&) = delete;

    enum Result { Loaded, NotLoaded, OutsideRoot };
    // Fills the record with the source's figures (shown texts of a master,
    // values of a sub-table). A report file that cannot be read gives
    // NotLoaded with its reader's message in *why, when given.
    Result Load(const QString& reference, OpenedReportCache& record, UserMessage* why = nullptr);
    // How many year files were opened since construction.
    int FilesOpened() const { return m_opened; }
    void Close();

private:
    CDaoDatabase* Database(const QString& file, Result& refusal);

    CDaoDatabase* m_yearDb;
    std::unique_ptr<CDaoDatabase> m_db;
    QString m_file;  // canonical path of the open one
    bool m_failed = false;
    int m_opened = 0;
};

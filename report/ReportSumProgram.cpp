/*
 * Turns the summation program kept in a report into a list of source references, and reads such a
 * source back as a grid of cells. Run scans the text into blocks and hands each closed block to
 * RunBlock, which fills empty values from the target, walks the folders and queries the catalogue
 * of the matching year files. References are compared by SourceKey, so two spellings of one
 * existing file count as one source; SplitSources applies the same test to the list the user
 * edited. ReportSourceReader loads the references one at a time and keeps a year file open between
 * calls, until another is needed or Close is called.
 */
#include "report/ReportSumProgram.h"

#include "core/CFileTool.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/PathHelpers.h"
#include "core/SortOrder.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/SqlQuote.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataFile.h"
#include "report/ReportCatalogEntry.h"
#include "report/ReportFormulaReader.h"
#include "shell/CCaculateChild.h"
#include "shell/OpenedReportCache.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <climits>

namespace {

// Ends the settings header that MakeStored puts before the program.
constexpr QChar kEsc(0x1B);

// The order has to match Keywords(). The five value keywords come first, so that they index the
// arrays of Block directly; kBegin and kEnd lie past the end of those arrays.
enum Keyword { kFile, kLocation, kYear, kNumber, kSubTable, kValueKeywords, kBegin = kValueKeywords, kEnd };

const std::array<QString, 7>& Keywords()
{
    static const std::array<QString, 7> words = {
        QStringLiteral("文件"), QStringLiteral("账套位置"), QStringLiteral("年度"), QStringLiteral("母表号"),
        QStringLiteral("子表号"), QStringLiteral("开始"), QStringLiteral("结束"),
    };
    return words;
}

// The keyword starting at position i, or -1.
int KeywordAt(const QString& text, qsizetype i)
{
    // A word is recognised wherever it starts, even directly after other text, so no blank is
    // needed around it. None of the words begins with another, so their order does not affect the
    // match.
    const auto& words = Keywords();
    for (int k = 0; k < int(words.size()); ++k) {
        if (QStringView(text).mid(i).startsWith(words[size_t(k)])) {
            return k;
        }
    }
    return -1;
}

// Takes ASCII digits only. A sign or an empty string fails, so ParseRange yields no negative
// numbers.
bool AllDigits(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// "a" or "a:b" with the first not above the last; digits tells how many
// digits each must have (0: any number of them, within an int).
bool ParseRange(const QString& field, int digits, int& first, int& last)
{
    const QStringList parts = field.split(QLatin1Char(':'));
    if (parts.size() > 2) {
        return false;
    }
    int values[2] = {0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        // Nine digits at most keep the value within an int, and also let the callers' loops step
        // past the last value without overflow.
        if (!AllDigits(p) || (digits > 0 && p.size() != digits) || p.size() > 9) {
            return false;
        }
        values[i] = p.toInt();
    }
    // With digits 4, "2021" gives 2021 to 2021 and "2019:2021" gives 2019 to 2021, while "19:21"
    // and "2021:2019" fail.
    first = values[0];
    last = parts.size() == 2 ? values[1] : values[0];
    return first <= last;
}

// Both ends belong to the range, and ParseRange leaves first no greater than last on success.
struct Range {
    int first = 0;
    int last = 0;
};

// The ranges of a ";" list; false when a field is malformed. Empty fields
// (a trailing ";") are passed over.
bool ParseRanges(const QString& value, int digits, QList<Range>& ranges)
{
    // "2019;2021:2023" gives the ranges 2019 to 2019 and 2021 to 2023. A value with no fields
    // succeeds with no ranges, so callers put in their default beforehand.
    for (const QString& field : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Range r;
        if (!ParseRange(field, digits, r.first, r.last)) {
            return false;
        }
        ranges.append(r);
    }
    return true;
}

QString ParentFolder(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// A "." in a pattern stands for the target's sub-table part and "#XH" for
// its last level; both are matched literally, the rest is the user's Like
// pattern.
QString LikePattern(const QString& pattern, const QString& subNo)
{
    // For "01\02" this is "02". Without a backslash lastIndexOf gives -1, mid starts at 0 and the
    // whole number is its own last level.
    const QString lastLevel = subNo.mid(subNo.lastIndexOf(QLatin1Char('\\')) + 1);
    QString out;
    QString plain;
    const auto flush = [&] {
        out += plain;
        plain.clear();
    };
    for (qsizetype i = 0; i < pattern.size();) {
        if (pattern.at(i) == QLatin1Char('.')) {
            flush();
            out += LikeLiteral(subNo);
            ++i;
        } else if (QStringView(pattern).mid(i).startsWith(u"#XH", Qt::CaseInsensitive)) {
            // The plain text collected so far goes out unescaped, so its wildcards keep working.
            // "#XH" has to be caught here, since a bare "#" left in the text would be a wildcard
            // for one digit.
            flush();
            out += LikeLiteral(lastLevel);
            i += 3;
        } else {
            plain += pattern.at(i++);
        }
    }
    flush();
    return out;
}

// The folder and every folder below it, depth first, in name order so that
// results repeat; folders that lead outside the data root or were already
// seen (through a link) are passed over.
void WalkFolders(const QString& folder, QStringList& out, QSet<QString>& seen)
{
    const QString canonical = CCaculateChild::BelowDataRoot(folder);
    if (canonical.isEmpty() || seen.contains(canonical)) {
        return;
    }
    seen.insert(canonical);
    // The folder is listed as it was spelled, while seen holds the canonical path. As seen is
    // shared by all locations of a block, a location inside another adds no folder twice.
    out.append(folder);
    const QStringList children = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& child : children) {
        WalkFolders(folder + QLatin1Char('/') + child, out, seen);
    }
}

} // namespace

// The texts collected for one 开始…结束 block, indexed by Keyword, and the line on which each keyword
// last stood, used in error messages.
struct ReportSumProgram::Block {
    std::array<QString, kValueKeywords> values;
    std::array<int, kValueKeywords> lines{};
};

// Only the file type has a value here; the hints after "//" are dropped by Run, so the other
// entries take their defaults from the target. The dialog stores an unchanged default as an empty
// string, so a change to this text also reaches the reports saved that way.
QString ReportSumProgram::DefaultProgram(const QString& extension)
{
    return QStringLiteral("开始\r\n"
                          "  文件 %1 //在此输入要汇总的文件类型标识\r\n"
                          "  账套位置  //请在此处输入要汇总的账套位置\r\n"
                          "  年度    //请在此处输入要汇总的年份\r\n"
                          "  母表号  //请在此处输入要汇总的母表号\r\n"
                          "  子表号  //请在此处输入要汇总的子表号\r\n"
                          "结束\r\n")
        .arg(extension);
}

void ReportSumProgram::ReadStored(const QString& stored, ReportSumSettings& settings, QString& program)
{
    settings = ReportSumSettings();
    // The header is three digits and an escape: "320" before the escape means reduction 3,
    // decimals 2, no clearing. Each digit is checked against its own limit.
    if (stored.size() > 3 && stored.at(3) == kEsc) {
        const auto digit = [&](int i, int most) {
            const int v = stored.at(i).digitValue();
            return v < 0 || v > most ? -1 : v;
        };
        const int reduction = digit(0, 6);
        const int decimals = digit(1, 6);
        const int clear = digit(2, 1);
        // A damaged header keeps the defaults rather than reaching the spins.
        if (reduction >= 0 && decimals >= 0 && clear >= 0) {
            settings = {reduction, decimals, clear};
        }
    }
    // The program starts after the first escape even if the header was refused, so damaged digits
    // do not turn up in the text.
    const qsizetype esc = stored.indexOf(kEsc);
    program = esc >= 0 ? stored.mid(esc + 1) : stored;
}

// Default settings are written without a header, so ReadStored gets them back from its own
// defaults. The settings have to be single digits, because ReadStored looks for the escape at
// index 3.
QString ReportSumProgram::MakeStored(const ReportSumSettings& settings, const QString& program)
{
    if (settings.IsDefault()) {
        return program;
    }
    return QStringLiteral("%1%2%3").arg(settings.nReduction).arg(settings.nDecimals).arg(settings.bClear) + kEsc
        + program;
}

ReportSumProgram::ReportSumProgram(Target target)
    : m_target(std::move(target))
{
}

// Returns false so that a caller can record the error and leave in one statement. The text stays
// until the next Run.
bool ReportSumProgram::Fail(int line, const QString& what)
{
    m_error = QStringLiteral("第%1行错误：\n\n").arg(line) + what;
    return false;
}

// Appends to sources and stops at the first error, leaving in place what earlier blocks added. An
// error in the text of a later block therefore shows up only after the blocks before it have run.
bool ReportSumProgram::Run(const QString& program, QStringList& sources, const Notify& notify)
{
    m_error.clear();
    QString text = program;
    // Each kind of line break becomes one "\n", so that the line numbers in messages count a
    // "\r\n" once.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));

    // References already in the list are entered first, so they are not added again.
    QSet<QString> keys;
    for (const QString& s : sources) {
        keys.insert(SourceKey(s));
    }
    bool inBlock = false;
    int current = -1;
    Block block;
    int line = 1;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        // Skips up to the line break but not over it, so that the break is still counted below.
        // "//" starts a comment inside a value too.
        if (c == QLatin1Char('/') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? text.size() : end;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('*')) {
            qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? text.size() : end + 2;
            // A block comment is jumped over whole, so its line breaks are counted here. An
            // unclosed one runs to the end of the text.
            line += int(QStringView(text).mid(i, end - i).count(QLatin1Char('\n')));
            i = end;
            continue;
        }
        // A line break does not end a value: "2019;" on one line and "2020" on the next are
        // collected as "2019;2020".
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
            continue;
        }
        // Blanks are dropped inside values as well, so "2019 ; 2020" is collected as "2019;2020".
        if (c == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        const int keyword = KeywordAt(text, i);
        if (keyword == kBegin) {
            if (inBlock) {
                return Fail(line, QStringLiteral("“开始”无“”配对！"));
            }
            inBlock = true;
            // No keyword is current after 开始 or 结束, so text that follows directly is reported as
            // having no leading word.
            current = -1;
            block = Block();
        } else if (keyword == kEnd) {
            if (!inBlock) {
                return Fail(line, QStringLiteral("“结束”无“开始”配对！"));
            }
            inBlock = false;
            current = -1;
            if (!RunBlock(block, sources, keys, notify)) {
                return false;
            }
        } else if (keyword >= 0) {
            current = keyword;
            block.lines[size_t(keyword)] = line;
        } else if (current < 0) {
            return Fail(line, QStringLiteral("无先导词！"));
        } else {
            // Values grow by one character at a time, and the continue passes over the jump at the
            // end of the loop, which needs a valid keyword.
            block.values[size_t(current)] += c;
            ++i;
            continue;
        }
        i += Keywords()[size_t(keyword)].size();
    }
    return true;
}

// Wrong values stop the run through Fail, while a year file that cannot be used is reported
// through notify and passed over. The order of the loops groups the references by file, which lets
// ReportSourceReader keep one file open for a run of them.
bool ReportSumProgram::RunBlock(const Block& block, QStringList& sources, QSet<QString>& keys, const Notify& notify)
{
    const auto value = [&](int k) { return block.values[size_t(k)]; };
    const QString extension = value(kFile).isEmpty() ? m_target.extension : value(kFile);
    QString years = value(kYear);
    if (years.isEmpty()) {
        // The year is taken from the end of the target's file name: "2023.qkd" gives "2023".
        const QString name = QFileInfo(m_target.yearFile).completeBaseName();
        years = name.right(4);
    }
    const QString numbers = value(kNumber).isEmpty() ? QString::number(m_target.nNo) : value(kNumber);
    // A single "." stands for the target's own sub-table number.
    const QString patterns = value(kSubTable).isEmpty() ? QStringLiteral(".") : value(kSubTable);

    // Values are checked before any file is read, so an error does not
    // depend on which folders hold year files.
    QList<Range> yearRanges;
    if (!ParseRanges(years, 4, yearRanges)) {
        return Fail(block.lines[kYear], QStringLiteral("年度错误！"));
    }
    QList<Range> numberRanges;
    if (!ParseRanges(numbers, 0, numberRanges)) {
        return Fail(block.lines[kNumber], QStringLiteral("母表号错误！"));
    }

    QStringList folders;
    QSet<QString> seenFolders;
    QStringList locations;
    if (value(kLocation).isEmpty()) {
        locations.append(ParentFolder(m_target.yearFile));
    } else {
        locations = value(kLocation).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    for (QString location : locations) {
        // "D:\data\" becomes "D:/data"; a lone "/" is kept. The uniform form lets the file names
        // below be put together with "/".
        location = location.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (location.size() > 1 && location.endsWith(QLatin1Char('/'))) {
            location.chop(1);
        }
        if (location.isEmpty()) {
            continue;
        }
        // One bad location ends the whole block before any year file is opened, even if other
        // locations are good.
        if (!QFileInfo(location).isDir()) {
            return Fail(block.lines[kLocation], QStringLiteral("账套位置%1不存在！").arg(location));
        }
        if (CCaculateChild::BelowDataRoot(location).isEmpty()) {
            return Fail(block.lines[kLocation], QStringLiteral("账套位置%1不在数据目录%2之下，不能汇总！")
                                                    .arg(location, CCaculateChild::DataRootFolder()));
        }
        WalkFolders(location, folders, seenFolders);
    }

    CDaoDatabase* session = m_target.yearDb;
    QSet<QString> seenFiles;
    for (const QString& folder : folders) {
        for (const Range& yr : yearRanges) {
            for (int year = yr.first; year <= yr.last; ++year) {
                const QString file = QStringLiteral("%1/%2.%3").arg(folder, QString::number(year), extension);
                const QFileInfo info(file);
                // A folder need not hold a file for each year of the range, so missing ones are
                // passed over without a notice.
                if (!info.exists() || info.isDir()) {
                    continue;
                }
                if (CCaculateChild::BelowDataRoot(file).isEmpty()) {
                    notify(QStringLiteral("%1不在数据目录之下，不能汇总！").arg(file));
                    continue;
                }
                // Only the system's year files are read, whatever "文件" names.
                const QString canonical = CCaculateChild::FormulaDataFile(file);
                if (canonical.isEmpty()) {
                    notify(QStringLiteral("打开数据库%1失败！").arg(file));
                    continue;
                }
                // The same file reached through two folders is read once.
                if (seenFiles.contains(canonical)) {
                    continue;
                }
                // Entered before the file is opened, so one that fails is reported once even if it
                // is reached by several paths.
                seenFiles.insert(canonical);
                // Lives for one year file, so db must not be kept beyond this pass of the loop. If
                // the file is the target's own, the session already open is used instead of
                // opening it a second time.
                CDaoDatabase own;
                CDaoDatabase* db = session && session->IsOpen() && CCaculateChild::ReferencesNameOneFile(canonical, session->GetName())
                    ? session
                    : (OpenDatabaseReadOnly(&own, canonical) ? &own : nullptr);
                if (db == nullptr) {
                    notify(QStringLiteral("打开数据库%1失败！").arg(file));
                    continue;
                }
                try {
                    for (const Range& nr : numberRanges) {
                        for (int n = nr.first; n <= nr.last; ++n) {
                            // One sub-table may match several patterns; the key check below keeps
                            // its first reference only.
                            for (const QString& field : patterns.split(QLatin1Char(';'))) {
                                const QString pattern = field.trimmed();
                                if (pattern.isEmpty()) {
                                    continue;
                                }
                                QList<ReportCatalogEntry> rows;
                                // Rtrim takes off trailing blanks in the stored number, which
                                // would otherwise count in the pattern match.
                                ReportCatalogEntry::LoadList(
                                    Condition::Equals(QStringLiteral("nNo"), n) &&
                                        Condition::MatchesPattern(QStringLiteral("Rtrim(sSubNo)"),
                                                                  LikePattern(pattern, m_target.sSubNo)),
                                    SortOrder::By(QStringLiteral("sSubNo")), rows, db);
                                for (const ReportCatalogEntry& row : rows) {
                                    const QString sub = row.sSubNo.trimmed();
                                    // The master's own row is no sub-table.
                                    if (sub.isEmpty()) {
                                        continue;
                                    }
                                    // The reference joins file, number and sub-table with
                                    // backslashes, as in "D:/data/2023.qkd\5\01"; SourceKey and
                                    // Load take it apart again with ParseReportPath.
                                    const QString reference = QStringLiteral("%1\\%2\\%3").arg(file, QString::number(n), sub);
                                    const QString key = SourceKey(reference);
                                    if (!keys.contains(key)) {
                                        keys.insert(key);
                                        sources.append(reference);
                                    }
                                }
                            }
                        }
                    }
                } catch (const CDaoException&) {
                    // A file without report tables holds nothing to add.
                    notify(QStringLiteral("打开数据库%1失败！").arg(file));
                }
            }
        }
    }
    return true;
}

// A reference with an extension is a report file and is known by its canonical path. One without
// names a table in a year file, and its key joins the canonical file, the number and the
// sub-table.
QString ReportSumProgram::SourceKey(const QString& reference)
{
    const QString extension = GetFileExt(reference);
    if (!extension.isEmpty()) {
        const QString canonical = QFileInfo(reference).canonicalFilePath();
        // canonicalFilePath is empty for a file that does not exist; the text as written then
        // serves as the key, so such entries stay in the list and fail later when they are loaded.
        return canonical.isEmpty() ? reference : canonical;
    }
    QString file;
    QString rel;
    int number = 0;
    if (CFileTool().ParseReportPath(reference, file, number, rel) != 1 || file.isEmpty()) {
        return reference;
    }
    // Case and slash direction in the sub-table part are evened out, so "a/b" and "A\B" under one
    // file and number give the same key.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return (canonical.isEmpty() ? file : canonical) + QLatin1Char('|') + QString::number(number) + QLatin1Char('|')
        + rel.toUpper().replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Takes one reference per line, drops blank lines and keeps the first of several that name the
// same source, in the order of the text.
QStringList ReportSumProgram::SplitSources(const QString& text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normal.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QStringList out;
    QSet<QString> keys;
    for (const QString& line : normal.split(QLatin1Char('\n'))) {
        const QString source = line.trimmed();
        if (source.isEmpty()) {
            continue;
        }
        const QString key = SourceKey(source);
        if (!keys.contains(key)) {
            keys.insert(key);
            out.append(source);
        }
    }
    return out;
}

// ---- Reading sources ------------------------------------------------------

ReportSourceReader::ReportSourceReader(CDaoDatabase* yearDb)
    : m_yearDb(yearDb)
{
}

ReportSourceReader::~ReportSourceReader() = default;

// Also forgets a failed opening, so the next summation tries that file again. The session's
// database is not held in m_db and stays open.
void ReportSourceReader::Close()
{
    m_db.reset();
    m_file.clear();
    m_failed = false;
}

// The pointer belongs to the reader or to the session. One from the reader is valid only until
// Close or a call for another file. refusal is set only when null is returned.
CDaoDatabase* ReportSourceReader::Database(const QString& file, Result& refusal)
{
    CDaoDatabase* session = m_yearDb;
    if (session && session->IsOpen() && CCaculateChild::ReferencesNameOneFile(file, session->GetName())) {
        return session;
    }
    // As formulas: only a year file of the system below the data root.
    const QString canonical = CCaculateChild::FormulaDataFile(file);
    if (canonical.isEmpty()) {
        // Tells a file that exists but lies outside the data root from one that is missing or is
        // no year file, so that the dialog can word its question accordingly.
        const bool outside = QFileInfo::exists(ResolvePath(file)) && CCaculateChild::BelowDataRoot(file).isEmpty();
        refusal = outside ? OutsideRoot : NotLoaded;
        return nullptr;
    }
    // Sources from the same file in a row share one opening. Close has to come before m_file is
    // set, since it empties that name.
    if (canonical != m_file) {
        Close();
        m_file = canonical;
        m_db = std::make_unique<CDaoDatabase>();
        ++m_opened;
        m_failed = !OpenDatabaseReadOnly(m_db.get(), canonical);
    }
    // The failure is remembered with the file name, so further tables of an unreadable file are
    // refused without trying to open it again.
    if (m_failed) {
        refusal = NotLoaded;
        return nullptr;
    }
    return m_db.get();
}

// record is filled only when the result is Loaded. why is passed on only for report files, so for
// year files the result alone tells what happened.
ReportSourceReader::Result ReportSourceReader::Load(const QString& reference, OpenedReportCache& record,
                                                    UserMessage* why)
{
    const QString extension = GetFileExt(reference);
    int rows = 0;
    int columns = 0;
    QStringList cells;
    // These two are report files read whole. A reference without an extension is looked up in a
    // year file, and any other extension is refused.
    if (extension == QLatin1String("QRL") || extension == QLatin1String("QRD")) {
        const QString canonical = CCaculateChild::BelowDataRoot(reference);
        if (canonical.isEmpty()) {
            return QFileInfo::exists(ResolvePath(reference)) ? OutsideRoot : NotLoaded;
        }
        CLxbbData grid;
        if (!QFileInfo(canonical).isFile() || !CLxbbDataFile::LoadFile(grid, canonical, false, why)) {
            return NotLoaded;
        }
        rows = grid.nRowNum;
        columns = grid.nColNum;
        cells = grid.arrCellText;
    } else if (extension.isEmpty()) {
        QString file;
        QString rel;
        int number = 0;
        if (CFileTool().ParseReportPath(reference, file, number, rel) != 1 || file.isEmpty()) {
            return NotLoaded;
        }
        Result refusal = NotLoaded;
        CDaoDatabase* db = Database(file, refusal);
        if (db == nullptr) {
            return refusal;
        }
        try {
            if (!ReportFormulaReader::ReadFromDatabase(db, number, rel, rows, columns, cells)) {
                return NotLoaded;
            }
        } catch (const CDaoException&) {
            return NotLoaded;
        }
    } else {
        return NotLoaded;
    }
    // AddSource relies on the row and column counts matching the cell list. The product is formed
    // in 64 bits: 50000 rows by 50000 columns would overflow an int.
    if (rows < 0 || columns < 0 || qint64(rows) * columns != cells.size()) {
        return NotLoaded;
    }
    record.Assign(reference, rows, columns, cells);
    // A report file's cells carry formulas and format codes after the figure.
    for (QString& cell : record.m_cells) {
        record.ShownCellText(cell);
    }
    return Loaded;
}

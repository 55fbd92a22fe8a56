/*
 * Cuts cell texts down to their visible part and finds or composes report paths by plain text work
 * and folder listings. StripFormatCodes walks a text code by code with FormatCodeLength.
 * FindWithExtension serves both FindDataSetFile, which climbs towards the root, and
 * HasReportSubFile, which also goes down through FindFileIn. MakeReportPath takes the base and the
 * given path apart with ParseReportPath and joins the parts again. No state is kept between calls.
 */
#include "core/CFileTool.h"

#include "core/PathHelpers.h"
#include "platform/GbkText.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

QString WithSlashes(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

// The path without the extension of its last component.
QString WithoutExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(QLatin1Char('/')) ? path.left(dot) : path;
}

QString LastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString Join(const QString& folder, const QString& name)
{
    if (folder.isEmpty()) {
        return name;
    }
    if (folder.endsWith(QLatin1Char('/'))) {
        return folder + name;
    }
    return folder + QLatin1Char('/') + name;
}

QString AsciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(c.unicode() - 'a' + 'A');
        }
    }
    return out;
}

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// A single component of more than 8 characters whose head is all letters.
bool IsLongLetterName(const QString& folder)
{
    if (folder.contains(QLatin1Char('/')) || folder.size() <= 8) {
        return false;
    }
    // Just the first size - 8 characters are tested: of the 14 in "REPORT12345678" these are the
    // six letters "REPORT", and the last eight may be anything but a slash.
    for (qsizetype i = 0; i < folder.size() - 8; ++i) {
        if (!IsAsciiLetter(folder[i])) {
            return false;
        }
    }
    return true;
}

// Reads a leading integer as "%d" does; 0 when there is none.
int LeadingInt(const QString& text)
{
    int value = 0;
    std::sscanf(text.toUtf8().constData(), "%d", &value);
    return value;
}

// Files of the folder itself are looked at before a subfolder is entered, so the nearest match on
// a branch wins. The result is written on success alone.
bool FindFileIn(const QString& folder, const QString& pattern, QString& found, bool caseSensitive = true)
{
    QDir dir(folder);
    dir.setNameFilters({pattern});
    dir.setFilter(caseSensitive ? QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive
                                : QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Unsorted);
    const QStringList files = dir.entryList();
    if (!files.isEmpty()) {
        found = Join(folder, files.first());
        return true;
    }
    // Linked folders are not entered: a link back up would never end the search.
    QDir sub(folder);
    sub.setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    sub.setSorting(QDir::Unsorted);
    for (const QString& name : sub.entryList()) {
        if (FindFileIn(Join(folder, name), pattern, found, caseSensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace

CFileTool::~CFileTool() = default;

// Each turn removes at most one code and then takes the visible run up to the next ESC, which is
// empty when two codes follow each other. Once the limit is reached the walk stops, so later codes
// and text are not part of the bytes returned.
int CFileTool::StripFormatCodes(QString& text, int& maxLength)
{
    const int limit = maxLength;
    int consumed = 0;
    int kept = 0;
    QString visible;
    QStringView rest(text);
    while (!rest.isEmpty()) {
        if (rest.front() == kEsc) {
            if (rest.size() == 1) {
                consumed += 1;
                break;
            }
            const qsizetype codeLength = FormatCodeLength(rest, 0);
            consumed += GbkLength(rest.left(codeLength).toString());
            rest = rest.mid(codeLength);
            if (rest.isEmpty()) {
                break;
            }
        }
        qsizetype runEnd = rest.indexOf(QChar(kEsc));
        if (runEnd < 0) {
            runEnd = rest.size();
        }
        if (limit <= 0) {
            break;
        }
        QString run = rest.left(runEnd).toString();
        int runBytes = GbkLength(run);
        if (kept + runBytes > limit) {
            // Cut at the limit, moved forward past a character it would split.
            const int room = limit - kept;
            QString cut = GbkLeft(run, room);
            // A cut shorter than the room means the next character needs two bytes where one is
            // left. With room 3 and two double-byte characters the cut holds 2 bytes; the second
            // character is added whole and 4 bytes are kept.
            if (GbkLength(cut) < room) {
                cut = run.left(cut.size() + 1);
                // A character stored as a surrogate pair takes two QChars; adding the first half
                // alone would leave a broken text.
                if (cut.back().isHighSurrogate() && cut.size() < run.size()) {
                    cut = run.left(cut.size() + 1);
                }
            }
            run = cut;
            runBytes = GbkLength(run);
        }
        visible += run;
        rest = rest.mid(run.size());
        consumed += runBytes;
        kept += runBytes;
        if (kept >= limit) {
            break;
        }
    }
    maxLength = kept;
    text = visible;
    return consumed;
}

qsizetype CFileTool::FormatCodeLength(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size()) {
        return 1;
    }
    const char16_t c = text[at + 1].unicode();
    if (c <= u'I') {
        return 2;
    }
    if (c >= u'O' && c <= u'Q') {
        const qsizetype fs = text.indexOf(QChar(kFs), at + 2);
        // From ESC to FS, both counted: ESC at 0, "O", two parameter characters and FS at 4 give 4
        // - 0 + 1 = 5.
        return fs < 0 ? 1 : fs - at + 1;
    }
    return 1;
}

void CFileTool::DefaultFont(LOGFONT& font)
{
    font = LOGFONT();
    font.lfHeight = 14;
    font.lfWeight = 400;
    font.lfCharSet = 134;
    font.lfPitchAndFamily = 32;
    font.lfFaceName = QStringLiteral("宋体");
}

QString CFileTool::FindWithExtension(const QString& folder, const QString& name, const QString& extension)
{
    const QString exact = Join(folder, name + QLatin1Char('.') + extension);
    if (QFileInfo(exact).isFile()) {
        return exact;
    }
    // The extension in any letter case; the name as the file system has it.
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    dir.setNameFilters({name + QStringLiteral(".*")});
    for (const QString& file : dir.entryList()) {
        // The filter also lets "a.b.QRL" through for the name "a"; the length test turns it away,
        // since 7 is not 1 + 1 + 3. The name must match in case, the extension need not.
        if (file.size() == name.size() + 1 + extension.size() && file.startsWith(name)
            && file.endsWith(extension, Qt::CaseInsensitive)) {
            return Join(folder, file);
        }
    }
    return QString();
}

QString CFileTool::FindDataSetFile(const QString& path) const
{
    QString current = WithoutExtension(WithSlashes(path));
    // Each turn tries the current component as a report name and then climbs: for "D/a/b" it looks
    // for "D/a/b" and then "D/a" with the extension. It ends with "" when no folder is left above
    // the name.
    for (;;) {
        const QString name = LastComponent(current);
        const QString folder = GetParentDir(current);
        if (name.isEmpty() || folder.isEmpty()) {
            return QString();
        }
        const QString candidate = FindWithExtension(folder, name, QStringLiteral("QRL"));
        if (!candidate.isEmpty()) {
            return candidate;
        }
        current = folder;
    }
}

bool CFileTool::HasReportSubFile(const QString& path) const
{
    const QString p = WithSlashes(path);
    const QString name = GetPathTitle(p);
    const QString folder = GetParentDir(p);
    if (!FindWithExtension(folder, name, QStringLiteral("QRD")).isEmpty()) {
        return true;
    }
    QString found;
    return FindFileIn(Join(folder, name), QStringLiteral("*.QRD"), found, false);
}

bool CFileTool::FindFileRecursive(QString& folder, const QString& pattern) const
{
    QString start = WithSlashes(folder);
    if (start.size() > 1 && start.endsWith(QLatin1Char('/'))) {
        start.chop(1);
    }
    for (QChar c : pattern) {
        if (QStringLiteral(" #%;/\\").contains(c)) {
            return false;
        }
    }
    QString found;
    if (!FindFileIn(start, pattern, found)) {
        return false;
    }
    folder = found;
    return true;
}

int CFileTool::ParseReportPath(const QString& path, QString& folder, int& number, QString& rel) const
{
    folder = WithSlashes(path);
    number = 0;
    rel.clear();
    const QString extension = GetFileExt(folder);
    if (!extension.isEmpty()) {
        if (extension == QLatin1String("QRL")) {
            return 2;
        }
        if (extension == QLatin1String("QRD")) {
            return 3;
        }
        return -2;
    }
    // Walk upwards until the data file (a component with an extension).
    QString kept;
    bool haveKept = false;
    for (;;) {
        const QString title = GetPathTitle(folder);
        if (title.isEmpty() || !GetFileExt(folder).isEmpty() || IsLongLetterName(folder)) {
            break;
        }
        folder = GetParentDir(folder);
        // The kept component trails one step behind the title, so that the topmost one ends up as
        // the number and not in rel. "D/x.db/12/a/b" passes b, a and 12: rel grows from "b" to
        // "a/b", kept ends as "12", folder as "D/x.db".
        if (haveKept) {
            rel = rel.isEmpty() ? kept : kept + QLatin1Char('/') + rel;
        }
        kept = title;
        haveKept = true;
    }
    number = LeadingInt(kept);
    rel = AsciiUpper(rel);
    return 1;
}

void CFileTool::MakeReportPath(QString& path, const QString& base) const
{
    path = WithSlashes(path);
    const QString given = path;
    QString baseFolder;
    QString folder;
    QString baseRel;
    QString rel;
    int baseNumber = 0;
    int number = 0;
    if (ParseReportPath(base, baseFolder, baseNumber, baseRel) != 1 || ParseReportPath(given, folder, number, rel) != 1) {
        return;
    }
    if (!folder.isEmpty()) {
        // The given path names its own data file, so the base is not used; joining the parts again
        // brings number and name to one form, "12/a" to "12/A".
        path = Join(folder, QString::number(number) + QLatin1Char('/') + rel);
        return;
    }
    // Relative to the base: one step up from the base report for every field given.
    QString stem = QString::number(baseNumber) + QLatin1Char('/') + baseRel;
    const qsizetype fields = given.count(QLatin1Char('/')) + 1;
    // With base number 12 and relative name "A/B", the given "C" has one field: the stem "12/A/B"
    // loses "B" and the result ends in "12/A/C". "5/C" has two fields and gives "12/5/C".
    for (qsizetype i = 0; i < fields && !stem.isEmpty(); ++i) {
        const qsizetype slash = stem.lastIndexOf(QLatin1Char('/'));
        stem = slash < 0 ? QString() : stem.left(slash);
    }
    path = Join(baseFolder, stem.isEmpty() ? given : stem + QLatin1Char('/') + given);
}

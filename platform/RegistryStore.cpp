/*
 * Keeps three trees of named keys in one text file. Reading methods go through ReadKey, which
 * finds the key in parsed hives that other callers may share. Changing methods go through Modify,
 * which takes a lock between processes, works on a private copy and saves it only when something
 * changed. Parse and WriteKey are the two directions of the text format, so a change to one needs
 * the matching change in the other. A process-wide cache with its own mutex spares the parsing
 * while the file's bytes stay the same.
 */
#include "platform/RegistryStore.h"

#include "platform/FileModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Must match the number of RegistryRoot values, which serve directly as indexes into Hives::roots.
constexpr int kRootCount = 3;
constexpr int kMaxKeyNameLength = 255;
// The first line that is neither blank nor a comment has to equal this text exactly; after a
// change here, existing files would count as damaged.
const char* const kSignature = "Quorel registry 1";

// A function-local static is built on first use, so a store made during static initialisation
// finds it ready.
QString& PathOverride()
{
    static QString path;
    return path;
}

// Subkeys are held by value: adding or erasing one can move its siblings, so a Key pointer must
// not be kept across a change to the list that holds it.
struct Key {
    QString name;
    QList<RegistryValue> values;
    std::vector<Key> subKeys;
};

struct Hives {
    Key roots[kRootCount];
    bool damaged = false; // some lines of the file could not be read
};

int RootIndex(RegistryRoot root)
{
    return static_cast<int>(root);
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "A\\B" and "\A\B\" both give {A, B}, and an empty path gives an empty list, which the callers
// take as the hive itself.
QStringList Components(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// WriteKey puts key names into the section line unescaped, so a line break in a name would split
// that line and the key could not be read back. Backslashes cannot occur here, as Components has
// already split on them.
bool ValidKeyName(const QString& name)
{
    if (name.size() > kMaxKeyNameLength) {
        return false;
    }
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return false;
        }
    }
    return true;
}

Key* FindChild(Key& key, const QString& name)
{
    for (Key& child : key.subKeys) {
        if (SameName(child.name, name)) {
            return &child;
        }
    }
    return nullptr;
}

// With no parts the loop does not run and the hive's own key is returned; the first missing part
// ends the search with null, and nothing is created.
Key* FindKey(Hives& hives, RegistryRoot root, const QStringList& parts)
{
    Key* key = &hives.roots[RootIndex(root)];
    for (const QString& part : parts) {
        key = FindChild(*key, part);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

// Sets created when a key was added but does not reset it, so a caller can pass its dirty flag
// straight in. The push_back can move the siblings of the new key but not the parent that key
// points to, so the walk down stays valid.
Key* FindOrCreate(Key& top, const QStringList& parts, bool& created)
{
    Key* key = &top;
    for (const QString& part : parts) {
        Key* child = FindChild(*key, part);
        if (!child) {
            key->subKeys.push_back(Key{part, {}, {}});
            child = &key->subKeys.back();
            created = true;
        }
        key = child;
    }
    return key;
}

// Gives an index rather than a pointer, so that the same result serves for reading, replacing and
// removing; -1 means no such value.
qsizetype FindValue(const Key& key, const QString& name)
{
    for (qsizetype i = 0; i < key.values.size(); ++i) {
        if (SameName(key.values[i].name, name)) {
            return i;
        }
    }
    return -1;
}

// ---- the file format -------------------------------------------------------

QString Quote(const QString& text)
{
    // Line breaks and other control characters are escaped because Parse splits the file into
    // lines before it looks at quotes. A tab becomes \t, and the character 0x01, which has no
    // short form, becomes \x01.
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text starting at line[pos]; pos ends after the closing quote.
bool Unquote(const QString& line, qsizetype& pos, QString& text)
{
    text.clear();
    if (pos >= line.size() || line[pos] != QLatin1Char('"')) {
        return false;
    }
    for (++pos; pos < line.size(); ++pos) {
        QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so the text counts as
        // unterminated.
        if (++pos >= line.size()) {
            return false;
        }
        switch (line[pos].unicode()) {
        case '\\': text += QLatin1Char('\\'); break;
        case '"': text += QLatin1Char('"'); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'x': {
            bool ok = false;
            const int code = line.mid(pos + 1, 2).toInt(&ok, 16);
            // Both digits must lie within the line. For \x1F, pos stands on the x, the digits are
            // at pos + 1 and pos + 2, and the loop's own step then moves past the F.
            if (!ok || pos + 2 >= line.size()) {
                return false;
            }
            text += QChar(code);
            pos += 2;
            break;
        }
        default: return false;
        }
    }
    return false;
}

// Accepts "name"="text", or @="text" for the value with the empty name. Anything after the closing
// quote makes the line invalid; value may be partly filled by then, so it is of use only on true.
bool ParseValueLine(const QString& line, RegistryValue& value)
{
    qsizetype pos = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        value.name.clear();
        pos = 1;
    } else if (!Unquote(line, pos, value.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != QLatin1Char('=')) {
        return false;
    }
    ++pos;
    return Unquote(line, pos, value.text) && pos == line.size();
}

void SetValue(Key& key, const RegistryValue& value)
{
    // When a name occurs twice in a section, also in different case, the later text wins but the
    // value keeps its first place and spelling.
    const qsizetype at = FindValue(key, value.name);
    if (at >= 0) {
        key.values[at].text = value.text;
    } else {
        key.values.append(value);
    }
}

// Lines that cannot be read are skipped and mark the hives damaged.
void Parse(const QByteArray& bytes, Hives& hives)
{
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    Key* current = nullptr;
    bool signatureSeen = false;
    for (QString line : lines) {
        // Lets a file with CRLF line ends read the same as one with plain LF.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        // Only the first meaningful line is tested. If it is not the signature, the hives are
        // marked damaged, yet the line goes on to be read as a section or value, so that the
        // settings of a file without its heading survive.
        if (!signatureSeen) {
            signatureSeen = true;
            if (line == QLatin1String(kSignature)) {
                continue;
            }
            hives.damaged = true;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            QStringList parts = Components(line.mid(1, line.size() - 2));
            // Cleared before the hive name is looked up, so that values below an unknown section
            // are skipped instead of landing in the key of the section before.
            current = nullptr;
            for (int r = 0; r < kRootCount && !parts.isEmpty(); ++r) {
                // Hive names are compared exactly, unlike the key names below them.
                if (parts.first() == RegistryStore::RootName(static_cast<RegistryRoot>(r))) {
                    parts.removeFirst();
                    bool created = false;
                    // A section read twice leads to the same key and adds to it. The pointer stays
                    // good until the next section line, since values alone are added in between.
                    current = FindOrCreate(hives.roots[r], parts, created);
                    break;
                }
            }
            if (!current) {
                hives.damaged = true;
            }
            continue;
        }
        RegistryValue value;
        if (current && ParseValueLine(line, value)) {
            SetValue(*current, value);
        } else {
            hives.damaged = true;
        }
    }
}

// Writes a key before its subkeys, each section with its full path. Subkeys pass always as true,
// so that a key without values still exists after the next read; a hive without values needs no
// section, because its root is there anyway.
void WriteKey(QString& out, const QString& path, const Key& key, bool always)
{
    if (always || !key.values.isEmpty()) {
        out += QLatin1Char('[') + path + QLatin1String("]\n");
        for (const RegistryValue& value : key.values) {
            out += value.name.isEmpty() ? QStringLiteral("@") : Quote(value.name);
            out += QLatin1Char('=') + Quote(value.text) + QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    for (const Key& child : key.subKeys) {
        WriteKey(out, path + QLatin1Char('\\') + child.name, child, true);
    }
}

// Fills written with the exact bytes put into the file, so that the caller can hand them to the
// cache for later comparison.
bool Save(const QString& filePath, const Hives& hives, QByteArray& written)
{
    const QFileInfo info(filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        return false;
    }
    if (hives.damaged && info.exists()) {
        // Keep the unreadable original beside the rewritten file.
        const QString aside = filePath + QStringLiteral(".bad");
        // QFile::copy does not overwrite, so an older copy has to go first.
        QFile::remove(aside);
        QFile::copy(filePath, aside);
    }
    QString out = QLatin1String(kSignature) + QLatin1String("\n\n");
    for (int r = 0; r < kRootCount; ++r) {
        WriteKey(out, RegistryStore::RootName(static_cast<RegistryRoot>(r)), hives.roots[r], false);
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The user's settings are his alone.
    ApplyModeFor(filePath, file.handle());
    written = out.toUtf8();
    // The result needs no check here: QSaveFile remembers a failed write, and commit then returns
    // false and leaves the old file in place.
    file.write(written);
    return file.commit();
}

// Serialises the read-change-write of one change between processes.
class WriteLock {
public:
    // The lock sits on a file of its own because Save replaces the settings file by renaming: a
    // lock on that file would stay with the old node while another process locked the new one.
    explicit WriteLock(const QString& filePath) : m_file(filePath + QStringLiteral(".lock"))
    {
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        if (m_file.open(QIODevice::ReadWrite)) {
            ::flock(m_file.handle(), LOCK_EX);
        }
    }
    ~WriteLock()
    {
        if (m_file.isOpen()) {
            ::flock(m_file.handle(), LOCK_UN);
        }
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    QFile m_file;
};

// Loads the hives and passes the key at the path to read, which returns the
// status; AccessDenied when the file cannot be read, NotFound without the key.
// The hives last read with the bytes they were read from: a session reads
// many values, and reading the file's bytes costs far less than parsing them
// into keys each time. The bytes themselves are compared, so that no change
// escapes, however quick or wherever it was made. The file they came from
// stays open, so that its node cannot pass to another file meanwhile: while
// the path still names that node, as it was opened (owner and mode), its
// bytes are read again through the open file, without opening it anew.
struct ReadCache {
    std::mutex mutex;
    QString filePath;
    int fd = -1;
    struct stat opened = {};
    QByteArray bytes;
    std::shared_ptr<Hives> hives; // never changed once kept
    QByteArray scratch;           // the bytes of the latest look

    void CloseFile()
    {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
};

ReadCache& LastRead()
{
    static ReadCache cache;
    return cache;
}

enum class FileRead { Read, Missing, Unreadable };

// Reads errno, so it must run straight after the failed call. A missing file or folder counts as
// an empty registry; other errors must not, or the next change would replace existing settings
// with almost nothing.
FileRead FailedRead()
{
    return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
}

// The whole file from its start, in as few calls as the system allows.
bool ReadFromStart(int fd, qsizetype sizeHint, QByteArray& bytes)
{
    bytes.clear();
    // One byte more than expected lets growth show at once. For a file of 100 bytes the first call
    // asks for 101 and gets 100, and the second gets 0 and ends the loop.
    qsizetype room = sizeHint > 0 ? sizeHint + 1 : 4096;
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + room);
        // pread takes its own offset, so the descriptor kept open can be read from the start again
        // and again without seeking.
        const ssize_t got = ::pread(fd, bytes.data() + had, size_t(room), off_t(had));
        if (got < 0) {
            bytes.resize(had);
            if (errno == EINTR) {
                continue;
            }
            bytes.clear();
            return false;
        }
        bytes.resize(had + qsizetype(got));
        if (got == 0) {
            return true;
        }
        room = std::max<qsizetype>(room, 4096);
    }
}

// Size and times are left out on purpose: a file changed in place is still the same node, and its
// new bytes are found by reading. Mode and owner count, so that changed permissions are tested by
// a new open.
bool SameNode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid &&
           a.st_gid == b.st_gid;
}

// The file's bytes into cache.scratch: through the file kept open while the
// path still names it as it was opened, else opened anew (and kept).
FileRead ReadCurrent(ReadCache& cache, const QString& filePath)
{
    const QByteArray native = QFile::encodeName(filePath);
    if (cache.fd >= 0 && cache.filePath == filePath) {
        struct stat now = {};
        if (::stat(native.constData(), &now) != 0) {
            // Taken before CloseFile, whose close may change errno.
            const FileRead failed = FailedRead();
            cache.CloseFile();
            return failed;
        }
        if (SameNode(now, cache.opened) && ReadFromStart(cache.fd, qsizetype(now.st_size), cache.scratch)) {
            return FileRead::Read;
        }
    }
    // Reached when nothing is open, when the path now names another node, as after Save's rename,
    // or when the open file could not be read.
    cache.CloseFile();
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return FailedRead();
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !ReadFromStart(fd, qsizetype(info.st_size), cache.scratch)) {
        ::close(fd);
        return FileRead::Unreadable;
    }
    cache.fd = fd;
    cache.opened = info;
    return FileRead::Read;
}

// The hives as the file holds them now; null when it cannot be read. A file
// that does not exist reads as empty hives.
std::shared_ptr<Hives> LoadForReading(const QString& filePath)
{
    ReadCache& cache = LastRead();
    // Held over both reading and parsing, since all callers share the one descriptor and scratch
    // buffer.
    const std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.filePath != filePath) {
        cache.CloseFile();
        cache.hives.reset();
        cache.bytes.clear();
    }
    switch (ReadCurrent(cache, filePath)) {
    case FileRead::Read: break;
    case FileRead::Missing: return std::make_shared<Hives>();
    case FileRead::Unreadable: return nullptr;
    }
    // Set only after a successful read, so that the path belongs to the descriptor now kept.
    cache.filePath = filePath;
    if (cache.hives && cache.bytes == cache.scratch) {
        return cache.hives;
    }
    // A new object instead of a refill of the old one: an earlier caller may still be reading the
    // hives it was given.
    auto hives = std::make_shared<Hives>();
    Parse(cache.scratch, *hives);
    cache.bytes = cache.scratch;
    cache.hives = hives;
    return hives;
}

// What this program just wrote is what the next read will find, unless
// another program changes it first: kept, so that it need not be parsed.
void NoteWritten(const QString& filePath, const QByteArray& bytes, const Hives& hives)
{
    // Modify calls this while it still holds the write lock, so no other process using that lock
    // can have changed the file since the save.
    ReadCache& cache = LastRead();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    // The file was replaced: the next read opens the new one.
    cache.CloseFile();
    cache.filePath = filePath;
    cache.bytes = bytes;
    cache.hives = std::make_shared<Hives>(hives);
}

// Runs one change under the lock; change returns a status and sets dirty when
// the hives must be written back.
template <typename Change>
int Modify(const QString& filePath, Change change)
{
    // Taken before the load, so that the change builds on the latest state and not on one another
    // process is about to replace. The lock does not nest: a change that itself called Modify on
    // the same file would wait for itself for ever.
    WriteLock lock(filePath);
    const std::shared_ptr<Hives> read = LoadForReading(filePath);
    if (!read) {
        return RegistryStatus::AccessDenied;
    }
    // The loaded hives may be the cached ones, so the change gets a copy; if it fails or the save
    // does, the copy is dropped and the cache still matches the file.
    Hives hives = *read;
    bool dirty = false;
    const int status = change(hives, dirty);
    if (status == RegistryStatus::Success && dirty) {
        QByteArray written;
        if (!Save(filePath, hives, written)) {
            return RegistryStatus::AccessDenied;
        }
        // Written whole: a damaged original is kept aside and the file reads clean.
        hives.damaged = false;
        NoteWritten(filePath, written, hives);
    }
    return status;
}

template <typename Read>
int ReadKey(const QString& filePath, RegistryRoot root, const QString& path, Read read)
{
    // The shared pointer keeps the tree alive while read runs, even if another thread puts new
    // hives into the cache. The key reference passed on must not outlive the call.
    const std::shared_ptr<Hives> hives = LoadForReading(filePath);
    if (!hives) {
        return RegistryStatus::AccessDenied;
    }
    const Key* key = FindKey(*hives, root, Components(path));
    if (!key) {
        return RegistryStatus::NotFound;
    }
    return read(*key);
}

} // namespace

QString RegistryStore::FilePath()
{
    if (!PathOverride().isEmpty()) {
        return PathOverride();
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Quorel/registry.reg");
}

void RegistryStore::SetFilePath(const QString& path)
{
    PathOverride() = path;
}

QString RegistryStore::RootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryRoot::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return {};
}

RegistryStore::RegistryStore(const QString& filePath) : m_filePath(filePath) {}

int RegistryStore::OpenKey(RegistryRoot root, const QString& path) const
{
    return ReadKey(m_filePath, root, path, [](const Key&) { return RegistryStatus::Success; });
}

int RegistryStore::ReadValue(RegistryRoot root, const QString& path, const QString& name, QString& text) const
{
    // Cleared first, so that on any failure the caller gets an empty text and not a leftover one.
    text.clear();
    return ReadKey(m_filePath, root, path, [&](const Key& key) {
        const qsizetype at = FindValue(key, name);
        if (at < 0) {
            return RegistryStatus::NotFound;
        }
        text = key.values[at].text;
        return RegistryStatus::Success;
    });
}

int RegistryStore::WriteValue(RegistryRoot root, const QString& path, const QString& name, const QString& text)
{
    return WriteValues(root, path, {RegistryValue{name, text}});
}

int RegistryStore::WriteValues(RegistryRoot root, const QString& path, const QList<RegistryValue>& values)
{
    const QStringList parts = Components(path);
    // Checked before the lock is taken, so a bad name in the middle of a path leaves no keys
    // created above it.
    if (!std::all_of(parts.begin(), parts.end(), ValidKeyName)) {
        return RegistryStatus::InvalidName;
    }
    return Modify(m_filePath, [&](Hives& hives, bool& dirty) {
        // Passing dirty here makes a newly created key enough reason to save, even when the list
        // of values is empty.
        Key* key = FindOrCreate(hives.roots[RootIndex(root)], parts, dirty);
        for (const RegistryValue& value : values) {
            const qsizetype nul = value.text.indexOf(QChar(0));
            // The shortened text is also what is compared below: writing "abc", NUL, "def" over a
            // stored "abc" changes nothing and causes no save.
            const QString stored = nul < 0 ? value.text : value.text.left(nul);
            const qsizetype at = FindValue(*key, value.name);
            if (at < 0) {
                key->values.append(RegistryValue{value.name, stored});
                dirty = true;
            } else if (key->values[at].text != stored) {
                key->values[at].text = stored;
                dirty = true;
            }
        }
        return RegistryStatus::Success;
    });
}

int RegistryStore::CreateKey(RegistryRoot root, const QString& path)
{
    const QStringList parts = Components(path);
    if (!std::all_of(parts.begin(), parts.end(), ValidKeyName)) {
        return RegistryStatus::InvalidName;
    }
    return Modify(m_filePath, [&](Hives& hives, bool& dirty) {
        FindOrCreate(hives.roots[RootIndex(root)], parts, dirty);
        return RegistryStatus::Success;
    });
}

int RegistryStore::DeleteValue(RegistryRoot root, const QString& path, const QString& name)
{
    return Modify(m_filePath, [&](Hives& hives, bool& dirty) {
        Key* key = FindKey(hives, root, Components(path));
        // A missing key and a missing value both end as -1 and so give the same status.
        const qsizetype at = key ? FindValue(*key, name) : -1;
        if (at < 0) {
            return RegistryStatus::NotFound;
        }
        key->values.removeAt(at);
        dirty = true;
        return RegistryStatus::Success;
    });
}

int RegistryStore::DeleteKey(RegistryRoot root, const QString& path)
{
    QStringList parts = Components(path);
    if (parts.isEmpty()) {
        return RegistryStatus::AccessDenied;
    }
    // For "A\B" this leaves {A} as the path of the parent and B as the name to remove; for "A" the
    // parent is the hive itself.
    const QString last = parts.takeLast();
    return Modify(m_filePath, [&](Hives& hives, bool& dirty) {
        Key* parent = FindKey(hives, root, parts);
        if (!parent) {
            return RegistryStatus::NotFound;
        }
        for (auto it = parent->subKeys.begin(); it != parent->subKeys.end(); ++it) {
            if (SameName(it->name, last)) {
                if (!it->subKeys.empty()) {
                    return RegistryStatus::AccessDenied;
                }
                // The key goes with all its values. Erasing invalidates the iterator, so the loop
                // must be left at once.
                parent->subKeys.erase(it);
                dirty = true;
                return RegistryStatus::Success;
            }
        }
        return RegistryStatus::NotFound;
    });
}

int RegistryStore::ListSubKeys(RegistryRoot root, const QString& path, QStringList& names) const
{
    names.clear();
    return ReadKey(m_filePath, root, path, [&](const Key& key) {
        for (const Key& child : key.subKeys) {
            names.append(child.name);
        }
        return RegistryStatus::Success;
    });
}

int RegistryStore::ListValues(RegistryRoot root, const QString& path, QList<RegistryValue>& values) const
{
    values.clear();
    return ReadKey(m_filePath, root, path, [&](const Key& key) {
        // Hands out a copy, so the caller may change the list without touching the shared hives.
        values = key.values;
        return RegistryStatus::Success;
    });
}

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

constexpr int kRootCount = 3;
constexpr int kMaxKeyNameLength = 255;
const char* const kSignature = "Quorel registry 1";

QString& PathOverride()
{
    static QString path;
    return path;
}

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

QStringList Components(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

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
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (!signatureSeen) {
            signatureSeen = true;
            if (line == QLatin1String(kSignature)) {
                continue;
            }
            hives.damaged = true;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            QStringList parts = Components(line.mid(1, line.size() - 2));
            current = nullptr;
            for (int r = 0; r < kRootCount && !parts.isEmpty(); ++r) {
                if (parts.first() == RegistryStore::RootName(static_cast<RegistryRoot>(r))) {
                    parts.removeFirst();
                    bool created = false;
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

// A file that does not exist reads as empty hives.
bool Load(const QString& filePath, Hives& hives)
{
    QFile file(filePath);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    Parse(file.readAll(), hives);
    return true;
}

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

bool Save(const QString& filePath, const Hives& hives)
{
    const QFileInfo info(filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        return false;
    }
    if (hives.damaged && info.exists()) {
        // Keep the unreadable original beside the rewritten file.
        const QString aside = filePath + QStringLiteral(".bad");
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
    file.write(out.toUtf8());
    return file.commit();
}

// Serialises the read-change-write of one change between processes.
class WriteLock {
public:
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

// Runs one change under the lock; change returns a status and sets dirty when
// the hives must be written back.
template <typename Change>
int Modify(const QString& filePath, Change change)
{
    WriteLock lock(filePath);
    Hives hives;
    if (!Load(filePath, hives)) {
        return RegistryStatus::AccessDenied;
    }
    bool dirty = false;
    const int status = change(hives, dirty);
    if (status == RegistryStatus::Success && dirty && !Save(filePath, hives)) {
        return RegistryStatus::AccessDenied;
    }
    return status;
}

// Loads the hives and passes the key at the path to read, which returns the
// status; AccessDenied when the file cannot be read, NotFound without the key.
// The hives last read with the bytes they were read from: a session reads
// many values, and reading the file's bytes costs far less than parsing them
// into keys each time. The bytes themselves are compared, so that no change
// escapes, however quick or wherever it was made.
struct ReadCache {
    std::mutex mutex;
    QString filePath;
    QByteArray bytes;
    std::shared_ptr<Hives> hives; // never changed once kept
};

ReadCache& LastRead()
{
    static ReadCache cache;
    return cache;
}

enum class FileRead { Read, Missing, Unreadable };

// The file's bytes read in as few calls as the system allows: a session
// reads the settings often.
FileRead ReadWholeFile(const QString& filePath, QByteArray& bytes)
{
    bytes.clear();
    const QByteArray native = QFile::encodeName(filePath);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    }
    struct stat info = {};
    qsizetype room = ::fstat(fd, &info) == 0 && info.st_size > 0 ? qsizetype(info.st_size) + 1 : 4096;
    bool ok = true;
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + room);
        const ssize_t got = ::read(fd, bytes.data() + had, size_t(room));
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(had);
                continue;
            }
            ok = false;
            bytes.clear();
            break;
        }
        bytes.resize(had + qsizetype(got));
        if (got == 0) {
            break;
        }
        room = std::max<qsizetype>(room, 4096);
    }
    ::close(fd);
    return ok ? FileRead::Read : FileRead::Unreadable;
}

std::shared_ptr<Hives> LoadForReading(const QString& filePath)
{
    QByteArray bytes;
    switch (ReadWholeFile(filePath, bytes)) {
    case FileRead::Read: break;
    // Missing: empty hives, as Load reads it; unreadable: refused.
    case FileRead::Missing: return std::make_shared<Hives>();
    case FileRead::Unreadable: return nullptr;
    }
    ReadCache& cache = LastRead();
    {
        const std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.hives && cache.filePath == filePath && cache.bytes == bytes) {
            return cache.hives;
        }
    }
    auto hives = std::make_shared<Hives>();
    Parse(bytes, *hives);
    const std::lock_guard<std::mutex> lock(cache.mutex);
    cache.filePath = filePath;
    cache.bytes = bytes;
    cache.hives = hives;
    return hives;
}

template <typename Read>
int ReadKey(const QString& filePath, RegistryRoot root, const QString& path, Read read)
{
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
    if (!std::all_of(parts.begin(), parts.end(), ValidKeyName)) {
        return RegistryStatus::InvalidName;
    }
    return Modify(m_filePath, [&](Hives& hives, bool& dirty) {
        Key* key = FindOrCreate(hives.roots[RootIndex(root)], parts, dirty);
        for (const RegistryValue& value : values) {
            const qsizetype nul = value.text.indexOf(QChar(0));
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
        values = key.values;
        return RegistryStatus::Success;
    });
}

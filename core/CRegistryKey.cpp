/*
 * Runs registry reads, writes, listings and deletions through RegistryStore in two styles. The
 * calls on a held key work with m_key, which is just a root and a path set by OpenKey, and return
 * status codes; the one-shot calls name their key themselves, return true or false and leave no
 * key held. Both share m_key, so a one-shot call also drops a key that the caller had opened on
 * the same object.
 */
#include "core/CRegistryKey.h"

#include "core/FileToolText.h"
#include "platform/GbkText.h"

#include <algorithm>

namespace {

// Leaves out the backslash when either side is empty, so a held path joined with an empty subkey
// stays the held path.
QString JoinPath(const QString& parent, const QString& child)
{
    if (parent.isEmpty()) {
        return child;
    }
    if (child.isEmpty()) {
        return parent;
    }
    return parent + QLatin1Char('\\') + child;
}

// Compares unsigned bytes: where plain char is signed, GBK lead bytes (0x81 and up) would count as
// negative and sort before ASCII.
bool GbkLess(const QString& a, const QString& b)
{
    const QByteArray x = ToGbk(a);
    const QByteArray y = ToGbk(b);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char p, char q) { return static_cast<unsigned char>(p) < static_cast<unsigned char>(q); });
}

// Closes the held key when an operation ends, whichever way it ends.
class CloseOnExit {
public:
    explicit CloseOnExit(CRegistryKey& key) : m_key(key) {}
    ~CloseOnExit() { m_key.CloseKey(); }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    CRegistryKey& m_key;
};

} // namespace

CRegistryKey::CRegistryKey() = default;

CRegistryKey::~CRegistryKey()
{
    CloseKey();
}

int CRegistryKey::OpenKey(RegistryRoot root, const QString& subKey)
{
    // Dropped first, so a failed open leaves no key held rather than the former one.
    CloseKey();
    const int status = RegistryStore().OpenKey(root, subKey);
    if (status == RegistryStatus::Success) {
        m_key = HeldKey{root, subKey};
    }
    return status;
}

void CRegistryKey::CloseKey()
{
    m_key.reset();
}

bool CRegistryKey::IsOpen() const
{
    return m_key.has_value();
}

// Reads m_key without a check: the caller must have made sure that a key is held.
QString CRegistryKey::HeldPath(const QString& subKey) const
{
    return JoinPath(m_key->path, subKey);
}

int CRegistryKey::QueryValue(QString& value, const QString& valueName)
{
    value.clear();
    if (!m_key) {
        return RegistryStatus::InvalidHandle;
    }
    return RegistryStore().ReadValue(m_key->root, m_key->path, valueName, value);
}

int CRegistryKey::EnumSubKeys(QStringList& names, const QString& subKey)
{
    if (!m_key) {
        return RegistryStatus::InvalidHandle;
    }
    QStringList found;
    const int status = RegistryStore().ListSubKeys(m_key->root, HeldPath(subKey), found);
    // Appends without clearing, so one list can gather the subkeys of several keys. What the store
    // listed is added whatever the status says.
    names += found;
    return status;
}

int CRegistryKey::EnumValues(QStringList& values, QStringList& names, const QString& subKey)
{
    if (!m_key) {
        return RegistryStatus::InvalidHandle;
    }
    QList<RegistryValue> found;
    const int status = RegistryStore().ListValues(m_key->root, HeldPath(subKey), found);
    // Both lists grow in step, so names[i] belongs to values[i].
    for (const RegistryValue& value : found) {
        names.append(value.name);
        values.append(value.text);
    }
    return status;
}

bool CRegistryKey::ReadString(RegistryRoot root, const QString& subKey, const QString& valueName, QString& value)
{
    // Declared before the open, so a failed open and a failed query both end with the key closed.
    CloseOnExit closer(*this);
    value.clear();
    return OpenKey(root, subKey) == RegistryStatus::Success
           && QueryValue(value, valueName) == RegistryStatus::Success;
}

bool CRegistryKey::WriteString(RegistryRoot root, const QString& subKey, const QString& valueName, const QString& value)
{
    CloseKey();
    return RegistryStore().WriteValue(root, subKey, valueName, value) == RegistryStatus::Success;
}

bool CRegistryKey::WriteStrings(RegistryRoot root, const QString& subKey, const QList<RegistryValue>& values)
{
    CloseKey();
    return RegistryStore().WriteValues(root, subKey, values) == RegistryStatus::Success;
}

bool CRegistryKey::ReadStrings(RegistryRoot root, const QString& subKey, QList<RegistryValue>& values)
{
    CloseKey();
    return RegistryStore().ListValues(root, subKey, values) == RegistryStatus::Success;
}

bool CRegistryKey::DeleteValue(RegistryRoot root, const QString& subKey, const QString& valueName)
{
    CloseKey();
    return RegistryStore().DeleteValue(root, subKey, valueName) == RegistryStatus::Success;
}

bool CRegistryKey::DeleteKey(RegistryRoot root, const QString& subKey)
{
    CloseKey();
    return RegistryStore().DeleteKey(root, subKey) == RegistryStatus::Success;
}

bool CRegistryKey::ListSubKeys(RegistryRoot root, const QString& subKey, QStringList& names)
{
    CloseOnExit closer(*this);
    names.clear();
    if (OpenKey(root, subKey) != RegistryStatus::Success) {
        return false;
    }
    EnumSubKeys(names, QString());
    return true;
}

bool CRegistryKey::ListValues(RegistryRoot root, const QString& subKey, QStringList& names, QStringList& values, int sortMode)
{
    CloseOnExit closer(*this);
    names.clear();
    values.clear();
    if (OpenKey(root, subKey) != RegistryStatus::Success
        || EnumValues(values, names, QString()) != RegistryStatus::Success) {
        return false;
    }
    if (sortMode != 1 && sortMode != 2) {
        return true;
    }
    // An exchange sort: equal names keep the relative order it leaves them in.
    auto before = [sortMode](const QString& a, const QString& b) {
        if (sortMode == 1) {
            return GbkLess(a, b);
        }
        return TextToLong(a, 0) < TextToLong(b, 0);
    };
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (qsizetype j = i + 1; j < names.size(); ++j) {
            // Names and values swap together to stay paired. Mode 1 puts "10" before "9", since
            // byte 0x31 is below 0x39; mode 2 compares the names as numbers.
            if (before(names[j], names[i])) {
                names.swapItemsAt(i, j);
                values.swapItemsAt(i, j);
            }
        }
    }
    return true;
}

bool CRegistryKey::DeleteAllValues(RegistryRoot root, const QString& subKey)
{
    QStringList names;
    QStringList values;
    // The names are collected in full before the first deletion, so deleting cannot disturb the
    // listing. A key that cannot be listed counts as having nothing to delete.
    if (!ListValues(root, subKey, names, values, 0)) {
        return true;
    }
    bool all = true;
    for (const QString& name : names) {
        // The call stands left of && so that one failure does not keep the later values from being
        // deleted.
        all = DeleteValue(root, subKey, name) && all;
    }
    return all;
}

// Subkeys go before their parent, because DeleteKey fails while any remain: for A with a child B,
// A\B is removed first and then A. A failure is remembered in the result but does not stop the
// walk. For a missing key the result is that of the final DeleteKey.
bool CRegistryKey::DeleteKeyTree(RegistryRoot root, const QString& subKey)
{
    bool all = DeleteAllValues(root, subKey);
    QStringList children;
    ListSubKeys(root, subKey, children);
    for (const QString& child : children) {
        all = DeleteKeyTree(root, JoinPath(subKey, child)) && all;
    }
    return DeleteKey(root, subKey) && all;
}

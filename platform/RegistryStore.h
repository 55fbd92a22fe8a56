#pragma once
// The per-user settings file that stands in for the registry: three hives of
// keys, each key with its values in creation order and its subkeys in creation
// order; key and value names compare without regard to case and keep the case
// they were created with. Every call reads the file afresh and every change is
// written at once (a temporary file renamed over the old one), so two running
// programs see each other's settings as they would in the registry.
#include <QList>
#include <QString>
#include <QStringList>

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

// Result codes, numbered as the registry numbers them.
namespace RegistryStatus {
constexpr int Success = 0;
constexpr int NotFound = 2;
constexpr int AccessDenied = 5;  // also: a key that still has subkeys, a file that cannot be written
constexpr int InvalidHandle = 6;
constexpr int InvalidName = 123;
constexpr int NoMoreItems = 259;
} // namespace RegistryStatus

struct RegistryValue {
    QString name;
    QString text;
};

class RegistryStore {
public:
    // "$XDG_CONFIG_HOME/Quorel/registry.reg", or what SetFilePath chose.
    static QString FilePath();
    // Points every store made afterwards at another file; an empty path restores the default.
    static void SetFilePath(const QString& path);
    // The hive's name as the file writes it ("HKEY_CURRENT_USER", ...).
    static QString RootName(RegistryRoot root);

    explicit RegistryStore(const QString& filePath = FilePath());

    // Key paths are names joined by backslashes; empty components are skipped, so
    // "" names the hive itself.
    int OpenKey(RegistryRoot root, const QString& path) const;
    int ReadValue(RegistryRoot root, const QString& path, const QString& name, QString& text) const;
    // Creates every missing key of the path. A text is kept up to its first NUL.
    int WriteValue(RegistryRoot root, const QString& path, const QString& name, const QString& text);
    // Several values of one key as one change: the file is written once, or
    // not at all when every value is stored as given.
    int WriteValues(RegistryRoot root, const QString& path, const QList<RegistryValue>& values);
    int CreateKey(RegistryRoot root, const QString& path);
    int DeleteValue(RegistryRoot root, const QString& path, const QString& name);
    // Refused (AccessDenied) for a hive and for a key that still has subkeys.
    int DeleteKey(RegistryRoot root, const QString& path);
    int ListSubKeys(RegistryRoot root, const QString& path, QStringList& names) const;
    int ListValues(RegistryRoot root, const QString& path, QList<RegistryValue>& values) const;

private:
    QString m_filePath;
};

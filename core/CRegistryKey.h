#pragma once
// Reads and writes the system's registry settings. Every operation names its
// hive and key path itself and closes the key before it returns, so an object
// is made on the stack for one read or write. A missing key or value reads as
// an empty text.
#include "platform/RegistryStore.h"

#include <QString>
#include <QStringList>

#include <optional>

class CRegistryKey {
public:
    CRegistryKey();
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // False with an empty text when the key or the value is missing.
    bool ReadString(RegistryRoot root, const QString& subKey, const QString& valueName, QString& value);
    // Creates every missing key of the path first.
    bool WriteString(RegistryRoot root, const QString& subKey, const QString& valueName, const QString& value);
    // Several values of one key written at once: one change of the settings file.
    bool WriteStrings(RegistryRoot root, const QString& subKey, const QList<RegistryValue>& values);
    // Every value of the key in creation order, read at once; false when the key is missing.
    bool ReadStrings(RegistryRoot root, const QString& subKey, QList<RegistryValue>& values);
    bool DeleteValue(RegistryRoot root, const QString& subKey, const QString& valueName);
    // Fails while the key still has subkeys.
    bool DeleteKey(RegistryRoot root, const QString& subKey);
    // True when the key could be opened; names in creation order.
    bool ListSubKeys(RegistryRoot root, const QString& subKey, QStringList& names);
    // sortMode 0: creation order, 1: by the names' GBK bytes, 2: by the names' integer values.
    bool ListValues(RegistryRoot root, const QString& subKey, QStringList& names, QStringList& values, int sortMode);
    // True when every deletion succeeded, also for a key without values or a missing key.
    bool DeleteAllValues(RegistryRoot root, const QString& subKey);
    // Deletes the values, then every subkey depth first, then the key.
    bool DeleteKeyTree(RegistryRoot root, const QString& subKey);

    // The held key, for callers that enumerate below one key several times.
    // These return a RegistryStatus code.
    int OpenKey(RegistryRoot root, const QString& subKey);
    void CloseKey();
    bool IsOpen() const;
    int EnumSubKeys(QStringList& names, const QString& subKey);
    int EnumValues(QStringList& values, QStringList& names, const QString& subKey);
    int QueryValue(QString& value, const QString& valueName);

private:
    struct HeldKey {
        RegistryRoot root;
        QString path;
    };
    QString HeldPath(const QString& subKey) const;

    std::optional<HeldKey> m_key;
};

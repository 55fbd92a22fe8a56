#pragma once
// Constants and info records of the database layer, with the names and values
// the data-access framework gave them, so that callers read like the rest of
// the system's database code.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Execute options.
constexpr int dbDenyWrite = 1;
constexpr int dbFailOnError = 128;

// Recordset open types.
constexpr int dbOpenTable = 1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;

// The locale every new file is created with (the general sort order).
inline constexpr const char* dbLangGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// Field types.
enum DaoFieldType : short {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbGUID = 15,
};

// Table and field attributes.
constexpr int dbSystemObject = int(0x80000002u);
constexpr int dbHiddenObject = 0x1;
constexpr int dbAttachedTable = 0x40000000;
constexpr int dbAttachedODBC = 0x20000000;
constexpr int dbFixedField = 0x1;
constexpr int dbVariableField = 0x2;
constexpr int dbAutoIncrField = 0x10;

// What a NULL reads as through a bound long or double column.
constexpr int AFX_RFX_LONG_PSEUDO_NULL = 0x4A4D4120;
constexpr double AFX_RFX_DOUBLE_PSEUDO_NULL = -9.123e19;

// Values bound to the `?` placeholders of a statement, in order. A null
// QVariant binds NULL; integers, doubles, texts, byte arrays (blobs), bools
// (-1/0) and dates (as date numbers) bind as themselves.
using JetParams = QVariantList;

struct CDaoTableDefInfo {
    QString m_strName;
    bool m_bUpdatable = true;
    int m_lAttributes = 0;
    int m_lRecordCount = -1; // filled only when asked for
};

struct CDaoFieldInfo {
    QString m_strName;
    short m_nType = 0;
    int m_lSize = 0;
    int m_lAttributes = 0;
    short m_nOrdinalPosition = 0;
    bool m_bRequired = false;
    bool m_bAllowZeroLength = false;
};

struct CDaoIndexInfo {
    QString m_strName;
    QStringList m_fields;
    bool m_bUnique = false;
    bool m_bPrimary = false;
};

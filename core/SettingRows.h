#pragma once
// Settings kept as numbered SysCsTab rows under one code and key: one row
// per value, CsNa the value's number as text, CsVal the value. A font takes
// a block of fourteen numbers: block + 0..12 its numeric fields, block + 13
// its face name (at most 31 GBK bytes).
#include "core/ParamRec.h"

#include <QList>
#include <QString>

#include <functional>

class CDaoDatabase;
struct LOGFONT;

class SettingRows {
public:
    SettingRows(int paramCode, int key) : m_paramCode(paramCode), m_key(key) {}

    void Add(int number, const QString& value);
    void AddIfChanged(int number, long long value, long long base);
    // The fields and face name that differ from base.
    void AddFont(int block, const LOGFONT& font, const LOGFONT& base);
    // Replaces the key's stored rows with these in one transaction: a
    // failure leaves the stored rows as they were.
    void Store(CDaoDatabase* db) const;

    // Calls take(number, trimmed value) for each stored row of the key.
    static void Read(CDaoDatabase* db, int paramCode, int key,
                     const std::function<void(int number, const QString& value)>& take);
    // Sets field n of the font's block (13 the face name) from a row value;
    // a value that is not a number keeps the field.
    static void ReadFont(LOGFONT& font, int n, const QString& value);

private:
    int m_paramCode;
    int m_key;
    QList<ParamRec> m_rows;
};

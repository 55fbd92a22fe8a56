/*
 * Gathers numbered values as ParamRec rows and moves them to and from the database as one set. The
 * Add methods only fill m_rows; nothing is written until Store replaces what the code and key
 * hold. Read hands each stored row to a callback, which can pass a font's values on to ReadFont.
 */
#include "core/SettingRows.h"

#include "core/Condition.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/LOGFONT.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoDatabase.h"

namespace {

constexpr int kFaceBytes = 31;
constexpr int kFaceField = 13;

} // namespace

void SettingRows::Add(int number, const QString& value)
{
    ParamRec row;
    row.Set(m_paramCode, m_key, QString::number(number), value);
    m_rows.append(row);
}

// A value equal to base gets no row, so whoever reads the rows back must start from the same base.
void SettingRows::AddIfChanged(int number, long long value, long long base)
{
    if (value != base) {
        Add(number, QString::number(value));
    }
}

void SettingRows::AddFont(int block, const LOGFONT& font, const LOGFONT& base)
{
    // With block 100 the numeric fields take numbers 100 to 112 and the face name takes 113.
    for (int n = 0; n < kFaceField; ++n) {
        AddIfChanged(block + n, LogFontField(font, n), LogFontField(base, n));
    }
    if (font.lfFaceName != base.lfFaceName) {
        Add(block + kFaceField, GbkLeft(font.lfFaceName, kFaceBytes));
    }
}

void SettingRows::Store(CDaoDatabase* db) const
{
    RunInTransaction(db, [&] {
        ParamRec store;
        // Deleting first also clears rows of values that have since returned to base.
        store.Delete(m_paramCode, m_key, db);
        for (const ParamRec& row : m_rows) {
            store.Insert(row, db);
        }
    });
}

void SettingRows::Read(CDaoDatabase* db, int paramCode, int key,
                       const std::function<void(int number, const QString& value)>& take)
{
    QList<ParamRec> rows;
    ParamRec(db).Query(Condition::Equals(QStringLiteral("Cs"), paramCode) && Condition::Equals(QStringLiteral("CsN"), key),
                       SortOrder(), rows);
    for (const ParamRec& row : rows) {
        // The number as the engine's Val reads it: a text that is no number is 0.
        take(TextToInt(row.CsNa.trimmed()), row.CsVal);
    }
}

// n counts from the start of the block, not from the row's own number.
void SettingRows::ReadFont(LOGFONT& font, int n, const QString& value)
{
    if (n == kFaceField) {
        font.lfFaceName = GbkLeft(value, kFaceBytes);
    } else {
        SetLogFontField(font, n, TextToInt(value, LogFontField(font, n)));
    }
}

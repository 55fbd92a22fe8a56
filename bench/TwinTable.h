#pragma once
// Rows written alike into a table of a year file, by the layer's bulk load,
// and into the table of that name in a raw file, by a kept insert of the
// same columns, so that both sides of a comparison hold the very same rows.
// It takes the values as a bulk load does, so that AddJournalRow and
// AddVoucherHeader fill either.
#include "platform/jet/CDaoBulkLoad.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class CDaoDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace bench {

class TwinTable {
public:
    // The raw rows go into the raw connection's open transaction, if any.
    TwinTable(CDaoDatabase* layer, sqlite3* raw, const QString& table, const QStringList& columns);
    ~TwinTable();
    TwinTable(const TwinTable&) = delete;
    TwinTable& operator=(const TwinTable&) = delete;

    void AddUtf8(QByteArrayView text);
    void AddInt(qint64 value);
    void AddReal(double value);
    void EndRow();
    // Ends the layer's load (see CDaoBulkLoad::Finish).
    void Finish();

private:
    CDaoBulkLoad m_load;
    sqlite3* m_raw;
    sqlite3_stmt* m_insert = nullptr;
    int m_column = 0;
};

} // namespace bench

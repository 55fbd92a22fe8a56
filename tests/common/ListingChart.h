#pragma once
// The chart the listing tests read: table Chart with the level, DLW, the
// code with "-" levels, the name as a memo, a flag and OP, indexed on the
// code, and its record class (three texts: code, name, flag).
#include "core/CLxData.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"

#include <memory>

namespace lxtest {

class ListingChart : public CLxData {
public:
    ListingChart() { BindFields(); }
    explicit ListingChart(const QString& code)
    {
        BindFields();
        m_texts[0] = code;
    }
    std::unique_ptr<CLxData> CreateObject() const override { return std::make_unique<ListingChart>(); }
    void BindFields() override { SizeFields(2, 0, 4); }
    void GetFieldNames(QString& table, QStringList& descriptors) override
    {
        table = QStringLiteral("Chart");
        descriptors = {"|CLAS", "DLW", "#-#KNO", "?NA", "FZ", "OP"};
    }
};

// The level column as the program stores it (LongColumn("CLAS")) or as
// other programs stored it (a text).
inline TableDeclaration ListingChartTable(const ColumnDeclaration& level)
{
    return TableDeclaration(QStringLiteral("Chart"),
                            {level, LongColumn("DLW"), CharColumn("KNO", 25), TypedColumn("NA", ColumnType::Memo),
                             CharColumn("FZ", 3), CharColumn("OP", 1)},
                            {IndexOn("Chart", "KNO")});
}

} // namespace lxtest

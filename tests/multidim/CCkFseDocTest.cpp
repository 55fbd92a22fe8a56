// The balance and turnover table by dimension: items listed below the
// chosen one, names indented by level, drill-down and back at every output
// position.
#include "multidim/CCkFseDoc.h"
#include "tests/multidim/MultidimFixture.h"

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

class DimBalance : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        for (auto [code, name] : {std::pair{"101", "甲"}, {"10101", "甲一"}, {"10102", "甲二"}, {"102", "乙"},
                                  {"201", "办公室"}, {"20101", "文书"}, {"202", "财务科"}, {"301", "北区"},
                                  {"30101", "北一"}, {"30102", "北二"}, {"302", "南区"}}) {
            AddItem(QString::fromUtf8(code), QString::fromUtf8(name));
        }
        AddDimAccount(QStringLiteral("503"), QStringLiteral("三维"), {"1", "2", "3"});
        AddPmRow("01", "", "503", {"10101", "20101", "30101"}, 1, 100);
        AddPmRow("02", "0001", "503", {"10102", "202", "30102"}, 1, 30);
        AddPmRow("03", "0002", "503", {"10101", "20101", "302"}, -1, 20);
        doc.m_pDatabase = &db;
        doc.m_account.Code() = QStringLiteral("503");
        doc.m_accountCode = QStringLiteral("503");
        doc.m_itemCodes = QStringList{"1", "2", "3", "", ""};
        doc.m_startDate = QStringLiteral("20170101");
        doc.m_endDate = QStringLiteral("20171231");
    }
    QStringList Listed(QStringList* names = nullptr)
    {
        QStringList codes, listedNames;
        BalanceArrays values;
        doc.Compute(codes, listedNames, values);
        if (names) {
            *names = listedNames;
        }
        QStringList out;
        for (int i = 0; i < codes.size(); ++i) {
            out << codes[i] + QLatin1Char('=') + QString::number(values[kClosingBalance][i]);
        }
        return out;
    }
    CCkFseDoc doc;
};

TEST_F(DimBalance, DrillDownAndBackAtEveryPosition)
{
    struct Case {
        int position;
        QStringList top;
        QString row;
        QStringList below;
    };
    const Case cases[] = {
        {0, {"01=110", "02=0"}, "01", {"0101=80", "0102=30"}},
        {1, {"01=80", "02=30"}, "01", {"0101=80"}},
        // The third position's rows keep their group digit; drill-down must not add another.
        {2, {"301=130", "302=-20"}, "301", {"30101=100", "30102=30"}},
    };
    for (const Case& c : cases) {
        doc.m_outputPosition = c.position;
        doc.m_itemCodes = QStringList{"1", "2", "3", "", ""};
        EXPECT_EQ(Listed(), c.top) << c.position;
        EXPECT_TRUE(doc.DrillDownAccount(c.row, true)) << c.position;
        EXPECT_EQ(Listed(), c.below) << c.position;
        QString out;
        ASSERT_TRUE(doc.GoToParentAccount(out, true)) << c.position;
        EXPECT_EQ(out, c.row);
        EXPECT_EQ(Listed(), c.top) << c.position;
        // At the group level there is no parent, and a leaf has nothing below.
        EXPECT_FALSE(doc.GoToParentAccount(out, true));
        EXPECT_FALSE(doc.DrillDownAccount(c.below.first().section('=', 0, 0), true));
    }
}

TEST_F(DimBalance, AllLevelsIndentNamesAndTheThirdPositionListsTheNextLevel)
{
    doc.m_scope = QStringLiteral("0");
    QStringList names;
    EXPECT_THAT(Listed(&names), ElementsAre("01=110", "0101=80", "0102=30", "02=0"));
    EXPECT_THAT(names, ElementsAre("甲", "  甲一", "  甲二", "乙"));
    doc.m_outputPosition = 2;
    EXPECT_THAT(Listed(), ElementsAre("301=130", "302=-20"));
}

} // namespace

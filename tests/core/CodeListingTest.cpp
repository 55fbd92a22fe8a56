// The lean listing of a code table (code, name and one flag column, stepped
// through one row at a time) against the full listing it stands in for:
// the same rows, in the same order, with the same texts and the same
// refusals, on a table whose stored values are odd.
#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/DatabaseAccess.h"
#include "core/TableColumns.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "tests/common/ListingChart.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using lxtest::ListingChart;

struct Row {
    const char* level;  // nullptr for NULL
    const char* code;
    const char* name;   // nullptr for NULL
    const char* flag;   // nullptr for NULL
};

QVariant TextOrNull(const char* text)
{
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

// Codes of several levels whose segments sort otherwise as numbers than as
// texts, codes differing only in case or in blanks at the end, NULL names
// and flags, levels stored as texts, Chinese names.
const Row kRows[] = {
    {"1", "101", "现金  ", "0"},
    {"2", "101-1", "人民币\t", "1"},
    {"2", "101-10", "  第十", "2"},
    {"2", "101-2 ", nullptr, nullptr},
    {"3", "101-2-1", "零用", "1"},
    {"2", "101-02", "零二", ""},
    {"1", "1", "一", "0"},
    {"2", "1-a", "小写", "0"},
    {"2", "1-A", "大写", "0"},
    {"2", "1-9", nullptr, "2"},
    {nullptr, "1-8", "无级次", "0"},
    {" 2 ", "1-7", "空格级次", " 1 "},
    {"1", "20", "应付账款", "0"},
    {"2", "20-1", "甲", "0"},
    {"3", "20-1-1", "", "1"},
    {"2", "20-3", "乙", "0"},
};

class CodeListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("listing")) + QStringLiteral("/2017.qkd")));
        Chart().Create(&db);
        for (const Row& r : kRows) {
            db.Execute(Chart().InsertSql(), dbFailOnError,
                       {TextOrNull(r.level), 0, QString::fromUtf8(r.code), TextOrNull(r.name), TextOrNull(r.flag),
                        QStringLiteral("0")});
        }
    }

    // "code|name|flag" per row of the full listing.
    static QStringList Lines(const CLxDataArray& rows)
    {
        QStringList out;
        for (int i = 0; i < rows.GetSize(); ++i) {
            out << rows[i].m_texts[0] + QLatin1Char('|') + rows[i].m_texts[1] + QLatin1Char('|') + rows[i].m_texts[2];
        }
        return out;
    }
    static QStringList Lines(const QList<CodeListEntry>& rows)
    {
        QStringList out;
        for (const CodeListEntry& r : rows) {
            out << r.code + QLatin1Char('|') + r.name + QLatin1Char('|') + r.flag;
        }
        return out;
    }

    // Lists the chart under each root, plain and indented, both ways; the
    // lean listing must give the full listing's lines.
    void ExpectLeanListsAsFull(std::initializer_list<const char*> roots)
    {
        for (const char* root : roots) {
            for (const bool indent : {false, true}) {
                SCOPED_TRACE(std::string(root) + (indent ? " indented" : ""));
                ListingChart full(QString::fromUtf8(root));
                CLxDataArray fullRows;
                full.LoadTreeColumns(&db, fullRows, {QStringLiteral("NA"), QStringLiteral("FZ")}, indent);
                ListingChart lean(QString::fromUtf8(root));
                QList<CodeListEntry> leanRows;
                lean.ListTree(&db, leanRows, QStringLiteral("FZ"), indent);
                EXPECT_EQ(Lines(leanRows), Lines(fullRows));
                EXPECT_TRUE(full.Message().IsEmpty()) << full.LastMessage().toStdString();
                EXPECT_TRUE(lean.Message().IsEmpty()) << lean.LastMessage().toStdString();
                // The record stays as it was.
                EXPECT_EQ(lean.m_texts[0], QString::fromUtf8(root));
            }
        }
    }

    // A chart whose level and name columns take what other programs stored:
    // the level as text, the name with blanks and tabs at its end.
    static const TableDeclaration& Chart()
    {
        static const TableDeclaration table = lxtest::ListingChartTable(CharColumn("CLAS", 5));
        return table;
    }

    CDaoDatabase db;
};

TEST_F(CodeListing, TheTreeListsWhatTheFullListingLists)
{
    ExpectLeanListsAsFull({"", "101", "101-2", "1", "20", "20-1-1", "99", "101-1"});
    // The whole chart: every row, the numbers of the segments ordering them.
    ListingChart all;
    QList<CodeListEntry> rows;
    all.ListTree(&db, rows, QStringLiteral("FZ"), true);
    QStringList codes;
    for (const CodeListEntry& r : rows) {
        codes << r.code;
    }
    EXPECT_EQ(codes.first(), "1");
    EXPECT_TRUE(codes.indexOf("101-2") < codes.indexOf("101-10")) << codes.join(' ').toStdString();
    EXPECT_TRUE(rows.contains(CodeListEntry{"101-1", "  人民币", "1"}));
}

// Names stored by other programs, read with their indent: blanks only,
// a byte order mark, bytes that are no UTF-8, tabs around a Chinese name;
// rows whose stored level is not their code's.
TEST_F(CodeListing, IndentedNamesReadAsTheFullListingReadsThem)
{
    const char* const rows[] = {
        "'2','20-4','   '",
        "'2','20-5',CAST(X'EFBBBF61E7A720' AS TEXT)",
        "'3','20-5-1',CAST(X'C0AF800A' AS TEXT)",
        "'3','20-5-2',CAST(X'09E794B209' AS TEXT)",
        "'4','20-5-2-1',CAST(X'E7A7' AS TEXT)",
        "'9','20-6','错级次'",
        "'70','20-7','太深'",
        "'3','20-8','高一级'",
    };
    for (const char* row : rows) {
        const QByteArray sql = QByteArray("INSERT INTO Chart(CLAS,KNO,NA,DLW,FZ,OP) VALUES(") + row + ",0,'0','0')";
        db.Connection()->ExecRaw(sql.constData());
    }
    ExpectLeanListsAsFull({"", "20", "20-5", "20-5-2"});
}

TEST_F(CodeListing, TheNextLevelListsWhatTheFullSelectLists)
{
    const char* const parents[] = {"", "101", "1", "20-1", "101-2-1"};
    for (const char* parent : parents) {
        SCOPED_TRACE(parent);
        ListingChart full(QString::fromUtf8(parent));
        CLxDataArray fullRows;
        const int fullCount = full.SelectAll(&db, fullRows, CLxData::kChildren);
        ListingChart lean(QString::fromUtf8(parent));
        QList<CodeListEntry> leanRows;
        EXPECT_EQ(lean.ListChildren(&db, leanRows, QStringLiteral("FZ")), fullCount);
        EXPECT_EQ(Lines(leanRows), Lines(fullRows));
    }
}

// A level the bound field cannot read: on the first row nothing is listed
// and the statement is told; on a later row, the last one too, the listing
// ends there, told as a failed move.
TEST_F(CodeListing, AnUnreadableLevelIsRefusedAsTheFullListingRefusesIt)
{
    struct Case {
        const char* code;
        bool first;
    };
    const Case cases[] = {{"0", true}, {"101-5", false}, {"9", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        db.Execute(Chart().InsertSql(), dbFailOnError,
                   {QStringLiteral("x"), 0, QString::fromUtf8(c.code), QStringLiteral("坏"), QStringLiteral("0"),
                    QStringLiteral("0")});
        ListingChart full;
        CLxDataArray fullRows;
        full.LoadTreeColumns(&db, fullRows, {QStringLiteral("NA"), QStringLiteral("FZ")}, true);
        ListingChart lean;
        QList<CodeListEntry> leanRows;
        lean.ListTree(&db, leanRows, QStringLiteral("FZ"), true);
        EXPECT_EQ(Lines(leanRows), Lines(fullRows));
        EXPECT_EQ(lean.Message().style, full.Message().style);
        if (c.first) {
            EXPECT_TRUE(leanRows.isEmpty());
            EXPECT_TRUE(lean.LastMessage().startsWith(QStringLiteral("错误2："))) << lean.LastMessage().toStdString();
            EXPECT_TRUE(full.LastMessage().startsWith(QStringLiteral("错误2："))) << full.LastMessage().toStdString();
        } else {
            EXPECT_FALSE(leanRows.isEmpty());
            EXPECT_EQ(lean.LastMessage(), full.LastMessage());
            EXPECT_EQ(lean.LastMessage(), QStringLiteral("移动记录指针出错！"));
        }
        db.Execute(QStringLiteral("DELETE FROM Chart WHERE KNO='%1'").arg(QString::fromUtf8(c.code)));
    }
    // A table that is not there.
    db.Execute("DROP TABLE Chart");
    ListingChart lean;
    QList<CodeListEntry> rows;
    lean.ListTree(&db, rows, QStringLiteral("FZ"), false);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(lean.LastMessage().startsWith(QStringLiteral("错误2："))) << lean.LastMessage().toStdString();
}

} // namespace

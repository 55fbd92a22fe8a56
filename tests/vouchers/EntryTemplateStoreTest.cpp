// Entry templates and their lines in a year file: numbering, renumbering,
// the stored direction and dimension flags, deletion and copying between
// data files.
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateEntryRecord.h"

#include "platform/jet/CDaoException.h"

using namespace vouchertest;

namespace {

// Builds a template in memory; nothing is stored until a test hands it to one of the record
// functions. These tests call those functions directly on a year file, without a dialog, and
// compare what is read back with records built here or by Entry.
TemplateDirRecord Dir(const QString& number, const QString& name, int flag = 0)
{
    TemplateDirRecord r;
    r.N = number;
    r.NA = name;
    r.bz = flag;
    return r;
}

TemplateEntryRecord Entry(const QString& line, const QString& account, int direction = 1,
                          const QString& amount = QStringLiteral("100"))
{
    TemplateEntryRecord r;
    r.RN = line;
    r.MRY = QStringLiteral("摘要") + line;
    r.KNO = account;
    r.F = direction;
    r.FML = amount;
    return r;
}

class EntryTemplateStore : public VoucherYear {
protected:
    // Gives the lines of a template as number:account in the order they are read, so a comparison
    // checks the order as well. A template without lines gives an empty list.
    QStringList Lines(const QString& number)
    {
        TemplateEntryArray lines;
        TemplateEntryRecord::ReadTemplateEntries(number, lines, &db);
        QStringList out;
        for (const TemplateEntryRecord& l : lines) {
            out << l.RN + QLatin1Char(':') + l.KNO;
        }
        return out;
    }
};

TEST_F(EntryTemplateStore, InsertsReadsAndRefusesTakenNumbers)
{
    // An empty table starts the numbering at 1.
    EXPECT_EQ(TemplateDirRecord::NextTemplateNumber(&db), 1);
    EXPECT_TRUE(TemplateDirRecord::InsertEntryTemplate(Dir("3", "提现", 2), &db));
    EXPECT_TRUE(TemplateDirRecord::InsertEntryTemplate(Dir("12", "工资"), &db));
    EXPECT_FALSE(TemplateDirRecord::InsertEntryTemplate(Dir("3", "另一个"), &db));
    // A number that is not numeric is refused with false, like a taken one, and does not throw.
    EXPECT_FALSE(TemplateDirRecord::InsertEntryTemplate(Dir("x3", "坏号"), &db));
    EXPECT_EQ(Count("Select Count(*) From AutDir"), 2);
    // One more than the highest number, 12 + 1; the gap between 3 and 12 is not filled.
    EXPECT_EQ(TemplateDirRecord::NextTemplateNumber(&db), 13);

    TemplateDirRecord read;
    EXPECT_EQ(read.ReadEntryTemplates("3", &db), QStringLiteral("提现"));
    EXPECT_EQ(read, Dir("3", "提现", 2));
    // When the number is not found, the name returned is empty and the record keeps what it held,
    // so a caller has to look at the result and not at the record.
    TemplateDirRecord untouched = Dir("9", "原样");
    EXPECT_EQ(untouched.ReadEntryTemplates("4", &db), QString());
    EXPECT_EQ(untouched, Dir("9", "原样"));

    TemplateDirArray all;
    EXPECT_EQ(TemplateDirRecord::ReadAllEntryTemplates(all, &db), 2);
    ASSERT_EQ(all.size(), 2);
    // The order is numeric. As text, "12" would come before "3".
    EXPECT_EQ(all[0].N, QStringLiteral("3"));
    EXPECT_EQ(all[1].N, QStringLiteral("12"));
    // The result is the position in the array, not the template number; -1 means not found.
    EXPECT_EQ(TemplateDirRecord::FindTemplateIndex("12", all), 1);
    EXPECT_EQ(TemplateDirRecord::FindTemplateIndex("3", all), 0);
    EXPECT_EQ(TemplateDirRecord::FindTemplateIndex("4", all), -1);
}

// Texts are stored as given, apostrophes included, and never change the statement.
TEST_F(EntryTemplateStore, TextsAreStoredLiterally)
{
    // Put into the statement as it stands, the apostrophe would end the text early and the rest
    // would be read as SQL.
    ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(Dir("1", "O'Neil'); Delete From AutDir; --"), &db));
    TemplateEntryRecord line = Entry("1", "1001' Or '1'='1");
    line.FML = QStringLiteral("fj(\"1001'\",1)");
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("1", line, &db));
    TemplateDirRecord read;
    EXPECT_EQ(read.ReadEntryTemplates("1", &db), QStringLiteral("O'Neil'); Delete From AutDir; --"));
    TemplateEntryArray lines;
    ASSERT_EQ(TemplateEntryRecord::ReadTemplateEntries("1", lines, &db), 1);
    // The whole record is compared, so the apostrophes in the account and the quotation marks in
    // the formula must both come back unchanged.
    EXPECT_EQ(lines[0], line);
}

TEST_F(EntryTemplateStore, RenumberingMovesTheLinesOrChangesNothing)
{
    ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(Dir("3", "三"), &db));
    ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(Dir("5", "五"), &db));
    for (const char* n : {"1", "2"}) {
        ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("3", Entry(n, "1001"), &db));
    }
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("5", Entry("1", "2001"), &db));

    // Number, name and flag change in one call, and the lines must follow to 7, or they would be
    // left under a number without a template.
    EXPECT_TRUE(TemplateDirRecord::UpdateEntryTemplate("3", Dir("7", "七", 4), &db));
    EXPECT_EQ(Lines("7"), QStringList({"1:1001", "2:1001"}));
    EXPECT_TRUE(Lines("3").isEmpty());
    TemplateDirRecord read;
    EXPECT_EQ(read.ReadEntryTemplates("7", &db), QStringLiteral("七"));
    EXPECT_EQ(read.bz, 4);

    // To a number that exists: both templates and their lines as they were.
    EXPECT_FALSE(TemplateDirRecord::UpdateEntryTemplate("7", Dir("5", "冲突"), &db));
    EXPECT_EQ(Texts("Select Trim(Str(N))+'|'+RTrim(NA) From AutDir Order By N", 1), QStringList({"5|五", "7|七"}));
    EXPECT_EQ(Lines("7"), QStringList({"1:1001", "2:1001"}));
    EXPECT_EQ(Lines("5"), QStringList({"1:2001"}));

    // The same number keeps the lines and changes the name.
    EXPECT_TRUE(TemplateDirRecord::UpdateEntryTemplate("7", Dir("7", "新名"), &db));
    EXPECT_EQ(Lines("7").size(), 2);
}

TEST_F(EntryTemplateStore, DirectionAndFlagsAsStored)
{
    // Written by plain SQL to get values into the table that the record does not write in this
    // form. Reading keeps only the sign of the direction: 5 becomes 1, -3 becomes -1 and 0 stays
    // 0.
    Exec("INSERT INTO AutCer(N,RN,MRY,KNO,F,FML,FMLNU,USINGSUB) VALUES(1,1,'a','1001',5,'1','','1')");
    Exec("INSERT INTO AutCer(N,RN,MRY,KNO,F,FML,FMLNU,USINGSUB) VALUES(1,2,'b','1001',-3,'1','','0101')");
    Exec("INSERT INTO AutCer(N,RN,MRY,KNO,F,FML,FMLNU,USINGSUB) VALUES(1,3,'c','1001',0,'1','',NULL)");
    TemplateEntryArray lines;
    ASSERT_EQ(TemplateEntryRecord::ReadTemplateEntries("1", lines, &db), 3);
    EXPECT_EQ(lines[0].F, 1);
    EXPECT_EQ(lines[1].F, -1);
    EXPECT_EQ(lines[2].F, 0);
    // Each character of USINGSUB is one of five flags, and missing ones count as 0: "1" gives
    // 1,0,0,0,0 and "0101" gives 0,1,0,1,0. Null gives five zeros.
    EXPECT_EQ(lines[0].flags, (std::array<int, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(lines[1].flags, (std::array<int, 5>{0, 1, 0, 1, 0}));
    EXPECT_EQ(lines[2].flags, (std::array<int, 5>{}));

    TemplateEntryRecord line = Entry("4", "2001", -1);
    line.flags = {0, 1, 0, 0, 1};
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("1", line, &db));
    // Writing gives the full five characters, even where the flags end in zeros, as the default
    // record below shows.
    EXPECT_EQ(Texts("Select RTrim(USINGSUB) From AutCer Where RN=4", 1), QStringList({"01001"}));
    EXPECT_EQ(TemplateEntryRecord().UsingSubText(), QStringLiteral("00000"));
}

TEST_F(EntryTemplateStore, LineNumbering)
{
    EXPECT_EQ(TemplateEntryRecord::NextEntryNumber("1", &db), 1);
    // No template 1 is in the directory; the line functions work without one. The 10 shows that
    // lines, too, are ordered and counted as numbers: as text it would stand before 2.
    for (const char* n : {"1", "2", "10"}) {
        ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("1", Entry(n, "1001"), &db));
    }
    EXPECT_EQ(TemplateEntryRecord::NextEntryNumber("1", &db), 11);
    // Each template has its own numbering, so template 2 starts at 1 whatever template 1 holds.
    EXPECT_EQ(TemplateEntryRecord::NextEntryNumber("2", &db), 1);
    EXPECT_EQ(Lines("1"), QStringList({"1:1001", "2:1001", "10:1001"}));

    EXPECT_FALSE(TemplateEntryRecord::InsertTemplateEntry("1", Entry("2", "9999"), &db));
    EXPECT_FALSE(TemplateEntryRecord::UpdateTemplateEntry("1", "10", Entry("1", "9999"), &db));
    EXPECT_TRUE(TemplateEntryRecord::UpdateTemplateEntry("1", "10", Entry("3", "2001", -1), &db));
    EXPECT_EQ(Lines("1"), QStringList({"1:1001", "2:1001", "3:2001"}));
    TemplateEntryArray lines;
    TemplateEntryRecord::ReadTemplateEntries("1", lines, &db);
    EXPECT_EQ(TemplateEntryRecord::FindEntryIndex("3", lines), 2);
    EXPECT_EQ(TemplateEntryRecord::FindEntryIndex("10", lines), -1);

    // The lines after a deleted one keep their numbers, so a gap stays between 1 and 3.
    TemplateEntryRecord::DeleteTemplateEntry("1", "2", &db);
    EXPECT_EQ(Lines("1"), QStringList({"1:1001", "3:2001"}));
}

TEST_F(EntryTemplateStore, DeletingRemovesTheLinesEvenWithoutTheTemplate)
{
    ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(Dir("2", "二"), &db));
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("2", Entry("1", "1001"), &db));
    // Template 4 gets a line but no directory entry, so deleting it must not depend on finding the
    // template first.
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("4", Entry("1", "1001"), &db));
    TemplateDirRecord::DeleteEntryTemplate("2", &db);
    TemplateDirRecord::DeleteEntryTemplate("4", &db);
    EXPECT_EQ(Count("Select Count(*) From AutDir"), 0);
    EXPECT_EQ(Count("Select Count(*) From AutCer"), 0);
}

// An over-long name fails in the engine: the error reaches the caller and
// nothing stays behind.
TEST_F(EntryTemplateStore, FailedWriteLeavesNothing)
{
    ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(Dir("1", "一"), &db));
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("1", Entry("1", "1001"), &db));
    // One character more than the 40 the name column takes. A taken number gives false, but a
    // failure in the engine throws, so callers have to reckon with both.
    EXPECT_THROW(TemplateDirRecord::InsertEntryTemplate(Dir("2", QString(41, QLatin1Char('x'))), &db), CDaoException);
    EXPECT_EQ(Count("Select Count(*) From AutDir"), 1);
    // The new number 6 is free, so the lines could have been moved before the name failed. They
    // must still be under 1 afterwards: the whole change takes effect or none of it.
    EXPECT_THROW(TemplateDirRecord::UpdateEntryTemplate("1", Dir("6", QString(41, QLatin1Char('x'))), &db),
                 CDaoException);
    EXPECT_EQ(Lines("1"), QStringList({"1:1001"}));
}

TEST_F(EntryTemplateStore, CopiesTemplatesAndLinesFromAnotherFile)
{
    const QString otherPath = root + QStringLiteral("/单位账套/2016.qkd");
    const NewYearFileResult made = CreateYearFile(app, root + QStringLiteral("/单位账套/"), QStringLiteral("2016"),
                                                  QStringLiteral("qkd"), {});
    ASSERT_EQ(made.status, NewYearFileResult::Created);
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, made.path));
    ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(Dir("5", "来源", 3), &other));
    // Direction, flags and quantity formula all differ from the defaults, so a column forgotten in
    // copying would show in the comparison.
    TemplateEntryRecord line = Entry("1", "1001", -1);
    line.flags = {1, 0, 1, 0, 0};
    line.FMLNU = QStringLiteral("FJ(1001)");
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("5", line, &other));
    ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry("5", Entry("2", "2001"), &other));

    // The target database comes before the source. The template keeps its number and brings its
    // lines along.
    EXPECT_TRUE(TemplateDirRecord::CopyEntryTemplate("5", &db, &other));
    TemplateDirRecord read;
    EXPECT_EQ(read.ReadEntryTemplates("5", &db), QStringLiteral("来源"));
    EXPECT_EQ(read.bz, 3);
    TemplateEntryArray lines;
    ASSERT_EQ(TemplateEntryRecord::ReadTemplateEntries("5", lines, &db), 2);
    EXPECT_EQ(lines[0], line);

    // A number that exists copies nothing; a missing one neither.
    EXPECT_FALSE(TemplateDirRecord::CopyEntryTemplate("5", &db, &other));
    EXPECT_FALSE(TemplateDirRecord::CopyEntryTemplate("6", &db, &other));
    EXPECT_EQ(Count("Select Count(*) From AutCer"), 2);

    // Single lines: into another template, and not onto a taken number.
    EXPECT_TRUE(TemplateEntryRecord::CopyTemplateEntry("8", &db, "5", "1", &other));
    EXPECT_FALSE(TemplateEntryRecord::CopyTemplateEntry("8", &db, "5", "1", &other));
    EXPECT_FALSE(TemplateEntryRecord::CopyTemplateEntry("8", &db, "5", "9", &other));
    TemplateEntryArray copied;
    ASSERT_EQ(TemplateEntryRecord::ReadTemplateEntries("8", copied, &db), 1);
    // Equal in every compared field, the line number included.
    EXPECT_EQ(copied[0], line);
}

} // namespace

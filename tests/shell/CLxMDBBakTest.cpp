/*
 * Drives CLxMDBBak through saving a year file to a backup and loading it back in the modes
 * Recognise, Describe and Restore. A backup is a header, a block for each table it carries and a
 * closing digest; a restore fills a new file beside the year file and puts it in the year file's
 * place only when that has worked. Most tests therefore record Contents or FileDigest first,
 * provoke a refusal, and check that the year file, its open connection and the folder are as
 * before. UiScript holds the message boxes a test expects and the answers given to them.
 */
#include "shell/CLxMDBBak.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"

#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/TableColumns.h"
#include "platform/Archive.h"
#include "platform/fw/ModalSeam.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/shell/BackupFixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

namespace {

using backuptest::BackupTest;
using backuptest::Contents;
using lxtest::FileDigest;
using lxtest::Hex;
using lxtest::ReadFile;
using lxtest::WriteFile;

const QString kNotUsable = QStringLiteral("所选择源文件，不是可用备份件！");

// Copies the double as it lies in memory. On a little-endian machine these are the bytes the
// backup holds for it, so a value can be searched for in the file.
QByteArray Le(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}

class CLxMDBBakTest : public BackupTest {
protected:
    // Adds five rows of border cases. Texts of 254 and 255 letters lie on both sides of the limit
    // of a one-byte length, because the byte ff announces a longer one. 40000 characters of at
    // least two bytes exceed the 65535 a two-byte length can tell. The rest are the ends of
    // integer ranges, very large and very small amounts, quotes, control characters, leading
    // spaces and a character outside the 16-bit range.
    void FillJournal()
    {
        const QString memo = QString(40000, QChar(0x8D26)) + QStringLiteral("'尾\t\r\n"); // 账 ×30000: a 4-byte prefix
        db.Execute(QStringLiteral("Insert Into Journal Values(1,'101','O''Brien''s 单据',1.23456789,3,255,-1,0.5,"
                                  "12.3456,42714.5,?,?)"),
                   dbFailOnError, {memo, QString::fromUcs4(U"x\U00020000y")});
        db.Execute(QStringLiteral("Insert Into Journal(NO) Values(Null)"));
        db.Execute(QStringLiteral("Insert Into Journal Values(2,'','',1e19,-32768,0,0,-1.5,-0.0001,0,'',?)"),
                   dbFailOnError, {QString(254, QLatin1Char('a'))});
        db.Execute(QStringLiteral("Insert Into Journal Values(-2147483648,'9','\"双引号\"',-1e19,32767,1,-1,"
                                  "3.4e38,922337203685477,2958465.99999,'x',?)"),
                   dbFailOnError, {QString(255, QLatin1Char('b'))});
        db.Execute(QStringLiteral("Insert Into Journal(NO,JE,ZY) Values(2147483647,2.2250738585072014e-308,'  前空格')"));
    }
};

TEST_F(CLxMDBBakTest, RestoreGivesBackEveryTableRowByRow)
{
    FillJournal();
    db.Execute(QStringLiteral("Insert Into LXVAR(nSoft,nNo,SVAR,SEXP) Values(1,2,'v','iif(a>0,''是'',''否'')')"));
    const auto before = Contents(&db);
    ASSERT_EQ(before.value(QStringLiteral("JOURNAL")).size(), 5);
    const QString bak = folder + QStringLiteral("/all.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));

    // Everything changes after the backup; the restore undoes it all.
    db.Execute(QStringLiteral("Delete From Journal Where NO=1"));
    db.Execute(QStringLiteral("Update Journal Set JE=0"));
    db.Execute(QStringLiteral("Update SYSTAB Set NA='另一单位'"));
    db.Execute(QStringLiteral("Delete From OPR"));
    // Without a visible change the comparison after the restore would pass even if the restore had
    // done nothing.
    ASSERT_NE(Contents(&db), before);

    auto restore = Backup();
    ASSERT_TRUE(Loaded(*restore, bak, CLxMDBBak::Restore));
    EXPECT_TRUE(restore->m_yearFileReplaced);
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(db.GetName(), yearPath);
    const auto after = Contents(&db);
    // The table names are compared first, because the loop runs over the old names and would not
    // notice an added table.
    EXPECT_EQ(after.keys(), before.keys());
    for (const QString& table : before.keys()) {
        EXPECT_EQ(after.value(table), before.value(table)) << table.toStdString();
    }
    // The values the plain layout would have lost, read back through the engine.
    EXPECT_EQ(SelectDouble(&db, QStringLiteral("Select JE As Expr1000 From Journal Where NO=1")), 1.23456789);
    EXPECT_EQ(SelectDouble(&db, QStringLiteral("Select JE As Expr1000 From Journal Where NO=2")), 1e19);
    // A null and an empty text must come back as different things: one row has null in both
    // columns, while the row numbered 2 has an empty text.
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From Journal Where KM Is Null And NO Is Null")), 1);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From Journal Where NO=2 And KM=''")), 1);
    // The table creation's own version row did not join the backed-up one.
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamAt(ParamCode::VersionStamp, 1)), 1);
    EXPECT_FALSE(QFile::exists(yearPath + QStringLiteral("_lxRestore")));
}

// The year file's list of log entries it owes its log is the log's, not the
// books': a backup neither carries nor counts it, so a backup made before a
// file owed anything restores without a question, and one made while the
// file owed an entry gives back no entry the log already holds.
TEST_F(CLxMDBBakTest, TheEntriesAFileOwesItsLogAreNeitherBackedUpNorCounted)
{
    // As a file made before it kept the list.
    if (TableExists(&db, CLxLog::OwedTable().Name())) {
        db.Execute(QStringLiteral("Drop Table LxLogOwed"));
    }
    const QString plain = folder + QStringLiteral("/plain.bak");
    ASSERT_TRUE(Saved(*Backup(), plain));
    CLxLog::OwedTable().CreateIfMissing(&db);
    db.Execute(CLxLog::OwedTable().InsertSql(), dbFailOnError,
               {7, QStringLiteral("102"), QStringLiteral("20160105100000"), 33, QStringLiteral("月份结账：01")});
    const QString owing = folder + QStringLiteral("/owing.bak");
    ASSERT_TRUE(Saved(*Backup(), owing));
    for (const QString& bak : {plain, owing}) {
        SCOPED_TRACE(bak.toStdString());
        CLxLog::OwedTable().CreateIfMissing(&db);
        lxtest::UiScript ui;   // a question would be an unexpected box
        auto restore = Backup();
        ASSERT_TRUE(Loaded(*restore, bak, CLxMDBBak::Restore));
        // The restored file has the list but no rows in it, also for the backup made while the
        // entry of task 7 was waiting.
        EXPECT_EQ(CLxLog::OwedTable().Count(&db, Condition()), 0);
    }
}

TEST_F(CLxMDBBakTest, RowsOfATableCanComeFromAnotherDatabasesSelections)
{
    // Another file with the same table: its chosen rows take the place of the
    // backed-up database's own rows of that table, in the selections' order.
    CDaoDatabase other;
    ASSERT_TRUE(CreateDatabase(&other, folder + QStringLiteral("/other.qkd")));
    CreateTables(&other);
    // arg fills every "%1" with the number, so row 3 gets account 103 and amount 3.5.
    for (int no = 1; no <= 5; ++no) {
        other.Execute(QStringLiteral("Insert Into Journal(NO,KM,ZY,JE) Values(%1,'10%1',?,%1.5)").arg(no), dbFailOnError,
                      {QStringLiteral("摘要'%1").arg(no)});
    }
    // A row that must not reach the backup: once a row source is set, the table's own rows are
    // passed over.
    db.Execute(QStringLiteral("Insert Into Journal(NO,KM) Values(99,'own')"));
    db.Execute(QStringLiteral("Insert Into LXVAR(nSoft,nNo,SVAR,SEXP) Values(1,2,'v','1')"));
    const auto ownBefore = Contents(&db);

    const QString bak = folder + QStringLiteral("/picked.bak");
    {
        auto backup = Backup();
        // The first selection yields row 4, the second rows 1 and 2 in table order although its
        // condition names 102 first, so the file holds 4, 1, 2. The table is named in capitals
        // here and in mixed case below, and both are accepted.
        backup->SetRowSource(QStringLiteral("JOURNAL"),
                             {&other,
                              {Condition::Equals(QStringLiteral("NO"), 4),
                               Condition::Equals(QStringLiteral("KM"), QStringLiteral("102")) ||
                                   Condition::Equals(QStringLiteral("NO"), 1)}});
        ASSERT_TRUE(Saved(*backup, bak));
    }
    auto restore = Backup();
    ASSERT_TRUE(Loaded(*restore, bak, CLxMDBBak::Restore));
    EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select NO,KM,ZY,JE From Journal")),
              (QStringList{"4|104|摘要'4|4.5", "1|101|摘要'1|1.5", "2|102|摘要'2|2.5"}));
    // Every other table is the backed-up database's own.
    const auto after = Contents(&db);
    for (const QString& table : ownBefore.keys()) {
        if (table != QStringLiteral("JOURNAL")) {
            EXPECT_EQ(after.value(table), ownBefore.value(table)) << table.toStdString();
        }
    }
    // A selection the other file cannot run fails the backup; no file is left.
    const QString failed = folder + QStringLiteral("/failed.bak");
    auto broken = Backup();
    broken->SetRowSource(QStringLiteral("Journal"), {&other, {Condition::Equals(QStringLiteral("Missing"), 1)}});
    lxtest::UiScript ui;
    // The column does not exist, so running the selection fails while the backup is being made.
    // One message is due, and no partly written file may stay under the chosen name.
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(Saved(*broken, failed));
    EXPECT_FALSE(QFile::exists(failed));
}

TEST_F(CLxMDBBakTest, HeaderStartsWithTheSignatureAndTheIdentificationCode)
{
    const QString bak = folder + QStringLiteral("/h.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    const QByteArray bytes = ReadFile(bak);
    // The first byte, 0x0e, is the length 14 of the string that follows: nine signature bytes, a
    // slash and the four digits of the identification code.
    EXPECT_EQ(bytes.left(15), Hex("0e" "02030604081b151007" "2f31323334"));

    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    Archive ar(&in, Archive::Load);
    ar.ReadString();
    EXPECT_EQ(ar.ReadString(), yearPath);
    EXPECT_EQ(ar.ReadInt32(), 18);
    EXPECT_EQ(ar.ReadInt32(), 2016);
    EXPECT_EQ(ar.ReadString(), QStringLiteral("测试单位"));
    EXPECT_EQ(ar.ReadString(), QStringLiteral("管理员(101)"));
    EXPECT_TRUE(ar.ReadString().contains(QStringLiteral("年")));
    QStringList tables;
    Backup()->GetTableList(tables);
    EXPECT_EQ(ar.ReadInt32(), tables.size());
    EXPECT_EQ(tables.first(), QStringLiteral("SYSTAB"));
    EXPECT_EQ(tables.at(1), QStringLiteral("SYSCSTAB"));
    EXPECT_EQ(ar.ReadString(), QStringLiteral("SYSTAB(PY,MM,NA,KJ,AN,JT,T1,T13)"));
    // The counts after a table's header are columns, whole numbers, amounts, texts and rows. For
    // SYSTAB that is 8 = 2 + 0 + 6 with one row, and the first value of that row is the year.
    EXPECT_EQ(ar.ReadInt32(), 8);
    EXPECT_EQ(ar.ReadInt32(), 2);
    EXPECT_EQ(ar.ReadInt32(), 0);
    EXPECT_EQ(ar.ReadInt32(), 6);
    EXPECT_EQ(ar.ReadInt32(), 1);
    EXPECT_EQ(ar.ReadInt32(), 2016);
}

TEST_F(CLxMDBBakTest, NullsKeepTheirKindsPseudoNullsAndTheLongEmptyPrefix)
{
    TableDeclaration(QStringLiteral("Tiny"), {LongColumn("A"), DoubleColumn("B"), CharColumn("C", 5)}).Create(&db);
    db.Execute(QStringLiteral("Insert Into Tiny Values(5,1.5,'x')"));
    db.Execute(QStringLiteral("Insert Into Tiny Values(Null,Null,Null)"));
    db.Execute(QStringLiteral("Insert Into Tiny Values(0,0,'')"));
    const QString bak = folder + QStringLiteral("/tiny.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    const QByteArray bytes = ReadFile(bak);
    // The text "Tiny(A,B,C)" is 11 bytes long, hence 0x0b. The second row shows how nulls are
    // stored: the number and the amount as one reserved value each, the text as ff 00 00, an empty
    // text with the long form of length. The third row's empty text is a single 00, which keeps
    // the two apart on reading.
    const QByteArray block = QByteArray("\x0bTiny(A,B,C)") + Hex("03000000" "01000000" "01000000" "01000000" "03000000") +
                             Hex("05000000") + Le(1.5) + Hex("0178") +
                             Hex("20414d4a") + Le(-9.123e19) + Hex("ff0000") +
                             Hex("00000000") + Le(0) + Hex("00");
    EXPECT_GE(bytes.indexOf(block), 0);
}

TEST_F(CLxMDBBakTest, RecogniseAndDescribeCheckSignatureProductAndYear)
{
    const QString bak = folder + QStringLiteral("/d.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    auto read = Backup();
    // Recognise looks at the signature alone, whereas Describe also compares product and year and
    // fills in the fields checked next.
    EXPECT_TRUE(Loaded(*read, bak, CLxMDBBak::Recognise));
    ASSERT_TRUE(Loaded(*read, bak, CLxMDBBak::Describe));
    EXPECT_EQ(read->m_identCodeRead, QStringLiteral("1234"));
    EXPECT_EQ(read->m_unitName, QStringLiteral("测试单位"));
    EXPECT_EQ(read->m_filePath, yearPath);

    // Another product or another year: recognised by the signature, never described or restored.
    for (const auto& [product, year] : {std::pair{17, 2016}, std::pair{18, 2015}}) {
        // One pair differs from this session in the product and the other in the year, so each of
        // the two checks is shown to refuse by itself.
        BackupIdentity other = Identity();
        other.productId = product;
        other.year = year;
        const QString foreign = folder + QStringLiteral("/foreign.bak");
        ASSERT_TRUE(CLxMDBBak(&db, other).SaveToFile(foreign));
        auto check = Backup();
        EXPECT_TRUE(Loaded(*check, foreign, CLxMDBBak::Recognise));
        EXPECT_FALSE(Loaded(*check, foreign, CLxMDBBak::Describe));
        EXPECT_FALSE(Loaded(*check, foreign, CLxMDBBak::Restore));
        EXPECT_FALSE(check->m_yearFileReplaced);
    }

    // A file without the signature, or shorter than the signature.
    const QString plain = folder + QStringLiteral("/plain.bak");
    WriteFile(plain, "just some text, long enough");
    EXPECT_FALSE(Loaded(*read, plain, CLxMDBBak::Recognise));
    EXPECT_FALSE(Loaded(*read, plain, CLxMDBBak::Describe));
    WriteFile(plain, CLxMDBBak::SignatureBytes().left(8));
    EXPECT_FALSE(Loaded(*read, plain, CLxMDBBak::Recognise));
}

TEST_F(CLxMDBBakTest, EmptyOrCutShortFilesAreNoBackupAndLeaveTheYearFile)
{
    FillJournal();
    const QString bak = folder + QStringLiteral("/cut.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    const QByteArray whole = ReadFile(bak);
    const auto contents = Contents(&db);
    const QByteArray hash = FileDigest(yearPath);

    struct Cut {
        qsizetype size;
        bool headerWhole;
    };
    // The first string takes 15 bytes, so 14 cuts it one byte short and the shorter sizes earlier
    // still. Half the file and all but its last byte keep the whole header: Describe succeeds on
    // them, and only the restore finds the damage.
    const Cut cuts[] = {{0, false}, {8, false}, {14, false}, {whole.size() / 2, true}, {whole.size() - 1, true}};
    for (const Cut& cut : cuts) {
        const QString path = folder + QStringLiteral("/cut%1.bak").arg(cut.size);
        WriteFile(path, whole.left(cut.size));
        lxtest::UiScript ui;
        // Without a whole header the file counts as no backup and is refused without a box. The
        // box is expected only where the header could be read.
        if (cut.headerWhole) {
            ui.ExpectMessage(fw::IDOK);
        }
        auto restore = Backup();
        EXPECT_EQ(Loaded(*restore, path, CLxMDBBak::Describe), cut.headerWhole) << cut.size;
        EXPECT_FALSE(Loaded(*restore, path, CLxMDBBak::Restore)) << cut.size;
        if (cut.headerWhole) {
            EXPECT_TRUE(ui.Transcript().value(0).text.startsWith(kNotUsable)) << cut.size;
        }
        EXPECT_FALSE(restore->m_yearFileReplaced);
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(FileDigest(yearPath), hash) << cut.size;
        EXPECT_EQ(Contents(&db), contents) << cut.size;
        EXPECT_FALSE(QFile::exists(yearPath + QStringLiteral("_lxRestore")));
    }
}

// A backup ends with its digest: these bytes, then the SHA-256 of every byte before them.
const QByteArray kDigestTag("LxDigest");
constexpr int kDigestSize = 32;
const QString kDamaged = kNotUsable + QStringLiteral("\n备份件已损坏（校验不符），不能用于恢复！");

TEST_F(CLxMDBBakTest, EveryBackupEndsWithTheDigestOfItsBytes)
{
    FillJournal();
    const QString bak = folder + QStringLiteral("/digest.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    const QByteArray whole = ReadFile(bak);
    const qsizetype body = whole.size() - kDigestTag.size() - kDigestSize;
    ASSERT_GT(body, 0);
    EXPECT_EQ(whole.mid(body, kDigestTag.size()), kDigestTag);
    // The digest covers the bytes before the tag, not the tag itself. Tag and digest together are
    // 8 + 32 = 40 bytes.
    EXPECT_EQ(whole.right(kDigestSize), QCryptographicHash::hash(whole.left(body), QCryptographicHash::Sha256));
    // A reader of the plain layout still reads it.
    EXPECT_TRUE(Loaded(*Backup(), bak, CLxMDBBak::Describe));
}

TEST_F(CLxMDBBakTest, ADamagedBackupIsRefusedBeforeTheYearFileIsTouched)
{
    FillJournal();
    const QString bak = folder + QStringLiteral("/whole.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    const QByteArray whole = ReadFile(bak);
    const auto contents = Contents(&db);
    const QByteArray hash = FileDigest(yearPath);

    // A changed amount that the file's own layout cannot tell: the digest does.
    const qsizetype amount = whole.indexOf(Le(1.23456789));
    ASSERT_GT(amount, 0);
    // The first position is inside the amount's fraction, which stays a readable number after the
    // change; the second is the last byte of the digest.
    QList<qsizetype> flips = {amount + 3, whole.size() - 1};
    // And single bits all over the rows and the digest.
    for (int i = 0; i < 24; ++i) {
        // Spreads 24 positions evenly over the file from its first quarter on. The last one, i =
        // 23, is at most size - 1, so every index stays inside the array.
        flips << whole.size() / 4 + (whole.size() * 3 / 4 - 1) * i / 23;
    }
    for (const qsizetype at : flips) {
        QByteArray damaged = whole;
        // The position also picks the bit, from 0 to 7, so the flips do not all strike the same
        // one.
        damaged[at] = char(damaged[at] ^ (1 << (at % 8)));
        const QString path = folder + QStringLiteral("/damaged.bak");
        WriteFile(path, damaged);
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        auto restore = Backup();
        EXPECT_FALSE(Loaded(*restore, path, CLxMDBBak::Restore)) << at;
        EXPECT_FALSE(restore->m_yearFileReplaced) << at;
        // The exact damage message is required for the two chosen positions only. A flip elsewhere
        // has to be refused with one box, whatever its text.
        if (at == amount + 3 || at == whole.size() - 1) {
            EXPECT_EQ(ui.Transcript().value(0).text, kDamaged) << at;
        }
        ASSERT_TRUE(db.IsOpen());
        EXPECT_EQ(FileDigest(yearPath), hash) << at;
        EXPECT_EQ(Contents(&db), contents) << at;
        EXPECT_FALSE(QFile::exists(yearPath + QStringLiteral("_lxRestore")));
    }
}

TEST_F(CLxMDBBakTest, ABackupMadeBeforeDigestsStillRestores)
{
    FillJournal();
    const auto before = Contents(&db);
    const QString bak = folder + QStringLiteral("/earlier.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    const QByteArray whole = ReadFile(bak);
    // Makes sure that the last 40 bytes really are tag and digest before they are cut off;
    // otherwise the file written next would be a damaged one and not one of the earlier kind.
    ASSERT_EQ(whole.mid(whole.size() - kDigestSize - kDigestTag.size(), kDigestTag.size()), kDigestTag);
    WriteFile(bak, whole.left(whole.size() - kDigestSize - kDigestTag.size()));
    db.Execute(QStringLiteral("Delete From Journal"));
    ASSERT_TRUE(Loaded(*Backup(), bak, CLxMDBBak::Restore));
    EXPECT_EQ(Contents(&db), before);

    // Bytes after the last table that are no digest are damage, not an earlier file.
    WriteFile(bak, whole.left(whole.size() - kDigestSize - kDigestTag.size()) + QByteArray(40, '\0'));
    // The 40 zero bytes are as long as a real tag and digest, so the length alone cannot pass them
    // off as one. The rows before them are whole, and still the file is refused.
    lxtest::UiScript ui;
    ui.ExpectMessage(kDamaged, fw::IDOK);
    EXPECT_FALSE(Loaded(*Backup(), bak, CLxMDBBak::Restore));
}

// A file with this session's header and one table block of the given header.
QByteArray CraftedFile(CLxMDBBak& source, const QString& tableHeader, int columns, int rows)
{
    // Fields are written in the order a backup has them, taken from the source object, so that
    // product, year and identification code fit this session and only the table block can cause a
    // refusal.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        Archive ar(&out, Archive::Store);
        ar.WriteString(source.m_signature + QStringLiteral("/") + source.m_identCode);
        ar.WriteString(source.m_filePath);
        ar.WriteInt32(source.m_productId);
        ar.WriteInt32(source.m_year);
        ar.WriteString(source.m_unitName);
        ar.WriteString(source.m_operatorText);
        ar.WriteString(source.m_backupTime);
        QStringList tables;
        source.GetTableList(tables);
        ar.WriteInt32(int(tables.size())); // no question about the count
        ar.WriteString(tableHeader);
        // Declares no whole numbers and no amounts, so every column is a text and the rows below
        // can hold the same short string throughout.
        ar.WriteInt32(columns);
        ar.WriteInt32(0);
        ar.WriteInt32(0);
        ar.WriteInt32(columns);
        ar.WriteInt32(rows);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                ar.WriteString(QStringLiteral("v"));
            }
        }
        // Flushed before the buffer's data is taken. No digest is added, which a restore accepts
        // as an earlier backup, so the refusal comes from the table header and not from the
        // checksum.
        ar.Flush();
    }
    return out.data();
}

TEST_F(CLxMDBBakTest, HeadersNamingWhatTheYearFileLacksAreRefusedBeforeAnyChange)
{
    const auto contents = Contents(&db);
    const QByteArray hash = FileDigest(yearPath);
    struct Case {
        QString header;
        int columns;
    };
    // In turn: an unknown table, an unknown column, a column named twice, two names against a
    // count of three, two headers that carry statements, a bracketed name, a header without
    // columns, and a table of the database engine itself. The header must be compared with the
    // year file's own tables and columns before any of it becomes part of a statement.
    const Case cases[] = {
        {QStringLiteral("Nowhere(A)"), 1},
        {QStringLiteral("OPR(OPNO,Missing)"), 2},
        {QStringLiteral("OPR(OPNO,OPNO)"), 2},
        {QStringLiteral("OPR(OPNO,NA)"), 3},
        {QStringLiteral("OPR(OPNO) Values('1');DROP TABLE SYSTAB;--(x)"), 1},
        {QStringLiteral("OPR(OPNO,NA) Values('1','2');Delete From PWR;--"), 2},
        {QStringLiteral("[OPR](OPNO)"), 1},
        {QStringLiteral("OPR"), 1},
        {QStringLiteral("sqlite_master(name)"), 1},
    };
    for (const Case& c : cases) {
        auto source = Backup();
        const QString path = folder + QStringLiteral("/crafted.bak");
        WriteFile(path, CraftedFile(*source, c.header, c.columns, 1));
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        EXPECT_FALSE(Loaded(*source, path, CLxMDBBak::Restore)) << c.header.toStdString();
        ASSERT_EQ(ui.Transcript().size(), 1);
        EXPECT_TRUE(ui.Transcript().first().text.startsWith(kNotUsable)) << ui.Transcript().first().text.toStdString();
        EXPECT_FALSE(source->m_yearFileReplaced);
        EXPECT_EQ(FileDigest(yearPath), hash);
        EXPECT_EQ(Contents(&db), contents);
    }
}

TEST_F(CLxMDBBakTest, ARowTheNewFileRefusesStopsTheRestore)
{
    FillJournal();
    const QString bak = folder + QStringLiteral("/narrow.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    const auto contents = Contents(&db);
    auto restore = Backup();
    // m_createTables makes the tables of the new file, so replacing it gives a target that differs
    // from the backup without touching the backup. With a summary of 4 characters the very first
    // row fails, its text "O'Brien's 单据" having 12.
    restore->m_createTables = [this](CDaoDatabase* target) {
        app.CreateSystemTables(target);
        // The journal's summary narrower than the rows hold, and no index.
        const TableDeclaration journal = JournalTable(4);
        // Built from name and columns alone, which leaves the index out; a refusal can then come
        // only from the width.
        TableDeclaration(journal.Name(), journal.Columns()).Create(target);
    };
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(Loaded(*restore, bak, CLxMDBBak::Restore));
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_TRUE(ui.Transcript().first().text.startsWith(QStringLiteral("执行下列语句出错：\nInsert Into Journal(")));
    // The message shows the failed statement with its values written in, and apostrophes inside a
    // text are doubled as in SQL.
    EXPECT_TRUE(ui.Transcript().first().text.contains(QStringLiteral("'O''Brien''s 单据'")));
    EXPECT_EQ(Contents(&db), contents);
}

// A backup is an outside file: an amount no accounting column can hold (an
// infinity the file carries) refuses the restore, and the year file keeps
// what it held.
TEST_F(CLxMDBBakTest, AnInfiniteAmountInTheFileStopsTheRestore)
{
    FillJournal();
    // Taken before the infinite amount goes in. That row is deleted again ahead of the restore, so
    // the same contents are expected at the end. The year file accepts the value from a plain
    // insert, and saving carries it along; the refusal belongs to the restore.
    const auto contents = Contents(&db);
    db.Execute(QStringLiteral("Insert Into Journal(NO,JE) Values(7,?)"), dbFailOnError,
               {std::numeric_limits<double>::infinity()});
    const QString bak = folder + QStringLiteral("/infinite.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    db.Execute(QStringLiteral("Delete From Journal Where NO=7"), dbFailOnError);
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(Loaded(*Backup(), bak, CLxMDBBak::Restore));
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_TRUE(ui.Transcript().first().text.startsWith(QStringLiteral("执行下列语句出错：\nInsert Into Journal(")));
    EXPECT_EQ(Contents(&db), contents);
}

TEST_F(CLxMDBBakTest, ADifferentIdentificationCodeIsAskedAbout)
{
    const QString bak = folder + QStringLiteral("/id.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    // Only the open file gets the new code, the backup keeps 1234, and the question names both.
    // Answering no leaves the file byte for byte the same and sets m_declined, which tells a
    // refusal by the user from a failure.
    db.Execute(QStringLiteral("Update SYSTAB Set AN='9999'"));
    const QByteArray hash = FileDigest(yearPath);
    const QString question = QStringLiteral(
        "当前数据文件的标识码为：“9999”，\n备份件的标识码为：“1234”，\n两者不一致！\n用备份件替换当前数据文件吗？");
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(question, fw::IDNO);
        auto restore = Backup();
        EXPECT_FALSE(Loaded(*restore, bak, CLxMDBBak::Restore));
        EXPECT_TRUE(restore->m_declined);
        EXPECT_EQ(ui.Transcript().first().defaultButton, fw::IDNO);
        EXPECT_EQ(FileDigest(yearPath), hash);
    }
    lxtest::UiScript ui;
    ui.ExpectMessage(question, fw::IDYES);
    ASSERT_TRUE(Loaded(*Backup(), bak, CLxMDBBak::Restore));
    // After yes the code is 1234 again, because SYSTAB comes from the backup like the other
    // tables.
    EXPECT_EQ(SelectText(&db, QStringLiteral("Select Max(AN) As Expr1000 From SYSTAB")), QStringLiteral("1234"));
}

TEST_F(CLxMDBBakTest, AFileOthersHoldOpenIsNotReplaced)
{
    const QString bak = folder + QStringLiteral("/held.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    db.Execute(QStringLiteral("Update SYSTAB Set NA='改过'"));
    const auto contents = Contents(&db);
    CDaoDatabase other;
    // A second connection is enough to prevent the replacement. Afterwards db must be open on the
    // old file with the changed unit name, and the file made beside it must be gone.
    ASSERT_TRUE(OpenDatabase(&other, yearPath));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("删除当前数据文件失败！"), fw::IDOK);
    auto restore = Backup();
    EXPECT_FALSE(Loaded(*restore, bak, CLxMDBBak::Restore));
    EXPECT_FALSE(restore->m_yearFileReplaced);
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(Contents(&db), contents);
    EXPECT_FALSE(QFile::exists(yearPath + QStringLiteral("_lxRestore")));
}

// The year file moved away, or another file put at its name, while it is
// open: a restore replaces nothing there, saying the file is no longer the
// one logged into.
TEST_F(CLxMDBBakTest, ARestoreReplacesOnlyTheFileItHasOpen)
{
    const QString bak = folder + QStringLiteral("/own.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    const QString other = yearPath + QStringLiteral(".other");
    ASSERT_TRUE(QFile::copy(yearPath, other));
    {
        // The inner scope closes this connection before the copy is renamed. The other unit name
        // makes the copy differ from the year file, so its digest tells the two apart.
        CDaoDatabase theirs;
        ASSERT_TRUE(OpenDatabase(&theirs, other));
        theirs.Execute(QStringLiteral("Update SYSTAB Set NA='别人'"));
    }
    // The order matters: the first pass uses up the copy by moving it over the year file, which
    // leaves its name free for the second pass to move the year file there.
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced" : "moved away");
        if (replaced) {
            // QFile::rename refuses a target that exists, so the system call is used here. db
            // keeps the file it opened, while the path now leads to a different one.
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(yearPath).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::rename(yearPath, other));
        }
        // The digest of the foreign file, which a refused restore must leave as it is. In the
        // other pass nothing lies at the path, and nothing may be created there.
        const QByteArray there = replaced ? FileDigest(yearPath) : QByteArray();
        lxtest::UiScript ui;
        ui.ExpectMessage(NotTheLoggedFileText(yearPath), fw::IDOK);
        auto restore = Backup();
        EXPECT_FALSE(Loaded(*restore, bak, CLxMDBBak::Restore));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(restore->m_yearFileReplaced);
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(QFileInfo::exists(yearPath), replaced);
        if (replaced) {
            EXPECT_EQ(FileDigest(yearPath), there);
        }
        EXPECT_FALSE(QFile::exists(yearPath + QStringLiteral("_lxRestore")));
    }
}

TEST_F(CLxMDBBakTest, ATableABackupCannotCarryIsRefusedBeforeTheFileIsBegun)
{
    const QString bak = folder + QStringLiteral("/old.bak");
    WriteFile(bak, "an earlier file");
    // A column of binary data has no place in the backup's layout of whole numbers, amounts and
    // texts. The check comes before the target is opened for writing, so the earlier file of that
    // name survives.
    TableDeclaration(QStringLiteral("Pic"), {LongColumn("N"), TypedColumn("P", ColumnType::LongBinary)}).Create(&db);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("Pic表中有无效的栏，备份失败！"), fw::IDOK);
    EXPECT_FALSE(Saved(*Backup(), bak));
    EXPECT_EQ(ui.Transcript().first().icon, fw::MB_ICONERROR);
    EXPECT_EQ(ReadFile(bak), QByteArray("an earlier file"));
    // The filter keeps any file whose name contains "old.bak", so a temporary file left beside the
    // target would show up as a second entry.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(QStringLiteral("old.bak")), QStringList{QStringLiteral("old.bak")});
}

TEST_F(CLxMDBBakTest, AFolderThatCannotBeWrittenGivesTheInvalidNameReport)
{
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("无效的文件名。"), fw::IDOK);
    EXPECT_FALSE(Saved(*Backup(), folder + QStringLiteral("/missing/x.bak")));
}

} // namespace

namespace {

TEST_F(CLxMDBBakTest, FailuresAndQuestionsGoToTheCallerNotToTheScreen)
{
    lxtest::UiScript ui;
    // Made directly and not through Backup(), with m_ask unset, so what the class has to say can
    // only be found in Message().
    CLxMDBBak backup(&db, Identity());
    EXPECT_FALSE(backup.SaveToFile(folder + QStringLiteral("/missing/x.bak")));
    EXPECT_EQ(backup.Message().text, QStringLiteral("无效的文件名。"));
    EXPECT_EQ(backup.Message().style, unsigned(fw::MB_ICONEXCLAMATION));

    const QString bak = folder + QStringLiteral("/quiet.bak");
    ASSERT_TRUE(backup.SaveToFile(bak));
    // The same object failed a moment ago; a later success clears the message, so a caller never
    // reads an old one.
    EXPECT_TRUE(backup.Message().IsEmpty());
    db.Execute(QStringLiteral("Update SYSTAB Set AN='9999'"));
    // Without a way to ask, the restore is declined and the year file stays.
    CLxMDBBak restore(&db, Identity());
    EXPECT_FALSE(restore.LoadFromFile(bak, CLxMDBBak::Restore));
    EXPECT_TRUE(restore.m_declined);
    // Declining is no failure: m_declined is set and there is no message for a caller to show.
    EXPECT_TRUE(restore.Message().IsEmpty());
    QStringList asked;
    restore.m_ask = [&](const UserMessage& question) {
        asked << question.text;
        return false;
    };
    // The same object is used again, now with a way to ask. The question is put once, and the
    // answer false declines the restore as before.
    EXPECT_FALSE(restore.LoadFromFile(bak, CLxMDBBak::Restore));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("两者不一致")));
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

} // namespace

/*
 * Checks how operator passwords are stored, recognised and upgraded, and how operators and their
 * rights are looked up. The first two tests work on strings alone: a stored value is either empty,
 * plain text with or without a leading backspace character, or a salted hash. The others open a
 * freshly made year file through the fixture, write old values straight into table OPR with SQL
 * and read them back through the functions under test.
 */
#include "platform/PasswordHash.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoTableDef.h"
#include "shell/COperatorRec.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Leads an old stored password and is not part of it: backspace plus abc accepts abc, and the
// backspace alone stands for an empty password.
const QString kBs = QString(QChar(0x08));

TEST(StoredPassword, EachFormAcceptsOnlyItsPassword)
{
    const QString hashed = MakeStoredPassword(QStringLiteral("abc"));
    struct Case { QString stored; QString entered; bool accepted; };
    // The last row feeds the stored hash back as the entered text; accepting it would make the
    // hash itself work as a password. The rows with a typed backspace show that the marker is
    // stripped from the stored side only.
    const Case cases[] = {
        {QString(), QString(), true},
        {QString(), QStringLiteral("abc"), false},
        {kBs, QString(), true},
        {kBs, QStringLiteral("abc"), false},
        {QStringLiteral("abc"), QStringLiteral("abc"), true},
        {QStringLiteral("abc"), QStringLiteral("ab"), false},
        {QStringLiteral("abc"), QStringLiteral("abcd"), false},
        {QStringLiteral("abc"), kBs + QStringLiteral("abc"), false},
        {kBs + QStringLiteral("abc"), QStringLiteral("abc"), true},
        {kBs + QStringLiteral("abc"), kBs + QStringLiteral("abc"), false},
        {hashed, QStringLiteral("abc"), true},
        {hashed, QStringLiteral("abd"), false},
        {hashed, QString(), false},
        {hashed, hashed, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckOperatorPassword(c.stored, c.entered), c.accepted)
            << c.stored.toStdString() << " / " << c.entered.toStdString();
    }
}

TEST(StoredPassword, HashesAreSaltedAndFitTheirColumn)
{
    const QString first = MakeStoredPassword(QStringLiteral("1234"));
    const QString second = MakeStoredPassword(QStringLiteral("1234"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(first.contains(QStringLiteral("1234$")));
    EXPECT_LE(first.size(), PasswordHashMaxLength());
    // An empty password stays an empty string instead of becoming a hash, so an empty column goes
    // on meaning no password.
    EXPECT_TRUE(MakeStoredPassword(QString()).isEmpty());
    QString plain;
    EXPECT_FALSE(IsLegacyStoredPassword(first, &plain));
    EXPECT_FALSE(IsLegacyStoredPassword(QString(), &plain));
    EXPECT_TRUE(IsLegacyStoredPassword(kBs + QStringLiteral("x1"), &plain));
    EXPECT_EQ(plain, QStringLiteral("x1"));
}

class Operators : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = lxtest::MakeTempDir(QStringLiteral("operators"));
        path = folder + QStringLiteral("/2016.qkd");
        sessiontest::MakeYearFile(path, 2016);
        ASSERT_TRUE(OpenDatabase(&db, path));
    }

    QString folder;
    QString path;
    CDaoDatabase db;
};

TEST_F(Operators, LegacyValuesAreReplacedByHashesInAWiderColumn)
{
    // A file written before: the column holds ten characters.
    db.Execute(QStringLiteral("ALTER TABLE OPR ALTER COLUMN PSD CHAR(10)"));
    db.Execute(QStringLiteral("UPDATE OPR SET PSD='abc' WHERE OPNO='101'"));
    db.Execute(QStringLiteral("UPDATE OPR SET PSD=? WHERE OPNO='102'"), dbFailOnError, {kBs + QStringLiteral("abc")});
    db.Execute(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','甲',?)"), dbFailOnError, {kBs});
    db.Execute(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('104','乙','')"));

    // Operators 101, 102 and 103 are converted; 104 is already empty, so it isn't counted.
    EXPECT_EQ(ConvertStoredPasswords(&db), 3);
    CDaoTableDef def(&db);
    def.Open(QStringLiteral("OPR"));
    CDaoFieldInfo field;
    ASSERT_TRUE(def.GetFieldInfo(QStringLiteral("PSD"), field));
    EXPECT_GE(field.m_lSize, PasswordHashMaxLength());

    QList<COperatorRec> operators;
    ASSERT_EQ(LoadOperators(operators, &db, true), 4);
    EXPECT_TRUE(IsPasswordHash(operators[0].Password));
    EXPECT_TRUE(IsPasswordHash(operators[1].Password));
    EXPECT_NE(operators[0].Password, operators[1].Password);
    EXPECT_TRUE(CheckOperatorPassword(operators[0].Password, QStringLiteral("abc")));
    EXPECT_TRUE(CheckOperatorPassword(operators[1].Password, QStringLiteral("abc")));
    EXPECT_FALSE(CheckOperatorPassword(operators[1].Password, QString()));
    EXPECT_TRUE(operators[2].Password.isEmpty());
    EXPECT_TRUE(operators[3].Password.isEmpty());
    EXPECT_EQ(operators[0].Name, QStringLiteral("管理员"));

    // Nothing is left to convert, and nothing changes.
    const QString kept = operators[0].Password;
    // A second run has to recognise its own hashes: hashing them again would turn the hash text
    // into the password.
    EXPECT_EQ(ConvertStoredPasswords(&db), 0);
    COperatorRec again;
    ASSERT_TRUE(FindOperator(QStringLiteral("101"), again, &db));
    EXPECT_EQ(again.Password, kept);
}

TEST_F(Operators, QueriesFindListAndCountByNumber)
{
    COperatorRec rec;
    EXPECT_TRUE(FindOperator(QStringLiteral("102"), rec, &db));
    EXPECT_EQ(rec.Opno, QStringLiteral("102"));
    EXPECT_EQ(rec.Name, QStringLiteral("×××"));
    EXPECT_FALSE(FindOperator(QStringLiteral("1' OR '1'='1"), rec, &db));
    // The searched number stays in the record even when nobody is found.
    EXPECT_EQ(rec.Opno, QStringLiteral("1' OR '1'='1"));

    QList<COperatorRec> list{COperatorRec(QStringLiteral("999"), QString(), QString())};
    // The result is the list's length, 999 and 102, rather than the number of records added.
    EXPECT_EQ(LoadOperators(list, &db, false), 2);   // appended, the administrator left out
    EXPECT_EQ(list.at(1).Opno, QStringLiteral("102"));
    EXPECT_EQ(FindOperatorIndex(QStringLiteral("102"), list), 1);
    // An unknown number yields 0, which is also the index of the first entry, here 999.
    EXPECT_EQ(FindOperatorIndex(QStringLiteral("777"), list), 0);

    EXPECT_EQ(CountOperatorRight(QStringLiteral("101"), QStringLiteral("0001"), &db), 1);
    EXPECT_EQ(CountOperatorRight(QStringLiteral("102"), QStringLiteral("0001"), &db), 0);
    EXPECT_EQ(CountOperatorRight(QStringLiteral("102"), QStringLiteral("0006"), &db), 1);
    // The quote belongs to the number looked up; read as SQL, the condition would hold for more
    // rows and the count would not be 0.
    EXPECT_EQ(CountOperatorRight(QStringLiteral("102' Or '1'='1"), QStringLiteral("0006"), &db), 0);
}

} // namespace

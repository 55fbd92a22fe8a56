#pragma once
// A small chart of codes for the code-table tests: the record class of table
// Subt (level, two flags, the code with "-" levels, the name), a journal P0
// and a second module's table PM that refer to its codes, and readers that
// show a table as "code|name|level" lines.
#include "core/CLxData.h"
#include "core/DatabaseAccess.h"
#include "core/ModuleHost.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace lxtest {

class TestAccount : public CLxData {
public:
    TestAccount()
    {
        BindFields();
        SetKeyHolders(FixtureHolders());
    }
    TestAccount(const QString& code, const QString& name)
    {
        BindFields();
        SetKeyHolders(FixtureHolders());
        m_texts[0] = code;
        m_texts[1] = name;
    }

    std::unique_ptr<CLxData> CreateObject() const override { return std::make_unique<TestAccount>(); }
    void BindFields() override { SizeFields(3, 0, 2); }
    void GetFieldNames(QString& table, QStringList& descriptors) override
    {
        table = QStringLiteral("Subt");
        descriptors = {"|CLAS", "DLF", "DLW", "#-#KNO", "?NA"};
    }
    void GetFieldRules(QList<FieldRule>& rules) override
    {
        rules[3].Set(QStringLiteral("账户代码"), QStringLiteral("CLASSNOSTRING"), 13, 25, false);
        rules[4].Set(QStringLiteral("账户名称"), QStringLiteral("STRING"), 30, 0, true);
    }
    bool ValidateField(FieldRule& rule) override
    {
        return !(rule.field == QLatin1String("KNO") && RefusedCodes().contains(rule.value));
    }

    QString Code() const { return m_texts[0]; }
    QString Name() const { return m_texts[1]; }
    void Recode(const QString& code) { m_texts[0] = code; }

    // The modules the code-table fixture hands every record a test makes, as
    // a descriptor hands its records the module list it joined; none
    // outside the fixture.
    static ModuleHost*& FixtureHolders()
    {
        static ModuleHost* holders = nullptr;
        return holders;
    }

    // Codes that the record's own check refuses, so that tests can make a save fail.
    static QSet<QString>& RefusedCodes()
    {
        static QSet<QString> codes;
        return codes;
    }
};

// Where the modules keep codes of Subt: by default the journal P0 and the
// table PM (only rows with JC='1' count); a test may name other places.
class SubtReferences : public ModuleHost {
public:
    struct Place {
        QString table;
        QString column;
        Condition condition;
    };
    QList<Place> places = {{"P0", "KNO", {}}, {"PM", "KNO0", Condition::Equals(QStringLiteral("JC"), QStringLiteral("1"))}};

    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        if (kind.compare(QLatin1String("Subt"), Qt::CaseInsensitive) != 0) {
            return;
        }
        for (const Place& place : places) {
            holders.append({place.table, {place.column}, place.condition});
        }
    }
};

class CodeTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestAccount::RefusedCodes().clear();
        TestAccount::FixtureHolders() = &references;
        ASSERT_TRUE(CreateDatabase(&db, MakeTempDir(QStringLiteral("codes")) + QStringLiteral("/codes.qkd")));
        CreateTables(db);
    }
    void TearDown() override
    {
        TestAccount::FixtureHolders() = nullptr;
        TestAccount::RefusedCodes().clear();
    }

public:
    // Also for tests of other fixtures that need the chart.
    static void CreateTables(CDaoDatabase& target)
    {
        // The chart in the record's column order, and the two tables that keep its codes.
        static const TableDeclaration chart(QStringLiteral("Subt"),
                                            {LongColumn("CLAS"), LongColumn("DLF"), LongColumn("DLW"),
                                             CharColumn("KNO", 25), CharColumn("NA", 30)},
                                            {IndexOn("Subt", "KNO")});
        static const TableDeclaration journal(QStringLiteral("P0"),
                                              {LongColumn("RN"), CharColumn("KNO", 25), DoubleColumn("MY")});
        static const TableDeclaration other(QStringLiteral("PM"), {CharColumn("KNO0", 25), CharColumn("JC", 1)});
        for (const TableDeclaration* table : {&chart, &journal, &other}) {
            table->Create(&target);
        }
    }

    // Rows (code, name) with their levels computed from the codes.
    static void AddCodes(CDaoDatabase& target, const QList<QPair<QString, QString>>& rows)
    {
        for (const auto& row : rows) {
            target.Execute(QStringLiteral("Insert Into Subt(CLAS,DLF,DLW,KNO,NA) Values(%1,0,0,'%2','%3')")
                               .arg(CLxData::LevelOf(row.first))
                               .arg(row.first, row.second));
        }
    }

protected:
    void AddCodes(const QList<QPair<QString, QString>>& rows) { AddCodes(db, rows); }

    void AddJournal(const QStringList& codes)
    {
        int rn = 0;
        for (const QString& code : codes) {
            db.Execute(QStringLiteral("Insert Into P0(RN,KNO,MY) Values(%1,'%2',1)").arg(++rn).arg(code));
        }
    }

    // "code|name|level" in code order.
    static QStringList Table(CDaoDatabase& source)
    {
        return ReadLines(source, "Select RTrim(KNO),RTrim(NA),CLAS From Subt Order By KNO");
    }
    QStringList Table() { return Table(db); }
    QStringList Journal() { return ReadLines(db, "Select RN,RTrim(KNO) From P0 Order By RN"); }

    CDaoDatabase db;
    SubtReferences references;
};

} // namespace lxtest

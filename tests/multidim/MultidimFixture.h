#pragma once
// A year file made by the system's own code with the sub-account ledger
// descriptor registered as module 1, a second module whose table holds item
// codes, and helpers to put items, multi-dimensional accounts and journal
// rows into it and read them back.
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/SortOrder.h"
#include "core/TableColumns.h"
#include "fiscal/CCkKm.h"
#include "fiscal/PmRow.h"
#include "ledger/DimensionItemRow.h"
#include "multidim/CCkType.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/YearFileCopies.h"
#include "ui/PrintHost.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace multidimtest {

// The module's table: an item code and its kind.
inline const TableDeclaration& ItemHolderTable()
{
    static const TableDeclaration table(QStringLiteral("Holder"), {CharColumn("XM", 16), LongColumn("Kind")});
    return table;
}

// A module keeping item codes in a column of its own, reported for "PRG".
class ItemHolderModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 7;
        m_tabLabel = QStringLiteral("项目表");
        AddDocTemplate(nullptr);
    }
    void UpgradeData(CDaoDatabase* db, const UserTalk&) override
    {
        ItemHolderTable().CreateIfMissing(db);
    }
    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        if (kind == QLatin1String("PRG")) {
            holders.append({QStringLiteral("Holder"), {QStringLiteral("XM")}, Condition::Equals(QStringLiteral("Kind"), 1)});
        }
    }
};

class MultidimApp : public CLxApp {
public:
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().dataFileExt = QStringLiteral("qkd");
        Identity().internalName = QStringLiteral("Lxqk");
    }
    void CreateDataTypes() override
    {
        ledger = new CCkType(configuration);
        ledger->Create();
        holder = new ItemHolderModule;
        holder->Create();
    }
    Configuration configuration{QStringLiteral("qkd")};
    CCkType* ledger = nullptr;
    ItemHolderModule* holder = nullptr;
};

class MultidimYear : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("multidim"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        folder = root + QStringLiteral("/单位账套/");
        QDir().mkpath(folder);
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        app.SetIdentity();
        app.CreateDataTypes();
        SetPrintHost(&app);
        path = MakeYear(QStringLiteral("2017"));
        ASSERT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        app.ledger->LoadLevelLengths(&db);
    }
    void TearDown() override
    {
        SetPrintHost(nullptr);
        app.SetYearDatabase(nullptr);
        RegistryStore::SetFilePath(QString());
    }

    QString MakeYear(const QString& year)
    {
        const NewYearFileResult made = lxtest::MakeYearFile(app, folder, year, QStringLiteral("qkd"), {});
        EXPECT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
        return made.path;
    }

    void Exec(const QString& sql) { db.Execute(sql); }
    int Count(const QString& sql) { return SelectLong(&db, sql); }
    double Sum(const QString& sql) { return SelectDouble(&db, sql); }
    // One text column of a query, each row's columns joined by "|".
    QStringList Texts(const QString& sql, int columns = 1, CDaoDatabase* in = nullptr)
    {
        LX_Dbset set(0, 0, columns, in ? in : &db);
        for (int i = 0; i < columns; ++i) {
            set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
        }
        set.Open(dbOpenSnapshot, sql);
        QStringList rows;
        while (!set.IsEOF()) {
            rows << set.m_texts.join(QLatin1Char('|'));
            set.MoveNext();
        }
        return rows;
    }
    QStringList Codes(CDaoDatabase* in = nullptr)
    {
        return Texts(QStringLiteral("Select Rtrim(KNO) From PRG Order By KNO"), 1, in);
    }

    // One text per item the condition selects, in code order.
    QStringList ItemTexts(const Condition& where, const std::function<QString(const DimensionItemRow&)>& text)
    {
        QStringList out;
        for (const DimensionItemRow& row : DimensionItemTable().Select(&db, where, SortOrder::By(QStringLiteral("KNO")))) {
            out << text(row);
        }
        return out;
    }

    void AddItem(const QString& code, const QString& name, CDaoDatabase* in = nullptr)
    {
        CCkKm item(LedgerItems(), code);
        item.NA = name;
        ASSERT_TRUE(item.Add(in ? in : &db)) << code.toStdString();
    }
    // A lowest-level account with a dimension structure (group digits of
    // positions 1 to 5, "" for an unused one).
    void AddDimAccount(const QString& code, const QString& name, const QStringList& groups, CDaoDatabase* in = nullptr)
    {
        CDaoDatabase* target = in ? in : &db;
        target->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                       "Values(?,?,1,'a','0','','0',1,0,?,?,?,?,?)"),
                        dbFailOnError,
                        {code, name, groups.value(0), groups.value(1), groups.value(2), groups.value(3),
                         groups.value(4)});
    }
    // A journal row of a voucher (or an opening when number is "").
    void AddPmRow(const QString& month, const QString& number, const QString& account, const QStringList& items,
                  int f, double amount, const QString& mk = QStringLiteral("4"), const QString& jc = QStringLiteral("0"),
                  CDaoDatabase* in = nullptr)
    {
        CDaoDatabase* target = in ? in : &db;
        target->Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,"
                                       "bz,JC) Values(?,?,1,'x',?,?,?,?,?,?,?,?,0,?,?,'102','0','0',?)"),
                        dbFailOnError,
                        {QStringLiteral("2017") + month + QStringLiteral("10"), number, account, items.value(0),
                         items.value(1), items.value(2), items.value(3), items.value(4), f, amount, mk, month, jc});
    }

    // The author the dimension module names for an opening entered now.
    const OpeningEntryAuthor* Author()
    {
        author = app.ledger->OpeningAuthor();
        return &author;
    }

    QString root;
    QString folder;
    QString path;
    // The configuration the ledger module runs in, as its documents get it.
    const Configuration& Config() const { return app.configuration; }
    // The ledger module beside it, as its documents get it.
    ItemLedger LedgerItems() const { return app.ledger->GetItemLedger(); }

    MultidimApp app;
    CDaoDatabase db;
    OpeningEntryAuthor author;
};

} // namespace multidimtest

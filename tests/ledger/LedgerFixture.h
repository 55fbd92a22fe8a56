#pragma once
// A year file made by the system's own code with the ledger module
// registered, the statements to turn its ledger tables into the layouts of
// older versions, and readers that show a file's ledger schema and rows as
// comparable texts.
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/SortOrder.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "ledger/CZwDataType.h"
#include "ledger/LedgerSchema.h"
#include "platform/RegistryStore.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoTableDef.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/common/OldTableShapes.h"
#include "tests/common/ParamRows.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestEnv.h"
#include "tests/common/YearFileCopies.h"
#include "ui/PrintHost.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace ledgertest {

// A second module whose one table keeps account codes in a narrow column,
// so that a recoding can be refused by the engine half way.
class NarrowHolderModule : public CLxDataType {
public:
    static const TableDeclaration& Table()
    {
        static const TableDeclaration table(QStringLiteral("Narrow"), {CharColumn("KNO", 8)});
        return table;
    }
    void RegisterTemplates() override
    {
        m_moduleNumber = 7;
        m_tabLabel = QStringLiteral("旁表");
        AddDocTemplate(nullptr);
    }
    void UpgradeData(CDaoDatabase* db, const UserTalk&) override
    {
        Table().CreateIfMissing(db);
    }
    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        if (kind == QLatin1String("SUBT")) {
            holders.append({QStringLiteral("Narrow"), {QStringLiteral("KNO")}, {}});
        }
    }
};

class LedgerApp : public CLxApp {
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
        ledger = new CZwDataType(QStringLiteral("qkd"));
        ledger->Create();
        holder = new NarrowHolderModule;
        holder->Create();
    }
    CZwDataType* ledger = nullptr;
    NarrowHolderModule* holder = nullptr;
};

// Answers every message box with OK and keeps the texts.
class MessageLog : public fw::UiResponder {
public:
    MessageLog() : m_previous(fw::InstallResponder(this)) {}
    ~MessageLog() override { fw::InstallResponder(m_previous); }
    int MessageBox(const fw::MessageBoxRequest& request) override
    {
        texts << request.text;
        icons << request.Icon();
        return fw::IDOK;
    }
    int RunModal(QDialog&) override { return fw::IDCANCEL; }
    bool FileDialog(fw::FileDialogRequest&) override { return false; }
    int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }

    QStringList texts;
    QList<unsigned> icons;

private:
    fw::UiResponder* m_previous;
};

inline const QStringList& LedgerTables()
{
    static const QStringList tables = {"SUBT", "P0", "CERDIR", "CERCLS", "AUTDIR", "AUTCER",
                                       "WBT",  "WBR", "PRG",   "PM",     "AST"};
    return tables;
}

inline QString TypeText(const CDaoFieldInfo& f)
{
    switch (f.m_nType) {
    case dbText:
        return QStringLiteral("CHAR(%1)").arg(f.m_lSize);
    case dbLong:
        return QStringLiteral("LONG");
    case dbDouble:
        return QStringLiteral("DOUBLE");
    default:
        return QStringLiteral("TYPE%1").arg(f.m_nType);
    }
}

// "COL TYPE,..." in table order.
inline QString ColumnsOf(CDaoDatabase* db, const QString& table)
{
    CDaoTableDef def(db);
    def.Open(table);
    QStringList columns;
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        CDaoFieldInfo f;
        def.GetFieldInfo(i, f);
        columns << f.m_strName + QLatin1Char(' ') + TypeText(f);
    }
    return columns.join(QLatin1Char(','));
}

// "NAME(COL,COL) ..." sorted by name.
inline QString IndexesOf(CDaoDatabase* db, const QString& table)
{
    CDaoTableDef def(db);
    def.Open(table);
    QStringList indexes;
    for (int i = 0; i < def.GetIndexCount(); ++i) {
        CDaoIndexInfo x;
        def.GetIndexInfo(i, x);
        indexes << x.m_strName + QLatin1Char('(') + x.m_fields.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    indexes.sort(Qt::CaseInsensitive);
    return indexes.join(QLatin1Char(' '));
}

// Every ledger table with its columns in name order (an upgrade appends
// columns, so only the set can match) and its indexes, names without case.
inline QStringList SchemaOf(CDaoDatabase* db)
{
    QStringList out;
    for (const QString& table : LedgerTables()) {
        if (!TableExists(db, table)) {
            out << table + QStringLiteral(": missing");
            continue;
        }
        QStringList columns = ColumnsOf(db, table).toUpper().split(QLatin1Char(','));
        columns.sort();
        out << table + QStringLiteral(": ") + columns.join(QLatin1Char(',')) + QStringLiteral(" | ") +
                   IndexesOf(db, table).toUpper();
    }
    return out;
}

// Every row of the table as "col=value;..." with the columns in name order,
// the rows sorted; NULL shows as "<null>".
inline QStringList RowsOf(CDaoDatabase* db, const QString& table)
{
    CDaoTableDef def(db);
    def.Open(table);
    QList<CDaoFieldInfo> fields;
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        CDaoFieldInfo f;
        def.GetFieldInfo(i, f);
        fields << f;
    }
    std::sort(fields.begin(), fields.end(), [](const CDaoFieldInfo& a, const CDaoFieldInfo& b) {
        return a.m_strName.compare(b.m_strName, Qt::CaseInsensitive) < 0;
    });
    QStringList select;
    for (const CDaoFieldInfo& f : fields) {
        select << QStringLiteral("iif(IsNull(%1),'<null>',CStr(%1))").arg(f.m_strName);
    }
    LX_Dbset set(0, 0, int(fields.size()), db);
    for (int i = 0; i < fields.size(); ++i) {
        set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
    }
    set.Open(dbOpenDynaset, QStringLiteral("Select ") + select.join(QLatin1Char(',')) + QStringLiteral(" From ") + table);
    QStringList rows;
    while (!set.IsEOF()) {
        QStringList cells;
        for (int i = 0; i < fields.size(); ++i) {
            cells << fields[i].m_strName.toUpper() + QLatin1Char('=') + set.m_texts[i];
        }
        rows << cells.join(QLatin1Char(';'));
        set.MoveNext();
    }
    rows.sort();
    return rows;
}

// The whole ledger state of a file: schema, rows of every ledger table and
// the parameter rows the upgrade touches.
inline QStringList StateOf(CDaoDatabase* db)
{
    QStringList out = SchemaOf(db);
    for (const QString& table : LedgerTables() + QStringList{"CKDW", "Flxz", "PzMakerKno", "LxFormList"}) {
        if (TableExists(db, table)) {
            out << table + QStringLiteral(" rows: ") + RowsOf(db, table).join(QStringLiteral(" / "));
        } else {
            out << table + QStringLiteral(" missing");
        }
    }
    const Condition items = Condition::Equals(QStringLiteral("CS"), ParamCode::ItemGroupNames) ||
                            Condition::Equals(QStringLiteral("CS"), ParamCode::ItemLevelLengths);
    for (const ParamRec& row : ParamRec::Table().Select(
             db, items, SortOrder::ByColumns({QStringLiteral("CS"), QStringLiteral("CSN"), QStringLiteral("CSNA")}))) {
        out << QStringLiteral("param %1/%2 %3=%4").arg(row.Cs).arg(row.CsN).arg(row.CsNa, row.CsVal);
    }
    return out;
}

inline void ExecAll(CDaoDatabase* db, const QStringList& statements)
{
    for (const QString& sql : statements) {
        db->Execute(sql);
    }
}

// The shapes of older files the upgrade starts from.
enum class OldShape {
    // Before items and units: no PRG, the journal without operators, an
    // asset table still to come, and two tables since dropped.
    BeforeItems,
    // Two dimensions and a unit flag: PRG without units, PM with KNO0,
    // KNO1 and DW, the units in CKDW, the chart with K0, K1 and DW.
    TwoDimensions,
};

inline void DropLedgerTables(CDaoDatabase* db, const QStringList& tables)
{
    for (const QString& table : tables) {
        db->Execute(QStringLiteral("DROP TABLE ") + table);
    }
}

inline void MakeOldShape(CDaoDatabase* db, OldShape shape)
{
    namespace oldshape = lxtest::oldshape;
    // Shared by both shapes: entry templates whose lines still carry the
    // direction 2 for "all dimensions", and a few accounts and vouchers.
    const QStringList templates = {
        "INSERT INTO AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) VALUES(1,1,'收款','101',2,'100','')",
        "INSERT INTO AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) VALUES(1,2,'收款','102',-2,'100','')",
        "INSERT INTO AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) VALUES(1,3,'收款','103',1,'5','')",
        "INSERT INTO AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) VALUES(1,4,'收款','103',-1,'5','')",
    };
    if (shape == OldShape::BeforeItems) {
        DropLedgerTables(db, {"SUBT", "P0", "CERDIR", "AUTDIR", "AUTCER", "PRG", "PM", "AST"});
        for (const TableDeclaration* table :
             {&oldshape::ChartBeforeItems(), &oldshape::JournalBeforeItems(), &oldshape::VouchersBeforeItems(),
              &oldshape::TemplateCatalogueBeforeItems(), &oldshape::CashFlowClasses(), &oldshape::MakerAccounts()}) {
            table->Create(db);
        }
        ExecAll(db, {
            "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) VALUES('101','现金',1,'0','0','','0',1,0)",
            "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) VALUES('102','银行存款',1,'0','0','','0',1,0)",
            "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) VALUES('102-01','工商银行',2,'0','0','','0',1,0)",
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20170101','',1,'上年结转','101',1,300,0,'4','01')",
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20170105','0001',1,'提现','101',1,50,0,'0','01')",
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20170105','0001',2,'提现','102-01',-1,50,0,'0','01')",
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20170207','0001',1,'存现','102-01',1,20,0,'0','02')",
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20170207','0001',2,'存现','101',-1,20,0,'0','02')",
            "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT) VALUES('20170105','0001','103','',1,'0','0','01')",
            "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT) VALUES('20170207','0001','102','',0,'0','0','02')",
            "INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','出纳','')",
            "INSERT INTO AUTDIR(N,NA) VALUES(1,'收款')",
            "INSERT INTO Flxz(N,NA) VALUES(1,'经营活动')",
            "INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(102,0,'分类账',0,0)",
            "INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(260,0,'现金流量表',0,0)",
            "INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(100,0,'记账凭证',0,0)",
        });
        oldshape::TemplateLinesBeforeUsingSub().Create(db);
        ExecAll(db, templates);
        return;
    }
    DropLedgerTables(db, {"SUBT", "P0", "AUTCER", "PRG", "PM"});
    for (const TableDeclaration* table :
         {&oldshape::ChartTwoDimensions(), &oldshape::JournalTwoDimensions(), &oldshape::ItemsTwoDimensions(),
          &oldshape::ItemJournalTwoDimensions(), &oldshape::Units()}) {
        table->Create(db);
    }
    ExecAll(db, {
        // Accounts: an ordinary one, one kept by unit (DW), one on groups 9 and 2.
        "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) VALUES('101','现金',1,'0','0','','0',1,0,'','','0')",
        "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) VALUES('102','拨款',1,'a','0','','0',1,0,'','','1')",
        "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) VALUES('103','支出',1,'a','0','','0',1,0,'9','2','0')",
        "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) VALUES('20170101','',1,'上年结转','101',1,300,0,'4','01','102','0','0')",
        "INSERT INTO PRG(KNO,Na) VALUES('9001','办公室')",
        "INSERT INTO PRG(KNO,Na) VALUES('9002','财务科')",
        "INSERT INTO PRG(KNO,Na) VALUES('2001','道路工程')",
        "INSERT INTO PRG(KNO,Na) VALUES('1001','人员经费')",
        "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,MK,TT,OPNO,LY,bz,JC) "
        "VALUES('20170105','0001',1,'付工程款','103','9001','2001','',-1,80,'0','01','102','0','0','0')",
        "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,MK,TT,OPNO,LY,bz,JC) "
        "VALUES('20170105','0001',2,'下拨','102','','','003',1,80,'0','01','102','0','0','0')",
        "INSERT INTO CKDW(KNO,NA) VALUES('003','东城所')",
    });
    // Groups 9 and 2 named, their level lengths stored.
    ParamRec(db).InsertArray({
        lxtest::Param(ParamCode::ItemGroupNames, 9, QStringLiteral("部门"), QStringLiteral("0")),
        lxtest::Param(ParamCode::ItemGroupNames, 2, QStringLiteral("项目"), QStringLiteral("0")),
        lxtest::Param(ParamCode::ItemLevelLengths, 54, QString(), QStringLiteral("1")),
        lxtest::Param(ParamCode::ItemLevelLengths, 55, QString(), QStringLiteral("3")),
        lxtest::Param(ParamCode::ItemLevelLengths, 101, QString(), QStringLiteral("3")),
    });
    oldshape::TemplateLinesBeforeUsingSub().Create(db);
    ExecAll(db, templates);
}

// A year file of the ledger module, made by the system as the new-year-file
// command makes it, and a session database open on it.
class LedgerYear : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("ledger"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        folder = root + QStringLiteral("/单位账套/");
        QDir().mkpath(folder);
        // The account sets of the test lie below its data root.
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        app.SetIdentity();
        app.CreateDataTypes();
        SetPrintHost(&app);
        path = MakeYear(QStringLiteral("2017"));
        ASSERT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
    }
    void TearDown() override
    {
        SetSchemaStatementObserver(nullptr);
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

    void Exec(const QStringList& statements) { ExecAll(&db, statements); }
    int Count(const QString& sql) { return SelectLong(&db, sql); }
    // The rows of a query of text columns, each joined by "|".
    QStringList Texts(const QString& sql, int columns)
    {
        LX_Dbset set(0, 0, columns, &db);
        for (int i = 0; i < columns; ++i) {
            set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
        }
        set.Open(dbOpenDynaset, sql);
        QStringList rows;
        while (!set.IsEOF()) {
            rows << set.m_texts.join(QLatin1Char('|'));
            set.MoveNext();
        }
        return rows;
    }

    QString root;
    QString folder;
    QString path;
    LedgerApp app;
    CDaoDatabase db;
};

} // namespace ledgertest

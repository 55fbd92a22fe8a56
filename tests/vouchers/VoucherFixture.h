#pragma once
// A year file of the ledger module, made by the system's own code, with a
// second module that keeps rows for vouchers: slips that follow a
// voucher's number (month, number, date, maker) and notes that go with a
// deleted voucher when their kind is 1. The second module can name a column
// its table does not have, so that the engine refuses a statement half way
// through a voucher's work.
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/TableColumns.h"
#include "ledger/CZwDataType.h"
#include "ledger/VoucherDependents.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/common/TestEnv.h"
#include "tests/common/YearFileCopies.h"
#include "ui/PrintHost.h"
#include "vouchers/VoucherStore.h"
#include "tests/common/QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

namespace vouchertest {

class SlipModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 9;
        m_tabLabel = QStringLiteral("票据");
        AddDocTemplate(nullptr);
    }
    void UpgradeData(CDaoDatabase* db, const UserTalk&) override
    {
        static const TableDeclaration slip(QStringLiteral("Slip"), {LongColumn("NO"), CharColumn("KTT", 2),
                                                                   CharColumn("CER", 4), CharColumn("T", 8),
                                                                   CharColumn("OPP", 3)});
        static const TableDeclaration note(QStringLiteral("Note"), {LongColumn("NO"), CharColumn("TT", 2),
                                                                   CharColumn("CER", 4), LongColumn("KIND")});
        static const TableDeclaration mark(QStringLiteral("Mark"), {CharColumn("TT", 2), CharColumn("CER", 4),
                                                                   CharColumn("MK", 1), CharColumn("REV", 3)});
        if (slip.CreateIfMissing(db)) {
            note.Create(db);
        }
        mark.CreateIfMissing(db);
    }
    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        const auto add = [&](const char* table, const char* columns, const Condition& condition = {}) {
            holders.append({QString::fromLatin1(table), QString::fromLatin1(columns).split(QLatin1Char(',')), condition});
        };
        if (kind == QLatin1String(kVoucherStateEvent) || kind == QLatin1String(kVoucherOperatorEvent)) {
            // Rows that carry a voucher's review state and its reviewer.
            const bool state = kind == QLatin1String(kVoucherStateEvent);
            add("Mark", state ? "TT,CER,MK" : "TT,CER,REV");
            add("Mark", "TT,CER");
            if (broken && state) {
                add("Mark", "TT,CER,NoSuchColumn");
            }
            return;
        }
        if (kind == QLatin1String(kVoucherNumberEvent)) {
            add("Slip", "KTT,CER,T,OPP");
            add("Missing", "TT,CER");
        } else if (kind == QLatin1String(kVoucherDeleteEvent)) {
            add("Note", "TT,CER", Condition::Equals(QStringLiteral("KIND"), 1));
        } else {
            return;
        }
        // A rule naming one column is no rule.
        add("Note", "TT");
        if (broken) {
            add("Note", "TT,NoSuchColumn");
        }
    }
    bool broken = false;
};

class VoucherApp : public CLxApp {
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
        slips = new SlipModule;
        slips->Create();
    }
    CZwDataType* ledger = nullptr;
    SlipModule* slips = nullptr;
};

// One line as the tests write them: a debit or a credit of the amount.
inline VoucherEntry Line(const QString& summary, const QString& account, int direction, double amount,
                         double quantity = 0)
{
    VoucherEntry line;
    line.summary = summary;
    line.account = account;
    line.direction = direction;
    line.amount = amount;
    line.quantity = quantity;
    return line;
}

inline VoucherRecord Header(const QString& month, const QString& number, const QString& maker = QStringLiteral("102"))
{
    VoucherRecord h;
    h.T = QStringLiteral("2017") + month + QStringLiteral("15");
    h.TT = month;
    h.CER = number;
    h.OPP = maker;
    return h;
}

// A year file of 2017 open as the session's year database, with operator
// 102 logged in.
class VoucherYear : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("vouchers"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        // The account sets of the test lie below its data root.
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        app.SetIdentity();
        app.CreateDataTypes();
        SetPrintHost(&app);
        const QString folder = root + QStringLiteral("/单位账套/");
        QDir().mkpath(folder);
        const NewYearFileResult made = lxtest::MakeYearFile(app, folder, QStringLiteral("2017"), QStringLiteral("qkd"), {});
        ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
        path = made.path;
        ASSERT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    }
    void TearDown() override
    {
        SetPrintHost(nullptr);
        app.SetYearDatabase(nullptr);
        RegistryStore::SetFilePath(QString());
    }

    void Exec(const QString& sql) { db.Execute(sql); }
    int Count(const QString& sql) { return SelectLong(&db, sql); }
    // The rows of a query of text columns, each joined by "|".
    QStringList Texts(const QString& sql, int columns)
    {
        LX_Dbset set(0, 0, columns, &db);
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
    void AddCategories(const QStringList& codes)
    {
        for (const QString& code : codes) {
            Exec(QStringLiteral("INSERT INTO CerCls(CNO,NA) VALUES('%1','类%1')").arg(code));
        }
    }
    // A voucher with two lines through the store; true when stored.
    bool Store(const QString& month, const QString& number, const QString& maker = QStringLiteral("102"))
    {
        return InsertVoucher(Header(month, number, maker),
                             {Line(QStringLiteral("提现"), QStringLiteral("101"), 1, 50),
                              Line(QStringLiteral("提现"), QStringLiteral("102"), -1, 50)},
                             &db)
            == 1;
    }
    // Every voucher as "month/number" in order.
    QStringList Numbers() { return Texts(QStringLiteral("Select TT+'/'+CER From CerDir Order By TT,CER"), 1); }

    QString root;
    QString path;
    VoucherApp app;
    CDaoDatabase db;
};

} // namespace vouchertest

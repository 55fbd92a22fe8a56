#pragma once
// A year file with accounts, operators 102 to 104, the rights of voucher
// work for the logged-in operator 102, the operation log on, and a bare
// voucher form document whose query texts the voucher list uses.
#include "tests/vouchers/VoucherFixture.h"

#include "forms/CLxDoc.h"
#include "shell/CLxLog.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "vouchers/VoucherListDialog.h"

#include <memory>

namespace vouchertest {

class ListTest : public VoucherYear {
protected:
    void SetUp() override
    {
        VoucherYear::SetUp();
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101','现金',1,'0','0')"));
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('102','银行',1,'0','0')"));
        for (const char* op : {"102", "103", "104"}) {
            Exec(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('%1','员%1','')").arg(QString::fromLatin1(op)));
        }
        Grant({QStringLiteral("0114"), QStringLiteral("0116"), QStringLiteral("0117"), QStringLiteral("0118")});
        doc.m_pDatabase = &db;
        doc.m_module = app.ledger;   // as the voucher list's template hands it
        app.GetOperEnv().SetFilePath(path);
        app.SetLogOn(true);
        app.GetLog().BeginWork(QString());
        doc.QueryTexts() = {QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("20170315"),
                            QStringLiteral("0"), QStringLiteral("0"), QString(), QString(), QString(), QString(),
                            QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("1"),
                            QStringLiteral("1"), QStringLiteral("1")};
    }
    void TearDown() override
    {
        dialog.reset();
        app.GetLog().EndWork(QString());
        app.GetLogDatabase().Close();
        VoucherYear::TearDown();
    }
    // The logged-in operator with exactly these rights, read as a login does.
    void Grant(const QStringList& rights, const QString& opno = QStringLiteral("102"))
    {
        Exec(QStringLiteral("Delete From PWR Where OPNO='%1'").arg(opno));
        for (const QString& right : rights) {
            Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('%1','%2')").arg(opno, right));
        }
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, opno, false, QStringLiteral("qkd")));
        env.SetOperator(opno, QStringLiteral("员") + opno);
        env.LoadRights();
        env.Close();
    }
    // The list as the voucher document opens it: the session's operator.
    VoucherListDialog& Dialog()
    {
        dialog = std::make_unique<VoucherListDialog>(&doc, sessionOperator, 0);
        dialog->OnInitDialog();
        return *dialog;
    }
    QStringList Shown()
    {
        QStringList rows;
        VoucherListCtrl* list = dialog->List();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            rows << list->GetItemText(i, 0);
        }
        return rows;
    }
    void SelectAll()
    {
        for (int i = 0; i < dialog->List()->GetItemCount(); ++i) {
            dialog->List()->SetItemSelected(i, true);
        }
    }
    // The operation log's texts of module 1 code 5.
    QStringList VoucherLog()
    {
        QStringList texts;
        if (!app.GetLogDatabase().IsOpen()) {
            return texts;
        }
        LX_Dbset set(0, 0, 1, &app.GetLogDatabase());
        set.m_textNames = {QStringLiteral("Expr1000")};
        set.Open(dbOpenSnapshot, QStringLiteral("SELECT RTrim(sNote) FROM LxLog WHERE nTaskID=105"));
        for (; !set.IsEOF(); set.MoveNext()) {
            texts << set.m_texts[0];
        }
        return texts;
    }

    CLxDoc doc;
    lxtest::SessionVoucherOperator sessionOperator;
    std::unique_ptr<VoucherListDialog> dialog;
};

} // namespace vouchertest

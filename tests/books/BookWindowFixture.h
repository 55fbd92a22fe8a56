#pragma once
// A year of the ledger module with a main window, operator 102 logged in
// with the right to open vouchers, and a stand-in voucher form that keeps
// the arguments a book's drill-down gives it.
#include "forms/CForthView.h"
#include "forms/CLxDoc.h"
#include "forms/CLxDocTemplate.h"
#include "platform/fw/App.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/books/BooksFixture.h"
#include "ui/CLxChildFrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

namespace bookstest {

// The arguments the stand-in voucher form was last opened with.
inline QStringList g_voucherArguments;

class VoucherStandIn : public CLxDoc {
public:
    bool AcceptArguments(QStringList arguments) override
    {
        g_voucherArguments = arguments;
        return true;
    }
};

class BookWindowTest : public BooksYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        BooksYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        g_voucherArguments.clear();
        Exec({QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','员102','')")});
        Grant({QStringLiteral("0114")});
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        Flush();
        BooksYear::TearDown();
    }
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Operator 102 with exactly these rights, read as a login does.
    void Grant(const QStringList& rights)
    {
        Exec({QStringLiteral("Delete From PWR Where OPNO='102'")});
        for (const QString& right : rights) {
            Exec({QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','%1')").arg(right)});
        }
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("员102"));
        env.LoadRights();
        env.Close();
    }
    // The voucher form (template 100, form 0) of the accounting module.
    CLxDocTemplate* RegisterVoucherForm()
    {
        auto* voucher = new CLxDocTemplate(
            IDR_LEDGER, [] { return new VoucherStandIn; }, [] { return new CLxChildFrm; },
            [] { return new CForthView; }, 100, 0);
        voucher->m_nModule = 1;
        voucher->m_module = app.ledger;
        app.AddDocTemplate(voucher);
        voucher->AddForm(0, QStringLiteral("记账凭证"), QString(), 0, QStringLiteral("0114"), 600, 0);
        return voucher;
    }

    CLxMainFrm* frame = nullptr;
};

} // namespace bookstest

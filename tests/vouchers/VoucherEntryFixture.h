#pragma once
// The voucher window in a main window: a chart with cash, bank, a quantity
// account, a dollar account with its rates and gain/loss account, the
// rights of voucher work for the operator logged in, and helpers that type
// into the view with keys as a user does.
#include "tests/vouchers/VoucherSessionFixture.h"

#include "forms/CLxDocTemplate.h"
#include "platform/fw/CmdTarget.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/UiScript.h"
#include "vouchers/CLxzwpzChild.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>


namespace vouchertest {

// The voucher view with a page of a fixed number of rows when printing.
class EntryTestView : public CLxzwpzView {
public:
    int GetVisibleRowCount(bool printing) override
    {
        return printing && printedRowsPerPage > 0 ? printedRowsPerPage : CLxzwpzView::GetVisibleRowCount(printing);
    }
    static inline int printedRowsPerPage = 0;
};

class EntryTest : public ListTest {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        ListTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        EntryTestView::printedRowsPerPage = 0;
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN) VALUES('501','材料',1,'0','1','吨')"));
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN) VALUES('601','美元存款',1,'0','2','USD')"));
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('701','汇兑损益',1,'0','0')"));
        Exec(QStringLiteral("INSERT INTO Wbt(WNO,NA,HO) VALUES('USD','美元','701')"));
        Exec(QStringLiteral("INSERT INTO Wbr(WNO,T,MY1,MY2) VALUES('USD','20170101',100,680)"));
        Exec(QStringLiteral("INSERT INTO Wbr(WNO,T,MY1,MY2) VALUES('USD','20170310',100,690)"));
        Grant(AllRights());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1100, 760);
        voucher = new CLxDocTemplate(
            IDR_LEDGER, [] { return new CLxzwpzDoc; }, [] { return new CLxzwpzChild; },
            [] { return new EntryTestView; }, CLxzwpzView::kTemplate, 0);
        voucher->m_nModule = 1;
        voucher->m_module = app.ledger;
        app.AddDocTemplate(voucher);
        voucher->AddForm(0, QStringLiteral("记账凭证"), QStringLiteral("记账凭证"), 0, QStringLiteral("0114"), 636, 0);
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        Flush();
        ListTest::TearDown();
    }
    static QStringList AllRights()
    {
        return {QStringLiteral("0101"), QStringLiteral("0114"), QStringLiteral("0116"), QStringLiteral("0117"),
                QStringLiteral("0118"), QStringLiteral("0121"), QStringLiteral("0122"), QStringLiteral("0124")};
    }
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A new voucher dated 2017-03-15.
    CLxzwpzDoc* OpenNew()
    {
        auto* doc = static_cast<CLxzwpzDoc*>(voucher->OpenForm(voucher->m_forms.first(), 0, 1, 0));
        Flush();
        if (doc) {
            doc->m_edited.T = QStringLiteral("20170315");
            doc->UpdateNotes(1);
        }
        return doc;
    }
    // The vouchers of these keys, chosen in the list.
    CLxzwpzDoc* OpenChosen(const QStringList& keys)
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(VoucherListDialog::IDD, [keys](QDialog& d) {
            auto& list = static_cast<VoucherListDialog&>(d);
            list.Combo(VoucherListDialog::IDC_MONTH)->setCurrentIndex(0);
            list.OnComboChosen(VoucherListDialog::IDC_MONTH);
            list.List()->SelectItemsByText(keys);
            list.OnOK();
        });
        auto* doc = static_cast<CLxzwpzDoc*>(voucher->OpenForm(voucher->m_forms.first(), 1, 1, 0));
        Flush();
        return doc;
    }
    static EntryTestView* View(CLxDoc* doc)
    {
        return doc && !doc->Views().isEmpty() ? dynamic_cast<EntryTestView*>(doc->Views().first()) : nullptr;
    }
    static CLxzwpzChild* Frame(CLxDoc* doc)
    {
        EntryTestView* view = View(doc);
        return view ? qobject_cast<CLxzwpzChild*>(view->GetParentFrame()) : nullptr;
    }
    // A key through the application, as the keyboard sends it: the
    // window's accelerators first, then the view.
    static void Key(QWidget* view, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(view, &press);
        Flush();
    }
    static void Type(QWidget* view, const QString& text)
    {
        for (const QChar c : text) {
            Key(view, 0, Qt::NoModifier, QString(c));
        }
    }
    // The caret into the cell of a column id.
    static void Go(CLxzwpzView* view, int row, int columnId)
    {
        auto* doc = view->GetVoucherDocument();
        view->SetCurrentCell(row, doc->FindShownColumn(columnId), 0, QStringLiteral("TEXT"));
        Flush();
    }
    // The cell's text replaced by typing, the caret left on it.
    static void Retype(CLxzwpzView* view, int row, int columnId, const QString& text)
    {
        Go(view, row, columnId);
        Key(view, Qt::Key_End);
        for (qsizetype n = view->GetVoucherDocument()->RowCell(row, columnId).size(); n > 0; --n) {
            Key(view, Qt::Key_Backspace);
        }
        Type(view, text);
    }
    // The caret onto a head field.
    static void GoField(CLxzwpzView* view, const QString& name)
    {
        int row = 0, cell = 0, tail = 0;
        ASSERT_TRUE(view->GetVoucherDocument()->FindNote(name, row, cell, tail));
        view->SetCurrentCell(row, cell, 0, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
        Flush();
    }
    static void Run(CLxzwpzView* view, int command)
    {
        fw::ExecuteCommand(view, command);
        Flush();
    }

    CLxMainFrm* frame = nullptr;
    CLxDocTemplate* voucher = nullptr;
};

} // namespace vouchertest

#pragma once
// A year file with the main window, a logged-in operator who may read the
// books, and the ledger form registered with the accounting module, so that
// the ledger opens as the template box opens it. The query dialog is
// answered by scripts that fill it as a user does.
#include "books/CZwSanLDoc.h"
#include "core/ParamRec.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/AccountListDialog.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/books/BooksFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace bookstest {

// What a user puts into the query dialog before pressing "打开".
struct Query {
    QStringList select = {};      // accounts selected in the list (their level is entered first)
    QString code = {};            // typed into "当前科目"; null keeps the selection's
    QString first = QStringLiteral("01");
    QString last = QStringLiteral("12");
    bool multiColumn = false;
    bool hideEmpty = true;
    bool repeat = false;
    bool subPages = false;
    int firstPageColumns = 5;
};

inline std::function<void(QDialog&)> Fill(const Query& q)
{
    return [q](QDialog& d) {
        auto& pick = static_cast<AccountListDialog&>(d);
        if (!q.select.isEmpty()) {
            const QString level = q.select.first().contains(QLatin1Char('-'))
                                      ? q.select.first().section(QLatin1Char('-'), 0, -2)
                                      : QString();
            if (pick.CurrentLevel() != level) {
                pick.SetCurrentLevel(level);
                pick.LoadLevel();
            }
            pick.CodeList().CurrentView()->selectionModel()->clearSelection();
            // As a user picks them: the first clicked, the others added to it.
            pick.CodeList().SelectItemsByText({q.select.first()});
            pick.CodeList().SelectItemsByText(q.select.mid(1));
        }
        if (!q.code.isNull()) {
            lxtest::Edit(d, AccountListDialog::IDC_CURRENT_ACCOUNT)->setText(q.code);
        }
        lxtest::Edit(d, AccountListDialog::IDC_FIRST_MONTH)->setText(q.first);
        lxtest::Edit(d, AccountListDialog::IDC_LAST_MONTH)->setText(q.last);
        lxtest::Control<QAbstractButton>(d, AccountListDialog::IDC_MULTI_COLUMN)->setChecked(q.multiColumn);
        lxtest::Control<QAbstractButton>(d, AccountListDialog::IDC_HIDE_EMPTY)->setChecked(q.hideEmpty);
        lxtest::Control<QAbstractButton>(d, AccountListDialog::IDC_CONTINUATION)->setChecked(q.repeat);
        lxtest::Control<QAbstractButton>(d, AccountListDialog::IDC_WITH_SUB_BOOKS)->setChecked(q.subPages);
        lxtest::Control<QComboBox>(d, AccountListDialog::IDC_FIRST_PAGE_COLUMNS)->setCurrentIndex(q.firstPageColumns - 3);
        lxtest::Click(d, AccountListDialog::IDC_OPEN);
    };
}

class LedgerDocYear : public BooksYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        const QString bin = lxtest::MakeTempDir(QStringLiteral("ledgerdoc"));
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        BooksYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        Exec({"INSERT INTO PWR(OPNO,PWR) VALUES('102','0101')"});
        COperEnv& env = app.GetOperEnv();
        env.SetFilePath(path);
        env.SetYear(2017);
        // The session stays open: the business month is read from it.
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        env.LoadRights();
        CLxDocTemplate* ledgerForm = CZwSanLDoc::CreateTemplate(1);
        ledgerForm->m_module = app.ledger;
        app.AddDocTemplate(ledgerForm);
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        Flush();
        app.GetOperEnv().Close();
        BooksYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Opens the ledger from the template box with the query answered so.
    CZwSanLDoc* Open(const Query& q)
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountListDialog::IDD, Fill(q));
        CLxDoc* doc = app.ledger->OpenForm(CZwSanLDoc::kTemplate, 0, {});
        Flush();
        return qobject_cast<CZwSanLDoc*>(doc);
    }
    // The drill-down open of another form.
    CZwSanLDoc* OpenWith(const QStringList& arguments)
    {
        CLxDoc* doc = app.ledger->OpenForm(CZwSanLDoc::kTemplate, 0, arguments);
        Flush();
        return qobject_cast<CZwSanLDoc*>(doc);
    }
    CLxDocTemplate* Template() { return app.ledger->FindTemplate(CZwSanLDoc::kTemplate); }
    // A document keyed to the form as the template keys it, prepared for
    // the code without opening a window.
    std::unique_ptr<CZwSanLDoc> Prepared(const QString& code, int multiColumn = 0, int choice = 0)
    {
        auto doc = std::make_unique<CZwSanLDoc>();
        doc->m_nModule = 1;
        doc->m_module = app.ledger;
        doc->m_nFlag = CZwSanLDoc::kTemplate;
        doc->m_formEntry = Template()->m_forms.first();
        doc->PrepareOpen();
        doc->m_accountList = QStringList{code};
        doc->m_multiColumnOption = multiColumn;
        doc->m_outputChoice = choice;
        doc->BuildDefinition();
        doc->PrepareAccount();
        return doc;
    }

    QStringList StoredTexts(int form)
    {
        QStringList texts;
        ParamRec(app.GetSettingsDatabase()).LoadTextList(9000, CZwSanLDoc::kTemplate, form, texts,
                                                         app.GetSettingsDatabase());
        return texts;
    }
    void StoreTexts(const QStringList& texts)
    {
        ParamRec param(app.GetSettingsDatabase());
        param.DeleteTextList(9000, CZwSanLDoc::kTemplate, 0, app.GetSettingsDatabase());
        param.SaveTextList(9000, CZwSanLDoc::kTemplate, 0, texts, app.GetSettingsDatabase());
    }

    // The shown cells of every row joined by "|".
    static QStringList Grid(const CLxDoc* doc)
    {
        QStringList rows;
        for (const QStringList& row : doc->m_rows) {
            rows << row.mid(0, doc->m_nShown).join(QLatin1Char('|'));
        }
        return rows;
    }
    // The four extra cells of every row joined by "|" (a TAB shows as "/").
    static QStringList Extras(const CLxDoc* doc)
    {
        QStringList rows;
        for (const QStringList& row : doc->m_rows) {
            QString cells = row.mid(doc->m_nShown).join(QLatin1Char('|'));
            cells.replace(QLatin1Char('\t'), QLatin1Char('/'));
            rows << cells;
        }
        return rows;
    }
    // The captions of the shown columns.
    static QStringList Captions(const CLxDoc* doc)
    {
        QStringList out;
        for (const FormColumn& c : doc->m_definition.m_columns) {
            if (c.IsShown()) {
                out << CLxDoc::ColumnCaption(c);
            }
        }
        return out;
    }
    static QStringList Blocks(const FormDefinition& def)
    {
        QStringList blocks;
        for (const FormHeaderBlock& b : def.m_headerBlocks) {
            blocks << QStringLiteral("%1,%2-%3,%4 %5").arg(b.nCol1).arg(b.nRow1).arg(b.nCol2).arg(b.nRow2).arg(b.sWords);
        }
        return blocks;
    }

    void SetBusinessMonth(int month) { Exec({QStringLiteral("UPDATE SYSTAB SET MM=%1").arg(month)}); }

    CLxMainFrm* frame = nullptr;
};

} // namespace bookstest

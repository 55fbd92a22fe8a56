// The appropriation slip card opened from the treasury module: refused
// without the expenditure roles, otherwise the card in the payee's shape,
// and print-on-save kept from one opening to the next.
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/CYsBkListView.h"
#include "treasury/CYsBkView.h"
#include "ui/CLxListCtrl.h"

#include <QApplication>

#include <algorithm>

namespace treasurytest {
namespace {

// Opens the card through the treasury module inside a real main window, to check what the document
// alone cannot show: the refusal on opening, the two views, the card's size, and a setting that
// outlives the document. SetUp goes from program path and settings to main window, rights and year
// database. Tests bind the expenditure roles themselves and go through OpenCard. Documents are
// closed and their deferred deletions run before the base fixture is torn down.
class CardForm : public SlipYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        const QString bin = lxtest::MakeTempDir(QStringLiteral("slipcard"));
        // The program path points into a temporary directory before the settings are opened, and
        // TearDown clears it again.
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        OpenWithTables(QStringLiteral("qkd"));
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1200, 800);
        app.GetOperEnv().SetFilePath(path);
        app.GetOperEnv().SetYear(2017);
        // The form's right and the slip right of the clerk.
        ExecAll({"INSERT INTO PWR(OPNO,PWR) VALUES('102','0160')", "INSERT INTO PWR(OPNO,PWR) VALUES('102','1161')"});
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        app.SetYearDatabase(&db);
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        Flush();
        SlipYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    // Outside an event loop processEvents alone leaves deleteLater requests pending, so these are
    // sent explicitly first.
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Returns null when opening was refused, since qobject_cast passes a null document through.
    CYsBkDoc* OpenCard()
    {
        CLxDoc* doc = Module().OpenForm(CYsBkDoc::kTemplate, 0, {});
        Flush();
        return qobject_cast<CYsBkDoc*>(doc);
    }

    CLxMainFrm* frame = nullptr;
};

TEST_F(CardForm, WithoutExpenditureRolesTheCardDoesNotOpen)
{
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    ui.ExpectMessage(QStringLiteral("未定义收支项目与会计科目的关系，即“子目结构”！"), fw::IDOK);
    EXPECT_EQ(OpenCard(), nullptr);
}

TEST_F(CardForm, TheCardOpensOnTheMainWindowsAreaAndKeepsPrintOnSave)
{
    Role(2, QStringLiteral("501"));
    Role(3, QStringLiteral("502"));
    CYsBkDoc* doc = OpenCard();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Views().size(), 2);
    EXPECT_NE(qobject_cast<CYsBkListView*>(doc->Views().first()), nullptr);
    EXPECT_NE(qobject_cast<CYsBkFrmView*>(doc->Views().last()), nullptr);
    const QSize client = frame->contentsRect().size();
    // Five sixths of the main window, less what the list's columns lack of the sixth left to them.
    auto* list = qobject_cast<CYsBkListView*>(doc->Views().first());
    ASSERT_NE(list, nullptr);
    // With a client width of 1200 the list is left 200; columns needing 260 lack 60, so the card
    // gets 1000 less 15 less 60, which is 925.
    const int lacking = std::max(0, list->GetListCtrl().GetDetailsWidth() - client.width() / 6);
    EXPECT_EQ(doc->m_layout.nCardWidth + lacking, client.width() * 5 / 6 - 15);
    EXPECT_EQ(doc->m_layout.nCardHeight, client.height() * 9 / 10);
    EXPECT_EQ(doc->GetCardTitle(0), QStringLiteral("拨款凭证"));
    ASSERT_EQ(doc->printOnSave, 0);
    doc->OnCmdMsg(CYsBkDoc::ID_SAVE_OVERLAY_PRINT, fw::CmdKind::Run, nullptr);
    // Closing writes print-on-save into the query texts, from which the next card reads it. The
    // old pointer must not be used after this and is replaced below.
    app.CloseAllDocuments(true);
    Flush();

    doc = OpenCard();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->printOnSave, 1);
    EXPECT_EQ(doc->QueryTexts().value(7), QStringLiteral("1"));
}

} // namespace
} // namespace treasurytest

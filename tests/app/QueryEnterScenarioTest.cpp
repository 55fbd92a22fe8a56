// A query dialog opened from the template box with Ctrl+O, its account typed
// and Enter pressed on as a user does: Enter passes the pickers and the
// names they show and, on 打开, acts: an account that is none is refused
// naming what is missing, an account kept by items opens its book.
#include "multidim/CCkBookDoc.h"
#include "multidim/DimBookOpenDialog.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "platform/fw/ScriptedResponder.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class QueryEnter : public producttest::ConfigurationScenario, public ::testing::WithParamInterface<const char*> {
protected:
    QueryEnter() : ConfigurationScenario(QStringLiteral("回车查询单位"), QString::fromLatin1(GetParam())) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // 501 kept by budget subject and unit; 101 kept by no item.
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                                       "Values('501','支出',1,'a','0',1,'3','','','','9')"),
                        dbFailOnError);
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                                       "Values('101','存款',1,'0','0',1,'','','','','')"),
                        dbFailOnError);
        GrantModule(1);
    }

    // The row of the form in the template box selected and focused, as a
    // click on it leaves it; its list's rows.
    QAbstractItemView* SelectInTemplateBox(int templateNumber)
    {
        CLxTemplateList* list = SelectFormRow(templateNumber).list;
        if (list == nullptr) {
            ADD_FAILURE() << "no list shows template " << templateNumber;
            return nullptr;
        }
        QAbstractItemView* rows = list->CurrentView();
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        rows->setFocus();
        QApplication::processEvents();
        return rows;
    }
};

// The account typed, then Enter from field to field: 999 is refused at
// 打开, the focus back on the account; 101 (no items) likewise; 501 opens
// its ledger. Enter on a focused 打开 acts as a click does.
TEST_P(QueryEnter, EnterReachesOpenAndActsOnIt)
{
    const struct {
        const char* typed;
        bool opens;
    } cases[] = {{"999", false}, {"101", false}, {"501", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QAbstractItemView* rows = SelectInTemplateBox(CCkBookDoc::kTemplate);
        ASSERT_TRUE(rows);
        lxtest::UiScript ui;
        bool reachedOpen = false;
        ui.ExpectDialog(DimBookOpenDialog::IDD, [&](QDialog& d) {
            auto* code = lxtest::Control<QLineEdit>(d, DimBookOpenDialog::IDC_ACCOUNT);
            ASSERT_EQ(d.focusWidget(), code);
            // Keys as the keyboard gives them, to the window in front.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            for (const char* k = c.typed; *k; ++k) {
                QTest::keyClick(d.windowHandle(), *k);
            }
            EXPECT_EQ(code->text(), QString::fromLatin1(c.typed));
            lxtest::UiScript refusal;
            if (!c.opens) {
                refusal.ExpectMessage(QStringLiteral("未指定会计科目！"), fw::IDOK);
            }
            for (int presses = 0; presses < 8 && d.isVisible() && !(refusal.Done() && !c.opens); ++presses) {
                QWidget* at = d.focusWidget();
                reachedOpen = reachedOpen || fw::ControlId(at) == fw::IDOK;
                QTest::keyClick(d.windowHandle(), Qt::Key_Return);
                QApplication::processEvents();
            }
            EXPECT_TRUE(refusal.Done()) << refusal.Messages().join(QLatin1Char('\n')).toStdString();
            if (!c.opens) {
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(d.focusWidget(), code);
                QTest::keyClick(code, Qt::Key_Escape);
            }
        });
        QTest::keyClick(rows, Qt::Key_O, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(reachedOpen);
        fw::ChildFrame* child = frame->MDIGetActive();
        auto* book = child ? qobject_cast<CCkBookDoc*>(child->GetActiveDocument()) : nullptr;
        EXPECT_EQ(book != nullptr, c.opens);
        CloseDocuments();
    }
}

// Every query dialog the template box opens with Ctrl+O whose fields have
// pickers beside them: Enter pressed on from the field the dialog starts in
// passes the pickers (no list opens) and reaches the button that ends the
// dialog, which opens the book or refuses the query saying why.
TEST_P(QueryEnter, EveryQueryDialogsEnterPassesItsPickers)
{
    for (int module : {3, 12}) {
        GrantModule(module);
    }
    const QList<int> queries = {236, 232, 233, 234, 107, 106, 108, 229, 223, 261, 260};
    int walked = 0;
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        auto* module = dynamic_cast<CFormDataType*>(app->DataTypes().value(tab));
        CLxTemplateList* list = module ? module->TemplateList() : nullptr;
        for (int row = 0; list && row < list->GetItemCount(); ++row) {
            if (!queries.contains(list->RowTemplate(row))) {
                continue;
            }
            const int number = list->RowTemplate(row);
            SCOPED_TRACE(number);
            QAbstractItemView* rows = SelectInTemplateBox(number);
            ASSERT_TRUE(rows);
            // What the book says once it opens is its own affair here.
            fw::ScriptedResponder ui;
            QStringList passed;
            bool ended = false;
            ui.ExpectDialog(0, [&](QDialog& d) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                // Whatever the dialog answers: a refusal is the end of the walk.
                fw::ScriptedResponder answers;
                answers.ExpectMessage(fw::IDOK);
                for (int presses = 0; presses < 24 && d.isVisible() && answers.Transcript().isEmpty(); ++presses) {
                    QWidget* at = d.focusWidget();
                    passed << QStringLiteral("%1#%2").arg(at ? at->metaObject()->className() : "-").arg(fw::ControlId(at));
                    QTest::keyClick(d.windowHandle(), Qt::Key_Return);
                    QApplication::processEvents();
                }
                for (const fw::ScriptedResponder::Record& r : answers.Transcript()) {
                    EXPECT_EQ(r.kind, fw::ScriptedResponder::Kind::Message)
                        << "Enter opened " << r.className.toStdString() << " after " << passed.join(' ').toStdString();
                }
                ended = !d.isVisible() || !answers.Transcript().isEmpty();
                if (d.isVisible()) {
                    d.reject();
                }
            });
            QTest::keyClick(rows, Qt::Key_O, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_TRUE(ended) << "Enter never ended the dialog: " << passed.join(' ').toStdString();
            ASSERT_FALSE(ui.Transcript().isEmpty());
            EXPECT_EQ(ui.Transcript().first().kind, fw::ScriptedResponder::Kind::Dialog);
            CloseDocuments();
            ++walked;
        }
    }
    EXPECT_GE(walked, 3);
}

INSTANTIATE_TEST_SUITE_P(Configurations, QueryEnter, ::testing::Values("qkd", "gkd", "tvd"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

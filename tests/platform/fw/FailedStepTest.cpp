// A step in which a handler failed goes no further than the next place where
// work begins that the user would see or keep: no message box, question,
// dialog, file dialog or menu opens and no transaction begins after it, even
// where the step's code catches the error and goes on. Its guard shows the
// first error once, and the next step is whole again.
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/DbTransaction.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

namespace {

const QString kReadFailure = QStringLiteral("数据库出错");

std::runtime_error ReadFailure(const QString& text = kReadFailure)
{
    return std::runtime_error(text.toStdString());
}

// A window with a code field whose handler reads what the code names and
// fails, as a handler does whose table is gone.
class CodeWindow : public QWidget {
public:
    CodeWindow()
    {
        code = new QLineEdit(this);
        fw::ConnectControl(code, &QLineEdit::textChanged, this, [] { throw ReadFailure(); });
    }

    // The program puts a code in the field: the handler fails inside the
    // step that does so.
    void ShowCode(const QString& text) { code->setText(text); }

    QLineEdit* code;
};

// What the step goes on to after its handler failed.
struct After {
    const char* name;
    std::function<void()> run;
};

void AskToSave()
{
    fw::MessageBox(QStringLiteral("保存吗？"), QStringLiteral("会计科目"), fw::MB_YESNO | fw::MB_ICONQUESTION);
}

const After kAfter[] = {
    {"DoneMessage", [] { fw::AfxMessageBox(QStringLiteral("已完成！")); }},
    {"Question", AskToSave},
    {"FileDialog",
     [] {
         fw::FileDialogRequest request;
         request.open = false;
         fw::FileDialog(request);
     }},
    {"PopupMenu",
     [] {
         fw::PopupMenuRequest request;
         request.items.append({1, QStringLiteral("删除")});
         fw::TrackPopupMenu(request);
     }},
    // The step's code takes the error for one of its own and goes on.
    {"ErrorCaughtThenQuestion",
     [] {
         try {
             fw::AfxMessageBox(QStringLiteral("已完成！"));
         } catch (const std::exception&) {
         }
         AskToSave();
     }},
    // The step's code tells an error of its own: the first one is told.
    {"ItsOwnErrorReported", [] { fw::ReportException(ReadFailure(QStringLiteral("另一个错误"))); }},
};

void PrintTo(const After& after, std::ostream* out)
{
    *out << after.name;
}

class FailedStep : public ::testing::TestWithParam<After> {};

TEST_P(FailedStep, OpensNothingAfterAndShowsItsErrorOnce)
{
    CodeWindow window;
    lxtest::UiScript ui;
    ui.ExpectMessage(kReadFailure, fw::IDOK);
    bool reached = false;
    EXPECT_FALSE(fw::RunGuarded([&] {
        window.ShowCode(QStringLiteral("501"));
        GetParam().run();
        reached = true;
    }));
    EXPECT_FALSE(reached);
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_EQ(ui.Transcript().at(0).kind, fw::ScriptedResponder::Kind::Message);
    EXPECT_EQ(ui.Transcript().at(0).text, kReadFailure);
    EXPECT_EQ(ui.Transcript().at(0).icon, fw::MB_ICONSTOP);
}

INSTANTIATE_TEST_SUITE_P(, FailedStep, ::testing::ValuesIn(kAfter),
                         [](const ::testing::TestParamInfo<After>& info) { return std::string(info.param.name); });

// The next step after a failed one asks and tells as before.
TEST(FailedStepThen, TheNextStepIsWhole)
{
    CodeWindow window;
    lxtest::UiScript ui;
    ui.ExpectMessage(kReadFailure, fw::IDOK);
    ui.ExpectMessage(QStringLiteral("保存吗？"), fw::IDYES);
    EXPECT_FALSE(fw::RunGuarded([&] {
        window.ShowCode(QStringLiteral("501"));
        AskToSave();
    }));
    EXPECT_TRUE(fw::RunGuarded(AskToSave));
    EXPECT_EQ(ui.Transcript().size(), 2);
}

// Input the user gives while a failed step still runs (an event loop the
// step turns delivers it) is the user's own step: its error is told, and
// the failed step's own error after it, each once.
TEST(FailedStepThen, TheUsersOwnActionMeanwhileTellsItsOwnError)
{
    CodeWindow window;
    auto* other = new QPushButton(QStringLiteral("&N.注释"), &window);
    fw::ConnectControl(other, &QPushButton::clicked, &window, [] { throw ReadFailure(QStringLiteral("注释出错")); });
    window.show();
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("注释出错"), fw::IDOK);
    ui.ExpectMessage(kReadFailure, fw::IDOK);
    EXPECT_FALSE(fw::RunGuarded([&] {
        window.ShowCode(QStringLiteral("501"));
        QTest::mouseClick(other, Qt::LeftButton);
    }));
    ASSERT_EQ(ui.Transcript().size(), 2);
    EXPECT_EQ(ui.Transcript().at(1).text, kReadFailure);
}

// A write the failed step would go on to, begun after the failure or
// nested in one begun before it.
class FailedStepWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Create(lxtest::MakeTempDir(QStringLiteral("failedstep")) + QStringLiteral("/2016.qkd"));
        db.Execute("Create Table Subt(KNO Char(20))");
    }
    void TearDown() override
    {
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }

    void Save(const QString& code)
    {
        DbTransaction transaction(&db);
        db.Execute(QStringLiteral("Insert Into Subt(KNO) Values('%1')").arg(code));
        transaction.Commit();
    }

    QStringList Stored() { return lxtest::ReadLines(db, QStringLiteral("Select KNO From Subt Order By KNO")); }

    CDaoDatabase db;
    CodeWindow window;
};

TEST_F(FailedStepWrite, NothingIsStored)
{
    const std::function<void()> steps[] = {
        [&] {
            window.ShowCode(QStringLiteral("501"));
            Save(QStringLiteral("501"));
        },
        [&] {
            DbTransaction outer(&db);
            db.Execute("Insert Into Subt(KNO) Values('502')");
            window.ShowCode(QStringLiteral("502"));
            Save(QStringLiteral("503"));
            outer.Commit();
        },
        // The step's code takes the refused write for a failure of its own
        // and writes again.
        [&] {
            window.ShowCode(QStringLiteral("504"));
            try {
                Save(QStringLiteral("504"));
            } catch (const std::exception&) {
            }
            Save(QStringLiteral("505"));
        },
    };
    for (const auto& step : steps) {
        lxtest::UiScript ui;
        ui.ExpectMessage(kReadFailure, fw::IDOK);
        EXPECT_FALSE(fw::RunGuarded(step));
        EXPECT_EQ(ui.Transcript().size(), 1);
        EXPECT_EQ(CDaoWorkspace::Default().GetTransactionLevel(), 0);
    }
    EXPECT_EQ(Stored(), QStringList());
    // A step whose handlers went through writes.
    EXPECT_TRUE(fw::RunGuarded([&] { Save(QStringLiteral("506")); }));
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("506")});
}

} // namespace

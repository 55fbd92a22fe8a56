// A view's buttons, check boxes and radio buttons, and its combo boxes,
// edits and lists, run their handlers as the menus run commands: an error
// that escapes a handler is shown as a menu command's is, the control
// finishes its click, choice or typing, and the view goes on.
#include "platform/fw/Dialog.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/View.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

namespace {

const QString kFailure = QStringLiteral("数据库出错");

// Each handler fails while `failing` is set, else notes that it ran.
class GuardedView : public fw::View {
public:
    GuardedView()
    {
        resize(400, 200);
        save = new QPushButton(QStringLiteral("&S.确认"), this);
        save->setGeometry(10, 10, 80, 24);
        box = new QCheckBox(QStringLiteral("&F.未打印"), this);
        box->setGeometry(10, 40, 120, 24);
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < 2; ++i) {
            kinds[i] = new QRadioButton(i == 0 ? QStringLiteral("年初") : QStringLiteral("调整"), this);
            kinds[i]->setGeometry(10, 70 + 30 * i, 120, 24);
            group->addButton(kinds[i], i + 1);
        }
        kinds[0]->setChecked(true);
        fw::ConnectControl(save, &QPushButton::clicked, this, [this] { Ran(QStringLiteral("save")); });
        fw::ConnectControl(box, &QCheckBox::toggled, this, [this](bool on) { Ran(on ? QStringLiteral("on") : QStringLiteral("off")); });
        fw::ConnectControl(kinds[1], &QRadioButton::clicked, this, [this] { Ran(QStringLiteral("adjust")); });
        fw::ConnectControl(group, &QButtonGroup::idClicked, this, &GuardedView::OnKind);
        connect(box, &QCheckBox::stateChanged, this, [this](int state) { boxStates << state; });
    }

    void OnKind(int id) { ran << QStringLiteral("kind %1").arg(id); }

    bool failing = false;
    QStringList ran;
    QList<int> boxStates;
    QPushButton* save;
    QCheckBox* box;
    QRadioButton* kinds[2];

private:
    void Ran(const QString& what)
    {
        if (failing) {
            throw std::runtime_error(kFailure.toStdString());
        }
        ran << what;
    }
};

class ControlGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.show();
        view.failing = true;
    }

    // The error was shown once, as a menu command's error is.
    static void ExpectShownAsACommandsError(const lxtest::UiScript& ui)
    {
        ASSERT_EQ(ui.Transcript().size(), 1);
        EXPECT_EQ(ui.Transcript().at(0).text, kFailure);
        EXPECT_EQ(ui.Transcript().at(0).icon, fw::MB_ICONSTOP);
    }

    GuardedView view;
};

// However the button is pressed: the mouse, the space bar, or a click the
// program itself makes (a default button, a mnemonic).
enum class Press { Mouse, Space, Click };

class ButtonPress : public ControlGuard, public ::testing::WithParamInterface<Press> {
protected:
    void Press(QAbstractButton* button)
    {
        switch (GetParam()) {
        case Press::Mouse:
            // Where a check box or radio button has its mark.
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
            break;
        case Press::Space:
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
            break;
        case Press::Click:
            button->click();
            break;
        }
    }
};

TEST_P(ButtonPress, AnErrorIsShownAndTheViewGoesOn)
{
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(kFailure, fw::IDOK);
        Press(view.save);
        ExpectShownAsACommandsError(ui);
    }
    view.failing = false;
    Press(view.save);
    EXPECT_EQ(view.ran, QStringList{QStringLiteral("save")});
    EXPECT_FALSE(view.save->isDown());
}

TEST_P(ButtonPress, ACheckBoxWhoseHandlerFailsFinishesItsClick)
{
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(kFailure, fw::IDOK);
        Press(view.box);
        ExpectShownAsACommandsError(ui);
    }
    // The box shows the state the click gave it and said so.
    EXPECT_TRUE(view.box->isChecked());
    EXPECT_EQ(view.boxStates, QList<int>{Qt::Checked});
    view.failing = false;
    Press(view.box);
    EXPECT_FALSE(view.box->isChecked());
    EXPECT_EQ(view.boxStates, (QList<int>{Qt::Checked, Qt::Unchecked}));
    EXPECT_EQ(view.ran, QStringList{QStringLiteral("off")});
}

TEST_P(ButtonPress, ARadioButtonWhoseHandlerFailsStillReachesItsGroup)
{
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(kFailure, fw::IDOK);
        Press(view.kinds[1]);
        ExpectShownAsACommandsError(ui);
    }
    EXPECT_TRUE(view.kinds[1]->isChecked());
    EXPECT_FALSE(view.kinds[0]->isChecked());
    EXPECT_EQ(view.ran, QStringList{QStringLiteral("kind 2")});
    view.failing = false;
    Press(view.kinds[0]);
    EXPECT_EQ(view.ran, (QStringList{QStringLiteral("kind 2"), QStringLiteral("kind 1")}));
}

INSTANTIATE_TEST_SUITE_P(, ButtonPress, ::testing::Values(Press::Mouse, Press::Space, Press::Click),
                         [](const ::testing::TestParamInfo<Press>& info) {
                             switch (info.param) {
                             case Press::Mouse:
                                 return std::string("Mouse");
                             case Press::Space:
                                 return std::string("Space");
                             case Press::Click:
                                 break;
                             }
                             return std::string("Click");
                         });

TEST_F(ControlGuard, ARunThatFailsIsShownAndAnswersFalse)
{
    lxtest::UiScript ui;
    ui.ExpectMessage(kFailure, fw::IDOK);
    EXPECT_FALSE(fw::RunGuarded([] { throw std::runtime_error(kFailure.toStdString()); }));
    ExpectShownAsACommandsError(ui);
    bool ran = false;
    EXPECT_TRUE(fw::RunGuarded([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
}

// A control other than a button whose handler fails, as the user works it.
struct Worked {
    const char* name;
    // Makes the control on the view with the failing handler connected
    // through the guard, works it, and answers whether the control finished
    // what the user did.
    std::function<bool(QWidget& view, const std::function<void()>& fail)> work;
};

const Worked kWorked[] = {
    // The choice made with the keys is still reported as chosen.
    {"ComboBox",
     [](QWidget& view, const std::function<void()>& fail) {
         auto* box = new QComboBox(&view);
         box->addItems({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")});
         box->show();
         int chosen = -1;
         fw::ConnectControl(box, &QComboBox::currentIndexChanged, &view, fail);
         QObject::connect(box, &QComboBox::activated, &view, [&chosen](int index) { chosen = index; });
         box->setFocus();
         QTest::keyClick(box, Qt::Key_Down);
         return chosen == 1;
     }},
    // The character typed still reaches what follows the text.
    {"LineEdit",
     [](QWidget& view, const std::function<void()>& fail) {
         auto* edit = new QLineEdit(&view);
         edit->show();
         QString followed;
         fw::ConnectControl(edit, &QLineEdit::textEdited, &view, fail);
         QObject::connect(edit, &QLineEdit::textChanged, &view, [&followed](const QString& text) { followed = text; });
         QTest::keyClick(edit, Qt::Key_1, Qt::NoModifier);
         return edit->text() == QStringLiteral("1") && followed == edit->text();
     }},
    // The row clicked is selected.
    {"ListClick",
     [](QWidget& view, const std::function<void()>& fail) {
         auto* list = new QListWidget(&view);
         list->addItems({QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月")});
         list->show();
         fw::ConnectControl(list, &QListWidget::currentRowChanged, &view, [fail](int) { fail(); });
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
         return list->currentRow() == 2 && list->item(2)->isSelected();
     }},
    // The row chosen with the keys is brought into sight.
    {"SelectionKeys",
     [](QWidget& view, const std::function<void()>& fail) {
         auto* tree = new QTreeWidget(&view);
         for (int i = 0; i < 50; ++i) {
             tree->addTopLevelItem(new QTreeWidgetItem({QString::number(i)}));
         }
         tree->setGeometry(0, 0, 200, 120);
         tree->show();
         tree->setCurrentItem(tree->topLevelItem(0));
         fw::ConnectControl(tree->selectionModel(), &QItemSelectionModel::selectionChanged, &view, fail);
         tree->setFocus();
         QTest::keyClick(tree->viewport(), Qt::Key_End);
         const QModelIndex current = tree->currentIndex();
         return current.row() == 49 && tree->viewport()->rect().contains(tree->visualRect(current));
     }},
};

void PrintTo(const Worked& worked, std::ostream* out)
{
    *out << worked.name;
}

class ControlWorked : public ::testing::TestWithParam<Worked> {};

TEST_P(ControlWorked, AnErrorIsShownOnceAndTheControlFinishesWhatTheUserDid)
{
    fw::View view;
    view.resize(400, 300);
    view.show();
    lxtest::UiScript ui;
    ui.ExpectMessage(kFailure, fw::IDOK);
    EXPECT_TRUE(GetParam().work(view, [] { throw std::runtime_error(kFailure.toStdString()); }));
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_EQ(ui.Transcript().at(0).icon, fw::MB_ICONSTOP);
}

INSTANTIATE_TEST_SUITE_P(, ControlWorked, ::testing::ValuesIn(kWorked),
                         [](const ::testing::TestParamInfo<Worked>& info) { return std::string(info.param.name); });

// A dialog whose code field names what it reads: the program fills the field
// as the dialog sets itself up, the user types into it, and what reads fails
// while `failing` is set.
class CodeDialog : public fw::Dialog {
public:
    enum { IDD = 9100, IDC_CODE = 9101, IDC_NOTE = 9102 };

    explicit CodeDialog(QString code) : fw::Dialog(IDD), m_code(std::move(code))
    {
        auto* edit = new QLineEdit(this);
        fw::SetControlId(edit, IDC_CODE);
        note = new QPushButton(QStringLiteral("&N.注释"), this);
        fw::SetControlId(note, IDC_NOTE);
        MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
        fw::ConnectControl(edit, &QLineEdit::textChanged, this, [this] { Read(QStringLiteral("changed")); });
        fw::ConnectControl(edit, &QLineEdit::textEdited, this, [this] { Read(QStringLiteral("edited")); });
        fw::ConnectControl(note, &QPushButton::clicked, this, [this] { read << QStringLiteral("note"); });
    }

    bool OnInitDialog() override
    {
        fw::Dialog::OnInitDialog();
        setUp = true;
        return true;
    }

    void DoDataExchange(bool save) override { DDX_Text(save, IDC_CODE, m_code); }

    bool failing = false;
    bool setUp = false;
    QStringList read;
    QPushButton* note;

private:
    void Read(const QString& what)
    {
        if (failing) {
            throw std::runtime_error(kFailure.toStdString());
        }
        read << what;
    }

    QString m_code;
};

// The program fills the field while it opens the dialog, and what reads the
// code fails: the dialog closes before it waits for the user, the step that
// opened it stops there, and its guard answers false with the error shown
// once.
TEST(ControlGuardStep, AHandlerThatFailsWhileTheDialogSetsItselfUpStopsTheOpen)
{
    CodeDialog dialog(QStringLiteral("501"));
    dialog.failing = true;
    lxtest::UiScript ui;
    bool waited = false;
    ui.ExpectDialog(CodeDialog::IDD, [&](QDialog& d) {
        waited = true;
        d.reject();
    });
    ui.ExpectMessage(kFailure, fw::IDOK);
    bool openReturned = false;
    EXPECT_FALSE(fw::RunGuarded([&] {
        dialog.DoModal();
        openReturned = true;
    }));
    EXPECT_FALSE(openReturned);
    EXPECT_FALSE(dialog.setUp);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(waited);
    ASSERT_EQ(ui.Transcript().size(), 2);
    EXPECT_EQ(ui.Transcript().at(1).kind, fw::ScriptedResponder::Kind::Message);
    EXPECT_EQ(ui.Transcript().at(1).text, kFailure);
}

// A step of the program's own that emits a control's signal whose handler
// fails, and then one whose handler fails too: the step opens no dialog
// after that, its guard answers false, and the first error is shown once.
TEST(ControlGuardStep, AHandlerThatFailsInsideAStepFailsTheStep)
{
    CodeDialog dialog{QString()};
    dialog.Create();
    dialog.failing = true;
    auto* code = lxtest::Edit(dialog, CodeDialog::IDC_CODE);
    lxtest::UiScript ui;
    ui.WhileMessageShows([&](const QString&) { EXPECT_EQ(code->text(), QStringLiteral("503")); });
    ui.ExpectMessage(kFailure, fw::IDOK);
    bool reached = false;
    EXPECT_FALSE(fw::RunGuarded([&] {
        code->setText(QStringLiteral("502"));
        code->setText(QStringLiteral("503"));
        CodeDialog next{QString()};
        next.DoModal();
        reached = true;
    }));
    EXPECT_FALSE(reached);
    EXPECT_EQ(ui.Transcript().size(), 1);
    // The next step is whole again.
    dialog.failing = false;
    EXPECT_TRUE(fw::RunGuarded([&] { dialog.note->click(); }));
    EXPECT_EQ(dialog.read, QStringList{QStringLiteral("note")});
}

// A user's own key sets off two handlers that fail: one action, one error
// shown, and the field holds what was typed. In a dialog a step opened, the
// user's action is shown while the dialog stays, and the step goes on.
TEST(ControlGuardStep, AUsersTypedKeyShowsTheErrorOnce)
{
    {
        CodeDialog dialog{QString()};
        dialog.Create();
        dialog.failing = true;
        auto* code = lxtest::Edit(dialog, CodeDialog::IDC_CODE);
        lxtest::UiScript ui;
        ui.ExpectMessage(kFailure, fw::IDOK);
        uitest::Type(code, QStringLiteral("5"));
        EXPECT_EQ(ui.Transcript().size(), 1);
        EXPECT_EQ(code->text(), QStringLiteral("5"));
    }
    CodeDialog dialog{QString()};
    lxtest::UiScript ui;
    ui.ExpectDialog(CodeDialog::IDD, [&](QDialog& d) {
        dialog.failing = true;
        uitest::Type(lxtest::Edit(d, CodeDialog::IDC_CODE), QStringLiteral("5"));
        EXPECT_EQ(ui.Transcript().size(), 2);
        EXPECT_TRUE(d.isVisible());
        dialog.failing = false;
        uitest::Type(lxtest::Edit(d, CodeDialog::IDC_CODE), QStringLiteral("6"));
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectMessage(kFailure, fw::IDOK);
    int result = 0;
    EXPECT_TRUE(fw::RunGuarded([&] { result = dialog.DoModal(); }));
    EXPECT_EQ(result, fw::IDOK);
    dialog.read.sort();
    EXPECT_EQ(dialog.read, (QStringList{QStringLiteral("changed"), QStringLiteral("edited")}));
}

} // namespace

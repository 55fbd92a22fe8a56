// A view's buttons, check boxes and radio buttons run their handlers as the
// menus run commands: an error that escapes a handler is shown as a menu
// command's is, the control finishes its click, and the view goes on.
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/View.h"
#include "tests/common/UiScript.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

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

} // namespace

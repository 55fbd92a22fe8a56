/*
 * Exercises the common dialog base through a small entry form: Enter and Escape, validation on OK,
 * the context menu with its calculator, and the background picture. A UiScript stands in for the
 * user: expectations are lined up before DoModal or OnCommand, the dialog handler acts while the
 * dialog is open, and Transcript lists what appeared in order. The picture tests write bitmaps
 * where the lookup functions expect them and then check which one a dialog takes, how it is drawn,
 * and what happens with damaged files.
 */
#include "ui/CLxDlg.h"

#include "core/SystemFolders.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/BackgroundPictures.h"
#include "ui/WordComboBox.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using uitest::PressEnter;

// Name, amount, OK and Cancel; a name is required.
class EntryDialog : public CLxDlg {
public:
    // The id kId finds the dialog in the script and also names its own background file, which ends
    // in _Dlg990.bmp.
    enum { kId = 990, IDC_NAME = 1001, IDC_AMOUNT = 1002, IDC_CAPTION = 1003 };

    // The controls are created in the order in which Enter is to walk through them: name, amount,
    // words, OK.
    EntryDialog()
        : CLxDlg(kId)
    {
        auto* layout = new QVBoxLayout(this);
        // Left without a control id on purpose of contrast with idLabel: over a picture, labels
        // with an id get a solid colour and this one does not.
        plainLabel = new QLabel(QStringLiteral("名称："), this);
        layout->addWidget(plainLabel);
        name = new QLineEdit(this);
        fw::SetControlId(name, IDC_NAME);
        layout->addWidget(name);
        amount = new QLineEdit(this);
        fw::SetControlId(amount, IDC_AMOUNT);
        layout->addWidget(amount);
        words = new WordComboBox(this);
        words->Init(1, 1, nullptr, QString());
        layout->addWidget(words);
        idLabel = new QLabel(QStringLiteral("说明"), this);
        fw::SetControlId(idLabel, IDC_CAPTION);
        layout->addWidget(idLabel);
        ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
        layout->addWidget(ok);
        layout->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
        resize(200, 200);
    }

    // Reads m_name and not the edit itself, so the texts must have been fetched from the controls
    // by the time it is called. Returning false keeps the dialog open, with the focus where it was
    // put here.
    bool ValidateOK() override
    {
        ++validations;
        if (m_name.isEmpty()) {
            fw::AfxMessageBox(QStringLiteral("名称不能为空！"), fw::MB_ICONERROR);
            name->setFocus();
            return false;
        }
        return true;
    }
    // With refused left at 0 no real command is held back; a test sets it to one id to see that
    // entry disabled.
    bool AllowCommand(int id) override { return id != refused; }
    // The flag gives the direction: true copies the edits into the members, false fills the edits
    // from them.
    void DoDataExchange(bool save) override
    {
        DDX_Text(save, IDC_NAME, m_name);
        DDX_Text(save, IDC_AMOUNT, m_amount);
    }

    QLineEdit* name;
    QLineEdit* amount;
    WordComboBox* words;
    QLabel* plainLabel;
    QLabel* idLabel;
    QPushButton* ok;
    QString m_name;
    QString m_amount;
    int validations = 0;
    int refused = 0;
};

using CLxDlgTest = uitest::UiTest;

TEST_F(CLxDlgTest, EnterMovesFromFieldToFieldAndValidatesOnOk)
{
    lxtest::UiScript ui;
    EntryDialog dlg;
    ui.ExpectDialog(EntryDialog::kId, [&](QDialog&) {
        dlg.name->setFocus();
        dlg.name->setText(QStringLiteral("差旅费"));
        PressEnter(dlg.name);
        EXPECT_EQ(dlg.focusWidget(), dlg.amount);
        PressEnter(dlg.amount);
        EXPECT_EQ(dlg.focusWidget(), dlg.words) << (dlg.focusWidget() ? dlg.focusWidget()->metaObject()->className() : "none");
        // The key goes to the line edit inside the combo box, where a user would be typing, and
        // still has to move on from the combo box as a whole.
        PressEnter(dlg.words->lineEdit());
        EXPECT_EQ(dlg.focusWidget(), dlg.ok);
        // Enter in a field just moves the focus. Validation waits until Enter is pressed on the OK
        // button.
        EXPECT_EQ(dlg.validations, 0);
        EXPECT_TRUE(dlg.isVisible());
        PressEnter(dlg.ok);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.validations, 1);
    EXPECT_EQ(dlg.m_name, QStringLiteral("差旅费"));
}

TEST_F(CLxDlgTest, RefusedValidationKeepsTheDialogOpenWithFocusOnTheOffendingField)
{
    lxtest::UiScript ui;
    EntryDialog dlg;
    ui.ExpectDialog(EntryDialog::kId, [&](QDialog&) {
        dlg.amount->setText(QStringLiteral("12.5"));
        dlg.ok->setFocus();
        PressEnter(dlg.ok);
        EXPECT_TRUE(dlg.isVisible());
        // The focus was on OK when Enter was pressed, so it is ValidateOK that moved it to the
        // empty name.
        EXPECT_EQ(dlg.focusWidget(), dlg.name);
        EXPECT_EQ(dlg.amount->text(), QStringLiteral("12.5"));   // input kept as entered
        dlg.name->setText(QStringLiteral("办公费"));
        // The second attempt validates again with the new name, which makes two validations in
        // all.
        dlg.ok->click();
    });
    ui.ExpectMessage(QStringLiteral("名称不能为空！"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.validations, 2);
    // The dialog itself is entry 0 of the transcript; the message it raised while open is entry 1.
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONERROR);
}

TEST_F(CLxDlgTest, WithoutEnterMovingFocusEnterClosesFromAnyField)
{
    lxtest::UiScript ui;
    EntryDialog dlg;
    dlg.SetEnterMovesFocus(false);
    ui.ExpectDialog(EntryDialog::kId, [&](QDialog&) {
        dlg.name->setText(QStringLiteral("甲"));
        dlg.amount->setFocus();
        // With the walk through the fields turned off, Enter in the amount acts as OK. The name
        // was filled in first because validation still runs and would refuse an empty one.
        PressEnter(dlg.amount);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.validations, 1);
}

TEST_F(CLxDlgTest, EscapeCancelsWithoutValidation)
{
    lxtest::UiScript ui;
    EntryDialog dlg;
    ui.ExpectDialog(EntryDialog::kId, [&](QDialog&) {
        dlg.name->setFocus();
        uitest::PressKey(dlg.name, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // The name is empty, so any validation would have raised a message and kept the dialog open.
    EXPECT_EQ(dlg.validations, 0);
}

TEST_F(CLxDlgTest, ContextMenuOffersHelpCalculatorAndBackgroundWithTheSubclassEnabling)
{
    lxtest::UiScript ui;
    EntryDialog dlg;
    dlg.refused = ID_CHANGE_BACKGROUND;
    ui.ExpectDialog(EntryDialog::kId, [&](QDialog&) {
        uitest::RightClick(&dlg, QPoint(5, 5));
        // From the keyboard, and outside the dialog, nothing opens.
        QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(5, 5), dlg.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&dlg, &keyboard);
        // Positions inside the dialog run from 0 to width - 1, so x equal to the width is the
        // first point outside.
        dlg.ShowContextMenu(dlg.mapToGlobal(QPoint(dlg.width(), 5)));
        dlg.reject();
    });
    ui.ExpectPopupMenu(0);
    dlg.DoModal();
    const auto& popup = ui.Transcript().at(1);
    EXPECT_EQ(popup.kind, fw::ScriptedResponder::Kind::Popup);
    EXPECT_EQ(popup.text, QStringLiteral("帮助(&H)\tF1|计算器\tF12|改变背景图案..."));
    // The refused background command stays visible in the menu text but is missing from the
    // enabled ones.
    EXPECT_EQ(popup.enabledCommands, (QList<int>{57670, ID_CALCULATOR}));
    // One dialog and one menu: the keyboard event and the point outside added nothing.
    EXPECT_EQ(ui.Transcript().size(), 2);
}

TEST_F(CLxDlgTest, CalculatorOpensFromTheContextMenuAndFromF12)
{
    lxtest::UiScript ui;
    EntryDialog dlg;
    ui.ExpectDialog(EntryDialog::kId, [&](QDialog&) {
        uitest::RightClick(&dlg, QPoint(5, 5));
        dlg.name->setFocus();
        uitest::PressKey(dlg.name, Qt::Key_F12);
        dlg.reject();
    });
    ui.ExpectPopupMenu(ID_CALCULATOR);
    // Two calculators are expected, the first from the menu choice and the second from F12. Each
    // is closed at once so that the entry dialog can go on.
    ui.ExpectDialog(IDD_CALCULATOR, [](QDialog& calc) { calc.reject(); });
    ui.ExpectDialog(IDD_CALCULATOR, [](QDialog& calc) { calc.reject(); });
    dlg.DoModal();
    EXPECT_EQ(ui.Transcript().at(2).caption, QStringLiteral("Quorel计算器"));
}

// The pictures the user chooses are his, in his data folder; those an
// installation placed beside the program serve where he has none.
TEST_F(CLxDlgTest, BackgroundIsTheDialogsOwnPictureElseTheSharedOne)
{
    const QString users = UserDataFolder() + QLatin1Char('/') + QFileInfo(program).fileName();
    EXPECT_EQ(DialogBackgroundFile(803), users + QStringLiteral("_Dlg803.bmp"));
    EXPECT_EQ(SharedDialogBackgroundFile(), users + QStringLiteral("_Dlg.bmp"));
    EXPECT_EQ(MainFrameBackgroundFile(), users + QStringLiteral("_MainFrm.bmp"));
    // Nothing has been saved yet, and a missing picture is reported as an empty name.
    EXPECT_EQ(FindDialogBackground(803), QString());
    EXPECT_EQ(FindMainFrameBackground(), QString());

    // The pictures are added from the weakest claim to the strongest, and each must take over from
    // the last: the installed shared one, the user's shared one, the installed one for dialog 803,
    // the user's one for 803. A dialog's own picture thus goes before a shared one, even when the
    // shared one is the user's.
    const QString installedShared = program + QStringLiteral("_Dlg.bmp");
    ASSERT_TRUE(uitest::TwoColourPicture(20, 10).save(installedShared, "BMP"));
    EXPECT_EQ(FindDialogBackground(803), installedShared);
    ASSERT_TRUE(uitest::TwoColourPicture(10, 10).save(SharedDialogBackgroundFile(), "BMP"));
    EXPECT_EQ(FindDialogBackground(803), SharedDialogBackgroundFile());
    const QString installedOwn = program + QStringLiteral("_Dlg803.bmp");
    ASSERT_TRUE(uitest::TwoColourPicture(30, 10).save(installedOwn, "BMP"));
    EXPECT_EQ(FindDialogBackground(803), installedOwn);
    ASSERT_TRUE(uitest::TwoColourPicture(30, 10).save(DialogBackgroundFile(803), "BMP"));
    EXPECT_EQ(FindDialogBackground(803), DialogBackgroundFile(803));
    // Dialog 804 has no picture of its own, so the user's shared one serves.
    EXPECT_EQ(FindDialogBackground(804), SharedDialogBackgroundFile());
    const QString installedFrame = program + QStringLiteral("_MainFrm.bmp");
    ASSERT_TRUE(uitest::TwoColourPicture(10, 10).save(installedFrame, "BMP"));
    EXPECT_EQ(FindMainFrameBackground(), installedFrame);

    EntryDialog dlg;
    EXPECT_FALSE(dlg.HasBackground());
    EXPECT_EQ(dlg.DisplayMode(), 0);
    // The picture is looked up on initialisation and not in the constructor, which is why the
    // dialog has none just before.
    dlg.OnInitDialog();
    ASSERT_TRUE(dlg.HasBackground());
    EXPECT_EQ(dlg.DisplayMode(), 1);
    // The width tells the files apart: 10 is the user's shared picture, 20 the installed shared
    // one and 30 those of dialog 803.
    EXPECT_EQ(dlg.Background().Width(), 10);
}

TEST_F(CLxDlgTest, OverAPictureLabelsWithAnIdGetTheColourUnderThem)
{
    ASSERT_TRUE(uitest::TwoColourPicture(40, 20).save(DialogBackgroundFile(EntryDialog::kId), "BMP"));
    EntryDialog dlg;
    // The size is fixed before the picture is loaded. Stretched over 200 pixels, the red half ends
    // and the blue half begins at x = 100.
    dlg.resize(200, 200);
    dlg.OnInitDialog();
    ASSERT_TRUE(dlg.HasBackground());
    // Both labels lie in the left (red) half of the stretched picture.
    EXPECT_FALSE(dlg.plainLabel->autoFillBackground());
    EXPECT_TRUE(dlg.idLabel->autoFillBackground());
    EXPECT_EQ(dlg.idLabel->palette().color(QPalette::Window), QColor(Qt::red));
    // A read-only edit is coloured like a label, but the colours are handed out when a picture is
    // loaded, so it is loaded again after the change.
    dlg.amount->setReadOnly(true);
    dlg.LoadBackground(DialogBackgroundFile(EntryDialog::kId), 1);
    EXPECT_EQ(dlg.amount->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_FALSE(dlg.name->autoFillBackground());
    // The picture is painted under the controls.
    const QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.pixelColor(dlg.width() - 2, dlg.height() - 2), QColor(Qt::blue));

    // A picture that fails to load takes the solid backgrounds away again.
    uitest::WriteFile(folder + QStringLiteral("/bad.bmp"), "BMnonsense");
    EXPECT_FALSE(dlg.LoadBackground(folder + QStringLiteral("/bad.bmp"), 1));
    EXPECT_FALSE(dlg.HasBackground());
    EXPECT_FALSE(dlg.idLabel->autoFillBackground());
}

// Each damaged file is written as the dialog's own picture, and a new dialog must come up without
// a background and still paint. The damage is done to single header fields, stored with the lowest
// byte first.
TEST_F(CLxDlgTest, MalformedBackgroundPicturesAreIgnored)
{
    const QByteArray good = uitest::MakeBmp(16, 8, 24);
    QByteArray hugeWidth = good;
    // Bytes 18 to 21 hold the width, which becomes 0x7FFFFFFF. A row size computed from it in 32
    // bits would overflow.
    hugeWidth[18] = '\xFF';
    hugeWidth[19] = '\xFF';
    hugeWidth[20] = '\xFF';
    hugeWidth[21] = '\x7F';
    QByteArray hugeHeight = good;
    // Byte 25 is the highest byte of the height, so the file claims far more rows than it holds.
    hugeHeight[25] = '\x7F';
    QByteArray bitsBeyondEnd = good;
    // Bytes 10 to 13 say where the pixels begin. Setting byte 12 to 0x7F adds 0x7F0000, over eight
    // million, to that offset.
    bitsBeyondEnd[12] = '\x7F';
    QByteArray negativeWidth = good;
    // The highest byte of the width carries its sign, so 0xFF there makes the number negative.
    negativeWidth[21] = '\xFF';
    QByteArray zeroDepth = good;
    zeroDepth[28] = 0;
    QByteArray hugePalette = uitest::MakeBmp(4, 4, 8);
    // Bytes 46 to 49 count the palette colours. At four bytes a colour, 0x7FFFFFFF of them no
    // longer fit in 32 bits.
    hugePalette[46] = '\xFF';
    hugePalette[47] = '\xFF';
    hugePalette[48] = '\xFF';
    hugePalette[49] = '\x7F';
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"file header only", good.left(14)},
        {"truncated pixels", good.left(good.size() - 10)},
        {"truncated header", good.left(30)},
        {"not BM", QByteArray("XX") + good.mid(2)},
        {"old 12-byte header", uitest::MakeBmp(16, 8, 24, 0, 12)},
        {"width beyond the data", hugeWidth},
        {"height beyond the data", hugeHeight},
        {"bits offset beyond the end", bitsBeyondEnd},
        {"negative width", negativeWidth},
        {"no bit depth", zeroDepth},
        {"colour count beyond the table", hugePalette},
        {"garbage", QByteArray(300, '\xA5')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uitest::WriteFile(DialogBackgroundFile(EntryDialog::kId), c.bytes);
        EntryDialog dlg;
        dlg.OnInitDialog();
        EXPECT_FALSE(dlg.HasBackground());
        dlg.grab();   // painting without a picture
    }
    // The well-formed file itself loads.
    uitest::WriteFile(DialogBackgroundFile(EntryDialog::kId), good);
    // The same name and place work with the unchanged bytes, so the refusals above come from the
    // damage and not from the lookup.
    EntryDialog dlg;
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.HasBackground());
}

TEST_F(CLxDlgTest, ChangingTheBackgroundCopiesThePictureBesideTheProgram)
{
    const QString chosen = folder + QStringLiteral("/风景.bmp");
    ASSERT_TRUE(uitest::TwoColourPicture(12, 6).save(chosen, "BMP"));
    // The copy is named after the dialog id, whatever the chosen file was called.
    const QString target = DialogBackgroundFile(EntryDialog::kId);

    lxtest::UiScript ui;
    EntryDialog dlg;
    // The handler plays the user: it checks what the file dialog was given, puts the choice into
    // fileName and returns true to confirm it. The dialog's own file is offered as the starting
    // name even though it does not exist yet.
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        EXPECT_TRUE(r.open);
        EXPECT_EQ(r.title, QStringLiteral("选择对话框背景图案"));
        EXPECT_EQ(r.okText, QStringLiteral("&S.选定"));
        EXPECT_EQ(r.filter, QStringLiteral("位图文件(*.bmp)|*.bmp||"));
        EXPECT_EQ(r.defaultExt, QStringLiteral("bmp"));
        EXPECT_EQ(r.fileName, target);
        r.fileName = chosen;
        return true;
    });
    dlg.OnCommand(ID_CHANGE_BACKGROUND);
    ASSERT_TRUE(dlg.HasBackground());
    EXPECT_EQ(dlg.Background().Width(), 12);
    EXPECT_TRUE(QFile::exists(target));

    // Choosing the dialog's own file again changes nothing.
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        r.fileName = target;
        return true;
    });
    // Taken before the command, so that copying the file onto itself would show as a changed time.
    const QDateTime before = QFileInfo(target).lastModified();
    dlg.OnCommand(ID_CHANGE_BACKGROUND);
    EXPECT_EQ(QFileInfo(target).lastModified(), before);

    // A copy that fails says so and keeps the current picture.
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        r.fileName = folder + QStringLiteral("/missing.bmp");
        return true;
    });
    ui.ExpectMessage(QStringLiteral("拷贝文件失败！"), fw::IDOK);
    dlg.OnCommand(ID_CHANGE_BACKGROUND);
    EXPECT_TRUE(dlg.HasBackground());
    // The width of 12 shows that the earlier picture is still loaded after the failed copy.
    EXPECT_EQ(dlg.Background().Width(), 12);
    EXPECT_EQ(ui.Transcript().back().icon, fw::MB_ICONERROR);

    // Cancelling the file dialog leaves everything as it is.
    ui.ExpectFileDialog([](fw::FileDialogRequest&) { return false; });
    dlg.OnCommand(ID_CHANGE_BACKGROUND);
    EXPECT_EQ(dlg.Background().Width(), 12);
}

} // namespace

/*
 * Drives the data check dialog and the theme dialog it opens, against a year database holding four
 * known themes. A test hands Run an action, which works on the open dialog, and where needed a
 * second function that queues the messages, menus or dialogs the action will meet. A queue entry
 * has to stand before the step that triggers it. Afterwards the tests read the list, the
 * transcript or the database; transcript entry 0 is the data check dialog itself.
 */
#include "core/DatabaseAccess.h"
#include "core/SystemHelpers.h"
#include "core/VarSet.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Resources.h"
#include "shell/VariableTableDialog.h"
#include "resources/Resource.h"
#include "shell/DataCheckDialog.h"
#include "shell/DataCheckThemeDialog.h"
#include "shell/DataCheckThemes.h"
#include "shell/ThemeListCtrl.h"
#include "tests/common/Controls.h"
#include "tests/common/FixedClock.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/AdminFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include <algorithm>

namespace {

using lxtest::Button;

// Fixture with an operator who holds both rights and a list whose rows and theme numbers differ:
// row 3 holds theme 7. SetItemSelected and GetItemText go by row, while GetState and the database
// functions go by theme number.
class DataCheck : public admintest::AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // 0003 is the right to check and 0004 the right to edit themes.
        SetOperator(QStringLiteral("102"), {QStringLiteral("0003"), QStringLiteral("0004")});
        // The formulas cover different outcomes: 0.05 and 7-7 end in state 2, -0.1 in state 3
        // (failed) and the text in state 1. The gap from 3 to 7 shows that a new number follows
        // the highest one instead of filling a hole.
        InsertDataCheckTheme(&year, {1, QStringLiteral("平衡"), QStringLiteral("0.05")});
        InsertDataCheckTheme(&year, {2, QStringLiteral("差额"), QStringLiteral("-0.1")});
        InsertDataCheckTheme(&year, {3, QStringLiteral("文本"), QStringLiteral("\"甲\"")});
        InsertDataCheckTheme(&year, {7, QStringLiteral("七"), QStringLiteral("7-7")});
    }

    // Runs the dialog with the action inside it; expect queues what the
    // action will meet, in order.
    void Run(lxtest::UiScript& ui, const std::function<void(DataCheckDialog&)>& action,
             const std::function<void()>& expect = {})
    {
        DataCheckDialog dlg;
        ui.ExpectDialog(IDD_DATA_CHECK, [&](QDialog&) {
            action(dlg);
            // A failing ASSERT in the action only leaves the action, so the dialog is still closed
            // here and DoModal returns.
            dlg.reject();
        });
        if (expect) {
            expect();
        }
        dlg.DoModal();
    }

    static void SetField(QDialog& d, int id, const QString& text)
    {
        qobject_cast<QLineEdit*>(fw::FindControl(&d, id))->setText(text);
    }
    static QString Field(QDialog& d, int id) { return qobject_cast<QLineEdit*>(fw::FindControl(&d, id))->text(); }

    // The pixels of a picture where the colour's channel clearly leads.
    static int ColouredPixels(const QImage& image, Qt::GlobalColor colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A colour other than red is measured as green. The lead is the channel minus the
                // stronger of the other two: (200, 40, 60) leads by 140 for red and counts, while
                // a grey pixel leads by 0 and does not.
                const int lead = colour == Qt::red ? c.red() - std::max(c.green(), c.blue())
                                                   : c.green() - std::max(c.red(), c.blue());
                // The condition adds 1 or 0; pixels of about half opacity or less, such as soft
                // edges, are left out.
                count += c.alpha() > 128 && lead > 60;
            }
        }
        return count;
    }

    // Gathers the states from top to bottom, turning each row into its theme number first because
    // GetState asks for a number.
    static QList<int> States(ThemeListCtrl* list)
    {
        QList<int> states;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            states.append(list->GetState(list->NumberAt(i)));
            // The row's image is its state's.
            EXPECT_EQ(list->Model()->item(i, 0)->icon().cacheKey(), list->GetIcon(states.last()).cacheKey());
        }
        return states;
    }
};

TEST_F(DataCheck, OpeningListsTheThemesAndTheMonths)
{
    // The month of today is chosen.
    lxtest::FixedClock clock(QDate(2016, 7, 14));
    lxtest::UiScript ui;
    Run(ui, [&](DataCheckDialog& d) {
            ThemeListCtrl* list = d.List();
            ASSERT_EQ(list->GetItemCount(), 4);
            EXPECT_EQ(list->GetItemText(3, 0), QStringLiteral("7"));
            EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("平衡"));
            EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("0.05"));
            EXPECT_EQ(list->GetColumnWidth(1), 250);
            auto* month = qobject_cast<QComboBox*>(fw::FindControl(&d, DataCheckDialog::IDC_CHECK_MONTH));
            ASSERT_EQ(month->count(), 12);
            EXPECT_EQ(month->itemText(0), QStringLiteral("1  月"));
            EXPECT_EQ(month->itemText(11), QStringLiteral("12 月"));
            // ChosenMonth counts from 1, so July is 7 although its item index is 6.
            EXPECT_EQ(d.ChosenMonth(), 7);
            EXPECT_EQ(States(list), (QList<int>{0, 0, 0, 0}));
        });
    // The system variables were made for the formulas.
    EXPECT_EQ(SelectLong(&year, QStringLiteral("Select Count(*) From LxVar Where nSoft=0")), 3);
}

TEST_F(DataCheck, TheCheckMarksEveryThemeOrOnlyTheSelectedOnes)
{
    lxtest::UiScript ui;
    Run(ui, [&](DataCheckDialog& d) {
            ThemeListCtrl* list = d.List();
            list->SetItemSelected(1, true);
            list->SetItemSelected(2, true);
            // With rows selected only these are checked: themes 2 and 3 get states 3 and 1, the
            // others stay at 0, not yet checked.
            Button(d, fw::IDOK)->click();
            EXPECT_EQ(States(list), (QList<int>{0, 3, 1, 0}));
            EXPECT_TRUE(list->IsItemSelected(1) && list->IsItemSelected(2) && !list->IsItemSelected(0));
            // A failed check shows the check's red cross, whatever picture
            // the documents' "reviewed" mark of the same number has.
            const QImage failed = list->Model()->item(1, 0)->icon().pixmap(16, 16).toImage();
            EXPECT_GT(ColouredPixels(failed, Qt::red), 10);
            EXPECT_EQ(ColouredPixels(failed, Qt::green), 0);
            EXPECT_NE(failed, fw::LoadIconResource(IDI_CHECK_FAILED).pixmap(16, 16).toImage());

            // Without a selection the whole list is checked. Rows 0 and 3 now go from 0 to 2, and
            // the two checked before come out the same.
            list->SetItemSelected(1, false);
            list->SetItemSelected(2, false);
            Button(d, fw::IDOK)->click();
            EXPECT_EQ(States(list), (QList<int>{2, 3, 1, 2}));
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(Button(d, fw::IDCANCEL)->isEnabled());
        });
}

TEST_F(DataCheck, WithoutAMonthTheCheckAsksForOne)
{
    lxtest::UiScript ui;
    Run(ui, [&](DataCheckDialog& d) {
            auto* month = qobject_cast<QComboBox*>(fw::FindControl(&d, DataCheckDialog::IDC_CHECK_MONTH));
            // Index -1 leaves the combo box without a choice, so the check has to stop before it
            // touches a theme: the states stay 0 and the focus goes to the month.
            month->setCurrentIndex(-1);
            d.OnOK();
            EXPECT_EQ(d.focusWidget(), month);
            EXPECT_EQ(States(d.List()), (QList<int>{0, 0, 0, 0}));
        },
        [&] { ui.ExpectMessage(fw::IDOK); });
    // The dialog's own record comes first.
    EXPECT_EQ(ui.Transcript().at(1).text, QStringLiteral("未选择月份！"));
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONERROR);
}

TEST_F(DataCheck, ChecksNeedTheCheckRightAndThemesTheThemeRight)
{
    struct Case {
        QStringList rights;
        bool check, edit;
    };
    const QList<Case> cases = {
        {{QStringLiteral("0003"), QStringLiteral("0004")}, true, true},
        {{QStringLiteral("0004")}, false, true},
        {{QStringLiteral("0003")}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights.join(QLatin1Char(',')).toStdString());
        SetOperator(QStringLiteral("102"), c.rights);
        lxtest::UiScript ui;
        Run(ui, [&](DataCheckDialog& d) {
                ThemeListCtrl* list = d.List();
                list->SetItemSelected(0, true);
                EXPECT_EQ(Button(d, fw::IDOK)->isEnabled(), c.check);
                EXPECT_EQ(list->IsCommandEnabled(ID_ITEM_OPEN), c.check);
                EXPECT_EQ(list->IsCommandEnabled(ID_ITEM_NEW), c.edit);
                EXPECT_EQ(list->IsCommandEnabled(ID_ITEM_MODIFY), c.edit);
                EXPECT_EQ(list->IsCommandEnabled(ID_ITEM_DELETE), c.edit);
                EXPECT_FALSE(list->IsCommandEnabled(fw::ID_EDIT_CUT));
                EXPECT_TRUE(list->IsCommandEnabled(fw::ID_EDIT_COPY));
                // Neither the button's command nor a double click checks without the right.
                d.OnOK();
                list->OnOpen();
                // Theme 1 is the selected one; its 0.05 gives state 2 once checked, and 0 shows
                // that neither call went through.
                EXPECT_EQ(list->GetState(1), c.check ? 2 : 0);
            });
        EXPECT_TRUE(ui.Messages().isEmpty());
    }
}

TEST_F(DataCheck, ContextMenuOffersTheCheckInPlaceOfOpenAndNoCut)
{
    lxtest::UiScript ui;
    Run(ui, [&](DataCheckDialog& d) { d.List()->OnContextMenu(QPoint(5, 5)); },
        [&] { ui.ExpectPopupMenu(0); });
    const QString items = ui.Transcript().at(1).text;
    // Items are joined by | and the text after a tab is the shortcut. Comparing the start pins
    // down the order too: the check stands second, with Ctrl+O.
    EXPECT_TRUE(items.startsWith(QStringLiteral("新增(&N)...\tCtrl+N|检测(&O)...\tCtrl+O|修改(&S)...\tCtrl+M|")));
    EXPECT_FALSE(items.contains(QStringLiteral("剪切")));
}

TEST_F(DataCheck, NewThemesAreAddedUntilCancelAndATakenNumberIsRefused)
{
    lxtest::UiScript ui;
    Run(
        ui,
        [&](DataCheckDialog& d) {
            // OnNew opens the theme dialog again after each stored theme until it is cancelled,
            // which is why two dialogs are queued for one call.
            d.List()->OnNew();
            ThemeListCtrl* list = d.List();
            ASSERT_EQ(list->GetItemCount(), 5);
            EXPECT_EQ(list->GetItemText(4, 1), QStringLiteral("新主题"));
            EXPECT_EQ(list->GetSelectedCount(), 1);
            EXPECT_TRUE(list->IsItemSelected(4));
        },
        [&] {
            ui.ExpectDialog(IDD_DATA_CHECK_THEME, [&](QDialog& t) {
                EXPECT_EQ(t.windowTitle(), QStringLiteral("新增数据关系检测主题"));
                // Proposed is the highest number plus one, 7 + 1 = 8, although 4 to 6 are free.
                EXPECT_EQ(Field(t, DataCheckThemeDialog::IDC_THEME_NUMBER), QStringLiteral("8"));
                SetField(t, DataCheckThemeDialog::IDC_THEME_NUMBER, QStringLiteral("7"));
                SetField(t, DataCheckThemeDialog::IDC_THEME_TITLE, QStringLiteral("新主题"));
                SetField(t, DataCheckThemeDialog::IDC_THEME_FORMULA, QStringLiteral("1-1"));
                Button(t, fw::IDOK)->click();
                // A refused number keeps the dialog open with the focus on the number field, so
                // that it can be corrected and confirmed again.
                EXPECT_TRUE(t.isVisible());
                EXPECT_EQ(t.focusWidget(), fw::FindControl(&t, DataCheckThemeDialog::IDC_THEME_NUMBER));
                SetField(t, DataCheckThemeDialog::IDC_THEME_NUMBER, QStringLiteral("8"));
                Button(t, fw::IDOK)->click();
            });
            // This message appears while the first theme dialog is still open, so it is queued
            // after that dialog and before the second one.
            ui.ExpectMessage(QStringLiteral("此序号的主题已存在！"), fw::IDOK);
            ui.ExpectDialog(IDD_DATA_CHECK_THEME, [&](QDialog& t) {
                EXPECT_EQ(Field(t, DataCheckThemeDialog::IDC_THEME_NUMBER), QStringLiteral("9"));
                t.reject();
            });
        });
    DataCheckTheme theme;
    ASSERT_TRUE(FindDataCheckTheme(&year, 7, theme));
    EXPECT_EQ(theme.title, QStringLiteral("七"));
}

// A number, theme or formula typed longer than its column is taken as typed
// and refused at 确认 with the limit; shortened, it is stored whole.
TEST_F(DataCheck, ATypedThemeLongerThanItsColumnIsRefusedWithTheLimit)
{
    const QString hundred = QString(100, QChar(0x4E3B));   // 主…, 200 bytes
    // Each typed value is one over its limit: five digits for four, and 201 bytes for 200. The
    // theme gets there with 100 Chinese characters of two bytes each plus one letter, so a limit
    // of 200 counted in characters would let its 101 through.
    const uitest::TooLong cases[] = {
        {DataCheckThemeDialog::IDC_THEME_NUMBER, QStringLiteral("12345"), QStringLiteral("序号太长：最多4位数字，现在有5位！"),
         QStringLiteral("1234")},
        {DataCheckThemeDialog::IDC_THEME_TITLE, hundred + QStringLiteral("a"),
         QStringLiteral("主题太长：最多200个字节（一个汉字占两个），现在有201个！"), hundred},
        {DataCheckThemeDialog::IDC_THEME_FORMULA, QString(201, QLatin1Char('1')),
         QStringLiteral("公式太长：最多200个字节（一个汉字占两个），现在有201个！"), QString(200, QLatin1Char('1'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // Clears what an earlier round stored, so that the proposed number is 8 again; with 1234
        // left in place it would be 1235.
        DeleteDataCheckTheme(&year, 1234);
        DeleteDataCheckTheme(&year, 8);
        lxtest::UiScript ui;
        Run(ui, [&](DataCheckDialog& d) {
            ui.ExpectDialog(IDD_DATA_CHECK_THEME, [&](QDialog& t) {
                // Theme and formula are filled in properly first and the number keeps its proposed
                // value, so the field under test is the only reason for a refusal.
                uitest::TypeOver(lxtest::Edit(t, DataCheckThemeDialog::IDC_THEME_TITLE), QStringLiteral("新主题"));
                uitest::TypeOver(lxtest::Edit(t, DataCheckThemeDialog::IDC_THEME_FORMULA), QStringLiteral("1-1"));
                QLineEdit* field = lxtest::Edit(t, c.field);
                uitest::TypeOver(field, c.typed);
                // The field must not cut the text at the limit, or a shortened value would be
                // stored without a word.
                EXPECT_EQ(field->text(), c.typed);
                ui.ExpectMessage(c.refusal, fw::IDOK);
                Button(t, fw::IDOK)->click();
                EXPECT_TRUE(t.isVisible());
                EXPECT_EQ(t.focusWidget(), field);
                uitest::TypeOver(field, c.fits);
                // Has to be queued before the click, because storing a theme brings up the next
                // dialog at once.
                ui.ExpectDialog(IDD_DATA_CHECK_THEME, [](QDialog& next) { next.reject(); });
                Button(t, fw::IDOK)->click();
            });
            d.List()->OnNew();
        });
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        const int number = c.field == DataCheckThemeDialog::IDC_THEME_NUMBER ? 1234 : 8;
        DataCheckTheme theme;
        ASSERT_TRUE(FindDataCheckTheme(&year, number, theme));
        EXPECT_EQ(c.field == DataCheckThemeDialog::IDC_THEME_TITLE     ? theme.title
                  : c.field == DataCheckThemeDialog::IDC_THEME_FORMULA ? theme.formula
                                                                       : QString::number(theme.number),
                  c.fits);
    }
}

TEST_F(DataCheck, ModifyRenumbersButNeverOntoATakenNumber)
{
    lxtest::UiScript ui;
    Run(
        ui,
        [&](DataCheckDialog& d) {
            ThemeListCtrl* list = d.List();
            list->SetItemSelected(1, true);
            list->OnModify();
            // The changed theme moves to its place by number, row 2 of 1, 3, 5, 7, and the focus
            // goes with it.
            EXPECT_EQ(list->GetItemText(list->GetFocusedItem(), 0), QStringLiteral("5"));
            EXPECT_EQ(list->GetItemText(list->GetFocusedItem(), 1), QStringLiteral("改过的差额"));
        },
        [&] {
            ui.ExpectDialog(IDD_DATA_CHECK_THEME, [&](QDialog& t) {
                EXPECT_EQ(t.windowTitle(), QStringLiteral("修改数据关系检测主题"));
                EXPECT_EQ(Field(t, DataCheckThemeDialog::IDC_THEME_NUMBER), QStringLiteral("2"));
                EXPECT_EQ(Field(t, DataCheckThemeDialog::IDC_THEME_TITLE), QStringLiteral("差额"));
                // 3 belongs to another theme and is refused; 5 is free, and the same dialog takes
                // it on the second try.
                SetField(t, DataCheckThemeDialog::IDC_THEME_NUMBER, QStringLiteral("3"));
                SetField(t, DataCheckThemeDialog::IDC_THEME_TITLE, QStringLiteral("改过的差额"));
                Button(t, fw::IDOK)->click();
                SetField(t, DataCheckThemeDialog::IDC_THEME_NUMBER, QStringLiteral("5"));
                Button(t, fw::IDOK)->click();
            });
            ui.ExpectMessage(QStringLiteral("此序号的主题已存在！"), fw::IDOK);
        });
    QList<int> numbers;
    for (const DataCheckTheme& t : LoadDataCheckThemes(&year)) {
        numbers.append(t.number);
    }
    EXPECT_EQ(numbers, (QList<int>{1, 3, 5, 7}));
    DataCheckTheme three;
    ASSERT_TRUE(FindDataCheckTheme(&year, 3, three));
    EXPECT_EQ(three.title, QStringLiteral("文本"));
}

TEST_F(DataCheck, AThemeGoneMeanwhileCannotBeModified)
{
    lxtest::UiScript ui;
    Run(
        ui,
        [&](DataCheckDialog& d) {
            d.List()->SetItemSelected(0, true);
            // Removed behind the dialog's back: the list still shows row 0 when the change is
            // asked for.
            DeleteDataCheckTheme(&year, 1);
            d.List()->OnModify();
        },
        [&] {
            // The theme dialog closes itself once it runs.
            ui.ExpectDialog(IDD_DATA_CHECK_THEME, [](QDialog& t) {
                // Delivers the posted events now, among them the one that closes the dialog, as
                // the check below runs before the event loop would.
                QCoreApplication::sendPostedEvents();
                EXPECT_FALSE(t.isVisible());
            });
            ui.ExpectMessage(fw::IDOK);
        });
    ASSERT_GE(ui.Transcript().size(), 3);
    EXPECT_EQ(ui.Transcript().at(2).text, QStringLiteral("无此主题！"));
    EXPECT_EQ(ui.Transcript().at(1).answer, fw::IDCANCEL);
}

TEST_F(DataCheck, DeleteAsksAndSelectsTheRowInTheSamePlace)
{
    lxtest::UiScript ui;
    Run(
        ui,
        [&](DataCheckDialog& d) {
            ThemeListCtrl* list = d.List();
            list->SetItemSelected(3, true);
            list->OnDelete();
            EXPECT_EQ(list->GetItemCount(), 4);
            list->OnDelete();
            ASSERT_EQ(list->GetItemCount(), 3);
            // Row 3 was the last one, so its place is gone and the new last row is selected
            // instead.
            EXPECT_TRUE(list->IsItemSelected(2));
        },
        [&] {
            ui.ExpectMessage(QStringLiteral("真的以删除此主题吗？"), fw::IDNO);
            ui.ExpectMessage(QStringLiteral("真的以删除此主题吗？"), fw::IDYES);
        });
    DataCheckTheme theme;
    EXPECT_FALSE(FindDataCheckTheme(&year, 7, theme));
}

TEST_F(DataCheck, CopiedThemesArePastedUnderNewNumbers)
{
    lxtest::UiScript ui;
    Run(ui, [&](DataCheckDialog& d) {
        ThemeListCtrl* list = d.List();
        list->SetItemSelected(0, true);
        list->SetItemSelected(1, true);
        list->Copy();
        QString text;
        ASSERT_TRUE(GetClipboardText(text, 537));
        // The text holds a line for the title and one for the formula of each theme. The number is
        // not copied, so a paste has to find new ones.
        EXPECT_EQ(text, QStringLiteral("平衡\n0.05\n差额\n-0.1\n"));
        EXPECT_TRUE(list->IsCommandEnabled(fw::ID_EDIT_PASTE));
        list->OnPaste();
        ASSERT_EQ(list->GetItemCount(), 6);
        // The pasted themes follow the highest number, 7, and become the selection in place of the
        // two copied rows.
        EXPECT_EQ(list->GetItemText(4, 0), QStringLiteral("8"));
        EXPECT_EQ(list->GetItemText(5, 1), QStringLiteral("差额"));
        EXPECT_EQ(list->GetSelectedCount(), 2);
        EXPECT_TRUE(list->IsItemSelected(4) && list->IsItemSelected(5));
    });
}

TEST_F(DataCheck, TheVariableTableSavesOnlyAChangedSet)
{
    lxtest::UiScript ui;
    Run(
        ui, [&](DataCheckDialog& d) { d.OnVariableTable(); },
        [&] {
            ui.ExpectDialog(IDD_VARIABLE_TABLE, [&](QDialog& v) {
                auto* list = qobject_cast<CLxListCtrl*>(fw::FindControl(&v, VariableTableDialog::IDC_VARIABLE_LIST));
                ASSERT_EQ(list->GetItemCount(), 3);
                EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("#y"));
                EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("pzt(1)"));
                EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("数值"));
                EXPECT_EQ(list->GetItemText(2, 2), QStringLiteral("字符"));
                // Nothing was edited, so OK closes the table without changing the set.
                Button(v, fw::IDOK)->click();
            });
        });
    EXPECT_EQ(ui.Transcript().at(1).answer, fw::IDOK);
    EXPECT_EQ(SelectLong(&year, QStringLiteral("Select Count(*) From LxVar Where nSoft=0")), 3);
}

} // namespace

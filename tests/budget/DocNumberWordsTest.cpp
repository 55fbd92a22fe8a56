/*
 * Drives the list of document number words through dialog 920 and the store functions beneath it,
 * then reads the year database back to see what was written. The fixture opens the dialog with a
 * scripted action that works in the list and closes it again. Menu choices and message answers are
 * queued before the step that raises them, because that step does not return until it has been
 * answered. Documents put into YsZbDir and YsZb show whether a rename or a deletion takes account
 * of the words already in use.
 */
#include "budget/DocNumberWordDialog.h"
#include "budget/DocNumberWordList.h"
#include "budget/DocNumberWords.h"

#include "core/DatabaseAccess.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/budget/BudgetTables.h"
#include "tests/budget/BudgetYear.h"
#include "tests/common/UiTestHelpers.h"
#include "shell/Session.h"
#include "budget/BudgetRights.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace {

using budgettest::BudgetSessionYear;

class NumberWordsTest : public BudgetSessionYear {
protected:
    // The base class goes first, since the document tables are created in its db. Right 1201 is
    // granted here so that a test can withdraw it before it opens the dialog.
    void SetUp() override
    {
        BudgetSessionYear::SetUp();
        RegisterProgramResources();
        budgettest::CreateIndicatorDocumentTables(db);
        Grant({QStringLiteral("1201")});
    }
    // Reads the stored words afresh on every call, so a comparison with Shown tells whether the
    // list and the table agree.
    QStringList Words() { return LoadNumberWords(&db); }
    // Stores one header and two rows under the same word and number, so a document counts once in
    // YsZbDir and twice in YsZb.
    void AddDocument(const QString& dh, const QString& word, int number)
    {
        // The three texts go into a single arg call, which replaces the markers in one pass. A
        // word that itself holds %2 therefore arrives unchanged, but a word with a quote would
        // break this statement.
        db.Execute(QStringLiteral("Insert Into YsZbDir(DH,WNZ,WNO,LB) Values('%1','%2',%3,'10')")
                       .arg(dh, word, QString::number(number)));
        for (int rn = 0; rn < 2; ++rn) {
            db.Execute(QStringLiteral("Insert Into YsZb(DH,WNZ,WNO,LB,RN,MY) Values('%1','%2',%3,'10',%4,100)")
                           .arg(dh, word, QString::number(number), QString::number(rn)));
        }
    }
    // "word number" of every header and row, in processing-number order.
    QStringList DocumentWords(const QString& table)
    {
        QStringList out;
        LX_Dbset set(1, 0, 1, &db);
        set.m_longNames[0] = QStringLiteral("WNO");
        // RTrim(WNZ) has no alias, so it is bound under the name Jet gives an unnamed second
        // column. Adding an alias or moving the column would break the binding.
        set.m_textNames[0] = QStringLiteral("Expr1001");
        set.Open(dbOpenSnapshot, QStringLiteral("Select WNO,RTrim(WNZ) From %1 Order By DH").arg(table));
        while (!set.IsEOF()) {
            out << set.m_texts[0] + QString::number(set.m_longs[0]);
            set.MoveNext();
        }
        return out;
    }
    // Runs dialog 920 on the year file; the action works in the live dialog and ends it.
    void Run(const std::function<void(DocNumberWordDialog&, DocNumberWordList&)>& action)
    {
        // The right is looked up when Run is called, so a Grant made earlier in the test decides
        // what this dialog allows.
        DocNumberWordDialog dialog(HasModuleRight(BudgetRights::kModule, QString::fromLatin1(BudgetRights::kNumberWords)), &db);
        // Queued before DoModal, which blocks until the dialog ends. Without the reject after the
        // action it would not return.
        ui.ExpectDialog(DocNumberWordDialog::IDD, [&](QDialog&) {
            action(dialog, *dialog.List());
            dialog.reject();
        });
        dialog.DoModal();
    }
    QStringList Shown(DocNumberWordList& list)
    {
        QStringList out;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            out << list.GetItemText(i, 0);
        }
        return out;
    }
    // The list's context menu, choosing the command.
    void Menu(DocNumberWordList& list, int command)
    {
        ui.ExpectPopupMenu(command);
        list.OnContextMenu(list.CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
    }
    void Select(DocNumberWordList& list, const QString& word) { list.SelectItemByText(word, true); }
    // Types the word into the open editor and confirms it with Enter.
    void Type(DocNumberWordList& list, const QString& word)
    {
        // A failed ASSERT leaves this helper but not the test that called it; it keeps a missing
        // editor from being dereferenced.
        ASSERT_NE(list.Editor(), nullptr);
        list.Editor()->setText(word);
        uitest::PressEnter(list.Editor());
    }

    // Shared by the helpers and the tests: it holds the queued answers and records the menus and
    // messages that came up.
    lxtest::UiScript ui;
};

TEST_F(NumberWordsTest, WordsAreAddedThroughTheListAsTyped)
{
    // Twenty characters is the longest word accepted; the refusal test uses twenty-one.
    const QString twenty = QString(20, QChar(0x8D22));
    Run([&](DocNumberWordDialog& d, DocNumberWordList& list) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("注册文号字"));
        Menu(list, ID_ITEM_NEW);
        EXPECT_TRUE(list.IsAdding());
        // The blanks around the word are dropped before it is stored, so the list shows two
        // characters.
        Type(list, QStringLiteral(" 财预 "));
        EXPECT_EQ(Shown(list), QStringList{QStringLiteral("财预")});
        EXPECT_EQ(list.GetFirstSelectedItem(), 0);

        Menu(list, ID_ITEM_NEW);
        Type(list, twenty);
        // The list shows what is stored, in word order.
        EXPECT_EQ(Shown(list), Words());
        // The new word is found by its text and not by a fixed row, because sorting decides where
        // it lands.
        EXPECT_EQ(list.GetItemText(list.GetFirstSelectedItem(), 0), twenty);
    });
    EXPECT_EQ(Words().size(), 2);
    EXPECT_TRUE(Words().contains(QStringLiteral("财预")));
    EXPECT_TRUE(Words().contains(twenty));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(NumberWordsTest, RefusedWordsLeaveTheListAsItWas)
{
    InsertNumberWord(QStringLiteral("财预"), &db);
    // Each typed text meets a different rule or character. Two blanks count as empty once trimmed,
    // and the quote is refused here although InsertNumberWord itself accepts one.
    const struct {
        QString typed;
        QString message;
    } cases[] = {
        {"财[预]", "文号字中有禁用字！"},
        {"财|预", "文号字中有禁用字！"},
        {"财'预", "文号字中有禁用字！"},
        {QString(21, QChar(0x8D22)), "文号字字数太多！"},
        {"财预", "该文号字与其它文号字重复！"},
        {"  ", "文号字不能为空！"},
    };
    Run([&](DocNumberWordDialog&, DocNumberWordList& list) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            Menu(list, ID_ITEM_NEW);
            // Queued before the word is confirmed, because Enter raises the message at once.
            ui.ExpectMessage(c.message, fw::IDOK);
            Type(list, c.typed);
            EXPECT_EQ(ui.Transcript().back().icon, unsigned(fw::MB_ICONERROR));
            EXPECT_EQ(Shown(list), QStringList{QStringLiteral("财预")});
            // A refusal also ends the adding, so the next case can choose New again from a clean
            // list.
            EXPECT_FALSE(list.IsAdding());
        }
        // Escape while adding drops the new row without a word.
        Menu(list, ID_ITEM_NEW);
        list.Editor()->setText(QStringLiteral("财建"));
        uitest::PressKey(list.Editor(), Qt::Key_Escape);
        EXPECT_EQ(Shown(list), QStringList{QStringLiteral("财预")});
    });
    EXPECT_EQ(Words(), QStringList{QStringLiteral("财预")});
}

TEST_F(NumberWordsTest, ARenameReachesEveryDocumentThatUsesTheWord)
{
    InsertNumberWord(QStringLiteral("财预"), &db);
    InsertNumberWord(QStringLiteral("财社"), &db);
    // Two documents use the word to be renamed and one uses another, which must keep its word.
    AddDocument(QStringLiteral("00001"), QStringLiteral("财预"), 1);
    AddDocument(QStringLiteral("00002"), QStringLiteral("财社"), 1);
    AddDocument(QStringLiteral("00003"), QStringLiteral("财预"), 2);
    Run([&](DocNumberWordDialog& d, DocNumberWordList& list) {
        Select(list, QStringLiteral("财预"));
        // Enter in the dialog edits the selected word and keeps the dialog open.
        d.OnOK();
        EXPECT_TRUE(d.isVisible());
        Type(list, QStringLiteral("财建"));
        EXPECT_EQ(Shown(list), (QStringList{QStringLiteral("财建"), QStringLiteral("财社")}));
        EXPECT_EQ(list.GetItemText(list.GetFirstSelectedItem(), 0), QStringLiteral("财建"));

        // Onto an existing word: refused, nothing changes.
        Select(list, QStringLiteral("财建"));
        Menu(list, ID_ITEM_MODIFY);
        ui.ExpectMessage(QStringLiteral("该文号字与其它文号字重复！"), fw::IDOK);
        Type(list, QStringLiteral("财社"));
        EXPECT_EQ(Shown(list), (QStringList{QStringLiteral("财建"), QStringLiteral("财社")}));
    });
    // Read in DH order after the dialog has closed: 00001 and 00003 carry the new word, 00002 is
    // untouched, and the numbers stay.
    EXPECT_EQ(DocumentWords(QStringLiteral("YsZbDir")),
              (QStringList{QStringLiteral("财建1"), QStringLiteral("财社1"), QStringLiteral("财建2")}));
    EXPECT_EQ(DocumentWords(QStringLiteral("YsZb")),
              (QStringList{QStringLiteral("财建1"), QStringLiteral("财建1"), QStringLiteral("财社1"),
                           QStringLiteral("财社1"), QStringLiteral("财建2"), QStringLiteral("财建2")}));
}

TEST_F(NumberWordsTest, ARenameThatFailsInTheDocumentsChangesNothing)
{
    InsertNumberWord(QStringLiteral("财预"), &db);
    AddDocument(QStringLiteral("00001"), QStringLiteral("财预"), 1);
    // The rows' table is gone: the last of the three updates fails.
    db.Execute(QStringLiteral("DROP TABLE YsZb"));
    // The word list and the headers are updated before the failing step, so finding the old word
    // in both afterwards shows that the three updates stand or fall together.
    EXPECT_THROW(RenameNumberWord(QStringLiteral("财建"), QStringLiteral("财预"), &db), CDaoException);
    EXPECT_EQ(Words(), QStringList{QStringLiteral("财预")});
    EXPECT_EQ(DocumentWords(QStringLiteral("YsZbDir")), QStringList{QStringLiteral("财预1")});
}

TEST_F(NumberWordsTest, WordsAreTakenLiterallyBySql)
{
    // Texts that would change a statement formatted piece by piece.
    InsertNumberWord(QStringLiteral("财%2预"), &db);
    AddDocument(QStringLiteral("00001"), QStringLiteral("财%2预"), 1);
    // If the texts were filled in one after another, the %1 or %2 inside a word would be taken for
    // a marker and replaced by the other word.
    EXPECT_TRUE(RenameNumberWord(QStringLiteral("财%1建"), QStringLiteral("财%2预"), &db));
    EXPECT_EQ(Words(), QStringList{QStringLiteral("财%1建")});
    EXPECT_EQ(DocumentWords(QStringLiteral("YsZbDir")), QStringList{QStringLiteral("财%1建1")});
    EXPECT_TRUE(InsertNumberWord(QStringLiteral("a' Or ''='"), &db));
    EXPECT_TRUE(Words().contains(QStringLiteral("a' Or ''='")));
    // Put unescaped between quotes, this word would turn the condition into 'a' Or ''='', which is
    // true for every row. The other word surviving shows that it was matched as plain text.
    EXPECT_TRUE(DeleteNumberWord(QStringLiteral("a' Or ''='"), &db));
    EXPECT_EQ(Words(), QStringList{QStringLiteral("财%1建")});
}

TEST_F(NumberWordsTest, AUsedWordCannotBeDeleted)
{
    InsertNumberWord(QStringLiteral("财预"), &db);
    InsertNumberWord(QStringLiteral("财社"), &db);
    InsertNumberWord(QStringLiteral("财建"), &db);
    AddDocument(QStringLiteral("00001"), QStringLiteral("财预"), 1);
    Run([&](DocNumberWordDialog&, DocNumberWordList& list) {
        Select(list, QStringLiteral("财预"));
        // The refusal comes up while the menu command runs, so both answers are queued before the
        // menu opens.
        ui.ExpectPopupMenu(ID_ITEM_DELETE);
        ui.ExpectMessage(QStringLiteral("该文号字已被使用！"), fw::IDOK);
        list.OnContextMenu(list.CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
        EXPECT_EQ(Shown(list).size(), 3);

        // An unused word goes at once, without a question; the next one is selected.
        Select(list, QStringLiteral("财社"));
        const int at = list.GetFirstSelectedItem();
        uitest::PressKey(list.CurrentView(), Qt::Key_Delete);
        EXPECT_FALSE(Shown(list).contains(QStringLiteral("财社")));
        // The selection stays at the same index, or moves to the new last row when the last word
        // was deleted: index 2 of three words becomes 1.
        EXPECT_EQ(list.GetFirstSelectedItem(), std::min(at, list.GetItemCount() - 1));
    });
    EXPECT_EQ(Words().size(), 2);
    // An empty word deletes nothing and is reported as false.
    EXPECT_FALSE(DeleteNumberWord(QString(), &db));
}

TEST_F(NumberWordsTest, WithoutTheRightTheWordsOnlyShow)
{
    InsertNumberWord(QStringLiteral("财预"), &db);
    // This set lacks 1201, and Run looks the right up afterwards, so the dialog opens for viewing.
    Grant({QStringLiteral("1202")});
    Run([&](DocNumberWordDialog& d, DocNumberWordList& list) {
        EXPECT_EQ(Shown(list), QStringList{QStringLiteral("财预")});
        Select(list, QStringLiteral("财预"));
        ui.ExpectPopupMenu(0);
        list.OnContextMenu(list.CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
        const QList<int> enabled = ui.Transcript().back().enabledCommands;
        // These commands may stand in the menu but must be disabled; the next group must not be in
        // it at all.
        for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_DELETE)}) {
            EXPECT_FALSE(enabled.contains(id)) << id;
        }
        // Nor the clipboard or open.
        const QList<int> all = ui.Transcript().back().commands;
        for (int id : {int(fw::ID_EDIT_COPY), int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_PASTE), int(ID_ITEM_OPEN)}) {
            EXPECT_FALSE(all.contains(id)) << id;
        }
        // Enter, the Delete key and a direct OnNew bypass the menu, so the list has to refuse them
        // by itself.
        d.OnOK();
        EXPECT_EQ(list.Editor(), nullptr);
        uitest::PressKey(list.CurrentView(), Qt::Key_Delete);
        list.OnNew();
    });
    EXPECT_EQ(Words(), QStringList{QStringLiteral("财预")});
}

TEST_F(NumberWordsTest, TheComboTakesTheWordsInOrder)
{
    InsertNumberWord(QStringLiteral("财预"), &db);
    InsertNumberWord(QStringLiteral("财建"), &db);
    QComboBox box;
    box.addItem(QStringLiteral("旧"));
    // The result is the number of words added. A count of 2 and not 3 shows that the old entry was
    // cleared first.
    EXPECT_EQ(FillNumberWordCombo(&box, &db), 2);
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), Words().at(0));
    EXPECT_EQ(box.itemText(1), Words().at(1));
}

} // namespace

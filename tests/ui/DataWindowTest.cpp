// A data window end to end, built of the framework's parts over a real data
// file: a chart of 2,500 accounts opened as a document whose rows feed its
// list views lazily, beside a view of the document's totals. Renames go
// through the command routing and a dialog, are held by the document until
// it is saved, show in every view, and are written in one transaction when
// the last window closes with Yes; the document and its windows go when they
// close, and not before.
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/TableColumns.h"
#include "platform/fw/App.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/View.h"
#include "platform/fw/Dialog.h"
#include "platform/jet/CDaoRowReader.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "ui/CLxChildFrm.h"
#include "ui/CLxListCtrl.h"
#include "ui/CLxListView.h"
#include "ui/LazyRowModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <exception>
#include <memory>

namespace {

// 2,500 is six full batches of 400 and a seventh of 100, so reading to the end meets a short batch
// as well as full ones.
constexpr int kAccounts = 2500;
constexpr int kBatch = 400;
constexpr int kFrameResource = 9390;
constexpr int kDocResource = 9391;
constexpr int kRenameDialog = 9392;

// Codes run from 1001 to 3500. All have four digits, so their text order equals their numeric
// order; ReadBatch sorts and continues by the text, and the tests take row i of the list to be
// Code(i).
QString Code(int i)
{
    return QStringLiteral("%1").arg(1001 + i);
}

QString Name(int i)
{
    return QStringLiteral("科目%1").arg(i);
}

// The chart of a data file. Rows come in batches of one short query each;
// renames stay in memory until the document is saved.
class ChartDoc : public fw::Document {
    Q_OBJECT
public:
    // The counters are static so that a test can read them after the document is gone; SetUp
    // zeroes them because they outlive a test.
    static inline int alive = 0;
    static inline int batchesRead = 0;

    ChartDoc() { ++alive; }
    ~ChartDoc() override { --alive; }

    bool OnOpenDocument(const QString& path) override
    {
        if (!fw::Document::OnOpenDocument(path) || !OpenDatabase(&m_db, path)) {
            return false;
        }
        // The callback ignores its first argument because the place to continue from is kept in
        // m_lastCode, so batches have to be asked for in order. It holds the bare document
        // pointer, so the model must not be used once the document is gone.
        m_rows = std::make_unique<LazyRowModel>(
            2, [this](int, int max, QList<QStringList>& out) { return ReadBatch(max, out); }, kBatch);
        return true;
    }

    bool OnSaveDocument(const QString& path) override
    {
        try {
            // A failing Update throws out of the transaction, and the handler returns before the
            // renames are cleared, so they stay pending.
            RunInTransaction(&m_db, [this] {
                for (auto it = m_renames.cbegin(); it != m_renames.cend(); ++it) {
                    m_db.Execute(QStringLiteral("Update Subt Set NA=? Where KNO=?"), dbFailOnError,
                                 {it.value(), it.key()});
                }
            });
        } catch (const std::exception& e) {
            fw::ReportException(e);
            return false;
        }
        // Cleared before Changed goes out, so that a view counting the pending renames on that
        // signal gets 0. No view made this change, hence the null sender.
        m_renames.clear();
        Q_EMIT Changed(nullptr);
        return fw::Document::OnSaveDocument(path);
    }

    void DeleteContents() override
    {
        // The model goes before the database its callback reads from. Forgetting the last code
        // makes a later open start again at the first account.
        m_rows.reset();
        m_renames.clear();
        m_lastCode.clear();
        m_db.Close();
    }

    // Null until a document has been opened and again after DeleteContents. The document keeps
    // ownership of the model.
    LazyRowModel* Rows() const { return m_rows.get(); }
    int PendingRenames() const { return int(m_renames.size()); }

    // A row without texts or an unchanged name is ignored, so it neither marks the document
    // modified nor reaches the views. The map is keyed by code: renaming an account twice keeps
    // the later name and costs one Update on saving.
    void Rename(int row, const QString& name, fw::View* sender)
    {
        QStringList texts = m_rows->Row(row);
        if (texts.isEmpty() || texts.value(1) == name) {
            return;
        }
        texts[1] = name;
        m_renames[texts[0]] = name;
        // The shared model is changed before the signals go out, so a view that reads it in
        // response finds the new name.
        m_rows->SetRow(row, texts);
        SetModifiedFlag();
        Q_EMIT Renamed(row);
        Q_EMIT Changed(sender);
    }

Q_SIGNALS:
    void Renamed(int row);

private:
    // Continues after the last code read instead of counting rows: a first batch from 1001 to 1400
    // leaves 1400 in m_lastCode, and the next query asks for codes above it. This depends on the
    // ascending order of the query.
    bool ReadBatch(int max, QList<QStringList>& out)
    {
        ++batchesRead;
        CDaoRowReader reader(&m_db, QStringLiteral("Select Top %1 KNO,NA From Subt Where KNO>? Order By KNO").arg(max),
                             {m_lastCode});
        while (reader.MoveNext()) {
            out.append({QString::fromUtf8(reader.GetUtf8(0)), QString::fromUtf8(reader.GetUtf8(1))});
        }
        if (!out.isEmpty()) {
            m_lastCode = out.last().first();
        }
        // A full batch means there may be more. The size of out decides, so the list has to arrive
        // empty. Of 2,500 accounts the seventh batch brings 100 and returns false.
        return out.size() == max;
    }

    // Declared before the model, so it is destroyed after it.
    CDaoDatabase m_db;
    std::unique_ptr<LazyRowModel> m_rows;
    // New names by account code. QMap iterates in key order, so a save runs its updates by
    // ascending code.
    QMap<QString, QString> m_renames;
    QString m_lastCode;
};

class RenameDialog : public fw::Dialog {
public:
    explicit RenameDialog(const QString& name)
        : fw::Dialog(kRenameDialog)
        , m_name(name)
    {
        auto* layout = new QVBoxLayout(this);
        m_edit = new QLineEdit(this);
        layout->addWidget(m_edit);
        layout->addWidget(MakeButton(fw::IDOK, QStringLiteral("确定")));
        layout->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    }
    bool OnInitDialog() override
    {
        m_edit->setText(m_name);
        return fw::Dialog::OnInitDialog();
    }
    void OnOK() override
    {
        m_name = m_edit->text();
        fw::Dialog::OnOK();
    }
    // Carries the name both ways: the current one going in, the typed one after OK. After Cancel
    // it still holds the old name.
    QString m_name;

private:
    QLineEdit* m_edit;
};

// The accounts of the document; modify renames the selected one.
class AccountView : public CLxListView {
public:
    // Counts the OnUpdate calls of the account views of all windows together.
    static inline int told = 0;

    ChartDoc* Doc() const { return static_cast<ChartDoc*>(GetDocument()); }

    void GetColumns(QList<int>& widths, QStringList& titles) override
    {
        widths = {100, 200};
        titles = {QStringLiteral("代码"), QStringLiteral("名称")};
    }
    // Hands over the document's own model, so windows on the same document show the same rows and
    // a batch fed for one appears in the other.
    void LoadItems() override { GetListCtrl().SetModel(Doc()->Rows()); }
    // Needs a selected row; without one the command is disabled and this is not reached. Passing
    // itself as the sender keeps the resulting update from coming back to this view, which already
    // shows the new name through the shared model.
    void OnModify() override
    {
        const int row = GetFirstSelectedIndex(*this);
        RenameDialog dialog(GetListCtrl().GetItemText(row, 1));
        if (dialog.DoModal() == fw::IDOK) {
            Doc()->Rename(row, dialog.m_name, this);
        }
    }
    void OnUpdate(fw::View* sender) override
    {
        ++told;
        CLxListView::OnUpdate(sender);
    }
};

// The document's totals, redrawn whenever it changes.
class TotalsView : public fw::View {
public:
    TotalsView()
    {
        auto* layout = new QVBoxLayout(this);
        m_label = new QLabel(this);
        layout->addWidget(m_label);
    }
    // Rebuilds the text from the document and its model, so the model must exist by then. With 400
    // rows loaded and one rename waiting it reads 已载入400个科目，1个待存.
    void OnUpdate(fw::View* sender) override
    {
        auto* doc = static_cast<ChartDoc*>(GetDocument());
        m_label->setText(QStringLiteral("已载入%1个科目，%2个待存").arg(doc->Rows()->rowCount()).arg(doc->PendingRenames()));
        fw::View::OnUpdate(sender);
    }
    QString Text() const { return m_label->text(); }

private:
    QLabel* m_label;
};

// Accounts above, totals below.
class ChartFrame : public CLxChildFrm {
protected:
    // The first view comes from the template's factory in the context, the second from one given
    // here. Both join the document, so each window adds two to its Views().
    bool OnCreateClient(fw::CreateContext& context) override
    {
        auto* splitter = new QSplitter(Qt::Vertical, this);
        fw::View* accounts = CreateView(context, context.newView);
        fw::View* totals = CreateView(context, [] { return new TotalsView; });
        if (!accounts || !totals) {
            return false;
        }
        splitter->addWidget(accounts);
        splitter->addWidget(totals);
        layout()->addWidget(splitter);
        return true;
    }
};

class DataWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        ChartDoc::alive = 0;
        ChartDoc::batchesRead = 0;
        AccountView::told = 0;
        path = lxtest::MakeTempDir(QStringLiteral("datawindow")) + QStringLiteral("/2016.qkd");
        {
            CDaoDatabase db;
            ASSERT_TRUE(CreateDatabase(&db, path));
            // The failing save relies on NA being 20 bytes wide.
            TableDeclaration(QStringLiteral("Subt"), {CharColumn("KNO", 25), CharColumn("NA", 20)},
                             {IndexOn("Subt", "KNO")})
                .Create(&db);
            RunInTransaction(&db, [&] {
                for (int i = 0; i < kAccounts; ++i) {
                    db.Execute(QStringLiteral("Insert Into Subt(KNO,NA) Values(?,?)"), dbFailOnError, {Code(i), Name(i)});
                }
            });
        }
        frame = new fw::MainFrame;
        app = std::make_unique<fw::App>();
        app->SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(kFrameResource));
        frame->resize(900, 700);
        frame->show();
        charts = new fw::DocTemplate(kDocResource, [] { return new ChartDoc; }, [] { return new ChartFrame; },
                                     [] { return new AccountView; });
        app->AddDocTemplate(charts);
    }

    void TearDown() override
    {
        // The application goes first and the posted deletions run after it; the count can then
        // show a document that was left behind.
        app.reset();
        Flush();
        EXPECT_EQ(ChartDoc::alive, 0);
    }

    // deleteLater posts a DeferredDelete event, which processEvents outside a running event loop
    // leaves waiting. Sending these by hand lets a test see what is really gone.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ChartDoc* OpenChart()
    {
        auto* doc = static_cast<ChartDoc*>(charts->OpenDocumentFile(path));
        QApplication::processEvents();
        return doc;
    }

    // Reads through a connection of its own, so it sees the file and not the renames the document
    // still holds. EXPECT is used because ASSERT does not compile in a function that returns a
    // value.
    QString StoredName(const QString& code)
    {
        CDaoDatabase db;
        EXPECT_TRUE(OpenDatabase(&db, path));
        return SelectText(&db, QStringLiteral("Select NA As Expr1000 From Subt Where KNO=?"), {code});
    }

    static AccountView* AccountsOf(fw::ChildFrame* window)
    {
        return static_cast<AccountView*>(window->findChild<AccountView*>());
    }
    static TotalsView* TotalsOf(fw::ChildFrame* window) { return window->findChild<TotalsView*>(); }

    // Selects a row of the active window's accounts and renames it through
    // the modify command and its dialog.
    void RenameThroughTheWindow(int row, const QString& name)
    {
        // Works on whichever window is active, so the caller must have the right one in front.
        CLxListCtrl& list = AccountsOf(frame->MDIGetActive())->GetListCtrl();
        list.CurrentView()->setFocus();
        list.SetItemSelected(row, true);
        lxtest::UiScript ui;
        // Set up before the command runs, since ExecuteCommand does not return until the modal
        // dialog has been answered.
        ui.ExpectDialog(kRenameDialog, [name](QDialog& d) {
            d.findChild<QLineEdit*>()->setText(name);
            qobject_cast<QPushButton*>(fw::FindControl(&d, fw::IDOK))->click();
        });
        EXPECT_TRUE(app->QueryCommand(ID_ITEM_MODIFY).enabled);
        EXPECT_TRUE(app->ExecuteCommand(ID_ITEM_MODIFY));
        // OnModify takes the first selected row, so a row left selected could be renamed by the
        // next call in place of the intended one.
        list.SetItemSelected(row, false);
    }

    QString path;
    std::unique_ptr<fw::App> app;
    fw::MainFrame* frame = nullptr;
    fw::DocTemplate* charts = nullptr;
};

TEST_F(DataWindow, OpenChangeSaveOnCloseAndOpenAgain)
{
    ChartDoc* doc = OpenChart();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("2016.qkd"));
    fw::ChildFrame* first = frame->MDIGetActive();
    ASSERT_TRUE(first);
    CLxListCtrl& list = AccountsOf(first)->GetListCtrl();
    const int fed = list.GetItemCount();
    EXPECT_GE(fed, kBatch) << "the window opens with its first rows";
    EXPECT_LT(fed, kAccounts) << "and reads no more than it shows";
    EXPECT_EQ(list.GetItemText(2, 1), Name(2));
    EXPECT_EQ(list.ShownModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));

    // A second window on the same document shares its rows.
    fw::ChildFrame* second = charts->CreateNewFrame(doc, first);
    ASSERT_TRUE(second);
    charts->InitialUpdateFrame(second, doc);
    QApplication::processEvents();
    EXPECT_EQ(frame->MDIGetActive(), second);
    // Two windows with an account view and a totals view each.
    EXPECT_EQ(doc->Views().size(), 4);

    // Rename in the second window: every view of the document shows it, the
    // file does not have it yet.
    AccountView::told = 0;
    RenameThroughTheWindow(2, QStringLiteral("库存现金"));
    EXPECT_EQ(list.GetItemText(2, 1), QStringLiteral("库存现金")) << "the first window's list";
    EXPECT_EQ(AccountsOf(second)->GetListCtrl().GetItemText(2, 1), QStringLiteral("库存现金"));
    // Two account views are open and the sender is left out, which leaves one call.
    EXPECT_EQ(AccountView::told, 1) << "the list that made the change is not told again";
    EXPECT_TRUE(TotalsOf(first)->Text().contains(QStringLiteral("1个待存")));
    EXPECT_TRUE(TotalsOf(second)->Text().contains(QStringLiteral("1个待存")));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(StoredName(Code(2)), Name(2));

    // Scrolling one window to its end feeds the rows of both.
    QScrollBar* bar = AccountsOf(second)->GetListCtrl().CurrentView()->verticalScrollBar();
    // Reaching the end makes this view fetch one more batch. The count checked next is the first
    // window's, which grows too.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_EQ(list.GetItemCount(), fed + kBatch);
    // This row lies in the batch just fed: with 400 rows fed before, it is row 401 with code 1402.
    RenameThroughTheWindow(fed + 1, QStringLiteral("后来的科目"));
    EXPECT_TRUE(TotalsOf(first)->Text().contains(QStringLiteral("2个待存")));

    // The second window closes without a question; the document stays.
    QPointer<ChartDoc> watch = doc;
    {
        lxtest::UiScript ui;
        EXPECT_TRUE(second->SubWindow()->close());
        EXPECT_TRUE(ui.Transcript().isEmpty());
    }
    Flush();
    // A QPointer turns null when its object is destroyed, so this is checked before doc is used
    // again.
    ASSERT_TRUE(watch);
    EXPECT_EQ(doc->Views().size(), 2);

    // The last one asks; Yes writes both renames and closes everything.
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        EXPECT_TRUE(first->SubWindow()->close());
    }
    // The template drops the document at once; the object itself is checked after the posted
    // deletions have run.
    EXPECT_TRUE(charts->Documents().isEmpty());
    Flush();
    EXPECT_FALSE(watch);
    EXPECT_EQ(ChartDoc::alive, 0);
    EXPECT_TRUE(frame->ChildFrames().isEmpty());
    EXPECT_EQ(StoredName(Code(2)), QStringLiteral("库存现金"));
    EXPECT_EQ(StoredName(Code(fed + 1)), QStringLiteral("后来的科目"));

    // Opened again, the window shows what was saved; a rename closed with
    // No is not written.
    doc = OpenChart();
    ASSERT_TRUE(doc);
    EXPECT_EQ(AccountsOf(frame->MDIGetActive())->GetListCtrl().GetItemText(2, 1), QStringLiteral("库存现金"));
    RenameThroughTheWindow(3, QStringLiteral("不存的名字"));
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDNO);
    EXPECT_TRUE(app->ExecuteCommand(fw::ID_FILE_CLOSE));
    Flush();
    EXPECT_EQ(ChartDoc::alive, 0);
    EXPECT_EQ(StoredName(Code(3)), Name(3));
}

TEST_F(DataWindow, ASaveThatFailsWritesNothingAndKeepsTheWindow)
{
    ChartDoc* doc = OpenChart();
    ASSERT_TRUE(doc);
    RenameThroughTheWindow(0, QStringLiteral("银行存款"));
    // Twenty bytes fit the column; this name does not.
    RenameThroughTheWindow(1, QStringLiteral("一个超出二十个字节的科目名称"));
    // The document does not check lengths, so both names are pending. The second has fourteen
    // Chinese characters, at least 28 bytes at two or more each.
    ASSERT_EQ(doc->PendingRenames(), 2);
    {
        lxtest::UiScript ui;
        // The save question comes first, then the error box raised by OnSaveDocument; entry 1 of
        // the transcript is the error.
        ui.ExpectMessage(fw::IDYES).ExpectMessage(fw::IDOK);
        EXPECT_FALSE(frame->MDIGetActive()->SubWindow()->close());
        ASSERT_EQ(ui.Transcript().size(), 2);
        EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONSTOP) << "the engine's error is shown";
    }
    // Code 1001 is updated before 1002, so its old name in the file shows that a successful update
    // was rolled back.
    EXPECT_EQ(StoredName(Code(0)), Name(0)) << "one transaction: the rename that fitted is not written either";
    EXPECT_EQ(StoredName(Code(1)), Name(1));
    EXPECT_EQ(doc->PendingRenames(), 2);
    EXPECT_EQ(frame->ChildFrames().size(), 1);

    // Cancel at the question also keeps it; the command path asks the same.
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDCANCEL);
        // True here means that the command was handled, not that the window closed.
        EXPECT_TRUE(app->ExecuteCommand(fw::ID_FILE_CLOSE));
    }
    // Run first so that a deletion posted by the cancelled close would show in the count.
    Flush();
    EXPECT_EQ(ChartDoc::alive, 1);
}

TEST_F(DataWindow, CommandsTravelFromTheViewToTheApplication)
{
    ASSERT_TRUE(OpenChart());
    CLxListCtrl& list = AccountsOf(frame->MDIGetActive())->GetListCtrl();
    list.CurrentView()->setFocus();
    // Without a selection the view disables modify for the whole route.
    EXPECT_FALSE(app->QueryCommand(ID_ITEM_MODIFY).enabled);
    EXPECT_FALSE(app->ExecuteCommand(ID_ITEM_MODIFY));
    // The view's select all, the document's save, the child frame's help
    // and the application's nothing.
    EXPECT_TRUE(app->ExecuteCommand(fw::ID_EDIT_SELECT_ALL));
    EXPECT_EQ(list.GetSelectedCount(), kAccounts) << "every account, fed for the purpose";
    EXPECT_TRUE(app->QueryCommand(ID_ITEM_MODIFY).enabled);
    EXPECT_TRUE(app->QueryCommand(fw::ID_FILE_SAVE).enabled);
    EXPECT_TRUE(app->ExecuteCommand(fw::ID_HELP));
    EXPECT_FALSE(app->QueryCommand(fw::ID_APP_ABOUT).enabled);
    // 2500 / 400 + 1 = 7 queries: the short seventh batch ends the reading, so no empty eighth
    // follows.
    EXPECT_EQ(ChartDoc::batchesRead, kAccounts / kBatch + 1);
}

} // namespace

#include "DataWindowTest.moc"

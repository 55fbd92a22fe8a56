// Documents, their views and windows: change signals, who owns what, the
// save question on close, hidden windows and frames with several views.
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/View.h"
#include "tests/common/UiScript.h"

#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kFrameResource = 9110;
constexpr int kDocResource = 9111;

// Counts the living LinesDoc objects through their constructor and destructor, so a test can tell
// a deleted document from one that is merely closed.
int g_docsAlive = 0;

// A document of numbered lines; a change of one line is told by its own
// signal beside the framework's Changed.
class LinesDoc : public fw::Document {
    Q_OBJECT
public:
    LinesDoc() { ++g_docsAlive; }
    ~LinesDoc() override { --g_docsAlive; }

    // Stores the line and marks the document modified before it signals, so a receiver already
    // sees the new state. The sender is the view that made the change and is left out of the
    // update; nullptr means that no view made it, and all attached views are told.
    void SetLine(int line, const QString& text, fw::View* sender = nullptr)
    {
        lines[line] = text;
        SetModifiedFlag();
        Q_EMIT LineChanged(line);
        Q_EMIT Changed(sender);
    }

    bool OnSaveDocument(const QString& path) override
    {
        // Counted before the refusal, so a failed attempt shows up as a save too.
        ++saves;
        if (refuseSave) {
            return false;
        }
        return fw::Document::OnSaveDocument(path);
    }
    bool OnNewDocument() override { return !refuseNew && fw::Document::OnNewDocument(); }

    QMap<int, QString> lines;
    int saves = 0;
    bool refuseSave = false;
    // Static because the template creates the document and calls OnNewDocument before a test gets
    // hold of the object. It outlives a test, so SetUp resets it.
    static inline bool refuseNew = false;

Q_SIGNALS:
    void LineChanged(int line);
};

// Notes what reached it.
class NoteView : public fw::View {
public:
    void OnUpdate(fw::View* sender) override
    {
        // The sender's object name is noted, or "-" when there is none, so the list shows both how
        // many updates came and who caused them.
        updates << (sender ? sender->objectName() : QStringLiteral("-"));
        fw::View::OnUpdate(sender);
    }
    void Watch(LinesDoc* doc)
    {
        // With the view as context object, Qt drops the connection when the view is destroyed.
        connect(doc, &LinesDoc::LineChanged, this, [this](int line) { lines << line; });
    }
    QStringList updates;
    QList<int> lines;
};

// A window that shows its document twice, one view above the other.
class SplitFrame : public fw::ChildFrame {
protected:
    // Makes both views from the one factory in the context, so they share a document. The upper
    // view comes first and thereby becomes the active one. If a view cannot be made, false is
    // returned, and the splitter, a child of this window, is deleted with it.
    bool OnCreateClient(fw::CreateContext& context) override
    {
        auto* splitter = new QSplitter(Qt::Vertical, this);
        for (const char* name : {"upper", "lower"}) {
            fw::View* view = CreateView(context, context.newView);
            if (!view) {
                return false;
            }
            view->setObjectName(QLatin1String(name));
            splitter->addWidget(view);
        }
        layout()->addWidget(splitter);
        return true;
    }
};

class DocumentView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Statics carry over from one test to the next, so a failed test would otherwise spoil the
        // counts of those after it.
        g_docsAlive = 0;
        LinesDoc::refuseNew = false;
        frame = new fw::MainFrame;
        app = std::make_unique<fw::App>();
        app->SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(kFrameResource));
        frame->resize(800, 600);
        frame->show();
        // The two templates differ in the window they make: plain shows a document in one view,
        // split in two.
        plain = new fw::DocTemplate(kDocResource, [] { return new LinesDoc; }, [] { return new fw::ChildFrame; },
                                    [] { return new NoteView; });
        split = new fw::DocTemplate(kDocResource, [] { return new LinesDoc; }, [] { return new SplitFrame; },
                                    [] { return new NoteView; });
        app->AddDocTemplate(plain);
        app->AddDocTemplate(split);
    }

    void TearDown() override
    {
        // The application goes first, then the deletions it left pending are carried out; counting
        // before Flush could still find documents waiting to be deleted.
        app.reset();
        Flush();
        EXPECT_EQ(g_docsAlive, 0) << "every document is deleted with its application";
    }

    // Carries out pending deleteLater() calls on the spot, as the test body does not return to an
    // event loop that would do it.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // An empty path asks for a new document. The cast holds because the fixture's templates create
    // nothing but LinesDoc; a failed open gives nullptr.
    LinesDoc* Open(fw::DocTemplate* t, bool visible = true)
    {
        return static_cast<LinesDoc*>(t->OpenDocumentFile(QString(), visible));
    }

    static QList<NoteView*> ViewsOf(fw::Document* doc)
    {
        QList<NoteView*> views;
        for (fw::View* v : doc->Views()) {
            views << static_cast<NoteView*>(v);
        }
        return views;
    }

    std::unique_ptr<fw::App> app;
    fw::MainFrame* frame = nullptr;
    fw::DocTemplate* plain = nullptr;
    fw::DocTemplate* split = nullptr;
};

TEST_F(DocumentView, AChangeReachesEveryViewButTheOneThatMadeIt)
{
    LinesDoc* doc = Open(split);
    ASSERT_TRUE(doc);
    const QList<NoteView*> views = ViewsOf(doc);
    ASSERT_EQ(views.size(), 2);
    NoteView* upper = views[0];
    NoteView* lower = views[1];
    EXPECT_EQ(upper->objectName(), QStringLiteral("upper"));
    EXPECT_EQ(upper->updates, QStringList{"-"}) << "the initial update";
    EXPECT_EQ(upper->GetParentFrame(), lower->GetParentFrame());
    EXPECT_EQ(upper->GetParentFrame()->GetActiveView(), upper) << "the first view made is the active one";
    // Drops the initial update, so that the lists below hold just the changes made from here on.
    upper->updates.clear();
    lower->updates.clear();

    doc->SetLine(1, QStringLiteral("上"), upper);
    EXPECT_TRUE(upper->updates.isEmpty());
    EXPECT_EQ(lower->updates, QStringList{"upper"});
    doc->SetLine(2, QStringLiteral("外"));
    EXPECT_EQ(upper->updates, QStringList{"-"});
    EXPECT_EQ(lower->updates, QStringList({"upper", "-"}));

    // A document's own signal reaches the views that listen to it, until
    // they leave the document.
    upper->Watch(doc);
    doc->SetLine(3, QStringLiteral("三"));
    EXPECT_EQ(upper->lines, QList<int>{3});
    doc->RemoveView(upper);
    EXPECT_EQ(upper->GetDocument(), nullptr);
    doc->SetLine(4, QStringLiteral("四"));
    EXPECT_EQ(upper->lines, QList<int>{3});
    EXPECT_EQ(upper->updates.size(), 2);
    EXPECT_EQ(doc->Views().size(), 1);

    // A view that is destroyed hears nothing more, and the document forgets it.
    delete lower;
    EXPECT_TRUE(doc->Views().isEmpty());
    // Signals with no view attached, which must work without reaching the destroyed one.
    doc->SetLine(5, QStringLiteral("五"));
}

TEST_F(DocumentView, TheTemplateOwnsItsDocumentsUntilTheyClose)
{
    LinesDoc* first = Open(plain);
    LinesDoc* second = Open(plain);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(plain->Documents(), (QList<fw::Document*>{first, second}));
    EXPECT_EQ(first->GetDocTemplate(), plain);

    // Closing: the windows go at once, the document when control returns
    // to the event loop, so that the code that closed it may still read it.
    QPointer<LinesDoc> closing = first;
    // Both guarded pointers turn null when their object is destroyed, so they can be tested safely
    // after Flush.
    QPointer<fw::ChildFrame> window = first->Views().first()->GetParentFrame();
    first->OnCloseDocument();
    EXPECT_EQ(plain->Documents(), QList<fw::Document*>{second});
    ASSERT_TRUE(closing);
    // The document object still exists here but is already cut off from its template and its
    // views.
    EXPECT_EQ(closing->GetDocTemplate(), nullptr);
    EXPECT_TRUE(closing->Views().isEmpty());
    EXPECT_EQ(frame->ChildFrames().size(), 1) << "the window is hidden at once";
    Flush();
    EXPECT_FALSE(closing);
    EXPECT_FALSE(window);
    EXPECT_EQ(g_docsAlive, 1);

    // Taken from the template, a document belongs to the caller.
    std::unique_ptr<fw::Document> taken = plain->RemoveDocument(second);
    ASSERT_EQ(taken.get(), second);
    EXPECT_TRUE(plain->Documents().isEmpty());
    EXPECT_EQ(plain->RemoveDocument(second), nullptr) << "not the template's any more";
    fw::View* view = taken->Views().first();
    // Deletes the document at once, so the count drops without a Flush. The view outlives it and
    // must no longer point to it.
    taken.reset();
    EXPECT_EQ(g_docsAlive, 0);
    EXPECT_EQ(view->GetDocument(), nullptr);

    // Deleted by hand all the same, a document leaves its template's list.
    LinesDoc* third = Open(plain);
    delete third;
    EXPECT_TRUE(plain->Documents().isEmpty());
}

TEST_F(DocumentView, DocumentsStillOpenGoWithTheApplication)
{
    ASSERT_TRUE(Open(plain));
    ASSERT_TRUE(Open(split));
    EXPECT_EQ(g_docsAlive, 2);
    // TearDown checks that none is left.
}

TEST_F(DocumentView, ClosingAModifiedDocumentAsksOnceOnItsLastWindow)
{
    struct Case {
        int answer;
        bool closed;
        int saves;
        bool refuseSave;
    };
    const Case cases[] = {
        {fw::IDYES, true, 1, false},
        {fw::IDNO, true, 0, false},
        {fw::IDCANCEL, false, 0, false},
        {fw::IDYES, false, 1, true},   // a save that fails keeps the window
    };
    for (const Case& c : cases) {
        LinesDoc* doc = Open(plain);
        ASSERT_TRUE(doc);
        // Set before any closing, so that answering yes runs into the refusal in the last case.
        doc->refuseSave = c.refuseSave;
        // A second window of the same document closes without a question
        // and leaves the document at once.
        fw::ChildFrame* second = plain->CreateNewFrame(doc, nullptr);
        ASSERT_TRUE(second);
        plain->InitialUpdateFrame(second, doc);
        // The change makes the document modified; without it neither window would have a reason to
        // ask.
        doc->SetLine(1, QStringLiteral("改"));
        QPointer<LinesDoc> watch = doc;
        {
            // This script expects no message and ends with its block, before the script for the
            // last window is made.
            lxtest::UiScript ui;
            EXPECT_TRUE(second->close());
            EXPECT_TRUE(ui.Transcript().isEmpty());
            EXPECT_TRUE(second->SubWindow()->isHidden()) << "its MDI window goes with it";
            EXPECT_EQ(doc->Views().size(), 1);
        }
        lxtest::UiScript ui;
        ui.ExpectMessage(c.answer);
        fw::ChildFrame* last = doc->Views().first()->GetParentFrame();
        // Closing through the MDI window this time; the result tells whether the close was
        // accepted, which cancel and a failed save both prevent.
        EXPECT_EQ(last->SubWindow()->close(), c.closed) << c.answer;
        ASSERT_EQ(ui.Transcript().size(), 1);
        EXPECT_EQ(ui.Transcript().at(0).buttons.size(), 3);
        EXPECT_TRUE(ui.Transcript().at(0).text.contains(doc->GetTitle()));
        // Read before Flush, while a closed document still exists.
        EXPECT_EQ(doc->saves, c.saves);
        Flush();
        EXPECT_EQ(bool(watch), !c.closed);
        // A document that stayed open is closed here with its modified flag cleared, so the next
        // case starts with none open and the final count can reach 0.
        if (watch) {
            watch->SetModifiedFlag(false);
            watch->OnCloseDocument();
            Flush();
        }
    }
    EXPECT_EQ(g_docsAlive, 0);
}

TEST_F(DocumentView, TheDocumentSavesAndClosesThroughItsCommands)
{
    LinesDoc* doc = Open(plain);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(app->QueryCommand(fw::ID_FILE_SAVE).enabled);
    doc->SetLine(1, QStringLiteral("一"));
    EXPECT_TRUE(app->ExecuteCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(doc->saves, 1);
    EXPECT_FALSE(doc->IsModified());

    doc->SetLine(1, QStringLiteral("二"));
    QPointer<LinesDoc> watch = doc;
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDCANCEL);
        // True means that the command was handled, not that the document closed: here the answer
        // is cancel and it stays.
        EXPECT_TRUE(app->ExecuteCommand(fw::ID_FILE_CLOSE));
    }
    Flush();
    ASSERT_TRUE(watch) << "cancelled: the document stays";
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDNO);
    EXPECT_TRUE(app->ExecuteCommand(fw::ID_FILE_CLOSE));
    Flush();
    EXPECT_FALSE(watch);
    EXPECT_FALSE(app->QueryCommand(fw::ID_FILE_CLOSE).enabled) << "no document window is left";
}

TEST_F(DocumentView, AWindowOpenedHiddenTakesNoCommandsUntilShown)
{
    LinesDoc* shown = Open(plain);
    LinesDoc* hidden = Open(plain, false);
    ASSERT_TRUE(shown && hidden);
    fw::ChildFrame* hiddenFrame = hidden->Views().first()->GetParentFrame();
    EXPECT_TRUE(hiddenFrame->SubWindow()->isHidden());
    // A hidden window is missing from the list of child frames, though its document is open and
    // has its view.
    EXPECT_EQ(frame->ChildFrames(), QList<fw::ChildFrame*>{shown->Views().first()->GetParentFrame()});
    EXPECT_EQ(frame->MDIGetActive()->GetActiveDocument(), shown);
    EXPECT_EQ(ViewsOf(hidden).first()->updates, QStringList{"-"}) << "it had its initial update all the same";

    hiddenFrame->ActivateFrame();
    QApplication::processEvents();
    EXPECT_FALSE(hiddenFrame->SubWindow()->isHidden());
    EXPECT_EQ(frame->MDIGetActive(), hiddenFrame);
}

TEST_F(DocumentView, AnOpenThatFailsLeavesNoDocumentAndNoWindow)
{
    // The document is created first and then refuses in OnNewDocument, so the template has an
    // object to clean up.
    LinesDoc::refuseNew = true;
    EXPECT_EQ(Open(plain), nullptr);
    Flush();
    EXPECT_TRUE(plain->Documents().isEmpty());
    EXPECT_EQ(g_docsAlive, 0);
    EXPECT_TRUE(frame->ChildFrames().isEmpty());

    // A window that cannot be made: the framework's failure message.
    LinesDoc::refuseNew = false;
    // The window factory returns nullptr. This template is a local that is not added to the
    // application, so it is destroyed at the end of the test.
    fw::DocTemplate noFrame(kDocResource, [] { return new LinesDoc; }, [] { return nullptr; },
                            [] { return new NoteView; });
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    EXPECT_EQ(noFrame.OpenDocumentFile(QString()), nullptr);
    EXPECT_EQ(ui.Transcript().size(), 1);
    EXPECT_TRUE(noFrame.Documents().isEmpty());
    // Checked without a Flush: the document is already gone when the open returns.
    EXPECT_EQ(g_docsAlive, 0);
}

} // namespace

#include "DocumentViewTest.moc"

/*
 * Creates report documents and puts each in a child window of its own, made by the frame and view
 * factories of ReportWindows. OpenReport builds the document, then its frame, then its content,
 * and takes down what it has built when a step fails. ShowActiveStatus goes the other way: it
 * finds the template through the main window's active document and calls the status function that
 * template has stored.
 */
#include "report/CLxbbDocTemplate.h"

#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "report/CLxbbDoc.h"
#include "shell/CLxMainFrm.h"

#include <QApplication>
#include <QCursor>

#include <memory>

namespace {

void ShowCreateFailure()
{
    fw::AfxMessageBox(fw::LoadStringResource(fw::AFX_IDP_FAILED_TO_CREATE_DOC), fw::MB_ICONEXCLAMATION);
}

// The wait cursor while a report is read.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

CLxbbDocTemplate::CLxbbDocTemplate(int resourceId, const ReportWindows& windows, CBbDataType* module)
    : fw::DocTemplate(
          resourceId,
          [module] {
              auto* doc = new CLxbbDoc;
              doc->SetModule(module);
              return doc;
          },
          windows.frame, windows.view)
    , m_statusPane(windows.statusPane)
{
}

CLxbbDocTemplate::~CLxbbDocTemplate() = default;

void CLxbbDocTemplate::ShowActiveStatus(const QString& text)
{
    fw::MainFrame* main = fw::App::Instance() ? fw::App::Instance()->GetMainWnd() : nullptr;
    fw::ChildFrame* frame = main != nullptr ? main->MDIGetActive() : nullptr;
    if (frame == nullptr) {
        return;
    }
    fw::Document* doc = frame->GetActiveDocument();
    // The cast tells report windows from those of other templates; with another kind of window
    // active the text is dropped.
    auto* reports = doc != nullptr ? dynamic_cast<CLxbbDocTemplate*>(doc->GetDocTemplate()) : nullptr;
    if (reports != nullptr && reports->m_statusPane) {
        reports->m_statusPane(frame, text);
    }
}

CLxbbDoc* CLxbbDocTemplate::OpenReport(const QString& path, bool inDatabase, int nNo, const QString& sSubNo,
                                       bool readOnly, bool makeVisible)
{
    auto* doc = static_cast<CLxbbDoc*>(CreateNewDocument());
    if (doc == nullptr) {
        ShowCreateFailure();
        return nullptr;
    }
    doc->bInDatabase = inDatabase ? 1 : 0;
    doc->nNo = nNo;
    doc->sSubNo = sSubNo;
    doc->bReadOnly = readOnly ? 1 : 0;

    fw::MainFrame* main = fw::App::Instance() ? fw::App::Instance()->GetMainWnd() : nullptr;
    // Taken before CreateNewFrame, since afterwards the new window could be among the child frames
    // and the first one would go unnoticed.
    const bool first = main == nullptr || main->ChildFrames().isEmpty();
    fw::ChildFrame* frame = CreateNewFrame(doc, nullptr);
    if (frame == nullptr) {
        ShowCreateFailure();
        RemoveDocument(doc).reset();
        return nullptr;
    }
    // In the year file a number of 0 or more names a stored report and -1 a new one; the path
    // decides only for files.
    const bool exists = inDatabase ? nNo >= 0 : !path.isEmpty();
    if (exists) {
        bool opened = false;
        {
            // The inner block ends the wait cursor before the failure branch below runs.
            WaitCursor wait;
            opened = doc->OnOpenDocument(path);
        }
        // The window exists by now, so it is destroyed before its document is taken from the
        // template and released.
        if (!opened) {
            frame->DestroyFrame();
            RemoveDocument(doc).reset();
            return nullptr;
        }
        doc->SetPathName(path);
    } else {
        doc->SetPathName(path);
        if (!makeVisible) {
            doc->m_bEmbedded = true;
        }
        if (!doc->OnNewDocument()) {
            frame->DestroyFrame();
            RemoveDocument(doc).reset();
            return nullptr;
        }
        ++m_nUntitledCount;
    }
    // The report window carries its own bars.
    if (first) {
        HideMainFrameBars(true);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

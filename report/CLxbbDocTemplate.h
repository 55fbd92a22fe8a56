#pragma once
// The template of report documents: opens a report of the year file or of
// report files in a report window of its own.
#include "platform/fw/DocTemplate.h"

#include <QString>

#include <functional>

class CLxbbDoc;

class CLxbbDocTemplate : public fw::DocTemplate {
public:
    // The report window and its view are those the editor installed.
    explicit CLxbbDocTemplate(int resourceId);
    ~CLxbbDocTemplate() override;

    // Opens the report (inDatabase: number and sub-table number in the year
    // file; else the file at path) or, when there is none yet, a new one.
    // nullptr when nothing opened; the user has been told why.
    CLxbbDoc* OpenReport(const QString& path, bool inDatabase, int nNo, const QString& sSubNo, bool readOnly,
                         bool makeVisible);

    // The editor installs its window and view once, before the report
    // module registers its template.
    static void SetWindowFactories(FrameFactory newFrame, ViewFactory newView);

    // The text of the first status pane of a report window; the editor
    // installs it with its window.
    using StatusPane = std::function<void(fw::ChildFrame* frame, const QString& text)>;
    static void SetStatusPane(StatusPane show);
    // Shows the text at once when the main window's active window is a
    // report window.
    static void ShowActiveStatus(const QString& text);
};

#pragma once
// The template of report documents: opens a report of the year file or of
// report files in a report window of its own.
#include "platform/fw/DocTemplate.h"

#include <QString>

#include <functional>

class CBbDataType;
class CLxbbDoc;

// The report window as the editor makes it: its frame, its view, and how
// the frame's first status pane shows a text. The application object hands
// the editor's to the report module.
struct ReportWindows {
    fw::DocTemplate::FrameFactory frame;
    fw::DocTemplate::ViewFactory view;
    std::function<void(fw::ChildFrame* frame, const QString& text)> statusPane;
};

class CLxbbDocTemplate : public fw::DocTemplate {
public:
    // Reports open in the windows given; each document asks the module
    // what it takes of the session.
    CLxbbDocTemplate(int resourceId, const ReportWindows& windows, CBbDataType* module = nullptr);
    ~CLxbbDocTemplate() override;

    // Opens the report (inDatabase: number and sub-table number in the year
    // file; else the file at path) or, when there is none yet, a new one.
    // nullptr when nothing opened; the user has been told why.
    CLxbbDoc* OpenReport(const QString& path, bool inDatabase, int nNo, const QString& sSubNo, bool readOnly,
                         bool makeVisible);

    // Shows the text at once in the first status pane when the main
    // window's active window is a report window.
    static void ShowActiveStatus(const QString& text);

private:
    std::function<void(fw::ChildFrame* frame, const QString& text)> m_statusPane;
};

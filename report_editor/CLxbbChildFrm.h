#pragma once
// The report window: a splitter of up to two by two report views on one
// document, the report toolbar, the format bar and a status bar.
#include "report/CLxbbDocTemplate.h"
#include "ui/CLxChildFrm.h"

class CReportFormatBar;
class CReportSplitter;
class QComboBox;
class QLabel;
class QStatusBar;
class QToolBar;

class CLxbbChildFrm : public CLxChildFrm {
    Q_OBJECT
public:
    CLxbbChildFrm();
    ~CLxbbChildFrm() override;

    // Registers the window's keys; the windows report documents open in,
    // for the report module.
    static ReportWindows Register();

    CReportSplitter* Splitter() const { return m_splitter; }
    QStatusBar* StatusBar() const { return m_statusBar; }
    QToolBar* MainToolBar() const { return m_toolBar; }
    CReportFormatBar* FormatBar() const { return m_formatBar; }
    QComboBox* FaceCombo() const;
    QComboBox* SizeCombo() const;
    QComboBox* PercentCombo() const;
    // Status bar pane 0 (stretching) and 2 (the current cell).
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;

protected:
    int OnCreate(fw::CreateContext& context) override;
    bool OnCreateClient(fw::CreateContext& context) override;

private:
    bool CreateStatusBar();
    bool CreateMainToolBar();
    bool CreateFormatBar();
    void RouteComboNotices();

    CReportSplitter* m_splitter = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    CReportFormatBar* m_formatBar = nullptr;
    QLabel* m_panes[3] = {};
};

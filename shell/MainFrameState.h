#pragma once
// The state of the application's main window that code outside the shell
// asks about: its document windows and its template box.
class CLxMainFrm;

// The main window; nullptr without an application or before it is made.
CLxMainFrm* GetMainFrame();
// A document window is active in the main frame.
bool IsMdiChildActive();
bool IsTemplateBoxVisible();
void ShowTemplateBox(bool show);

#pragma once
// Answers the program's message boxes, dialogs, file dialogs and popup menus
// in a test, in the order given, and reports everything else as a failure of
// the running test. While no UiScript is alive, a process-wide one (installed
// by the test main) fails the test on any modal interaction at all.
#include "platform/fw/ScriptedResponder.h"

#include <functional>

namespace lxtest {

class UiScript : public fw::ScriptedResponder {
public:
    UiScript();
    // Fails the test when an expectation was not used.
    ~UiScript() override;

    // The message boxes shown so far, as "[caption] text".
    QStringList Messages() const;

    // Runs while each message box shows, before it is answered: what holds
    // then holds however long a user leaves the box open.
    void WhileMessageShows(std::function<void(const QString& text)> check) { m_whileShown = std::move(check); }
    int MessageBox(const fw::MessageBoxRequest& request) override;

protected:
    void OnFailure(const QString& message) override;

private:
    std::function<void(const QString&)> m_whileShown;
};

// Installed once by the test main.
void InstallStrictResponder();

} // namespace lxtest

/*
 * Turns scripted answers to modal interactions into gtest checks. Failures the responder reports
 * become failures of the running test, message boxes can run a check first, and expectations left
 * over are reported on destruction.
 */
#include "tests/common/UiScript.h"

#include <gtest/gtest.h>

namespace lxtest {

UiScript::UiScript() = default;

UiScript::~UiScript()
{
    EXPECT_EQ(PendingExpectations(), 0) << "modal interaction expected but not shown";
}

QStringList UiScript::Messages() const
{
    QStringList out;
    for (const Record& r : Transcript()) {
        if (r.kind == Kind::Message) {
            out.append(QStringLiteral("[%1] %2").arg(r.caption, r.text));
        }
    }
    return out;
}

void UiScript::OnFailure(const QString& message)
{
    ADD_FAILURE() << message.toStdString();
}

int UiScript::MessageBox(const fw::MessageBoxRequest& request)
{
    if (m_whileShown) {
        m_whileShown(request.text);
    }
    return ScriptedResponder::MessageBox(request);
}

namespace {

class StrictResponder : public fw::ScriptedResponder {
protected:
    void OnFailure(const QString& message) override
    {
        ADD_FAILURE() << "unanswered modal interaction: " << message.toStdString();
    }
};

} // namespace

void InstallStrictResponder()
{
    // A function-local static is built on the first call and lives until the process exits, so
    // further calls change nothing.
    static StrictResponder strict;
}

} // namespace lxtest

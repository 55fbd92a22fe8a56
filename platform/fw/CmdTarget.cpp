/*
 * Maps command numbers to handlers and answers three kinds of message: Update fills in a command's
 * state, Probe asks whether a handler exists, Run calls it. Both lists are searched from the
 * newest entry back, so a later mapping overrides an earlier one that covers the same number. The
 * free functions start at a given target: QueryCommand combines Update and Probe, and
 * ExecuteCommand sends Run only after an Update has left the command enabled.
 */
#include "platform/fw/CmdTarget.h"

#include "platform/fw/App.h"
#include "platform/fw/Guard.h"

namespace fw {

CmdTarget::~CmdTarget() = default;

bool CmdTarget::OnCmdMsg(int id, CmdKind kind, CmdUI* ui)
{
    return HandleOwnCommand(id, kind, ui);
}

bool CmdTarget::HandleOwnCommand(int id, CmdKind kind, CmdUI* ui)
{
    if (kind == CmdKind::Update) {
        for (auto it = m_updates.rbegin(); it != m_updates.rend(); ++it) {
            if (id >= it->first && id <= it->last) {
                it->update(*ui);
                return true;
            }
        }
        return false;
    }
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        if (id >= it->first && id <= it->last) {
            if (kind == CmdKind::Run) {
                // Every command a handler runs passes here, whatever sent it.
                if (App* app = App::Instance(); app && app->RefusesCommand(this, id)) {
                    // A refused command counts as handled, so the routing does not offer it to the
                    // next target.
                    return true;
                }
                // Copy: the handler may remap commands of this target.
                auto run = it->run;
                run(id);
            }
            return true;
        }
    }
    return false;
}

void CmdTarget::MapCommand(int id, std::function<void()> run)
{
    m_commands.push_back({id, id, [run = std::move(run)](int) { run(); }});
}

void CmdTarget::MapCommandRange(int first, int last, std::function<void(int)> run)
{
    m_commands.push_back({first, last, std::move(run)});
}

void CmdTarget::MapUpdate(int id, std::function<void(CmdUI&)> update)
{
    m_updates.push_back({id, id, std::move(update)});
}

void CmdTarget::MapUpdateRange(int first, int last, std::function<void(CmdUI&)> update)
{
    m_updates.push_back({first, last, std::move(update)});
}

CmdUI QueryCommand(CmdTarget* target, int id)
{
    CmdUI ui;
    ui.id = id;
    if (!target) {
        ui.enabled = false;
        return ui;
    }
    target->OnCmdMsg(id, CmdKind::Update, &ui);
    // When no update handler has set the enabled state, the command is enabled exactly if a target
    // on the route has a handler for it.
    if (!ui.enableChanged) {
        ui.enabled = target->OnCmdMsg(id, CmdKind::Probe, nullptr);
    }
    return ui;
}

bool ExecuteCommand(CmdTarget* target, int id)
{
    if (!target) {
        return false;
    }
    if (const App* app = App::Instance(); app && !app->CommandMayRun(id)) {
        return false;
    }
    CmdUI test;
    test.id = id;
    target->OnCmdMsg(id, CmdKind::Update, &test);
    if (!test.enabled) {
        return false;
    }
    // An error that escapes a handler is shown, and the program goes on.
    bool handled = true;
    // If the handler throws, the assignment is skipped and the command still counts as handled.
    RunGuarded([&] { handled = target->OnCmdMsg(id, CmdKind::Run, nullptr); });
    return handled;
}

} // namespace fw

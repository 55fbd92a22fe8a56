#pragma once
// Command targets: the objects a menu, toolbar or accelerator command is
// offered to, in routing order, until one of them handles it.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace fw {

// The state an update handler gives a command's menu item or button.
struct CmdUI {
    int id = 0;
    bool enabled = true;
    bool enableChanged = false;
    int check = 0;
    bool radio = false;
    std::optional<QString> text;

    void Enable(bool on = true) { enabled = on; enableChanged = true; }
    void SetCheck(int state = 1) { check = state; }
    void SetRadio(bool on = true) { radio = on; check = on ? 1 : 0; }
    void SetText(const QString& t) { text = t; }
};

// Run executes the command, Update asks for its state, Probe only answers
// whether a command handler exists (a command nobody handles is disabled).
enum class CmdKind { Run, Update, Probe };

class CmdTarget {
public:
    CmdTarget() = default;
    CmdTarget(const CmdTarget&) = delete;
    CmdTarget& operator=(const CmdTarget&) = delete;
    virtual ~CmdTarget();

    // Offers the command to this target and to the targets it routes to;
    // true when one of them handled it. ui is set for Update only.
    virtual bool OnCmdMsg(int id, CmdKind kind, CmdUI* ui);

protected:
    // This target's own handlers only. Handlers mapped later win, so a
    // derived class's map (built after its base's) is searched first. The
    // application may refuse a command before its handler runs
    // (App::RefusesCommand); it counts as handled.
    bool HandleOwnCommand(int id, CmdKind kind, CmdUI* ui);

    void MapCommand(int id, std::function<void()> run);
    void MapCommandRange(int first, int last, std::function<void(int)> run);
    void MapUpdate(int id, std::function<void(CmdUI&)> update);
    void MapUpdateRange(int first, int last, std::function<void(CmdUI&)> update);

private:
    struct CommandEntry {
        int first;
        int last;
        std::function<void(int)> run;
    };
    struct UpdateEntry {
        int first;
        int last;
        std::function<void(CmdUI&)> update;
    };
    std::vector<CommandEntry> m_commands;
    std::vector<UpdateEntry> m_updates;
};

// The state a command would show when offered to target: its update handler
// decides; without one it is enabled exactly when a command handler exists.
CmdUI QueryCommand(CmdTarget* target, int id);

// Sends the command to target as a menu click or accelerator does: nothing
// happens while an update handler disables it. True when a handler ran, or
// the application refused it (App::RefusesCommand) and told why.
bool ExecuteCommand(CmdTarget* target, int id);

} // namespace fw

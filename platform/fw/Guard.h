#pragma once
// The one guard around what the user asks for: a menu command, a dialog's
// button, Enter or Escape, and every control of a dialog or a view. An error
// that escapes is shown, and the program goes on with the window as its
// handler left it: nothing escapes into Qt, which would leave the control
// midway through its click.
//
// A guarded run inside another on the same event loop (a handler of a signal
// the program itself emits, a command sent from a command) is a part of that
// step, not a step of its own; the user's own action (input from the window
// system, or anything an inner event loop delivers, a modal dialog's) is a
// step of its own.
//
// A step whose handler failed stops at the framework's next check: where a
// transaction begins, where a message box, dialog, file dialog or menu would
// open, and right after the framework fills a control or sets up a dialog.
// Product code calls no check, and a step that catches the error and goes on
// still stops at the next one. The step's guard then shows the first error
// once (that box alone is not stopped) and answers false.
#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

namespace fw {

// Runs what the user asked for; false when an error escaped it, or a handler
// inside it failed, and was shown (or, inside a step, kept for the step).
bool RunGuarded(const std::function<void()>& run);

// While one lives, what runs stands for the user's own actions: a guarded
// run is a step of its own whatever runs around it (a scripted test's clicks
// and typing into a modal dialog, the user answering the box that shows a
// step's error), and no check stops it.
class UserActionScope {
public:
    UserActionScope();
    ~UserActionScope();
    UserActionScope(const UserActionScope&) = delete;
    UserActionScope& operator=(const UserActionScope&) = delete;

private:
    void* m_saved;
};

namespace detail {

// Throws the error a handler inside the running step kept for it, if any,
// and again at every later check of that step: the step stops here. The
// framework's own checks (see the head of this file) call it.
void ThrowIfStepFailed();

// The guard around an event: one from the window system (the user's input)
// is a step of its own.
bool RunGuardedEvent(bool fromUser, const std::function<void()>& run);

// Takes as many of the signal's arguments as the handler does, as a slot
// would, and runs the handler in the guard.
template <typename Handler>
struct GuardedHandler {
    Handler handler;

    template <typename... Args, typename = std::enable_if_t<std::is_invocable_v<Handler&, Args...>>>
    void operator()(Args&&... args)
    {
        RunGuarded([&] { std::invoke(handler, std::forward<Args>(args)...); });
    }
};

} // namespace detail

// Connects a control's signal (clicked, toggled, idClicked ...) to what it
// does, through the guard: a lambda, or a member function of the receiver.
template <typename Control, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectControl(Control* control, Signal signal, Receiver* receiver, Handler handler)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        return ConnectControl(control, signal, receiver, std::bind_front(handler, receiver));
    } else {
        return QObject::connect(control, signal, receiver, detail::GuardedHandler<Handler>{std::move(handler)});
    }
}

} // namespace fw

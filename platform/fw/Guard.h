#pragma once
// The one guard around what the user asks for: a menu command, a dialog's
// button, Enter or Escape, and every button, check box and radio button of a
// dialog or a view. An error that escapes is shown, and the program goes on
// with the window as its handler left it: nothing escapes into Qt, which
// would leave the control midway through its click.
#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

namespace fw {

// Runs what the user asked for; false when an error escaped it and was shown.
bool RunGuarded(const std::function<void()>& run);

namespace detail {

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

#pragma once
// What data code has to tell the operator, handed to the caller that shows
// it: the text and the message-box style (icon, buttons, default button).
#include <QString>

#include <functional>

struct UserMessage {
    QString text;
    unsigned style = 0;

    bool IsEmpty() const { return text.isEmpty(); }
};

// A question data code puts to the operator half-way through its work; true
// for yes. The caller decides how it is asked.
using UserQuestion = std::function<bool(const UserMessage& question)>;

// A notice data code gives the operator before a step of its work goes on;
// the caller decides how it is shown.
using UserNotice = std::function<void(const UserMessage& notice)>;

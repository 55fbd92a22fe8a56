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

// Both ways a step of data code reaches the operator while it runs, and a
// third for what the step wants said when the whole work is done. Without
// an asker a question takes the safe answer, no; without an informer a
// notice reaches nobody, and an empty notice is never passed on; so is a
// note.
struct UserTalk {
    UserQuestion ask;
    UserNotice tell;
    UserNotice note = {};

    bool Ask(const UserMessage& question) const { return ask && ask(question); }
    void Tell(const UserMessage& notice) const
    {
        if (tell && !notice.IsEmpty()) {
            tell(notice);
        }
    }
    void Note(const UserMessage& summary) const
    {
        if (note && !summary.IsEmpty()) {
            note(summary);
        }
    }
};

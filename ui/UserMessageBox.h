#pragma once
// Message boxes for what data code hands back (see core/UserMessage.h).
#include "core/UserMessage.h"

#include <QList>

// Shows the message with its style; nothing for an empty one.
void ShowUserMessage(const UserMessage& message);
// Shows each message in turn.
void ShowUserMessages(const QList<UserMessage>& messages);
// Asks the question in a message box; true when answered yes.
bool AskUser(const UserMessage& question);
// Questions asked and notices shown in message boxes.
UserTalk TalkInMessageBoxes();

// Shows the first message the reads of one command hand back: its later
// reads of the same table fail alike and would tell nothing new.
class FirstMessageShown {
public:
    void Show(const UserMessage& message);

private:
    bool m_shown = false;
};

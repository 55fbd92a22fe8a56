/*
 * Puts user messages and questions into message boxes, directly or through the UserTalk functions.
 */
#include "ui/UserMessageBox.h"

#include "platform/fw/ModalSeam.h"

void ShowUserMessage(const UserMessage& message)
{
    if (!message.IsEmpty()) {
        fw::AfxMessageBox(message.text, message.style);
    }
}

void ShowUserMessages(const QList<UserMessage>& messages)
{
    for (const UserMessage& message : messages) {
        ShowUserMessage(message);
    }
}

void FirstMessageShown::Show(const UserMessage& message)
{
    // An empty message does not use up the single showing, so the first real one still appears.
    if (!m_shown && !message.IsEmpty()) {
        m_shown = true;
        ShowUserMessage(message);
    }
}

bool AskUser(const UserMessage& question)
{
    // Any answer but yes counts as no.
    return fw::AfxMessageBox(question.text, question.style) == fw::IDYES;
}

UserTalk TalkInMessageBoxes()
{
    return UserTalk{AskUser, ShowUserMessage};
}

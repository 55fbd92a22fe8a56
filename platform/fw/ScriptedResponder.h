#pragma once
// A responder that answers the program's modal interaction from a script of
// expectations, in order, and keeps a transcript. Anything it was not told to
// expect is answered with the safest button (Cancel, else No, else OK), left
// unrun, and reported as a failure; nothing ever waits for a user.
#include "platform/fw/ModalSeam.h"

#include <QStringList>

#include <deque>
#include <functional>

namespace fw {

class ScriptedResponder : public UiResponder {
public:
    enum class Kind { Message, Dialog, File, Popup, Beep };

    struct Record {
        Kind kind = Kind::Message;
        QString caption;       // message caption or dialog title
        QString text;          // message text, file name chosen, or popup choice
        QList<int> buttons;    // message buttons
        int defaultButton = 0;
        unsigned icon = 0;
        unsigned helpId = 0;
        int dialogId = 0;      // resource number of a dialog
        QString className;     // dialog class
        QList<int> enabledCommands;  // popup menu items that could be chosen
        QList<int> commands;         // every command of a popup menu, grey ones too
        int answer = 0;
    };

    // Installs itself; the destructor puts the previous responder back.
    ScriptedResponder();
    ~ScriptedResponder() override;

    // Next, a message box with any text (or exactly this text) answered so.
    ScriptedResponder& ExpectMessage(int answer);
    ScriptedResponder& ExpectMessage(const QString& text, int answer);
    // Next, a modal dialog (of this resource number; 0 for any). The action
    // runs inside the live dialog and must end it (fields, then OK).
    ScriptedResponder& ExpectDialog(int dialogId, std::function<void(QDialog&)> action);
    // Next, a file dialog; the action fills the request and says OK or Cancel.
    ScriptedResponder& ExpectFileDialog(std::function<bool(FileDialogRequest&)> action);
    // Next, a popup menu; choose this command (0 dismisses it).
    ScriptedResponder& ExpectPopupMenu(int command);
    // Next, a popup menu; choose the item shown with this text (the part
    // before its key text), as a user reads it.
    ScriptedResponder& ExpectPopupMenu(const QString& caption);

    const QList<Record>& Transcript() const { return m_transcript; }
    const QStringList& Failures() const { return m_failures; }
    int PendingExpectations() const { return int(m_expected.size()); }
    // Every expectation used and nothing unexpected happened.
    bool Done() const { return m_expected.empty() && m_failures.isEmpty(); }

    int MessageBox(const MessageBoxRequest& request) override;
    int RunModal(QDialog& dialog) override;
    bool FileDialog(FileDialogRequest& request) override;
    int TrackPopupMenu(const PopupMenuRequest& request) override;
    void Beep() override;

protected:
    // Told each failure as it happens, so that a test can report it at once.
    virtual void OnFailure(const QString& message) { (void)message; }

private:
    struct Expectation {
        Kind kind = Kind::Message;
        bool anyText = true;
        QString text;
        int answer = 0;
        int dialogId = 0;
        std::function<void(QDialog&)> dialogAction;
        std::function<bool(FileDialogRequest&)> fileAction;
    };

    bool TakeExpectation(Kind kind, Expectation& out, const QString& what);
    void Fail(const QString& message);

    UiResponder* m_previous = nullptr;
    std::deque<Expectation> m_expected;
    QList<Record> m_transcript;
    QStringList m_failures;
};

} // namespace fw

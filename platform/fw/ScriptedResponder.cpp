/*
 * Answers modal requests from a queue of expectations and records them in a transcript. The Expect
 * functions append to the queue; message, dialog, file and popup requests each try to take its
 * front entry through TakeExpectation. When that fails, or the entry does not fit the request, the
 * failure is recorded and a cancelling or otherwise cautious answer is returned. A dialog whose
 * entry fits really runs, with its script started by a timer inside the dialog's event loop.
 */
#include "platform/fw/ScriptedResponder.h"

#include "platform/fw/Dialog.h"
#include "platform/fw/Guard.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace fw {

namespace {

QString KindName(ScriptedResponder::Kind kind)
{
    switch (kind) {
    case ScriptedResponder::Kind::Message: return QStringLiteral("message box");
    case ScriptedResponder::Kind::Dialog: return QStringLiteral("dialog");
    case ScriptedResponder::Kind::File: return QStringLiteral("file dialog");
    case ScriptedResponder::Kind::Popup: return QStringLiteral("popup menu");
    case ScriptedResponder::Kind::Beep: return QStringLiteral("beep");
    }
    return QString();
}

// Yes/No/Cancel gives IDCANCEL and Yes/No gives IDNO; a set with neither, such as
// Abort/Retry/Ignore, gives its first button.
int SafestButton(const QList<int>& buttons)
{
    if (buttons.contains(IDCANCEL)) {
        return IDCANCEL;
    }
    if (buttons.contains(IDNO)) {
        return IDNO;
    }
    return buttons.isEmpty() ? IDOK : buttons.first();
}

} // namespace

ScriptedResponder::ScriptedResponder()
    : m_previous(InstallResponder(this))
{
}

ScriptedResponder::~ScriptedResponder()
{
    // Puts the old responder back whoever is installed now, so nested responders must be destroyed
    // in reverse order of creation.
    InstallResponder(m_previous);
}

ScriptedResponder& ScriptedResponder::ExpectMessage(int answer)
{
    Expectation e;
    e.kind = Kind::Message;
    e.answer = answer;
    m_expected.push_back(std::move(e));
    return *this;
}

ScriptedResponder& ScriptedResponder::ExpectMessage(const QString& text, int answer)
{
    Expectation e;
    e.kind = Kind::Message;
    e.anyText = false;
    e.text = text;
    e.answer = answer;
    m_expected.push_back(std::move(e));
    return *this;
}

ScriptedResponder& ScriptedResponder::ExpectDialog(int dialogId, std::function<void(QDialog&)> action)
{
    Expectation e;
    e.kind = Kind::Dialog;
    e.dialogId = dialogId;
    e.dialogAction = std::move(action);
    m_expected.push_back(std::move(e));
    return *this;
}

ScriptedResponder& ScriptedResponder::ExpectFileDialog(std::function<bool(FileDialogRequest&)> action)
{
    Expectation e;
    e.kind = Kind::File;
    e.fileAction = std::move(action);
    m_expected.push_back(std::move(e));
    return *this;
}

ScriptedResponder& ScriptedResponder::ExpectPopupMenu(int command)
{
    Expectation e;
    e.kind = Kind::Popup;
    e.answer = command;
    m_expected.push_back(std::move(e));
    return *this;
}

ScriptedResponder& ScriptedResponder::ExpectPopupMenu(const QString& caption)
{
    Expectation e;
    e.kind = Kind::Popup;
    e.anyText = false;
    // The answer stays unset: a caption can be turned into a command only once the menu's items
    // are known, in TrackPopupMenu.
    e.text = caption;
    m_expected.push_back(std::move(e));
    return *this;
}

void ScriptedResponder::Fail(const QString& message)
{
    // Stored before the hook is called, so an OnFailure that throws still leaves the message in
    // Failures().
    m_failures.append(message);
    OnFailure(message);
}

bool ScriptedResponder::TakeExpectation(Kind kind, Expectation& out, const QString& what)
{
    if (m_expected.empty()) {
        Fail(QStringLiteral("unexpected %1: %2").arg(KindName(kind), what));
        return false;
    }
    // An entry of another kind stays queued: with a file dialog expected, a stray message box is
    // reported and the file dialog still finds its entry afterwards.
    if (m_expected.front().kind != kind) {
        Fail(QStringLiteral("expected a %1, got a %2: %3")
                 .arg(KindName(m_expected.front().kind), KindName(kind), what));
        return false;
    }
    out = std::move(m_expected.front());
    m_expected.pop_front();
    return true;
}

int ScriptedResponder::MessageBox(const MessageBoxRequest& request)
{
    Record record;
    record.kind = Kind::Message;
    record.caption = request.caption;
    record.text = request.text;
    record.buttons = request.Buttons();
    record.defaultButton = request.DefaultButton();
    record.icon = request.Icon();
    record.helpId = request.helpId;
    // Stands unless the expectation fits in full; a scripted answer replaces it only if the box
    // has that button.
    record.answer = SafestButton(record.buttons);

    Expectation e;
    const QString what = QStringLiteral("[%1] %2").arg(request.caption, request.text);
    if (TakeExpectation(Kind::Message, e, what)) {
        // The entry is already used up here, so a differing text costs the expectation as well as
        // its answer.
        if (!e.anyText && e.text != request.text) {
            Fail(QStringLiteral("message text differs: expected \"%1\", got \"%2\"").arg(e.text, request.text));
        } else if (!record.buttons.contains(e.answer)) {
            Fail(QStringLiteral("answer %1 is not a button of: %2").arg(e.answer).arg(what));
        } else {
            record.answer = e.answer;
        }
    }
    m_transcript.append(record);
    return record.answer;
}

int ScriptedResponder::RunModal(QDialog& dialog)
{
    Record record;
    record.kind = Kind::Dialog;
    record.caption = dialog.windowTitle();
    record.dialogId = DialogId(dialog);
    record.className = QString::fromLatin1(dialog.metaObject()->className());
    record.answer = IDCANCEL;
    // The record goes in before the dialog runs, so boxes raised from inside it follow it in the
    // transcript. An index stays valid when those appends reallocate the list; a reference would
    // not.
    const int index = int(m_transcript.size());
    m_transcript.append(record);

    Expectation e;
    const QString what = QStringLiteral("%1 %2 \"%3\"").arg(record.className).arg(record.dialogId).arg(record.caption);
    if (!TakeExpectation(Kind::Dialog, e, what)) {
        return IDCANCEL;
    }
    if (e.dialogId != 0 && e.dialogId != record.dialogId) {
        Fail(QStringLiteral("expected dialog %1, got %2").arg(e.dialogId).arg(what));
        return IDCANCEL;
    }
    // Turns null when the dialog is destroyed, which the script itself may cause; hence the checks
    // both before and after the action.
    QPointer<QDialog> guard(&dialog);
    auto action = std::move(e.dialogAction);
    // The script acts on the dialog once its initialisation is over: events
    // that the initialisation itself processes must not start it early.
    auto act = std::make_shared<std::function<void()>>();
    *act = [this, guard, action, what, act]() {
        if (!guard) {
            return;
        }
        if (auto* own = qobject_cast<Dialog*>(guard.data()); own && !own->IsInitialised()) {
            // Tries again on a later pass of the event loop, so that the initialisation can go on;
            // the timer is bound to the dialog and dies with it.
            QTimer::singleShot(0, guard.data(), *act);
            return;
        }
        if (action) {
            // The script stands for the user: each click or edit of it is an
            // action of the user's own.
            const UserActionScope user;
            action(*guard);
        }
        // A dialog still visible would keep exec() from returning. Ending it here turns a script
        // that forgot to close it into a failure and an IDCANCEL result.
        if (guard && guard->isVisible()) {
            Fail(QStringLiteral("dialog left open by its script: %1").arg(what));
            guard->done(QDialog::Rejected);
        }
    };
    // Must be queued before exec(), which does not return until the dialog ends.
    QTimer::singleShot(0, &dialog, *act);
    int result = dialog.exec();
    // Rejected is 0 and needs mapping to IDCANCEL; Accepted is 1, the same as IDOK, and other
    // codes pass through unchanged.
    if (result == QDialog::Rejected) {
        result = IDCANCEL;
    }
    m_transcript[index].answer = result;
    return result;
}

bool ScriptedResponder::FileDialog(FileDialogRequest& request)
{
    Record record;
    record.kind = Kind::File;
    record.caption = request.title;
    record.text = request.fileName;
    Expectation e;
    bool ok = false;
    if (TakeExpectation(Kind::File, e, request.title)) {
        // No action means Cancel. The action edits the caller's request directly, so its changes
        // remain even when it returns false.
        ok = e.fileAction ? e.fileAction(request) : false;
    }
    record.answer = ok ? IDOK : IDCANCEL;
    if (ok) {
        record.text = request.fileName;
    }
    m_transcript.append(record);
    return ok;
}

int ScriptedResponder::TrackPopupMenu(const PopupMenuRequest& request)
{
    Record record;
    record.kind = Kind::Popup;
    QStringList texts;
    for (const PopupMenuItem& item : request.items) {
        if (item.id != 0) {
            texts.append(item.text);
            record.commands.append(item.id);
            if (item.enabled) {
                record.enabledCommands.append(item.id);
            }
        }
    }
    record.text = texts.join(QLatin1Char('|'));
    Expectation e;
    if (TakeExpectation(Kind::Popup, e, record.text)) {
        if (!e.anyText) {
            // Marks "not found", as 0 would mean dismissing the menu. Only the part before the tab
            // is compared, so "Copy" finds "Copy\tCtrl+C"; of several equal captions the last one
            // wins.
            e.answer = -1;
            for (const PopupMenuItem& item : request.items) {
                if (item.id != 0 && item.text.section(QLatin1Char('\t'), 0, 0) == e.text) {
                    e.answer = item.id;
                }
            }
        }
        // Stays null for an answer of 0, since separators are passed over; such an answer then
        // meets none of the failure cases and dismisses the menu.
        const PopupMenuItem* chosen = nullptr;
        for (const PopupMenuItem& item : request.items) {
            if (item.id == e.answer && item.id != 0) {
                chosen = &item;
            }
        }
        // Tested first, so that a missing caption is reported by its text and not as command -1.
        if (!e.anyText && !chosen) {
            Fail(QStringLiteral("no item \"%1\" in the popup menu: %2").arg(e.text, record.text));
        } else if (e.answer != 0 && !chosen) {
            Fail(QStringLiteral("command %1 is not in the popup menu: %2").arg(e.answer).arg(record.text));
        } else if (chosen && !chosen->enabled) {
            Fail(QStringLiteral("command %1 is disabled in the popup menu").arg(e.answer));
        } else {
            record.answer = e.answer;
        }
    }
    m_transcript.append(record);
    return record.answer;
}

void ScriptedResponder::Beep()
{
    // A beep uses up no expectation and is never a failure.
    Record record;
    record.kind = Kind::Beep;
    m_transcript.append(record);
}

} // namespace fw

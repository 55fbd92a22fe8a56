#pragma once
// The base of every dialog of the program: its icon, Enter moving from field
// to field, OK closing only after ValidateOK accepts, an optional background
// picture chosen per dialog (ui/BackgroundPictures.h), and the context menu
// with the calculator and the change of background.
#include "platform/fw/Dialog.h"
#include "ui/CDibPicture.h"

#include <QIcon>

namespace fw {
class Menu;
}

class CLxDlg : public fw::Dialog {
    Q_OBJECT
public:
    // The command Enter sends; no control has it.
    static constexpr int kEnterCommand = 3;

    explicit CLxDlg(int dialogId = 0, QWidget* parent = nullptr, int iconId = 128);
    ~CLxDlg() override;

    int GetDialogId() const { return GetTemplateId(); }
    int GetIconId() const { return m_iconId; }
    const QIcon& GetIcon() const { return m_icon; }

    // While set (the default), Enter moves to the next control unless the
    // OK button has the focus.
    void SetEnterMovesFocus(bool on) { m_enterMovesFocus = on; }
    bool EnterMovesFocus() const { return m_enterMovesFocus; }

    // Asked by OnOK after the controls were read; TRUE lets the dialog close.
    // A refusing override shows its message and moves the focus itself.
    virtual bool ValidateOK();
    // Lets a subclass change the context menu before it opens.
    virtual void PrepareContextMenu(fw::Menu& menu);
    // Whether an item of the context menu is enabled.
    virtual bool AllowCommand(int id);

    bool OnInitDialog() override;
    void OnOK() override;

    // Loads the picture file as the background; false leaves none.
    bool LoadBackground(const QString& path, int displayMode);
    bool HasBackground() const { return !m_background.IsEmpty(); }
    const CDibPicture& Background() const { return m_background; }
    int DisplayMode() const { return m_displayMode; }

    // The context menu for a global point, as a right click there opens it;
    // nothing for a point outside the dialog.
    void ShowContextMenu(const QPoint& globalPos);

protected:
    // The checks OnOK runs after the controls were read: the fields' column
    // limits, then ValidateOK. After a refusal the field with the focus
    // holds its text selected (HoldRefusedField).
    bool PassesChecks();
    // After a refusal the refused field (none given: the field with the
    // focus) takes the caret with its text selected, so that what is typed
    // next replaces it. An OnOK of its own refuses through this as well.
    void HoldRefusedField(QWidget* field = nullptr);
    void OnEnterKey();
    void OnCalculator();
    void OnChangeBackground();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Labels with an id and read-only or disabled edits get a solid
    // background of the picture's colour under them; everything else shows
    // the picture through.
    void UpdateControlBackdrops();

    int m_iconId = 128;
    bool m_enterMovesFocus = true;
    QIcon m_icon;
    CDibPicture m_background;
    int m_displayMode = 0;
};

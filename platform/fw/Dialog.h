#pragma once
// The framework's dialog: a QDialog numbered by its resource id, with the
// OnInitDialog / OnOK / OnCancel shape, data exchange between controls and
// members, a default command for Enter, and button clicks arriving as
// commands. Modal runs go through the modal seam, so tests never block.
#include "platform/fw/CmdTarget.h"

#include <QDialog>

#include <exception>

class QPushButton;

namespace fw {

class Dialog : public QDialog, public CmdTarget {
    Q_OBJECT
public:
    explicit Dialog(int templateId, QWidget* parent = nullptr);
    ~Dialog() override;

    int GetTemplateId() const { return m_templateId; }

    // Modal run through the seam: IDOK, IDCANCEL or the code EndDialog gave.
    int DoModal();
    // Modeless: initialises the dialog (OnInitDialog) without showing it.
    bool Create(QWidget* parent = nullptr);
    bool IsInitialised() const { return m_initialised; }

    void EndDialog(int result);

    // Controls by their resource number (see SetControlId).
    QWidget* GetDlgItem(int id) const;
    // The command Enter sends when the focused control does not take it.
    void SetDefID(int id);
    int GetDefID() const { return m_defId; }
    // Moves the focus to the next control in tab order.
    void NextDlgCtrl();
    // Centres on the given window, else on the owner, else on the screen.
    void CenterWindow(QWidget* alternate = nullptr);

    // Controls to members (save) or members to controls; false refuses.
    bool UpdateData(bool saveAndValidate = true);

    // A button click, menu choice or Enter: IDOK and IDCANCEL run OnOK and
    // OnCancel, other ids go to the dialog's own command handlers.
    virtual bool OnCommand(int id);

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    virtual void DoDataExchange(bool saveAndValidate);

    // A click, key or menu choice as the user sends it: an error that escapes
    // the command is shown and the dialog stays, as for a menu command.
    void SendCommand(int id);

    // A push button with the resource number; its click is OnCommand(id).
    QPushButton* MakeButton(int id, const QString& text);

    // Data exchange with a line edit, an editable combo box or a label.
    void DDX_Text(bool save, int id, QString& value);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public Q_SLOTS:
    // Escape, the close box and reject() all go through OnCancel.
    void reject() override;
    // Shows the dialog, sets it up, and waits for the user unless the set-up
    // failed (its error goes on to the caller) or ended the dialog.
    int exec() override;

private:
    void EnsureInitialised();

    int m_templateId = 0;
    int m_defId = 1;
    bool m_initialised = false;
    bool m_initialising = false;
    bool m_settingUpModal = false;
    std::exception_ptr m_setUpFailure;
};

} // namespace fw

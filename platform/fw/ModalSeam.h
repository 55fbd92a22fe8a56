#pragma once
// The one seam for modal interaction: every message box, modal dialog run,
// file dialog and popup menu of the program goes through these functions.
// Without a responder they show real widgets; a test installs a responder
// that answers them and records what the user would have seen.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QDialog;
class QFont;
class QWidget;

namespace fw {

enum { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};

struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned style = MB_OK;
    unsigned helpId = 0;

    QList<int> Buttons() const;     // IDOK, IDYES ... in the order shown
    int DefaultButton() const;
    unsigned Icon() const { return style & MB_ICONMASK; }
};

// Flags of the file dialog as the program passes them.
enum : unsigned {
    OFN_READONLY = 0x1,        // open: the read-only box is checked (in and out)
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_ALLOWMULTISELECT = 0x200, // open: several files; all of them in fileNames
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
};

struct FileDialogRequest {
    bool open = true;          // open or save
    QString title;             // empty: the standard title
    QString filter;            // "描述(*.bmp)|*.bmp|...||" as the program writes it
    QString defaultExt;        // appended to a saved name without one
    QString fileName;          // in: proposed path or name; out: chosen path (the first)
    QStringList fileNames;     // out: every chosen path, in the order chosen
    QString initialDir;
    QString okText;            // text of the accept button, empty: standard
    int filterIndex = 1;       // in/out, 1-based
    unsigned flags = OFN_HIDEREADONLY;  // an open dialog without it shows the read-only box
    // Called when the user picks another file type (1-based) with the name
    // typed so far; returns the name the field shows next and may change
    // defaultExt. None: the dialog's own handling.
    std::function<QString(int filterIndex, const QString& typedName)> onTypeChange;
    bool acceptDisabled = false; // the accept button stays disabled: a box to look at and manage files
};

struct PopupMenuItem {
    int id = 0;                // 0: separator
    QString text;
    bool enabled = true;
    bool checked = false;
};

struct PopupMenuRequest {
    QList<PopupMenuItem> items; // popups flattened in menu order
    QPoint pos;                 // global position; (-1,-1) from the keyboard
};

class UiResponder {
public:
    virtual ~UiResponder();
    virtual int MessageBox(const MessageBoxRequest& request) = 0;
    // Runs the dialog modally; returns IDOK, IDCANCEL or the code the dialog ended with.
    virtual int RunModal(QDialog& dialog) = 0;
    virtual bool FileDialog(FileDialogRequest& request) = 0;
    // The chosen command, 0 when the menu was dismissed.
    virtual int TrackPopupMenu(const PopupMenuRequest& request) = 0;
    virtual void Beep() {}
};

// Installs a responder (nullptr: real widgets) and returns the previous one.
UiResponder* InstallResponder(UiResponder* responder);
UiResponder* CurrentResponder();

int MessageBox(const QString& text, const QString& caption, unsigned style = MB_OK, unsigned helpId = 0);
// The least width of a message box whose title bar shows the caption whole.
int MessageBoxTitleWidth(const QString& caption, const QFont& font);
// Captioned with the application's title.
int AfxMessageBox(const QString& text, unsigned style = MB_OK, unsigned helpId = 0);
int RunModal(QDialog& dialog);
bool FileDialog(FileDialogRequest& request);
int TrackPopupMenu(const PopupMenuRequest& request);
void MessageBeep();

// How an error that escapes a command handler reaches the user.
void ReportException(const std::exception& error);

// Resource numbers of dialogs and of their controls, so that responders and
// tests can find them the way the program names them.
void SetDialogId(QDialog& dialog, int id);
int DialogId(const QDialog& dialog);
void SetControlId(QWidget* control, int id);
int ControlId(const QWidget* control);
QWidget* FindControl(QWidget* parent, int id);

} // namespace fw

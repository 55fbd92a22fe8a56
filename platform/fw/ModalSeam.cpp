#include "platform/fw/ModalSeam.h"

#include "platform/fw/App.h"
#include "platform/fw/Guard.h"
#include "platform/fw/MainFrame.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoReadTogether.h"

#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <memory>

namespace fw {

namespace {

UiResponder* g_responder = nullptr;

const char* const kDialogIdProperty = "fwDialogId";
const char* const kControlIdProperty = "fwCtrlId";

QWidget* DefaultParent()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    if (App* app = App::Instance()) {
        return app->GetMainWnd();
    }
    return nullptr;
}

QString ButtonText(int id)
{
    switch (id) {
    case IDOK: return QStringLiteral("确定");
    case IDCANCEL: return QStringLiteral("取消");
    case IDABORT: return QStringLiteral("中止(&A)");
    case IDRETRY: return QStringLiteral("重试(&R)");
    case IDIGNORE: return QStringLiteral("忽略(&I)");
    case IDYES: return QStringLiteral("是(&Y)");
    case IDNO: return QStringLiteral("否(&N)");
    }
    return QString();
}

} // namespace

int MessageBoxTitleWidth(const QString& caption, const QFont& font)
{
    // Title bars commonly set the caption in bold; the icon and the three
    // buttons take about a line's height each.
    QFont title = font;
    title.setBold(true);
    const QFontMetrics metrics(title);
    return metrics.horizontalAdvance(caption) + 6 * metrics.height();
}

namespace {

int ShowMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(DefaultParent());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.Icon()) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // A short text makes a narrow box, and the window manager then cuts the
    // title: the box is made as wide as its title with the title bar's icon
    // and buttons beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(MessageBoxTitleWidth(request.caption, box.font()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const QList<int> ids = request.Buttons();
    QList<QPushButton*> buttons;
    for (int id : ids) {
        buttons.append(box.addButton(ButtonText(id), QMessageBox::ActionRole));
    }
    const int defIndex = ids.indexOf(request.DefaultButton());
    box.setDefaultButton(buttons.value(defIndex < 0 ? 0 : defIndex));
    // Escape answers Cancel where there is one; a lone OK also closes on Escape.
    if (int c = ids.indexOf(IDCANCEL); c >= 0) {
        box.setEscapeButton(buttons[c]);
    } else if (ids.size() == 1) {
        box.setEscapeButton(buttons[0]);
    }
    box.exec();
    const int pressed = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    if (pressed < 0) {
        return ids.contains(IDCANCEL) ? IDCANCEL : ids.first();
    }
    return ids[pressed];
}

// "描述|*.a;*.b|...||" as Qt name filters.
QStringList QtFilters(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts[i];
        if (desc.isEmpty()) {
            break;
        }
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (desc.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
            result.append(desc);
        } else {
            result.append(desc + QStringLiteral(" (") + patterns + QLatin1Char(')'));
        }
    }
    return result;
}

// A file's kind and picture told by its name alone. Asked for a file whose
// name does not tell it, Qt would read the file's first bytes: a year file or
// its log that this program holds, opened and closed beside the storage
// engine, and the program's locks on it would be gone.
class KindByName : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir()) {
            return QFileIconProvider::icon(QAbstractFileIconProvider::Folder);
        }
        const QIcon themed = QIcon::fromTheme(ByName(info).iconName());
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile()) {
            return QFileIconProvider::type(info);
        }
        const QMimeType kind = ByName(info);
        return kind.comment().isEmpty() ? kind.name() : kind.comment();
    }

private:
    QMimeType ByName(const QFileInfo& info) const
    {
        return m_kinds.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_kinds;
};

// The file dialog; as a box to look at and manage files, nothing the user
// does in it (Enter, a double click on a file) ends it but Cancel.
class FileDialogBox : public QFileDialog {
public:
    FileDialogBox(QWidget* parent, const QString& title, bool browseOnly)
        : QFileDialog(parent, title)
        , m_browseOnly(browseOnly)
    {
    }
    void accept() override
    {
        if (!m_browseOnly) {
            QFileDialog::accept();
            return;
        }
        // A folder chosen is still entered.
        const QStringList chosen = selectedFiles();
        if (chosen.size() == 1 && QFileInfo(chosen.first()).isDir()) {
            setDirectory(chosen.first());
        }
    }

private:
    bool m_browseOnly;
};

// Keeps a button disabled: the dialog enables its accept button again at
// each choice.
class StaysDisabled : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            if (auto* button = qobject_cast<QWidget*>(watched); button && button->isEnabled()) {
                button->setEnabled(false);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

bool ShowFileDialog(FileDialogRequest& request)
{
    // Outlives the dialog that asks it.
    KindByName kinds;
    FileDialogBox dialog(DefaultParent(), request.title, request.acceptDisabled);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(&kinds);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(!request.open                             ? QFileDialog::AnyFile
                       : (request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                : QFileDialog::ExistingFile);
    if (!(request.flags & OFN_OVERWRITEPROMPT)) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    const QStringList filters = QtFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.first()));
    }
    if (!request.defaultExt.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultExt);
    }
    if (!request.okText.isEmpty()) {
        dialog.setLabelText(QFileDialog::Accept, request.okText);
    }
    if (!request.initialDir.isEmpty()) {
        dialog.setDirectory(request.initialDir);
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    auto* typeBox = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (request.onTypeChange && typeBox && nameEdit) {
        // The dialog rewrites the name's extension itself when the type
        // changes; the caller's rule starts from the name as it was typed.
        auto typed = std::make_shared<QString>();
        auto fresh = std::make_shared<bool>(false);
        QObject::connect(typeBox, &QComboBox::currentIndexChanged, &dialog, [nameEdit, typed, fresh] {
            *typed = nameEdit->text();
            *fresh = true;
        });
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&request, &dialog, filters, nameEdit, typed, fresh](const QString& filter) {
                             const QString name = *fresh ? *typed : nameEdit->text();
                             *fresh = false;
                             nameEdit->setText(request.onTypeChange(int(filters.indexOf(filter)) + 1, name));
                             dialog.setDefaultSuffix(request.defaultExt);
                         });
    }
    // The read-only choice of an open dialog that shows it, below the type row.
    QCheckBox* readOnlyBox = nullptr;
    if (request.open && !(request.flags & OFN_HIDEREADONLY)) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            readOnlyBox = new QCheckBox(QStringLiteral("以只读方式打开"), &dialog);
            readOnlyBox->setChecked((request.flags & OFN_READONLY) != 0);
            grid->addWidget(readOnlyBox, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    if (request.acceptDisabled) {
        dialog.show();
        if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
            const QList<QAbstractButton*> buttons = box->buttons();
            for (QAbstractButton* button : buttons) {
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                    button->setEnabled(false);
                    button->installEventFilter(new StaysDisabled(&dialog));
                }
            }
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    request.fileNames = dialog.selectedFiles();
    request.fileName = request.fileNames.first();
    if (readOnlyBox) {
        request.flags = readOnlyBox->isChecked() ? (request.flags | OFN_READONLY) : (request.flags & ~OFN_READONLY);
    }
    request.filterIndex = filters.indexOf(dialog.selectedNameFilter()) + 1;
    return true;
}

int ShowPopupMenu(const PopupMenuRequest& request)
{
    QMenu menu(DefaultParent());
    for (const PopupMenuItem& item : request.items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.id);
        action->setEnabled(item.enabled);
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
    QPoint pos = request.pos;
    if (pos == QPoint(-1, -1)) {
        pos = QCursor::pos();
    }
    QAction* chosen = menu.exec(pos);
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace

UiResponder::~UiResponder() = default;

QList<int> MessageBoxRequest::Buttons() const
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int MessageBoxRequest::DefaultButton() const
{
    const QList<int> ids = Buttons();
    const int index = int((style & MB_DEFMASK) >> 8);
    return ids.value(index, ids.first());
}

UiResponder* InstallResponder(UiResponder* responder)
{
    UiResponder* previous = g_responder;
    g_responder = responder;
    return previous;
}

UiResponder* CurrentResponder()
{
    return g_responder;
}

int MessageBox(const QString& text, const QString& caption, unsigned style, unsigned helpId)
{
    // A step a handler failed in tells nothing more and asks nothing: its
    // guard shows the error.
    detail::ThrowIfStepFailed();
    // No file stays locked for reading while the user reads.
    CDaoReadTogether::EndEverywhere();
    MessageBoxRequest request{text, caption, style, helpId};
    if (g_responder) {
        return g_responder->MessageBox(request);
    }
    return ShowMessageBox(request);
}

int AfxMessageBox(const QString& text, unsigned style, unsigned helpId)
{
    App* app = App::Instance();
    const QString caption = app ? app->AppName() : QCoreApplication::applicationName();
    return MessageBox(text, caption, style, helpId);
}

int RunModal(QDialog& dialog)
{
    // A step a handler failed in opens no window to wait on.
    detail::ThrowIfStepFailed();
    CDaoReadTogether::EndEverywhere();
    if (g_responder) {
        return g_responder->RunModal(dialog);
    }
    const int result = dialog.exec();
    return result == QDialog::Rejected ? IDCANCEL : result;
}

bool FileDialog(FileDialogRequest& request)
{
    detail::ThrowIfStepFailed();
    CDaoReadTogether::EndEverywhere();
    if (g_responder) {
        return g_responder->FileDialog(request);
    }
    return ShowFileDialog(request);
}

int TrackPopupMenu(const PopupMenuRequest& request)
{
    detail::ThrowIfStepFailed();
    CDaoReadTogether::EndEverywhere();
    if (g_responder) {
        return g_responder->TrackPopupMenu(request);
    }
    return ShowPopupMenu(request);
}

void MessageBeep()
{
    if (g_responder) {
        g_responder->Beep();
        return;
    }
    QApplication::beep();
}

void ReportException(const std::exception& error)
{
    // A database error is told in the engine's words with what to do; its
    // number and the statement that failed go to the program's log.
    if (const auto* database = dynamic_cast<const CDaoException*>(&error)) {
        qWarning().noquote() << QString::fromUtf8(error.what());
        AfxMessageBox(database->GetErrorMessage(), MB_ICONSTOP);
        return;
    }
    AfxMessageBox(QString::fromUtf8(error.what()), MB_ICONSTOP);
}

void SetDialogId(QDialog& dialog, int id)
{
    dialog.setProperty(kDialogIdProperty, id);
}

int DialogId(const QDialog& dialog)
{
    return dialog.property(kDialogIdProperty).toInt();
}

void SetControlId(QWidget* control, int id)
{
    control->setProperty(kControlIdProperty, id);
}

int ControlId(const QWidget* control)
{
    return control ? control->property(kControlIdProperty).toInt() : 0;
}

QWidget* FindControl(QWidget* parent, int id)
{
    if (!parent) {
        return nullptr;
    }
    const QList<QWidget*> children = parent->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (ControlId(child) == id) {
            return child;
        }
    }
    return nullptr;
}

} // namespace fw

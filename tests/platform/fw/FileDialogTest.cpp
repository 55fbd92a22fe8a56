// The file dialog the seam shows when no responder answers it.
#include "platform/fw/ModalSeam.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Lets the real dialog run for the duration of a test.
class RealDialogs {
public:
    // Installing no responder makes the seam show the real dialog. The previous responder is kept
    // and put back by the destructor, so tests that run later find it again.
    RealDialogs() : m_previous(fw::InstallResponder(nullptr)) {}
    ~RealDialogs() { fw::InstallResponder(m_previous); }

private:
    fw::UiResponder* m_previous;
};

TEST(FileDialog, TypeChangeRewritesTheNameAsTypedByTheCallersRule)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("filedialog"));
    RealDialogs real;
    fw::FileDialogRequest request;
    request.open = false;
    request.filter = QStringLiteral("0 文本文件(*.txt)|*.txt|1 Excel文件(*.xlsx)|*.xlsx||");
    request.defaultExt = QStringLiteral("txt");
    request.fileName = dir + QStringLiteral("/报表.txt");
    QList<std::pair<int, QString>> calls;
    request.onTypeChange = [&](int index, const QString& typed) {
        calls.append({index, typed});
        // Changes the request while its dialog is open, so the dialog has to read the default
        // extension after this call to end up with the "xlsx" suffix.
        request.defaultExt = index == 2 ? QStringLiteral("xlsx") : QStringLiteral("txt");
        return typed + QStringLiteral(".") + request.defaultExt;
    };

    QStringList shown;
    QString suffix;
    // The call to FileDialog below blocks, so the steps are queued first and run once the dialog's
    // own event loop turns.
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                dialog = d;
            }
        }
        ASSERT_NE(dialog, nullptr);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!types || !name) {
            dialog->reject();
            FAIL() << "the dialog's type box or name field is missing";
        }
        shown.append(name->text());
        name->setText(QStringLiteral("a.doc"));
        // As the user picks the spreadsheet entry.
        types->setCurrentIndex(1);
        // Setting the index from code does not emit these signals, which Qt keeps for a user's
        // choice, so they are sent by hand.
        Q_EMIT types->activated(1);
        Q_EMIT types->textActivated(types->itemText(1));
        shown.append(name->text());
        suffix = dialog->defaultSuffix();
        dialog->reject();
    });
    EXPECT_FALSE(fw::FileDialog(request));
    ASSERT_EQ(calls.size(), 1);
    // The rule counts types from 1: combo index 1 arrives as 2.
    EXPECT_EQ(calls[0].first, 2);
    EXPECT_EQ(calls[0].second, QStringLiteral("a.doc"));
    // The name appears without its directory, and "a.doc" keeps its ending and gains ".xlsx".
    EXPECT_EQ(shown, (QStringList{QStringLiteral("报表.txt"), QStringLiteral("a.doc.xlsx")}));
    EXPECT_EQ(suffix, QStringLiteral("xlsx"));
}

} // namespace

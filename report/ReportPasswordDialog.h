#pragma once
// Dialog 836 "密码设置": sets a report's modify and read-only passwords.
// OK carries the new pair in newRead / newWrite; a read-only password never
// stays without a modify password. The new passwords take effect with the
// report's next save.
#include "ui/CLxDlg.h"

#include <QString>

class CFilterEdit;
class QLabel;
class QPushButton;

class ReportPasswordDialog : public CLxDlg {
    Q_OBJECT
public:
    // fileText: the master file's path, empty for a year-file report.
    ReportPasswordDialog(const QString& fileText, const QString& readPassword, const QString& writePassword,
                         QWidget* parent = nullptr);
    ~ReportPasswordDialog() override;

    bool OnInitDialog() override;

    QString newRead;
    QString newWrite;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter moves on from field to field and never closes the dialog.
    void OnEnter();
    void OnConfirm();

    QString m_oldRead;
    QString m_oldWrite;
    QString m_fileText;
    CFilterEdit* m_writeEdit = nullptr;
    CFilterEdit* m_readEdit = nullptr;
    QLabel* m_fileLabel = nullptr;
    QPushButton* m_confirm = nullptr;
    int m_lastFocus = 1; // 1 the modify field, 2 the read-only field
};

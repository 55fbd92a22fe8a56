#pragma once
// Dialog 835 "密码": asks for a report's password before it is opened,
// renumbered or deleted. OK only for the exact password; letters in the other
// case are a different password. The password is a lock of the program, not
// encryption: it is never logged, kept in the settings or shown.
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;
class QLabel;

class ReportOpenPasswordDialog : public CLxDlg {
    Q_OBJECT
public:
    // name: the report's name, or the master file's path for report files.
    ReportOpenPasswordDialog(const QString& name, const QString& expected, QWidget* parent = nullptr);
    ~ReportOpenPasswordDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // True when no password is set or the user gave it; Cancel is false.
    static bool Ask(const QString& name, const QString& expected);
    // Before a stored report or one of its sub-tables is renumbered or
    // deleted: the master's modify password. False when not given.
    static bool AskModifyPassword(int number, CDaoDatabase* db);

    // A masked edit that takes only 0-9, A-Z and a-z, at most 20 characters,
    // refused beyond that with the caption when its dialog is confirmed: the
    // field of every report password.
    static CFilterEdit* MakePasswordEdit(QWidget* parent, int id, const QString& caption);

private:
    QString m_prompt;
    QString m_expected;
    CFilterEdit* m_edit = nullptr;
    QLabel* m_promptLabel = nullptr;
};

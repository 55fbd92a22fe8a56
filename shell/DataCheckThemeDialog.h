#pragma once
// A theme of the data relation check (dialog 798): number, title and
// formula, new or modified. OK means the row was written.
#include "shell/DataCheckThemes.h"
#include "ui/PlacementDialog.h"

class CFilterEdit;

class DataCheckThemeDialog : public PlacementDialog {
    Q_OBJECT
public:
    enum : int { IDC_THEME_NUMBER = 1071, IDC_THEME_TITLE = 1072, IDC_THEME_FORMULA = 1073 };

    DataCheckThemeDialog(bool isNew, int number, CDaoDatabase* db, QWidget* parent = nullptr);
    ~DataCheckThemeDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // The theme's number after IDOK.
    int GetNumber() const { return m_number; }
    // The theme as written, after IDOK.
    DataCheckTheme Theme() const { return {m_number, m_title, m_formula}; }

protected:
    void DoDataExchange(bool save) override;

private:
    bool m_isNew;
    int m_oldNumber;
    int m_number;
    CDaoDatabase* m_db;
    QString m_numberText;
    QString m_title;
    QString m_formula;
    CFilterEdit* m_numberEdit = nullptr;
};

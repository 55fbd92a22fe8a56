#pragma once
// Dialog 825 "行、栏操作": where rows and columns are to be inserted
// (mode 1) or deleted (mode 0) and how many, checked against the grid's size
// and the editor's limits.
#include "ui/CLxDlg.h"

#include <QString>

class CFilterEdit;

class RowColumnOpDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_START_ROW = 1025,
        IDC_START_ROW_SPIN = 1026,
        IDC_START_COL = 1027,
        IDC_START_COL_SPIN = 1028,
        IDC_ROW_COUNT = 1029,
        IDC_ROW_COUNT_SPIN = 1030,
        IDC_COL_COUNT = 1031,
        IDC_COL_COUNT_SPIN = 1032,
        IDC_ROW_TEXT = 1047,
        IDC_COL_TEXT = 1048,
    };
    static constexpr int kMaxRows = 900;
    static constexpr int kMaxColumns = 60;

    explicit RowColumnOpDialog(int mode, QWidget* parent = nullptr);
    ~RowColumnOpDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    // The texts as the results: 0-based start row and column, the counts.
    void ReadValues();
    // An arrow of a spin: up adds 1, down takes 1; a step out of range beeps.
    void OnSpin(int spinId, bool up);

    int nMode = 1;
    int nRows = 0;
    int nColumns = 0;
    int nCurRow = 0;
    int nCurCol = 0;
    QString sStartRow;
    QString sStartCol;
    QString sRowCount;
    QString sColCount;
    int nStartRow = 0;
    int nStartCol = 0;
    int nRowCount = 0;
    int nColCount = 0;

protected:
    void DoDataExchange(bool saveAndValidate) override;

private:
    bool Refuse(const QString& text, int focusId);
};

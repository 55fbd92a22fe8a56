#pragma once
// Dialog 829 "行高列宽设置": one height for a run of rows and one width for a
// run of columns, typed in millimetres and returned in tenths of one.
#include "ui/CLxDlg.h"

#include <QList>
#include <QString>

class RowHeightColumnWidthDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_START_ROW = 1004,
        IDC_START_ROW_SPIN = 1006,
        IDC_END_ROW = 1007,
        IDC_END_ROW_SPIN = 1008,
        IDC_HEIGHT = 1009,
        IDC_HEIGHT_SPIN = 1010,
        IDC_ROW_COUNT = 1012,
        IDC_COL_COUNT = 1013,
        IDC_KEEP_ROWS = 1015,
        IDC_KEEP_COLUMNS = 1016,
        IDC_START_COL = 1024,
        IDC_START_COL_SPIN = 1026,
        IDC_END_COL = 1027,
        IDC_END_COL_SPIN = 1029,
        IDC_WIDTH_SPIN = 1031,
        IDC_WIDTH = 1032,
        IDC_ROW_TOTAL = 1037,
        IDC_COL_TOTAL = 1047,
    };
    explicit RowHeightColumnWidthDialog(QWidget* parent = nullptr);
    ~RowHeightColumnWidthDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    void ReadValues();
    void EnableRowGroup(bool enable);
    void EnableColumnGroup(bool enable);
    // An arrow of a spin: up adds, down takes; a step out of range beeps.
    void OnSpin(int spinId, bool up);
    // A click on 1015 or 1016.
    void OnKeep(int id);
    // Leaving an edit: a beep when its text is out of range.
    void CheckField(int id);

    // Given: the selected range (0-based) and its first column's width and
    // first row's height; returned as typed.
    int nStartCol = 0;
    int nStartRow = 0;
    int nEndCol = 0;
    int nEndRow = 0;
    int nWidth = 0;
    int nHeight = 0;
    // Given: whether the range is uniform; returned: whether to apply.
    int bSetWidth = 0;
    int bSetHeight = 0;
    QList<qint32> arrRowHeight;
    QList<qint32> arrColWidth;
    int nRows = 0;
    int nColumns = 0;
    int nKeepRows = 0;
    int nKeepColumns = 0;

protected:
    void DoDataExchange(bool saveAndValidate) override;

private:
    bool Refuse(const QString& text, int focusId);
    void FillRowTexts();
    void FillColumnTexts();

    int m_savedStartCol = 0;
    int m_savedStartRow = 0;
    int m_savedEndCol = 0;
    int m_savedEndRow = 0;
    int m_savedWidth = 0;
    int m_savedHeight = 0;
    QString m_startRow;
    QString m_endRow;
    QString m_height;
    QString m_startCol;
    QString m_endCol;
    QString m_width;
    QString m_rowCount;
    QString m_colCount;
    QString m_rowTotal;
    QString m_colTotal;
};

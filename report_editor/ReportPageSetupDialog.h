#pragma once
// Dialog 831, the page settings of a report: paper, margins, the fixed rows
// and columns repeated on every page, forced page breaks, the print scale,
// orientation and page order, with a picture of the page. Lengths are kept
// in tenths of a millimetre and shown in millimetres or centimetres.
#include "report/CLxbbData.h"
#include "ui/CLxDlg.h"

#include <QList>
#include <QSize>
#include <QString>

class QPainter;

class ReportPageSetupDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 831,
        IDC_PAPER_WIDTH = 1005,
        IDC_PAPER_WIDTH_SPIN = 1006,
        IDC_PAPER_LENGTH = 1007,
        IDC_TOP = 1008,
        IDC_BOTTOM = 1009,
        IDC_LEFT = 1010,
        IDC_RIGHT = 1011,
        IDC_TOP_SPIN = 1012,
        IDC_BOTTOM_SPIN = 1013,
        IDC_LEFT_SPIN = 1014,
        IDC_RIGHT_SPIN = 1015,
        IDC_PAPER_LENGTH_SPIN = 1016,
        IDC_HEAD_ROWS = 1017,
        IDC_TAIL_ROWS = 1018,
        IDC_LEFT_COLUMNS = 1019,
        IDC_RIGHT_COLUMNS = 1020,
        IDC_HEAD_ROWS_SPIN = 1021,
        IDC_TAIL_ROWS_SPIN = 1022,
        IDC_LEFT_COLUMNS_SPIN = 1023,
        IDC_RIGHT_COLUMNS_SPIN = 1024,
        IDC_ROW_FIRST = 1025,
        IDC_COLUMN_FIRST = 1026,
        IDC_ROW_BREAKS = 1032,
        IDC_COLUMN_BREAKS = 1033,
        IDC_CENTIMETRES = 1035,
        IDC_MILLIMETRES = 1036,
        IDC_PORTRAIT = 1037,
        IDC_LANDSCAPE = 1038,
        IDC_PREVIEW = 1043,
        IDC_PREVIEW_GROUP = 1044,
        IDC_WIDTH_CAPTION = 1048,
        IDC_LENGTH_CAPTION = 1049,
        IDC_SCALE = 1190,
    };

    explicit ReportPageSetupDialog(QWidget* parent = nullptr);
    ~ReportPageSetupDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // Reads the edits into the lengths; full also reads the fixed counts,
    // the breaks and the scale.
    void ReadControls(bool full);
    // Whether the margins fit the paper (strict: leave some paper).
    void CheckMarginsFit(bool strict);
    void OnMillimetres();
    void OnCentimetres();
    void OnColumnFirst();
    void OnRowFirst();
    void OnRowListFocus() { nFocusedList = 1; }
    void OnColumnListFocus() { nFocusedList = 2; }
    // Ctrl with an arrow toggles the entry at the caret of the focused list.
    void OnListKey(int key, bool ctrl);
    // up raises the value; a refused step beeps and changes nothing.
    void OnMarginSpin(int spinId, bool up);
    void OnPaperSpin(int spinId, bool up);
    void OnFixedSpin(int spinId, bool up);
    void OnVerticalMarginKillFocus();
    void OnHorizontalMarginKillFocus();
    void OnPaperWidthKillFocus();
    void OnPaperLengthKillFocus();
    void OnScaleChange();
    void DrawPreview(QPainter& p, const QRect& frame);
    void DrawOrderPicture(QPainter& p, const QRect& place);

    // The scale list's texts: "%3d％" for 10 to 400 by 5.
    static QString ScaleText(int scale);
    static constexpr int kScaleCount = 79;

    int nTotalHeight = 0;
    int nTotalWidth = 0;
    int nFocusedList = -1;
    int bColumnFirst = 0;
    int bRowFirst = 1;
    int bPortrait = 1;
    int bLandscape = 0;
    int bMillimetres = 1;
    int bCentimetres = 0;
    int bVerticalFit = 1;
    int bHorizontalFit = 1;
    QList<qint32> arrColBreak;
    QList<qint32> arrRowBreak;
    GridRect rectBound;     // margins left, top, right, bottom
    GridRect rectStatic;    // columns left, head rows, columns right, tail rows
    QSize sizePaper;        // width, length, portrait
    int nLpFact = 100;
    int nRowNum = 0;
    int nColNum = 0;
    QList<qint32> arrRowHeight;
    QList<qint32> arrColWidth;

protected:
    void DoDataExchange(bool saveAndValidate) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Values from a file are kept to what the controls can show.
    void ClampGiven();
    void UpdateWidthCaption();
    void UpdateLengthCaption();
    void RedrawPreview();
    bool Refuse(const QString& text, int focusId);

    QString m_paperWidth;
    QString m_paperLength;
    QString m_top;
    QString m_bottom;
    QString m_left;
    QString m_right;
    QString m_headRows;
    QString m_tailRows;
    QString m_leftColumns;
    QString m_rightColumns;
    QString m_scale;
    QString m_widthCaption;
    QString m_lengthCaption;
    QWidget* m_preview = nullptr;
    QWidget* m_orderPicture = nullptr;
};

#pragma once
// The report window's splitter: up to two rows and two columns of panes on
// one document. The user drags a pane open from an edge; panes in a column
// keep their widths together, panes in a row their heights.
#include <QWidget>

#include <array>

class QSplitter;
class CLxbbView;

class CReportSplitter : public QWidget {
    Q_OBJECT
public:
    explicit CReportSplitter(QWidget* parent = nullptr);
    ~CReportSplitter() override;

    // Places the view as the pane (row, column); the splitter owns it.
    void SetPane(int row, int col, CLxbbView* view);
    CLxbbView* Pane(int row, int col) const;
    // The rows and columns that are open (at least one of each).
    int RowCount() const;
    int ColumnCount() const;
    // Opens (or closes) the second row or column.
    void Split(int rows, int cols);
    // (row, column) of the view's pane; (-1, -1) when it is not one.
    QPoint PlaceOf(const CLxbbView* view) const;

private:
    void SyncColumns(QSplitter* from);

    QSplitter* m_rows = nullptr;
    std::array<QSplitter*, 2> m_cols{};
    std::array<CLxbbView*, 4> m_panes{};
};

/*
 * Shows up to four report views as two rows of two columns, using a vertical splitter that holds
 * two horizontal ones. All four places exist throughout; an unsplit direction is simply one whose
 * second part has size 0. Moving a column divider in one row is copied to the other, so the
 * columns stay aligned.
 */
#include "report_editor/CReportSplitter.h"

#include "report_editor/CLxbbView.h"

#include <QSplitter>
#include <QVBoxLayout>

CReportSplitter::CReportSplitter(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rows = new QSplitter(Qt::Vertical, this);
    layout->addWidget(m_rows);
    for (int r = 0; r < 2; ++r) {
        m_cols[size_t(r)] = new QSplitter(Qt::Horizontal, m_rows);
        m_rows->addWidget(m_cols[size_t(r)]);
        connect(m_cols[size_t(r)], &QSplitter::splitterMoved, this, [this, r] { SyncColumns(m_cols[size_t(r)]); });
    }
}

CReportSplitter::~CReportSplitter() = default;

void CReportSplitter::SetPane(int row, int col, CLxbbView* view)
{
    // Row 1, column 0 is stored at index 2, and PlaceOf() reverses this. Unlike Pane(), there is
    // no range check, so both arguments must be 0 or 1.
    m_panes[size_t(row * 2 + col)] = view;
    m_cols[size_t(row)]->insertWidget(col, view);
    m_cols[size_t(row)]->setCollapsible(col, true);
    m_rows->setCollapsible(row, true);
}

CLxbbView* CReportSplitter::Pane(int row, int col) const
{
    if (row < 0 || row > 1 || col < 0 || col > 1) {
        return nullptr;
    }
    return m_panes[size_t(row * 2 + col)];
}

int CReportSplitter::RowCount() const
{
    const QList<int> sizes = m_rows->sizes();
    return sizes.size() > 1 && sizes[0] > 0 && sizes[1] > 0 ? 2 : 1;
}

int CReportSplitter::ColumnCount() const
{
    // The top row answers for both, as their column sizes are kept equal.
    const QList<int> sizes = m_cols[0]->sizes();
    return sizes.size() > 1 && sizes[0] > 0 && sizes[1] > 0 ? 2 : 1;
}

void CReportSplitter::Split(int rows, int cols)
{
    // At least 2, so that each half gets a pixel and counts as shown even before layout; a height
    // of 301 splits into 150 and 151.
    const int h = std::max(2, m_rows->height());
    const int w = std::max(2, m_cols[0]->width());
    m_rows->setSizes(rows > 1 ? QList<int>{h / 2, h - h / 2} : QList<int>{h, 0});
    for (QSplitter* s : m_cols) {
        s->setSizes(cols > 1 ? QList<int>{w / 2, w - w / 2} : QList<int>{w, 0});
    }
}

QPoint CReportSplitter::PlaceOf(const CLxbbView* view) const
{
    for (int i = 0; i < 4; ++i) {
        if (m_panes[size_t(i)] == view) {
            return {i % 2, i / 2};  // x column, y row
        }
    }
    return {-1, -1};
}

void CReportSplitter::SyncColumns(QSplitter* from)
{
    const QList<int> sizes = from->sizes();
    for (QSplitter* s : m_cols) {
        // setSizes() does not emit splitterMoved, so copying the sizes does not call back here.
        if (s != from && s->sizes() != sizes) {
            s->setSizes(sizes);
        }
    }
}

#pragma once
// The window of an indicator document: the header form above, the grid
// below, in a splitter of two rows. The edit controls of either pane keep
// their editing keys (Delete, cut, copy, paste, undo) rather than the
// window's commands. The three kinds differ only in their header form and
// the panes' first sizes.
#include "forms/CFormChildFrm.h"

#include <QSize>

class QSplitter;
class CYsZbFormView;
class CYsZbView;

class CYsZbChildFrm : public CFormChildFrm {
    Q_OBJECT
public:
    CYsZbChildFrm(QSize headerSize, QSize gridSize);
    ~CYsZbChildFrm() override;

    // The header form for a document kind: 0 form 921, 1 and 2 form 922,
    // 3 and 4 form 923.
    static CYsZbFormView* CreateForKind(int kind);

    QSplitter* Splitter() const { return m_splitter; }
    CYsZbView* GridView() const { return m_grid; }
    fw::View* HeaderView() const { return m_header; }

    bool TranslatesKey(const QKeyEvent& event) const override;

protected:
    bool OnCreateClient(fw::CreateContext& context) override;
    // The header form of the kind; none makes the window a grid alone.
    virtual fw::View* CreateHeaderView(fw::CreateContext& context);

private:
    QSize m_headerSize;
    QSize m_gridSize;
    QSplitter* m_splitter = nullptr;
    fw::View* m_header = nullptr;
    CYsZbView* m_grid = nullptr;
};

// 收入预算表.
class CYsZbChildFrm0 : public CYsZbChildFrm {
    Q_OBJECT
public:
    CYsZbChildFrm0();

protected:
    fw::View* CreateHeaderView(fw::CreateContext& context) override;
};

// 上级指标文书 and 本级预留指标表.
class CYsZbChildFrm1 : public CYsZbChildFrm {
    Q_OBJECT
public:
    CYsZbChildFrm1();

protected:
    fw::View* CreateHeaderView(fw::CreateContext& context) override;
};

// 支出指标文书.
class CYsZbChildFrm2 : public CYsZbChildFrm {
    Q_OBJECT
public:
    CYsZbChildFrm2();

protected:
    fw::View* CreateHeaderView(fw::CreateContext& context) override;
};

#pragma once
// The small icon button of a docking bar's caption: a face with a raised or,
// while pressed, sunken 3-D frame and the icon drawn over it, one pixel
// right and down while pressed under the cursor.
#include <QIcon>
#include <QPushButton>
#include <QSize>

class CLxButton : public QPushButton {
    Q_OBJECT
public:
    explicit CLxButton(QWidget* parent = nullptr);
    ~CLxButton() override;

    virtual void SetIcon(const QIcon& icon, int width, int height);
    const QIcon& Icon() const { return m_icon; }
    // A flat button shows its frame only under the cursor.
    void SetFlat(bool flat);
    bool IsFlat() const { return m_flat; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    QSize m_iconSize;
    bool m_flat = true;
};

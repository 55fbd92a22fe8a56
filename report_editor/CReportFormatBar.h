#pragma once
// The report window's format bar: face, size and percentage combo boxes,
// bold, italic and underline, the twelve alignments and three line presets.
#include <QToolBar>

class QComboBox;

class CReportFormatBar : public QToolBar {
    Q_OBJECT
public:
    explicit CReportFormatBar(QWidget* parent = nullptr);
    ~CReportFormatBar() override;

    // Lays out the buttons and creates the combo boxes; false when a combo
    // box cannot be made.
    bool Create();

    QComboBox* FaceCombo() const { return m_face; }
    QComboBox* SizeCombo() const { return m_size; }
    QComboBox* PercentCombo() const { return m_percent; }

Q_SIGNALS:
    // A combo box confirmed a choice, and a drop-down closed (1070 face,
    // 1071 size, 1072 percentage).
    void SelEndOk();
    void CloseUp(int comboId);

private:
    QComboBox* MakeCombo(int id, int width, bool editable, bool sorted);

    QComboBox* m_face = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_percent = nullptr;
};

/*
 * Builds a toolbar from three combo boxes and a table of command actions. Create() does the
 * building, and until it has run the combo pointers are null. Each combo box reports through the
 * bar's own signals: SelEndOk for a confirmed choice, and CloseUp with the combo's id when its
 * list goes away. CloseUp comes either from an event filter on the list or directly from the
 * choice handler.
 */
#include "report_editor/CReportFormatBar.h"

#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFont>

namespace {

// The combo boxes notice a closed drop-down through their popup's hide.
class CloseUpWatcher : public QObject {
public:
    CloseUpWatcher(CReportFormatBar* bar, int id, QObject* parent)
        : QObject(parent), m_bar(bar), m_id(id)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            Q_EMIT m_bar->CloseUp(m_id);
        }
        // Passes the event on to the base filter, which does not consume it, so the list still
        // handles its own hide.
        return QObject::eventFilter(watched, event);
    }

private:
    CReportFormatBar* m_bar;
    int m_id;
};

} // namespace

CReportFormatBar::CReportFormatBar(QWidget* parent)
    : QToolBar(QStringLiteral("格式栏"), parent)
{
    setObjectName(QStringLiteral("ReportFormatBar"));
    setIconSize(QSize(16, 15));
}

CReportFormatBar::~CReportFormatBar() = default;

QComboBox* CReportFormatBar::MakeCombo(int id, int width, bool editable, bool sorted)
{
    auto* combo = new QComboBox(this);
    fw::SetControlId(combo, id);
    combo->setEditable(editable);
    // The policy matters only for typed text: in a sorted editable box an entry confirmed with
    // Enter joins the list in alphabetical place, otherwise the list stays as filled.
    combo->setInsertPolicy(sorted ? QComboBox::InsertAlphabetically : QComboBox::NoInsert);
    combo->setFixedWidth(width);
    combo->setMaxVisibleItems(12);
    combo->setFocusPolicy(Qt::TabFocus);
    // "宋体" 12 pixels high, the font of every combo box of the bar.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    combo->setFont(font);
    // SelEndOk goes out before CloseUp here, so a listener that acts on closing already knows that
    // a choice was made. A choice made without opening the list also gets its CloseUp this way.
    fw::ConnectControl(combo, &QComboBox::activated, this, [this, combo, id] {
        Q_EMIT SelEndOk();
        // The list may have closed before the choice was reported.
        if (!combo->view()->isVisible()) {
            Q_EMIT CloseUp(id);
        }
    });
    // The combo box is the watcher's parent and deletes it.
    combo->view()->installEventFilter(new CloseUpWatcher(this, id, combo));
    addWidget(combo);
    return combo;
}

bool CReportFormatBar::Create()
{
    struct Item {
        int id;      // 0: a separator 10 pixels wide
        const char* tip;
        bool check;
    };
    // MakeCombo() also adds the box to the bar, so the order of these calls and of the table is
    // the order on screen.
    m_face = MakeCombo(IDC_REPORT_FACE, 110, true, true);
    addSeparator();
    m_size = MakeCombo(IDC_REPORT_SIZE, 47, true, false);
    // Position comes from the table and not from the id: 43334 stands before 43333. The last entry
    // separates the buttons from the percentage box.
    static const Item items[] = {
        {0, nullptr, false},           {32787, "粗体", true},         {43308, "斜体", true},
        {43309, "下划线", true},       {0, nullptr, false},           {43310, "左对齐", true},
        {43311, "居中", true},         {43312, "右对齐", true},       {43327, "分散对齐", true},
        {0, nullptr, false},           {43328, "跨栏左对齐", true},   {43329, "跨栏居中", true},
        {43330, "跨栏右对齐", true},   {43331, "跨栏分散对齐", true}, {0, nullptr, false},
        {43332, "上对齐", true},       {43334, "垂直居中", true},     {43333, "下对齐", true},
        {43335, "跨行居中", true},     {0, nullptr, false},           {43336, "粗外框细内线", false},
        {43337, "粗外框无内线", false}, {43338, "细外框细内线", false}, {0, nullptr, false},
    };
    for (const Item& item : items) {
        if (item.id == 0) {
            addSeparator();
            continue;
        }
        QAction* action = fw::CommandAction(item.id, QString::fromUtf8(item.tip), this);
        // The line presets are not checkable: they act once and show no lasting state.
        action->setCheckable(item.check);
        action->setToolTip(QString::fromUtf8(item.tip));
        addAction(action);
    }
    m_percent = MakeCombo(IDC_REPORT_PERCENT, 55, false, false);
    return m_face && m_size && m_percent;
}

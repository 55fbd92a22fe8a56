#pragma once
// The window of the multi-line slip forms: the slip list above, the slip
// form below, and a month filter in the toolbar after its context-help
// button ("01月" ... "12月", or all months).
#include "forms/CFormChildFrm.h"
#include "treasury/SlipWindow.h"

class Configuration;
class ItemLedger;
class CBkListView;
class CBkView;
class CLxDocTemplate;
class QComboBox;
class QSplitter;
class QToolBar;

class CBkChildFrm : public CFormChildFrm, public SlipWindow {
    Q_OBJECT
public:
    static constexpr int IDC_MONTH = 1031;

    CBkChildFrm();
    ~CBkChildFrm() override;

    // The template with its five forms; the window shows the slip list above the form.
    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    // The month combo placed after the bar's context-help button; nullptr
    // (and nothing placed) on a bar without one.
    static QComboBox* PlaceMonthCombo(QToolBar* bar);

    QComboBox* MonthCombo() const override { return m_month; }
    CForthView* SlipForm() const override;
    void ReloadSlip(bool isNew) override;
    QSplitter* Splitter() const { return m_splitter; }
    CBkListView* ListView() const { return m_list; }
    CBkView* FormView() const { return m_form; }

protected:
    int OnCreate(fw::CreateContext& context) override;
    bool OnCreateClient(fw::CreateContext& context) override;

private:
    QSplitter* m_splitter = nullptr;
    QComboBox* m_month = nullptr;
    CBkListView* m_list = nullptr;
    CBkView* m_form = nullptr;
};

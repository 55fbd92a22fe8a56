#pragma once
// The form document of a card form: one record shown as a page of
// labelled cells. Module card documents fill the layout's cells; the card
// views draw, place controls on and print them.
#include "forms/CLxDoc.h"
#include "forms/CardLayout.h"

#include <QString>

class QWidget;

class CLxCardDoc : public CLxDoc {
    Q_OBJECT
public:
    CLxCardDoc();
    ~CLxCardDoc() override;

    // The context menu of a card view at a screen position; module card
    // documents show their list pane's menu.
    virtual void OnCardContextMenu(QWidget* window, int x, int y);
    // The card's default title: the form's name.
    virtual QString GetCardTitle(int card);
    // The height of the title band in design units.
    virtual int GetTitleCellSize(int card);

    // Card forms have no document-properties sheet.
    bool CanEditProperties() override;

    CardLayout& GetCardLayout() { return m_layout; }
    // The settings key of a card: template number x 10 + card number.
    int GetCardSettingsNumber(int card) const { return m_nFlag * 10 + card; }
    // The card's stored print settings applied to the layout, with its
    // default title and title band.
    void ApplyCardSettings(int card);

    CardLayout m_layout;
};

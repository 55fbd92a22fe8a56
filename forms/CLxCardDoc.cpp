/*
 * Gives a card form its defaults: title, title band and stored print settings go into the layout
 * that the card views draw.
 */
#include "forms/CLxCardDoc.h"

#include "platform/fw/CmdTarget.h"
#include "resources/FormResource.h"

CLxCardDoc::CLxCardDoc()
{
    MapUpdate(ID_FORM_COMMAND_43409, [](fw::CmdUI& ui) { ui.Enable(false); });
}

CLxCardDoc::~CLxCardDoc() = default;

void CLxCardDoc::OnCardContextMenu(QWidget* window, int x, int y)
{
    (void)window;
    (void)x;
    (void)y;
}

QString CLxCardDoc::GetCardTitle(int card)
{
    (void)card;
    return m_formEntry.sName;
}

int CLxCardDoc::GetTitleCellSize(int card)
{
    (void)card;
    return 30;
}

bool CLxCardDoc::CanEditProperties()
{
    return false;
}

void CLxCardDoc::ApplyCardSettings(int card)
{
    // Title and band height come through virtual calls, so a module document's overrides reach the
    // layout from here.
    m_layout.ApplyPrintSettings(m_pDatabase, GetCardSettingsNumber(card), GetTitleCellSize(card), GetCardTitle(card));
}

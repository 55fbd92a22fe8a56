/*
 * Loads the items directly under group 8 and lists them in a combo box, one line each.
 */
#include "fiscal/ClassItemCombo.h"

#include "fiscal/CCkKm.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/DimLevels.h"
#include "ui/UserMessageBox.h"

#include <QComboBox>

int FillClassItemCombo(QComboBox* combo, const DimLevels& levels, CDaoDatabase* db)
{
    combo->clear();
    const int group = ClassificationGroup(2);
    CCkKmArray items;
    UserMessage why;
    CCkKm(levels, QString::number(group)).LoadArray(db, items, CCkKm::kChildren, &why);
    ShowUserMessage(why);
    const int width = levels.Length(group, 0) + 1;
    for (const CCkKm& item : items) {
        // mid(1) drops the group digit: with a three-digit level, "8001" pads to "001 " before the
        // name.
        combo->addItem(item.KNO.mid(1).leftJustified(width) + item.NA);
    }
    return int(items.size());
}

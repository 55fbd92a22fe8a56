/*
 * Fills combo boxes with the dimension group labels that DimGroupNames reads from the database.
 */
#include "fiscal/DimGroupCombos.h"

#include "ledger/CZwSubt.h"

#include <QComboBox>

void FillDimGroupCombo(QComboBox* combo, CDaoDatabase* db)
{
    std::array<QString, 10> labels;
    DimGroupNames(labels, db);
    combo->clear();
    for (const QString& label : labels) {
        combo->addItem(label);
    }
}

void FillDimGroupCombos(const QList<QComboBox*>& combos, CDaoDatabase* db)
{
    std::array<QString, 10> labels;
    DimGroupNames(labels, db);
    for (qsizetype i = 0; i < combos.size(); ++i) {
        QComboBox* combo = combos[i];
        combo->clear();
        // The fifth box has a single entry, so its index 0 means group 9; in the others the index
        // is the group number.
        if (i == 4) {
            combo->addItem(labels[9]);
            continue;
        }
        for (int g = 0; g <= 8; ++g) {
            combo->addItem(labels[g]);
        }
    }
}

#pragma once
// One computed row of the interest table: an account with its accumulated
// daily balance (积数) and the interest on it.
#include <QList>
#include <QString>

struct InterestRow {
    QString code;
    QString name;  // indented by two blanks per level when all sub-levels are listed
    double balance = 0.0;
    double interest = 0.0;

    void Clear();
};

using InterestRowArray = QList<InterestRow>;

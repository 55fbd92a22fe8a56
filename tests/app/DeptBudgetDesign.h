#pragma once
// A department budget table as the treasury office designs it in its year
// file: the table's own columns, the given ones shown, and its title; the
// template box lists it.
#include "budget/CBmYsDoc.h"
#include "platform/jet/CDaoDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace producttest {

inline void DesignDeptBudgetTable(CDaoDatabase* year, int form, const QString& title, const QList<int>& shownColumns)
{
    // The office's table, designed in the treasury edition.
    CBmYsDoc design(Configuration(QStringLiteral("gkd")), ItemLedger());
    design.m_nFlag = CBmYsDoc::kTemplate;
    design.m_nModule = 12;
    design.m_formEntry.nForm = form;
    design.PrepareOpen();
    design.QueryTexts() = QStringList{QStringLiteral("9201"), QStringLiteral("0")};
    design.InitQueryParameters();
    design.BuildDefinition();
    for (int c : shownColumns) {
        design.m_definition.m_columns[c].nType = 100;
    }
    design.m_definition.sFna = title;
    design.m_definition.SaveForm();
    year->Execute(QStringLiteral("Update LxFormList Set nOpen=1 Where nFlag=235 And nForm=?"), dbFailOnError, {form});
}

} // namespace producttest

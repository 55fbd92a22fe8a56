/*
 * Holds the in-memory rules of a form layout: how the title carries the per-page-sum mark, how
 * many note lines and shown columns there are, and which header blocks fit. The counts are
 * computed from the lists on each call, so they follow direct changes to the public members.
 */
#include "forms/FormDefinition.h"

#include <algorithm>

void FormDefinition::SetKeys(CDaoDatabase* db, int flag, int form)
{
    m_pDatabase = db;
    nFlag = flag;
    nForm = form;
}

QString FormDefinition::GetTitle() const
{
    return m_nPageSum ? QLatin1Char('\t') + sFna : sFna;
}

void FormDefinition::SetTitle(const QString& title)
{
    // Only one tab is the mark; a second one stays in the title.
    if (title.startsWith(QLatin1Char('\t'))) {
        sFna = title.mid(1);
        m_nPageSum = 1;
    } else {
        sFna = title;
        m_nPageSum = 0;
    }
}

int FormDefinition::GetNoteRowCount(int side, int all) const
{
    int rows = 0;
    for (const FormNote& note : m_notes) {
        if (note.bIsTail == side && (all != 0 || note.bIsUse != 0)) {
            // nRow counts from 0 and gaps count as lines: fields on rows 0 and 3 give 4.
            rows = std::max(rows, note.nRow + 1);
        }
    }
    return rows;
}

int FormDefinition::GetShownCount() const
{
    return int(std::count_if(m_columns.cbegin(), m_columns.cend(),
                             [](const FormColumn& c) { return c.IsShown(); }));
}

bool FormDefinition::IsBlockInside(const FormHeaderBlock& block) const
{
    // Block corners count from 1 over the shown columns, so hiding a column can put a block
    // outside.
    return block.nCol1 >= 1 && block.nCol1 <= block.nCol2 && block.nCol2 <= GetShownCount() && block.nRow1 >= 1 &&
           block.nRow1 <= block.nRow2 && block.nRow2 <= nTopNum;
}

int FormDefinition::RemoveStrayHeaderBlocks()
{
    return int(m_headerBlocks.removeIf([this](const FormHeaderBlock& b) { return !IsBlockInside(b); }));
}

bool FormDefinition::operator==(const FormDefinition& other) const
{
    return nFlag == other.nFlag && nForm == other.nForm && sFna == other.sFna && nOpen == other.nOpen &&
           nTopNum == other.nTopNum && m_nPageSum == other.m_nPageSum && m_columns == other.m_columns &&
           m_headerBlocks == other.m_headerBlocks && m_notes == other.m_notes;
}

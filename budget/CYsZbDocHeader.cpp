// The header form's entries into the indicator document's header: the form
// shows and hands over what was typed, the document decides what is kept.
#include "budget/CYsZbDoc.h"

void CYsZbDoc::TakeHeaderEntries(const HeaderEntries& e)
{
    header.DH = e.number;
    // The texts are taken whole: the save refuses what their columns cannot
    // hold.
    header.Mry = e.summary;
    if (e.wordNumber) {
        numberText = *e.wordNumber;
    }
    if (e.body) {
        header.TXT = *e.body;
    }
    if (e.title) {
        header.TP = *e.title;
    }
    if (e.note) {
        header.NT = *e.note;
    }
}

void CYsZbDoc::TakeIssueDate(const QString& year, const QString& month, const QString& day)
{
    QString date = QStringLiteral("%1%2%3").arg(year, -4).arg(month, 2).arg(day, 2);
    date.replace(QLatin1Char(' '), QLatin1Char('0'));
    header.T = date;
}

void CYsZbDoc::TakeDocumentNumber(const QString& word)
{
    header.WNO = numberText.toInt();
    header.WNZ = word;
}

void CYsZbDoc::TakeSigner(const QString& choice)
{
    header.OPNO3 = choice.left(3);
}

void CYsZbDoc::ShowDocumentNumber(bool wordOffered)
{
    numberText = QString::number(header.WNO);
    if (!wordOffered) {
        header.WNZ.clear();
    }
}

void CYsZbDoc::TakeOperationClass(bool annual, bool superior, bool reserve)
{
    if (kind == 3 || kind == 4) {
        header.LB = superior ? IndicatorKind::SuperiorAllocation : reserve ? IndicatorKind::ReserveAllocation : 0;
    }
    TakeOperation(annual);
}

void CYsZbDoc::TakeOperation(bool annual)
{
    header.OP = kind == 1 || !annual ? 1 : 0;
}

void CYsZbDoc::RestartGridForClass()
{
    const int form = m_formEntry.nForm;
    FollowHeaderClass();
    if (form == m_formEntry.nForm) {
        m_rows.clear();
        m_rowMarks.clear();
        AddBlankRow();
    }
}

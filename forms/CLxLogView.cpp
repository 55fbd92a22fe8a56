/*
 * Fills the form's head fields from the document's task. FillNoteText asks GetNoteText, which
 * finds the document through LogDoc and hands its m_task to the static NoteText; a field name
 * NoteText does not know keeps the words it had.
 */
#include "forms/CLxLogView.h"

#include "forms/CLxLogDoc.h"
#include "forms/FormNote.h"

CLxLogView::CLxLogView() = default;

CLxLogView::~CLxLogView() = default;

CLxLogDoc* CLxLogView::LogDoc() const
{
    // Null when there is no document or it is of another class; GetNoteText then returns false.
    return qobject_cast<CLxLogDoc*>(GetDocument());
}

bool CLxLogView::GetNoteText(const QString& note, QString& text) const
{
    CLxLogDoc* doc = LogDoc();
    return doc && NoteText(doc->m_task, note, text);
}

void CLxLogView::FillNoteText(FormNote& note)
{
    QString text;
    if (GetNoteText(note.sNote, text)) {
        note.sWords = text;
    }
}

bool CLxLogView::NoteText(const CLxLog& task, const QString& note, QString& text)
{
    if (note == QStringLiteral("任务号")) {
        text = QString::number(task.m_nTask);
    } else if (note == QStringLiteral("线程号")) {
        // The sign is turned round: a stored -1234 is shown as 1234.
        text = QString::number(-task.m_nThreadID);
    } else if (note == QStringLiteral("机器名")) {
        text = task.m_sComputer;
    } else if (note == QStringLiteral("用户名")) {
        text = task.m_sUser;
    } else if (note == QStringLiteral("操作时间")) {
        const QString& s = task.m_sT1;
        const QString& e = task.m_sT2;
        text = QStringLiteral("%1年%2月%3日%4:%5:%6至")
                   .arg(s.mid(0, 4), s.mid(4, 2), s.mid(6, 2), s.mid(8, 2), s.mid(10, 2), s.mid(12, 2));
        // Digit texts of equal length compare in time order. An end of 20240315101500 after a
        // start of 20240315093045 adds 10:15:00, without its date; an empty or equal end adds "
        // ?".
        text += e > s ? QStringLiteral("%1:%2:%3").arg(e.mid(8, 2), e.mid(10, 2), e.mid(12, 2)) : QStringLiteral(" ?");
    } else {
        return false;
    }
    return true;
}

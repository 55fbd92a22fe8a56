#pragma once
// The view of the operation log's form: the form documents' view, its rows
// the document's entries, with the head fields that name the task filled
// from the document's task.
#include "forms/CForthView.h"

class CLxLog;
class CLxLogDoc;

class CLxLogView : public CForthView {
    Q_OBJECT
public:
    CLxLogView();
    ~CLxLogView() override;

    // The text of the head or tail field with that prompt ("任务号",
    // "线程号", "机器名", "用户名", "操作时间"); false leaves the field to
    // the form view.
    bool GetNoteText(const QString& note, QString& text) const;
    // The task's fields, asked as each field is drawn.
    void FillNoteText(FormNote& note) override;
    // The same for a given task.
    static bool NoteText(const CLxLog& task, const QString& note, QString& text);

    CLxLogDoc* LogDoc() const;
};

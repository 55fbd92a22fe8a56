#pragma once
// The view of the operation log's form: the grid view, with the head fields
// that name the task filled from the document's task.
#include "forms/CLxFormView.h"

class CLxLog;
class CLxLogDoc;

class CLxLogView : public CLxFormView {
    Q_OBJECT
public:
    CLxLogView();
    ~CLxLogView() override;

    // The text of the head or tail field with that prompt ("任务号",
    // "线程号", "机器名", "用户名", "操作时间"); false leaves the field to
    // the grid view. The grid view asks it when it draws the fields.
    bool GetNoteText(const QString& note, QString& text) const;
    // The same for a given task.
    static bool NoteText(const CLxLog& task, const QString& note, QString& text);

    CLxLogDoc* LogDoc() const;
};

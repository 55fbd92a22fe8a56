#pragma once
// The field editor "表头表尾属性修改": adds a head or tail field to the
// working layout or changes one. Fields the module defines keep their prompt
// and content, and their input cell cannot outgrow the module's default.
#include "ui/PlacementDialog.h"

#include <memory>

class CFilterEdit;
class CLxDoc;
class FormDefinition;
class FormNote;
class QRadioButton;
class SpinBuddy;

class HeadTailFieldDialog : public PlacementDialog {
    Q_OBJECT
public:
    // index: the field changed (ignored when adding).
    HeadTailFieldDialog(CLxDoc* doc, FormDefinition* def, bool add, int index, QWidget* parent = nullptr);
    ~HeadTailFieldDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // A field's faults as the editor reports them, in its order: line 1-15,
    // position 0-100, input cell 0-50 characters, prompt and content present,
    // free of the characters the edits refuse and within their lengths (the
    // prompt within the 20 bytes it is stored in), and (adding) a free place
    // and (always) a prompt no other field has. skip: the field itself, -1
    // for none. Empty when the field is sound; focus gets the control to
    // move to.
    static QString CheckField(const FormDefinition& def, const FormNote& note, bool adding, int skip,
                              int* focus = nullptr);

    int Index() const { return m_index; }

private:
    bool Refuse(const QString& text, int focus);

    CLxDoc* m_doc;
    FormDefinition* m_def;
    bool m_add;
    int m_index;

    CFilterEdit* m_prompt = nullptr;
    CFilterEdit* m_content = nullptr;
    QRadioButton* m_head = nullptr;
    QRadioButton* m_tail = nullptr;
    QRadioButton* m_overlay = nullptr;
    QRadioButton* m_noOverlay = nullptr;
    std::unique_ptr<SpinBuddy> m_line;
    std::unique_ptr<SpinBuddy> m_position;
    std::unique_ptr<SpinBuddy> m_length;
};

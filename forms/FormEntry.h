#pragma once
// One form of a document template: its number within the template, its name
// and description in the template list, the right that opens it and its
// icon. A form is addressed by (template number, form number).
#include <QString>

class FormEntry {
public:
    FormEntry() = default;
    // A copy starts without the per-page-sum flag, and an assignment keeps
    // the target's own: the flag belongs to an open document's copy, set
    // from the stored layout, not to the entry that was copied.
    FormEntry(const FormEntry& other);
    FormEntry& operator=(const FormEntry& other);
    virtual ~FormEntry() = default;

    int nForm = 0;          // unique within the template
    int nPageSum = 0;       // nonzero: totals are summed per printed page
    QString sName;          // the template list's text and the document's title
    QString sDescription;   // the template list's function text
    int nNoNew = 0;         // nonzero: opens only with its rows, never new
    QString sRightCode;     // four characters, such as "0101"
    int nIconId = 0;
    int nAllowed = 0;       // 0: the operator may not open it
    int nUserForm = 0;      // nonzero for a form a user made
};

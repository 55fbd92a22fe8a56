#pragma once
// The modal sheet "文档属性" in which a user redesigns one form: title,
// number, header rows and per-page sums, columns, column-header blocks and
// head and tail fields. The pages edit a working copy of the form's stored
// layout; OK validates it, lets the document veto each kind of change and
// stores it. Nothing reaches the database before OK.
#include "forms/FormDefinition.h"
#include "ui/CLxDlg.h"

#include <QString>

class CLxDoc;
class CLxPublicPage1;
class CLxPublicPage2;
class CLxPublicPage3;
class CLxPublicPage4;
class QTabWidget;

class CLxPublicSheet : public CLxDlg {
    Q_OBJECT
public:
    CLxPublicSheet(CLxDoc* doc, const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~CLxPublicSheet() override;

    bool OnInitDialog() override;
    // Validates and stores; the sheet closes only when everything is stored.
    void OnOK() override;

    // The header blocks cover every cell of the column-header area exactly
    // once; otherwise FALSE with the warning to ask.
    bool CheckHeaderBlocks(QString& message) const;
    static bool CheckHeaderBlocks(const FormDefinition& def, QString& message);

    FormDefinition& Working() { return m_working; }
    const FormDefinition& Baseline() const { return m_baseline; }
    CLxPublicPage1* Page1() const { return m_page1; }
    CLxPublicPage2* Page2() const { return m_page2; }
    CLxPublicPage3* Page3() const { return m_page3; }
    CLxPublicPage4* Page4() const { return m_page4; }
    QTabWidget* Tabs() const { return m_tabs; }
    // Whether the last OK wrote anything.
    bool Stored() const { return m_stored; }

private:
    bool FormNumberInUse(int form) const;
    // The whole change in one unit: the side data moved to the new number,
    // the old layout replaced by the new one; an error leaves all as it was.
    // False when the new number was taken meanwhile: nothing stored.
    bool Store(bool renumbered, bool changed);
    void ShowFormInList();

    CLxDoc* m_doc;
    FormDefinition m_working;
    FormDefinition m_baseline;
    QTabWidget* m_tabs = nullptr;
    CLxPublicPage1* m_page1 = nullptr;
    CLxPublicPage2* m_page2 = nullptr;
    CLxPublicPage3* m_page3 = nullptr;
    CLxPublicPage4* m_page4 = nullptr;
    int m_firstPage = 0;
    bool m_stored = false;
};

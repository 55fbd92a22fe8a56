#pragma once
// The list a form module shows on its tab of the template box: one row per
// form of every template of the module, with its name, template number, form
// number and description, and a check box that follows the operator's right
// to the form. From it the user opens a form (double click, Enter), starts a
// new one, opens its properties, adds, deletes, copies and pastes user forms,
// and exports or imports form structures (".<extension>templ" files).
//
// A user form exists only as a listed row of LxFormList under a template
// that accepts user forms; every refill reads them again.
#include "ui/CLxListCtrl.h"

#include <QList>

#include <memory>

class CDaoDatabase;
class CFormDataType;
class CLxTemplateBox;
class CLxDocTemplate;
class FormEntry;
class FormStructureFile;
class StoredForm;

class CLxTemplateList : public CLxListCtrl {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 519;

    CLxTemplateList();
    ~CLxTemplateList() override;

    // A hidden child of the template box with id 1301, check boxes and the
    // four columns, listing the templates of the descriptor that makes it;
    // the view mode is the descriptor's to set.
    bool Create(QWidget* templateBox, CFormDataType* descriptor);
    // Rebuilds the rows from the templates and the stored user forms.
    void Refill();
    // Scrolls the row into view and selects it, focused when asked.
    void SelectRow(int row, bool focus);
    int GetModuleNumber() const { return m_nModule; }
    // The template and form number of a row.
    int RowTemplate(int row) const { return m_rowTemplates.value(row); }
    int RowForm(int row) const { return m_rowForms.value(row); }

    // ---- list hooks ----------------------------------------------------------
    // "%d %d" (template, form) per selected row.
    int GetSelectedTexts(QStringList& texts) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    int GetClipboardFormat() const override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& ids) const override;
    bool OnCheckChanging(int item, bool checked) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    // Deletes the selected user forms after a question; built-in ones stay.
    void OnDelete() override;
    void OnPaste() override;

    // ---- the list's own commands ----------------------------------------------
    // A user form copied from the selected template's last form.
    void OnAddForm();
    void OnProperties();
    void OnExportStructure();
    void OnImportStructure();
    void OnRenameModule();
    void OnToggleTemplateBox();

    // Writes the form (template, form) of the source file into the year file;
    // the number it was stored under goes to newForm. False after a message.
    bool PasteForm(int templateNumber, int formNumber, int& newForm, CDaoDatabase* source);
    // The forms of a structure database into the year file, whatever module
    // registered their templates, asking about forms that exist; each form
    // only as its module allows its definition to change. False when none
    // was written.
    bool ImportForms(CDaoDatabase* structureDb, CDaoDatabase* yearDb);

private:
    CFormDataType* Descriptor() const;
    void RemoveUserForms();
    void LoadUserForms();
    // The entry of the first selected row; nullptr when none.
    CLxDocTemplate* SelectedForm(FormEntry& entry) const;
    QString StructureExtension() const;
    QString RememberedPath(int kind) const;
    void RememberPath(int kind, const QString& path) const;
    std::unique_ptr<FormStructureFile> MakeStructureFile() const;
    // The module's test of the form (none: a template no module registered),
    // its refusal shown naming the form; TRUE when the form may change.
    static bool MayChangeDefinition(const CFormDataType* module, int templateNumber, int formNumber,
                                    const QString& name);
    // The test of a document of the template: whether the form stored under
    // the number may become the incoming one (CLxDocTemplate::MayChangeDefinition).
    static bool MayChangeDefinition(CLxDocTemplate* t, int source, const StoredForm& incoming, int form,
                                    CDaoDatabase* yearDb);

    int m_nModule = 0;
    // Who made the list and where it stands: what its commands reach.
    CFormDataType* m_descriptor = nullptr;
    CLxTemplateBox* m_templateBox = nullptr;
    int m_nRefilling = 1;
    QList<qint32> m_rowTemplates;
    QList<qint32> m_rowForms;
    QList<int> m_shownIcons; // the icons of the rows shown, by row
};

/*
 * Shows the forms of one module's templates as an icon list and carries out the commands on them:
 * adding, deleting, pasting, exporting and importing. Refill is the hub: it renews the user forms
 * held in the descriptor's templates from the year database, then the rows, then the template and
 * form number kept for each row. Commands that change stored forms ask MayChangeDefinition first,
 * write to the year database and call Refill afterwards, so that the list follows what is stored.
 * Row numbers are good only until the next refill, which is why the commands look rows up again
 * after it.
 */
#include "forms/CLxTemplateList.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/ParamRec.h"
#include "forms/CFormDataType.h"
#include "forms/CLxDoc.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormDefinition.h"
#include "forms/FormStructureFile.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/CLxLog.h"
#include "shell/CLxTemplateBox.h"
#include "shell/MainFrameState.h"
#include "shell/COperEnv.h"
#include "shell/Installation.h"
#include "shell/ModuleList.h"
#include "shell/ProductIdentity.h"
#include "shell/Session.h"
#include "ui/AskExportFile.h"
#include "ui/ClipboardRows.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QDir>
#include <QFileInfo>

namespace {

// This code and one of the two path kinds together key a remembered path in the settings database,
// so export and import each keep their own.
constexpr int kStructurePathCode = 9009;
constexpr int kExportPath = 10;
constexpr int kImportPath = 11;
constexpr int kFormLogCode = 14;
const QString kCopyPrefix = QStringLiteral("复件_");

// The title of a copy made within one year file.
QString CopyTitle(const QString& title)
{
    // The prefix is added once: "A" becomes "复件_A", and a copy of that copy is again "复件_A".
    // Copies can therefore share a title and are told apart by form number.
    return title.startsWith(kCopyPrefix) ? title : kCopyPrefix + title;
}

} // namespace

CLxTemplateList::CLxTemplateList()
{
    setObjectName(QStringLiteral("CLxTemplateList"));
    MapCommand(ID_ADD_FORM, [this] { OnAddForm(); });
    MapCommand(ID_DOC_PROPERTIES, [this] { OnProperties(); });
    MapCommand(ID_EXPORT_STRUCTURE, [this] { OnExportStructure(); });
    MapCommand(ID_IMPORT_STRUCTURE, [this] { OnImportStructure(); });
    MapCommand(ID_RENAME_MODULE, [this] { OnRenameModule(); });
    MapCommand(ID_VIEW_TEMPLATE_BOX, [this] { OnToggleTemplateBox(); });
}

CLxTemplateList::~CLxTemplateList() = default;

// A null descriptor is accepted: the module number becomes 0 and a refill then shows no rows.
bool CLxTemplateList::Create(QWidget* templateBox, CFormDataType* descriptor)
{
    m_descriptor = descriptor;
    m_nModule = descriptor ? descriptor->GetModuleNumber() : 0;
    // The cast gives null for a widget of another class; OnRenameModule then does nothing.
    m_templateBox = qobject_cast<CLxTemplateBox*>(templateBox);
    setParent(templateBox);
    hide();
    fw::SetControlId(this, IDC_TEMPLATE_LIST);
    Init();
    SetViewType(LargeIcons);
    AddExtendedStyle(LVS_EX_CHECKBOXES);
    SetColumns({250, 60, 40, 600},
               {QStringLiteral("文档模板"), QStringLiteral("模板号"), QStringLiteral("序号"), QStringLiteral("功能说明")});
    return true;
}

CFormDataType* CLxTemplateList::Descriptor() const
{
    return m_descriptor;
}

// ---- refill ---------------------------------------------------------------------------

void CLxTemplateList::RemoveUserForms()
{
    CFormDataType* dt = Descriptor();
    if (!dt) {
        return;
    }
    for (CLxDocTemplate* t : dt->Templates()) {
        if (!t->m_nUserForms) {
            continue;
        }
        // Runs backwards, so that removing an entry does not shift the ones still to be visited.
        // Built-in entries have nUserForm 0 and stay.
        for (qsizetype i = t->m_forms.size() - 1; i >= 0; --i) {
            if (t->m_forms[i].nUserForm) {
                t->m_forms.removeAt(i);
            }
        }
    }
}

void CLxTemplateList::LoadUserForms()
{
    CFormDataType* dt = Descriptor();
    CDaoDatabase* db = GetYearDatabase();
    if (!dt || !db || !db->IsOpen()) {
        return;
    }
    // Every template's listed forms in one read.
    const QMap<int, QList<QPair<int, QString>>> listed = FormDefinition::ListedForms(db);
    for (CLxDocTemplate* t : dt->Templates()) {
        // The last entry is the pattern for a stored form, so a template without entries cannot
        // take one.
        if (!t->m_nUserForms || t->m_forms.isEmpty()) {
            continue;
        }
        for (const auto& [number, stored] : listed.value(t->m_nFlag)) {
            // A copy of the last form: it has that form's right, icon and no-new flag.
            FormEntry entry = t->m_forms.last();
            entry.nForm = number;
            entry.nUserForm = 1;
            QString title = stored;
            // A leading tab in the stored title is a flag, not text: a tab followed by "A" gives
            // nPageSum 1 and the title "A".
            entry.nPageSum = 0;
            if (title.startsWith(QLatin1Char('\t'))) {
                entry.nPageSum = 1;
                title.remove(0, 1);
            }
            entry.sName = title;
            entry.sDescription = title;
            bool found = false;
            for (FormEntry& existing : t->m_forms) {
                if (existing.nForm == entry.nForm) {
                    // The old mark is kept because RemoveUserForms goes by it: a built-in form
                    // whose layout was stored would, if marked 1 here, be dropped from the
                    // template at the next refill.
                    const int mark = existing.nUserForm;
                    existing = entry;
                    existing.nPageSum = entry.nPageSum;
                    existing.nUserForm = mark;
                    found = true;
                    break;
                }
            }
            if (!found) {
                // The appended entry is now the last one and so the pattern for the next stored
                // form; right, icon and no-new flag pass along unchanged.
                t->m_forms.append(entry);
                t->m_forms.last().nPageSum = entry.nPageSum;
            }
        }
    }
}

void CLxTemplateList::Refill()
{
    // While this is 1, OnCheckChanging lets SetCheck through; at other times a click on a check
    // box is refused.
    m_nRefilling = 1;
    // The old user entries go first, since LoadUserForms only adds or overwrites: a form deleted
    // from the database would otherwise stay in the list. With no open year database just the
    // built-in forms remain.
    RemoveUserForms();
    LoadUserForms();
    ReadClipboardSettings();
    // The rows as they are to be, with each row's icon (numbered by row)
    // and check mark.
    struct Row {
        QStringList texts;
        bool allowed = false;
    };
    QList<Row> rows;
    QList<qint32> templates;
    QList<qint32> forms;
    QList<int> icons;
    // Rows run through the templates in order and through the forms within each. The commands hand
    // a row number to GetFormAt, so this order has to match the descriptor's own count.
    if (CFormDataType* dt = Descriptor()) {
        for (CLxDocTemplate* t : dt->Templates()) {
            for (FormEntry& entry : t->m_forms) {
                // The right is tested anew at each refill; the result goes into the entry as well
                // as the check mark, because AllowCommand reads nAllowed of the selected form.
                entry.nAllowed = HasRightCode(entry.sRightCode) ? 1 : 0;
                rows.append({{entry.sName, QString::number(t->m_nFlag), QString::number(entry.nForm),
                              entry.sDescription},
                             entry.nAllowed != 0});
                templates.append(t->m_nFlag);
                forms.append(entry.nForm);
                icons.append(entry.nIconId);
            }
        }
    }
    // A list that shows these rows already is left as it stands: rebuilt, it
    // would lay out and paint every row again (each login refills it).
    bool same = icons == m_shownIcons && GetItemCount() == rows.size();
    // An unequal row count has already made this false, so the loop asks for no row the list
    // lacks. It ends at the first difference.
    for (int row = 0; same && row < rows.size(); ++row) {
        same = GetCheck(row) == rows[row].allowed;
        for (int column = 0; same && column < rows[row].texts.size(); ++column) {
            same = GetItemText(row, column) == rows[row].texts[column];
        }
    }
    if (!same) {
        // Icons are numbered by row, so the image lists are renewed together with the rows;
        // otherwise a shifted row would show its neighbour's picture.
        BuildImageLists();
        m_shownIcons = icons;
        DeleteAllItems();
        for (int row = 0; row < rows.size(); ++row) {
            AddRow(rows[row].texts, row);
            SetCheck(row, rows[row].allowed);
        }
    }
    // Both lists run parallel to the rows: index 3 holds the template and the form number of row
    // 3.
    m_rowTemplates = templates;
    m_rowForms = forms;
    m_nRefilling = 0;
}

void CLxTemplateList::SelectRow(int row, bool focus)
{
    EnsureVisible(row);
    SetItemSelected(row, true);
    if (focus) {
        SetFocusedItem(row);
        setFocus();
    }
}

bool CLxTemplateList::OnCheckChanging(int, bool)
{
    // The check boxes show rights: only a refill sets them.
    return m_nRefilling != 0;
}

// ---- hooks --------------------------------------------------------------------------------

int CLxTemplateList::GetSelectedTexts(QStringList& texts) const
{
    QList<int> items;
    GetSelectedItems(items);
    for (int item : items) {
        // A row travels as two numbers with a space between, for example "12 3" for form 3 of
        // template 12; OnPaste splits the text the same way.
        texts << QStringLiteral("%1 %2").arg(RowTemplate(item)).arg(RowForm(item));
    }
    return int(items.size());
}

void CLxTemplateList::PrepareContextMenu(fw::Menu& popup)
{
    popup.RemoveCommand(ID_ITEM_MODIFY);
    // Cut marks the place for the new items: each goes in at pos, which then moves on by one. Cut
    // itself is removed last, because its position could not be looked up once it was gone.
    int pos = popup.FindCommand(fw::ID_EDIT_CUT);
    popup.InsertMenu(pos++, ID_ADD_FORM, QStringLiteral("增加文档模板(&Z)"));
    popup.InsertMenu(pos++, ID_DOC_PROPERTIES, QStringLiteral("文档属性 ..."));
    popup.InsertMenu(pos++, ID_EXPORT_STRUCTURE, QStringLiteral("卸出文档结构 ..."));
    popup.InsertMenu(pos++, ID_IMPORT_STRUCTURE, QStringLiteral("载入文档结构 ..."));
    popup.InsertSeparator(pos++);
    popup.InsertMenu(pos++, ID_RENAME_MODULE, QStringLiteral("修改模块标签标题 ..."));
    popup.InsertMenu(pos++, ID_VIEW_TEMPLATE_BOX, QStringLiteral("关闭文档模板框(&X)"));
    popup.InsertSeparator(pos++);
    popup.RemoveCommand(fw::ID_EDIT_CUT);
}

// With several rows selected, the first one counts. Without a module or a selection the result is
// null and entry is left as the caller passed it.
CLxDocTemplate* CLxTemplateList::SelectedForm(FormEntry& entry) const
{
    CFormDataType* dt = Descriptor();
    if (!dt || GetSelectedCount() == 0) {
        return nullptr;
    }
    int templateNumber = 0;
    return dt->GetFormAt(GetFirstSelectedItem(), templateNumber, entry);
}

bool CLxTemplateList::AllowCommand(int id) const
{
    CFormDataType* dt = Descriptor();
    // The module can veto a command before the rules below are looked at; they can only narrow the
    // choice further.
    if (dt && !dt->CheckTemplateCommand(id)) {
        return false;
    }
    FormEntry entry;
    CLxDocTemplate* t = SelectedForm(entry);
    const int selected = GetSelectedCount();
    // The module's test of a form, without a word.
    const auto mayChange = [dt](int templateNumber, int formNumber) {
        QString why;
        return dt && dt->MayChangeDefinition(templateNumber, formNumber, why);
    };
    switch (id) {
    case ID_ITEM_NEW:
        return selected == 1 && t && entry.nAllowed && !entry.nNoNew;
    case ID_ITEM_OPEN:
    case ID_DOC_PROPERTIES:
    case fw::ID_EDIT_COPY:
        return t && entry.nAllowed;
    case ID_ITEM_DELETE:
        // With several rows selected the command is offered untested, because OnDelete judges each
        // form by itself and keeps those it may not delete. A single row gets the same two tests
        // here: it must be a user form and the module must agree.
        return selected > 1 || (selected == 1 && t && entry.nUserForm && mayChange(t->m_nFlag, entry.nForm));
    case ID_ADD_FORM:
        // Tests the number OnAddForm would give the new form, not the selected one: if the
        // template's last form is 5, the module is asked about 6.
        return selected == 1 && t && t->m_nUserForms && !t->m_forms.isEmpty() &&
               mayChange(t->m_nFlag, t->m_forms.last().nForm + 1);
    case ID_EXPORT_STRUCTURE:
        return selected > 0;
    case ID_IMPORT_STRUCTURE:
        // Only where the operator may change some form of the module.
        for (int row = 0; row < m_rowTemplates.size(); ++row) {
            if (mayChange(RowTemplate(row), RowForm(row))) {
                return true;
            }
        }
        return false;
    case fw::ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

int CLxTemplateList::GetClipboardFormat() const
{
    return kClipboardFormat;
}

QString CLxTemplateList::GetDataFilePath() const
{
    CDaoDatabase* db = GetYearDatabase();
    return db && db->IsOpen() ? db->GetName() : QString();
}

// Walks templates and forms in the same order as Refill, so that the position of an id equals its
// row number.
void CLxTemplateList::GetIconIds(QList<int>& ids) const
{
    if (CFormDataType* dt = Descriptor()) {
        for (CLxDocTemplate* t : dt->Templates()) {
            for (const FormEntry& entry : t->m_forms) {
                ids.append(entry.nIconId);
            }
        }
    }
}

void CLxTemplateList::OnNew()
{
    if (CFormDataType* dt = Descriptor()) {
        dt->OpenNew();
    }
}

void CLxTemplateList::OnOpen()
{
    if (CFormDataType* dt = Descriptor()) {
        dt->Open();
    }
}

// Nothing to do here: PrepareContextMenu takes the modify command out of the menu.
void CLxTemplateList::OnModify()
{
}

void CLxTemplateList::OnProperties()
{
    if (CFormDataType* dt = Descriptor()) {
        dt->OpenProperties();
    }
}

void CLxTemplateList::OnRenameModule()
{
    if (m_templateBox) {
        m_templateBox->OnRenameModule();
    }
}

void CLxTemplateList::OnToggleTemplateBox()
{
    ShowTemplateBox(!IsTemplateBoxVisible());
}

// ---- user forms -------------------------------------------------------------------------

void CLxTemplateList::OnAddForm()
{
    CFormDataType* dt = Descriptor();
    CDaoDatabase* db = GetYearDatabase();
    FormEntry selected;
    CLxDocTemplate* t = SelectedForm(selected);
    if (!dt || !db || !t || t->m_forms.isEmpty()) {
        return;
    }
    // The selected row only names the template; what is copied is its last form. With forms 1 to
    // 7, form 7 is the source and the copy gets number 8.
    const FormEntry last = t->m_forms.last();
    StoredForm stored;
    if (!stored.Read(db, t->m_nFlag, last.nForm)) {
        return;   // the last form was never opened: nothing to copy
    }
    const int form = last.nForm + 1;
    stored.m_definition.sFna = CopyTitle(stored.m_definition.sFna);
    // Marks the stored form as listed, so that a refill can take it up as a user form.
    stored.m_definition.nOpen = 1;
    if (!MayChangeDefinition(dt, t->m_nFlag, form, stored.m_definition.sFna)) {
        return;
    }
    // The log entry comes after the form within the same unit, so an exception from Write skips
    // it.
    RunInTransaction(db, [&] {
        stored.Write(db, form);
        WriteLog(kFormLogCode, QStringLiteral("增加文档模板：") + stored.m_definition.sFna);
    });
    Refill();
    // The row can be looked up only now, after the refill has taken the new form into the
    // template. A negative index means that it is not shown.
    const int row = dt->GetFormIndex(t->m_nFlag, form);
    if (row >= 0) {
        SelectRow(row, true);
    }
}

void CLxTemplateList::OnDelete()
{
    if (fw::AfxMessageBox(QStringLiteral("真的要删除文档模扳吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    CFormDataType* dt = Descriptor();
    CDaoDatabase* db = GetYearDatabase();
    if (!dt || !db) {
        return;
    }
    QList<int> items;
    GetSelectedItems(items);
    QList<int> kept;
    int deleted = 0;
    for (int item : items) {
        int templateNumber = 0;
        FormEntry entry;
        if (dt->GetFormAt(item, templateNumber, entry) && entry.nUserForm &&
            MayChangeDefinition(dt, templateNumber, entry.nForm, entry.sName)) {
            // Each form has its own transaction: forms deleted before a failure stay deleted.
            RunInTransaction(db, [&] {
                FormDefinition::DeleteForm(templateNumber, entry.nForm, db);
                WriteLog(kFormLogCode, QStringLiteral("删除文档模板：") + entry.sName);
            });
            ++deleted;
        } else {
            // Every deletion so far moves this row up by one. Example: rows 2, 4 and 6 are
            // selected and 4 is refused; one row is gone by then, so row 4 is noted as 3 and
            // selected there after the refill.
            kept.append(item - deleted);
        }
    }
    // Refilled only after the loop: the item numbers count the forms as they stood when the
    // selection was read, and a refill in between would shift them.
    Refill();
    for (int row : kept) {
        if (row < GetItemCount()) {
            SelectRow(row, true);
        }
    }
}

void CLxTemplateList::OnPaste()
{
    QStringList rows;
    bool cut = false;
    if (PasteItems(rows, cut) == 0) {
        return;
    }
    CFormDataType* dt = Descriptor();
    CDaoDatabase* yearDb = GetYearDatabase();
    if (!dt || !yearDb) {
        return;
    }
    // Declared out here because the source pointer may refer to this database, which must then
    // live until the last row is pasted.
    CDaoDatabase opened;
    CDaoDatabase* source = PasteSourceDatabase(PasteSourcePath(), yearDb, opened);
    if (!source) {
        return;
    }
    QList<QPair<int, int>> pasted;
    for (QString& text : rows) {
        // A missing part reads as an empty string, whose conversion fails: a row of "12" alone is
        // skipped, and so is one with text in place of a number.
        const QStringList parts = text.simplified().split(QLatin1Char(' '));
        bool okT = false;
        bool okF = false;
        const int templateNumber = parts.value(0).toInt(&okT);
        const int formNumber = parts.value(1).toInt(&okF);
        if (!okT || !okF) {
            continue;
        }
        int newForm = formNumber;
        if (PasteForm(templateNumber, formNumber, newForm, source)) {
            pasted.append({templateNumber, newForm});
        }
        text = QStringLiteral("%1 %2").arg(templateNumber).arg(newForm);
    }
    // Rows are looked up after the last paste, because each successful PasteForm refills the list
    // and may move the rows pasted before.
    for (const auto& [templateNumber, form] : pasted) {
        const int row = dt->GetFormIndex(templateNumber, form);
        if (row >= 0) {
            EnsureVisible(row);
            SetItemSelected(row, true);
        }
    }
}

// Copies one form from the source into the year database and reports the number it was given in
// newForm. Within the same file the result is a copy under a new number; from another file the
// form keeps its number, and one already there is overwritten only after the user agrees.
bool CLxTemplateList::PasteForm(int templateNumber, int formNumber, int& newForm, CDaoDatabase* source)
{
    CFormDataType* dt = Descriptor();
    CDaoDatabase* yearDb = GetYearDatabase();
    newForm = formNumber;
    if (!dt || !yearDb) {
        return false;
    }
    StoredForm stored;
    if (!stored.Read(source, templateNumber, formNumber)) {
        fw::AfxMessageBox(QStringLiteral("源文档模板(%1-%2)尚未存在盘，无法粘帖！").arg(templateNumber).arg(formNumber),
                          fw::MB_ICONERROR);
        return false;
    }
    // Decided by pointer: only the year database object itself counts as the same file.
    const bool sameFile = source == yearDb;
    FormEntry existing;
    const bool exists = dt->FindForm(existing, templateNumber, formNumber) != nullptr;
    bool replace = false;
    if (!sameFile && exists) {
        if (fw::AfxMessageBox(QStringLiteral("〔%1〕已存在，覆盖吗？").arg(existing.sName),
                              fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
            return false;
        }
        replace = true;
    } else {
        // A replacement skips these tests, since it creates no new entry: a form can be
        // overwritten even where the template takes no user forms.
        CLxDocTemplate* t = dt->FindTemplate(templateNumber);
        if (!t) {
            fw::AfxMessageBox(QStringLiteral("系统不能接受该种文档模扳：%1-%2！").arg(templateNumber).arg(formNumber),
                              fw::MB_ICONERROR);
            return false;
        }
        if (!t->m_nUserForms) {
            fw::AfxMessageBox(
                QStringLiteral("系统不能产生该种文档模扳(%1-%2)的复件！").arg(templateNumber).arg(formNumber),
                fw::MB_ICONERROR);
            return false;
        }
        if (sameFile) {
            if (t->m_forms.isEmpty()) {
                fw::AfxMessageBox(QStringLiteral("文档模扳异常！"), fw::MB_ICONERROR);
                return false;
            }
            // The next number after the last form: copying form 2 of a template that ends with
            // form 5 gives 6. A paste from another file keeps the number set at the top.
            newForm = t->m_forms.last().nForm + 1;
        }
    }
    if (sameFile) {
        stored.m_definition.sFna = CopyTitle(stored.m_definition.sFna);
    }
    stored.m_definition.nOpen = 1;
    // Two judgements in turn: first the module's, by number and with a message on refusal, then
    // the template's, which compares the stored definition with the incoming one. For a
    // replacement the message names the form by the title the user sees in the list.
    if (!MayChangeDefinition(dt, templateNumber, newForm, replace ? existing.sName : stored.m_definition.sFna) ||
        !MayChangeDefinition(dt->FindTemplate(templateNumber), CLxDoc::kFormPaste, stored, newForm, yearDb)) {
        return false;
    }
    RunInTransaction(yearDb, [&] {
        if (replace) {
            stored.Replace(yearDb, newForm);
        } else {
            stored.Write(yearDb, newForm);
        }
        WriteLog(kFormLogCode, QStringLiteral("从") + PasteSourcePath() + QStringLiteral("粘贴文档模板：") +
                                 stored.m_definition.sFna);
    });
    // Refilled after each form, not once for the batch: the next copy within the same file must
    // find this one as the last form, or it would be given the same number.
    Refill();
    return true;
}

// ---- form structures ----------------------------------------------------------------

QString CLxTemplateList::StructureExtension() const
{
    // A data extension of "abc" gives "abctempl"; without a product the extension is just "templ".
    const ProductIdentity* product = CurrentProduct();
    return (product ? product->dataFileExt : QString()) + QStringLiteral("templ");
}

QString CLxTemplateList::RememberedPath(int kind) const
{
    CDaoDatabase* settings = GetSettingsDatabase();
    if (!settings) {
        return QString();
    }
    ParamRec row;
    // Any result of Load other than 1 gives an empty path, and the callers then propose the home
    // folder.
    return ParamRec(settings).Load(kStructurePathCode, kind, row) == 1 ? row.CsVal : QString();
}

void CLxTemplateList::RememberPath(int kind, const QString& path) const
{
    CDaoDatabase* settings = GetSettingsDatabase();
    if (!settings) {
        return;
    }
    try {
        RunInTransaction(settings, [&] {
            ParamRec param(settings);
            // The old row goes before the new one is added, so that one row is left for this kind.
            // Both steps share a transaction: if the insert fails, the earlier path is kept.
            param.Delete(kStructurePathCode, kind);
            ParamRec row;
            row.Set(kStructurePathCode, kind, QStringLiteral("文档结构文件"), path);
            param.Insert(row);
        });
    } catch (const CDaoException&) {
        // Only the next dialog's proposal is lost (a path too long to keep).
    }
}

std::unique_ptr<FormStructureFile> CLxTemplateList::MakeStructureFile() const
{
    // The descriptor's session: the identity the file carries and the tables of a new year file.
    const CFormDataType* dt = Descriptor();
    // An empty session stands in both for a missing descriptor and for a descriptor that has none
    // to give.
    const BackupSession session = (dt ? dt->SessionBackup() : std::nullopt).value_or(BackupSession());
    FormStructureFile::Identity identity;
    identity.productId = session.identity.productId;
    identity.year = session.identity.year;
    identity.unitName = session.identity.unitName;
    identity.operatorName = session.identity.operatorName;
    identity.operatorNo = session.identity.operatorNo;
    auto file = std::make_unique<FormStructureFile>(session.createTables, identity);
    file->m_ask = AskUser;
    return file;
}

void CLxTemplateList::OnExportStructure()
{
    const COperEnv* session = CurrentSession();
    const ProductIdentity* product = CurrentProduct();
    CFormDataType* dt = Descriptor();
    CDaoDatabase* yearDb = GetYearDatabase();
    if (!session || !product || !dt || !yearDb) {
        return;
    }
    const QString ext = StructureExtension();
    const QString remembered = RememberedPath(kExportPath);
    // Only the folder of the remembered path is used again; the file name is built anew from the
    // unit's name.
    const QString folder = remembered.isEmpty() ? QDir::homePath() : QFileInfo(remembered).absolutePath();
    fw::FileDialogRequest request;
    request.open = false;
    request.fileName = QStringLiteral("%1/%2文档结构.%3").arg(folder, FileNameFromTitle(session->GetUnitName()), ext);
    request.defaultExt = ext;
    request.filter = QStringLiteral("文档结构文件(*.%1)|*.%1||").arg(ext);
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    if (!fw::FileDialog(request)) {
        return;
    }
    const QString path = request.fileName;
    {
        // The popup lasts to the end of this block unless it is reset, which is done ahead of each
        // result message so that it is gone while the box waits.
        std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
        std::unique_ptr<FormStructureFile> file = MakeStructureFile();
        // The forms are gathered in a temporary structure file, and SaveArchive then writes the
        // chosen path. When no form was copied, SaveArchive is not called.
        if (file->Create(FormStructureFile::TemporaryPath(product->dataFileExt))) {
            QList<int> items;
            GetSelectedItems(items);
            QList<QPair<int, int>> keys;
            for (int item : items) {
                keys.append({RowTemplate(item), RowForm(item)});
            }
            const int copied = dt->Templates().isEmpty() ? 0 : file->CopyFormsFrom(yearDb, keys);
            if (copied == 0) {
                wait.reset();
                fw::AfxMessageBox(QStringLiteral("没有卸出文档结构！"), fw::MB_ICONERROR);
            } else if (file->SaveArchive(path)) {
                wait.reset();
                fw::AfxMessageBox(QStringLiteral("已成功地将文档结构卸出到文件：%1！").arg(path),
                                  fw::MB_ICONINFORMATION);
            }
        }
        ShowUserMessages(file->Messages());
        // Comes after the archive was written and the messages were shown, since the temporary
        // file is needed until then; a failed removal brings up the messages again.
        if (!file->Remove()) {
            ShowUserMessages(file->Messages());
        }
    }
    // Reached after a failed export too; only a cancelled dialog leaves the remembered path alone.
    RememberPath(kExportPath, path);
}

void CLxTemplateList::OnImportStructure()
{
    const COperEnv* session = CurrentSession();
    const ProductIdentity* product = CurrentProduct();
    CDaoDatabase* yearDb = GetYearDatabase();
    if (!session || !product || !yearDb) {
        return;
    }
    const QString ext = StructureExtension();
    QString proposed = RememberedPath(kImportPath);
    if (proposed.isEmpty()) {
        proposed = QStringLiteral("%1/%2文档结构.%3").arg(QDir::homePath(), FileNameFromTitle(session->GetUnitName()), ext);
    }
    fw::FileDialogRequest request;
    request.open = true;
    request.fileName = proposed;
    request.defaultExt = ext;
    request.filter = QStringLiteral("文档结构文件(*.%1)|*.%1||").arg(ext);
    request.flags = fw::OFN_HIDEREADONLY;
    if (!fw::FileDialog(request)) {
        return;
    }
    const QString path = request.fileName;
    {
        std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
        std::unique_ptr<FormStructureFile> file = MakeStructureFile();
        // The order matters: the temporary file must exist before the archive is loaded into it,
        // and ImportForms reads the database that results. Any failure skips the steps after it
        // and the success message.
        if (file->Create(FormStructureFile::TemporaryPath(product->dataFileExt)) && file->LoadArchive(path) &&
            ImportForms(file->Database(), yearDb)) {
            wait.reset();
            fw::AfxMessageBox(QStringLiteral("已成功地从文件：%1中载入文档结构！").arg(path), fw::MB_ICONINFORMATION);
        }
        ShowUserMessages(file->Messages());
        if (!file->Remove()) {
            ShowUserMessages(file->Messages());
        }
    }
    RememberPath(kImportPath, path);
}

// Takes the forms of the structure file one by one; a form that cannot be read, is refused or is
// declined is passed over and the rest go on. When the number is already present, Yes replaces
// that form, No adds a copy under the template's next number and Cancel skips this form only, not
// the whole import.
bool CLxTemplateList::ImportForms(CDaoDatabase* structureDb, CDaoDatabase* yearDb)
{
    CFormDataType* dt = Descriptor();
    const QList<QPair<int, int>> keys = FormDefinition::StoredKeys(structureDb);
    if (keys.isEmpty() || !dt) {
        fw::AfxMessageBox(QStringLiteral("没有可载入的文档结构！"), fw::MB_ICONERROR);
        return false;
    }
    // A file may hold forms of any module's templates: each is judged by the
    // module that registered its template, and that module's list shows it.
    QList<CFormDataType*> changedModules;
    int loaded = 0;
    for (const auto& [templateNumber, formNumber] : keys) {
        StoredForm stored;
        if (!stored.Read(structureDb, templateNumber, formNumber)) {
            continue;
        }
        CFormDataType* owner = CFormDataType::OwnerOfTemplate(templateNumber);
        FormEntry existing;
        CLxDocTemplate* t = owner ? owner->FindForm(existing, templateNumber, formNumber) : nullptr;
        const QString name = t ? existing.sName : stored.m_definition.sFna;
        if (!MayChangeDefinition(owner, templateNumber, formNumber, name)) {
            continue;
        }
        int form = formNumber;
        bool replace = false;
        bool added = false;
        if (t) {
            const int answer = fw::AfxMessageBox(QStringLiteral("%1\n\n　　已存在，覆盖吗？").arg(existing.sName),
                                                 fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION);
            if (answer == fw::IDCANCEL) {
                continue;
            }
            if (answer == fw::IDYES) {
                // A built-in form stays unlisted, a user form listed.
                stored.m_definition.nOpen = existing.nUserForm;
                replace = true;
            } else {
                if (!t->m_nUserForms) {
                    fw::AfxMessageBox(QStringLiteral("%1\n\n　　系统不能产生该种文档模扳的复件！").arg(existing.sName),
                                      fw::MB_ICONINFORMATION);
                    continue;
                }
                if (t->m_forms.isEmpty()) {
                    fw::AfxMessageBox(QStringLiteral("%1\n\n　　文档模扳异常！").arg(existing.sName),
                                      fw::MB_ICONINFORMATION);
                    continue;
                }
                form = t->m_forms.last().nForm + 1;
                // The test above was for the number in the file. The copy gets another one, for
                // example 5 when the last form is 4, so the module is asked again.
                if (!MayChangeDefinition(owner, templateNumber, form, existing.sName)) {
                    continue;
                }
                stored.m_definition.nOpen = 1;
                added = true;
            }
        } else {
            // The owner is not null here, because the module test above refuses a null one. The
            // template itself may still be null; the next test then returns false and the form is
            // skipped.
            t = owner->FindTemplate(templateNumber);
        }
        if (!MayChangeDefinition(t, CLxDoc::kStructureLoad, stored, form, yearDb)) {
            continue;
        }
        if (added) {
            // The next number of the template; the entry is a user form, so
            // that the refill replaces it by the stored one.
            FormEntry entry = t->m_forms.last();
            entry.nForm = form;
            entry.nUserForm = 1;
            // Keeps the numbering moving, as the refill comes only after the loop: a second copy
            // for this template would otherwise take the same number from the same last form.
            t->m_forms.append(entry);
        }
        if (replace) {
            stored.Replace(yearDb, form);
        } else {
            stored.Write(yearDb, form);
        }
        ++loaded;
        // This module's own list is refilled below; any other module is noted once, however many
        // of its forms were loaded.
        if (owner != dt && !changedModules.contains(owner)) {
            changedModules.append(owner);
        }
    }
    Refill();
    for (CFormDataType* module : changedModules) {
        module->RefreshModuleWindow();
    }
    // Nothing written is no success to report.
    return loaded > 0;
}

// Asks the module about one form number and, on refusal, shows the reason beneath the form's name.
// A null module, for a template that none registered, counts as a refusal with its own text.
// AllowCommand makes the module's test without a message.
bool CLxTemplateList::MayChangeDefinition(const CFormDataType* module, int templateNumber, int formNumber,
                                    const QString& name)
{
    QString why;
    if (!module) {
        why = QStringLiteral("系统不能接受该种文档模扳：%1-%2！").arg(templateNumber).arg(formNumber);
    } else if (module->MayChangeDefinition(templateNumber, formNumber, why)) {
        return true;
    }
    fw::AfxMessageBox(QStringLiteral("%1\n\n　　%2").arg(name, why), fw::MB_ICONERROR);
    return false;
}

// Lets the template compare what is stored under a number with what is about to be stored there;
// source tells it which kind of action asks. It shows no message itself.
bool CLxTemplateList::MayChangeDefinition(CLxDocTemplate* t, int source, const StoredForm& incoming, int form,
                                        CDaoDatabase* yearDb)
{
    if (!t) {
        return false;
    }
    StoredForm present;
    if (!present.Read(yearDb, t->m_nFlag, form)) {
        // Nothing is stored under this number yet, so the comparison is made with a new definition
        // that has the same keys.
        present.m_definition = FormDefinition(yearDb, t->m_nFlag, form);
    }
    // Works on a copy, because the keys must name the year database and the target number, while
    // the caller still has to write the incoming form.
    FormDefinition edited = incoming.m_definition;
    edited.SetKeys(yearDb, t->m_nFlag, form);
    FormEntry entry;
    bool listed = false;
    for (const FormEntry& e : t->m_forms) {
        if (e.nForm == form) {
            entry = e;
            listed = true;
        }
    }
    if (!listed) {
        if (t->m_forms.isEmpty()) {
            return false;
        }
        // A number not yet in the template is judged as the entry it would become: a user form
        // with the last entry's right and icon, as LoadUserForms builds it. A template without
        // entries offers no such pattern, hence the refusal above.
        entry = t->m_forms.last();
        entry.nForm = form;
        entry.nUserForm = 1;
    }
    return t->MayChangeDefinition(entry, source, present.m_definition, edited);
}

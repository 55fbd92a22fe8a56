/*
 * Plugs the budget module into the program: its templates and rights, the upgrade of its tables, a
 * report function over the department budget, and the checks on template commands. A table of
 * templates drives registration, and MakeTemplate joins each entry with the factories for
 * document, view and frame; numbers without a class here go to the classes handed to the
 * constructor. UpgradeData brings a year file up to date in steps that test the file itself and
 * must run in order. The edition's policies decide which templates, rights, menu and changes are
 * offered.
 */
#include "budget/CZbDataType.h"

#include "budget/BudgetLegacyConversion.h"
#include "budget/BudgetRights.h"
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/CYsZbChildFrm.h"
#include "budget/CYsZbDoc0.h"
#include "budget/CYsZbDoc1.h"
#include "budget/CYsZbDoc2.h"
#include "budget/CYsZbView.h"
#include "budget/CZbBookDoc0.h"
#include "budget/CZbBookDoc3.h"
#include "budget/CZbBookDoc5.h"
#include "budget/CZbBookView.h"
#include "budget/CZbTcBookDoc.h"
#include "budget/DocNumberWordDialog.h"
#include "budget/DeptBudgetRow.h"
#include "budget/IndicatorDocPageSetupDialog.h"
#include "budget/IndicatorStore.h"
#include "core/CCaculate.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/SchemaStatement.h"
#include "core/SortOrder.h"
#include "core/TableColumns.h"
#include "core/TextHelpers.h"
#include "core/VarSet.h"
#include "forms/CFormChildFrm.h"
#include "forms/CForthView.h"
#include "forms/CLxDocTemplate.h"
#include "forms/CLxTemplateList.h"
#include "ledger/LedgerSchema.h"
#include "fiscal/TreasuryTableMaker.h"
#include "fiscal/PaymentSlipRow.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/FetchConditions.h"
#include "shell/ModuleList.h"
#include "shell/SchemaCheckMark.h"
#include "shell/Session.h"
#include "ui/CPrintSettings.h"
#include "ui/WaitPopup.h"

#include <QMap>

#include <cmath>

namespace {

// ---- templates, rights, references -----------------------------------------

struct BudgetForm {
    int form;
    const char* name;
    int noNew;
    // Its last two digits are a number of the rights tables below: 1262 goes with right 62, 指标账.
    const char* rightCode;
    int icon;
};

struct BudgetTemplate {
    int number;
    int singleForm;
    QList<BudgetForm> forms;
};

// In registration order; template 235 comes first and alone in edition dpx.
// The documents and views of these templates are built with the module's
// documents; until a template's document is present its forms are listed
// and an open reports that the document could not be made.
const QList<BudgetTemplate>& BudgetTemplates()
{
    static const QList<BudgetTemplate> templates = {
        {235, 1, {{0, "部门预算表", 1, "1270", 629}}},
        {220, 0, {{0, "收入预算编制", 0, "1250", 655}}},
        {221, 0, {{0, "上级指标文书", 0, "1250", 671}, {1, "本级指标预留", 0, "1250", 673}}},
        {222, 0, {{0, "支出指标文书（一）", 0, "1250", 616}, {2, "支出指标文书（二）", 1, "1250", 676}}},
        {223, 1, {{0, "指标总账", 1, "1262", 647}}},
        {224, 1, {{0, "上级指标账", 1, "1262", 660}}},
        {225, 1, {{0, "本级待分指标账", 1, "1262", 617}}},
        {226, 1, {{0, "单位指标账", 1, "1262", 619}}},
        {229, 1, {{0, "三栏式指标账", 1, "1262", 608}}},
        {228, 1, {{0, "上下级指标对账单", 1, "1262", 659}}},
        {234, 1, {{0, "预算指标表", 1, "1263", 669}}},
    };
    return templates;
}

// The documents of this folder, made in the module's configuration; the
// others come from the module that provides their classes, or open nothing.
CLxDocTemplate::FormDocumentFactory DocumentFactory(int number, const CZbDataType& module)
{
    const Configuration& configuration = module.GetConfiguration();
    const ItemLedger& itemLedger = module.GetItemLedger();
    // The factories copy the configuration and the item ledger, so they do not depend on this
    // call's references. A number handled here needs its view in ViewFactory as well.
    switch (number) {
    case CBmYsDoc::kTemplate:
        return [configuration, itemLedger] { return new CBmYsDoc(configuration, itemLedger); };
    case CYsZbDoc0::kTemplate:
        return [configuration, itemLedger] { return new CYsZbDoc0(configuration, itemLedger); };
    case CYsZbDoc1::kTemplate:
        return [configuration, itemLedger] { return new CYsZbDoc1(configuration, itemLedger); };
    case CYsZbDoc2::kTemplate:
        return [configuration, itemLedger] { return new CYsZbDoc2(configuration, itemLedger); };
    // The indicator ledgers.
    case 223:
        return [configuration, itemLedger] { return new CZbBookDoc0(configuration, itemLedger); };
    case 224:
    case 225:
        return [configuration, itemLedger] { return new CZbBookDoc(configuration, itemLedger); };
    case 226:
        return [configuration, itemLedger] { return new CZbBookDoc3(configuration, itemLedger); };
    case 228:
        return [configuration, itemLedger] { return new CZbBookDoc5(configuration, itemLedger); };
    case 229:
        return [configuration, itemLedger] { return new CZbTcBookDoc(configuration, itemLedger); };
    default:
        // Unlike the others, this one holds a reference to the module, which must therefore
        // outlive the template.
        return [number, &module] { return module.MakeTemplateDocument(number); };
    }
}

fw::DocTemplate::ViewFactory ViewFactory(int number, const CZbDataType& module)
{
    switch (number) {
    case CBmYsDoc::kTemplate:
        return [] { return new CBmYsView; };
    case CYsZbDoc0::kTemplate:
    case CYsZbDoc1::kTemplate:
    case CYsZbDoc2::kTemplate:
        return [] { return new CYsZbView; };
    case 223:
    case 224:
    case 225:
    case 226:
    case 228:
    case 229:
        // One view class serves the ledgers: it asks the document for its kind and adapts the menu
        // to it.
        return [] { return new CZbBookView; };
    default:
        return [number, &module] { return module.MakeTemplateView(number); };
    }
}

// The indicator documents' windows split the header form from the grid.
std::function<fw::ChildFrame*()> FrameFactory(int number)
{
    switch (number) {
    case CYsZbDoc0::kTemplate:
        return [] { return new CYsZbChildFrm0; };
    case CYsZbDoc1::kTemplate:
        return [] { return new CYsZbChildFrm1; };
    case CYsZbDoc2::kTemplate:
        return [] { return new CYsZbChildFrm2; };
    default:
        return [] { return new CFormChildFrm; };
    }
}

CLxDocTemplate* MakeTemplate(const BudgetTemplate& t, const CZbDataType& module)
{
    auto* made = new CLxDocTemplate(IDR_BUDGET, DocumentFactory(t.number, module), FrameFactory(t.number),
                                    ViewFactory(t.number, module), t.number, t.singleForm);
    made->m_nModule = CZbDataType::kModuleNumber;
    for (const BudgetForm& f : t.forms) {
        made->AddForm(f.form, QString::fromUtf8(f.name), QString(), f.noNew, QString::fromLatin1(f.rightCode), f.icon, 0);
    }
    return made;
}

struct NamedRight {
    const char* number;
    const char* name;
};

// Kept apart from the indicator rights because GetRights lists these in any edition and the others
// only where the policy has indicator documents.
const NamedRight kDeptBudgetRights[] = {{"70", "部门预算数据查询"}, {"71", "部门预算数据操作"}};
const NamedRight kIndicatorRights[] = {
    {BudgetRights::kNumberWords, "注册文号字"}, {BudgetRights::kPageSetup, "指标文书打印页面设置"},
    {"50", "指标文书查询"}, {"51", "收入预算编制"}, {"52", "上级指标文书操作"}, {"53", "本级预留指标操作"},
    {"54", "支出指标文书操作(一)"}, {"55", "支出指标文书操作(二)"}, {"60", "指标文书复核"}, {"62", "指标账"},
    {"63", "预算指标表"},
};

struct ReferenceColumn {
    const char* kind;
    // The tables are spelled in several ways (YsZBDir, YsZbDir), which Jet takes as one name; code
    // that compares them must ignore case, as GetReferenceColumns does.
    const char* table;
    const char* column;
    // Only the rows of kind 20 name a unit in their DM column.
    bool unitRowsOnly;
};

const ReferenceColumn kReferenceColumns[] = {
    {"OPR", "YsZBDir", "OPNO0", false}, {"OPR", "YsZBDir", "OPNO1", false}, {"OPR", "YsZBDir", "OPNO2", false},
    {"OPR", "YsZBDir", "OPNO3", false}, {"PRG", "YsZbDir", "KNO0", false},  {"PRG", "YsZbDir", "KNO1", false},
    {"PRG", "YsZB", "KNO0", false},     {"PRG", "YsZB", "KNO1", false},     {"PRG", "YsZB", "KNO2", false},
    {"PRG", "YsZB", "KNO3", false},     {"PRG", "YsZB", "KNO4", false},     {"PRG", "YsZbDir", "DM", true},
    {"PRG", "YsZb", "DM", true},        {"PRG", "BmYs", "DNO", false},
};

// Template-list commands the department budget table guards.
constexpr int kCopyForm = 43407;
constexpr int kImportStructure = 43411;

// The print flags whose default settings a new year file gets.
const QList<int> kDefaultPrintFlags = {120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130};

// ---- schema upgrade steps ---------------------------------------------------

bool Exists(CDaoDatabase* db, const char* table)
{
    return TableExists(db, QString::fromLatin1(table));
}

bool HasColumn(CDaoDatabase* db, const char* table, const char* column)
{
    return FieldExists(db, QString::fromLatin1(table), QString::fromLatin1(column));
}

void Inform(const UserTalk& talk, const QString& text)
{
    talk.Tell({text, fw::MB_OK | fw::MB_ICONQUESTION});
}

// Runs them in the given order, which matters wherever a later statement uses a column that an
// earlier one adds.
void ExecAll(CDaoDatabase* db, std::initializer_list<SchemaStatement> statements)
{
    for (const SchemaStatement& statement : statements) {
        ExecSchema(db, statement);
    }
}

// The year file's document headers and rows as declared.
const TableDeclaration& HeaderTable()
{
    return BudgetTables::YsZbDirRecords().Declaration();
}

const TableDeclaration& RowTable()
{
    return BudgetTables::YsZbRecords().Declaration();
}

void CreateNewFileTables(CDaoDatabase* db)
{
    CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), db);
    CZbDataType::CreateYsZbDirTable(CZbDataType::kWordWidth, QStringLiteral("YsZbDir"), db);
    CZbDataType::CreateBmYsTable(db);
}

// The document bodies move from YsZbDir into the text tables, and TP widens
// to 200 bytes.
void SplitDocumentTexts(CDaoDatabase* db, TreasuryTableMaker* ledger)
{
    CZbDataType::CreateYsZbFileTables(db);
    // The texts are copied before their columns go. A document with three empty texts gets no row
    // in YsZbFile0.
    ExecSchema(db, "Insert Into YsZbFile0(DH,TXT0,TXT1,TXT2,TXT3,TXT4,NT0,NT1) Select DH,TXT0,TXT1,TXT2,'','','',''"
                   " From YsZbDir Where TXT0<>'' Or TXT1<>'' Or TXT2<>''");
    for (int i = 0; i < 3; ++i) {
        ExecSchema(db, HeaderTable().DropColumnStatement(QStringLiteral("TXT%1").arg(i)));
    }
    // The older title, 60 bytes, stands aside while TP is made anew.
    static const TableDeclaration titleAside(HeaderTable().Name(), {CharColumn("TP1", 60)});
    // The column is widened by way of a copy: TP1 takes the titles, TP is dropped and added with
    // its declared width, the titles come back and TP1 goes. In any other order the titles would
    // be lost.
    ExecAll(db, {titleAside.AddColumnStatement(QStringLiteral("TP1")), "Update YsZbDir Set TP1=TP",
                 HeaderTable().DropColumnStatement(QStringLiteral("TP")), HeaderTable().AddColumnStatement(QStringLiteral("TP")),
                 "Update YsZbDir Set TP=TP1", HeaderTable().DropColumnStatement(QStringLiteral("TP1"))});
    if (ledger) {
        ledger->InitDimensionGroups(db);
    }
}

QString DocumentLabel(const IndicatorRow& header)
{
    QString label = header.DH;
    // DH 7 with WNZ 甲, WNO 3 and Mry 购书 reads "7 甲3 购书"; with an empty WNZ and WNO 0 the middle
    // part is left out.
    if (!header.WNZ.isEmpty() || header.WNO != 0) {
        label += QStringLiteral(" %1%2").arg(header.WNZ).arg(header.WNO);
    }
    if (!header.Mry.isEmpty()) {
        label += QLatin1Char(' ') + header.Mry;
    }
    return label;
}

// Allocations name the subject they draw on in DK of each row. A document
// none of whose rows gets one is removed; the operator is told which.
void AddAllocationSubjects(CDaoDatabase* db, const UserTalk& talk, const RoleTablePolicy& roles)
{
    Inform(talk, QStringLiteral("数据升级：支持多科目指标分配"));
    const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    // DK starts empty everywhere and is then filled for rows with Jc 0 only: from KNO0 where LB is
    // 10, from DM where LB is 20, whose DM is emptied. Rows it leaves empty count as having no
    // subject below.
    ExecAll(db, {RowTable().AddColumnStatement(QStringLiteral("DK")), "Update YsZb Set DK=''",
                 "Update YsZb Set DK=KNO0 Where LB='10' And Jc='0'", "Update YsZb Set DK=DM,DM='' Where LB='20' And Jc='0'",
                 "Update YsZbDir Set DM='' Where LB='20'"});
    IndicatorRow work;
    IndicatorRowArray headers;
    work.LoadIndicatorHeaders(Condition::In(QStringLiteral("LB"), {QStringLiteral("10"), QStringLiteral("20")}), SortOrder(),
                              headers, db);
    struct Rewrite {
        QString number;
        int state = 0;
        IndicatorRowArray rows;
    };
    // The work is split in two passes. The first only reads and collects, so the operator sees the
    // whole list of documents to be removed before the first of them is deleted; the second
    // writes.
    QList<Rewrite> rewrites;
    QStringList removed;
    for (const IndicatorRow& header : headers) {
        Rewrite r;
        r.number = header.DH;
        LoadDocumentRows(header.DH, header.LB, r.rows, db);
        // Whatever is dropped here does not come back, since the second pass deletes all stored
        // rows of the document and works from the rows kept. Rows whose Jc is not 0 still have an
        // empty DK and go too.
        r.rows.erase(std::remove_if(r.rows.begin(), r.rows.end(), [](const IndicatorRow& row) { return row.DK.isEmpty(); }),
                     r.rows.end());
        // Rows written again keep the review state they had.
        r.state = SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Val(Max(MK)),0) From YsZb Where DH=?"),
                             {header.DH});
        if (r.rows.isEmpty()) {
            removed << DocumentLabel(header);
        }
        // Added even when no rows are left: the second pass needs the entry to delete the header
        // and the texts.
        rewrites << r;
    }
    if (!removed.isEmpty()) {
        talk.Tell({QStringLiteral("下列指标文书的指标行都没有分配科目，升级时将被删除：\n") + removed.join(QLatin1Char('\n')),
                   fw::MB_OK | fw::MB_ICONINFORMATION});
    }
    // Every document reads the same chart: a failure is told once, after them.
    UserMessage chart;
    for (const Rewrite& r : rewrites) {
        // Deleted in both cases: rows to be inserted again would otherwise stand twice.
        ExecSchema(db, SchemaStatement("Delete From YsZb Where DH=?", {r.number}));
        if (!r.rows.isEmpty()) {
            InsertIndicatorRows(r.state, 0, r.rows, db);
            InsertSubjectTransferRows(r.state, 0, r.rows, roles, db, &chart);
        } else {
            ExecSchema(db, SchemaStatement("Delete From YsZbDir Where DH=?", {r.number}));
            // The texts of a document lie in four tables, YsZbFile0 to YsZbFile3.
            for (int i = 0; i < 4; ++i) {
                ExecSchema(db, SchemaStatement("Delete From YsZbFile%1 Where DH=?", {r.number}).Arg(i));
            }
        }
    }
    talk.Tell(chart);
    // The stored layouts of those templates are made again from their defaults.
    ExecAll(db, {"Delete From LxFormList WHERE nFlag=220 Or nFlag=221 Or nFlag=222 Or nFlag=231",
                 "Update PM Set MK='4' Where Jc='1' And MK<>'4'"});
}

// Sets OP from LB in both tables, then overrides it: a row with LB 10 and DM "-" first becomes 1
// and ends as 9, with DM emptied. The last statement must stay last, as the earlier ones would
// overwrite the 9.
void FillOperationClasses(CDaoDatabase* db)
{
    ExecAll(db, {"Update YsZb Set OP='0' Where LB='00' Or LB='22'", "Update YsZbDir Set OP='0' Where LB='00' Or LB='22'",
                 "Update YsZb Set OP='1' Where LB='10' Or LB='20' Or LB='11'",
                 "Update YsZbDir Set OP='1' Where LB='10' Or LB='20' Or LB='11'",
                 "Update YsZb Set OP='9',DM='' Where DM='-'"});
}

} // namespace

CZbDataType::CZbDataType(const Configuration& configuration, const ItemLedger& itemLedger,
                         QList<BudgetTemplateClasses> provided)
    : m_configuration(configuration)
    , m_itemLedger(itemLedger)
    , m_provided(std::move(provided))
{
}

CZbDataType::~CZbDataType() = default;

CLxDoc* CZbDataType::MakeTemplateDocument(int templateNumber) const
{
    for (const BudgetTemplateClasses& classes : m_provided) {
        // An entry may bring a document without a view or the reverse, so an unset factory is
        // passed over and the search goes on. No match gives null, and the template then opens
        // nothing.
        if (classes.templateNumber == templateNumber && classes.makeDocument) {
            return classes.makeDocument(m_configuration, m_itemLedger);
        }
    }
    return nullptr;
}

fw::View* CZbDataType::MakeTemplateView(int templateNumber) const
{
    for (const BudgetTemplateClasses& classes : m_provided) {
        if (classes.templateNumber == templateNumber && classes.makeView) {
            return classes.makeView();
        }
    }
    return nullptr;
}

void CZbDataType::RegisterTemplates()
{
    m_moduleNumber = kModuleNumber;
    m_resourceId = IDR_BUDGET;
    m_tabLabel = QStringLiteral("预算");
    const QList<BudgetTemplate>& templates = BudgetTemplates();
    // The first entry goes in under every policy, the others only with indicator documents, so 235
    // must stay first in the table.
    AddDocTemplate(MakeTemplate(templates.first(), *this));
    if (m_configuration.Policies().budget.indicatorDocuments) {
        if (fw::App* app = fw::App::Instance()) {
            for (qsizetype i = 1; i < templates.size(); ++i) {
                app->AddDocTemplate(MakeTemplate(templates[i], *this));
            }
        }
    }
    CFormDataType::RegisterTemplates();
}

void CZbDataType::UpgradeData(CDaoDatabase* db, const UserTalk& talk)
{
    const QList<TableDeclaration> tables = DeclaredTables();
    SchemaCheckMark checked(db, ParamCode::BudgetTablesChecked, tables);
    // While the mark is current no step below runs, so a new step takes effect only on files whose
    // mark is out of date.
    if (checked.IsCurrent()) {
        return;
    }
    // A new file, and one converted from the older layout, are checked
    // again at their next opening.
    if (!Exists(db, "YsZb")) {
        RunInTransaction(db, [&] { CreateNewFileTables(db); });
        return;
    }
    // Reached only with YsZb present; YsXm beside it marks the older layout, which has a
    // conversion of its own instead of the steps below.
    if (Exists(db, "YsXm")) {
        ConvertLegacyBudgetData(db, m_itemLedger.TableMaker(), talk.ask, talk.tell);
        return;
    }
    // Each step looks at the file itself to see whether it is needed, so an upgrade that broke off
    // between two steps goes on with the first one not yet done.
    RunInTransaction(db, [&] {
        if (!HasColumn(db, "YsZbDir", "OPNO2")) {
            // The values move up one place: OPNO2 takes OPNO1 and OPNO1 takes OPNO0, which keeps
            // its value.
            ExecAll(db, {HeaderTable().AddColumnStatement(QStringLiteral("OPNO2")), "Update YsZbDir Set OPNO2=OPNO1,OPNO1=OPNO0"});
        }
    });
    RunInTransaction(db, [&] {
        if (!HasColumn(db, "YsZbDir", "OPNO3")) {
            // Needs the step above, since it fills the new column from OPNO2.
            ExecAll(db, {HeaderTable().AddColumnStatement(QStringLiteral("OPNO3")), "Update YsZbDir Set OPNO3=OPNO2"});
        }
    });
    RunInTransaction(db, [&] {
        if (!Exists(db, "BmYs")) {
            CreateBmYsTable(db);
        }
    });
    // The presence of YsZbFile0 is the sign that the texts have been moved, so making the table
    // and moving the texts belong in one transaction.
    if (!Exists(db, "YsZbFile0")) {
        Inform(talk, QStringLiteral("数据升级：扩充指标文书功能"));
        const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
        RunInTransaction(db, [&] { SplitDocumentTexts(db, m_itemLedger.TableMaker()); });
    }
    // The operation classes are set in the same unit of work that adds OP,
    // after the allocation subjects of that open, so that no failure in
    // between leaves them unset for good.
    const bool addOp = !HasColumn(db, "YsZb", "OP");
    if (addOp || !HasColumn(db, "YsZb", "DK")) {
        RunInTransaction(db, [&] {
            if (addOp) {
                Inform(talk, QStringLiteral("数据升级：支持更多的操作类别"));
                ExecAll(db, {RowTable().AddColumnStatement(QStringLiteral("OP")), HeaderTable().AddColumnStatement(QStringLiteral("OP")),
                             "Update YsZb Set OP=''"});
            }
            if (!HasColumn(db, "YsZb", "DK")) {
                AddAllocationSubjects(db, talk, m_configuration.Policies().roles);
            }
            if (addOp) {
                // Runs after the documents are rewritten, so that the rows inserted again get
                // their class too.
                FillOperationClasses(db);
            }
        });
    }
    // Last, whatever table, column or index the steps above leave missing
    // (a file copied in part, a column a later build declares).
    RunInTransaction(db, [&] {
        for (const TableDeclaration& table : tables) {
            table.Upgrade(db);
        }
    });
    // Reached only when every step has run, so a failure before it leaves the file to be checked
    // again.
    checked.Set();
}

QList<TableDeclaration> CZbDataType::DeclaredTables() const
{
    return BudgetTables::Declared();
}

void CZbDataType::InitDefaults(CDaoDatabase* db, int)
{
    VarSet variables;
    // Module and number are set first, then RegisterVariables adds the module's variables and Save
    // writes the set.
    variables.nSoft = kModuleNumber;
    variables.nNo = 0;
    RegisterVariables(variables);
    variables.Save(db);
    SavePrintDefaults(db, kDefaultPrintFlags);
}

// The two lists run in step: a code and its name are added together, so equal positions belong
// together.
void CZbDataType::GetRights(QStringList& codes, QStringList& names)
{
    for (const NamedRight& right : kDeptBudgetRights) {
        codes.append(QString::fromLatin1(right.number));
        names.append(QString::fromUtf8(right.name));
    }
    if (!m_configuration.Policies().budget.indicatorDocuments) {
        return;
    }
    for (const NamedRight& right : kIndicatorRights) {
        codes.append(QString::fromLatin1(right.number));
        names.append(QString::fromUtf8(right.name));
    }
}

void CZbDataType::GetReferenceColumns(const QString& keyKind, KeyHolders& holders)
{
    const Condition unitRows =
        Condition::Equals(QStringLiteral("LB"), QStringLiteral("20")) && Condition::NotEquals(QStringLiteral("DM"), QString());
    for (const ReferenceColumn& ref : kReferenceColumns) {
        if (keyKind == QLatin1String(ref.kind)) {
            const QString table = QString::fromLatin1(ref.table);
            // How refusals name the rows: indicator documents by number.
            const HolderName name = table.compare(QLatin1String("BmYs"), Qt::CaseInsensitive) == 0
                                        ? HolderName{QStringLiteral("部门预算表"), {}, {}}
                                        : HolderName{QStringLiteral("指标文书"), {QStringLiteral("DH")}, {QStringLiteral("第%1号")}};
            // Appended to what the list holds already; OPR, for example, adds four holders, all
            // columns of YsZBDir.
            holders.append({table, {QString::fromLatin1(ref.column)}, ref.unitRowsOnly ? unitRows : Condition(), name});
        }
    }
}

bool CZbDataType::CheckPeriodChange(int period, const QString& newStart, const QString& oldStart, UserMessage* why)
{
    return SlipsAllowPeriodChange(period, newStart, oldStart, GetYearDatabase(), why);
}

void CZbDataType::ApplyPeriodChange(int, const QString&, const QString&) {}

// Computes bmys(form, columns, mask, mask) for a report: the sum of the named columns over the
// rows of one department budget form. It returns 0 when the name is another function's or a
// pointer it needs is null, -1 on a bad argument or without a database, and 1 once result and type
// are set. With form 1 and columns "3;5" the query sums bd3+bd5.
int CZbDataType::CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result, int* type)
{
    if (name != QLatin1String("bmys") || !calculator || !result || !type) {
        return 0;
    }
    CCaculate& calc = *calculator;
    if (!calc.CheckArgRange(arguments, 1, 4)) {
        return -1;
    }
    QString args[4];
    const int given = CCaculate::CountArgs(arguments);
    for (int i = 0; i < 4; ++i) {
        if (i < given && !calc.EvaluateArg(arguments, i, args[i])) {
            return -1;
        }
    }
    const QString& form = args[0];
    if (form.isEmpty() || !IsAllDigits(form)) {
        return -1;
    }
    // A report formula travels between units: every column is a number.
    QStringList terms;
    const int fields = CountFields(args[1], QLatin1Char(';'));
    for (int i = 0; i < fields; ++i) {
        const QString field = GetField(args[1], i, QLatin1Char(';'));
        // The digits become part of a column name in the statement and cannot be bound as a value,
        // so anything else is refused here.
        if (field.isEmpty() || !IsAllDigits(field)) {
            return -1;
        }
        terms << QStringLiteral("bd") + field;
    }
    CDaoDatabase* db = GetYearDatabase();
    if (!db) {
        return -1;
    }
    // Every template's rows count; naming them lets the index serve the sum.
    // The form number binds as the digits it was given; the masks are
    // written out, as their codes' index serves only a literal pattern.
    const Condition ofForm = DeptBudgetRow::AnyTemplateCondition(db) && Condition::Equals(QStringLiteral("nForm"), form);
    // Without matching rows Sum gives Null; the count turns that into 0.
    QString sql = QStringLiteral("Select iif(Count(*)>0,sum(%1),0) From BmYs ").arg(terms.join(QLatin1Char('+'))) +
                  ofForm.BoundWhere();
    // Paired with the arguments by position: the third masks bs0, the fourth DNO.
    const QString columns[2] = {QStringLiteral("bs0"), QStringLiteral("DNO")};
    for (int i = 0; i < 2; ++i) {
        // The trim gets a copy, as it may change its argument, and the mask is built from the text
        // as given.
        QString probe = args[2 + i];
        if (TrimByMode(probe, 3)) {
            continue;
        }
        Condition mask;
        if (!BuildCodeMaskCondition(calc, args[2 + i], columns[i], QString(), mask)) {
            return -1;
        }
        sql += mask.AndSql();
    }
    // Only the values of ofForm are passed; the masks joined on above bring none.
    const double value = SelectDouble(db, sql, ofForm.Params());
    *type = 4;
    *result = FormatNumber(value, 0, 0, 6).remove(QLatin1Char(','));
    return 1;
}

fw::MenuPtr CZbDataType::GetModuleMenu()
{
    if (!m_configuration.Policies().budget.reducedMenu) {
        return CFormDataType::GetModuleMenu();
    }
    fw::MenuPtr menu = fw::Menu::Load(IDR_BUDGET);
    fw::MenuPtr settings = menu ? menu->GetSubMenu(0) : nullptr;
    if (!settings) {
        return nullptr;
    }
    // Goes from the end because removing an entry shifts those behind it. Position 0 stays, so the
    // menu ends up with that entry and the copy command.
    for (int pos = settings->GetMenuItemCount() - 1; pos >= 1; --pos) {
        settings->RemoveMenu(pos);
    }
    settings->AppendMenu(ID_COPY_DATA_FILE, QStringLiteral("拷贝当前数据文件 ..."));
    return settings;
}

bool CZbDataType::CheckTemplateCommand(int id)
{
    // Where the tables are the office's design the list holds them alone, so
    // a paste or a structure load could only change one: grey whatever row
    // is chosen, also none.
    if ((id == kImportStructure || id == fw::ID_EDIT_PASTE) && m_configuration.Policies().budget.fixedTableDesign) {
        return false;
    }
    CLxTemplateList* list = TemplateList();
    // With nothing chosen, as with a row that is not the department budget below, these checks
    // raise no objection.
    if (!list || list->GetSelectedCount() == 0) {
        return true;
    }
    int templateNumber = 0;
    FormEntry entry;
    if (!GetFormAt(list->GetFirstSelectedItem(), templateNumber, entry) || templateNumber != kDeptBudgetTemplate) {
        return true;
    }
    const bool guarded = id == ID_ITEM_DELETE || id == kCopyForm || id == kImportStructure || id == fw::ID_EDIT_PASTE;
    if (guarded && m_configuration.Policies().budget.fixedTableDesign) {
        return false;
    }
    CDaoDatabase* db = GetYearDatabase();
    // Counts 0 without a year database or when the table is absent, so the commands stay available
    // then.
    auto rowsOfForm = [&](int form) {
        DeptBudgetRow counter;
        return db && TableExists(db, QStringLiteral("BmYs")) ? counter.CountRows(kDeptBudgetTemplate, form, QString(), db) : 0;
    };
    if (id == kImportStructure || id == fw::ID_EDIT_PASTE) {
        // Asked with -1 instead of the chosen row's form, so the answer is the same whichever form
        // of the table is chosen.
        return rowsOfForm(-1) == 0;
    }
    if (id == ID_ITEM_DELETE) {
        // One form at a time and only while it has no rows; deleting its definition would leave
        // them without a form.
        return list->GetSelectedCount() == 1 && rowsOfForm(entry.nForm) == 0;
    }
    return true;
}

bool CZbDataType::MayChangeDefinition(int templateNumber, int formNumber, QString& why) const
{
    // The base refuses first and gives its own reason in why; a reason is set here only for a
    // refusal of this class.
    if (!CFormDataType::MayChangeDefinition(templateNumber, formNumber, why)) {
        return false;
    }
    // Form 0 is exempt: with a fixed design a change to form 1 is refused and one to form 0 is
    // not.
    if (templateNumber == kDeptBudgetTemplate && formNumber != 0 &&
        m_configuration.Policies().budget.fixedTableDesign) {
        // The department works in a copy of the office's file: a change
        // belongs in the office's file, which is copied again.
        why = QStringLiteral("不能修改文档属性！\n部门预算表由财政部门设计：请财政部门在其年度数据文件中修改，"
                             "再把文件拷贝给本部门。");
        return false;
    }
    return true;
}

void CZbDataType::EditDocNumberWords(CDaoDatabase* db)
{
    // The dialog opens either way: the right is handed to it rather than checked here.
    DocNumberWordDialog dialog(::HasModuleRight(BudgetRights::kModule, QString::fromLatin1(BudgetRights::kNumberWords)), db);
    dialog.DoModal();
}

void CZbDataType::EditIndicatorPageSetup(CDaoDatabase* db)
{
    // Works like EditDocNumberWords, with the page setup right in place of the number word right.
    IndicatorDocPageSetupDialog dialog(::HasModuleRight(BudgetRights::kModule, QString::fromLatin1(BudgetRights::kPageSetup)), db);
    dialog.DoModal();
}

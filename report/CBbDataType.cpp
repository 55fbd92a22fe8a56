#include "report/CBbDataType.h"
#include "report/CLxbbTree.h"
#include "report/ReportFormulaReader.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamCodes.h"
#include "core/SchemaStatement.h"
#include "core/TableColumns.h"
#include "core/VarSet.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDoc.h"
#include "report/CLxbbDocTemplate.h"
#include "report/CLxbbFileDialog.h"
#include "report/ReportTables.h"
#include "report/ReportVariables.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/SchemaCheckMark.h"
#include "shell/Session.h"

#include <QStringList>
#include <QTreeWidget>

namespace {

// Runs one step of an upgrade: the program's own text, its values bound.
void Run(CDaoDatabase* db, const SchemaStatement& step)
{
    db->Execute(step.Sql(), dbFailOnError, step.Params());
}

// Holds rows: a table that does not exist holds none.
bool TableHasRows(CDaoDatabase* db, const QString& table)
{
    return TableExists(db, table) && SelectLong(db, QStringLiteral("Select Count(*) From ") + table) > 0;
}

// Holds the sub-table values of a file from before multi-level sub-tables
// (bbInfo6 then kept each sub-table by a number) while bbInfo6 is made anew.
const TableDeclaration& MovedSubTableValues()
{
    static const TableDeclaration table(QStringLiteral("bbInfotmp"), NumberedSubTableValues().Columns());
    return table;
}

// The columns of today's bbInfo6 read from the moved values under another
// name, place by place: a column that changed its name (the number that
// became the text key) is cut to the key's width.
QList<ColumnSource> SubTableValuesFromNumbered()
{
    const QList<ColumnDeclaration>& numbered = MovedSubTableValues().Columns();
    const QList<ColumnDeclaration>& today = ReportTable(kReportSubTableValues).Columns();
    Q_ASSERT(numbered.size() == today.size());
    QList<ColumnSource> renamed;
    for (qsizetype i = 0; i < today.size(); ++i) {
        const ColumnDeclaration& c = today.at(i);
        const QString& old = numbered.at(i).name;
        if (old != c.name) {
            renamed << ColumnSource{c.name, QStringLiteral("Left(%1,%2)").arg(old).arg(c.width)};
        }
    }
    return renamed;
}

// A year file from before multi-level sub-tables: bbInfo6 keyed by a number,
// no catalogue of sub-tables. The values move aside, bbInfo6 and bbInfo7 are
// made from their declarations, and the catalogue gets one row per report
// and one per sub-table, each sub-table named "月".
void UpgradeToSubTables(CDaoDatabase* db)
{
    const TableDeclaration& moved = MovedSubTableValues();
    const TableDeclaration& values = ReportTable(kReportSubTableValues);
    const TableDeclaration& catalogue = ReportTable(kReportCatalogue);
    RunInTransaction(db, [&] {
        moved.Create(db);
        Run(db, moved.CopyStatement(NumberedSubTableValues()));
        Run(db, SchemaStatement("Drop Table %1").Arg(values));
        CLxbbDataDatabase::CreateSubTableValues(db);
        Run(db, values.CopyStatement(moved, SubTableValuesFromNumbered()));
        Run(db, SchemaStatement("Drop Table %1").Arg(moved));
        CLxbbDataDatabase::CreateSubTableCatalogue(db);
        // In the catalogue's order: nNo, sSubNo, sNa, srptNo.
        Run(db, catalogue.CopyStatement(ReportTable(kReportInfo), {{"sSubNo", "''"}, {"srptNo", "''"}}));
        Run(db, SchemaStatement("Insert Into %1(%2) Select distinct nNo,sSubNo,'月','' From %3")
                    .Arg(catalogue)
                    .ArgColumns(catalogue)
                    .Arg(values));
    });
}

// Counts are kept negated (the read takes either sign); those already
// negated stay as they are.
void NegateCounts(CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        for (const char* count : {"nRowNum", "nColNum"}) {
            Run(db, SchemaStatement("Update %1 Set %2=-%2")
                        .Arg(ReportTable(kReportInfo))
                        .Arg(count)
                        .Where(Condition::Greater(QString::fromLatin1(count), 0)));
        }
    });
}

// The tables of the report format before this one. Their reports cannot be
// converted; dropping them loses them, so that needs the user's word, asked
// through the talk, when they hold any: without an asker they stay.
void DropOldReportTables(CDaoDatabase* db, const UserTalk& talk)
{
    static const char* const tables[] = {"FMT1", "FMT2", "FMT3", "SheetTab"};
    bool holdsReports = false;
    for (const char* table : tables) {
        holdsReports = holdsReports || TableHasRows(db, QString::fromLatin1(table));
    }
    if (holdsReports && !talk.Ask({QStringLiteral("本年度数据中有旧格式的报表，它们不能转换为现在的格式。\n\n"
                                                  "删除这些旧格式的报表吗？"),
                                   fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2})) {
        return;
    }
    RunInTransaction(db, [&] {
        for (const char* table : tables) {
            // A file that lost one of them still sheds the others.
            if (TableExists(db, QString::fromLatin1(table))) {
                Run(db, SchemaStatement("Drop Table %1").Arg(table));
            }
        }
    });
}

} // namespace

CBbDataType::CBbDataType(const QString& dataFileExt, ReportWindows windows)
    : m_dataFileExt(dataFileExt), m_windows(std::move(windows))
{
}

bool CBbDataType::ReadFormulaReport(const QString& reference, int& rows, int& columns, QStringList& cells,
                                    UserMessage* why)
{
    // Formulas of every module read reports through this module.
    return ReportFormulaReader::Read(reference, YearDatabase(), rows, columns, cells, why);
}

CBbDataType::~CBbDataType() = default;

CDaoDatabase* CBbDataType::YearDatabase() const
{
    return GetYearDatabase();
}

bool CBbDataType::IsAdministratorOperator() const
{
    COperEnv* session = CurrentSession();
    return session && session->GetOperatorNo() == kAdministratorNo;
}

bool CBbDataType::HasReportRight(const QString& right) const
{
    return HasModuleRight(kReportModuleNumber, right);
}

bool CBbDataType::MayExportDocuments() const
{
    return CanExportDocuments();
}

QString CBbDataType::UnitName() const
{
    COperEnv* session = CurrentSession();
    return session ? session->GetUnitName() : QString();
}

QString& CBbDataType::CopyBuffer()
{
    static QString buffer;
    return buffer;
}

void CBbDataType::RegisterTemplates()
{
    m_moduleNumber = kReportModuleNumber;
    m_resourceId = IDR_REPORT;
    m_tabLabel = QStringLiteral("报表");
    // The report documents open in the editor's windows the application handed in.
    AddDocTemplate(new CLxbbDocTemplate(IDR_REPORT, m_windows, this));
    CLxDataType::RegisterTemplates();
}

bool CBbDataType::CreateModuleWindow(QWidget* templateBox)
{
    auto* tree = new CLxbbTree(*this);
    if (!tree->Create(templateBox)) {
        delete tree;
        return false;
    }
    m_moduleWindow = tree;
    return true;
}

void CBbDataType::RefreshModuleWindow()
{
    if (auto* tree = qobject_cast<CLxbbTree*>(m_moduleWindow)) {
        tree->Fill();
    }
}

QList<TableDeclaration> CBbDataType::DeclaredTables() const
{
    return CLxbbDataDatabase::Tables();
}

void CBbDataType::UpgradeData(CDaoDatabase* db, const UserTalk& talk)
{
    SchemaCheckMark checked(db, ParamCode::ReportTablesChecked, DeclaredTables());
    if (checked.IsCurrent()) {
        return;
    }
    // A file without the page table is new (or lost it): the declarations'
    // upgrade check makes every table it lacks and keeps what it holds.
    const bool newFile = !TableExists(db, ReportTable(kReportPage).Name());
    if (!newFile && !TableExists(db, ReportTable(kReportCatalogue).Name())) {
        talk.Tell({QStringLiteral("需要为“报表的多级化”而升级本年度数据"), fw::MB_OK | fw::MB_ICONINFORMATION});
        UpgradeToSubTables(db);
    }
    if (TableExists(db, QStringLiteral("FMT1"))) {
        DropOldReportTables(db, talk);
    }
    CLxbbDataDatabase::UpgradeTables(db);
    NegateCounts(db);
    // A new file is checked again at its next opening, as it always was.
    if (!newFile) {
        checked.Set();
    }
}

void CBbDataType::GetRights(QStringList& codes, QStringList& names)
{
    codes << QStringLiteral("03") << QStringLiteral("04");
    names << QStringLiteral("导出报表") << QStringLiteral("载入报表");
}

void CBbDataType::GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables)
{
    codes.append(0);
    names.append(QStringLiteral("报表表样"));
    tables.append(ReportTable(kReportInfo).Name() + QLatin1Char(' ') + ReportTable(kReportPage).Name());
}

bool CBbDataType::CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget*,
                               const UserTalk&)
{
    if (kind != 0 || item != 0) {
        return true;
    }
    return RunInTransactionIf(destination, [&] {
        for (int n = 0; n < kReportTableCount; ++n) {
            const TableDeclaration& table = ReportTable(n);
            if (n != kReportSubTableValues && TableExists(source, table.Name())
                && !CopyTableRows(source, destination, table.Name(), nullptr, int(table.Key().size()), table.Key())) {
                return false;
            }
        }
        return true;
    });
}

void CBbDataType::RegisterVariables(VarSet& set)
{
    AddReportVariables(set, YearDatabase());
}

void CBbDataType::OpenNew()
{
    OpenReportDocument(QString(), true, -1, QString(), false);
}

CLxbbDoc* CBbDataType::OpenReportDocument(const QString& path, bool inYearFile, int number, const QString& subTable,
                                          bool readOnly)
{
    if (fw::App* app = fw::App::Instance()) {
        for (fw::DocTemplate* t : app->DocTemplates()) {
            if (auto* reports = dynamic_cast<CLxbbDocTemplate*>(t)) {
                return reports->OpenReport(path, inYearFile, number, subTable, readOnly, true);
            }
        }
    }
    fw::AfxMessageBox(QStringLiteral("没有安装报表处理模块！"), fw::MB_OK | fw::MB_ICONERROR);
    return nullptr;
}

void CBbDataType::OpenReportFileDialog()
{
    CLxbbFileDialog dialog;
    dialog.bMultiSelect = true;
    if (!dialog.DoModal()) {
        return;
    }
    for (const QString& path : dialog.arrPaths) {
        OpenReportDocument(path, false, -1, QString(), dialog.bReadOnlyChosen);
    }
}

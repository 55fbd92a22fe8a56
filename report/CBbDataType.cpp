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

VarItem Var(const char* name, const char* expression, int type, const char* note)
{
    return VarItem(QString::fromUtf8(name), QString::fromUtf8(expression), type, QString::fromUtf8(note));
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
    SchemaCheckMark checked(db, ParamCode::ReportTablesChecked, CLxbbDataDatabase::Tables());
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
    // Stored as users know them: the placeholder words are for the user to
    // replace, so those variables fail until then.
    set.Add(Var("#z", "zw()", 5, "当前年度文件名"));
    set.Add(Var("#z1", "zw()+\"\\..\\\"+str(#n-1)+right(zw(),4)", 5, "上年年度文件名"));
    set.Add(Var("#z2", "\"账套路径\"+right(zw(),9)", 5, "某一账套的当前年度文件名"));
    set.Add(Var("#d", "dir()", 5, "当前报表名"));
    set.Add(Var("#d1", "#z1+str(dir(),len(zw()))", 5, "上年此表名(数据库格式的报表用)"));
    set.Add(Var("#c", "col()", 4, "当前表栏"));
    set.Add(Var("#r", "row()", 4, "当前表行"));
    set.Add(Var("#n", "val(left(right(zw(),8),4))", 4, "当前年"));
    set.Add(Var("#y", "dirn()", 4, "当前月(此级表序号为月份数)"));
    set.Add(Var("#h", "dirn(1)", 4, "当前表号(一级子表用)"));
    set.Add(Var("#m", "day(#n,#y)", 4, "当前月的月末日"));
    set.Add(Var("#ymd", "str(#n)+\"年 \"+#y+\"月 \"+#m+日", 5, "年、月、月末日，常用于负债表"));
    set.Add(Var("#ym", "str(#n)+\"年 \"+#y+月", 5, "年、月，常用于月报表的报告期"));
    set.Add(Var("#u", "char(col())+row()", 5, "当前单元格坐标"));
    set.Add(Var("#t", "get(#u)", 100, "当前单元格内容"));
    set.Add(Var("#tc", "get(参照栏号+row())", 100, "取参照栏中对应单元格的内容"));
    set.Add(Var("#tr", "get(char(col())+参照行号)", 100, "取参照行中对应单元格的内容"));
    set.Add(Var("#sr", "sum(char(col())+起始行号+:+char(col())+终止行号)", 4, "起止行固定纵向求和"));
    set.Add(Var("#sc", "sum(起始栏号+row()+:+终止栏号+row())", 4, "起止栏固定横向求和"));
    set.Add(Var("#v", "char(horz())+vert()", 5, "组函数当前单元格坐标"));
    set.Add(Var("#k", "len(trim(get(#v)))=0", 4, "组函数当前单元格内容为空"));
    set.Add(Var("#y1", "\"1:\"+dirt()", 5, "第一期至当期(取累计数时常用于作报告期)"));
    set.Add(Var("#y2", "str(3*(dirn()-1)+1)+\":\"+str(3*dirn())", 5, "季报报告期变量(当前表号为季数)"));
    set.Add(Var("#ty", "iif(#y<10,num(#y),iif(#y=10,\"十\",\"十\"+right(num(#y),2)))", 5, "月份转换变量"));
    set.Add(Var("#jc", "iif(dir(2)=zw(),1,iif(dir(3)=zw(),2,iif(dir(4)=zw(),3,4)))", 4, "子表级次(1、2、3、4)"));
    CDaoDatabase* year = GetYearDatabase();
    if (year && year->IsOpen() && TableExists(year, QStringLiteral("BmYs"))) {
        set.Add(Var("#dw", "iif(bbxh(1)<=2,dwzm(9,bbxh(1),bbxh(2),bbxh(3),bbxh(4),bbxh(5),bbxh(6)),\" \")", 5,
                    "由子表序号产生的单位代码"));
        set.Add(Var("#dwa", "iif(bbxh(1)>2,co(),dwzma(#dw))", 5, "编表单位名称"));
    }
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

#pragma once
// A program with one form module, as a module builds one: templates with
// their forms, a document with its default layout, query dialog, rows and
// save, a form view that edits cells, and the main window with its bars and
// template box. The year file, the settings database and the operation log
// are made by the system's own code in a folder of the test's own (the year
// file once per binary, then copied: see MakeYearFile).
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/CCaculate.h"
#include "forms/CFormDataType.h"
#include "forms/CLxDoc.h"
#include "forms/CLxDocTemplate.h"
#include "forms/CLxFormView.h"
#include "forms/CLxTemplateList.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/YearFileCopies.h"
#include "ui/CLxChildFrm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace formtest {

constexpr int kModule = 4;
constexpr int kLedgerTemplate = 801;   // two forms: 0 收入明细账, 1 支出明细账
constexpr int kListTemplate = 802;     // one form: 0 单位名录
constexpr int kLedgerResource = 9801;
constexpr int kListResource = 9802;

// What the sample documents do, set by each test before it opens a form.
struct Behaviour {
    QStringList calls;                  // the hooks, in the order they ran
    bool answerQuery = true;            // AskQueryParameters
    bool acceptArguments = false;
    QStringList arguments;              // the last list offered to AcceptArguments
    QList<QStringList> rows;            // what LoadRows loads
    bool throwInLoad = false;
    bool readOnly = true;
    bool askSave = false;               // GetSavePrompt answers TRUE
    QString savePrompt;
    bool saveResult = true;
    int saves = 0;
    QList<FormColumn> columns;          // the module's default columns
    QList<FormNote> notes;
    QMap<int, int> visibility;          // column id -> GetColumnVisibility's answer
    int topRows = 1;
    // Runs inside InitQueryParameters with the form's query texts.
    std::function<void(QStringList&)> onQueryTexts;
    // The rows live in the year file's table MXZ, one set per form: LoadRows
    // reads them, SaveData writes them back.
    bool useTable = false;
    // MayChangeDefinitionKind: every question as "kind:index", and the kinds refused.
    QStringList changeQuestions;
    QList<int> refusedKinds;
};

inline Behaviour& Script()
{
    static Behaviour behaviour;
    return behaviour;
}

// 日期, 摘要, 借方, 贷方 and a calculated 余额; a head field filled by the
// module and a fixed head text; a tail field.
inline QList<FormColumn> LedgerColumns()
{
    return {
        FormColumn(101, 808, 0, 0, QStringLiteral("日期/STRING DIGIT/MID/00/0/")),
        FormColumn(102, 2020, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
        FormColumn(103, 1413, 2, 2, QStringLiteral("借方/NUMBER 13 2/RIGHT/10/0/")),
        FormColumn(104, 1413, 2, 2, QStringLiteral("贷方/NUMBER 13 2/RIGHT/10/0/")),
        FormColumn(100, 1413, 2, 2, QStringLiteral("余额/NUMBER 13 2/RIGHT/12/0/#c3-#c4")),
    };
}

inline QList<FormNote> LedgerNotes()
{
    return {
        FormNote(0, 0, 1005, 1, 1, QStringLiteral("单位"), QString()),
        FormNote(0, 0, 60, 1, 0, QStringLiteral("说明"), QStringLiteral("单位：元")),
        FormNote(1, 0, 810, 1, 1, QStringLiteral("制表"), QString()),
    };
}

class SampleDoc : public CLxDoc {
public:
    void PrepareOpen() override
    {
        Script().calls << QStringLiteral("PrepareOpen");
        CLxDoc::PrepareOpen();
    }
    void InitQueryParameters() override
    {
        Script().calls << QStringLiteral("InitQueryParameters");
        if (Script().onQueryTexts) {
            Script().onQueryTexts(QueryTexts());
        }
    }
    bool AskQueryParameters(int load) override
    {
        Script().calls << QStringLiteral("AskQueryParameters(%1)").arg(load);
        return Script().answerQuery;
    }
    bool AcceptArguments(QStringList arguments) override
    {
        Script().calls << QStringLiteral("AcceptArguments");
        Script().arguments = arguments;
        return Script().acceptArguments;
    }
    void BuildDefinition() override
    {
        Script().calls << QStringLiteral("BuildDefinition");
        CLxDoc::BuildDefinition();
    }
    void MakeDefaultFormHeader(FormDefinition& def) override
    {
        Script().calls << QStringLiteral("MakeDefaultFormHeader");
        def.SetTitle(m_formEntry.sName);
        def.nTopNum = Script().topRows;
    }
    void MakeDefaultColumns(FormDefinition& def) override
    {
        def.m_columns = Script().columns;
        CLxDoc::MakeDefaultColumns(def);
    }
    int GetColumnVisibility(const FormDefinition& def, int column) override
    {
        return Script().visibility.value(def.m_columns[column].ColumnId(), 2);
    }
    void MakeDefaultNotes(FormDefinition& def) override { def.m_notes = Script().notes; }
    bool MayChangeDefinitionKind(int source, int kind, int index, const FormDefinition&, const FormDefinition&) override
    {
        Script().changeQuestions << QStringLiteral("%1:%2:%3").arg(source).arg(kind).arg(index);
        return !Script().refusedKinds.contains(kind);
    }
    bool OnNewDocument() override
    {
        Script().calls << QStringLiteral("OnNewDocument");
        return CLxDoc::OnNewDocument();
    }
    void LoadRows() override
    {
        Script().calls << QStringLiteral("LoadRows");
        if (Script().throwInLoad) {
            throw std::runtime_error("引擎错误");
        }
        const QList<QStringList> rows = Script().useTable ? ReadTable() : Script().rows;
        for (const QStringList& cells : rows) {
            QStringList row;
            QString mark;
            MakeBlankRow(row, mark);
            for (int i = 0; i < cells.size() && i < row.size(); ++i) {
                row[i] = cells[i];
            }
            m_rows.append(row);
            m_rowMarks.append(mark);
        }
    }
    void MakeInitialRows() override
    {
        Script().calls << QStringLiteral("MakeInitialRows");
        CLxDoc::MakeInitialRows();
    }
    void AddBlankRow() override
    {
        Script().calls << QStringLiteral("AddBlankRow");
        CLxDoc::AddBlankRow();
    }
    void FormatNumberColumns() override
    {
        Script().calls << QStringLiteral("FormatNumberColumns");
        CLxDoc::FormatNumberColumns();
    }
    bool IsReadOnly() override { return Script().readOnly; }
    bool GetSavePrompt(QString& text) override
    {
        text = Script().savePrompt;
        return Script().askSave;
    }
    bool SaveData(int) override
    {
        ++Script().saves;
        if (Script().useTable && Script().saveResult) {
            WriteTable();
        }
        return Script().saveResult;
    }

private:
    QList<QStringList> ReadTable()
    {
        QList<QStringList> rows;
        LX_Dbset set(0, 0, 4, m_pDatabase);
        set.m_textNames = {QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002"),
                           QStringLiteral("Expr1003")};
        set.Open(dbOpenDynaset, QStringLiteral("SELECT RTrim(T),RTrim(MRY),CStr(JF),CStr(DF) FROM MXZ WHERE "
                                               "nForm=%1 ORDER BY RN")
                                    .arg(m_formEntry.nForm));
        for (; !set.IsEOF(); set.MoveNext()) {
            rows.append(set.m_texts);
        }
        return rows;
    }
    void WriteTable()
    {
        RunInTransaction(m_pDatabase, [this] {
            m_pDatabase->Execute(QStringLiteral("DELETE FROM MXZ WHERE nForm=%1").arg(m_formEntry.nForm));
            for (int r = 0; r < m_rows.size(); ++r) {
                if (IsRowEmpty(r)) {
                    continue;
                }
                const QStringList& row = m_rows[r];
                m_pDatabase->Execute(QStringLiteral("INSERT INTO MXZ(nForm,RN,T,MRY,JF,DF) VALUES(?,?,?,?,?,?)"),
                                     dbFailOnError,
                                     {m_formEntry.nForm, r, row[0], row[1], CCaculate::ReadDouble(row[2]),
                                      CCaculate::ReadDouble(row[3])});
            }
        });
    }
};

// Edits cells as the grid view does: through the document, marking itself edited.
class SampleView : public CLxFormView {
public:
    SampleView() { bEditable = 1; }
    CLxDoc* Doc() const { return static_cast<CLxDoc*>(GetDocument()); }
    void OnInitialUpdate() override
    {
        Script().calls << QStringLiteral("OnInitialUpdate");
        CLxFormView::OnInitialUpdate();
    }
    void Type(int row, int column, const QString& text)
    {
        Doc()->SetCellText(row, column, u"TEXT", text);
        bModified = 1;
        Q_EMIT Doc()->Changed(this);
    }
};

// A module with its template list as its window, counting its refills.
class SampleModule : public CFormDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = kModule;
        m_tabLabel = QStringLiteral("明细");
        ledger = new CLxDocTemplate(
            kLedgerResource, [] { return new SampleDoc; }, [] { return new CLxChildFrm; },
            [] { return new SampleView; }, kLedgerTemplate, 1);
        ledger->m_nModule = kModule;
        AddDocTemplate(ledger);
        ledger->AddForm(0, QStringLiteral("收入明细账"), QString(), 0, QStringLiteral("0401"), 0, 0);
        ledger->AddForm(1, QStringLiteral("支出明细账"), QStringLiteral("支出的明细"), 0, QStringLiteral("0402"), 0, 0);
        list = new CLxDocTemplate(
            kListResource, [] { return new SampleDoc; }, [] { return new CLxChildFrm; },
            [] { return new SampleView; }, kListTemplate, 0);
        list->m_nModule = kModule;
        GetApp()->AddDocTemplate(list);
        list->AddForm(0, QStringLiteral("单位名录"), QString(), 1, QStringLiteral("0403"), 0, 0);
        CFormDataType::RegisterTemplates();
    }
    void RefreshModuleWindow() override
    {
        ++refills;
        CFormDataType::RefreshModuleWindow();
    }
    CLxTemplateList* Forms() const { return TemplateList(); }
    void SetMenuResource(int id) { m_resourceId = id; }

    CLxDocTemplate* ledger = nullptr;
    CLxDocTemplate* list = nullptr;
    int refills = 0;
};

class FormTestApp : public CLxApp {
public:
    void CreateDataTypes() override
    {
        module = new SampleModule;
        module->Create();
    }
    SampleModule* module = nullptr;
};

// The program started on a year file 2016 of operator 102 张三, with the
// operation log on; the main window shown with its bars and template box.
class FormApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        Script() = Behaviour();
        Script().columns = LedgerColumns();
        Script().notes = LedgerNotes();
        root = lxtest::MakeTempDir(QStringLiteral("formapp"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app = std::make_unique<FormTestApp>();
        // The account sets of the test lie below its data root.
        app->GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        app->SetIdentity();
        ASSERT_TRUE(app->OpenSettingsDatabase());
        app->CreateDataTypes();
        frame = new CLxMainFrm;
        app->SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        frame->show();
        module()->RefreshModuleWindow();

        const QString path = root + QStringLiteral("/2016.") + app->GetDataFileExt();
        ASSERT_TRUE(MakeYearFile(path));
        app->SetYearDatabase(&yearDb);
        app->GetOperEnv().SetFilePath(path);
        app->GetOperEnv().SetYear(2016);
        app->GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        app->GetLog().BeginWork(QString());
    }

    void TearDown() override
    {
        if (app) {
            app->CloseAllDocuments(true);
            Flush();
            app->GetLog().EndWork(QString());
            app->GetLogDatabase().Close();
            app.reset();
        }
        Flush();
        fw::App::SetProgramPath(QString());
        RegistryStore::SetFilePath(QString());
    }

    // The year file as the system makes a new one, left open alone. Making
    // it costs a good part of a typical test, so the first test of a kind
    // keeps the bytes the system made and later ones start from a copy; a
    // making that wrote anything but the file itself is repeated every time.
    bool MakeYearFile(const QString& path)
    {
        using namespace lxtest::yearfilecopies;
        static QHash<QByteArray, QString> kept;
        const QByteArray kind = KindOf(*app, QStringLiteral("2016"), app->GetDataFileExt());
        const auto found = kept.constFind(kind);
        if (found != kept.cend() && !found->isEmpty() && !qEnvironmentVariableIsSet("LX_TEST_NO_YEAR_COPIES")) {
            return QFile::copy(*found, path) && OpenDatabaseExclusive(&yearDb, path);
        }
        QStringList watched{root, QFileInfo(RegistryStore::FilePath()).absolutePath()};
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            watched << qEnvironmentVariable(variable);
        }
        const QStringList before = FilesBelow(watched, QFileInfo(path).absoluteFilePath());
        if (!CreateDatabase(&yearDb, path)) {
            return false;
        }
        app->CreateSystemTables(&yearDb);
        app->InsertInitialRows(&yearDb, 2016);
        if (found != kept.cend()) {
            return true;
        }
        // Compared and copied closed: every byte the system wrote is then in
        // the file, and the open file's lock is gone.
        QString copy;
        yearDb.Close();
        if (FilesBelow(watched, QFileInfo(path).absoluteFilePath()) == before) {
            const QString store = lxtest::TempRoot() + QStringLiteral("/form-year-files");
            QDir().mkpath(store);
            copy = store + QStringLiteral("/%1.%2").arg(kept.size()).arg(app->GetDataFileExt());
            if (!QFile::copy(path, copy)) {
                copy.clear();
            }
        }
        kept.insert(kind, copy);
        return OpenDatabaseExclusive(&yearDb, path);
    }

    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    SampleModule* module() const { return app->module; }
    CLxDocTemplate* ledger() const { return app->module->ledger; }

    SampleDoc* Open(CLxDocTemplate* t, int form, int load = 1)
    {
        const FormEntry* entry = nullptr;
        for (const FormEntry& e : t->m_forms) {
            if (e.nForm == form) {
                entry = &e;
            }
        }
        EXPECT_TRUE(entry) << form;
        auto* doc = static_cast<SampleDoc*>(t->OpenForm(*entry, load, 1, 0));
        QApplication::processEvents();
        return doc;
    }

    static SampleView* ViewOf(CLxDoc* doc)
    {
        return doc && !doc->Views().isEmpty() ? static_cast<SampleView*>(doc->Views().first()) : nullptr;
    }

    // The log's entries after its opening one, as "code|text".
    QStringList LogEntries()
    {
        QStringList out;
        LX_Dbset set(1, 0, 1, &app->GetLogDatabase());
        set.m_longNames = {QStringLiteral("nTaskID")};
        set.m_textNames = {QStringLiteral("Expr1001")};
        set.Open(dbOpenDynaset, QStringLiteral("SELECT nTaskID,RTrim(sNote) FROM LxLog WHERE nTaskID<>0"));
        for (; !set.IsEOF(); set.MoveNext()) {
            out << QStringLiteral("%1|%2").arg(set.m_longs[0]).arg(set.m_texts[0]);
        }
        return out;
    }

    // The rows of the settings database's query texts of a form: "CsNa|CsVal".
    QStringList StoredQueryTexts(int flag, int form)
    {
        return lxtest::ParamNameLines(app->GetSettingsDatabase(),
                                      lxtest::ParamAt(9000, flag) && Condition::Equals("CSNA", QString::number(form)),
                                      SortOrder::By("CSVAL"));
    }

    QWidget* Bar(int id) const { return fw::FindControl(frame, id); }

    QString root;
    std::unique_ptr<FormTestApp> app;
    CLxMainFrm* frame = nullptr;
    CDaoDatabase yearDb;
};

} // namespace formtest

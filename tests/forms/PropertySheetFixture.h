/*
 * Keeps one open form document for a test and builds the property sheet on it only when asked, so
 * a test can fill the year database before the sheet exists. SetUp opens the document, MakeSheet
 * hands it to a sheet that the fixture owns, and TearDown destroys that sheet before the base
 * class's teardown runs. StorePrintSettings writes rows for form 0 and FormRows counts rows for a
 * given form, both under kLedgerTemplate.
 */
#pragma once
// The document-properties sheet on an open ledger form of the sample
// module, built without running it modally, the operator holding the
// module's rights; the year file also holds the form's print settings.
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "forms/CLxPublicSheet.h"
#include "platform/jet/StatementHook.h"
#include "tests/forms/FormModuleApp.h"
#include "ui/PrintSettingsTables.h"

#include <memory>

namespace formtest {

class PropertySheetTest : public FormModuleApp {
protected:
    void SetUp() override
    {
        FormModuleApp::SetUp();
        // A failed ASSERT in the base class only returns from its own SetUp, so without this check
        // Open would run on a half-prepared session.
        if (HasFatalFailure()) {
            return;
        }
        doc = Open(ledger(), 0);
        ASSERT_TRUE(doc);
    }

    void TearDown() override
    {
        // The empty hook replaces one a test may have set, so that no callback holding references
        // to that test's locals is called later.
        SetStatementHook({});
        sheet.reset();
        FormModuleApp::TearDown();
    }

    CLxPublicSheet& MakeSheet()
    {
        // On a second call the new sheet is constructed before the old one is destroyed, and
        // references returned earlier are then invalid.
        sheet = std::make_unique<CLxPublicSheet>(doc, QStringLiteral("文档属性"));
        sheet->Create();
        return *sheet;
    }

    int Count(const QString& sql) { return SelectLong(&yearDb, sql); }

    // Rows of the form's layout and print settings under a form number,
    // as "table:count".
    QStringList FormRows(int form)
    {
        QStringList out;
        for (const char* table : {"LxFormList", "LxFormFormula", "LxFormTopWord", "LxFormHeadNote"}) {
            out << QStringLiteral("%1:%2").arg(QLatin1String(table)).arg(
                       Count(QStringLiteral("Select Count(*) From %1 Where nFlag=%2 And nForm=%3")
                                 .arg(QLatin1String(table))
                                 .arg(kLedgerTemplate)
                                 .arg(form)));
        }
        // These three tables hold the form number as text in SFIELDMODE, hence the quotes;
        // StorePrintSettings adds 1, 2 and 1 rows to them for form 0.
        for (const char* table : {"LXPAGESET", "LXFONT", "FIELDWIDTH"}) {
            out << QStringLiteral("%1:%2").arg(QLatin1String(table)).arg(
                       Count(QStringLiteral("Select Count(*) From %1 Where nFlag=%2 And SFIELDMODE='%3'")
                                 .arg(QLatin1String(table))
                                 .arg(kLedgerTemplate)
                                 .arg(form)));
        }
        return out;
    }

    // Print settings and remembered query texts for form 0.
    void StorePrintSettings()
    {
        if (!TableExists(&yearDb, QStringLiteral("LXPAGESET"))) {
            CreatePageSetTables(&yearDb);
        }
        if (!TableExists(&yearDb, QStringLiteral("LXFONT"))) {
            CreateFontTable(&yearDb);
        }
        yearDb.Execute(QStringLiteral("Insert Into LXPAGESET(nFlag,sFieldMode,AllPage) Values(%1,'0',1)").arg(kLedgerTemplate));
        yearDb.Execute(QStringLiteral("Insert Into LXFONT(nFlag,sFieldMode,nOrd,lfHeight) Values(%1,'0',1,-12)").arg(kLedgerTemplate));
        yearDb.Execute(QStringLiteral("Insert Into LXFONT(nFlag,sFieldMode,nOrd,lfHeight) Values(%1,'0',2,-14)").arg(kLedgerTemplate));
        yearDb.Execute(QStringLiteral("Insert Into FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) Values(%1,'0',1,300)").arg(kLedgerTemplate));
        CDaoDatabase* settings = app->GetSettingsDatabase();
        ParamRec(settings).SaveTextList(CLxDoc::kQueryTextCode, kLedgerTemplate, 0,
                                        {QStringLiteral("2016-01"), QStringLiteral("101")}, settings);
    }

    QLineEdit* Field(int id) { return lxtest::Edit(*sheet, id); }

    SampleDoc* doc = nullptr;
    std::unique_ptr<CLxPublicSheet> sheet;
};

} // namespace formtest

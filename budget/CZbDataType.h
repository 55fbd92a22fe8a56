#pragma once
// The budget-indicator module descriptor (module 12) and the builders of the
// budget tables: the indicator document headers YsZbDir with their text
// tables YsZbFile0 … YsZbFile3, the indicator rows YsZb and the department
// budget rows BmYs. The builders are static so that a module that does not
// register this one (the treasury module's exchange files) builds the same
// tables.
#include "budget/BudgetRights.h"
#include "budget/BudgetTables.h"
#include "fiscal/Configuration.h"
#include "fiscal/ItemLedger.h"
#include "forms/CFormDataType.h"

#include <QList>
#include <QString>

#include <functional>

class CDaoDatabase;
class CLxDoc;
namespace fw {
class View;
}

// The document and view of a template whose classes a module built on this
// one provides (the indicator table 234 is the treasury's revenue and
// expenditure statement); the application object hands them in.
struct BudgetTemplateClasses {
    int templateNumber = 0;
    std::function<CLxDoc*(const Configuration&, const ItemLedger&)> makeDocument;
    std::function<fw::View*()> makeView;
};

class CZbDataType : public CFormDataType {
public:
    // The module number the rights of the module's dialogs are checked under.
    static constexpr int kModuleNumber = BudgetRights::kModule;
    // The department budget table, the one template of edition dpx.
    static constexpr int kDeptBudgetTemplate = 235;
    // The width of the document-number word WNZ in every table built here.
    static constexpr int kWordWidth = BudgetTables::kWordWidth;

    // The configuration and, beside it, the ledger module that keeps the
    // items and the treasury's tables, as the application object hands
    // them in. A template whose classes are not provided lists its forms
    // and opens none.
    CZbDataType(const Configuration& configuration, const ItemLedger& itemLedger,
                QList<BudgetTemplateClasses> provided = {});
    ~CZbDataType() override;

    const Configuration& GetConfiguration() const { return m_configuration; }
    const ItemLedger& GetItemLedger() const { return m_itemLedger; }
    // A new document and view of a provided template, nullptr without its classes.
    CLxDoc* MakeTemplateDocument(int templateNumber) const;
    fw::View* MakeTemplateView(int templateNumber) const;

    // The module's own setting dialogs the application's menu opens: the
    // document number words and the indicator documents' page setup, each
    // editable only with its right.
    static void EditDocNumberWords(CDaoDatabase* db);
    static void EditIndicatorPageSetup(CDaoDatabase* db);

    // Template 235, and outside edition dpx the indicator documents,
    // ledgers and the budget indicator table.
    void RegisterTemplates() override;
    // Creates the budget tables of a new file, converts a file of the older
    // layout, or brings the tables up to date step by step; each step is one
    // transaction, so a step that fails is tried again at the next open.
    void UpgradeData(CDaoDatabase* db, const UserTalk& talk) override;
    QList<TableDeclaration> DeclaredTables() const override;
    // Clears the module's formula variables and saves the default print
    // settings of the print flags 120 to 130.
    void InitDefaults(CDaoDatabase* db, int year) override;
    void GetRights(QStringList& codes, QStringList& names) override;
    void GetReferenceColumns(const QString& keyKind, KeyHolders& holders) override;
    // Refused while appropriation slips are dated between the old and the
    // new start (moving the start of period 13 later is always allowed).
    bool CheckPeriodChange(int period, const QString& newStart, const QString& oldStart, UserMessage* why) override;
    void ApplyPeriodChange(int period, const QString& newStart, const QString& oldStart) override;
    // The report function "bmys"(form, columns[, subject mask[, unit mask]]).
    int CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                            int* type) override;
    // Outside edition dpx the first popup of menu 319; in dpx only its first
    // entry and "拷贝当前数据文件 ...".
    fw::MenuPtr GetModuleMenu() override;
    // Guards the template list's delete, copy, structure import and paste
    // on the department budget table.
    bool CheckTemplateCommand(int id) override;
    // Besides the framework's test: where the configuration fixes the
    // department tables' design (the department fills the tables its upper
    // unit designed), no table of the department budget changes, whatever
    // command would change it; the overview (form 0) may.
    bool MayChangeDefinition(int templateNumber, int formNumber, QString& why) const override;

    // A YsZb-shaped table; the two indexes of the year file's own YsZb only
    // when the name is "YsZb" (any case).
    static void CreateYsZbTable(int wordWidth, const QString& table, CDaoDatabase* db) { BudgetTables::CreateYsZbTable(wordWidth, table, db); }
    // Named "YsZbDir" (any case): the header table with its two indexes and
    // the four text tables. Any other name: a staging table of the older
    // layout, which keeps three body columns TXT0 … TXT2 after TP.
    static void CreateYsZbDirTable(int wordWidth, const QString& table, CDaoDatabase* db) { BudgetTables::CreateYsZbDirTable(wordWidth, table, db); }
    // YsZbFile0 … YsZbFile3, each indexed on DH; the note columns NT0 and
    // NT1 are 250 bytes wide in the first and one byte in the others.
    static void CreateYsZbFileTables(CDaoDatabase* db) { BudgetTables::CreateYsZbFileTables(db); }
    static void CreateBmYsTable(CDaoDatabase* db) { BudgetTables::CreateBmYsTable(db); }

private:
    Configuration m_configuration;
    ItemLedger m_itemLedger;
    QList<BudgetTemplateClasses> m_provided;
};

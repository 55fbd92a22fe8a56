#pragma once
// The budget-indicator module descriptor (module 12) and the builders of the
// budget tables: the indicator document headers YsZbDir with their text
// tables YsZbFile0 … YsZbFile3, the indicator rows YsZb and the department
// budget rows BmYs. The builders are static so that a module that does not
// register this one (the treasury module's exchange files) builds the same
// tables.
#include "forms/CFormDataType.h"

#include <QString>

class CDaoDatabase;

class CZbDataType : public CFormDataType {
public:
    static constexpr int kModuleNumber = 12;
    // The width of the document-number word WNZ in every table built here.
    static constexpr int kWordWidth = 40;

    CZbDataType();
    ~CZbDataType() override;

    // A YsZb-shaped table; the two indexes of the year file's own YsZb only
    // when the name is "YsZb" (any case).
    static void CreateYsZbTable(int wordWidth, const QString& table, CDaoDatabase* db);
    // Named "YsZbDir" (any case): the header table with its two indexes and
    // the four text tables. Any other name: a staging table of the older
    // layout, which keeps three body columns TXT0 … TXT2 after TP.
    static void CreateYsZbDirTable(int wordWidth, const QString& table, CDaoDatabase* db);
    // YsZbFile0 … YsZbFile3, each indexed on DH; the note columns NT0 and
    // NT1 are 250 bytes wide in the first and one byte in the others.
    static void CreateYsZbFileTables(CDaoDatabase* db);
    static void CreateBmYsTable(CDaoDatabase* db);
};

// The registered budget module descriptor; nullptr when the application
// object does not register the module.
CZbDataType* GetBudgetDataType();

#pragma once
// Dialog 832: gives a report or sub-table of the year file its number, name
// and 上报表号 when it is first saved or added.
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;

// One row of the report catalogue bbInfo7.
struct ReportCatalogEntry {
    int nNo = 0;
    QString sSubNo;
    QString sNa;
    QString srptNo;

    void Clear() { *this = ReportCatalogEntry(); }
    // Takes the row of (number, sub-table number) when the catalogue has it.
    bool Load(int number, const QString& subNo, CDaoDatabase* db);
    bool operator==(const ReportCatalogEntry&) const = default;
};

class ReportSaveDialog : public CLxDlg {
    Q_OBJECT
public:
    // Modes: 0 "保存母表", 1 "新增母、子表", 2 "新增子表". The renaming
    // modes of the report tree are not offered here.
    ReportSaveDialog(int mode, int number, const QString& subNo, CDaoDatabase* db, QWidget* parent = nullptr);
    ~ReportSaveDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    int Mode() const { return m_mode; }
    ReportCatalogEntry masterEntry;
    ReportCatalogEntry subEntry;
    ReportCatalogEntry givenEntry;

private:
    // The next free child number under the given sub-table number, and the
    // greatest sibling name (empty when there are no siblings).
    QString NextSubNo(QString* lastName) const;
    bool Fail(const QString& text, CFilterEdit* field);

    int m_mode = 0;
    CDaoDatabase* m_db = nullptr;
    CFilterEdit* m_masterNo = nullptr;
    CFilterEdit* m_masterName = nullptr;
    CFilterEdit* m_masterRptNo = nullptr;
    CFilterEdit* m_subNo = nullptr;
    CFilterEdit* m_subName = nullptr;
    CFilterEdit* m_subRptNo = nullptr;
};

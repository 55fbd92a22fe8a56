#pragma once
// Dialog 832: gives a report or sub-table of the year file its number, name
// and 上报表号 when it is first saved or added.
#include "report/ReportCatalogEntry.h"
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;

class ReportSaveDialog : public CLxDlg {
    Q_OBJECT
public:
    // Modes: 0 "保存母表", 1 "新增母、子表", 2 "新增子表", 3 "修改母表",
    // 4 "修改子表". Modes 3 and 4 renumber the stored table on OK and close
    // only when that succeeds.
    ReportSaveDialog(int mode, int number, const QString& subNo, CDaoDatabase* db, QWidget* parent = nullptr);
    ~ReportSaveDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    int Mode() const { return m_mode; }
    // Modes 0 and 1: the stored report whose number the operator agreed to
    // give the new table (asked at OK), -1 when the number was free.
    int Replaces() const { return m_replaces; }
    ReportCatalogEntry masterEntry;
    ReportCatalogEntry subEntry;
    ReportCatalogEntry givenEntry;

private:
    // The next free child number under the given sub-table number, and the
    // greatest sibling name (empty when there are no siblings).
    QString NextSubNo(QString* lastName) const;
    bool Fail(const QString& text, CFilterEdit* field);
    // Modes 3 and 4: gives the stored table its new number and texts.
    bool Renumber();

    int m_mode = 0;
    int m_replaces = -1;
    CDaoDatabase* m_db = nullptr;
    // The catalogue rows as the dialog found them, for renumbering.
    ReportCatalogEntry m_storedMaster;
    ReportCatalogEntry m_storedSub;
    CFilterEdit* m_masterNo = nullptr;
    CFilterEdit* m_masterName = nullptr;
    CFilterEdit* m_masterRptNo = nullptr;
    CFilterEdit* m_subNo = nullptr;
    CFilterEdit* m_subName = nullptr;
    CFilterEdit* m_subRptNo = nullptr;
};

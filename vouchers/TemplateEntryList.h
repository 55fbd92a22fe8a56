#pragma once
// The line list of the entry-template dialog (control 1014): the lines of
// the current template. New, modify, delete and paste (lines of a template
// of this or another data file) need the maintenance right.
#include "ui/CLxListCtrl.h"
#include "vouchers/TemplateEntryRecord.h"

class CDaoDatabase;

class TemplateEntryList : public CLxListCtrl {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 525;

    explicit TemplateEntryList(CDaoDatabase* db, QWidget* parent = nullptr);
    ~TemplateEntryList() override;

    void SetupColumns();
    // The lines of the template ("" empties the list).
    void Load(const QString& templateNumber);
    const QString& TemplateNumber() const { return m_templateNumber; }
    const TemplateEntryArray& Lines() const { return m_lines; }
    int SelectNumber(const QString& line);

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    int GetClipboardFormat() const override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& ids) const override;
    // The template number, then the selected line numbers.
    void CopyItems(bool cut) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

    bool m_maintain = false;

Q_SIGNALS:
    void ListChanged();

private:
    void SelectRow(int item);

    CDaoDatabase* m_db;
    QString m_templateNumber;
    TemplateEntryRecord m_current;
    TemplateEntryArray m_lines;
};

#pragma once
// The line list of the entry-template dialog (control 1014): the lines of
// the current template. New, modify, delete and paste (lines of a template
// of this or another data file) need the maintenance right.
#include "ledger/ChartAccess.h"
#include "ui/RecordList.h"
#include "vouchers/TemplateEntryRecord.h"

class TemplateEntryList : public RecordList<TemplateEntryRecord> {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 525;

    explicit TemplateEntryList(CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~TemplateEntryList() override;

    // The lines of the template ("" empties the list).
    void Load(const QString& templateNumber);
    const QString& TemplateNumber() const { return m_templateNumber; }

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    // The template number, then the selected line numbers.
    void CopyItems(bool cut) override;
    void OnPaste() override;

    bool m_maintain = false;

protected:
    void ReadRows(QList<TemplateEntryRecord>& rows) override;
    QStringList RowTexts(const TemplateEntryRecord& row) const override;
    QString RowKey(const TemplateEntryRecord& row) const override;
    std::optional<TemplateEntryRecord> EditRow(const TemplateEntryRecord& from, bool isNew) override;
    // The last line is selected afterwards.
    int DeleteRows(const QList<int>& items) override;

private:
    // Whether the current template has lines in the database.
    bool HasLines();

    QString m_templateNumber;

private:
    ChartAccessFor m_chartAccess;
};

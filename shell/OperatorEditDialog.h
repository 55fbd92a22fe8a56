#pragma once
// Number and name of a new or an existing operator. OK stores them (a new
// number moves the operator's rights and references with him) and closes.
#include "ui/PlacementDialog.h"

class CDaoDatabase;
class CFilterEdit;
class QLineEdit;

class OperatorEditDialog : public PlacementDialog {
    Q_OBJECT
public:
    OperatorEditDialog(CDaoDatabase* db, const QString& number, const QString& name, bool isNew,
                       QWidget* parent = nullptr);
    ~OperatorEditDialog() override;

    const QString& GetNumber() const { return m_number; }
    const QString& GetName() const { return m_name; }

    bool OnInitDialog() override;
    bool ValidateOK() override;

protected:
    void DoDataExchange(bool save) override;

private:
    CDaoDatabase* m_db;
    QString m_number;
    QString m_name;
    QString m_oldNumber;
    QString m_oldName;
    bool m_isNew;
    QLineEdit* m_numberEdit = nullptr;
    CFilterEdit* m_nameEdit = nullptr;
};

/*
 * Extends the document list dialog with drop-downs for number word, department and month. The
 * chosen values live in m_numberWord, m_department and m_month: FillFilters sets the boxes from
 * them, TakeFilters reads them back, and Filter copies them into the filter for the query. In each
 * of these boxes entry 0 is empty and stands for no restriction. The class code comes from the
 * constructor and has no control here.
 */
#include "budget/IndicatorDocFilterDialog.h"

#include "fiscal/ClassItemCombo.h"
#include "budget/DocNumberWords.h"
#include "budget/IndicatorDocListCtrl.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/DimLevels.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/FillMonthCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

QComboBox* AddCombo(QWidget* owner, QGridLayout* grid, int row, int column, int id, const QString& caption)
{
    auto* box = new QComboBox(owner);
    fw::SetControlId(box, id);
    auto* label = new QLabel(caption, owner);
    // With the box as buddy, the letter marked by & in the caption moves the focus to it. Caption
    // and box take two neighbouring grid columns, so a pair placed at column 2 also fills column
    // 3.
    label->setBuddy(box);
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    return box;
}

// The entry whose text begins with the prefix; 0 (the empty entry) when none.
int EntryBeginningWith(const QComboBox* box, const QString& prefix)
{
    // Every text begins with an empty prefix, so without this test the first real entry would be
    // chosen.
    if (prefix.isEmpty()) {
        return 0;
    }
    for (int i = 1; i < box->count(); ++i) {
        if (box->itemText(i).startsWith(prefix)) {
            return i;
        }
    }
    return 0;
}

} // namespace

IndicatorDocFilterDialog::IndicatorDocFilterDialog(const ItemLedger& itemLedger, CDaoDatabase* db,
                                                   const QString& typeName, int classIndex,
                                                   const QStringList& numbers, bool unreviewed, bool reviewed,
                                                   const QString& department, const QString& numberWord,
                                                   const QString& month, const QString& classCode, bool twoMakers,
                                                   QWidget* parent)
    : IndicatorDocListDialog(itemLedger.Levels(), db, IDD, typeName, classIndex, numbers, unreviewed, reviewed,
                             parent)
    , m_itemLedger(itemLedger)
    , m_classCode(classCode)
{
    m_department = department;
    m_numberWord = numberWord;
    m_month = month;
    m_list->m_twoMakers = twoMakers;
    m_wordBox = AddCombo(this, m_filters, 0, 2, IDC_WORD, QStringLiteral("&W.文号："));
    m_departmentBox = AddCombo(this, m_filters, 1, 0, IDC_DEPARTMENT, QStringLiteral("&B.业务部门："));
    m_monthBox = AddCombo(this, m_filters, 1, 2, IDC_MONTH, QStringLiteral("&T.月份："));
    // A drop-down that closes on another value filters again.
    for (QComboBox* box : {m_departmentBox, m_wordBox, m_monthBox}) {
        // activated comes only from a choice by the user, so the setCurrentIndex calls in
        // FillFilters start no query. It also comes when the same entry is picked again, which is
        // why the values are compared.
        fw::ConnectControl(box, qOverload<int>(&QComboBox::activated), this, [this] {
            // Copied first, because TakeFilters overwrites the members.
            const QString department = m_department;
            const QString word = m_numberWord;
            const QString month = m_month;
            TakeFilters();
            if (department != m_department || word != m_numberWord || month != m_month) {
                BuildQuery();
            }
        });
    }
}

IndicatorDocFilterDialog::~IndicatorDocFilterDialog() = default;

bool IndicatorDocFilterDialog::OnInitDialog()
{
    // Set before the base class initialises, so that it already holds for whatever is built there.
    m_list->m_showWordNumber = true;
    return IndicatorDocListDialog::OnInitDialog();
}

void IndicatorDocFilterDialog::FillFilters()
{
    m_class->clear();
    m_class->addItems({QString(), QStringLiteral("一般预算支出"), QStringLiteral("基金预算支出"),
                       QStringLiteral("其他项目")});
    // A class index outside the four entries falls back to the empty one.
    m_class->setCurrentIndex(m_classIndex >= 0 && m_classIndex < m_class->count() ? m_classIndex : 0);

    SetExtendedUI(m_departmentBox);
    FillClassItemCombo(m_departmentBox, m_itemLedger.Levels(), m_db);
    m_departmentBox->insertItem(0, QString());
    // m_department has the group number in front, which the entries lack, so its first character
    // is skipped.
    const int department = EntryBeginningWith(m_departmentBox, m_department.mid(1));
    m_departmentBox->setCurrentIndex(department);
    if (department == 0) {
        // A department that is not in the box is dropped, so that the filter does not restrict by
        // something the operator cannot see.
        m_department.clear();
    }

    SetExtendedUI(m_wordBox);
    m_wordBox->clear();
    m_wordBox->addItem(QString());
    if (m_db) {
        m_wordBox->addItems(LoadNumberWords(m_db));
    }
    int word = 0;
    for (int i = 1; i < m_wordBox->count() && !m_numberWord.isEmpty(); ++i) {
        // Compared as a whole, unlike the department, because one word may be the beginning of
        // another, as 财 is of 财预.
        if (m_wordBox->itemText(i) == m_numberWord) {
            word = i;
            break;
        }
    }
    m_wordBox->setCurrentIndex(word);
    if (word == 0) {
        m_numberWord.clear();
    }

    FillMonthCombo(m_monthBox, true);
    m_monthBox->setCurrentIndex(EntryBeginningWith(m_monthBox, m_month));
    m_unreviewedBox->setChecked(m_unreviewed);
    m_reviewedBox->setChecked(m_reviewed);
}

void IndicatorDocFilterDialog::TakeFilters()
{
    IndicatorDocListDialog::TakeFilters();
    const QString department = m_departmentBox->currentText();
    if (m_departmentBox->currentIndex() > 0 && !department.isEmpty()) {
        const int group = ClassificationGroup(2);
        // Puts the group number before the code cut from the entry. If the group were 4 and the
        // code length 2, an entry beginning with 01 would give 401, the form FillFilters expects.
        m_department = QString::number(group) + department.left(m_itemLedger.Levels().Length(group, 0));
    } else {
        m_department.clear();
    }
    m_numberWord = m_wordBox->currentIndex() > 0 ? m_wordBox->currentText() : QString();
    const QString month = m_monthBox->currentText();
    // Keeps the text before the first space; an entry without a space is taken whole, since left
    // returns the full string for -1.
    m_month = m_monthBox->currentIndex() > 0 ? month.left(month.indexOf(QLatin1Char(' '))) : QString();
}

IndicatorDocFilter IndicatorDocFilterDialog::Filter() const
{
    IndicatorDocFilter filter = IndicatorDocListDialog::Filter();
    // Fixed for this dialog, whatever the base filter holds; the fields below likewise replace its
    // values.
    filter.expenditure = true;
    filter.kindPattern = m_classCode;
    filter.department = m_department;
    filter.numberWord = m_numberWord;
    filter.month = m_month;
    return filter;
}

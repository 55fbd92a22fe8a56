#include "forms/CLxPublicSheet.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "core/TextHelpers.h"
#include "forms/CFormDataType.h"
#include "forms/CLxDoc.h"
#include "forms/CLxPublicPage1.h"
#include "forms/CLxPublicPage2.h"
#include "forms/CLxPublicPage3.h"
#include "forms/CLxPublicPage4.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "platform/fw/FieldLimits.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/Installation.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// More cells than any header can hold: such a block is not walked cell by
// cell, the count alone tells.
constexpr long long kMostCellsWalked = 1000000;

} // namespace

CLxPublicSheet::CLxPublicSheet(CLxDoc* doc, const QString& caption, QWidget* parent, int firstPage)
    : CLxDlg(0, parent)
    , m_doc(doc)
    , m_firstPage(firstPage)
{
    setWindowTitle(caption);
    m_working.SetKeys(doc->m_pDatabase, doc->m_definition.nFlag, doc->m_definition.nForm);
    if (m_working.Load() == 0) {
        // Never stored: the module's defaults that the document built.
        m_working = doc->m_definition;
        m_working.SetKeys(doc->m_pDatabase, doc->m_definition.nFlag, doc->m_definition.nForm);
    } else {
        m_working.LoadColumns();
        m_working.LoadHeaderBlocks();
        m_working.LoadNotes();
        doc->ApplyColumnVisibility(m_working);
    }
    m_baseline = m_working;

    m_tabs = new QTabWidget(this);
    m_page1 = new CLxPublicPage1(doc, &m_working, m_tabs);
    m_page2 = new CLxPublicPage2(doc, &m_working, m_tabs);
    m_page3 = new CLxPublicPage3(doc, &m_working, m_tabs);
    m_page4 = new CLxPublicPage4(doc, &m_working, m_tabs);
    m_tabs->addTab(m_page1, QStringLiteral("综合设置"));
    m_tabs->addTab(m_page2, QStringLiteral("栏 属 性"));
    m_tabs->addTab(m_page3, QStringLiteral("栏头属性"));
    m_tabs->addTab(m_page4, QStringLiteral("表头表尾属性"));
    m_page1->OnInitDialog();
    m_page2->OnInitDialog();
    m_page3->OnInitDialog();
    m_page4->OnInitDialog();
    fw::ConnectControl(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Leaving page 1 keeps what was typed there; coming back shows the
        // rows the blocks now need.
        if (index == 0) {
            m_page1->OnSetActive();
        } else {
            m_page1->DoDataExchange(true);
        }
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("确定")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    resize(920, 460);
}

CLxPublicSheet::~CLxPublicSheet() = default;

bool CLxPublicSheet::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // The pages' lists take Enter for themselves.
    SetEnterMovesFocus(false);
    m_tabs->setCurrentIndex(std::clamp(m_firstPage, 0, m_tabs->count() - 1));
    return true;
}

bool CLxPublicSheet::CheckHeaderBlocks(QString& message) const
{
    return CheckHeaderBlocks(m_working, message);
}

bool CLxPublicSheet::CheckHeaderBlocks(const FormDefinition& def, QString& message)
{
    const long long shown = def.GetShownCount();
    long long listed = 0;
    bool duplicate = false;
    bool walked = true;
    QSet<QPair<int, int>> cells;
    for (const FormHeaderBlock& b : def.m_headerBlocks) {
        if (b.nCol2 < b.nCol1 || b.nRow2 < b.nRow1) {
            message = QStringLiteral("警告：栏头单元格定义存在不合适的矩形块\n左上角(%1,%2)，右下角(%3,%4)！！\n存盘吗？")
                          .arg(b.nCol1)
                          .arg(b.nRow1)
                          .arg(b.nCol2)
                          .arg(b.nRow2);
            return false;
        }
        const long long area = (static_cast<long long>(b.nCol2) - b.nCol1 + 1) *
                               (static_cast<long long>(b.nRow2) - b.nRow1 + 1);
        listed += area;
        if (area > kMostCellsWalked || listed > kMostCellsWalked) {
            walked = false;
            continue;
        }
        for (int c = b.nCol1; c <= b.nCol2; ++c) {
            for (int r = b.nRow1; r <= b.nRow2; ++r) {
                if (!walked) {
                    break;
                }
                const QPair<int, int> cell(c, r);
                if (cells.contains(cell)) {
                    duplicate = true;
                }
                cells.insert(cell);
            }
        }
    }
    if (duplicate) {
        message = QStringLiteral("警告：栏头单元格定义存在重复矩形块！！ 存盘吗？");
        return false;
    }
    if (listed != static_cast<long long>(def.nTopNum) * shown) {
        message = QStringLiteral("警告：栏头单元块未定义完备！ 存盘吗？");
        return false;
    }
    message.clear();
    return true;
}

bool CLxPublicSheet::FormNumberInUse(int form) const
{
    CDaoDatabase* db = m_doc->m_pDatabase;
    if (FormDefinition::IsFormStored(m_working.nFlag, form, db)) {
        return true;
    }
    FormEntry entry;
    auto* dt = m_doc->FormModule();
    return dt && dt->FindForm(entry, m_working.nFlag, form) != nullptr;
}

void CLxPublicSheet::OnOK()
{
    m_stored = false;
    // A refused value of the first page: the page in front, the caret in
    // the field with its text selected.
    const auto backTo = [this](QWidget* field) {
        m_tabs->setCurrentIndex(0);
        HoldRefusedField(field);
    };
    if (!m_page1->DoDataExchange(true)) {
        backTo(m_page1->FormNumberField());
        return;
    }
    m_working.sFna = TrimTrailingChars(m_working.sFna, u" ");
    if (m_working.sFna.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("标题名称不能为空，返回修改。"));
        backTo(m_page1->TitleField());
        return;
    }
    // A title that fitted before per-page sums were ticked no longer does
    // with the tab in front: refused here rather than by the engine.
    const int mostTitle = CLxPublicPage1::MostTitleBytes(m_working.m_nPageSum != 0);
    if (const QString fault = fw::ColumnFaultText(QStringLiteral("标题名称"), m_working.sFna, mostTitle); !fault.isEmpty()) {
        fw::AfxMessageBox(fault, fw::MB_ICONEXCLAMATION);
        backTo(m_page1->TitleField());
        return;
    }
    if (!m_page1->TopRowsInRange()) {
        fw::AfxMessageBox(QStringLiteral("栏头行数不合适，返回修改。"));
        backTo(m_page1->TopRowsField());
        return;
    }
    m_working.nTopNum = m_page1->TopRowsTyped();

    const bool changed = m_working != m_baseline;
    const bool renumbered = m_working.nForm != m_baseline.nForm;
    const bool retitled = m_working.sFna != m_baseline.sFna;
    const auto refuseNumber = [this, &backTo] {
        fw::AfxMessageBox(QStringLiteral("文档模板的序号已被使用，返回修改！"), fw::MB_ICONERROR);
        backTo(m_page1->FormNumberField());
        return false;
    };
    const auto numberFree = [this, &refuseNumber] {
        return !FormNumberInUse(m_working.nForm) || refuseNumber();
    };
    if (!m_doc->MayChangeDefinition(CLxDoc::kPropertiesSheet, m_baseline, m_working, numberFree)) {
        return;
    }
    // Asked only once nothing will refuse the change: a "yes" here stores it.
    QString warning;
    if (!CheckHeaderBlocks(warning) && fw::AfxMessageBox(warning, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }

    try {
        if (!Store(renumbered, changed)) {
            // The number was taken since it was checked above: nothing stored.
            refuseNumber();
            return;
        }
    } catch (const std::exception& e) {
        // Nothing was stored: the sheet stays open with the user's edits.
        fw::ReportException(e);
        return;
    }
    m_stored = renumbered || changed;
    if (renumbered || retitled) {
        ShowFormInList();
    }
    EndDialog(fw::IDOK);
}

bool CLxPublicSheet::Store(bool renumbered, bool changed)
{
    CDaoDatabase* db = m_doc->m_pDatabase;
    const int flag = m_working.nFlag;
    const int oldForm = m_baseline.nForm;
    const int newForm = m_working.nForm;
    FormDefinition stored = m_working;
    auto yearWork = [&] {
        if (renumbered) {
            // Checked again in the write: another window may have stored a
            // form under the number since the sheet looked.
            if (FormDefinition::IsFormStored(flag, newForm, db)) {
                return false;
            }
            FormDefinition::RenumberPrintSettings(flag, oldForm, newForm, db);
        }
        if (changed) {
            m_doc->ApplyColumnVisibility(stored);
            stored.SetKeys(db, flag, newForm);
            // The layout under the old number goes; the print settings
            // stay, moved above when the number changed.
            FormDefinition::DeleteLayout(flag, oldForm, db);
            stored.SaveForm();
        }
        return true;
    };
    CDaoDatabase* settings = GetSettingsDatabase();
    bool written = false;
    if (renumbered && settings && settings != db) {
        // The remembered query texts move with the form; they are kept
        // only when the year file's part commits.
        written = RunInTransactionIf(settings, [&] {
            ParamRec(settings).Rename(CLxDoc::kQueryTextCode, flag, QString::number(oldForm), QString::number(newForm));
            return RunInTransactionIf(db, yearWork);
        });
    } else {
        written = RunInTransactionIf(db, yearWork);
    }
    if (!written) {
        return false;
    }
    if (renumbered) {
        // The open document is now the form under its new number: its close
        // writes the query texts there, not back under the old one.
        m_doc->m_formEntry.nForm = newForm;
        m_doc->m_definition.nForm = newForm;
    }
    return true;
}

void CLxPublicSheet::ShowFormInList()
{
    auto* dt = m_doc->FormModule();
    if (!dt) {
        return;
    }
    dt->RefreshModuleWindow();
    CLxTemplateList* list = dt->TemplateList();
    const int row = dt->GetFormIndex(m_working.nFlag, m_working.nForm);
    if (list && row >= 0 && row < list->GetItemCount()) {
        list->SelectRow(row, true);
    }
}

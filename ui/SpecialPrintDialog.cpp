/*
 * Runs the dialog that shows one print layout's items and lets its paper size be edited. The
 * constructor builds and connects the controls; OnInitDialog then fills them and takes the first
 * layout. m_layoutCode names the layout in use, and FillItemList refreshes the list and the paper
 * after it changes. m_paperEditing separates two states: normally the layout box and the item list
 * are usable, while during paper editing only the paper controls are.
 */
#include "ui/SpecialPrintDialog.h"

#include "core/FileToolText.h"
#include "core/TextHelpers.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/CPrintJobBase.h"
#include "ui/PaperText.h"
#include "ui/PrintFieldList.h"
#include "ui/PrintHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// The database pointer is borrowed: it is kept for later reads and not released here, so it must
// outlive the dialog.
SpecialPrintDialog::SpecialPrintDialog(CDaoDatabase* db, QWidget* parent)
    : CLxDlg(IDD_SPECIAL_PRINT, parent)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("特殊打印设置"));

    m_layoutBox = new QComboBox(this);
    fw::SetControlId(m_layoutBox, IDC_SPECIAL_LAYOUT);
    m_list = new PrintFieldList(this);
    fw::SetControlId(m_list, IDC_SPECIAL_ITEMS);
    m_paperBox = new QComboBox(this);
    m_paperBox->setEditable(true);
    // Typed sizes stay in the edit part only; pressing Enter does not add them to the drop-down
    // list.
    m_paperBox->setInsertPolicy(QComboBox::NoInsert);
    fw::SetControlId(m_paperBox, IDC_SPECIAL_PAPER);
    m_paperButton = MakeButton(IDC_SPECIAL_PAPER_BUTTON, QStringLiteral("纸张"));
    m_paperCancel = MakeButton(IDC_SPECIAL_PAPER_CANCEL, QStringLiteral("取消"));

    auto* layoutLabel = new QLabel(QStringLiteral("&L.打印项目："), this);
    layoutLabel->setBuddy(m_layoutBox);
    auto* paperLabel = new QLabel(QStringLiteral("&P.纸张尺寸："), this);
    paperLabel->setBuddy(m_paperBox);

    auto* grid = new QGridLayout(this);
    grid->addWidget(layoutLabel, 0, 0);
    grid->addWidget(m_layoutBox, 0, 1, 1, 4);
    grid->addWidget(m_list, 1, 0, 1, 5);
    grid->addWidget(paperLabel, 2, 0);
    grid->addWidget(m_paperBox, 2, 1, 1, 2);
    grid->addWidget(m_paperButton, 2, 3);
    grid->addWidget(m_paperCancel, 2, 4);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    m_layoutBox->setMinimumWidth(240);
    m_list->setMinimumSize(880, 300);

    MapCommand(IDC_SPECIAL_PAPER_BUTTON, [this] { OnPaperButton(); });
    MapCommand(IDC_SPECIAL_PAPER_CANCEL, [this] { OnPaperCancel(); });
    MapCommand(kEnterCommand, [this] { OnEnter(); });
    fw::ConnectControl(m_layoutBox, &QComboBox::currentIndexChanged, this, [this] { OnLayoutChosen(); });
}

SpecialPrintDialog::~SpecialPrintDialog() = default;

bool SpecialPrintDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();

    QList<int> codes;
    QStringList names;
    // Without a print host both lists stay empty, and the layout code becomes -1 further down.
    if (PrintHost* host = GetPrintHost()) {
        host->GetDefaultParameters(0, -1, codes, names, m_db);
    }
    {
        // Filling the box changes its index, which would run OnLayoutChosen before the item list
        // has its columns.
        const QSignalBlocker block(m_layoutBox);
        m_layoutBox->clear();
        for (qsizetype i = 0; i < codes.size(); ++i) {
            // The code is padded to five characters, so the first four can be read back as a
            // number: 12 gives "12   " before the name, and left(4) yields 12.
            m_layoutBox->addItem(FormatString("%-5d%s", codes[i], names.value(i)));
        }
        m_layoutBox->setCurrentIndex(m_layoutBox->count() > 0 ? 0 : -1);
    }
    m_paperBox->clear();
    m_paperBox->addItems(PaperList());

    m_list->Init();
    m_list->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    m_list->SetColumns({60, 150, 120, 60, 60, 60, 60, 120, 150},
                       {QStringLiteral("序号"), QStringLiteral("字域名称"), QStringLiteral("打印坐标"),
                        QStringLiteral("字高"), QStringLiteral("字粗"), QStringLiteral("斜体"),
                        QStringLiteral("下划线"), QStringLiteral("字样"), QStringLiteral("打印宽度")});
    m_layoutCode = m_layoutBox->currentIndex() < 0 ? -1 : TextToInt(m_layoutBox->currentText().left(4));
    // A failed read is reported here and the dialog still opens.
    try {
        FillItemList();
    } catch (const std::exception& e) {
        fw::ReportException(e);
    }
    SetPaperEditing(false);
    return true;
}

void SpecialPrintDialog::OnLayoutChosen()
{
    const int code = m_layoutBox->currentIndex() < 0 ? -1 : TextToInt(m_layoutBox->currentText().left(4));
    // Choosing an entry with the code already in use does not read anything again.
    if (code == m_layoutCode) {
        return;
    }
    // Set before FillItemList, since ShowLayoutPaper loads the paper for this code.
    m_layoutCode = code;
    try {
        FillItemList();
    } catch (const std::exception& e) {
        fw::ReportException(e);
    }
}

void SpecialPrintDialog::FillItemList()
{
    m_list->Fill();
    ShowLayoutPaper();
}

void SpecialPrintDialog::ShowLayoutPaper()
{
    CPrintJobBase job;
    job.LoadPaperSize(m_layoutCode, m_db);
    ShowPaperText(m_paperBox, job.m_nPaperWidth, job.m_nPaperLength);
    // Keeps the text of the stored paper as shown, apart from what the user types afterwards.
    m_paperText = m_paperBox->currentText();
}

void SpecialPrintDialog::SetPaperEditing(bool on)
{
    m_paperEditing = on;
    // With the box and list disabled, the layout cannot be switched by the user between typing a
    // size and saving it.
    m_layoutBox->setEnabled(!on);
    m_list->setEnabled(!on);
    m_paperBox->setEnabled(on);
    m_paperButton->setText(on ? QStringLiteral("确认") : QStringLiteral("纸张"));
    m_paperCancel->setVisible(on);
    m_paperCancel->setEnabled(on);
}

void SpecialPrintDialog::OnPaperButton()
{
    if (!m_paperEditing) {
        // With no layout chosen (-1) there is nothing to save a paper for, so the button does
        // nothing.
        if (m_layoutCode > 0) {
            SetPaperEditing(true);
            m_paperBox->setFocus();
        }
        return;
    }
    CPrintJobBase job;
    job.LoadPaperSize(m_layoutCode, m_db);
    // Both sides start from the stored size before the typed text is read into them.
    int width = job.m_nPaperWidth;
    int length = job.m_nPaperLength;
    if (!ReadPaperText(m_paperBox->currentText(), width, length)) {
        fw::AfxMessageBox(QStringLiteral("未录入有效的纸张宽度！"));
        m_paperBox->setFocus();
        return;
    }
    // Each side must reach 500 in the job's own unit: 500 passes, 499 is refused. As after
    // unreadable text, editing stays on so the user can correct the entry.
    if (width < 500 || length < 500) {
        fw::AfxMessageBox(QStringLiteral("纸张太小！"));
        m_paperBox->setFocus();
        return;
    }
    job.m_nPaperWidth = width;
    job.m_nPaperLength = length;
    job.SavePaperSize(m_layoutCode, m_db);
    // Reads the size back from the database, so the box shows what was stored, not what was typed.
    ShowLayoutPaper();
    SetPaperEditing(false);
}

void SpecialPrintDialog::OnPaperCancel()
{
    if (!m_paperEditing) {
        return;
    }
    ShowLayoutPaper();
    SetPaperEditing(false);
}

void SpecialPrintDialog::OnEnter()
{
    // While the paper is edited, Enter must not open the change of an item.
    if (!m_paperEditing) {
        fw::ExecuteCommand(m_list, ID_ITEM_MODIFY);
    }
}

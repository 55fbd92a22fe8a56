#include "shell/CLxMainFrm.h"

#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "platform/fw/Resources.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/CLxTemplateBox.h"

#include <QLabel>
#include <QTabWidget>
#include <QStatusBar>

CLxMainFrm::CLxMainFrm()
{
    setObjectName(QStringLiteral("CLxMainFrm"));
    MapCommand(ID_VIEW_TEMPLATE_BOX, [this] { m_templateBox->setVisible(!m_templateBox->isVisible()); });
    MapUpdate(ID_VIEW_TEMPLATE_BOX, [this](fw::CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_templateBox && m_templateBox->isVisible() ? 1 : 0);
    });
    MapCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    MapUpdate(ID_VIEW_STATUS_BAR, [this](fw::CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(statusBar()->isVisible() ? 1 : 0);
    });
    MapCommand(fw::ID_APP_EXIT, [this] { close(); });
}

CLxMainFrm::~CLxMainFrm() = default;

int CLxMainFrm::OnCreate()
{
    if (fw::MainFrame::OnCreate() == -1) {
        return -1;
    }
    QStatusBar* bar = statusBar();
    m_operatorPane = new QLabel(bar);
    bar->addPermanentWidget(m_operatorPane);
    bar->addPermanentWidget(new QLabel(fw::LoadStringResource(fw::ID_INDICATOR_CAPS), bar));
    bar->addPermanentWidget(new QLabel(fw::LoadStringResource(fw::ID_INDICATOR_NUM), bar));

    m_templateBox = new CLxTemplateBox(this);
    m_templateBox->resize(250, 200);
    addDockWidget(Qt::LeftDockWidgetArea, m_templateBox);
    if (!m_templateBox->CreateTabs()) {
        return -1;
    }
    return 0;
}

void CLxMainFrm::OnUpdateFrameTitle(bool addToTitle)
{
    CLxApp* app = GetApp();
    if (!app) {
        fw::MainFrame::OnUpdateFrameTitle(addToTitle);
        return;
    }
    SetFrameTitleText(QStringLiteral("%1(%2)：").arg(app->GetProductName(), app->GetVersion()), addToTitle);
}

bool CLxMainFrm::OnClose()
{
    CLxApp* app = GetApp();
    CDaoDatabase* db = app ? app->GetSettingsDatabase() : nullptr;
    // Nothing stops the close: a setting that cannot be stored is reported.
    try {
        if (db && m_templateBox) {
            int index = m_templateBox->Tabs()->currentIndex();
            if (index < 0 || index >= m_templateBox->TabCount()) {
                index = 0;
            }
            RunInTransaction(db, [&] {
                ParamRec param(db);
                param.Delete(1201, -2);
                ParamRec row;
                row.Set(1201, -2, QStringLiteral("初始模块标签索引"), QString::number(index));
                param.Insert(row);
            });
        }
        if (app) {
            for (CLxDataType* dt : app->DataTypes()) {
                dt->SaveModuleSettings();
            }
        }
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    return fw::MainFrame::OnClose();
}

#pragma once
// The application the shell's tests run on: the base application with an
// edition's identity (data files ".qkd", product 18, build 48) and only the
// modules a test asks for, so that the shell is tested without the
// product's modules above it.
#include "platform/fw/Menu.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"

#include <QListWidget>

#include <utility>

// A module that only takes its tab: a number, a label, an empty list as its
// window and, when given one, a settings popup with one command.
class TabModule : public CLxDataType {
public:
    TabModule(int number, QString label, int settingsCommand = 0)
        : m_number(number)
        , m_label(std::move(label))
        , m_settingsCommand(settingsCommand)
    {
    }

    void RegisterTemplates() override
    {
        m_moduleNumber = m_number;
        m_tabLabel = m_label;
        AddDocTemplate(nullptr);
        CLxDataType::RegisterTemplates();
    }
    bool CreateModuleWindow(QWidget* templateBox) override
    {
        m_moduleWindow = new QListWidget(templateBox);
        return true;
    }
    fw::MenuPtr GetModuleMenu() override
    {
        if (m_settingsCommand == 0) {
            return nullptr;
        }
        fw::MenuPtr popup = fw::Menu::Create();
        popup->AppendMenu(m_settingsCommand, QStringLiteral("设置%1 ...").arg(m_number));
        return popup;
    }

private:
    int m_number;
    QString m_label;
    int m_settingsCommand;
};

class TestApp : public CLxApp {
public:
    // The command of the first module's settings popup.
    static constexpr int kSettingsCommand = 44990;

    // With tabs: module 1 "账务" with a settings popup, then module 3 "报表"
    // without one, as a program with two modules shows them.
    // dataFileExt: the configuration's code its new year files record.
    explicit TestApp(bool withTabs = false, QString dataFileExt = QStringLiteral("qkd"))
        : m_withTabs(withTabs)
        , m_dataFileExt(std::move(dataFileExt))
    {
    }

    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().version.clear();
        Identity().dataFileExt = m_dataFileExt;
        Identity().fileDescription = QStringLiteral("Quorel预算外资金管理数据文件");
        Identity().internalName = QStringLiteral("Lxqk");
        Identity().productName = QStringLiteral("Quorel预算外资金管理财务软件");
    }
    void CreateDataTypes() override
    {
        if (m_withTabs) {
            (new TabModule(1, QStringLiteral("账务"), kSettingsCommand))->Create();
            (new TabModule(3, QStringLiteral("报表")))->Create();
        }
    }
    int GetBuildNumber() const override { return CLxApp::GetBuildNumber() + 30; }

private:
    bool m_withTabs;
    QString m_dataFileExt;
};

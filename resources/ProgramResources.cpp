/*
 * Builds the program's menus, toolbars, key tables and message texts and enters them in the
 * framework's resource tables under numeric ids. RegisterProgramResources is the one function
 * callers use; the builders above it are private to the file. Menus and toolbars are handed over
 * as functions, which leaves the building to the resource layer, while key tables and strings are
 * handed over as finished values. One id can carry a menu, a toolbar, a key table and a text, so a
 * window type is followed by its id through the registrations. Command ids repeat across the
 * menus, often under other labels, so go by the id and not the text.
 */
#include "resources/ProgramResources.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Resources.h"
#include "platform/fw/ToolBarResource.h"
#include "resources/FormResource.h"
#include "resources/ProgramIcons.h"
#include "resources/ReportCalcIds.h"
#include "resources/ReportDocIds.h"
#include "resources/ReportRowIds.h"
#include "resources/ReportSumIds.h"
#include "resources/Resource.h"

#include <QIcon>
#include <QApplication>
#include <QStyle>

using fw::Menu;
using fw::MenuPtr;

namespace {

// The system popup: the same in the main window and in the report window.
void AddSystemPopup(Menu& bar)
{
    // AddPopup creates the popup and attaches it to the caller's bar in one step, so its place
    // depends on when the caller calls: second in the main window, after 文件, but seventh in the
    // report window, after 打印. An entry changed here changes in both bars.
    MenuPtr system = bar.AddPopup(QStringLiteral("系统(&X)"));
    system->AppendMenu(ID_YEAR_FILE_INFO, QStringLiteral("年度文件信息 ..."));
    system->AppendMenu(ID_NEW_YEAR_FILE, QStringLiteral("建立新年度数据文件 ..."));
    system->AppendMenu(ID_YEAR_END_TRANSFER, QStringLiteral("年末转账..."));
    system->AppendMenu(ID_BUSINESS_MONTH, QStringLiteral("设置业务月 ..."));
    system->AppendSeparator();
    system->AppendMenu(ID_OPERATORS, QStringLiteral("操作员及操作权限 ..."));
    system->AppendMenu(ID_VIEW_LOG, QStringLiteral("查看日志 ..."));
    system->AppendSeparator();
    system->AppendMenu(ID_BACKUP, QStringLiteral("数据备份 ..."));
    system->AppendMenu(ID_RESTORE, QStringLiteral("数据恢复 ..."));
    system->AppendMenu(ID_EXPORT_INTERFACE, QStringLiteral("导出标准接口数据 ..."));
    system->AppendSeparator();
    system->AppendMenu(ID_SQL_MAINTENANCE, QStringLiteral("SQL语言数据维护 ..."));
    system->AppendSeparator();
    system->AppendMenu(ID_COMPACT_DATA_FILE, QStringLiteral("整理当前年度数据文件"));
    system->AppendMenu(ID_COMPACT_LOG_FILE, QStringLiteral("整理当前年度日志文件"));
}

// MainFrameMenu and ReportMenu both call this last, so that 帮助 closes the bar. The command is the
// framework's fw::ID_HELP, which the main frame, dialog, list and tree context menus also use and
// which MainFrameAccelerators binds to F1.
void AddHelpPopup(Menu& bar)
{
    MenuPtr help = bar.AddPopup(QStringLiteral("帮助(&H)"));
    help->AppendMenu(fw::ID_HELP, QStringLiteral("帮助主题(&H)\tF1"));
}

// Popups appear from left to right in the order of the calls. The labels of this bar show six
// different keys, Alt+1, Alt+2, Ctrl+N, Ctrl+O, F12 and F1, and MainFrameAccelerators binds each
// of them to the same id as the entry here. A key has to be changed in both places, or the menu
// shows one key while another one works.
MenuPtr MainFrameMenu()
{
    MenuPtr bar = Menu::Create();
    // The & in a label marks the letter that reaches the entry from the keyboard, so 文件(&F) opens
    // with Alt+F; the text after a tab is the shortcut shown beside the entry. Two entries of one
    // popup with the same letter would compete for it.
    MenuPtr file = bar->AddPopup(QStringLiteral("文件(&F)"));
    file->AppendMenu(ID_LOGIN_AGAIN, QStringLiteral("操作环境注册 ...\tAlt+1"));
    file->AppendMenu(ID_SET_PASSWORD, QStringLiteral("设置或更改口令"));
    file->AppendSeparator();
    file->AppendMenu(fw::ID_FILE_NEW, QStringLiteral("新建(&N)\tCtrl+N"));
    file->AppendMenu(fw::ID_FILE_OPEN, QStringLiteral("打开(&O)...\tCtrl+O"));
    file->AppendSeparator();
    file->AppendMenu(ID_CALCULATOR, QStringLiteral("计算器(D)...\tF12"));
    file->AppendMenu(ID_DATA_CHECK, QStringLiteral("数据关系检测..."));
    file->AppendSeparator();
    file->AppendMenu(fw::ID_FILE_PRINT_SETUP, QStringLiteral("打印设置(&R)..."));
    file->AppendMenu(ID_SPECIAL_PRINT, QStringLiteral("特殊打印设置 ..."));
    file->AppendSeparator();
    file->AppendMenu(fw::ID_APP_EXIT, QStringLiteral("退出(&X)"));

    // The position of this call puts 系统 between 文件 and 查看. The helper takes the menu itself, hence
    // the dereference, and adds to it in place.
    AddSystemPopup(*bar);

    MenuPtr view = bar->AddPopup(QStringLiteral("查看(&V)"));
    view->AppendMenu(ID_VIEW_TOOLBAR, QStringLiteral("工具栏(&T)"));
    view->AppendMenu(ID_VIEW_STATUS_BAR, QStringLiteral("状态栏(&S)"));
    view->AppendMenu(ID_VIEW_TEMPLATE_BOX, QStringLiteral("模板框(&G)\tAlt+2"));
    view->AppendSeparator();
    view->AppendMenu(ID_CHANGE_BACKGROUND, QStringLiteral("改变框架背景图案..."));

    AddHelpPopup(*bar);
    return bar;
}

// The report window's menu bar: the report's own 文件, the editing, format,
// calculation (填制) and printing commands of the view, then the program's
// 系统 and 帮助.
MenuPtr ReportMenu()
{
    // Some commands sit elsewhere than in MainFrameMenu: printer setup and special printing are
    // under 打印 and the calculator is under 填制, not under 文件. The ids are the same, so moving an
    // entry between popups does not change which command it sends.
    MenuPtr bar = Menu::Create();
    MenuPtr file = bar->AddPopup(QStringLiteral("文件(&F)"));
    file->AppendMenu(ID_LOGIN_AGAIN, QStringLiteral("操作环境注册 ...\tAlt+1"));
    file->AppendMenu(ID_SET_PASSWORD, QStringLiteral("设置或更改口令"));
    file->AppendSeparator();
    file->AppendMenu(fw::ID_FILE_NEW, QStringLiteral("新建(&N)\tCtrl+N"));
    file->AppendMenu(fw::ID_FILE_OPEN, QStringLiteral("打开(&O)...\tCtrl+O"));
    file->AppendMenu(fw::ID_FILE_CLOSE, QStringLiteral("关闭(&C)\tCtrl+F4"));
    file->AppendSeparator();
    file->AppendMenu(fw::ID_FILE_SAVE, QStringLiteral("保存(&S)\tCtrl+S"));
    file->AppendMenu(fw::ID_FILE_SAVE_AS, QStringLiteral("另存为(&A)..."));
    file->AppendSeparator();
    // One choice offered as two commands: the save format is either a file or the database, each
    // with its own id. The builder marks neither as current.
    file->AppendMenu(ID_SAVE_FORMAT_FILE, QStringLiteral("表保存格式：文件"));
    file->AppendMenu(ID_SAVE_FORMAT_DATABASE, QStringLiteral("表保存格式：数据库"));
    file->AppendSeparator();
    file->AppendMenu(ID_DATA_CHECK, QStringLiteral("数据关系检测..."));
    file->AppendSeparator();
    file->AppendMenu(fw::ID_APP_EXIT, QStringLiteral("退出(&X)"));

    MenuPtr edit = bar->AddPopup(QStringLiteral("编辑(&E)"));
    edit->AppendMenu(fw::ID_EDIT_UNDO, QStringLiteral("撤消(&U)\tCtrl+Z"));
    edit->AppendMenu(fw::ID_EDIT_REDO, QStringLiteral("恢复撤消(&R)\tCtrl+Y"));
    edit->AppendSeparator();
    edit->AppendMenu(fw::ID_EDIT_CUT, QStringLiteral("剪切(&T)\tCtrl+X"));
    edit->AppendMenu(fw::ID_EDIT_COPY, QStringLiteral("复制(&C)\tCtrl+C"));
    edit->AppendMenu(fw::ID_EDIT_PASTE, QStringLiteral("粘贴(&P)\tCtrl+V"));
    edit->AppendSeparator();
    edit->AppendMenu(ID_REPORT_INSERT_ROWS_COLUMNS, QStringLiteral("增加行、栏 ..."));
    edit->AppendMenu(ID_REPORT_DELETE_ROWS_COLUMNS, QStringLiteral("删除行、栏 ..."));
    edit->AppendSeparator();
    edit->AppendMenu(ID_EDIT_CELL_FORMULA, QStringLiteral("单元格文本编辑 ...\tCtrl+Enter"));
    edit->AppendSeparator();
    // The four editing states are separate commands and none is marked as current here. F2 and F3
    // mean something else in FormAccelerators, where they send ID_ACTIVATE_CELL and
    // fw::ID_EDIT_REPEAT, so that table does not fit this menu.
    edit->AppendMenu(ID_EDIT_STATE_TEXT, QStringLiteral("母表正文编辑状态\tF2"));
    edit->AppendMenu(ID_EDIT_STATE_SUBTABLE, QStringLiteral("子表正文编辑状态\tF3"));
    edit->AppendMenu(ID_EDIT_STATE_FETCH, QStringLiteral("取数公式编辑状态\tF4"));
    edit->AppendMenu(ID_EDIT_STATE_AUDIT, QStringLiteral("审核公式编辑状态"));

    MenuPtr view = bar->AddPopup(QStringLiteral("查看(&V)"));
    view->AppendMenu(ID_VIEW_FORMAT_BAR, QStringLiteral("对话栏(&D)"));
    view->AppendMenu(ID_VIEW_TEMPLATE_BOX, QStringLiteral("模板框(&G)\tAlt+2"));

    MenuPtr format = bar->AddPopup(QStringLiteral("格式(&O)"));
    format->AppendMenu(ID_REPORT_FONT, QStringLiteral("字体 ..."));
    format->AppendMenu(ID_REPORT_BOLD, QStringLiteral("粗体(&B)"));
    format->AppendMenu(ID_REPORT_ITALIC, QStringLiteral("斜体(&I)"));
    format->AppendMenu(ID_REPORT_UNDERLINE, QStringLiteral("下划线(&U)"));
    format->AppendSeparator();
    // This submenu is created on its own, filled, and then hung in with AppendPopup. Its place in
    // 格式 comes from the AppendPopup call and not from this line: below the separator and above
    // 单元格版面.
    MenuPtr align = Menu::Create();
    align->AppendMenu(ID_REPORT_ALIGN_LEFT, QStringLiteral("居左"));
    align->AppendMenu(ID_REPORT_ALIGN_CENTRE, QStringLiteral("居中"));
    align->AppendMenu(ID_REPORT_ALIGN_RIGHT, QStringLiteral("居右"));
    align->AppendMenu(ID_REPORT_ALIGN_SPREAD, QStringLiteral("分散居中"));
    align->AppendSeparator();
    align->AppendMenu(ID_REPORT_SPAN_LEFT, QStringLiteral("跨栏居左"));
    align->AppendMenu(ID_REPORT_SPAN_CENTRE, QStringLiteral("跨栏居中"));
    align->AppendMenu(ID_REPORT_SPAN_RIGHT, QStringLiteral("跨栏居右"));
    align->AppendMenu(ID_REPORT_SPAN_SPREAD, QStringLiteral("跨栏分散居中"));
    align->AppendSeparator();
    // The last group places text vertically. 垂直居中 and 跨行居中 read alike but are two commands,
    // ID_REPORT_VCENTRE and ID_REPORT_ROWS_CENTRE; the second belongs with the 跨行 entries that
    // span rows.
    align->AppendMenu(ID_REPORT_ROWS_TOP, QStringLiteral("跨行靠上"));
    align->AppendMenu(ID_REPORT_VCENTRE, QStringLiteral("垂直居中"));
    align->AppendMenu(ID_REPORT_ROWS_BOTTOM, QStringLiteral("跨行靠下"));
    align->AppendMenu(ID_REPORT_ROWS_CENTRE, QStringLiteral("跨行居中"));
    format->AppendPopup(align, QStringLiteral("对齐(&A)"));
    format->AppendMenu(ID_REPORT_ALIGN_DIALOG, QStringLiteral("单元格版面 ..."));
    format->AppendSeparator();
    MenuPtr lines = Menu::Create();
    // The line styles are numbered from ID_REPORT_LINES_FIRST, and the seven entries from here on
    // take the offsets 0 to 6; 框粗, for example, is ID_REPORT_LINES_FIRST + 3. Separators use up no
    // number. Entries may change places on screen as long as each label keeps its offset, but
    // renumbering would make a label send another style's command.
    lines->AppendMenu(ID_REPORT_LINES_FIRST, QStringLiteral("框粗网细"));
    lines->AppendMenu(ID_REPORT_LINES_FIRST + 1, QStringLiteral("框粗网无"));
    lines->AppendMenu(ID_REPORT_LINES_FIRST + 2, QStringLiteral("框网皆细"));
    lines->AppendSeparator();
    lines->AppendMenu(ID_REPORT_LINES_FIRST + 3, QStringLiteral("框粗"));
    lines->AppendMenu(ID_REPORT_LINES_FIRST + 4, QStringLiteral("框细"));
    lines->AppendMenu(ID_REPORT_LINES_FIRST + 5, QStringLiteral("网粗"));
    lines->AppendMenu(ID_REPORT_LINES_FIRST + 6, QStringLiteral("网细"));
    lines->AppendSeparator();
    // Removing the grid uses the named end of the range instead of an offset, so it follows the
    // constant if the range is ever moved. Removing the frame has a separately named id.
    lines->AppendMenu(ID_REPORT_LINES_LAST, QStringLiteral("去掉网格线"));
    lines->AppendMenu(ID_REPORT_NO_FRAME, QStringLiteral("去掉边框线"));
    format->AppendPopup(lines, QStringLiteral("表线(&L)"));
    format->AppendMenu(ID_REPORT_LINES_DIALOG, QStringLiteral("表线、背景色 ..."));
    format->AppendSeparator();
    format->AppendMenu(ID_REPORT_NUMBER_FORMAT, QStringLiteral("单元格数值格式..."));
    format->AppendMenu(ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH, QStringLiteral("设置行高、栏宽 ..."));

    MenuPtr fill = bar->AddPopup(QStringLiteral("填制(&R)"));
    fill->AppendMenu(ID_REPORT_CALCULATION, QStringLiteral("报表计算(&R)...\tF5"));
    fill->AppendMenu(ID_REPORT_AUDIT, QStringLiteral("报表审核\tF7"));
    fill->AppendMenu(ID_REPORT_SUMMATION, QStringLiteral("报表汇总\tF8"));
    fill->AppendSeparator();
    // ID_VARIABLE_TABLE is also the command behind 分录模板变量表 in the treasury, ledger and sub-account
    // menus. The id alone does not tell which of the two labels the user chose.
    fill->AppendMenu(ID_VARIABLE_TABLE, QStringLiteral("变量表..."));
    fill->AppendMenu(ID_REPORT_PASSWORDS, QStringLiteral("报表加密..."));
    fill->AppendSeparator();
    fill->AppendMenu(ID_CALCULATOR, QStringLiteral("计算器(D)...\tF12"));

    MenuPtr print = bar->AddPopup(QStringLiteral("打印(&P)"));
    print->AppendMenu(fw::ID_FILE_PRINT, QStringLiteral("打印 ...\tCtrl+P"));
    print->AppendMenu(fw::ID_FILE_PRINT_DIRECT, QStringLiteral("直接打印"));
    print->AppendMenu(fw::ID_FILE_PRINT_PREVIEW, QStringLiteral("打印预览(&V)"));
    print->AppendSeparator();
    print->AppendMenu(fw::ID_FILE_PAGE_SETUP, QStringLiteral("页面设置(&U)..."));
    print->AppendMenu(fw::ID_FILE_PRINT_SETUP, QStringLiteral("打印设置(&R)..."));
    print->AppendMenu(ID_SPECIAL_PRINT, QStringLiteral("特殊打印设置 ..."));
    print->AppendSeparator();
    // A pair of alternatives, printing by rows or by columns, with an id each. Neither is checked
    // here, so showing the current state is up to the code that handles the menu.
    print->AppendMenu(ID_PRINT_BY_ROWS, QStringLiteral("逐行打印状态(&H)"));
    print->AppendMenu(ID_PRINT_BY_COLUMNS, QStringLiteral("逐栏打印状态(&L)"));

    AddSystemPopup(*bar);
    AddHelpPopup(*bar);
    return bar;
}

// The returned menu holds a single popup and the commands sit one level down, as in the other
// context menus of this file. Code that shows the menu has to take that first popup, not the outer
// menu. All the commands repeat ids of MainFrameMenu, so either route sends the same command.
MenuPtr MainFrameContextMenu()
{
    MenuPtr menu = Menu::Create();
    MenuPtr view = menu->AddPopup(QStringLiteral("查看(&V)"));
    view->AppendMenu(ID_LOGIN_AGAIN, QStringLiteral("操作环境注册...\tAlt+1"));
    view->AppendSeparator();
    view->AppendMenu(ID_VIEW_TOOLBAR, QStringLiteral("工具栏(&T)"));
    view->AppendMenu(ID_VIEW_STATUS_BAR, QStringLiteral("状态栏(&S)"));
    view->AppendMenu(ID_VIEW_TEMPLATE_BOX, QStringLiteral("模板框(&G)\tAlt+2"));
    view->AppendSeparator();
    view->AppendMenu(fw::ID_HELP, QStringLiteral("帮助(&H)\tF1"));
    view->AppendMenu(ID_CALCULATOR, QStringLiteral("计算器(D)...\tF12"));
    view->AppendSeparator();
    view->AppendMenu(ID_CHANGE_BACKGROUND, QStringLiteral("改变框架背景图案..."));
    return menu;
}

// The commands for a right click in a dialog, wrapped in one popup like the other context menus.
// The three ids also occur in the main window's menus, so help, the calculator and the background
// picture keep one number each wherever they are offered.
MenuPtr DialogContextMenu()
{
    MenuPtr menu = Menu::Create();
    MenuPtr popup = menu->AddPopup(QStringLiteral("对话框右键菜单"));
    popup->AppendMenu(fw::ID_HELP, QStringLiteral("帮助(&H)\tF1"));
    popup->AppendMenu(ID_CALCULATOR, QStringLiteral("计算器\tF12"));
    popup->AppendMenu(ID_CHANGE_BACKGROUND, QStringLiteral("改变背景图案..."));
    return menu;
}

// The menu of combo boxes that can store words. Its two ids occur in no other menu here, so
// whatever shows this menu has to handle them itself or pass them on.
MenuPtr WordComboMenu()
{
    MenuPtr menu = Menu::Create();
    MenuPtr popup = menu->AddPopup(QStringLiteral("具有存词功能的组合框"));
    popup->AppendMenu(ID_SAVE_WORD, QStringLiteral("保存词语"));
    popup->AppendMenu(ID_DELETE_WORD, QStringLiteral("删除词条"));
    return menu;
}

// The budget module's settings popup.
MenuPtr BudgetMenu()
{
    MenuPtr menu = Menu::Create();
    MenuPtr settings = menu->AddPopup(QStringLiteral("设置(&S)"));
    // The same id carries other labels in other modules: 科目 here, 子目 in TreasuryMenu and 多维子目 in
    // SubAccountMenu. The export, load and summation commands below are likewise renamed in
    // SubAccountMenu.
    settings->AppendMenu(ID_DIM_ITEMS, QStringLiteral("科目 ..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_DOC_NUMBER_WORDS, QStringLiteral("注册文号字 ..."));
    settings->AppendMenu(ID_INDICATOR_PAGE_SETUP, QStringLiteral("指标文书打印页面设置 ..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_EXPORT_REPORT_DATA, QStringLiteral("报出报表 ..."));
    settings->AppendMenu(ID_LOAD_REPORT_DATA, QStringLiteral("载入报表 ..."));
    settings->AppendMenu(ID_DATA_SUMMATION, QStringLiteral("数据汇总 ..."));
    return menu;
}

// The treasury module's settings popup; the other editions add three entries.
MenuPtr TreasuryMenu(bool qkd)
{
    MenuPtr menu = Menu::Create();
    MenuPtr settings = menu->AddPopup(QStringLiteral("设置(&S)"));
    settings->AppendMenu(ID_BANK_ACCOUNTS, QStringLiteral("设置银行账户 ..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_DIM_ITEMS, QStringLiteral("子目 ..."));
    // With qkd the popup has 13 commands, without it 15: ID_DIM_STRUCTURE here and
    // ID_LOAD_INCOME_DATA further down are added, and ID_ACCOUNT_KINDS stays but changes its
    // label.
    if (qkd) {
        // The label 设置子目结构 stands for ID_ACCOUNT_KINDS here, but for ID_DIM_STRUCTURE in
        // SubAccountMenu. Search for these commands by id, since the text leads to the wrong one.
        settings->AppendMenu(ID_ACCOUNT_KINDS, QStringLiteral("设置子目结构 ..."));
    } else {
        settings->AppendMenu(ID_ACCOUNT_KINDS, QStringLiteral("特定子目结构 ..."));
        settings->AppendMenu(ID_DIM_STRUCTURE, QStringLiteral("一般子目结构 ..."));
    }
    settings->AppendMenu(ID_DIM_OPENING_BALANCES, QStringLiteral("录入子目期初余额 ..."));
    settings->AppendMenu(ID_EXPORT_REPORT_DATA, QStringLiteral("报出报表 ..."));
    settings->AppendMenu(ID_LOAD_REPORT_DATA, QStringLiteral("载入报表 ..."));
    settings->AppendMenu(ID_DATA_SUMMATION, QStringLiteral("数据汇总 ..."));
    // Tested a second time because the entry belongs after 数据汇总, at the end of the data exchange
    // group, and not beside the structure entries of the first branch.
    if (!qkd) {
        settings->AppendMenu(ID_LOAD_INCOME_DATA, QStringLiteral("载入上级提供的收入数据 ..."));
    }
    settings->AppendSeparator();
    settings->AppendMenu(ID_ACCOUNTS, QStringLiteral("会计科目 ..."));
    settings->AppendMenu(ID_OPENING_BALANCES, QStringLiteral("年初科目余额..."));
    settings->AppendSeparator();
    // The form windows put this popup in place of the ledger's, so the
    // voucher categories are set from here.
    settings->AppendMenu(ID_VOUCHER_CATEGORIES, QStringLiteral("凭证分类设置..."));
    settings->AppendMenu(ID_VARIABLE_TABLE, QStringLiteral("分录模板变量表..."));
    settings->AppendMenu(ID_ENTRY_TEMPLATES, QStringLiteral("分录模板..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_MONTH_CLOSE, QStringLiteral("结账..."));
    return menu;
}

// The ledger module's settings popup.
MenuPtr LedgerMenu()
{
    MenuPtr menu = Menu::Create();
    MenuPtr settings = menu->AddPopup(QStringLiteral("设置(&S)"));
    // The accounts and opening balances come first here, while TreasuryMenu puts them below its
    // sub-account entries. The ids are shared, so both modules open them with the same commands.
    settings->AppendMenu(ID_ACCOUNTS, QStringLiteral("会计科目(&S)..."));
    settings->AppendMenu(ID_OPENING_BALANCES, QStringLiteral("年初科目余额..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_CURRENCY_ACCOUNTS, QStringLiteral("外币科目设置..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_VOUCHER_CATEGORIES, QStringLiteral("凭证分类设置..."));
    settings->AppendMenu(ID_ENTRY_TEMPLATES, QStringLiteral("分录模板..."));
    settings->AppendMenu(ID_VARIABLE_TABLE, QStringLiteral("分录模板变量表..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_MONTH_CLOSE, QStringLiteral("结账..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_VOUCHER_REVIEW, QStringLiteral("凭证复核登账\tF11"));
    settings->AppendMenu(ID_VOUCHER_UNREVIEW, QStringLiteral("取消凭证复核\tF11"));
    settings->AppendSeparator();
    settings->AppendMenu(ID_EXCHANGE_TRANSFER, QStringLiteral("结转汇兑损益"));
    settings->AppendMenu(ID_DEPRECIATION, QStringLiteral("计提固定资产折旧..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_MAX_VOUCHER_NUMBER, QStringLiteral("产生最大凭证号"));
    settings->AppendMenu(ID_SEQUENTIAL_VOUCHER_NUMBERS, QStringLiteral("产生连续凭证号"));
    return menu;
}

// The settings popup of the ledger extended by multi-dimensional sub-accounts.
MenuPtr SubAccountMenu()
{
    // Holds all 13 commands of LedgerMenu under the same ids and adds the 8 of the 多维子目核算 submenu,
    // 21 in all. The list is written out and not derived from LedgerMenu, so a command added to
    // the ledger has to be added here as well.
    MenuPtr menu = Menu::Create();
    MenuPtr settings = menu->AddPopup(QStringLiteral("设置(&S)"));
    settings->AppendMenu(ID_ACCOUNTS, QStringLiteral("会计科目(&S)..."));
    settings->AppendMenu(ID_OPENING_BALANCES, QStringLiteral("年初科目余额..."));
    // AddPopup on a popup instead of a bar gives a submenu. It is attached at once, so this line
    // fixes its place, and the entries appended to dims afterwards still land inside it.
    MenuPtr dims = settings->AddPopup(QStringLiteral("多维子目核算"));
    dims->AppendMenu(ID_DIM_ITEMS, QStringLiteral("多维子目 ..."));
    dims->AppendMenu(ID_DIM_STRUCTURE, QStringLiteral("设置子目结构 ..."));
    dims->AppendMenu(ID_DIM_OPENING_BALANCES, QStringLiteral("录入多维子目期初余额 ..."));
    dims->AppendSeparator();
    dims->AppendMenu(ID_DIM_CONVERT, QStringLiteral("将会计科目的子目多维子目化 ..."));
    dims->AppendMenu(ID_DIM_UNDO, QStringLiteral("撤销多维子目核算模式 ..."));
    dims->AppendSeparator();
    dims->AppendMenu(ID_EXPORT_REPORT_DATA, QStringLiteral("报出多维子目数据 ..."));
    dims->AppendMenu(ID_LOAD_REPORT_DATA, QStringLiteral("载入多维子目数据 ..."));
    dims->AppendMenu(ID_DATA_SUMMATION, QStringLiteral("多维子目数据管理 ..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_DEPRECIATION, QStringLiteral("计提固定资产折旧..."));
    // LedgerMenu has these two currency commands as separate entries of its settings popup; here
    // they are gathered one level down with unchanged ids.
    MenuPtr currency = settings->AddPopup(QStringLiteral("外币核算"));
    currency->AppendMenu(ID_CURRENCY_ACCOUNTS, QStringLiteral("外币科目设置..."));
    currency->AppendMenu(ID_EXCHANGE_TRANSFER, QStringLiteral("结转汇兑损益"));
    settings->AppendSeparator();
    settings->AppendMenu(ID_VOUCHER_CATEGORIES, QStringLiteral("凭证分类设置..."));
    settings->AppendMenu(ID_VARIABLE_TABLE, QStringLiteral("分录模板变量表..."));
    settings->AppendMenu(ID_ENTRY_TEMPLATES, QStringLiteral("分录模板..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_MONTH_CLOSE, QStringLiteral("结账..."));
    settings->AppendSeparator();
    settings->AppendMenu(ID_VOUCHER_REVIEW, QStringLiteral("凭证复核登账\tF11"));
    settings->AppendMenu(ID_VOUCHER_UNREVIEW, QStringLiteral("取消凭证复核\tF11"));
    settings->AppendMenu(ID_MAX_VOUCHER_NUMBER, QStringLiteral("产生最大凭证号"));
    settings->AppendMenu(ID_SEQUENTIAL_VOUCHER_NUMBERS, QStringLiteral("产生连续凭证号"));
    return menu;
}

// The menus every form window shares: 文件, 编辑 and 窗口.
MenuPtr FormMenu()
{
    // This bar is built without AddSystemPopup and AddHelpPopup, so a change to 系统 or 帮助 does not
    // reach it.
    MenuPtr bar = Menu::Create();
    MenuPtr file = bar->AddPopup(QStringLiteral("文件(&F)"));
    file->AppendMenu(ID_LOGIN_AGAIN, QStringLiteral("操作环境注册..."));
    file->AppendMenu(ID_SET_PASSWORD, QStringLiteral("操作员口令设置与更改..."));
    file->AppendSeparator();
    file->AppendMenu(fw::ID_FILE_NEW, QStringLiteral("新建(&N)\tCtrl+N"));
    file->AppendMenu(fw::ID_FILE_OPEN, QStringLiteral("打开(&O)...\tCtrl+O"));
    file->AppendMenu(fw::ID_FILE_SAVE, QStringLiteral("保存(&S)\tCtrl+S"));
    file->AppendMenu(fw::ID_FILE_SAVE_AS, QStringLiteral("另存为(&L)"));
    file->AppendMenu(ID_LOAD_TEXT_ROWS, QStringLiteral("从文本文档中载入 ..."));
    file->AppendMenu(fw::ID_FILE_CLOSE, QStringLiteral("关闭(&C)\tCtrl+F4"));
    file->AppendSeparator();
    file->AppendMenu(ID_CALCULATOR, QStringLiteral("计算器(D)...\tF12"));
    file->AppendMenu(ID_DATA_CHECK, QStringLiteral("数据关系检测..."));
    file->AppendSeparator();
    // 套打 prints onto preprinted paper. It has its own print and preview ids beside the framework's
    // ordinary ones, so the two ways of printing stay distinct commands.
    file->AppendMenu(ID_OVERLAY_PRINT, QStringLiteral("套打(&T)\tCtrl+T"));
    file->AppendMenu(ID_OVERLAY_PREVIEW, QStringLiteral("套打预览"));
    file->AppendSeparator();
    file->AppendMenu(fw::ID_FILE_PRINT, QStringLiteral("打印(&P)...\tCtrl+P"));
    file->AppendMenu(fw::ID_FILE_PRINT_PREVIEW, QStringLiteral("打印预览(&V)"));
    file->AppendMenu(fw::ID_FILE_PRINT_SETUP, QStringLiteral("打印设置(&R)..."));
    file->AppendMenu(ID_SPECIAL_PRINT, QStringLiteral("特殊打印设置 ..."));
    file->AppendMenu(fw::ID_FILE_PAGE_SETUP, QStringLiteral("页面设置(&U)..."));
    file->AppendSeparator();
    file->AppendMenu(ID_DOC_PROPERTIES, QStringLiteral("文档属性(&B)..."));
    file->AppendSeparator();
    file->AppendMenu(fw::ID_APP_EXIT, QStringLiteral("退出(&X)\tAlt+F4"));

    MenuPtr edit = bar->AddPopup(QStringLiteral("编辑(&E)"));
    edit->AppendMenu(fw::ID_EDIT_UNDO, QStringLiteral("撤消(&U)\tCtrl+Z"));
    edit->AppendMenu(fw::ID_EDIT_REDO, QStringLiteral("恢复撤消(&R)\tCtrl+Y"));
    edit->AppendSeparator();
    edit->AppendMenu(fw::ID_EDIT_COPY, QStringLiteral("复制(&C)\tCtrl+C"));
    edit->AppendMenu(fw::ID_EDIT_CUT, QStringLiteral("剪切(&T)\tCtrl+X"));
    edit->AppendMenu(fw::ID_EDIT_PASTE, QStringLiteral("粘贴(&P)\tCtrl+V"));
    edit->AppendMenu(ID_PASTE_IN_CELLS, QStringLiteral("在多个单元格内粘贴(&B)\tCtrl+B"));
    edit->AppendMenu(ID_PASTE_IN_COLUMN, QStringLiteral("将此单元格内容在整栏粘贴\tCtrl+L"));
    edit->AppendSeparator();
    // The two insert commands differ only in the side of the current row, and their keys follow
    // suit: Shift+Enter before, Ctrl+Enter after. In ReportMenu Ctrl+Enter is shown for
    // ID_EDIT_CELL_FORMULA instead, so key texts cannot be copied between the two bars.
    edit->AppendMenu(ID_INSERT_ROW_BEFORE, QStringLiteral("在当前行处加一空行\tShift+Enter"));
    edit->AppendMenu(ID_INSERT_ROW_AFTER, QStringLiteral("在当前行后加一空行\tCtrl+Enter"));
    // The same id as 删除 in the list and tree context menus; what gets deleted depends on the
    // window that receives the command.
    edit->AppendMenu(ID_ITEM_DELETE, QStringLiteral("删除(&D)\tDelete"));
    edit->AppendSeparator();
    edit->AppendMenu(fw::ID_EDIT_SELECT_ALL, QStringLiteral("全选(&L)\tCtrl+A"));
    edit->AppendSeparator();
    edit->AppendMenu(fw::ID_EDIT_FIND, QStringLiteral("查找(&F)...\tCtrl+F"));
    edit->AppendMenu(fw::ID_EDIT_REPEAT, QStringLiteral("查找下一个(&I)\tF3"));
    edit->AppendMenu(fw::ID_EDIT_REPLACE, QStringLiteral("替换(&E)\tCtrl+H"));

    MenuPtr window = bar->AddPopup(QStringLiteral("窗口(&W)"));
    window->AppendMenu(fw::ID_WINDOW_NEW, QStringLiteral("新建窗口(&N)"));
    window->AppendMenu(fw::ID_WINDOW_CASCADE, QStringLiteral("层叠(&C)"));
    window->AppendMenu(fw::ID_WINDOW_TILE_HORZ, QStringLiteral("平铺(&T)"));
    window->AppendMenu(fw::ID_WINDOW_ARRANGE, QStringLiteral("排列图标(&A)"));
    return bar;
}

// The operation log's own menu: one empty popup, which the form window
// replaces by the module's settings.
MenuPtr EmptyMenu()
{
    MenuPtr bar = Menu::Create();
    // The popup is needed although nothing is appended to it: it holds the place on the bar that
    // the settings popup takes over, and a bar without it would have nothing to replace.
    bar->AddPopup(QStringLiteral("空菜单"));
    return bar;
}

// The buttons of a form window's toolbar; the pictures are the style's.
QList<fw::ToolBarButton> FormToolBar(bool editing)
{
    QList<fw::ToolBarButton> buttons;
    // Standard icons come from the widget style, which needs a QApplication. The cast gives null
    // when there is no application object or when it is a plain QCoreApplication or
    // QGuiApplication; the buttons then keep their ids and tips but get empty icons.
    QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    // Both helpers append to buttons by reference, so the order of the calls below is the order on
    // the toolbar. The tips are narrow literals read with fromUtf8, so they must be compiled as
    // UTF-8 or the Chinese text comes out garbled.
    auto add = [&](int id, const char* tip, QStyle::StandardPixmap picture) {
        buttons.append({id, QString::fromUtf8(tip), style ? style->standardIcon(picture) : QIcon()});
    };
    // A separator is a button with id 0, no text and no icon, so 0 cannot serve as a command id in
    // this list.
    auto separator = [&] { buttons.append({0, QString(), QIcon()}); };
    // Without editing the list loses 新建, 保存 and 粘贴: 12 entries instead of 15, of which 4 are
    // separators in both cases. The separators stand outside the conditions, and each group keeps
    // at least one button either way, so two separators never end up side by side.
    if (editing) {
        add(fw::ID_FILE_NEW, "新建", QStyle::SP_FileIcon);
    }
    add(fw::ID_FILE_OPEN, "打开", QStyle::SP_DialogOpenButton);
    if (editing) {
        add(fw::ID_FILE_SAVE, "保存", QStyle::SP_DialogSaveButton);
    }
    separator();
    // Qt's standard set has no picture for copying, so a file dialog one is used; the id and the
    // tip carry the meaning. The same holds for pasting, finding and printing below.
    add(fw::ID_EDIT_COPY, "复制", QStyle::SP_FileDialogDetailedView);
    if (editing) {
        add(fw::ID_EDIT_PASTE, "粘贴", QStyle::SP_FileDialogContentsView);
    }
    add(fw::ID_EDIT_FIND, "查找", QStyle::SP_FileDialogListView);
    separator();
    add(fw::ID_FILE_PRINT_PREVIEW, "打印预览", QStyle::SP_FileDialogInfoView);
    add(fw::ID_FILE_PRINT, "打印", QStyle::SP_ComputerIcon);
    separator();
    add(ID_DOC_PROPERTIES, "文档属性", QStyle::SP_FileDialogToParent);
    add(ID_CALCULATOR, "计算器", QStyle::SP_DesktopIcon);
    separator();
    add(fw::ID_FILE_CLOSE, "关闭", QStyle::SP_DialogCloseButton);
    return buttons;
}

// The key table of the log and ledger windows and the base of BudgetAccelerators. It is kept apart
// from the labels in FormMenu: writing a key after the tab there adds nothing here, so a new
// shortcut needs both. ID_ACTIVATE_CELL appears in no menu of this file, which leaves F2 as the
// one way to it defined here.
fw::AccelTable FormAccelerators()
{
    fw::AccelTable table;
    table.Add(QStringLiteral("Ctrl+N"), fw::ID_FILE_NEW);
    table.Add(QStringLiteral("Ctrl+O"), fw::ID_FILE_OPEN);
    table.Add(QStringLiteral("Ctrl+S"), fw::ID_FILE_SAVE);
    table.Add(QStringLiteral("Ctrl+P"), fw::ID_FILE_PRINT);
    table.Add(QStringLiteral("Ctrl+F"), fw::ID_EDIT_FIND);
    table.Add(QStringLiteral("F3"), fw::ID_EDIT_REPEAT);
    table.Add(QStringLiteral("F12"), ID_CALCULATOR);
    // The picker or the balance of the current cell.
    table.Add(QStringLiteral("F2"), ID_ACTIVATE_CELL);
    return table;
}

// The budget module's windows step through the documents chosen with
// Ctrl+PageUp and Ctrl+PageDown.
fw::AccelTable BudgetAccelerators()
{
    // Starts from a fresh table with the eight common keys and adds two, ten in all. The log and
    // ledger tables are not touched by this, but a key added to FormAccelerators arrives here too
    // and must not clash with these two.
    fw::AccelTable table = FormAccelerators();
    // PgUp and PgDown are the spellings QKeySequence uses for these keys.
    table.Add(QStringLiteral("Ctrl+PgUp"), ID_GO_BACK);
    table.Add(QStringLiteral("Ctrl+PgDown"), ID_GO_FORWARD);
    return table;
}

// The clipboard items of a form's context menu; the form view builds the rest around them.
MenuPtr FormContextMenu()
{
    MenuPtr menu = Menu::Create();
    MenuPtr popup = menu->AddPopup(QStringLiteral("LxFormMenu"));
    popup->AppendMenu(fw::ID_EDIT_CUT, QStringLiteral("剪切(&T)\tCtrl+X"));
    popup->AppendMenu(fw::ID_EDIT_COPY, QStringLiteral("复制(&C)\tCtrl+C"));
    popup->AppendMenu(fw::ID_EDIT_PASTE, QStringLiteral("粘贴(&P)\tCtrl+V"));
    return menu;
}

// The context menu every list offers; list views delete part of it.
MenuPtr ListContextMenu()
{
    // The popup has 20 commands in five groups, each with an id of its own, so an entry to be
    // removed can be identified by its id. Removing a whole group leaves its separator behind
    // unless that is deleted as well.
    MenuPtr menu = Menu::Create();
    MenuPtr list = menu->AddPopup(QStringLiteral("列表框右键菜单"));
    // The item commands are not the file commands, although both show Ctrl+N and Ctrl+O. In
    // FormAccelerators and MainFrameAccelerators these keys send fw::ID_FILE_NEW and
    // fw::ID_FILE_OPEN, so the key reaches ID_ITEM_NEW only where another table or handler maps
    // it.
    list->AppendMenu(ID_ITEM_NEW, QStringLiteral("新增(&N)...\tCtrl+N"));
    list->AppendMenu(ID_ITEM_OPEN, QStringLiteral("打开(&O)...\tCtrl+O"));
    list->AppendMenu(ID_ITEM_MODIFY, QStringLiteral("修改(&S)...\tCtrl+M"));
    list->AppendMenu(ID_ITEM_DELETE, QStringLiteral("删除(&R)\tDelete"));
    list->AppendSeparator();
    list->AppendMenu(fw::ID_EDIT_CUT, QStringLiteral("剪切(&T)\tCtrl+X"));
    list->AppendMenu(fw::ID_EDIT_COPY, QStringLiteral("复制(&C)\tCtrl+C"));
    list->AppendMenu(fw::ID_EDIT_PASTE, QStringLiteral("粘贴(&P)\tCtrl+V"));
    list->AppendMenu(fw::ID_EDIT_SELECT_ALL, QStringLiteral("全选(&A)\tCtrl+A"));
    list->AppendMenu(ID_INVERT_SELECTION, QStringLiteral("反向选择(&V)\tCtrl+R"));
    list->AppendMenu(fw::ID_EDIT_FIND, QStringLiteral("查找(&F)\tCtrl+F"));
    list->AppendMenu(fw::ID_EDIT_REPEAT, QStringLiteral("查找下一个(&E)\tF3"));
    list->AppendSeparator();
    list->AppendMenu(fw::ID_HELP, QStringLiteral("帮助(&H)\tF1"));
    list->AppendMenu(ID_CALCULATOR, QStringLiteral("计算器(&B)\tF12"));
    list->AppendSeparator();
    list->AppendMenu(fw::ID_FILE_PRINT, QStringLiteral("打印 ...\tCtrl+P"));
    list->AppendMenu(fw::ID_FILE_PAGE_SETUP, QStringLiteral("打印页面设置 ..."));
    list->AppendMenu(fw::ID_FILE_PRINT_SETUP, QStringLiteral("打印机设置 ..."));
    list->AppendSeparator();
    // Four ways to show the same list, of which one applies at a time. The builder checks none of
    // them.
    list->AppendMenu(ID_VIEW_LARGE_ICONS, QStringLiteral("大图标(&G)"));
    list->AppendMenu(ID_VIEW_SMALL_ICONS, QStringLiteral("小图标(&M)"));
    list->AppendMenu(ID_VIEW_LIST, QStringLiteral("列表(&L)"));
    list->AppendMenu(ID_VIEW_DETAILS, QStringLiteral("详细资料(&D)"));
    return menu;
}

// Nine of the commands of ListContextMenu with the same ids and labels: the item, clipboard and
// help groups without selecting all, inverting, finding, printing and the view modes. The entries
// are written out twice, so a changed label has to be changed in both.
MenuPtr TreeContextMenu()
{
    MenuPtr menu = Menu::Create();
    MenuPtr tree = menu->AddPopup(QStringLiteral("树视右键菜单"));
    tree->AppendMenu(ID_ITEM_NEW, QStringLiteral("新增(&N)...\tCtrl+N"));
    tree->AppendMenu(ID_ITEM_OPEN, QStringLiteral("打开(&O)...\tCtrl+O"));
    tree->AppendMenu(ID_ITEM_MODIFY, QStringLiteral("修改(&S)...\tCtrl+M"));
    tree->AppendMenu(ID_ITEM_DELETE, QStringLiteral("删除(&R)\tDelete"));
    tree->AppendSeparator();
    tree->AppendMenu(fw::ID_EDIT_CUT, QStringLiteral("剪切(&T)\tCtrl+X"));
    tree->AppendMenu(fw::ID_EDIT_COPY, QStringLiteral("复制(&C)\tCtrl+C"));
    tree->AppendMenu(fw::ID_EDIT_PASTE, QStringLiteral("粘贴(&P)\tCtrl+V"));
    tree->AppendSeparator();
    tree->AppendMenu(fw::ID_HELP, QStringLiteral("帮助(&H)\tF1"));
    tree->AppendMenu(ID_CALCULATOR, QStringLiteral("计算器(&B)\tF12"));
    return menu;
}

// Built separately from FormAccelerators because the main window needs a different set: it adds
// Alt+1, Alt+2 and F1 and leaves out keys that act on an open document, such as Ctrl+S and Ctrl+P.
// Ctrl+N, Ctrl+O and F12 are in both tables and must keep the same ids there.
fw::AccelTable MainFrameAccelerators()
{
    fw::AccelTable table;
    table.Add(QStringLiteral("Alt+1"), ID_LOGIN_AGAIN);
    table.Add(QStringLiteral("Alt+2"), ID_VIEW_TEMPLATE_BOX);
    table.Add(QStringLiteral("Ctrl+N"), fw::ID_FILE_NEW);
    table.Add(QStringLiteral("Ctrl+O"), fw::ID_FILE_OPEN);
    table.Add(QStringLiteral("F12"), ID_CALCULATOR);
    table.Add(QStringLiteral("F1"), fw::ID_HELP);
    return table;
}

} // namespace

// Has to run before a window asks for one of these ids, and after the GUI application has been
// created, because the pictures are skipped without one. The menus, key tables and strings do not
// depend on the application object.
void RegisterProgramResources()
{
    // The id is a key within one kind of resource, so the same number can be used once for each
    // kind: IDR_MAINFRAME gets a menu here and a key table further down, and IDR_LOG gets a menu,
    // a toolbar, a key table and a string.
    fw::RegisterMenuResource(IDR_MAINFRAME, MainFrameMenu);
    fw::RegisterMenuResource(IDR_REPORT, ReportMenu);
    fw::RegisterMenuResource(IDR_DIALOG_CONTEXT, DialogContextMenu);
    fw::RegisterMenuResource(IDR_WORD_COMBO, WordComboMenu);
    fw::RegisterMenuResource(IDR_MAINFRAME_CONTEXT, MainFrameContextMenu);
    fw::RegisterMenuResource(IDR_LEDGER, LedgerMenu);
    // A menu function is registered without arguments, so the lambda fixes the flag. Two ids thus
    // share one builder, and a change to TreasuryMenu affects both unless it is put under qkd.
    fw::RegisterMenuResource(IDR_TREASURY_QKD, [] { return TreasuryMenu(true); });
    fw::RegisterMenuResource(IDR_TREASURY, [] { return TreasuryMenu(false); });
    fw::RegisterMenuResource(IDR_SUBACCOUNT, SubAccountMenu);
    fw::RegisterMenuResource(IDR_BUDGET, BudgetMenu);
    fw::RegisterMenuResource(IDR_LIST_CONTEXT, ListContextMenu);
    fw::RegisterMenuResource(IDR_FORM_MENU, FormMenu);
    fw::RegisterMenuResource(IDR_FORM_CONTEXT, FormContextMenu);
    fw::RegisterMenuResource(IDR_LOG, EmptyMenu);
    // true gives the full toolbar with 新建, 保存 and 粘贴; the log below passes false and gets the
    // reduced one for reading.
    fw::RegisterToolBarResource(IDR_FORM_MENU, [] { return FormToolBar(true); });
    fw::RegisterToolBarResource(IDR_LOG, [] { return FormToolBar(false); });
    // The parentheses matter: the key table is built right here and handed over as a value, unlike
    // the toolbar function above. The ledger's registration below calls FormAccelerators again and
    // so passes a table of its own.
    fw::RegisterAcceleratorResource(IDR_LOG, FormAccelerators());
    // The ledger's read-only form windows (summary, account table).
    fw::RegisterToolBarResource(IDR_LEDGER, [] { return FormToolBar(false); });
    fw::RegisterAcceleratorResource(IDR_LEDGER, FormAccelerators());
    // The budget module's form windows (indicator documents and ledgers).
    fw::RegisterToolBarResource(IDR_BUDGET, [] { return FormToolBar(true); });
    // Uses the extended table; with FormAccelerators the budget windows would lose Ctrl+PgUp and
    // Ctrl+PgDown.
    fw::RegisterAcceleratorResource(IDR_BUDGET, BudgetAccelerators());
    fw::RegisterMenuResource(IDR_TREE_CONTEXT, TreeContextMenu);
    RegisterProgramIcons();
    fw::RegisterAcceleratorResource(IDR_MAINFRAME, MainFrameAccelerators());

    fw::RegisterStringResource(fw::AFX_IDS_APP_TITLE, QStringLiteral("Quorel预算外资金管理财务软件"));
    // Laid out like an MFC document string, whose fields are divided by line feeds: the leading
    // line feed leaves the first field, the window title, empty and makes 操作日志 the second, the
    // document name. Dropping it would move the text into the first field.
    fw::RegisterStringResource(IDR_LOG, QStringLiteral("\n操作日志"));
    fw::RegisterStringResource(fw::ID_INDICATOR_CAPS, QStringLiteral("大写"));
    fw::RegisterStringResource(fw::ID_INDICATOR_NUM, QStringLiteral("数字"));
    fw::RegisterStringResource(fw::AFX_IDP_FAILED_TO_OPEN_DOC, QStringLiteral("打开文档失败。"));
    // %1 is the place where the name of the changed document is filled in, so any new wording has
    // to keep it.
    fw::RegisterStringResource(fw::AFX_IDP_ASK_TO_SAVE, QStringLiteral("是否保存对 %1 的更改？"));
    fw::RegisterStringResource(fw::AFX_IDP_FAILED_TO_CREATE_DOC, QStringLiteral("建立空文档失败。"));
}

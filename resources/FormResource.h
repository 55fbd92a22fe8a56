#pragma once
// Resource and command numbers of form windows, the template list and the
// operation-log viewer. Never renumber them.
enum : int {
    IDR_FORM_MENU = 307,          // the menus and toolbar every form window shares
    ID_OVERLAY_PRINT = 43400,     // "套打(&T)"
    ID_PASTE_IN_CELLS = 43401,
    ID_PASTE_IN_COLUMN = 43402,
    ID_INSERT_ROW_BEFORE = 43403,
    ID_INSERT_ROW_AFTER = 43404,
    ID_ADD_FORM = 43407,          // "增加文档模板"
    ID_OVERLAY_PREVIEW = 43408,   // "套打预览"
    ID_FORM_COMMAND_43409 = 43409, // a form-window command card documents turn off
    ID_EXPORT_STRUCTURE = 43410,  // "卸出文档结构"
    ID_IMPORT_STRUCTURE = 43411,  // "载入文档结构"
    IDD_FIND_REPLACE = 851,       // "查找" / "替换"
    IDR_FORM_CONTEXT = 306,       // "LxFormMenu": cut, copy and paste of a form's context menu
    ID_PRINT_ODD_PAGES = 43412,   // "打印奇数页"
    ID_PRINT_EVEN_PAGES = 43413,  // "打印偶数页"
    ID_ACTIVATE_CELL = 43201,     // F2 on a cell
};

// The template list of form modules and the operation-log viewer.
enum : int {
    IDC_TEMPLATE_LIST = 1301,
    IDI_OPERATION_LOG = 130,      // the log's form and its task list
    IDD_LOG_QUERY = 859,          // "操作日志"
    IDC_LOG_TASKS = 1000,
    IDC_LOG_MONTH = 1001,
    IDC_LOG_YEAR = 1065,
    IDC_LOG_DAY = 1066,
    IDC_LOG_COMPUTER = 1067,
    IDC_LOG_OPERATOR = 1068,
    IDC_LOG_OPERATION = 1069,
    IDC_LOG_MODULE = 1070,
};

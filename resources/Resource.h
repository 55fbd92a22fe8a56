#pragma once
// Resource and command numbers of the program. The numbers are stored and
// compared by the program's code and files; never renumber them.

// Menus, accelerators, toolbars, icons.
enum : int {
    IDR_MAINFRAME = 128,          // main frame: menu, accelerators, toolbar, icon
    IDR_DIALOG_CONTEXT = 301,     // context menu of every dialog
    IDR_MAINFRAME_CONTEXT = 303,  // context menu of the main frame ("查看")
    IDR_REPORT = 304,             // report documents
    IDI_REPORT_TABLE = 625,       // a sub-table in the report tree, a usable row of a report exchange
    IDR_LOG = 308,                // operation-log documents ("空菜单")
    IDR_LEDGER = 309,             // ledger module: menu and icon
    IDR_TREASURY_QKD = 315,       // treasury module menu, qkd edition
    IDR_SUBACCOUNT = 316,         // sub-account ledger module menu
    IDR_BUDGET = 319,             // budget module: menu and icon
    IDR_WORD_COMBO = 320,         // context menu of the word combo box
    IDR_TREASURY = 321,           // treasury module menu, other editions
};

// Dialogs and bitmaps.
enum : int {
    IDD_CALCULATOR = 800,
    IDD_PROGRESS = 801,
    IDD_WAIT = 802,
    IDD_FOLDER_BROWSE = 804,
    IDB_WAIT = 403,
    IDD_SPLASH = 805,
    IDB_SPLASH = 404,
    IDC_SPLASH_PICTURE = 1001,
    IDD_SQL_MAINTENANCE = 795,
    IDD_DATA_CHECK = 797,
    IDD_DATA_CHECK_THEME = 798,
    IDD_DATASET_SEARCH = 808,
    IDD_VARIABLE_TABLE = 820,
    IDD_VARIABLE = 822,
    ID_VARIABLE_DEFAULTS = 43204, // "取默认值" of the variable list
    IDI_VARIABLE = 621,
    IDB_SEARCH_FIRST = 405,       // three frames of the search animation, 405 to 407
    IDI_CHECK_PASSED = 700,
    IDI_CHECK_FAILED = 701,
    IDI_CHECK_NOT_COMPUTABLE = 702,
    IDI_CHECK_NOT_CHECKED = 703,
    IDD_MODULE_RENAME = 818,
    IDC_MODULE_LABEL = 1064,
    IDB_BAR_BUTTONS = 1001,       // caption buttons of the docking bars
    IDD_BACKUP_RESTORE = 817,
};

// The login dialog and its tree of account sets.
enum : int {
    IDD_LOGIN = 815,
    IDC_LOGIN_PASSWORD = 1049,
    IDC_LOGIN_TREE = 1050,
    IDC_LOGIN_OPERATOR = 1051,
    IDC_LOGIN_NEW = 1075,
    IDC_LOGIN_SEARCH = 1141,
    IDC_LOGIN_BROWSE_ROOT = 1303,
    IDI_YEAR_FILE = 129,
    IDI_FOLDER = 600,
    IDI_FOLDER_OPEN = 601,
    IDI_DATA_ROOT = 606,
    ID_TREE_REFRESH = 43112,
    ID_OPEN_LEDGER = 43111,       // "查分类账"
};

// Year files: the new-year-file, year-file information and year-end
// transfer dialogs and the pictures of the transfer list.
enum : int {
    IDD_YEAR_END_TRANSFER = 809,
    IDD_NEW_YEAR_FILE = 813,
    IDD_YEAR_FILE_INFO = 816,
    IDI_GROUP_EMPTY = 612,
    IDI_GROUP_HOLDS_DATA = 613,
};

// The month close's warning and its question.
enum : int {
    IDI_CLOSE_WARNING = 638,
    IDI_CLOSE_MONTH = 639,
};

// Commands of the application, the main frame and the template box.
enum : int {
    ID_CALCULATOR = 43002,
    ID_CHANGE_BACKGROUND = 43022,
    ID_SAVE_WORD = 43023,
    ID_DELETE_WORD = 43024,
    ID_LOGIN_AGAIN = 43100,
    ID_VIEW_TEMPLATE_BOX = 43101,
    ID_OPERATORS = 43104,
    ID_SET_PASSWORD = 43105,
    ID_NEW_YEAR_FILE = 43107,
    ID_YEAR_FILE_INFO = 43108,
    ID_YEAR_END_TRANSFER = 43109,
    ID_BUSINESS_MONTH = 43110,
    ID_COMPACT_DATA_FILE = 43113,
    ID_COMPACT_LOG_FILE = 43114,
    ID_VIEW_LOG = 43115,
    ID_BACKUP = 43117,
    ID_RESTORE = 43118,
    ID_VARIABLE_TABLE = 43119,
    ID_VIEW_TOOLBAR = 43120,
    ID_VIEW_STATUS_BAR = 43121,
    ID_RENAME_MODULE = 43122,
    ID_DATA_CHECK = 43123,
    ID_SPECIAL_PRINT = 43124,
    ID_SQL_MAINTENANCE = 43130,
    ID_EXPORT_INTERFACE = 43132,
};

// Commands of form documents.
enum : int {
    ID_DOC_PROPERTIES = 43405,    // "文档属性(&B)..."
    ID_LOAD_TEXT_ROWS = 43414,    // "从文本文档中载入 ..."
};

// Commands of the modules' settings menus (handled by the product application).
enum : int {
    ID_CURRENCY_ACCOUNTS = 43501,
    ID_MAX_VOUCHER_NUMBER = 43202,
    ID_VOUCHER_REVIEW = 43701,
    ID_VOUCHER_UNREVIEW = 43702,
    ID_SEQUENTIAL_VOUCHER_NUMBERS = 43704,
    ID_EXCHANGE_TRANSFER = 43706,
    ID_ACCOUNTS = 43502,
    ID_OPENING_BALANCES = 43503,
    ID_VOUCHER_CATEGORIES = 43504,
    ID_ENTRY_TEMPLATES = 43505,
    ID_MONTH_CLOSE = 43506,
    ID_DEPRECIATION = 43714,
    ID_DIM_ITEMS = 43802,
    ID_DIM_STRUCTURE = 43804,
    ID_DIM_OPENING_BALANCES = 43808,
    ID_DIM_CONVERT = 43811,
    ID_DIM_UNDO = 43812,
    ID_EXPORT_REPORT_DATA = 43813,
    ID_LOAD_REPORT_DATA = 43814,
    ID_DATA_SUMMATION = 43815,
    ID_DOC_NUMBER_WORDS = 44400,
    ID_INDICATOR_REVIEW = 44403,
    ID_INDICATOR_UNREVIEW = 44404,
    ID_ACCOUNT_KINDS = 44406,
    ID_BANK_ACCOUNTS = 44407,
    ID_INDICATOR_PAGE_SETUP = 44412,
    ID_INDICATOR_OVERLAY_PRINT = 44413,
    ID_LOAD_INCOME_DATA = 44416,
    ID_COPY_DATA_FILE = 44421,
};

// Controls of the main frame.
enum : int {
    IDC_TEMPLATE_TABS = 1300,
};

// Lists, trees and docking bars: the context menus, the find dialog and the
// commands they share.
enum : int {
    IDR_LIST_CONTEXT = 300,       // "列表框右键菜单"
    IDR_TREE_CONTEXT = 302,       // "树视右键菜单"
    IDD_LIST_FIND = 803,          // "在列表框中查找"
    IDC_FIND_TEXT = 1000,
    IDC_FIND_NOTE = 1003,
    ID_ITEM_NEW = 43004,
    ID_ITEM_OPEN = 43005,
    ID_ITEM_MODIFY = 43006,
    ID_ITEM_DELETE = 43007,
    ID_VIEW_LARGE_ICONS = 43008,
    ID_VIEW_SMALL_ICONS = 43009,
    ID_VIEW_LIST = 43010,
    ID_VIEW_DETAILS = 43011,
    ID_GO_BACK = 43012,
    ID_GO_FORWARD = 43013,
    ID_BAR_HIDE = 43020,
    ID_BAR_MINIMIZE = 43021,
    ID_INVERT_SELECTION = 43025,
};

// Dialogs of printing and fonts.
enum : int {
    IDD_COLOUR_PICKER = 827,
    IDD_FONT_STYLE = 830,
    IDD_FORM_PAGE_SETUP = 850,
    IDD_LIST_PRINT_SETUP = 947,
    IDD_CARD_PRINT_SETUP = 970,
    IDD_PRINTER_SETUP = 1539,     // "打印设置": the printer the application prints on
};

// Print layouts of pre-printed forms: the layout dialog, its item list and
// the item dialog.
enum : int {
    IDD_SPECIAL_PRINT = 819,       // "特殊打印设置"
    IDD_PRINT_FIELD_EDIT = 821,    // "增加打印字域" / "修改打印字域属性"
    IDI_PRINT_FIELD = 622,         // icon of the item rows
    ID_PRINT_COORDINATE_CHART = 43019,
    ID_RESTORE_DEFAULTS = 43203,
    IDC_SPECIAL_LAYOUT = 1000,
    IDC_SPECIAL_ITEMS = 1004,
    IDC_SPECIAL_PAPER = 1008,
    IDC_SPECIAL_PAPER_BUTTON = 1009,
    IDC_SPECIAL_PAPER_CANCEL = 1010,
    IDC_FIELD_NUMBER = 1005,
    IDC_FIELD_NAME = 1006,
    IDC_FIELD_HEIGHT = 1007,
    IDC_FIELD_WEIGHT = 1008,
    IDC_FIELD_X = 1009,
    IDC_FIELD_Y = 1010,
    IDC_FIELD_FACE = 1011,
    IDC_FIELD_ITALIC = 1012,
    IDC_FIELD_UNDERLINE = 1013,
    IDC_FIELD_WIDTH = 1014,
};

// The administration dialogs: business periods, operators and rights, passwords.
enum : int {
    IDD_OPERATOR_RIGHTS = 810,    // "操作员及其操作权限表"
    IDD_OPERATOR_EDIT = 811,      // "增加操作员..." / "修改操作员..."
    IDD_PASSWORD = 812,           // "操作员口令设置"
    IDD_BUSINESS_MONTH = 814,     // "设置业务月"
    IDI_OPERATOR = 614,
    IDI_RIGHT = 615,
    IDC_PERIOD_LIST = 1011,
    IDC_PERIOD_DATE = 1012,
    IDC_PERIOD_NAME = 1013,
    IDC_PERIOD_SAVE = 1015,
    IDC_OPERATOR_LIST = 1044,
    IDC_RIGHT_TABS = 1045,
    IDC_RIGHT_LIST = 1046,
    IDC_RIGHT_CAPTION = 1047,
    IDC_OPERATOR_NUMBER = 1048,
    IDC_OPERATOR_NAME = 1049,
    IDC_RIGHTS_CLOSE = 1063,
    IDC_PASSWORD_LABEL = 1065,
    IDC_PASSWORD_ENTRY = 1066,
    IDC_PASSWORD_CONFIRM = 1067,
    IDC_PASSWORD_CONFIRM_LABEL = 1068,
    ID_GRANT_RIGHT = 43116,       // "收授操作权"
};

// Report windows: the save dialog, the format bar and its combo boxes.
enum : int {
    IDD_REPORT_SAVE = 832,        // "保存母表" / "新增母、子表" / "新增子表" ...
    IDR_REPORT_FORMAT = 411,      // the report window's format bar
    IDC_REPORT_MASTER_NO = 1045,
    IDC_REPORT_MASTER_NAME = 1046,
    IDC_REPORT_MASTER_RPTNO = 1047,
    IDC_REPORT_SUB_NO = 1048,
    IDC_REPORT_SUB_NAME = 1049,
    IDC_REPORT_SUB_RPTNO = 1050,
    IDC_REPORT_FACE = 1070,
    IDC_REPORT_SIZE = 1071,
    IDC_REPORT_PERCENT = 1072,
    ID_VIEW_FORMAT_BAR = 43306,   // "查看(&V)/对话栏(&D)"
    ID_EDIT_CELL_FORMULA = 33359, // "单元格文本编辑 ..." (Ctrl+Enter)
    IDD_CELL_FORMULA = 840,       // "编辑报表公式"
    IDC_CELL_FORMULA = 1045,
    IDC_CELL_FORMULA_RESULT = 1097,
    IDC_CELL_FORMULA_TEST = 1098,
};

// Report windows: format, alignment and line commands and their dialogs.
enum : int {
    ID_REPORT_FONT = 43301,           // "字体 ..."
    ID_REPORT_BOLD = 32787,
    ID_REPORT_ITALIC = 43308,
    ID_REPORT_UNDERLINE = 43309,
    ID_REPORT_ALIGN_LEFT = 43310,     // 居左
    ID_REPORT_ALIGN_CENTRE = 43311,   // 居中
    ID_REPORT_ALIGN_RIGHT = 43312,    // 居右
    ID_REPORT_ALIGN_SPREAD = 43327,   // 分散居中
    ID_REPORT_SPAN_LEFT = 43328,      // 跨栏居左
    ID_REPORT_SPAN_CENTRE = 43329,    // 跨栏居中
    ID_REPORT_SPAN_RIGHT = 43330,     // 跨栏居右
    ID_REPORT_SPAN_SPREAD = 43331,    // 跨栏分散居中
    ID_REPORT_ROWS_TOP = 43332,       // 跨行靠上
    ID_REPORT_ROWS_BOTTOM = 43333,    // 跨行靠下
    ID_REPORT_VCENTRE = 43334,        // 垂直居中
    ID_REPORT_ROWS_CENTRE = 43335,    // 跨行居中
    ID_REPORT_ALIGN_DIALOG = 43304,   // "单元格版面 ..."
    ID_REPORT_LINES_DIALOG = 43303,   // "表线、背景色 ..."
    ID_REPORT_LINES_FIRST = 43336,    // 框粗网细 ... 去掉网格线: 43336 to 43343
    ID_REPORT_LINES_LAST = 43343,
    ID_REPORT_NO_FRAME = 33354,       // 去掉边框线
    IDD_REPORT_ALIGNMENT = 826,       // "对齐格式"
    IDD_REPORT_TABLE_LINE = 828,      // "表线设置"
};

// Report exchange between units (794).
enum : int {
    IDD_REPORT_EXCHANGE = 794,        // "导出报表" / "载入报表"
    IDC_EXCHANGE_FILE = 1045,         // "&K.备份件："
    IDC_EXCHANGE_UNIT = 1046,         // "&R.上报单位："
    IDC_EXCHANGE_TREE = 1094,
    IDC_EXCHANGE_LIST = 1095,
    IDC_EXCHANGE_BROWSE = 1096,       // "&B"
};

// Report passwords: ask (835), set (836), confirm (837).
enum : int {
    IDD_REPORT_OPEN_PASSWORD = 835,   // "密码"
    IDD_REPORT_PASSWORD = 836,        // "密码设置"
    IDD_CONFIRM_PASSWORD = 837,       // "确认密码"
    IDC_REPORT_PSD_TEXT = 1013,       // the prompt, or the file the passwords protect
    IDC_REPORT_WRITE_PSD = 1045,      // the password asked, or the modify password
    IDC_REPORT_READ_PSD = 1054,
    IDC_REPORT_PSD_CONFIRM = 1055,    // "确认" of dialog 836, an ordinary button
    IDC_REPORT_READ_PSD_CONFIRM = 1057,
    ID_REPORT_PASSWORDS = 43324,      // "报表加密..."
};

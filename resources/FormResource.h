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

// The document-properties sheet "文档属性" and its editors.
enum : int {
    IDD_PROPS_GENERAL = 852,        // "综合设置"
    IDD_PROPS_COLUMNS = 853,        // "栏 属 性"
    IDD_COLUMN_PROPERTY = 854,      // "栏属性修改"
    IDD_PROPS_HEADER_BLOCKS = 855,  // "栏头属性"
    IDD_HEADER_BLOCK = 856,         // "修改栏名、栏头单元块坐标"
    IDD_PROPS_FIELDS = 857,         // "表头表尾属性"
    IDD_HEAD_TAIL_FIELD = 858,      // "表头表尾属性修改"
    ID_PROPS_DEFAULTS = 43406,      // "取默认值(&Q)"
    IDI_PROPS_COLUMN = 626,
    IDI_PROPS_HEADER_BLOCK = 627,
    IDI_PROPS_FIELD = 628,
    CF_HEADER_BLOCKS = 541,         // private clipboard format of header blocks
    CF_HEAD_TAIL_FIELDS = 542,      // and of head and tail fields

    // 852
    IDC_PROPS_TITLE = 1004,
    IDC_PROPS_TOP_ROWS = 1005,
    IDC_PROPS_TOP_ROWS_SPIN = 1006,
    IDC_PROPS_FORM_NUMBER = 1011,
    IDC_PROPS_TEMPLATE_NUMBER = 1012,
    IDC_PROPS_PAGE_SUM = 1031,
    // 853, 855, 857
    IDC_PROPS_COLUMN_LIST = 1007,
    IDC_PROPS_BLOCK_LIST = 1008,
    IDC_PROPS_FIELD_LIST = 1009,
    // 854
    IDC_COLPROP_POSITION = 1010,
    IDC_COLPROP_POSITION_SPIN = 1011,
    IDC_COLPROP_NUMBER = 1012,
    IDC_COLPROP_TEXT = 1013,
    IDC_COLPROP_CAPTION = 1014,
    IDC_COLPROP_LEFT = 1015,
    IDC_COLPROP_MID = 1016,
    IDC_COLPROP_RIGHT = 1017,
    IDC_COLPROP_FORMULA = 1018,
    IDC_COLPROP_KIND = 1019,
    IDC_COLPROP_DISPLAY_WIDTH = 1020,
    IDC_COLPROP_DISPLAY_WIDTH_SPIN = 1021,
    IDC_COLPROP_EDIT_WIDTH = 1022,
    IDC_COLPROP_EDIT_WIDTH_SPIN = 1023,
    IDC_COLPROP_LESS = 1024,
    IDC_COLPROP_LESS_SPIN = 1025,
    IDC_COLPROP_MORE = 1026,
    IDC_COLPROP_MORE_SPIN = 1027,
    IDC_COLPROP_SCALE = 1028,
    IDC_COLPROP_SUM = 1030,
    // 856
    IDC_BLOCK_TEXT = 1028,
    IDC_BLOCK_LEFT = 1029,
    IDC_BLOCK_LEFT_SPIN = 1030,
    IDC_BLOCK_TOP = 1031,
    IDC_BLOCK_TOP_SPIN = 1032,
    IDC_BLOCK_RIGHT = 1033,
    IDC_BLOCK_RIGHT_SPIN = 1034,
    IDC_BLOCK_BOTTOM = 1035,
    IDC_BLOCK_BOTTOM_SPIN = 1000,
    // 858
    IDC_FIELD_HEAD = 1037,
    IDC_FIELD_TAIL = 1038,
    IDC_FIELD_LINE = 1039,
    IDC_FIELD_LINE_SPIN = 1040,
    IDC_FIELD_POSITION = 1041,
    IDC_FIELD_POSITION_SPIN = 1042,
    IDC_FIELD_OVERLAY = 1043,
    IDC_FIELD_NO_OVERLAY = 1044,
    IDC_FIELD_LENGTH = 1045,
    IDC_FIELD_LENGTH_SPIN = 1046,
    IDC_FIELD_PROMPT = 1047,
    IDC_FIELD_CONTENT = 1048,
};

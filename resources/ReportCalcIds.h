#pragma once
// Report windows: the edit states, the print order, calculation and audit.
enum : int {
    ID_EDIT_STATE_TEXT = 43313,      // "母表正文编辑状态" (F2)
    ID_EDIT_STATE_SUBTABLE = 43314,  // "子表正文编辑状态" (F3)
    ID_EDIT_STATE_AUDIT = 43315,     // "审核公式编辑状态"
    ID_EDIT_STATE_FETCH = 43316,     // "取数公式编辑状态" (F4)
    ID_REPORT_CALCULATION = 43319,   // "报表计算(&R)...\tF5"
    ID_REPORT_AUDIT = 43320,         // "报表审核" (F7)
    ID_PRINT_BY_ROWS = 43325,        // "逐行打印状态(&H)"
    ID_PRINT_BY_COLUMNS = 43326,     // "逐栏打印状态(&L)"

    IDD_REPORT_CALC = 834,           // "报表计算："
    IDC_CALC_FORMULA = 1045,
    IDC_CALC_START = 1049,
    IDC_CALC_PAUSE = 1050,
    IDC_CALC_CELL = 1051,
    IDC_CALC_NEXT = 1052,
    IDC_CALC_RESULT = 1053,
    IDC_CALC_MESSAGE = 1054,
    IDC_CALC_RANGE = 1055,

    IDD_REPORT_AUDIT = 838,          // "报表审核："
    IDC_AUDIT_LIST = 1058,
    IDC_AUDIT_RANGE = 1059,
    IDC_AUDIT_PAUSE = 1060,
    IDC_AUDIT_NEXT = 1062,
    IDC_AUDIT_START = 1063,
};

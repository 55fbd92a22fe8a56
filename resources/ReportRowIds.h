#pragma once
// Report windows: the row and column commands and their dialog.
enum : int {
    ID_REPORT_INSERT_ROWS_COLUMNS = 43302,  // "增加行、栏 ..."
    ID_REPORT_DELETE_ROWS_COLUMNS = 43317,  // "删除行、栏 ..."
    IDD_REPORT_ROWS_COLUMNS = 825,          // "行、栏操作"
};

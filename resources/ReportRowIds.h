#pragma once
// Report windows: the row, column, size and number format commands and their dialogs.
enum : int {
    ID_REPORT_INSERT_ROWS_COLUMNS = 43302,  // "增加行、栏 ..."
    ID_REPORT_DELETE_ROWS_COLUMNS = 43317,  // "删除行、栏 ..."
    IDD_REPORT_ROWS_COLUMNS = 825,          // "行、栏操作"
    ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH = 43305,  // "设置行高、栏宽 ..."
    ID_REPORT_NUMBER_FORMAT = 43318,        // "单元格数值格式..."
    IDD_REPORT_SIZES = 829,                 // "行高列宽设置"
    IDD_REPORT_NUMBER_FORMAT = 833,         // "单 元 数 据 格 式"
};

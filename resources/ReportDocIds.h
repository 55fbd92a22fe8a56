#pragma once
// Report documents: where the next save goes.
enum : int {
    ID_SAVE_FORMAT_FILE = 43349,      // "表保存格式：文件"
    ID_SAVE_FORMAT_DATABASE = 32850,  // "表保存格式：数据库"
};

#pragma once
// Command and resource numbers of the ledger window and the ledger-record
// search. Never renumber them.
enum : int {
    IDR_BOOK_VIEW = 309,          // the ledger window's accelerators
    ID_VIEW_VOUCHER = 43111,      // "查凭证"
    ID_BOOK_RELOAD = 43112,       // "刷新"
    ID_PREVIOUS_ACCOUNT = 43012,  // "上一个账户"
    ID_NEXT_ACCOUNT = 43013,      // "下一个账户"
    ID_LEFT_COLUMN_PAGE = 43026,  // "左栏页"
    ID_RIGHT_COLUMN_PAGE = 43027, // "右栏页"
    ID_OUTPUT_AUTO = 43509,       // "自动选择输出方式"
    ID_OUTPUT_DETAIL = 43510,     // "输出明细记录"
    ID_OUTPUT_SUMMARY = 43511,    // "输出汇总记录"
    ID_FIRST_OPTION = 43512,      // "包含未核凭证" / "含对方账户账簿记录"
    ID_SECOND_OPTION = 43513,     // "含本账户账簿记录"
    IDD_LEDGER_SEARCH = 871,      // "模糊账页条件"
    IDI_LEDGER_SEARCH = 634,
};

# The raw side, the journal rows, the big year of the book benchmarks,
# the hand-written ledgers, voucher review and asset cards, rows written to
# both sides, memory windows and child-built files the benchmark programs
# share. The tests link it too, to check on a small year that a raw side
# which restates a rule of the product still agrees with it.
include_guard(GLOBAL)
set(_dir ${PROJECT_SOURCE_DIR}/bench)
add_library(lx_bench_support STATIC ${_dir}/BenchSupport.cpp ${_dir}/BigYear.cpp ${_dir}/RawAssetCards.cpp
    ${_dir}/RawLedgers.cpp ${_dir}/RawVoucherReview.cpp ${_dir}/TwinTable.cpp)
target_include_directories(lx_bench_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lx_bench_support PUBLIC lx_assets lx_ledger lx_shell lx_platform Qt6::Core Qt6::Widgets
    PkgConfig::SQLCIPHER)

#!/usr/bin/env bash
# Builds the calculator's libFuzzer target with clang (address and undefined
# behaviour sanitizers) and runs it; arguments go to the fuzzer, for example
#   bash scripts/fuzz/fuzz_calculator.sh -max_total_time=600
# Inputs that crash land in build/fuzz/; keep each as a test case.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=build/fuzz
mkdir -p "$OUT/corpus"
SOURCES=(core/CCaculate.cpp core/CCaculateFunctions.cpp core/NumberFormat.cpp core/FileToolText.cpp
         core/TextHelpers.cpp core/DateText.cpp platform/GbkText.cpp)
EXISTING=()
for s in "${SOURCES[@]}"; do [ -f "$s" ] && EXISTING+=("$s"); done
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  $(pkg-config --cflags Qt6Core Qt6Gui) scripts/fuzz/fuzz_calculator.cpp "${EXISTING[@]}" \
  $(pkg-config --libs Qt6Core Qt6Gui) -o "$OUT/fuzz_calculator"
for seed in "1+2*3" "3: 1+1 // note" "iif(#a<0,\"x\",abs(-2))" "caseif(1000,0,1000,5000,0.03,0.1,0.2)" \
            "{总额}round(2.345,2)" "str(\"abc\",1,2)+formatcode(7,3)"; do
  printf '\001%s' "$seed" > "$OUT/corpus/$(echo "$seed" | md5sum | cut -c1-8)"
done
cd "$OUT"
exec ./fuzz_calculator -max_len=256 -timeout=10 corpus "$@"

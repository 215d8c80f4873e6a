#!/usr/bin/env bash
# Builds the benchmarks and compares Quillmar's formatted PDF output with cups-filters'
# texttopdf and with paps (through ps2pdf, on a hundredth of the pages) on a generated text of 66 x 80 pages, every one
# writing a PDF on A4 with one text page per sheet (arguments go to formatted_pdf: PAGES
# RUNS, default 1000 5). Every output is checked (sheets, every line found by pdftotext).
# Prints the figures and how many times faster and smaller Quillmar's output is; exits 1
# when the check of Quillmar's output fails (paps draws its text as outlines: pdftotext finds
# none of it).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAR_TESTS=OFF -DQUILLMAR_GUI=OFF \
  -DQUILLMAR_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target formatted_pdf

out=$(build/bench/bench/formatted_pdf "$@" 2>/dev/null)
grep -v '^RESULT' <<<"$out"
echo
awk '
  /^RESULT/ { name[++n] = $2; wall[$2] = $3; bytes[$2] = $5; fonts[$2] = $7; cpu[$2] = $8; check[$2] = $9
              if ($2 == "quillmar" && $9 != "ok") failed = 1 }
  END {
    printf "%-32s %14s %14s %14s  %-14s %s\n", "quillmar against", "wall x faster", "cpu x faster", "x smaller",
      "fonts", "its check"
    for (i = 1; i <= n; i++) {
      c = name[i]
      if (c == "quillmar") continue
      printf "%-32s %14.2f %14.2f %14.2f  %-14s %s\n", c, wall[c] / wall["quillmar"], cpu[c] / cpu["quillmar"],
        bytes[c] / bytes["quillmar"], fonts[c], check[c]
    }
    printf "quillmar check: %s\n", check["quillmar"]
    exit failed
  }' <<<"$out"

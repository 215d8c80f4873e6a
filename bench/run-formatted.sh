#!/usr/bin/env bash
# Builds the benchmarks and compares Quillmar's formatted PDF output with cups-filters'
# texttopdf and with paps on a generated text of 66 x 80 pages (arguments go to
# formatted_pdf: PAGES RUNS, default 1000 5). Prints the figures and how many times
# faster and smaller Quillmar's output is.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAR_TESTS=OFF -DQUILLMAR_GUI=OFF -DQUILLMAR_BENCH=ON

out=$(build/bench/bench/formatted_pdf "$@" 2>/dev/null)
grep -v '^RESULT' <<<"$out"
echo
awk '
  /^RESULT/ { name[++n] = $2; wall[$2] = $3; bytes[$2] = $5; fonts[$2] = $7; cpu[$2] = $8 }
  END {
    printf "%-32s %14s %14s %14s  %s\n", "quillmar against", "wall x faster", "cpu x faster", "x smaller", "fonts"
    for (i = 1; i <= n; i++) {
      c = name[i]
      if (c == "quillmar") continue
      printf "%-32s %14.2f %14.2f %14.2f  %s\n", c, wall[c] / wall["quillmar"], cpu[c] / cpu["quillmar"],
        bytes[c] / bytes["quillmar"], fonts[c]
    }
  }' <<<"$out"

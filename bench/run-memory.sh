#!/usr/bin/env bash
# Builds the benchmarks and measures the peak memory (resident set) of Quillmar's formatted
# path, spool text to PDF file, for a text of SMALL and one of LARGE pages of 66 x 80
# (arguments: SMALL LARGE, default 1000 100000; the large text takes about 5.4 kB a page
# on disk), and of a report job's PDF (the example invoice) with SMALL and LARGE detail
# records. Each PDF is checked for its page count. Prints the figures and the ratios;
# targets: a ratio of at most 1.3 for the text and under 64 MiB for both.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAR_TESTS=OFF -DQUILLMAR_GUI=OFF \
  -DQUILLMAR_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target formatted_pdf report_job

small=${1:-1000}
large=${2:-100000}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmar-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QUILLMAR_SOURCE_DIR=$PWD

declare -A peak
for pages in "$small" "$large"; do
  mkdir "$work/$pages"
  build/bench/bench/formatted_pdf --write "$pages" "$work/$pages/SP000001.TXT"
  start=$(date +%s.%N)
  # /usr/bin/time -f %M: the peak resident set in KiB
  kib=$( { /usr/bin/time -f '%M' build/bench/bench/formatted_pdf --convert "$work/$pages/SP000001.TXT" \
    2>&1 >/dev/null; } | tail -1)
  end=$(date +%s.%N)
  sheets=$(pdfinfo "$work/$pages/SP000001.PDF" | awk '/^Pages:/ { print $2 }')
  check=ok
  [[ $sheets == "$pages" ]] || check="FAILED: $sheets sheets"
  peak[$pages]=$kib
  awk -v p="$pages" -v k="$kib" -v s="$start" -v e="$end" -v c="$check" \
    'BEGIN { printf "%7d pages: peak %7.1f MiB, %6.1f s, check %s\n", p, k / 1024, e - s, c }'
  [[ $check == ok ]] || exit 1
  rm -rf "${work:?}/$pages"
done
awk -v s="${peak[$small]}" -v l="${peak[$large]}" -v sp="$small" -v lp="$large" 'BEGIN {
  printf "text: peak at %d pages / peak at %d pages: %.2f (target <= 1.3); %.1f MiB (target < 64)\n",
    lp, sp, l / s, l / 1024 }'

declare -A report
for records in "$small" "$large"; do
  kib=$( { /usr/bin/time -f '%M' build/bench/bench/report_job --pdf "$records" "$work/report.pdf" \
    2>&1 >/dev/null; } | tail -1)
  sheets=$(pdfinfo "$work/report.pdf" | awk '/^Pages:/ { print $2 }')
  rm -f "$work/report.pdf"
  report[$records]=$kib
  printf '%7d records: peak %7.1f MiB, %s sheets\n' "$records" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$sheets"
  ((sheets > 0)) || exit 1
done
awk -v s="${report[$small]}" -v l="${report[$large]}" -v sr="$small" -v lr="$large" 'BEGIN {
  printf "report: peak at %d records / peak at %d records: %.2f; %.1f MiB (target < 64)\n",
    lr, sr, l / s, l / 1024 }'

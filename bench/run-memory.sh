#!/usr/bin/env bash
# Peak memory, whole process: Quillmar headless with a PDF slot turns a report job of the
# example invoice (examples/factuur.qrl) with SMALL and LARGE detail records (default 1,000
# and 100,000) into a PDF file, and a text of SMALL_PAGES and LARGE_PAGES pages (default
# 1,000 and 20,000); RUNS rounds (default 1). Every PDF is checked: the report for every
# article number and the master values in pdftotext's output, the text for its sheets.
# Target: flat, under 64 MiB at any size.
#   bench/run-memory.sh [SMALL LARGE [SMALL_PAGES LARGE_PAGES [RUNS]]]
source "$(dirname "$0")/common.bash"
small=${1:-1000}
large=${2:-100000}
small_pages=${3:-1000}
large_pages=${4:-20000}
runs=${5:-1}
build_release
start_work

spool=$work/spool
mkdir -p "$spool" "$work/pdf"
cp examples/factuur.qrl "$work/"
write_settings() { write_pdf_slot_settings "UseReport=$1"; }
spool_empty() { [[ ! -e $spool/SP000001.TXT ]]; }
size=0
check_report() {
  local pdf=$work/pdf/SP000001.PDF missing
  [[ -f $pdf ]] || { echo "FAILED: no PDF"; return; }
  missing=$(pdftotext "$pdf" - | grep -o 'ART-[0-9]*' | sort -u | wc -l)
  pdftotext "$pdf" - | grep -q '123.456,78' || missing=-1
  rm -f "$pdf"
  ((missing == size)) && echo ok || echo "FAILED: $missing of $size articles found"
}
check_text() {
  local pdf=$work/pdf/SP000001.PDF sheets
  sheets=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  rm -f "$pdf"
  [[ $sheets == "$size" ]] && echo ok || echo "FAILED: $sheets sheets for $size pages"
}

for ((run = 1; run <= runs; run++)); do
  for size in "$small" "$large"; do
    write_settings 1
    for c in "${contenders[@]}"; do
      "$input" report "$spool/SP000001.TXT" "$size"
      measure "$c-report@$size" check_report spool_empty "$(program_of "$c")" --headless --settings "$work/Quillmar.ini"
    done
  done
  for size in "$small_pages" "$large_pages"; do
    write_settings 0
    for c in "${contenders[@]}"; do
      "$input" text "$spool/SP000001.TXT" "$size"
      measure "$c-text@$size" check_text spool_empty "$(program_of "$c")" --headless --settings "$work/Quillmar.ini"
    done
  done
done
table "Peak memory of report jobs ($small and $large records) and texts ($small_pages and $large_pages pages) to PDF ($(date -u '+%Y-%m-%d %H:%M UTC'))" \
  "quillmar-report@$small"
for c in "${contenders[@]}"; do
  awk -v c="$c" -v rs="$(median "$c-report@$small" 5)" -v rl="$(median "$c-report@$large" 5)" \
    -v ts="$(median "$c-text@$small_pages" 5)" -v tl="$(median "$c-text@$large_pages" 5)" 'BEGIN {
    printf "%s: report peak %.1f -> %.1f MiB (x %.2f), text peak %.1f -> %.1f MiB (x %.2f); target: flat, under 64 MiB\n",
      c, rs / 1024, rl / 1024, rs ? rl / rs : 0, ts / 1024, tl / 1024, ts ? tl / ts : 0 }'
done

#!/usr/bin/env bash
# Text to PDF, whole process against whole process: Quillmar headless with a PDF slot
# (Courier New 11 on A4 portrait, 66 lines a sheet, paper asked from the private server's
# printer as a real slot does) turns a spool file of PAGES pages of 66 x 80 (default 1000)
# into a PDF file, from the file's arrival to the finished PDF, against cups-filters'
# texttopdf given a PPD, A4 and 7 lines and 12 characters an inch (the same sheets), in RUNS
# (default 5) alternating rounds. Floors: gzip and cp of the same text. Every PDF is checked
# for its sheets (one per page) and for every line of the text in pdftotext's output; the
# fonts each embeds are shown beside it.
#   bench/run-formatted.sh [PAGES] [RUNS]
source "$(dirname "$0")/common.bash"
pages=${1:-1000}
runs=${2:-5}
build_release
start_work

spool=$work/spool
mkdir -p "$spool" "$work/pdf"
"$input" text "$work/SP000001.TXT" "$pages"
normalized() { sed 's/^[[:space:]]*//; s/[[:space:]]*$//; s/[[:space:]]\+/ /g' | LC_ALL=C sort -u; }
"$input" lines "$pages" | normalized >"$work/lines"
write_pdf_slot_settings

output=
fonts_of=()
# The PDF has one sheet a page and pdftotext finds every line.
check_pdf() {
  local sheets missing
  sheets=$(pdfinfo "$output" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  missing=$(pdftotext "$output" - | normalized | LC_ALL=C comm -23 "$work/lines" - | wc -l)
  if [[ $sheets != "$pages" ]]; then
    echo "FAILED: $sheets sheets"
  elif ((missing > 0)); then
    echo "FAILED: $missing of $((pages * 66)) lines not found"
  else
    echo ok
  fi
}
check_copy() { cmp -s "$output" "$work/SP000001.TXT" && echo ok || echo FAILED; }
check_gzip() { gzip -dc "$output" | cmp -s - "$work/SP000001.TXT" && echo ok || echo FAILED; }
spool_empty() { [[ ! -e $spool/SP000001.TXT ]]; }
embedded_fonts() { pdffonts "$1" | awk 'NR > 2 { n++; if ($(NF - 4) == "yes") e++ } END { printf "%d of %d fonts embedded", e, n }'; }

texttopdf() {
  PPD=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd /usr/lib/cups/filter/texttopdf 1 bench bench 1 \
    "PageSize=A4 lpi=7 cpi=12" "$work/SP000001.TXT" >"$work/texttopdf.pdf"
}
export -f texttopdf
export work

echo "text to PDF, $pages pages, $runs alternating rounds" >&2
for ((run = 1; run <= runs; run++)); do
  for c in "${contenders[@]}"; do
    cp "$work/SP000001.TXT" "$spool/"
    output=$work/pdf/SP000001.PDF
    measure "$c" check_pdf spool_empty "$(program_of "$c")" --headless --settings "$work/Quillmar.ini"
    fonts_of+=("$c=$(embedded_fonts "$output")")
    rm -f "$output"
  done
  output=$work/texttopdf.pdf
  measure texttopdf check_pdf exits bash -c texttopdf
  fonts_of+=("texttopdf=$(embedded_fonts "$output")")
  output=$work/text.gz
  measure "gzip (floor)" check_gzip exits bash -c 'gzip -c "$work/SP000001.TXT" >"$work/text.gz"'
  output=$work/copy
  measure "cp (floor)" check_copy exits cp "$work/SP000001.TXT" "$work/copy"
done
notes=()
for c in "${contenders[@]}" texttopdf; do
  for f in "${fonts_of[@]}"; do [[ ${f%%=*} == "$c" ]] && note=${f#*=}; done
  notes+=("$c" "$note")
done
table "Text to PDF, $pages pages of 66 x 80 on A4, whole processes ($(date -u '+%Y-%m-%d %H:%M UTC'))" texttopdf \
  "${notes[@]}" "gzip (floor)" "no PDF" "cp (floor)" "no PDF"
echo "target: quillmar wall x at most 0.67 against texttopdf (1.5 times as fast)"

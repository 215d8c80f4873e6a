#!/usr/bin/env bash
# Emptying a spool folder, whole process: Quillmar headless with a PDF slot (paper from the
# private server's printer, as a real slot asks it) turns folders of COUNT one-page files
# into PDF files, against the file-system floor (bench/folder_floor: read each file, write a
# PDF of the same size under a new name, fsync, rename, delete the spool file), in RUNS
# (default 3) alternating rounds for each count (default 300 and 3000). Then folders of as
# many one-line files go as raw jobs to a queue that holds them. Every file must have left
# the folder; every PDF must be there and whole (and a sample of them is read back with
# pdftotext). At the end, the CPU time (alone, and with the print server's) of the largest
# count against the smallest shows whether emptying grows linearly with the folder.
#   bench/run-emptying.sh 1 1000 10000    # the growth from 1,000 to 10,000 files, one round
#   bench/run-emptying.sh [RUNS] [COUNT...]
source "$(dirname "$0")/common.bash"
runs=${1:-3}
shift || true
counts=("$@")
((${#counts[@]})) || counts=(300 3000)
build_release
start_work
floor=$PWD/$bench_build/bench/folder_floor

spool=$work/spool
pdf=$work/pdf
mkdir -p "$spool" "$pdf"
write_settings() {
  cat >"$work/Quillmar.ini" <<INI
[Algemeen]
Continu=0
[Spooler1]
Directory=$spool
DirectoryPDF=$pdf
Printer=$1
Actief=1
RAW=$2
RTF=0
PDF=$3
Papier=A4
Afdrukstand=Staand
Font=Courier New
Tekengrootte=11
INI
}

count=0
# No spool file left (counted, not tested by the first name: that one may go meanwhile).
spool_left() {
  local left
  shopt -s nullglob
  left=("$spool"/SP*)
  shopt -u nullglob
  echo "${#left[@]}"
}
spool_empty() { (($(spool_left) == 0)); }
# Every PDF there, beginning as a PDF and ending with its trailer; a sample read back.
check_pdfs() {
  local files=("$pdf"/*.PDF) n=0 head step f
  [[ -e ${files[0]} ]] || files=()
  if ((${#files[@]} != count)); then echo "FAILED: ${#files[@]} of $count PDF files"; rm -f "$pdf"/*; return; fi
  for f in "${files[@]}"; do
    read -r -n 4 head <"$f" || true
    [[ $head == %PDF ]] && n=$((n + 1))
  done
  local trailers
  trailers=$(cat "${files[@]}" | grep -ac '^%%EOF')
  step=$((count / 10 > 0 ? count / 10 : 1))
  for ((i = 0; i < count; i += step)); do
    if [[ $(pdfinfo "${files[i]}" | awk '/^Pages:/ { print $2 }') != 1 ]] \
      || ! pdftotext "${files[i]}" - | grep -q 'Factuur 2024-0001'; then
      echo "FAILED: ${files[i]##*/} does not hold its page"
      rm -f "$pdf"/*
      return
    fi
  done
  rm -f "$pdf"/*
  if ((n == count && trailers == count)); then echo ok; else echo "FAILED: $n headers and $trailers trailers of $count PDF files"; fi
}
# The floor's files: every one there, of the size it was to write.
check_floor() {
  local files=("$pdf"/*.PDF) n=0 f
  [[ -e ${files[0]} ]] || files=()
  for f in "${files[@]}"; do (($(stat -c %s "$f") == pdf_bytes)) && n=$((n + 1)); done
  rm -f "$pdf"/*
  ((n == count)) && echo ok || echo "FAILED: $n of $count files written whole"
}
# Every file gone, and as many jobs held; they are dropped so the next run starts alike.
check_held() {
  local left held
  left=$(spool_left)
  held=$(lpstat -o quillmar-held | wc -l)
  cancel -a -x quillmar-held
  if ((left > 0)); then echo "FAILED: $left files left"; elif ((held != count)); then echo "FAILED: $held jobs held"; else echo ok; fi
}

# COUNT spool files of one line each, as a till or a label program writes them.
one_line_files() {
  local i name
  for ((i = 0; i < $1; i++)); do
    printf -v name '%s/SP%06d.TXT' "$spool" "$i"
    printf 'Bon %06d  1 x artikel  EUR 1,00\r\n' "$i" >"$name"
  done
}

echo "emptying folders of ${counts[*]} one-page files, $runs alternating rounds" >&2
pdf_bytes=0
for ((run = 1; run <= runs; run++)); do
  for count in "${counts[@]}"; do
    for c in "${contenders[@]}"; do
      write_settings quillmar-ppd 0 1
      "$input" files "$spool" "$count"
      measure "$c@$count" check_pdfs spool_empty "$(program_of "$c")" --headless --settings "$work/Quillmar.ini"
    done
    if ((pdf_bytes == 0)); then
      "$input" files "$spool" 1
      write_settings quillmar-ppd 0 1
      "$program" --headless --settings "$work/Quillmar.ini" 2>/dev/null &
      pid=$!
      until spool_empty; do sleep 0.01; done
      kill -TERM "$pid"
      wait "$pid" || true
      pdf_bytes=$(stat -c %s "$pdf"/SP000000.PDF)
      rm -f "$pdf"/*
    fi
    "$input" files "$spool" "$count"
    measure "floor@$count" check_floor exits "$floor" "$spool" "$pdf" "$pdf_bytes"
  done
done
for count in "${counts[@]}"; do
  sed -n "/@$count /p" "$results" >"$work/one-count"
  grep -v "@$count " "$results" >"$work/others" || true
  mv "$work/one-count" "$results"
  table "Emptying a folder of $count one-page files into PDF files, whole processes ($(date -u '+%Y-%m-%d %H:%M UTC'))" \
    "floor@$count"
  mv "$work/others" "$results"
done

echo
echo "Raw jobs of one line to a queue that holds them (the print server prints none), $runs rounds:" >&2
for ((run = 1; run <= runs; run++)); do
  for count in "${counts[@]}"; do
    for c in "${contenders[@]}"; do
      write_settings quillmar-held 1 0
      one_line_files "$count"
      measure "$c-raw@$count" check_held spool_empty "$(program_of "$c")" --headless --settings "$work/Quillmar.ini"
    done
  done
done
table "Emptying a folder of one-line files into raw jobs, whole processes ($(date -u '+%Y-%m-%d %H:%M UTC'))" \
  "quillmar-raw@${counts[0]}"

small=${counts[0]}
large=${counts[-1]}
echo
echo "Growth from $small to $large files (linear: $(awk -v s="$small" -v l="$large" 'BEGIN { printf "%.1f", l / s }')):"
for c in "${contenders[@]}" floor; do
  for kind in "" -raw; do
    [[ $c == floor && $kind == -raw ]] && continue
    s=$(median "$c$kind@$small" 3)
    l=$(median "$c$kind@$large" 3)
    ds=$(median "$c$kind@$small" 4)
    dl=$(median "$c$kind@$large" 4)
    ws=$(median "$c$kind@$small" 2)
    wl=$(median "$c$kind@$large" 2)
    awk -v c="$c$kind" -v s="$s" -v l="$l" -v ds="$ds" -v dl="$dl" -v ws="$ws" -v wl="$wl" -v n="$large" 'BEGIN {
      printf "  %-22s cpu %6.1f x, cpu+cupsd %6.1f x, wall %6.1f x; %6.0f files/s wall at %d files\n", c,
        s ? l / s : 0, s + ds ? (l + dl) / (s + ds) : 0, ws ? wl / ws : 0, wl ? n * 1000 / wl : 0, n }'
  done
done
q=$(median "quillmar@$large" 2)
f=$(median "floor@$large" 2)
awk -v q="$q" -v f="$f" 'BEGIN { printf "target: quillmar at least half the floor'"'"'s rate: %.2f of it\n", q ? f / q : 0 }'

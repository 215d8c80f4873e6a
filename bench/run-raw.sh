#!/usr/bin/env bash
# Raw printing, whole process against whole process: Quillmar headless with a RAW slot on
# the private server's raw printer empties its folder of one spool file of MEGABYTES
# (default 200), against `lp -o raw` of the same file to the same printer, in RUNS
# (default 5) alternating rounds; the floor is `cp` of the same bytes. Every job the
# printer received is compared byte for byte with what it must carry (for Quillmar the
# file with its line ends repaired, for lp the file itself).
#   bench/run-raw.sh [MEGABYTES] [RUNS]
source "$(dirname "$0")/common.bash"
megabytes=${1:-200}
runs=${2:-5}
build_release
start_work

printer=quillmar-raw
received=$print_dir/received/$printer
spool=$work/spool
mkdir -p "$spool"
"$input" raw "$work/SP0001.TXT" "$megabytes"
cat >"$work/Quillmar.ini" <<INI
[Algemeen]
Continu=0
[Spooler1]
Directory=$spool
Printer=$printer
Actief=1
RAW=1
RTF=0
PDF=0
INI

jobs_received() { find "$received" -name '*.job' | wc -l; }
expected_job=
received_before=0
# The newest received job carries exactly the expected bytes.
check_job() {
  local newest deadline=$((SECONDS + 120))
  while (($(jobs_received) <= received_before)); do
    ((SECONDS < deadline)) || { echo "FAILED: no job received"; return; }
    sleep 0.02
  done
  newest=$(ls -t "$received"/*.job | head -1)
  if cmp -s "$newest" "$expected_job"; then echo ok; else echo "FAILED: job of $(stat -c %s "$newest") bytes differs"; fi
  rm -f "$newest"
}
check_copy() { cmp -s "$work/copy" "$work/SP0001.TXT" && echo ok || echo "FAILED: copy differs"; rm -f "$work/copy"; }
spool_empty() { [[ ! -e $spool/SP0001.TXT ]]; }

echo "raw printing of $megabytes MB, $runs alternating rounds" >&2
for ((run = 1; run <= runs; run++)); do
  for c in "${contenders[@]}"; do
    cp "$work/SP0001.TXT" "$spool/"
    expected_job=$work/SP0001.TXT.expected received_before=$(jobs_received)
    measure "$c" check_job spool_empty "$(program_of "$c")" --headless --settings "$work/Quillmar.ini"
  done
  expected_job=$work/SP0001.TXT received_before=$(jobs_received)
  measure "lp -o raw" check_job exits lp -s -d "$printer" -o raw -t "Quillmar manager spooler 1" "$work/SP0001.TXT"
  measure "cp (floor)" check_copy exits cp "$work/SP0001.TXT" "$work/copy"
done
table "Raw printing, $megabytes MB to a raw queue, whole processes ($(date -u '+%Y-%m-%d %H:%M UTC'))" "lp -o raw" \
  "cp (floor)" "no print server"
echo "target: quillmar cpu x at most 1.10 against lp -o raw"

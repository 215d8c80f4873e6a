#!/usr/bin/env bash
# Builds the benchmarks, starts a private print server, and times Quillmar's raw printing
# (bench/raw_print) and `lp -o raw` as whole processes sending the same spool file to the
# same raw printer, rounds alternating the two (arguments: MEGABYTES ROUNDS, default 50 5).
# Between two runs the server finishes printing, so neither competes with the other's
# output. Every received job is compared byte for byte with what it must carry (for
# Quillmar the file with its line ends repaired, for lp the file itself). Prints the
# medians and their ratio; exits 1 when a job arrived wrong.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAR_TESTS=OFF -DQUILLMAR_GUI=OFF \
  -DQUILLMAR_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target raw_print print-sink

megabytes=${1:-50}
rounds=${2:-5}
printer=quillmar-raw
source bench/print-server.bash
start_print_server
received=$print_dir/received/$printer
spool=$print_dir/SP0001.TXT
build/bench/bench/raw_print make "$spool" "$megabytes"

jobs_received() { find "$received" -name '*.job' | wc -l; }

# Waits until the printer has printed everything and the sink holds `count` jobs.
wait_printed() {
  local count=$1
  while [[ -n $(lpstat -o "$printer" 2>/dev/null) ]] || (($(jobs_received) < count)); do
    sleep 0.02
  done
}

# Times one command in milliseconds, then checks the job it sent.
run_one() {
  local expected=$1 start end
  shift
  local before
  before=$(jobs_received)
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  wait_printed $((before + 1))
  local newest
  newest=$(ls -t "$received"/*.job | head -1)
  if ! cmp -s "$newest" "$expected"; then
    echo "FAILED: $* sent $(stat -c %s "$newest") bytes, not the $(stat -c %s "$expected") expected" >&2
    exit 1
  fi
  echo $(((end - start) / 1000000))
}

ours=()
lps=()
for ((round = 1; round <= rounds; round++)); do
  ours+=("$(run_one "$spool.expected" build/bench/bench/raw_print print "$printer" "$spool")")
  lps+=("$(run_one "$spool" lp -s -d "$printer" -o raw -t "Quillmar manager spooler 1" "$spool")")
  echo "round $round: raw_print ${ours[-1]} ms, lp -o raw ${lps[-1]} ms (both received whole)"
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
awk -v o="$(median "${ours[@]}")" -v l="$(median "${lps[@]}")" -v mb="$megabytes" -v r="$rounds" 'BEGIN {
  printf "%d MB, whole processes: raw_print %d ms, lp -o raw %d ms (medians of %d), ratio %.3f (target <= 1.05)\n",
    mb, o, l, r, o / l }'

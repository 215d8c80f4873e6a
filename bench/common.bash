# Sourced by the benchmark scripts (bench/run-*.sh): the Release build they measure, a
# private print server, whole-process measurements and the table they print.
#
# Every contender runs as a whole process, one after the other in alternating rounds, and
# every one's output is checked. A measurement records:
#   wall    from the start of the process until its work is done (for Quillmar, which keeps
#           running: until its folder is empty, polled every 10 ms; then it is stopped)
#   cpu     the process's CPU time over its whole life, user and system, with its children
#   cupsd   the print server's CPU time meanwhile, its filters and backends included
#   peak    the process's peak resident memory
# Set QUILLMAR_BASELINE to another build of the program (say, of the previous version) to
# measure it beside this one in the same rounds, as "quillmar-before".
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bench_build=build/bench
clock_ticks=$(getconf CLK_TCK)

# Builds what is measured: Release, as the program ships, without the widgets (the benchmarks
# run it headless). A folder that holds another configuration is not rebuilt behind the
# user's back.
build_release() {
  local cache=$bench_build/CMakeCache.txt
  if [[ -f $cache ]] && ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$cache"; then
    echo "benchmarks: $bench_build holds a $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$cache") build;" \
      "remove it to let the benchmarks build Release there" >&2
    exit 1
  fi
  echo "benchmarks: building the Release configuration in $bench_build" >&2
  cmake -S . -B "$bench_build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DQUILLMAR_TESTS=OFF \
    -DQUILLMAR_GUI=OFF -DQUILLMAR_BENCH=ON >/dev/null
  cmake --build "$bench_build" -j2 --target quillmar print-sink bench_input folder_floor >/dev/null
  program=$PWD/$bench_build/src/quillmar
  input=$PWD/$bench_build/bench/bench_input
  contenders=(quillmar)
  if [[ -n ${QUILLMAR_BASELINE:-} ]]; then
    [[ -x $QUILLMAR_BASELINE ]] || { echo "benchmarks: QUILLMAR_BASELINE $QUILLMAR_BASELINE is no program" >&2; exit 1; }
    contenders+=(quillmar-before)
  fi
}

# The program a Quillmar contender runs.
program_of() {
  case $1 in
    quillmar) echo "$program" ;;
    quillmar-before) echo "$QUILLMAR_BASELINE" ;;
  esac
}

# A scratch folder for the run, removed at the end, with the private print server in it.
start_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/quillmar-bench.XXXXXX")
  # The print server's filters and backends run as another user and read its spool inside.
  chmod 755 "$work"
  print_dir=$work/print-server
  results=$work/results
  : >"$results"
  trap 'scripts/print-server stop "$print_dir" 2>/dev/null; rm -rf "$work"' EXIT
  scripts/print-server start "$print_dir" "$bench_build/tools/print-sink"
  eval "$(scripts/print-server env "$print_dir")"
  echo "benchmarks: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start" >&2
}

now_us() { echo "${EPOCHREALTIME/./}"; }

cupsd_cpu_ms() {
  local f
  read -ra f <"/proc/$(<"$print_dir/cupsd.pid")/stat"
  echo $(((f[13] + f[14] + f[15] + f[16]) * 1000 / clock_ticks))
}

# Waits until the print server has no job left to print (gives up after two minutes).
server_idle() {
  local deadline=$((SECONDS + 120))
  while [[ -n $(lpstat -o 2>/dev/null | grep -v quillmar-held || true) ]]; do
    ((SECONDS < deadline)) || { echo "benchmarks: the print server does not finish its jobs" >&2; exit 1; }
    sleep 0.02
  done
}

# The CPU milliseconds of the children in the output of `times`.
children_cpu_ms() {
  awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } printf "%d", t * 1000 }' "$1"
}

# measure NAME CHECK FINISHED CMD...
# Runs CMD as one measured process. FINISHED "exits" waits for its end; any other command is
# polled until it succeeds, and the process (which keeps running) is then stopped. CHECK
# runs after the print server is idle; it prints "ok" or what is wrong.
measure() {
  local name=$1 check=$2 finished=$3
  shift 3
  local c0 t0 t1 runner pid peak
  rm -f "$work/pid" "$work/peak" "$work/times"
  c0=$(cupsd_cpu_ms)
  t0=$(now_us)
  if [[ $finished == exits ]]; then
    (
      /usr/bin/time -f %M -o "$work/peak" "$@" >"$work/stdout" 2>"$work/stderr" || echo failed >"$work/failed"
      times >"$work/times"
    ) &
    runner=$!
    wait "$runner"
    t1=$(now_us)
    peak=$(tail -1 "$work/peak")
  else
    (
      "$@" >"$work/stdout" 2>"$work/stderr" &
      echo $! >"$work/pid"
      wait $!
      times >"$work/times"
    ) &
    runner=$!
    until [[ -s $work/pid ]]; do sleep 0.001; done
    pid=$(<"$work/pid")
    until $finished; do
      if ! kill -0 "$pid" 2>/dev/null; then
        echo "benchmarks: $name ended before its work was done:" >&2
        tail -5 "$work/stderr" >&2
        exit 1
      fi
      sleep 0.01
    done
    t1=$(now_us)
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill -TERM "$pid"
    wait "$runner"
  fi
  server_idle
  local outcome c1
  c1=$(cupsd_cpu_ms)
  outcome=$($check)
  [[ -f $work/failed ]] && outcome="FAILED: exit status"
  rm -f "$work/failed"
  echo "${name// /_} $(((t1 - t0) / 1000)) $(children_cpu_ms "$work/times") $((c1 - c0)) $peak ${outcome// /_}" \
    >>"$results"
  printf '  %-22s %8d ms wall %8d ms cpu  %s\n' "$name" $(((t1 - t0) / 1000)) "$(children_cpu_ms "$work/times")" \
    "$outcome" >&2
}

# table TITLE REFERENCE [NOTE-NAME NOTE...]: the median and range of every contender's
# figures in $results, and the ratios to REFERENCE's medians; then empties $results. A note
# goes beside its contender's name (what its output lacks, say).
table() {
  local title=$1 reference=${2// /_}
  shift 2
  local notes=""
  while (($# >= 2)); do
    notes+="${1// /_}=$2;"
    shift 2
  done
  echo
  echo "$title"
  sort -k1,1 -s "$results" | awk -v ref="$reference" -v notes="$notes" '
    function median(list, n,   s, i, j, t) {
      split(list, s, " "); n = length(s)
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (s[j] + 0 < s[i] + 0) { t = s[i]; s[i] = s[j]; s[j] = t }
      lo = s[1]; hi = s[n]
      return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
    }
    {
      if (!($1 in runs)) order[++count] = $1
      runs[$1]++; wall[$1] = wall[$1] " " $2; cpu[$1] = cpu[$1] " " $3; cupsd[$1] = cupsd[$1] " " $4
      both[$1] = both[$1] " " ($3 + $4); peak[$1] = peak[$1] " " $5
      if ($6 != "ok") { bad[$1] = $6; gsub("_", " ", bad[$1]) }
    }
    END {
      split(notes, pairs, ";")
      for (i in pairs) { split(pairs[i], kv, "="); if (kv[1] != "") note[kv[1]] = kv[2] }
      printf "%-26s %4s %21s %21s %12s %21s %8s %6s %6s %6s  %s\n", "", "runs", "wall ms (range)", "cpu ms (range)",
        "cupsd cpu ms", "cpu+cupsd ms (range)", "peak MiB", "wall x", "cpu x", "all x", "output"
      mw = median(wall[ref]); mc = median(cpu[ref]); mb = median(both[ref])
      for (k = 1; k <= count; k++) {
        c = order[k]
        w = median(wall[c]); wl = lo; wh = hi
        u = median(cpu[c]); ul = lo; uh = hi
        d = median(cupsd[c])
        b = median(both[c]); bl = lo; bh = hi
        p = median(peak[c])
        shown = c; gsub("_", " ", shown)
        printf "%-26s %4d %7d (%5d-%5d) %7d (%5d-%5d) %12d %7d (%5d-%5d) %8.1f %6.2f %6.2f %6.2f  %s%s\n", shown, runs[c],
          w, wl, wh, u, ul, uh, d, b, bl, bh, p / 1024, mw ? w / mw : 0, mc ? u / mc : 0, mb ? b / mb : 0,
          (c in bad) ? bad[c] : "ok", (c in note) ? " (" note[c] ")" : ""
      }
      shown = ref; gsub("_", " ", shown)
      printf "(x: median against %s'"'"'s, all: cpu+cupsd; lower is better)\n", shown
    }'
  cat "$results" >>"$work/all-results"
  : >"$results"
}

# median CONTENDER FIELD: the median of one figure (2 wall, 3 cpu, 4 cupsd, 5 peak) of every
# run so far.
median() {
  cat "$results" "$work/all-results" 2>/dev/null | awk -v c="${1// /_}" -v f="$2" '$1 == c { print $f }' | sort -n |
    awk '{ v[NR] = $1 } END { print NR ? (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) : 0 }'
}

# write_pdf_slot_settings [LINE...]: $work/Quillmar.ini with one slot that writes the files of
# $spool as PDF files into $work/pdf (A4 portrait, Courier New 11, 66 lines a page); the lines
# go into [Algemeen].
write_pdf_slot_settings() {
  {
    printf '[Algemeen]\nContinu=0\n'
    (($#)) && printf '%s\n' "$@"
    cat <<INI
[Spooler1]
Directory=$spool
DirectoryPDF=$work/pdf
Printer=quillmar-ppd
Actief=1
RAW=0
RTF=0
PDF=1
Papier=A4
Afdrukstand=Staand
Font=Courier New
Tekengrootte=11
RegelsPerPagina=66
INI
  } >"$work/Quillmar.ini"
}

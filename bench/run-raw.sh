#!/usr/bin/env bash
# Builds the benchmarks, starts a private print server, and compares PrintRaw with
# `lp -o raw` for a 50 MB spool file (arguments go to raw_print: PRINTER MEGABYTES ROUNDS).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAR_TESTS=OFF -DQUILLMAR_GUI=OFF -DQUILLMAR_BENCH=ON

print_dir=$(mktemp -d "${TMPDIR:-/tmp}/quillmar-bench.XXXXXX")
trap 'scripts/print-server stop "$print_dir"; rm -rf "$print_dir"' EXIT
scripts/print-server start "$print_dir" build/bench/tools/print-sink
eval "$(scripts/print-server env "$print_dir")"

build/bench/bench/raw_print "$@"
